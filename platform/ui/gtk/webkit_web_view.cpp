/*
 * webkit_web_view.cpp: the WebKitGTK part of a web view.
 *
 *   The part          WebKitPart: loadUrl, url, nativeHandle; the new-window policy
 *   Starting          useWebKit, webKitView
 */
#include <webkit2/webkit2.h>

#include "platform/ui_gtk.h"
#include "platform/ui_webkit.h"

namespace platform::ui::gtk {
namespace {

// Owns one widget and refers to its web view without owning it, so the view must outlive the part.
class WebKitPart : public WebViewPart {
public:
    explicit WebKitPart(WebView &view) : view_(view) {
        widget_ = webkit_web_view_new();
        // A new widget has a floating reference. Sinking it makes the reference this part's own,
        // so the widget survives being taken out of a container.
        g_object_ref_sink(widget_);
        g_signal_connect(widget_, "decide-policy", G_CALLBACK(onDecidePolicy), this);
    }
    ~WebKitPart() override {
        // Disconnecting comes first so that no signal can reach a part being destroyed. Destroying
        // then detaches the widget from its container, and the last step drops the part's own
        // reference.
        g_signal_handlers_disconnect_by_data(widget_, this);
        gtk_widget_destroy(widget_);
        g_object_unref(widget_);
    }

    void loadUrl(const std::string &url) override {
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(widget_), url.c_str());
    }
    std::string url() const override {
        const gchar *uri = webkit_web_view_get_uri(WEBKIT_WEB_VIEW(widget_));
        // WebKit gives null while no address is set, and a string cannot be built from null.
        return uri != nullptr ? uri : "";
    }
    void *nativeHandle() override { return widget_; }

private:
    // A new-window action goes to the view's delegate; every other decision is WebKit's own.
    static gboolean onDecidePolicy(WebKitWebView *, WebKitPolicyDecision *decision,
                                   WebKitPolicyDecisionType type, gpointer data) {
        if (type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) return FALSE;
        auto *self = static_cast<WebKitPart *>(data);
        WebKitNavigationAction *action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        WebKitURIRequest *request = webkit_navigation_action_get_request(action);
        const gchar *uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
        // A request without an address is put to the delegate as an empty string. Any answer other
        // than Use ignores the action.
        if (self->view_.newWindowAction(uri != nullptr ? uri : "") == PolicyDecision::Use) {
            webkit_policy_decision_use(decision);
        } else {
            webkit_policy_decision_ignore(decision);
        }
        // TRUE tells WebKit that the decision has been made here, so its default handling does not
        // run.
        return TRUE;
    }

    WebView &view_;
    GtkWidget *widget_ = nullptr;
};

}  // namespace

void useWebKit() {
    setWebViewMaker([](WebView &view) { return std::make_unique<WebKitPart>(view); });
}

void *webKitView(WebView &view) {
    // The cast gives null for a part of another kind, such as one made before useWebKit was
    // called.
    auto *part = dynamic_cast<WebKitPart *>(&view.part());
    return part != nullptr ? part->nativeHandle() : nullptr;
}

}  // namespace platform::ui::gtk
