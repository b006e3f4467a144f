/*
 * platform/ui_web_view.h: a view that shows web pages.
 *
 *   Policies          PolicyDecision, WebPolicyDelegate (new-window actions)
 *   Backends          WebViewPart: what a backend does for one web view; RecordingWebViewPart
 *   The view          WebView: loadUrl, url, the policy delegate, newWindowAction
 *
 * The page itself is the backend's: the GTK backend's WebKitGTK view (platform/ui_webkit.h),
 * embedded in the window at the view's frame; elsewhere a recording part that keeps the
 * addresses it was asked to load and shows nothing. Used on the main thread only.
 */
#ifndef PLATFORM_UI_WEB_VIEW_H
#define PLATFORM_UI_WEB_VIEW_H

#include <memory>
#include <string>
#include <vector>

#include "platform/export.h"
#include "platform/ui_view.h"

namespace platform::ui {

class WebView;

/* What the page may do with an action: go on with it, or drop it. */
enum class PolicyDecision { Use, Ignore };

/* The policy delegate of a web view (not held by it). */
class VQ_PLATFORM_API WebPolicyDelegate {
public:
    virtual ~WebPolicyDelegate();
    /* decidePolicyForNewWindowAction: a page asks for a new window (a link with a target of its
     * own, a script opening a window) showing the address. */
    virtual PolicyDecision decidePolicyForNewWindowAction(WebView &view,
                                                          const std::string &url) = 0;
};

/* What a backend does for one web view. */
class VQ_PLATFORM_API WebViewPart {
public:
    virtual ~WebViewPart();
    /* loadUrl: loads the address into the main frame. */
    virtual void loadUrl(const std::string &url) = 0;
    /* url: the address of the page shown (or being loaded); empty before any. */
    virtual std::string url() const = 0;
    /* nativeHandle: the toolkit's widget, which the window embeds; null when there is none. */
    virtual void *nativeHandle() { return nullptr; }
};

/* RecordingWebViewPart: the part without a toolkit: keeps every address it was asked to load. */
class VQ_PLATFORM_API RecordingWebViewPart : public WebViewPart {
public:
    void loadUrl(const std::string &url) override { loads_.push_back(url); }
    std::string url() const override { return loads_.empty() ? std::string() : loads_.back(); }
    const std::vector<std::string> &loads() const { return loads_; }

private:
    std::vector<std::string> loads_;
};

class VQ_PLATFORM_API WebView : public View {
public:
    explicit WebView(const Rect &frame = {});
    ~WebView() override;

    /* loadUrl: loads the address into the main frame (a request for it). */
    void loadUrl(const std::string &url);
    /* url: the address of the page shown; empty before any. */
    std::string url();

    WebPolicyDelegate *policyDelegate() const { return policyDelegate_; }
    void setPolicyDelegate(WebPolicyDelegate *delegate) { policyDelegate_ = delegate; }

    /*
     * newWindowAction: what the backend calls when the page asks for a new window: the
     * delegate's decision, Use without a delegate. Tests call it to raise such an action.
     */
    PolicyDecision newWindowAction(const std::string &url);

    /* part: the backend's part, made on first use by the application's backend (a recording
     * part when the application has not started). */
    WebViewPart &part();

private:
    std::unique_ptr<WebViewPart> part_;
    WebPolicyDelegate *policyDelegate_ = nullptr;
};

}  // namespace platform::ui

#endif
