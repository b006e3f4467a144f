/*
 * skin_drawing.cpp: the skinned controls' shared drawing.
 *
 *   Skins             drawSkin, drawNamedImage
 *   Titles            enabledTitleColor, titleAttributes
 */
#include "skin_drawing.h"

#include "vq/zq_image.h"

namespace vq::skin {

void drawSkin(ui::GraphicsContext &context, const char *name, const ui::Rect &rect) {
    std::shared_ptr<const platform::raster::Image> image = ui::imageNamed(name);
    // A name without an image ends the call before the canvas is touched, so a missing resource
    // leaves whatever was drawn there before.
    if (!image) return;
    ZQImage::drawRoundImage(image, rect, context.canvas());
}

void drawNamedImage(ui::GraphicsContext &context, const char *name, ui::Point origin) {
    std::shared_ptr<const platform::raster::Image> image = ui::imageNamed(name);
    if (!image) return;
    // The rectangle takes the image's pixel counts as points, so nothing is scaled: an image 20
    // wide and 12 high drawn at (5, 7) covers (5, 7, 20, 12).
    ui::drawImagePlainly(context, *image,
                         {origin.x, origin.y, double(image->width()), double(image->height())});
}

ui::Color enabledTitleColor(bool enabled) {
    return enabled ? ui::Color::white() : ui::Color::darkGray();
}

ui::TextAttributes titleAttributes(const ui::Font &font, const ui::Color &color,
                                   std::optional<ui::TextAlignment> alignment) {
    ui::TextAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = color;
    // Without an alignment the paragraph style is not assigned at all, which differs from
    // assigning a default one; only the font and colour are set then.
    if (alignment) {
        ui::ParagraphStyle style;
        style.alignment = *alignment;
        attributes.paragraphStyle = style;
    }
    return attributes;
}

}  // namespace vq::skin
