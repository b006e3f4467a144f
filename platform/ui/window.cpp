/*
 * window.cpp: windows.
 *
 *   The window        Window, ~Window, setTitle, setFrame, setContentView, setBackgroundColor,
 *                     setBackend
 *   Key and main      canBecomeKeyWindow, canBecomeMainWindow, isKeyWindow, isMainWindow,
 *                     makeKeyWindow, makeMainWindow
 *   First responder   makeFirstResponder, responderGone
 *   On the screen     orderFront, makeKeyAndOrderFront, orderOut, close, performClose
 *   Events            sendEvent, trackMouse, cursorAt
 *   Drawing           drawContent, invalidate, displayNow, display
 */
#include <cairo.h>

#include "platform/ui_application.h"
#include "platform/ui_window.h"

namespace platform::ui {

WindowBackend::~WindowBackend() = default;
WindowDelegate::~WindowDelegate() = default;

// Closing is allowed unless a delegate overrides this; only performClose asks.
bool WindowDelegate::windowShouldClose(Window &) {
    return true;
}

void WindowDelegate::windowWillClose(Window &) {}

Window::Window(const Rect &contentRect, unsigned styleMask)
    : styleMask_(styleMask),
      frame_(contentRect),
      contentView_(std::make_shared<View>(Rect{0, 0, contentRect.width, contentRect.height})),
      backgroundColor_(Color::calibratedWhite(0.93, 1.0)) {
    Application::shared().checkMainThread("Window::Window");
    // The content view has no superview, so the window pointer set here is what links its
    // responder chain and its invalidations to the window.
    contentView_->setWindow(this);
    Application::shared().addWindow(this);
}

Window::~Window() {
    Application::shared().removeWindow(this);
    firstResponder_ = nullptr;
    mouseView_.reset();
    // The content view may be held elsewhere and outlive the window. Clearing the pointer through
    // the whole tree keeps a later ~View from calling into a window that is gone.
    if (contentView_) contentView_->setWindow(nullptr);
    firstResponder_ = nullptr;
    if (backend_) backend_->destroy();
}

void Window::setTitle(std::string title) {
    title_ = std::move(title);
    if (backend_) backend_->setTitle(title_);
}

void Window::setFrame(const Rect &frame) {
    Application::shared().checkMainThread("Window::setFrame");
    frame_ = frame;
    // The content view fills the window, so it takes the new size but stays at the origin (0,0).
    if (contentView_) contentView_->setFrame({0, 0, frame.width, frame.height});
    if (backend_) backend_->setFrame(frame_);
}

void Window::setContentView(std::shared_ptr<View> view) {
    Application::shared().checkMainThread("Window::setContentView");
    // Null is replaced by an empty view, so a content view is always set afterwards.
    if (!view) view = std::make_shared<View>();
    if (contentView_) contentView_->setWindow(nullptr);
    contentView_ = std::move(view);
    // The new view may still sit in another tree. This must come before setWindow(this), because
    // removal sets the view's window to null.
    contentView_->removeFromSuperview();
    contentView_->setFrame({0, 0, frame_.width, frame_.height});
    contentView_->setWindow(this);
    invalidate({0, 0, frame_.width, frame_.height});
}

void Window::setBackgroundColor(const Color &color) {
    backgroundColor_ = color;
    invalidate({0, 0, frame_.width, frame_.height});
}

void Window::setBackend(std::unique_ptr<WindowBackend> backend) {
    // The old backend is told to destroy its window before it is released.
    if (backend_) backend_->destroy();
    backend_ = std::move(backend);
}

// The backend is made when the window is first ordered front, so a window that has not been shown
// can exist without one. Code that may run earlier tests backend_ instead of calling this.
WindowBackend &Window::ensureBackend() {
    if (!backend_) backend_ = Application::shared().backend().makeWindow(*this);
    return *backend_;
}

bool Window::canBecomeKeyWindow() {
    return (styleMask_ & kTitled) != 0;
}

bool Window::canBecomeMainWindow() {
    return (styleMask_ & kTitled) != 0;
}

bool Window::isKeyWindow() const {
    return Application::shared().keyWindow() == this;
}

bool Window::isMainWindow() const {
    return Application::shared().mainWindow() == this;
}

// The application records the key window even when this one is not on the screen, but the backend
// is told only for a visible window.
void Window::makeKeyWindow() {
    if (closed_ || !canBecomeKeyWindow()) return;
    Application::shared().setKeyWindow(this);
    if (backend_ && visible_) backend_->makeKey();
}

void Window::makeMainWindow() {
    if (closed_ || !canBecomeMainWindow()) return;
    Application::shared().setMainWindow(this);
}

bool Window::makeFirstResponder(Responder *responder) {
    Application::shared().checkMainThread("Window::makeFirstResponder");
    // Naming the window itself means the same as null: no view has the focus.
    if (responder == this) responder = nullptr;
    // Choosing the present first responder again succeeds without any resign or become calls.
    if (responder == firstResponder_) return true;
    // The candidate is asked before the old responder resigns, so a candidate that does not accept
    // leaves the focus where it was.
    if (responder != nullptr && !responder->acceptsFirstResponder()) return false;
    if (firstResponder_ != nullptr && !firstResponder_->resignFirstResponder()) return false;
    firstResponder_ = nullptr;
    if (responder == nullptr) return true;
    // The old responder has already resigned here, so if the new one declines, nobody is first
    // responder and the result is false.
    if (!responder->becomeFirstResponder()) return false;
    firstResponder_ = responder;
    return true;
}

// Called when a view leaves the window or is destroyed. It only compares the pointer, because the
// call from ~View comes when the derived part of the view no longer exists.
void Window::responderGone(Responder *responder) {
    if (firstResponder_ == responder) firstResponder_ = nullptr;
    if (mouseView_.get() == responder) mouseView_.reset();
}

void Window::orderFront() {
    Application::shared().checkMainThread("Window::orderFront");
    if (closed_) return;
    ensureBackend().show();
    visible_ = true;
    // A window owned by a shared_ptr is handed to the application, which holds it until close
    // calls releaseShown. A window owned in another way has no such pointer and is not kept.
    if (std::shared_ptr<Window> self = weak_from_this().lock()) {
        Application::shared().keepShown(std::move(self));
    }
    // Invalidations are dropped while a window is not visible, so the whole area is marked now.
    backend_->invalidate({0, 0, frame_.width, frame_.height});
}

void Window::makeKeyAndOrderFront() {
    // Must come first: it sets visible_, without which makeKeyWindow would not pass the change on
    // to the backend.
    orderFront();
    makeKeyWindow();
    makeMainWindow();
}

void Window::orderOut() {
    Application::shared().checkMainThread("Window::orderOut");
    if (!visible_) return;
    visible_ = false;
    if (backend_) backend_->hide();
    Application &application = Application::shared();
    // A window off the screen gives up its key and main roles; no other window is chosen in its
    // place.
    if (application.keyWindow() == this) application.setKeyWindow(nullptr);
    if (application.mainWindow() == this) application.setMainWindow(nullptr);
}

void Window::close() {
    Application::shared().checkMainThread("Window::close");
    if (closed_) return;
    // Set before the delegate is called, so a close() from inside windowWillClose returns at once.
    closed_ = true;
    // Holds the window until the method ends, since releaseShown may drop the last other
    // reference.
    std::shared_ptr<Window> keep = weak_from_this().lock();
    // The delegate hears of it while the window and its backend are still in place; orderOut and
    // destroy follow.
    if (delegate_ != nullptr) delegate_->windowWillClose(*this);
    orderOut();
    if (backend_) {
        backend_->destroy();
        backend_.reset();
    }
    Application::shared().removeWindow(this);
    Application::shared().releaseShown(this);
}

// The polite way to close: the delegate may refuse. close() itself does not ask.
void Window::performClose() {
    if (closed_) return;
    if (delegate_ != nullptr && !delegate_->windowShouldClose(*this)) return;
    close();
}

View *Window::hitView(Point location) const {
    return contentView_ ? contentView_->hitTest(location) : nullptr;
}

namespace {

// Whether entering and leaving the view is reported to it: always for a view without
// tracking areas, else by an area that asks for it and is active now.
bool reportsCrossing(const View &view, bool keyWindow) {
    if (view.trackingAreas().empty()) return true;
    for (const auto &area : view.trackingAreas()) {
        unsigned options = area->options();
        if ((options & TrackingOption::kMouseEnteredAndExited) == 0) continue;
        // The active-always option outweighs the key-window one. An area with only the latter is
        // passed over while the window is not key, but another area may still ask for the report.
        if ((options & TrackingOption::kActiveInKeyWindow) != 0 &&
            (options & TrackingOption::kActiveAlways) == 0 && !keyWindow) {
            continue;
        }
        return true;
    }
    return false;
}

// Picks out the keys that sendEvent offers to the view tree as key equivalents even without
// Control.
bool isFunctionKey(uint16_t keyCode) {
    switch (keyCode) {
        case KeyCode::kF1:
        case KeyCode::kF2:
        case KeyCode::kF3:
        case KeyCode::kF4:
        case KeyCode::kF5:
        case KeyCode::kF6:
        case KeyCode::kF7:
        case KeyCode::kF8:
        case KeyCode::kF9:
        case KeyCode::kF10:
        case KeyCode::kF11:
        case KeyCode::kF12:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Compares the view under the pointer with the last one and sends exited to the old before entered
// to the new. Moves within one view send nothing.
void Window::trackPointer(Event &event) {
    View *hit = hitView(event.locationInWindow);
    std::shared_ptr<View> hover = hoverView_.lock();
    if (hover.get() == hit) return;
    // hoverTold_ keeps the pair matched: a view hears of the exit only if it was told of the
    // entry. The hover reference is weak, so a view destroyed meanwhile is simply passed over.
    if (hover && hoverTold_) {
        Event exited = event;
        exited.type = EventType::MouseExited;
        hover->dispatch(exited);
    }
    hoverView_.reset();
    hoverTold_ = false;
    if (hit != nullptr) {
        std::shared_ptr<View> entering = hit->shared_from_this();
        // The new state is stored before the view is told, so an event handled inside its
        // mouseEntered already finds it as the hover view.
        hoverView_ = entering;
        if (reportsCrossing(*entering, isKeyWindow())) {
            hoverTold_ = true;
            Event entered = event;
            entered.type = EventType::MouseEntered;
            entering->dispatch(entered);
        }
    }
}

// Runs the event loop from within until the handler returns false. sendEvent hands mouse moves,
// drags and releases to the handler meanwhile. Returns true if the handler ended it, false if the
// window closed or the application stopped running events.
bool Window::trackMouse(const std::function<bool(Event &)> &handler) {
    Application &application = Application::shared();
    std::shared_ptr<Window> keep = weak_from_this().lock();
    // An outer tracker is set aside and put back at the end, so tracking can be nested.
    std::function<bool(Event &)> outer = std::move(tracker_);
    bool done = false;
    // Captures by reference, so the tracker is valid only during this call and has to be replaced
    // before it returns.
    tracker_ = [&handler, &done](Event &event) {
        if (!handler(event)) done = true;
        return !done;
    };
    while (!done && !closed_ && application.runOnce(std::chrono::milliseconds(20))) {
    }
    tracker_ = std::move(outer);
    return done;
}

// Searches from the view under the pointer up through its superviews. Each view's rectangles are
// discarded and rebuilt first, so they match its present state; with no match the arrow is used.
Cursor Window::cursorAt(Point location) const {
    for (View *view = hitView(location); view != nullptr; view = view->superview()) {
        view->discardCursorRects();
        view->resetCursorRects();
        Point local = view->convertPointFromView(location, nullptr);
        for (const CursorRect &rect : view->cursorRects()) {
            if (rectContains(rect.rect, local)) return rect.cursor;
        }
    }
    return Cursor::Arrow;
}

void Window::sendEvent(Event event) {
    Application &application = Application::shared();
    application.checkMainThread("Window::sendEvent");
    event.window = this;
    Window *modal = application.modalWindow();
    // A modal loop for another window, or a sheet on this one, keeps the user's events away.
    if ((modal != nullptr && modal != this) || sheet_ != nullptr) return;
    // A handler may close the window and drop its last owner, so a reference is held until the
    // event is finished.
    std::shared_ptr<Window> keep = weak_from_this().lock();
    // During trackMouse the tracker takes moves, drags and releases, and the views do not see
    // them. Presses, keys and the wheel still take the normal path below.
    if (tracker_) {
        switch (event.type) {
            case EventType::LeftMouseDragged:
            case EventType::RightMouseDragged:
            case EventType::MouseMoved:
                tracker_(event);
                return;
            case EventType::LeftMouseUp:
            case EventType::RightMouseUp:
                // The release goes to the tracker, so the pressed view will not get it and must be
                // let go here.
                mouseView_.reset();
                tracker_(event);
                return;
            default:
                break;
        }
    }
    switch (event.type) {
        case EventType::LeftMouseDown:
        case EventType::RightMouseDown: {
            // Brings the hover state up to date first, so a view hears entered before the press
            // even if no move came before it.
            trackPointer(event);
            View *hit = hitView(event.locationInWindow);
            if (hit == nullptr) {
                dispatch(event);
                break;
            }
            // If the focus change is refused, the press is still delivered.
            if (hit != firstResponder_ && hit->acceptsFirstResponder()) makeFirstResponder(hit);
            // The pressed view receives the drags and the release that follow, even when the
            // pointer leaves it.
            mouseView_ = hit->shared_from_this();
            // A second reference, because the handler may remove the view, and responderGone would
            // then reset mouseView_ in the middle of the dispatch.
            std::shared_ptr<View> target = mouseView_;
            target->dispatch(event);
            break;
        }
        case EventType::LeftMouseDragged:
        case EventType::RightMouseDragged:
        case EventType::LeftMouseUp:
        case EventType::RightMouseUp: {
            std::shared_ptr<View> target = mouseView_;
            if (event.type == EventType::LeftMouseUp || event.type == EventType::RightMouseUp) {
                // The capture ends before the release is dispatched, so events sent from inside
                // the handler do not go to the old view.
                mouseView_.reset();
            }
            // Without a captured view the event goes to the view under the pointer, or to the
            // window itself if there is none.
            if (!target) {
                View *hit = hitView(event.locationInWindow);
                if (hit != nullptr) target = hit->shared_from_this();
            }
            if (target) {
                target->dispatch(event);
            } else {
                dispatch(event);
            }
            break;
        }
        case EventType::MouseMoved:
        case EventType::ScrollWheel: {
            if (event.type == EventType::MouseMoved) trackPointer(event);
            View *hit = hitView(event.locationInWindow);
            if (hit != nullptr) {
                std::shared_ptr<View> target = hit->shared_from_this();
                target->dispatch(event);
            } else {
                dispatch(event);
            }
            break;
        }
        case EventType::MouseEntered:
            trackPointer(event);
            break;
        case EventType::MouseExited:
            // The pointer has left the window, so there is no new view to look for; the state is
            // cleared, and coming back counts as a fresh entry.
            if (std::shared_ptr<View> hover = hoverView_.lock(); hover && hoverTold_) {
                hover->dispatch(event);
            }
            hoverView_.reset();
            hoverTold_ = false;
            break;
        case EventType::KeyDown:
            // Function keys and keys with Control held are offered to the view tree first.
            // Control+S may be taken by any view that is not hidden, while a plain S goes straight
            // to the first responder.
            if ((isFunctionKey(event.keyCode) ||
                 (event.modifierFlags & ModifierFlag::kControl) != 0) &&
                contentView_) {
                std::shared_ptr<View> content = contentView_;
                if (content->performKeyEquivalent(event)) break;
            }
            // Reached also by a key equivalent that no view took, so it can still be handled as an
            // ordinary key.
            firstResponder()->dispatch(event);
            break;
        case EventType::KeyUp:
            firstResponder()->dispatch(event);
            break;
    }
}

void Window::drawContent(cairo_t *context, const Rect &dirty, DrawRecording *recording) {
    GraphicsContext graphics(context, recording);
    cairo_save(context);
    // Limits the drawing to the part of the dirty area that lies in the window; area is also the
    // clip and the rectangle passed to the views.
    Rect area = rectIntersection(dirty, {0, 0, frame_.width, frame_.height});
    cairo_new_path(context);
    cairo_rectangle(context, area.x, area.y, area.width, area.height);
    cairo_clip(context);
    // SOURCE replaces the old pixels, so a translucent background does not build up over repeated
    // drawing. OVER is set again so that the views blend on top of it.
    cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
    graphics.fillRect(area, backgroundColor_);
    cairo_set_operator(context, CAIRO_OPERATOR_OVER);
    if (contentView_) contentView_->drawTree(graphics, area);
    cairo_restore(context);
}

void Window::invalidate(const Rect &rect) {
    // Requests for a window that is not on the screen are dropped; orderFront marks everything
    // when it is shown.
    if (backend_ && visible_) backend_->invalidate(rect);
}

void Window::displayNow(const Rect &rect) {
    if (backend_ && visible_) backend_->displayNow(rect);
}

void Window::display() {
    displayNow({0, 0, frame_.width, frame_.height});
}

}  // namespace platform::ui
