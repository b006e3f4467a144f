/*
 * zq_button.cpp: the skinned push buttons.
 *
 *   Hover and press   ZQTrackedButton: updateTrackingAreas, mouseEntered, mouseExited,
 *                     mouseDown, mouseUp
 *   Push button       ZQButton::drawRect
 *   Button cell       ZQButtonCell::drawWithFrame
 *   Double clicks     ZQDoubleActionButton::mouseDown
 */
#include "skin_drawing.h"
#include "vq/zq_buttons.h"

namespace vq {

namespace ui = platform::ui;

// The platform's own areas are updated first, and only then is the hover area held in
// trackingArea_ replaced.
void ZQTrackedButton::updateTrackingAreas() {
    ui::Button::updateTrackingAreas();
    skin::replaceHoverArea(*this, trackingArea_);
}

void ZQTrackedButton::mouseEntered(ui::Event &) {
    mouseEnter_ = true;
    display();
}

void ZQTrackedButton::mouseExited(ui::Event &) {
    mouseEnter_ = false;
    display();
}

void ZQTrackedButton::mouseDown(ui::Event &event) {
    // The action sent during tracking may drop the last outside reference to the button; this one
    // keeps it alive for the lines after the platform call.
    std::shared_ptr<ui::View> keep = shared_from_this();
    mouseDown_ = true;
    display();
    // The platform button follows the mouse until it is released and sends the action.
    ui::Button::mouseDown(event);
    // Cleared here too, so the pressed state ends with the tracking even if mouseUp is not called.
    mouseDown_ = false;
    display();
}

void ZQTrackedButton::mouseUp(ui::Event &) {
    mouseDown_ = false;
    display();
}

// Disabled wins over the mouse state and keeps the normal icon. The pressed look needs both hover
// and press, so a held button whose pointer has left is drawn as normal.
void ZQButton::drawRect(ui::GraphicsContext &context, const ui::Rect &) {
    const ui::Rect &b = bounds();
    const char *background = ZQSkinImages::kGeneralNormal;
    const ImageHold *icon = &normalImage_;
    if (!isEnabled()) {
        background = ZQSkinImages::kGeneralDisabled;
    } else if (isMouseEnter() && isMouseDown()) {
        background = ZQSkinImages::kGeneralPressed;
        icon = &alternateImage_;
    } else if (isMouseEnter()) {
        background = ZQSkinImages::kGeneralFocused;
        icon = &hoverImage_;
    }
    skin::drawSkin(context, background, b);
    // A title displaces the icon. An icon is drawn at 20 x 20, 10 points in from the origin, which
    // centres it only in a 40 x 40 button.
    if (!title().empty()) {
        ui::drawCenteredTitle(context, title(), b,
                              skin::titleAttributes(font(), skin::enabledTitleColor(isEnabled()),
                                                    ui::TextAlignment::Center));
    } else if (*icon) {
        ui::drawImagePlainly(context, **icon, {b.x + 10, b.y + 10, 20, 20});
    }
}

void ZQButtonCell::drawWithFrame(ui::GraphicsContext &context, const ui::Rect &frame, ui::View &) {
    const char *background =
        isHighlighted() ? ZQSkinImages::kGeneralFocused : ZQSkinImages::kGeneralNormal;
    // The skin reaches 4 points past the frame on each side: a 100 x 20 frame at (10, 10) is
    // painted as 108 x 28 at (6, 6). The title stays centred in the frame itself.
    skin::drawSkin(context, background,
                   {frame.x - 4, frame.y - 4, frame.width + 8, frame.height + 8});
    ui::drawCenteredTitle(context, title(), frame,
                          skin::titleAttributes(font(), skin::enabledTitleColor(isEnabled()),
                                                ui::TextAlignment::Center));
}

void ZQDoubleActionButton::mouseDown(ui::Event &event) {
    // A first click is dropped before the platform sees it, so it starts no tracking and sends no
    // action.
    if (event.clickCount < 2) return;
    std::shared_ptr<ui::View> keep = shared_from_this();
    ui::Button::mouseDown(event);
    display();
}

}  // namespace vq
