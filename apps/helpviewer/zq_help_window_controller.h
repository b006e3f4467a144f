/*
 * zq_help_window_controller.h: the controller of the help window.
 *
 *   The controller    ZQHelpWindowController: the web view outlet, the fragment, loading the
 *                     help page, closing (which ends the viewer), the new-window policy
 */
#ifndef HELPVIEWER_ZQ_HELP_WINDOW_CONTROLLER_H
#define HELPVIEWER_ZQ_HELP_WINDOW_CONTROLLER_H

#include <memory>
#include <optional>
#include <string>

#include "platform/ui_web_view.h"
#include "zq_base_dialog_window_controller.h"

namespace helpviewer {

class ZQHelpWindowController : public ZQBaseDialogWindowController, public ui::WebPolicyDelegate {
public:
    ~ZQHelpWindowController() override;

    /* The web view that shows the help, not held. */
    std::weak_ptr<ui::WebView> webView;

    /* awakeFromNib: no fragment; skins the window; becomes the web view's policy delegate. */
    void awakeFromNib();

    const std::optional<std::string> &fragment() const { return fragment_; }
    /* setFragment: stores the anchor and loads the help page. */
    void setFragment(std::optional<std::string> fragment);

    /*
     * loadHtml: loads help/index.html of the resources folder (platform::app::resourcesFolder)
     * into the web view, at the fragment when there is one; nothing when no plain file is
     * there.
     */
    void loadHtml();

    /* windowWillClose: only the first time: marks the controller closed and asks the
     * application to terminate. */
    void windowWillClose(ui::Window &window) override;

    /*
     * decidePolicyForNewWindowAction: an http, https or mailto address goes to the desktop's
     * default handler (platform::process::openUrl); any other is logged to the standard error
     * stream and dropped. The action is ignored either way, so the help window keeps its page.
     */
    ui::PolicyDecision decidePolicyForNewWindowAction(ui::WebView &view,
                                                      const std::string &url) override;

private:
    std::optional<std::string> fragment_;
};

}  // namespace helpviewer

#endif
