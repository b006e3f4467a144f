/*
 * zq_text_fields.cpp: the skinned text fields.
 *
 *   Double clicks, F3 ZQTextField: mouseUp, sendDoubleAction, performKeyEquivalent,
 *                     sendSearchKeyDownAction
 *   Dark box          ZQReadOnlyTextField::drawRect
 */
#include "vq/zq_color.h"
#include "vq/zq_views.h"

namespace vq {

namespace ui = platform::ui;

namespace {
// Gives a text field two optional actions, one for a double click and one for the F3 key, both
// sent to the field's single target and skipped while their name is empty. The read-only field
// paints its own box, border and text instead of using the base drawing.
constexpr uint16_t kF3KeyCode = 99;
}

void ZQTextField::mouseUp(ui::Event &event) {
    ui::TextField::mouseUp(event);
    // The count must be exactly 2, so a triple click sends the action once, at its second release.
    if (event.clickCount == 2) sendDoubleAction();
}

void ZQTextField::sendDoubleAction() {
    if (!doubleAction_.empty()) sendAction(doubleAction_, target());
}

bool ZQTextField::performKeyEquivalent(ui::Event &event) {
    if (event.keyCode == kF3KeyCode && event.type == ui::EventType::KeyDown) {
        sendSearchKeyDownAction();
        // F3 counts as handled even when no search action is set, so it goes no further.
        return true;
    }
    return ui::TextField::performKeyEquivalent(event);
}

void ZQTextField::sendSearchKeyDownAction() {
    if (!searchKeyDownAction_.empty()) sendAction(searchKeyDownAction_, target());
}

void ZQReadOnlyTextField::drawRect(ui::GraphicsContext &context, const ui::Rect &) {
    const ui::Rect &b = bounds();
    constexpr double kBorder = 100.0 / 255.0;
    context.fillRect(b, ZQColor::backgroundColor());
    context.strokeRect(b, ui::Color::deviceRGB(kBorder, kBorder, kBorder, 1.0), 2.0);
    context.drawAttributedString(attributedStringValue(),
                                 {b.x + 3, b.y + 1, b.width - 6, b.height});
}

}  // namespace vq
