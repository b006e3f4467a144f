/*
 * platform/ui_webkit.h: web views of the GTK backend on WebKitGTK (library
 * vq_platform_ui_webkit, which only the programs that show pages link).
 *
 *   Starting          useWebKit
 *   For tests         webKitView
 *
 * Each web view's part is a WebKitWebView, embedded in the window at the view's frame. Its
 * "decide-policy" signal for a new-window action asks the view's policy delegate with the
 * action's address and uses or ignores the action as the delegate answers.
 * This header includes no toolkit header: the widget is handed out as a void pointer.
 */
#ifndef PLATFORM_UI_WEBKIT_H
#define PLATFORM_UI_WEBKIT_H

#include "platform/export.h"
#include "platform/ui_web_view.h"

namespace platform::ui::gtk {

/* useWebKit: the GTK backend makes WebKitGTK parts for the web views made from now on. */
VQ_PLATFORM_API void useWebKit();

/* webKitView: the WebKitWebView of a web view with a WebKitGTK part, else null. */
VQ_PLATFORM_API void *webKitView(WebView &view);

}  // namespace platform::ui::gtk

#endif
