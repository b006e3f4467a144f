/*
 * offscreen_backend.cpp: the backend that draws windows into image surfaces.
 *
 *   The backend       OffscreenBackend::create, makeWindow, makeAlertWindow, wait, wake
 *   Pixels            render, writePng, recording, drawCount
 *   Events            inject
 *   Alerts            alerts, setAlertResponder, shownAlert
 *   Menus             popUpMenu, setMenuChooser, menus
 *
 * Pending drawing is done at the start of each wait, as a real window system would ask for
 * it. Alerts are answered by the responder through the run loop, so a modal loop sees the
 * answer in a later pass, as it would a click.
 */
#include <algorithm>
#include <cairo.h>
#include <condition_variable>
#include <map>
#include <mutex>

#include "platform/ui_offscreen.h"

namespace platform::ui {

// Draws windows into cairo image surfaces, and records alerts and menus instead of putting them on
// a screen. The backend and the window backends it makes share one state object. A window's
// backend enters itself in the state's map when built, and waiting, rendering and the queries find
// it there. Invalidation only sets a flag; the next wait draws the flagged visible windows before
// it sleeps. Injected events and alert answers are posted to the application, while menu choices
// are returned directly.
class OffscreenWindow;

// Held by shared pointer, so window backends can still unregister after the backend object is
// gone. The lock guards only the woken flag.
struct OffscreenBackend::State {
    std::mutex lock;
    std::condition_variable wakeUp;
    bool woken = false;
    // The rest is the main thread's.
    std::map<const Window *, OffscreenWindow *> windows;
    // A history: records stay after their alert is hidden, while the shown list below holds just
    // the alerts now up, newest last.
    std::vector<AlertRecord> alerts;
    std::vector<Alert *> shown;
    // By default an alert is answered with its default button. A responder that returns no value
    // leaves the alert up.
    AlertResponder responder = [](const AlertRecord &) {
        return std::optional<int>(kDefaultReturn);
    };
    std::vector<MenuRecord> menus;
    MenuChooser chooser;
};

class OffscreenWindow : public WindowBackend {
public:
    OffscreenWindow(Window &window, std::shared_ptr<OffscreenBackend::State> state)
        : window_(window), state_(std::move(state)) {
        // Replaces any earlier backend's entry for the same window; unregister allows for this.
        state_->windows[&window_] = this;
    }
    ~OffscreenWindow() override { unregister(); }

    void show() override {
        visible_ = true;
        dirty_ = true;
    }
    void hide() override { visible_ = false; }
    void setTitle(const std::string &) override {}
    void setFrame(const Rect &) override { dirty_ = true; }
    void invalidate(const Rect &) override { dirty_ = true; }
    void displayNow(const Rect &rect) override { draw(rect); }
    void destroy() override { unregister(); }

    // Hidden windows are passed over by wait, but displayNow and render draw them all the same.
    bool dirty() const { return dirty_ && visible_; }

    // Draws the rectangle of the window into its surface, which is remade at a new size.
    void draw(const Rect &rect) {
        // Fractions are cut off, so a width of 100.7 gives 100 pixels, and a negative size becomes
        // 0.
        int width = std::max(0, int(window_.frame().width));
        int height = std::max(0, int(window_.frame().height));
        // At an unchanged size the surface is kept, so drawing a part of the window builds on the
        // earlier pixels.
        if (surface_ == nullptr || cairo_image_surface_get_width(surface_) != width ||
            cairo_image_surface_get_height(surface_) != height) {
            if (surface_ != nullptr) cairo_surface_destroy(surface_);
            surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        }
        cairo_t *context = cairo_create(surface_);
        // The recording covers the latest draw only; it does not add up over several.
        recording_.clear();
        window_.drawContent(context, rect, &recording_);
        cairo_destroy(context);
        cairo_surface_flush(surface_);
        // Cleared after the drawing, so an invalidate made by the drawing code itself does not
        // cause another draw.
        dirty_ = false;
        ++draws_;
    }

