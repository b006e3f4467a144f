/*
 * platform/ui_alert.h: the platform alert.
 *
 *   The alert         Alert::withMessage; message, informative text, window title, style,
 *                     buttons and their return codes
 *   Running           runModal (application-modal), beginSheetModalForWindow (a sheet on a
 *                     parent window, with an end callback), pressButton, window
 *
 * Buttons: the default button answers kDefaultReturn (1), the alternate kAlternateReturn (0),
 * the other kOtherReturn (-1). An alert ends only by one of its buttons: Return presses the
 * default button; there is no close box and no other dismissal.
 */
#ifndef PLATFORM_UI_ALERT_H
#define PLATFORM_UI_ALERT_H

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/export.h"
#include "platform/ui_window.h"

namespace platform::ui {

enum class AlertStyle : unsigned { Warning = 0, Informational = 1, Critical = 2 };

inline constexpr int kDefaultReturn = 1;
inline constexpr int kAlternateReturn = 0;
inline constexpr int kOtherReturn = -1;

struct AlertButton {
    std::string title;
    int returnCode = kDefaultReturn;
};

class VQ_PLATFORM_API Alert {
public:
    /*
     * withMessage: an alert with the message, the buttons and the informative text as it
     * stands. An absent default title gives the button "OK"; an absent alternate or other
     * title leaves that button out. Buttons are listed default, alternate, other.
     */
    static std::shared_ptr<Alert> withMessage(std::string message,
                                              std::optional<std::string> defaultButton,
                                              std::optional<std::string> alternateButton,
                                              std::optional<std::string> otherButton,
                                              std::string informativeText);
    ~Alert();

    const std::string &messageText() const { return message_; }
    const std::string &informativeText() const { return informative_; }
    const std::vector<AlertButton> &buttons() const { return buttons_; }
    AlertStyle style() const { return style_; }
    void setStyle(AlertStyle style) { style_ = style; }
    /* The title of the alert's window (empty: none). */
    const std::string &windowTitle() const { return windowTitle_; }
    void setWindowTitle(std::string title) { windowTitle_ = std::move(title); }

    /* window: the alert's own window (a panel), made with the alert. */
    const std::shared_ptr<Window> &window() const { return window_; }
    /* parentWindow: the window the alert is a sheet on, or null. */
    Window *parentWindow() const { return parent_; }
    bool isShown() const { return shown_; }

    /* runModal: shows the alert application-modal and returns the code of the button the
     * user pressed; the alert's window is gone afterwards. */
    int runModal();

    /*
     * beginSheetModalForWindow: shows the alert as a sheet on the parent and returns at once;
     * the button press calls didEnd with the alert and its code (the alert's window stays on
     * the screen until ordered out). A parent that already shows a sheet gets this one when
     * that one has ended: the call runs the loop until then.
     */
    void beginSheetModalForWindow(Window &parent,
                                  std::function<void(Alert &, int returnCode)> didEnd);

    /* pressButton: the user pressed the button of that return code (backends call it); a code
     * of no button of the alert, or an alert not shown, does nothing. */
    void pressButton(int returnCode);

private:
    Alert() = default;
    void show(Window *parent);

    std::string message_;
    std::string informative_;
    std::string windowTitle_;
    std::vector<AlertButton> buttons_;
    AlertStyle style_ = AlertStyle::Warning;
    std::shared_ptr<Window> window_;
    Window *parent_ = nullptr;
    bool shown_ = false;
    bool modal_ = false;
    std::function<void(Alert &, int)> didEnd_;
};

}  // namespace platform::ui

#endif
