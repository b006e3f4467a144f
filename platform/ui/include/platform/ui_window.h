/*
 * platform/ui_window.h: windows and panels.
 *
 *   Windows           Window: style, title, content view, frame, background colour; key and
 *                     main window; first responder; order front and out, close, the delegate;
 *                     sending events; tracking the mouse (trackMouse); the cursor (cursorAt);
 *                     drawing the view tree
 *   Panels            Panel
 *   Backends          WindowBackend, what a backend does for one window
 *
 * A window's frame is its content area on the screen (top-left origin, y down); the title
 * bar the window manager adds is not part of it. Windows are used on the main thread only.
 */
#ifndef PLATFORM_UI_WINDOW_H
#define PLATFORM_UI_WINDOW_H

#include <functional>
#include <memory>
#include <string>

#include "platform/export.h"
#include "platform/ui_drawing.h"
#include "platform/ui_types.h"
#include "platform/ui_view.h"

namespace platform::ui {

class Window;
class Alert;

/* What a backend does for one window. */
class VQ_PLATFORM_API WindowBackend {
public:
    virtual ~WindowBackend();
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void setTitle(const std::string &title) = 0;
    virtual void setFrame(const Rect &frame) = 0;
    /* invalidate: the rectangle (window coordinates) is to be drawn again soon. */
    virtual void invalidate(const Rect &rect) = 0;
    /* displayNow: the pending drawing of the rectangle is done before this returns. */
    virtual void displayNow(const Rect &rect) = 0;
    /* makeKey: the window takes the keyboard focus. */
    virtual void makeKey() {}
    /* destroy: the window is closed for good. */
    virtual void destroy() = 0;
};

/* The delegate of a window (not held by it). */
class VQ_PLATFORM_API WindowDelegate {
public:
    virtual ~WindowDelegate();
    /* windowShouldClose: asked before a close the user asked for; true by default. */
    virtual bool windowShouldClose(Window &window);
    /* windowWillClose: told once, when the window closes. */
    virtual void windowWillClose(Window &window);
};

class VQ_PLATFORM_API Window : public Responder, public std::enable_shared_from_this<Window> {
public:
    /* Style bits: a borderless window has none. */
    enum StyleMask : unsigned {
        kBorderless = 0,
        kTitled = 1u << 0,
        kClosable = 1u << 1,
        kMiniaturizable = 1u << 2,
        kResizable = 1u << 3,
    };

    /* Window: a window of that content rectangle (on the screen) and style, not shown yet,
     * with a plain content view of its size. */
    Window(const Rect &contentRect, unsigned styleMask);
    ~Window() override;
    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;

    unsigned styleMask() const { return styleMask_; }
    bool isBorderless() const { return (styleMask_ & kTitled) == 0; }

    const std::string &title() const { return title_; }
    void setTitle(std::string title);

    /* frame: the content area on the screen. */
    const Rect &frame() const { return frame_; }
    void setFrame(const Rect &frame);

    const std::shared_ptr<View> &contentView() const { return contentView_; }
    /* setContentView: the view fills the content area. */
    void setContentView(std::shared_ptr<View> view);

    const Color &backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const Color &color);

    WindowDelegate *delegate() const { return delegate_; }
    void setDelegate(WindowDelegate *delegate) { delegate_ = delegate; }

    /* canBecomeKeyWindow, canBecomeMainWindow: titled windows can, borderless ones cannot. */
    virtual bool canBecomeKeyWindow();
    virtual bool canBecomeMainWindow();
    bool isKeyWindow() const;
    bool isMainWindow() const;
    /* makeKeyWindow, makeMainWindow: when the window can become one. */
    void makeKeyWindow();
    void makeMainWindow();

    /* firstResponder: the responder that takes key events; the window itself when no view
     * has it. */
    Responder *firstResponder() const {
        return firstResponder_ ? firstResponder_ : const_cast<Window *>(this);
    }
    /*
     * makeFirstResponder: asks the current first responder to resign and the new one (null:
     * the window) to accept and become it. False, with nothing changed, when the current one
     * does not resign or the new one does not accept (or refuses to become it, in which case
     * the window becomes the first responder).
     */
    virtual bool makeFirstResponder(Responder *responder);
    /* responderGone: a responder that leaves the window stops being its first responder,
     * without being asked. */
    void responderGone(Responder *responder);

