/*
 * app_delegate.h: the viewer's application delegate and its window.
 *
 *   The delegate      AppDelegate: the window and its controller, the start
 *   The window        makeHelpWindow (the window built in code)
 *   Arguments         fragmentArgument
 */
#ifndef HELPVIEWER_APP_DELEGATE_H
#define HELPVIEWER_APP_DELEGATE_H

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vq/zq_window.h"
#include "zq_help_window_controller.h"

namespace helpviewer {

/* The window's size; its title strip, with the title label and the close button, on top. */
inline constexpr double kWindowWidth = 800;
inline constexpr double kWindowHeight = 600;
inline constexpr double kTitleHeight = 28;

/* The argument that names the anchor begins so, case included. */
inline constexpr const char *kFragmentPrefix = "/Fragment:";

/*
 * fragmentArgument: the anchor of the first argument that begins with "/Fragment:" (the rest
 * of it, maybe empty); nothing when none does.
 */
std::optional<std::string> fragmentArgument(const std::vector<std::string> &arguments);

/*
 * makeHelpWindow: the help window with its controller, as the viewer's main window is laid
 * out: a borderless ZQWindow whose content view is a ZQWindowFrameView; inside its two-line
 * frame the base view (ZQColorView) with the title label and the close button along the top
 * and the web view below them. The controller's outlets are set, awakeFromNib and
 * windowDidLoad have run; the window is not shown.
 */
std::shared_ptr<ZQHelpWindowController> makeHelpWindow();

class AppDelegate {
public:
    /* The window and its controller (makeHelpWindow). */
    AppDelegate();

    const std::shared_ptr<ui::Window> &window() const { return window_; }
    const std::shared_ptr<ZQHelpWindowController> &windowController() const {
        return windowController_;
    }

    /*
     * applicationDidFinishLaunching: the anchor of the process's arguments (argv[0] first),
     * as fragmentArgument finds it, goes to the controller's setFragment, which loads the
     * page once.
     */
    void applicationDidFinishLaunching(const std::vector<std::string> &arguments);

private:
    std::shared_ptr<ZQHelpWindowController> windowController_;
    std::shared_ptr<ui::Window> window_;
};

}  // namespace helpviewer

#endif
