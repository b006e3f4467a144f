/*
 * zq_popup_button.cpp: the skinned pop-up button and its cell.
 *
 *   Pop-up button     ZQPopupButton: updateTrackingAreas, mouseEntered, mouseExited, drawRect
 *   Pop-up cell       ZQPopUpButtonCell: drawWithFrame, drawBezelWithFrame
 */
#include "skin_drawing.h"
#include "vq/zq_buttons.h"

namespace vq {

namespace ui = platform::ui;

// Paints a pop-up button from skin images by two routes: the button's own drawRect and the drawing
// methods of its cell. Mouse events over the hover area set a flag and redraw, and drawRect reads
// that flag to choose the background. The cell keeps no hover state, so its bezel depends only on
// whether it is enabled.
void ZQPopupButton::updateTrackingAreas() {
    ui::PopUpButton::updateTrackingAreas();
    skin::replaceHoverArea(*this, trackingArea_);
}

void ZQPopupButton::mouseEntered(ui::Event &) {
    // The flag changes before the redraw, because drawRect reads it.
    mouseEnter_ = true;
    display();
}

void ZQPopupButton::mouseExited(ui::Event &) {
    mouseEnter_ = false;
    display();
}

void ZQPopupButton::drawRect(ui::GraphicsContext &context, const ui::Rect &) {
    const ui::Rect &b = bounds();
    // Disabled is tested first, so a disabled button under the pointer still shows the disabled
    // skin.
    const char *background = !isEnabled()  ? ZQSkinImages::kGeneralDisabled
                             : mouseEnter_ ? ZQSkinImages::kGeneralFocused
                                           : ZQSkinImages::kGeneralNormal;
    skin::drawSkin(context, background, b);
    ui::TextAttributes attributes =
        skin::titleAttributes(font(), skin::enabledTitleColor(isEnabled()), std::nullopt);
    ui::ParagraphStyle style;
    style.lineBreakMode = ui::LineBreakMode::TruncatingTail;
    attributes.paragraphStyle = style;
    std::string shown = titleOfSelectedItem();
    // At a width of 120 the title runs from 10 to 90 and the arrow starts at 98, so a long title
    // is cut with an ellipsis before it reaches the arrow.
    ui::Rect titleRect{b.x + 10, b.y, b.width - 40, b.height};
    ui::drawCenteredTitle(context, shown, titleRect, attributes);
    double titleHeight = ui::sizeWithAttributes(shown, attributes).height;
    // The arrow's top follows the height of the title, not of the arrow image: a title 14 high in
    // a button 24 high puts it at 5.
    skin::drawNamedImage(context, ZQSkinImages::kDownArrow,
                         {b.x + b.width - 22, b.y + (b.height - titleHeight) / 2.0});
}

void ZQPopUpButtonCell::drawWithFrame(ui::GraphicsContext &context, const ui::Rect &frame,
                                      ui::View &) {
    if (bgColor_) context.fillRect(frame, *bgColor_);
    ui::AttributedString shown{titleOfSelectedItem(),
                               skin::titleAttributes(font(), ui::Color::white(), std::nullopt)};
    context.drawAttributedString(shown, {frame.x + 4, frame.y, frame.width - 20, frame.height});
    skin::drawNamedImage(context, ZQSkinImages::kDownArrow, {frame.x + frame.width - 14, frame.y});
}

void ZQPopUpButtonCell::drawBezelWithFrame(ui::GraphicsContext &context, const ui::Rect &frame,
                                           ui::View &) {
    skin::drawSkin(context,
                   isEnabled() ? ZQSkinImages::kGeneralNormal : ZQSkinImages::kGeneralDisabled,
                   frame);
    std::string shown = titleOfSelectedItem();
    ui::TextAttributes attributes =
        skin::titleAttributes(font(), skin::enabledTitleColor(isEnabled()), std::nullopt);
    double titleHeight = ui::sizeWithAttributes(shown, attributes).height;
    ui::Rect into = frame;
    // Only the top moves: a title 14 high in a frame 24 high starts 5 + 2 = 7 down.
    into.y += (frame.height - titleHeight) / 2.0 + 2.0;
    context.drawText(shown, into, attributes);
}

}  // namespace vq
