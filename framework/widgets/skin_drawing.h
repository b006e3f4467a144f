/*
 * skin_drawing.h: what the skinned controls share in drawing and hover tracking.
 *
 *   Skins             drawSkin (a named image in nine parts), drawNamedImage (plainly, at its
 *                     own size)
 *   Titles            enabledTitleColor, titleAttributes
 *   Hover             replaceHoverArea (skin_hover.cpp)
 */
#ifndef VQ_WIDGETS_SKIN_DRAWING_H
#define VQ_WIDGETS_SKIN_DRAWING_H

#include <memory>
#include <optional>

#include "platform/ui_controls.h"

namespace vq::skin {

namespace ui = platform::ui;

/* drawSkin: the named image stretched over the rectangle in nine parts (8-point corners);
 * nothing when the resources lack it. */
void drawSkin(ui::GraphicsContext &context, const char *name, const ui::Rect &rect);

/* drawNamedImage: the named image at its own size with its top left at the point; nothing
 * when the resources lack it. */
void drawNamedImage(ui::GraphicsContext &context, const char *name, ui::Point origin);

/* enabledTitleColor: white when enabled, dark grey when not. */
ui::Color enabledTitleColor(bool enabled);

/* titleAttributes: the font and colour, with the default paragraph style of the alignment
 * when one is given. */
ui::TextAttributes titleAttributes(const ui::Font &font, const ui::Color &color,
                                   std::optional<ui::TextAlignment> alignment);

/* replaceHoverArea: drops the view's previous hover area and adds a new one with the options
 * 0x221 (entered and exited, active in the key window, in the visible rectangle). */
void replaceHoverArea(ui::View &view, std::shared_ptr<ui::TrackingArea> &area);

}  // namespace vq::skin

#endif