    // Needs the surface that draw creates, which is why render draws first.
    raster::Image image() {
        cairo_t *context = cairo_create(surface_);
        raster::Image pixels = raster::Canvas(context).image();
        cairo_destroy(context);
        return pixels;
    }

    const DrawRecording &recording() const { return recording_; }
    int draws() const { return draws_; }

private:
    // Runs from destroy and again from the destructor. The null surface and the map look-up make
    // the second run do nothing.
    void unregister() {
        if (surface_ != nullptr) {
            cairo_surface_destroy(surface_);
            surface_ = nullptr;
        }
        auto found = state_->windows.find(&window_);
        // The entry may by now belong to a newer backend of the same window, which must stay
        // registered.
        if (found != state_->windows.end() && found->second == this) state_->windows.erase(found);
    }

    Window &window_;
    std::shared_ptr<OffscreenBackend::State> state_;
    cairo_surface_t *surface_ = nullptr;
    DrawRecording recording_;
    bool visible_ = false;
    bool dirty_ = false;
    int draws_ = 0;
};

class OffscreenAlertWindow : public WindowBackend {
public:
    OffscreenAlertWindow(Alert &alert, Window *parent,
                         std::shared_ptr<OffscreenBackend::State> state)
        : alert_(alert), parent_(parent), state_(std::move(state)) {}
    ~OffscreenAlertWindow() override { hide(); }

