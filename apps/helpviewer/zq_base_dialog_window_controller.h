/*
 * zq_base_dialog_window_controller.h: the controller of a skinned dialog window.
 *
 *   The controller    ZQBaseDialogWindowController: the window and its outlets (base view,
 *                     close button, title label), skinning, the title, closing with a dialog
 *                     code
 *   Titles            titleWithoutMnemonic
 *
 * Used on the main thread, except setWindowTitle, which any thread may call. The controller is
 * held by a shared pointer: it is the close button's target and the window's delegate.
 */
#ifndef HELPVIEWER_ZQ_BASE_DIALOG_WINDOW_CONTROLLER_H
#define HELPVIEWER_ZQ_BASE_DIALOG_WINDOW_CONTROLLER_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui_controls.h"
#include "platform/ui_window.h"
#include "vq/zq_buttons.h"
#include "vq/zq_views.h"

namespace helpviewer {

namespace ui = platform::ui;

/* The close button's images. */
inline constexpr const char *kCloseNormalImage = "icon_window_close_normal";
inline constexpr const char *kClosePressedImage = "icon_window_close_pressed";
inline constexpr const char *kCloseFocusedImage = "icon_window_close_focused";

/* The close button's action. */
inline constexpr const char *kCloseButtonAction = "onCloseButtonClick:";

/*
 * titleWithoutMnemonic: the text a title with a mnemonic shows: its first single "&" (the
 * mark of the mnemonic character) removed; "&&" shows one "&".
 */
std::string titleWithoutMnemonic(const std::string &title);

class ZQBaseDialogWindowController
    : public ui::WindowDelegate,
      public ui::ActionTarget,
      public std::enable_shared_from_this<ZQBaseDialogWindowController> {
public:
    /* Not closed, dialog code -1, no title. */
    ZQBaseDialogWindowController() = default;
    ~ZQBaseDialogWindowController() override;

    /* The window; setWindow makes the controller its delegate. */
    const std::shared_ptr<ui::Window> &window() const { return window_; }
    void setWindow(std::shared_ptr<ui::Window> window);

    /* The outlets, not held. */
    std::weak_ptr<vq::ZQColorView> baseView;
    std::weak_ptr<vq::ZQImageButton> closeButton;
    std::weak_ptr<ui::TextField> windowTitleLabel;

    /* windowDidLoad: skins the window and shows the title, when there is one. */
    virtual void windowDidLoad();

    /*
     * windowWillClose: only the first time: runs onWindowClose, marks the controller closed
     * and stops the application's modal loop with the dialog code.
     */
    void windowWillClose(ui::Window &window) override;
    /* onWindowClose: for subclasses; does nothing here. */
    virtual void onWindowClose() {}

    const std::optional<std::string> &windowTitle() const { return windowTitle_; }
    /*
     * setWindowTitle: on the main thread stores the title and, when there is one, shows it in
     * the title label (as a title with a mnemonic) and redraws the label. From another thread
     * it posts itself to the main thread and returns at once.
     */
    void setWindowTitle(std::optional<std::string> title);

    /* onCloseButtonClick: the close button's action: closes the window. */
    void onCloseButtonClick();
    /* closeWithDialogCode: the code becomes the dialog code, then the window closes. */
    void closeWithDialogCode(intptr_t code);

    bool performAction(const std::string &action, ui::Control *sender) override;

    bool isClosed() const { return closed_; }
    intptr_t dialogCode() const { return dialogCode_; }

protected:
    /* skinWindow: the window's background the skin's frame colour, the base view's the skin's
     * background colour, the close button's three images. */
    void skinWindow();
    void setClosed() { closed_ = true; }

private:
    void showTitle();

    std::shared_ptr<ui::Window> window_;
    bool closed_ = false;
    intptr_t dialogCode_ = -1;
    std::optional<std::string> windowTitle_;
};

}  // namespace helpviewer

#endif
