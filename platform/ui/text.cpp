/*
 * text.cpp: text on cairo through Pango: the default font, measuring and drawing.
 *
 *   Fonts             defaultFont, setDefaultFont
 *   Layouts           (local) newContext, newLayout
 *   Measuring         sizeWithAttributes
 *   Drawing           GraphicsContext::drawText, GraphicsContext::drawAttributedString
 */
#include <cairo.h>
#include <memory>
#include <mutex>
#include <pango/pangocairo.h>
#include <utility>

#include "platform/ui_drawing.h"
#include "platform/ui_text.h"

namespace platform::ui {
namespace {

// Guards defaultFontSetting. It is not recursive, so code holding it must not call defaultFont or
// setDefaultFont.
std::mutex fontMutex;
Font defaultFontSetting{"DejaVu Sans, IPAGothic", 13.0};

// Gives up one reference; both pointer types below own the reference that their creating call
// returns.
struct GObjectUnref {
    void operator()(void *object) const { g_object_unref(object); }
};
using ContextPtr = std::unique_ptr<PangoContext, GObjectUnref>;
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectUnref>;

/*
 * newContext: a Pango context at 72 dots per inch (one point of a font, one point of the
 * view) with hinting and the rounding of glyph positions off, so a text measures the same on
 * every surface and in proportion to its size.
 */
ContextPtr newContext() {
    // The font map belongs to Pango and is not released here; only the new context is owned.
    ContextPtr context(pango_font_map_create_context(pango_cairo_font_map_get_default()));
    pango_cairo_context_set_resolution(context.get(), 72.0);
    pango_context_set_round_glyph_positions(context.get(), FALSE);
    cairo_font_options_t *options = cairo_font_options_create();
    // With metrics hinting on, advances would be rounded to whole pixels, and a text at 26 points
    // would no longer be about twice as wide as at 13.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context.get(), options);
    // The context keeps its own copy of the options, so they can be freed at once.
    cairo_font_options_destroy(options);
    return context;
}

PangoAlignment pangoAlignment(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::Right:
            return PANGO_ALIGN_RIGHT;
        case TextAlignment::Center:
            return PANGO_ALIGN_CENTER;
        default:
            return PANGO_ALIGN_LEFT;
    }
}

/*
 * newLayout: the text laid out with the attributes' font and underline. With a width > 0 the
 * paragraph style's line-break mode applies within it: wrapping modes wrap, truncating modes
 * keep one line and put an ellipsis where the mode says; clipping lays the text out unbroken.
 */
LayoutPtr newLayout(PangoContext *context, std::string_view text, const TextAttributes &attributes,
                    double width) {
    LayoutPtr layout(pango_layout_new(context));
    // The length is passed in bytes because a string_view need not end in a null character.
    pango_layout_set_text(layout.get(), text.data(), int(text.size()));
    Font font = attributes.font.value_or(defaultFont());
    PangoFontDescription *description = pango_font_description_from_string(font.family.c_str());
    // An absolute size is not scaled by the resolution. Pango counts in units of 1/PANGO_SCALE,
    // with PANGO_SCALE 1024, so 13 points become 13312.
    pango_font_description_set_absolute_size(description, font.pointSize * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), description);
    pango_font_description_free(description);
    if (attributes.underlineStyle == UnderlineStyle::Single) {
        PangoAttrList *list = pango_attr_list_new();
        // A new attribute covers the whole text by default, and the list takes ownership of it.
        // The layout holds its own reference to the list, so the one here is dropped afterwards.
        pango_attr_list_insert(list, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        pango_layout_set_attributes(layout.get(), list);
        pango_attr_list_unref(list);
    }
    // Without a width the paragraph style has no effect, alignment included; lines break only
    // where the text itself does.
    if (width <= 0.0) return layout;
    ParagraphStyle style = attributes.paragraphStyle.value_or(ParagraphStyle{});
    switch (style.lineBreakMode) {
        case LineBreakMode::WordWrapping:
            pango_layout_set_width(layout.get(), int(width * PANGO_SCALE));
            // Breaks between words, and inside a word only when it is too long for a line of its
            // own.
            pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
            break;
        case LineBreakMode::CharWrapping:
            pango_layout_set_width(layout.get(), int(width * PANGO_SCALE));
            pango_layout_set_wrap(layout.get(), PANGO_WRAP_CHAR);
            break;
        case LineBreakMode::Clipping:
            break;
        case LineBreakMode::TruncatingHead:
        case LineBreakMode::TruncatingTail:
        case LineBreakMode::TruncatingMiddle:
            pango_layout_set_width(layout.get(), int(width * PANGO_SCALE));
            // Line breaks in the text no longer start a new paragraph; otherwise each paragraph
            // would get its own shortened line.
            pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
            pango_layout_set_ellipsize(
                layout.get(),
                style.lineBreakMode == LineBreakMode::TruncatingHead     ? PANGO_ELLIPSIZE_START
                : style.lineBreakMode == LineBreakMode::TruncatingMiddle ? PANGO_ELLIPSIZE_MIDDLE
                                                                         : PANGO_ELLIPSIZE_END);
            break;
    }
    pango_layout_set_alignment(layout.get(), pangoAlignment(style.alignment));
    return layout;
}

}  // namespace