    void show() override {
        // Repeated calls add no second record until hide has run.
        if (shown_) return;
        shown_ = true;
        AlertRecord record;
        record.style = alert_.style();
        record.windowTitle = alert_.windowTitle();
        record.message = alert_.messageText();
        record.informativeText = alert_.informativeText();
        for (const AlertButton &button : alert_.buttons())
            record.buttonTitles.push_back(button.title);
        record.parent = parent_;
        record.alert = &alert_;
        // Both lists are filled before the responder is asked, so it can already find the alert
        // through alerts or shownAlert.
        state_->alerts.push_back(record);
        state_->shown.push_back(&alert_);
        std::optional<int> answer = state_->responder ? state_->responder(record) : std::nullopt;
        if (answer) {
            Alert *alert = &alert_;
            // A queued answer must not keep the state alive; once the state is gone, the answer is
            // dropped.
            std::weak_ptr<OffscreenBackend::State> weak = state_;
            Application::shared().post([weak, alert, code = *answer] {
                std::shared_ptr<OffscreenBackend::State> state = weak.lock();
                if (!state) return;
                // The alert may have ended meanwhile; press only one that is still up.
                if (std::find(state->shown.begin(), state->shown.end(), alert) !=
                    state->shown.end()) {
                    alert->pressButton(code);
                }
            });
        }
    }
    void hide() override {
        if (!shown_) return;
        shown_ = false;
        auto &shown = state_->shown;
        shown.erase(std::remove(shown.begin(), shown.end(), &alert_), shown.end());
        // The records outlive the alert, so their pointers to it are cleared here. Copies already
        // returned by alerts are not updated.
        for (AlertRecord &record : state_->alerts) {
            if (record.alert == &alert_) record.alert = nullptr;
        }
    }
    void setTitle(const std::string &) override {}
    void setFrame(const Rect &) override {}
    void invalidate(const Rect &) override {}
    void displayNow(const Rect &) override {}
    void destroy() override { hide(); }

private:
    Alert &alert_;
    Window *parent_;
    std::shared_ptr<OffscreenBackend::State> state_;
    bool shown_ = false;
};

OffscreenBackend::OffscreenBackend() : state_(std::make_shared<State>()) {}

OffscreenBackend::~OffscreenBackend() = default;

std::shared_ptr<OffscreenBackend> OffscreenBackend::create() {
    return std::shared_ptr<OffscreenBackend>(new OffscreenBackend());
}

std::unique_ptr<WindowBackend> OffscreenBackend::makeWindow(Window &window) {
    return std::make_unique<OffscreenWindow>(window, state_);
}

std::unique_ptr<WindowBackend> OffscreenBackend::makeAlertWindow(Alert &alert, Window *parent) {
    return std::make_unique<OffscreenAlertWindow>(alert, parent, state_);
}

void OffscreenBackend::wait(std::chrono::milliseconds timeout) {
    std::vector<OffscreenWindow *> dirty;
    for (const auto &[window, backend] : state_->windows) {
        if (backend->dirty()) dirty.push_back(backend);
    }
    // The rectangle runs from -1e9 to 1e9 both ways, so it takes in the whole window. Drawing
    // comes before the lock is taken, because drawing code that calls wake would otherwise block
    // on the mutex its own thread holds.
    for (OffscreenWindow *backend : dirty) backend->draw({-1e9, -1e9, 2e9, 2e9});
    std::unique_lock<std::mutex> hold(state_->lock);
    // The flag remembers a wake that came before the wait, which then returns at once, and it
    // filters out spurious wake-ups.
    state_->wakeUp.wait_for(hold, timeout, [&] { return state_->woken; });
    // Several wakes before this point count as one.
    state_->woken = false;
}

void OffscreenBackend::wake() {
    std::lock_guard<std::mutex> hold(state_->lock);
    state_->woken = true;
    state_->wakeUp.notify_all();
}

raster::Image OffscreenBackend::render(Window &window) {
    // A window that was never shown gets its backend here, and building it also registers it for
    // the look-up below.
    if (window.backend() == nullptr) window.setBackend(makeWindow(window));
    auto found = state_->windows.find(&window);
    // Reached when the backend was destroyed or is of another kind; the result is then an empty
    // image.
    if (found == state_->windows.end()) return {};
    found->second->draw({0, 0, window.frame().width, window.frame().height});
    return found->second->image();
}

bool OffscreenBackend::writePng(Window &window, const std::string &path) {
    // This is a fresh draw, so it raises the draw count and replaces the recording.
    raster::Image image = render(window);
    return raster::writePng(image, path);
}

DrawRecording OffscreenBackend::recording(Window &window) const {
    auto found = state_->windows.find(&window);
    return found == state_->windows.end() ? DrawRecording{} : found->second->recording();
}

int OffscreenBackend::drawCount(Window &window) const {
    auto found = state_->windows.find(&window);
    return found == state_->windows.end() ? 0 : found->second->draws();
}

void OffscreenBackend::inject(Window &window, Event event) {
    Window *target = &window;
    Application::shared().post([target, event] {
        std::vector<Window *> open = Application::shared().windows();
        // The window may close before the event's turn, so its address is compared with the open
        // windows before it is used.
        if (std::find(open.begin(), open.end(), target) != open.end()) target->sendEvent(event);
    });
}

std::vector<AlertRecord> OffscreenBackend::alerts() const {
    return state_->alerts;
}

void OffscreenBackend::setAlertResponder(AlertResponder responder) {
    state_->responder = std::move(responder);
}

// The menu is recorded even when no chooser is set, in which case nothing is chosen. Unlike an
// alert's answer, the choice is made within this call.
std::optional<int> OffscreenBackend::popUpMenu(Window &, const std::vector<std::string> &titles,
                                               const Rect &rect, int selected) {
    MenuRecord record{titles, rect, selected};
    state_->menus.push_back(record);
    if (!state_->chooser) return std::nullopt;
    return state_->chooser(record);
}

void OffscreenBackend::setMenuChooser(MenuChooser chooser) {
    state_->chooser = std::move(chooser);
}

std::vector<MenuRecord> OffscreenBackend::menus() const {
    return state_->menus;
}

// With nested alerts this is the one shown last.
Alert *OffscreenBackend::shownAlert() const {
    return state_->shown.empty() ? nullptr : state_->shown.back();
}

}  // namespace platform::ui
