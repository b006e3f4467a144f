/*
 * vq/zq_window.h: the skinned windows and panels.
 *
 *   ZQWindow          a window that can become key and main whatever its style, reports
 *                     first-responder changes, hands key presses to its content view and
 *                     closes one pass of the run loop late
 *   ZQWindowFrameView the two-line frame of a skinned window, handing key presses to a callback
 *   ZQPanel           a panel that reports mouse-ups
 *
 * Used on the main thread only, as every window and view. Callbacks run at once on the thread
 * of the event.
 */
#ifndef VQ_ZQ_WINDOW_H
#define VQ_ZQ_WINDOW_H

#include "platform/ui_view.h"
#include "platform/ui_window.h"
#include "vq/export.h"
#include "vq/zq_callback.h"

namespace vq {

class VQ_API ZQWindow : public platform::ui::Window {
public:
    using Window::Window;

    /* canBecomeKeyWindow, canBecomeMainWindow: always, so a borderless window can too. */
    bool canBecomeKeyWindow() override { return true; }
    bool canBecomeMainWindow() override { return true; }

    /*
     * makeFirstResponder: asks the platform first; when it refuses, answers false and calls
     * nothing. Otherwise calls the first-responder-changed callback, when set, and answers
     * true.
     */
    bool makeFirstResponder(platform::ui::Responder *responder) override;
    void setFirstResponderChangedAction(ZQCallback callback) {
        firstResponderChanged_ = std::move(callback);
    }

    /* acceptsFirstResponder: makes the window itself the first responder (calling the
     * callback as makeFirstResponder does) and answers true. */
    bool acceptsFirstResponder() override;

    /* keyDown: hands the event to the content view; the window itself does not see it. */
    void keyDown(platform::ui::Event &event) override;

    /*
     * close: the first close schedules a close on the main thread and returns at once; a
     * close while one is scheduled closes the window now. So a close takes effect in a later
     * pass of the run loop, also when asked for on the main thread.
     *   (1) A second close before that pass closes at once and the scheduled close, when it
     *       comes, schedules one more, which finds the window closed and does nothing.
     *   (2) A window not held by a shared pointer cannot be kept for the later pass: it
     *       closes at once.
     *   (3) Compiled with VQ_WINDOW_CLOSES_AT_ONCE (the help viewer's copy), every close takes
     *       effect at once.
     */
    void close() override;
    bool isClosing() const { return isClosing_; }

private:
    ZQCallback firstResponderChanged_;
    bool isClosing_ = false;
};

class VQ_API ZQWindowFrameView : public platform::ui::View {
public:
    using View::View;

    /* The frame colours: the outer line 120, the inner one 32 on each channel (of 255). */
    static platform::ui::Color outerFrameColor();
    static platform::ui::Color innerFrameColor();

    /*
     * drawRect: from the bounds B, whatever the dirty rectangle: the outer one-point frame as
     * four filled strips of B, then the same four strips of B inset by one point in the inner
     * colour; nothing inside.
     */
    void drawRect(platform::ui::GraphicsContext &context, const platform::ui::Rect &dirty) override;

    bool acceptsFirstResponder() override { return true; }
    bool becomeFirstResponder() override { return true; }

    /* keyDown: calls the key-down callback with the event; without one the event is dropped
     * (not passed on). */
    void keyDown(platform::ui::Event &event) override;
    void setKeyDownAction(ZQCallback callback) { keyDown_ = std::move(callback); }

private:
    ZQCallback keyDown_;
};

class VQ_API ZQPanel : public platform::ui::Panel {
public:
    using Panel::Panel;

    bool canBecomeKeyWindow() override { return true; }

    /* mouseUp: the platform's handling first, then the mouse-up callback, when set. */
    void mouseUp(platform::ui::Event &event) override;
    void setMouseUpAction(ZQCallback callback) { mouseUp_ = std::move(callback); }

private:
    ZQCallback mouseUp_;
};

}  // namespace vq

#endif
