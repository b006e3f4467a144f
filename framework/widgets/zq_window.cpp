/*
 * zq_window.cpp: the skinned windows, the frame view and the panel.
 *
 *   ZQWindow          makeFirstResponder, acceptsFirstResponder, keyDown, close
 *   ZQWindowFrameView outerFrameColor, innerFrameColor, drawRect, keyDown
 *   ZQPanel           mouseUp
 */
#include "platform/ui_application.h"
#include "vq/zq_window.h"

namespace vq {

using platform::ui::Application;
using platform::ui::Color;
using platform::ui::Event;
using platform::ui::Rect;

bool ZQWindow::makeFirstResponder(platform::ui::Responder *responder) {
    if (!Window::makeFirstResponder(responder)) return false;
    firstResponderChanged_.call();
    return true;
}

bool ZQWindow::acceptsFirstResponder() {
    makeFirstResponder(this);
    return true;
}

void ZQWindow::keyDown(Event &event) {
    if (const auto &content = contentView()) content->keyDown(event);
}

void ZQWindow::close() {
#ifdef VQ_WINDOW_CLOSES_AT_ONCE
    Window::close();
    return;
#endif
    if (isClosing_) {
        // The close may let go of the window's last holder: nothing of it is touched after.
        isClosing_ = false;
        Window::close();
        return;
    }
    std::shared_ptr<Window> self = weak_from_this().lock();
    if (!self) {
        Window::close();
        return;
    }
    isClosing_ = true;
    Application::shared().post([self] { self->close(); });
}

Color ZQWindowFrameView::outerFrameColor() {
    return Color::deviceRGB(120.0 / 255.0, 120.0 / 255.0, 120.0 / 255.0, 1.0);
}

Color ZQWindowFrameView::innerFrameColor() {
    return Color::deviceRGB(32.0 / 255.0, 32.0 / 255.0, 32.0 / 255.0, 1.0);
}

namespace {

// The four one-point strips along the edges of the rectangle: top, bottom, left, right.
void fillFrame(platform::ui::GraphicsContext &context, const Rect &b, const Color &color) {
    context.fillRect({b.x, b.y, b.width, 1}, color);
    context.fillRect({b.x, b.y + b.height - 1, b.width, 1}, color);
    context.fillRect({b.x, b.y, 1, b.height}, color);
    context.fillRect({b.x + b.width - 1, b.y, 1, b.height}, color);
}

}  // namespace

void ZQWindowFrameView::drawRect(platform::ui::GraphicsContext &context, const Rect &) {
    const Rect &b = bounds();
    fillFrame(context, b, outerFrameColor());
    fillFrame(context, {b.x + 1, b.y + 1, b.width - 2, b.height - 2}, innerFrameColor());
}

void ZQWindowFrameView::keyDown(Event &event) {
    keyDown_.call(&event);
}

void ZQPanel::mouseUp(Event &event) {
    Panel::mouseUp(event);
    mouseUp_.call();
}

}  // namespace vq
