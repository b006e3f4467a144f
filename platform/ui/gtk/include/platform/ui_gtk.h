/*
 * platform/ui_gtk.h: the GTK 3 backend of the ui layer (library vq_platform_ui_gtk).
 *
 *   The backend       createBackend
 *   Keys              keyCodeForKeyval
 *   Web views         WebViewMaker, setWebViewMaker
 *   For tests         nativeWindow, nativeAlertDialog, windowPixels, shownMenu, windowCursor
 *
 * One GTK window per window, with a drawing area that hosts the view tree (in an overlay, over
 * which the toolkit widgets of web views lie at their frames); borderless windows are
 * undecorated. GDK events become the layer's events; alerts are GTK message dialogs, a
 * sheet a dialog transient for its parent and modal to it; a pop-up button's menu is a
 * GtkMenu; a text field's input method is GTK's input method context, and the pointer shows
 * the cursor of the views' cursor rectangles. The run loop is GLib's main loop.
 * This header includes no GTK header: toolkit objects are handed out as void pointers.
 */
#ifndef PLATFORM_UI_GTK_H
#define PLATFORM_UI_GTK_H

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/export.h"
#include "platform/raster.h"
#include "platform/ui_alert.h"
#include "platform/ui_application.h"
#include "platform/ui_web_view.h"

namespace platform::ui::gtk {

/*
 * createBackend: starts GTK (once) and gives the backend; null when GTK cannot start (no
 * display). Call it on the thread that becomes the application's main thread.
 */
VQ_PLATFORM_API std::shared_ptr<Backend> createBackend();

/*
 * keyCodeForKeyval: the platform's virtual key code of a GDK key value (its key symbol, never
 * an X11 hardware key code, which differs between keyboards); KeyCode::kUnknown for a key
 * that has none. Letters and digits give the codes of their keys whatever their case.
 */
VQ_PLATFORM_API uint16_t keyCodeForKeyval(unsigned keyval);

/*
 * WebViewMaker: makes the part of a web view whose native handle is a GtkWidget, which the
 * window embeds at the view's frame when it is shown. setWebViewMaker sets the one the backend
 * uses (platform/ui_webkit.h sets WebKitGTK's); without one web views get recording parts.
 */
using WebViewMaker = std::function<std::unique_ptr<WebViewPart>(WebView &)>;
VQ_PLATFORM_API void setWebViewMaker(WebViewMaker maker);

/* nativeWindow: the GtkWindow of a shown window (null before it is first shown). */
VQ_PLATFORM_API void *nativeWindow(Window &window);
/* nativeAlertDialog: the GtkMessageDialog of an alert while it is shown, else null. */
VQ_PLATFORM_API void *nativeAlertDialog(Alert &alert);
/* shownMenu: the GtkMenu of a pop-up button while it is up, else null. */
VQ_PLATFORM_API void *shownMenu();
/* windowCursor: the cursor the window's area shows (nothing before it is first shown). */
VQ_PLATFORM_API std::optional<Cursor> windowCursor(Window &window);
/* windowPixels: the pixels of the window's content as the X server shows them (read back
 * through GDK); nothing when the window is not on the screen. */
VQ_PLATFORM_API std::optional<raster::Image> windowPixels(Window &window);

}  // namespace platform::ui::gtk

#endif
