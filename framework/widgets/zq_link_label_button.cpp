/*
 * zq_link_label_button.cpp: the link-style label buttons.
 *
 *   Hovered label     ZQLinkLabelButton::drawRect
 *   Underlined link   ZQLinkLabelButton2::resetCursorRects, drawRect
 */
#include "skin_drawing.h"
#include "vq/zq_buttons.h"

namespace vq {

namespace ui = platform::ui;

// Draws two text buttons from their current state on each pass, without calling a base drawRect.
// The first lays a skin under its title only while it is enabled and hovered, and the press state
// picks which skin. The second puts its image at one side, centres it vertically, and gives the
// title the width that is left.
void ZQLinkLabelButton::drawRect(ui::GraphicsContext &context, const ui::Rect &) {
    const ui::Rect &b = bounds();
    if (isEnabled() && isMouseEnter()) {
        skin::drawSkin(context,
                       isMouseDown() ? ZQSkinImages::kMenuPressed : ZQSkinImages::kMenuFocused, b);
    }
    double grey = (isEnabled() ? 200.0 : 104.0) / 255.0;
    ui::drawCenteredTitle(context, title(), b,
                          skin::titleAttributes(font(), ui::Color::deviceRGB(grey, grey, grey, 1.0),
                                                ui::TextAlignment::Left));
}

void ZQLinkLabelButton2::resetCursorRects() {
    addCursorRect(bounds(), ui::Cursor::PointingHand);
}

void ZQLinkLabelButton2::drawRect(ui::GraphicsContext &context, const ui::Rect &) {
    ui::Rect b = bounds();
    // With bounds 100 wide and an image 16 wide, the title keeps 84: from x 16 when the image is
    // on the left, from x 0 otherwise.
    if (const ui::ImageHold &picture = image()) {
        double w = picture->width(), h = picture->height();
        if (imagePosition() == ui::ImagePosition::ImageLeft) {
            ui::drawImagePlainly(context, *picture, {0, (b.height - h) / 2.0, w, h});
            b.x += w;
            b.width -= w;
        } else {
            ui::drawImagePlainly(context, *picture, {b.width - w, (b.height - h) / 2.0, w, h});
            b.width -= w;
        }
    }
    // The default is stored, so later draws find a colour already set.
    if (!foreColor_) foreColor_ = ui::Color::white();
    ui::TextAttributes attributes = skin::titleAttributes(font(), *foreColor_, std::nullopt);
    attributes.underlineStyle = ui::UnderlineStyle::Single;
    ui::drawCenteredTitle(context, title(), b, attributes);
}

}  // namespace vq