Font defaultFont() {
    std::lock_guard lock(fontMutex);
    // The copy is made before the lock is released, so the caller's font is unaffected by a later
    // setDefaultFont.
    return defaultFontSetting;
}

void setDefaultFont(const Font &font) {
    std::lock_guard lock(fontMutex);
    defaultFontSetting = font;
}

Size sizeWithAttributes(std::string_view text, const TextAttributes &attributes) {
    return sizeWithAttributesInWidth(text, attributes, 0.0);
}

Size sizeWithAttributesInWidth(std::string_view text, const TextAttributes &attributes,
                               double width) {
    ContextPtr context = newContext();
    LayoutPtr layout = newLayout(context.get(), text, attributes, width);
    // The logical extents are used rather than the inked ones: they include the line height and
    // the spaces, so an empty text still measures one line high.
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    return {double(logical.width) / PANGO_SCALE, double(logical.height) / PANGO_SCALE};
}

void GraphicsContext::drawText(std::string_view text, const Rect &rect,
                               const TextAttributes &attributes) {
    // An empty rectangle draws nothing and leaves no entry in the recording either.
    if (rectIsEmpty(rect)) return;
    ContextPtr pango = newContext();
    // Adapts the context to the transformation and surface of the cairo context. It comes before
    // the layout is made, so the layout is built with the final settings.
    pango_cairo_update_context(context_, pango.get());
    LayoutPtr layout = newLayout(pango.get(), text, attributes, rect.width);
    ParagraphStyle style = attributes.paragraphStyle.value_or(ParagraphStyle{});
    double x = rect.x;
    if (style.lineBreakMode == LineBreakMode::Clipping) {
        // Unbroken text is aligned by hand: Pango aligns only within a wrapping width.
        PangoRectangle logical;
        pango_layout_get_extents(layout.get(), nullptr, &logical);
        // Negative when the text is wider than the rectangle. With a width of 100 and a text of
        // 140 it is -40: centred text starts 20 to the left and loses both ends to the clip,
        // right-aligned text starts 40 to the left and shows its end.
        double spare = rect.width - double(logical.width) / PANGO_SCALE;
        if (style.alignment == TextAlignment::Center) x += spare / 2.0;
        if (style.alignment == TextAlignment::Right) x += spare;
    }
    Color color = attributes.foregroundColor.value_or(Color::black());
    cairo_save(context_);
    // The current path is not part of what cairo_save keeps. A path left by the caller would
    // otherwise be joined to the clip rectangle.
    cairo_new_path(context_);
    cairo_rectangle(context_, rect.x, rect.y, rect.width, rect.height);
    cairo_clip(context_);
    cairo_set_source_rgba(context_, color.red, color.green, color.blue, color.alpha);
    // Pango puts the top left corner of the layout at the current point, so the move must follow
    // the clip, which clears the path.
    cairo_move_to(context_, x, rect.y);
    pango_cairo_show_layout(context_, layout.get());
    cairo_restore(context_);
    DrawOperation operation;
    operation.kind = DrawOperation::Kind::Text;
    operation.rect = rect;
    // The recording gets the colour and style after defaults are applied, and the full text even
    // where it was clipped or shortened.
    operation.color = color;
    operation.text = std::string(text);
    operation.underlineStyle = attributes.underlineStyle;
    operation.lineBreakMode = style.lineBreakMode;
    operation.alignment = style.alignment;
    record(std::move(operation));
}

void GraphicsContext::drawAttributedString(const AttributedString &string, const Rect &rect) {
    drawText(string.string, rect, string.attributes);
}

}  // namespace platform::ui
