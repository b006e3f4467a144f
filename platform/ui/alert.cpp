/*
 * alert.cpp: the platform alert.
 *
 *   Making            withMessage, ~Alert
 *   Running           runModal, beginSheetModalForWindow, show, pressButton
 *
 * The alert's own window is a panel whose backend part the backend makes for alerts (a
 * message box); the answer comes back through pressButton.
 */
#include <algorithm>

#include "platform/ui_alert.h"
#include "platform/ui_application.h"

namespace platform::ui {

// Builds the button list and the panel but shows nothing; the backend part is made later, in show.
// The default button is always there, titled OK when none is given, while the other two exist only
// when they have a title.
std::shared_ptr<Alert> Alert::withMessage(std::string message,
                                          std::optional<std::string> defaultButton,
                                          std::optional<std::string> alternateButton,
                                          std::optional<std::string> otherButton,
                                          std::string informativeText) {
    Application::shared().checkMainThread("Alert::withMessage");
    std::shared_ptr<Alert> alert(new Alert());
    alert->message_ = std::move(message);
    alert->informative_ = std::move(informativeText);
    alert->buttons_.push_back({defaultButton.value_or("OK"), kDefaultReturn});
    if (alternateButton) alert->buttons_.push_back({*alternateButton, kAlternateReturn});
    if (otherButton) alert->buttons_.push_back({*otherButton, kOtherReturn});
    alert->window_ = std::make_shared<Panel>(Rect{0, 0, 420, 160}, Window::kTitled);
    return alert;
}

// Detaches from the parent only if this alert is still its sheet, so another alert's sheet is left
// alone.
Alert::~Alert() {
    if (shown_ && parent_ != nullptr && parent_->attachedSheet() == this) {
        parent_->setAttachedSheet(nullptr);
    }
    if (window_ && !window_->isClosed()) window_->close();
}

// The part common to runModal, which passes no parent, and sheets. The backend part is set before
// the window is ordered front, and shown_ is what lets pressButton accept an answer.
void Alert::show(Window *parent) {
    Application &application = Application::shared();
    parent_ = parent;
    window_->setTitle(windowTitle_);
    window_->setBackend(application.backend().makeAlertWindow(*this, parent));
    shown_ = true;
    if (parent != nullptr) parent->setAttachedSheet(this);
    window_->orderFront();
}

// Blocks in a nested loop until pressButton stops the session of window_, and returns that
// button's code. Clearing shown_ afterwards makes a late press do nothing.
int Alert::runModal() {
    Application &application = Application::shared();
    application.checkMainThread("Alert::runModal");
    modal_ = true;
    show(nullptr);
    int code = application.runModalForWindow(*window_);
    shown_ = false;
    window_->orderOut();
    return code;
}

// Returns once the sheet is shown; the answer reaches didEnd later, from pressButton.
void Alert::beginSheetModalForWindow(Window &parent, std::function<void(Alert &, int)> didEnd) {
    Application &application = Application::shared();
    application.checkMainThread("Alert::beginSheetModalForWindow");
    // One sheet at a time on a window: a second waits, the loop running, until the first ends.
    while (parent.attachedSheet() != nullptr && !parent.isClosed() &&
           application.runOnce(std::chrono::milliseconds(50))) {
    }
    modal_ = false;
    didEnd_ = std::move(didEnd);
    show(&parent);
}

void Alert::pressButton(int returnCode) {
    Application::shared().checkMainThread("Alert::pressButton");
    if (!shown_) return;
    bool known = std::any_of(buttons_.begin(), buttons_.end(), [&](const AlertButton &button) {
        return button.returnCode == returnCode;
    });
    // A code that belongs to none of this alert's buttons is ignored, and the alert stays up.
    if (!known) return;
    // A modal alert only stops its session here; runModal does the rest when its loop returns. A
    // second press finds no running session, so the first answer stands.
    if (modal_) {
        Application::shared().stopModalForWindow(*window_, returnCode);
        return;
    }
    // The sheet is detached and the callback taken out before it is called, so didEnd may begin a
    // new sheet on the same window, even with this alert, without its new state being wiped.
    shown_ = false;
    if (parent_ != nullptr && parent_->attachedSheet() == this) parent_->setAttachedSheet(nullptr);
    std::function<void(Alert &, int)> didEnd = std::move(didEnd_);
    didEnd_ = nullptr;
    if (didEnd) didEnd(*this, returnCode);
}

}  // namespace platform::ui
