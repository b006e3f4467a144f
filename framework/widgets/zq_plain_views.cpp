/*
 * zq_plain_views.cpp: the views that paint a colour, a border or a rounded frame.
 *
 *   Colour            ZQColorView: setBackgroundColor, drawRect
 *   Border            ZQBorderView::drawRect
 *   Rounded frame     ZQRoundCornerView::drawRect
 */
#include "vq/zq_views.h"

namespace vq {

namespace ui = platform::ui;

void ZQColorView::setBackgroundColor(std::optional<ui::Color> color) {
    color_ = std::move(color);
    display();
}

void ZQColorView::drawRect(ui::GraphicsContext &context, const ui::Rect &dirty) {
    if (color_) {
        context.fillRect(dirty, *color_);
    } else {
        ui::View::drawRect(context, dirty);
    }
}

void ZQBorderView::drawRect(ui::GraphicsContext &context, const ui::Rect &) {
    constexpr double kGrey = 200.0 / 255.0;
    context.strokeRect(bounds(), ui::Color::deviceRGB(kGrey, kGrey, kGrey, 1.0), 1.0);
}

void ZQRoundCornerView::drawRect(ui::GraphicsContext &context, const ui::Rect &) {
    const ui::Rect &b = bounds();
    context.strokeRoundedRect({b.x, b.y, b.width - 1, b.height - 1}, 10, 10,
                              ui::Color::deviceRGB(0.75, 0.75, 0.75, 1.0), 2.0);
}

}  // namespace vq
