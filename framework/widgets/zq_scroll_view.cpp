/*
 * zq_scroll_view.cpp: the skinned scroll view and scroller.
 *
 *   ZQScrollView      scrollWheel (dropped, or sideways by a line), drawRect (the black
 *                     square between the scrollers)
 *   ZQScroller        drawKnob, drawKnobSlotInRect
 */
#include "vq/zq_image.h"
#include "vq/zq_tables.h"

namespace vq {

namespace ui = platform::ui;

namespace {

// The knob's corners in the nine-part drawing.
constexpr int64_t kKnobCorner = 3;

}  // namespace

// A wheel event is dropped when both scrollers are hidden, becomes a sideways step when only the
// vertical one is, and otherwise goes to the base class.
void ZQScrollView::scrollWheel(ui::Event &event) {
    const bool verticalHidden = verticalScroller()->isHidden();
    const bool horizontalHidden = horizontalScroller()->isHidden();
    if (verticalHidden && horizontalHidden) return;
    if (verticalHidden) {
        const ui::Rect visible = documentVisibleRect();
        double x = visible.x;
        // Only the sign of the delta counts. With a line of 10 and x at 40, a negative delta gives
        // 50, a positive one 30, and zero stays at 40.
        if (event.deltaY < 0) {
            x += lineScroll();
        } else if (event.deltaY > 0) {
            x -= lineScroll();
        }
        scrollToPoint({x, visible.y});
        return;
    }
    ui::ScrollView::scrollWheel(event);
}

void ZQScrollView::drawRect(ui::GraphicsContext &context, const ui::Rect &dirty) {
    ui::ScrollView::drawRect(context, dirty);
    if (verticalScroller()->isHidden() || horizontalScroller()->isHidden()) return;
    const ui::Rect &v = verticalScroller()->frame();
    const ui::Rect &h = horizontalScroller()->frame();
    // The square takes its x and width from the vertical scroller and its y and height from the
    // horizontal one: x 185, width 15 and y 85, height 15 give a 15 by 15 square at (185, 85).
    context.fillRect({v.x, h.y, v.width, h.height}, ui::Color::black());
}

void ZQScroller::drawKnob(ui::GraphicsContext &context) {
    ZQImage::drawRoundImage(ui::imageNamed(ZQTableImages::kScrollerKnob),
                            rectForPart(ui::ScrollerPart::Knob), kKnobCorner, context.canvas());
}

void ZQScroller::drawKnobSlotInRect(ui::GraphicsContext &context, const ui::Rect &slot, bool) {
    // A slot with equal sides counts as vertical. If the image is not found, no slot is drawn.
    const char *name = slot.width > slot.height ? ZQTableImages::kScrollerSlotHorizontal
                                                : ZQTableImages::kScrollerSlotVertical;
    if (auto image = ui::imageNamed(name)) ui::drawImagePlainly(context, *image, slot);
}

}  // namespace vq
