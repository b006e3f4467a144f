/*
 * web_view.cpp: the web view and its backend part.
 *
 *   Delegates         WebPolicyDelegate
 *   The view          WebView: part, loadUrl, url, newWindowAction
 *   Backends          Backend::makeWebView (a recording part)
 */
#include "platform/ui_application.h"
#include "platform/ui_web_view.h"

namespace platform::ui {

WebPolicyDelegate::~WebPolicyDelegate() = default;
WebViewPart::~WebViewPart() = default;

std::unique_ptr<WebViewPart> Backend::makeWebView(WebView &) {
    return std::make_unique<RecordingWebViewPart>();
}

WebView::WebView(const Rect &frame) : View(frame) {}

WebView::~WebView() = default;

WebViewPart &WebView::part() {
    if (!part_) {
        Application &application = Application::shared();
        part_ = application.isStarted() ? application.backend().makeWebView(*this)
                                        : std::make_unique<RecordingWebViewPart>();
    }
    return *part_;
}

void WebView::loadUrl(const std::string &url) {
    part().loadUrl(url);
}

std::string WebView::url() {
    return part().url();
}

PolicyDecision WebView::newWindowAction(const std::string &url) {
    if (policyDelegate_ == nullptr) return PolicyDecision::Use;
    return policyDelegate_->decidePolicyForNewWindowAction(*this, url);
}

}  // namespace platform::ui