    bool isVisible() const { return visible_; }
    bool isClosed() const { return closed_; }
    /* orderFront: shows the window in front of the others. */
    void orderFront();
    /* makeKeyAndOrderFront: shows it and makes it the key (and main) window where it can be. */
    void makeKeyAndOrderFront();
    /* orderOut: hides the window without closing it. */
    void orderOut();
    /*
     * close: hides the window for good: tells the delegate windowWillClose (once) and drops
     * it from the application's windows. Closing a closed window does nothing.
     */
    virtual void close();
    /* performClose: the user's close: asks the delegate's windowShouldClose, then closes. */
    void performClose();

    /* attachedSheet: the alert shown as a sheet on this window, or null. */
    Alert *attachedSheet() const { return sheet_; }
    void setAttachedSheet(Alert *sheet) { sheet_ = sheet; }

    /*
     * sendEvent: delivers the event: mouse downs to the view under the pointer (which becomes
     * the first responder when it accepts), drags and ups to the view that took the down,
     * moves and wheels to the view under the pointer, entered and exited as the pointer
     * crosses views, key events to the first responder. A view with tracking areas is told
     * of entering and leaving only by an area with kMouseEnteredAndExited, and with
     * kActiveInKeyWindow only while the window is key. A key down with a function key or with
     * Control is first offered to the views (performKeyEquivalent, depth first) and reaches
     * the first responder only when none takes it. An event no view takes goes up the
     * responder chain to the window. While a modal loop runs for another window, user
     * events are dropped.
     */
    virtual void sendEvent(Event event);

    /*
     * trackMouse: runs the run loop until the handler answers false, giving it every mouse
     * drag, move and up of this window in place of their views (so a control follows the
     * mouse while its button is down). False when the loop ended first (the application
     * ended or the window closed).
     */
    bool trackMouse(const std::function<bool(Event &)> &handler);
    bool isTrackingMouse() const { return static_cast<bool>(tracker_); }

    /* cursorAt: the cursor over the point (window coordinates), from the cursor rectangles
     * of the views under it; the arrow where none has one. */
    Cursor cursorAt(Point location) const;

    /*
     * drawContent: draws the background and the view tree into a cairo context whose origin
     * is the window's top left, limited to the dirty rectangle.
     */
    void drawContent(cairo_t *context, const Rect &dirty, DrawRecording *recording = nullptr);

    /* Drawing requests from the views (window coordinates). */
    void invalidate(const Rect &rect);
    void displayNow(const Rect &rect);
    /* display: the whole window drawn before it returns. */
    void display();

    /* backend: the backend's part of the window, made when it is first shown. */
    WindowBackend *backend() const { return backend_.get(); }
    void setBackend(std::unique_ptr<WindowBackend> backend);

    /* viewTakingMouse: the view that took the last mouse down, while the button is down. */
    View *viewTakingMouse() const { return mouseView_.get(); }

private:
    WindowBackend &ensureBackend();
    View *hitView(Point location) const;
    void trackPointer(Event &event);

    unsigned styleMask_;
    std::string title_;
    Rect frame_;
    std::shared_ptr<View> contentView_;
    Color backgroundColor_;
    WindowDelegate *delegate_ = nullptr;
    Responder *firstResponder_ = nullptr;
    bool visible_ = false;
    bool closed_ = false;
    Alert *sheet_ = nullptr;
    std::shared_ptr<View> mouseView_;
    std::weak_ptr<View> hoverView_;
    bool hoverTold_ = false;
    std::function<bool(Event &)> tracker_;
    std::unique_ptr<WindowBackend> backend_;
};

/* Panel: an auxiliary window; it can become key, not main. */
class VQ_PLATFORM_API Panel : public Window {
public:
    using Window::Window;
    bool canBecomeMainWindow() override { return false; }
};

}  // namespace platform::ui

#endif
