/*
 * zq_help_window_controller.cpp: the controller of the help window.
 *
 *   Starting          awakeFromNib, setFragment, loadHtml
 *   Closing           windowWillClose
 *   Links             decidePolicyForNewWindowAction
 */
#include "zq_help_window_controller.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "help_address.h"
#include "platform/app.h"
#include "platform/process.h"

namespace helpviewer {

// The web view is held weakly and may already be gone. The delegate is cleared only while it is
// still this controller, so a different delegate set since then stays in place.
ZQHelpWindowController::~ZQHelpWindowController() {
    if (auto view = webView.lock(); view && view->policyDelegate() == this) {
        view->setPolicyDelegate(nullptr);
    }
}

// Needs the outlets connected first, since a missing web view is skipped. No page is loaded here;
// that waits for setFragment.
void ZQHelpWindowController::awakeFromNib() {
    fragment_.reset();
    skinWindow();
    if (auto view = webView.lock()) view->setPolicyDelegate(this);
}

// Loads even when the fragment is empty, which gives the page without an anchor.
void ZQHelpWindowController::setFragment(std::optional<std::string> fragment) {
    fragment_ = std::move(fragment);
    loadHtml();
}

void ZQHelpWindowController::loadHtml() {
    std::optional<std::string> address =
        helpPageAddress(platform::app::resourcesFolder(), fragment_);
    if (!address) return;
    if (auto view = webView.lock()) view->loadUrl(*address);
}

// Replaces the base class's closing, so onWindowClose is not run here. The closed mark is set
// before the request, so a repeated notification returns early.
void ZQHelpWindowController::windowWillClose(ui::Window &) {
    if (isClosed()) return;
    setClosed();
    platform::app::requestTerminate();
}

ui::PolicyDecision ZQHelpWindowController::decidePolicyForNewWindowAction(ui::WebView &,
                                                                          const std::string &url) {
    if (!opensOutside(url)) {
        // Only the scheme is named: the rest of the address is the page's.
        std::string scheme = url.substr(0, std::min(url.find(':'), size_t(32)));
        for (char &c : scheme) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '"') c = '?';
        }
        std::fprintf(stderr, "VQ-3HelpViewer: a new-window link of scheme \"%s\" is not opened\n",
                     scheme.c_str());
        return ui::PolicyDecision::Ignore;
    }
    try {
        platform::process::openUrl(url);
    } catch (const std::system_error &error) {
        std::fprintf(stderr, "VQ-3HelpViewer: the link could not be opened: %s\n", error.what());
    }
    return ui::PolicyDecision::Ignore;
}

}  // namespace helpviewer
