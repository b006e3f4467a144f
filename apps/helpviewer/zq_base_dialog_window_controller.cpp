/*
 * zq_base_dialog_window_controller.cpp: the controller of a skinned dialog window.
 *
 *   Titles            titleWithoutMnemonic
 *   The window        setWindow, windowDidLoad, skinWindow, windowWillClose
 *   The title         setWindowTitle, showTitle
 *   Closing           onCloseButtonClick, closeWithDialogCode, performAction
 */
#include "zq_base_dialog_window_controller.h"

#include "platform/ui_application.h"
#include "vq/zq_color.h"

namespace helpviewer {

// Runs a skinned dialog window: it dresses the window and its outlets, shows the title without its
// mnemonic mark and reports the closing. The close button and closeWithDialogCode both just close
// the window; the window then calls windowWillClose, where the hook runs and the modal run is
// stopped with the dialog code. In a title "&&" stands for one "&", and the first single "&" is
// dropped, so "A&B&C" shows as "AB&C".
std::string titleWithoutMnemonic(const std::string &title) {
    std::string shown;
    bool marked = false;
    for (size_t i = 0; i < title.size(); ++i) {
        if (title[i] == '&' && i + 1 < title.size() && title[i + 1] == '&') {
            shown += '&';
            ++i;
        } else if (title[i] == '&' && !marked) {
            marked = true;
        } else {
            shown += title[i];
        }
    }
    return shown;
}

ZQBaseDialogWindowController::~ZQBaseDialogWindowController() {
    // The window may outlive the controller and would keep a pointer to it. A delegate set by
    // someone else since is left alone.
    if (window_ && window_->delegate() == this) window_->setDelegate(nullptr);
}

void ZQBaseDialogWindowController::setWindow(std::shared_ptr<ui::Window> window) {
    window_ = std::move(window);
    if (window_) window_->setDelegate(this);
}

void ZQBaseDialogWindowController::skinWindow() {
    if (window_) window_->setBackgroundColor(vq::ZQColor::windowFrameColor());
    // The outlets are weak, so one that is unset or already gone is passed over.
    if (auto base = baseView.lock()) base->setBackgroundColor(vq::ZQColor::backgroundColor());
    if (auto button = closeButton.lock()) {
        button->setNormalImageName(kCloseNormalImage);
        button->setAlternateImageName(kClosePressedImage);
        button->setHoverImageName(kCloseFocusedImage);
    }
}

void ZQBaseDialogWindowController::windowDidLoad() {
    skinWindow();
    if (windowTitle_) showTitle();
}

void ZQBaseDialogWindowController::windowWillClose(ui::Window &) {
    // A window may report its closing more than once; the hook and the stop run only the first
    // time.
    if (closed_) return;
    onWindowClose();
    closed_ = true;
    ui::Application &application = ui::Application::shared();
    if (application.isStarted()) application.stopModalWithCode(int(dialogCode_));
}

void ZQBaseDialogWindowController::showTitle() {
    auto label = windowTitleLabel.lock();
    if (!label || !windowTitle_) return;
    label->setStringValue(titleWithoutMnemonic(*windowTitle_));
    label->setNeedsDisplay();
}

void ZQBaseDialogWindowController::setWindowTitle(std::optional<std::string> title) {
    ui::Application &application = ui::Application::shared();
    // The label belongs to the main thread, so a worker's title is posted there.
    if (application.isStarted() && !application.isMainThread()) {
        std::weak_ptr<ZQBaseDialogWindowController> self = weak_from_this();
        application.post([self, title = std::move(title)] {
            // Holding only a weak pointer, the posted call does nothing once the controller is
            // gone.
            if (auto controller = self.lock()) controller->setWindowTitle(title);
        });
        return;
    }
    windowTitle_ = std::move(title);
    // Without a title the label keeps its last text.
    if (windowTitle_) showTitle();
}

void ZQBaseDialogWindowController::onCloseButtonClick() {
    if (window_) window_->close();
}

void ZQBaseDialogWindowController::closeWithDialogCode(intptr_t code) {
    // Stored before the close, because windowWillClose reads it to stop the modal run.
    dialogCode_ = code;
    if (window_) window_->close();
}

bool ZQBaseDialogWindowController::performAction(const std::string &action, ui::Control *) {
    if (action != kCloseButtonAction) return false;
    onCloseButtonClick();
    return true;
}

}  // namespace helpviewer
