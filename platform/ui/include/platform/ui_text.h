/*
 * platform/ui_text.h: text of the ui layer: fonts, text attributes, measuring and drawing.
 *
 *   Fonts             Font, defaultFont, setDefaultFont
 *   Attributes        TextAlignment, LineBreakMode, UnderlineStyle, ParagraphStyle,
 *                     TextAttributes, AttributedString
 *   Measuring         sizeWithAttributes, sizeWithAttributesInWidth
 *
 * Text is laid out by Pango on cairo at 72 dots per inch, so one point of a font is one point
 * of the view, with hinted metrics off so that sizes and positions do not depend on the
 * surface drawn on. Drawing is GraphicsContext::drawText (platform/ui_drawing.h).
 */
#ifndef PLATFORM_UI_TEXT_H
#define PLATFORM_UI_TEXT_H

#include <optional>
#include <string>
#include <string_view>

#include "platform/export.h"
#include "platform/ui_types.h"

namespace platform::ui {

/*
 * Font: a list of families (comma-separated, tried in order for each character) and a size
 * in points. Two fonts are equal when both are.
 */
struct VQ_PLATFORM_API Font {
    std::string family;
    double pointSize = 13.0;

    bool operator==(const Font &) const = default;
};

/*
 * defaultFont: the font of text that names none, a setting of the process. It starts as
 * DejaVu Sans, with IPA Gothic for the Japanese characters DejaVu lacks, at 13 points.
 */
VQ_PLATFORM_API Font defaultFont();
VQ_PLATFORM_API void setDefaultFont(const Font &font);

/* The alignments and line-break modes, numbered as the platform numbers them. */
enum class TextAlignment { Left = 0, Right = 1, Center = 2, Justified = 3, Natural = 4 };
enum class LineBreakMode {
    WordWrapping = 0,
    CharWrapping = 1,
    Clipping = 2,
    TruncatingHead = 3,
    TruncatingTail = 4,
    TruncatingMiddle = 5,
};
enum class UnderlineStyle { None = 0, Single = 1 };

/* ParagraphStyle: the default one is natural alignment (left) with word wrapping. */
struct ParagraphStyle {
    TextAlignment alignment = TextAlignment::Natural;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrapping;

    bool operator==(const ParagraphStyle &) const = default;
};

/*
 * TextAttributes: the attributes of a run of text. What is unset takes the default: the
 * default font, black, the default paragraph style, no underline.
 */
struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> foregroundColor;
    std::optional<ParagraphStyle> paragraphStyle;
    UnderlineStyle underlineStyle = UnderlineStyle::None;
};

/* AttributedString: a text with one set of attributes over the whole of it. */
struct AttributedString {
    std::string string;
    TextAttributes attributes;
};

/*
 * sizeWithAttributes: the width and height the text takes on one line per paragraph (no
 * wrapping), in points; the height of an empty text is one line's.
 */
VQ_PLATFORM_API Size sizeWithAttributes(std::string_view text, const TextAttributes &attributes);
/*
 * sizeWithAttributesInWidth: the size the text takes laid out in that width by the
 * attributes' line-break mode, as drawText lays it out (wrapping modes wrap).
 */
VQ_PLATFORM_API Size sizeWithAttributesInWidth(std::string_view text,
                                               const TextAttributes &attributes, double width);

}  // namespace platform::ui

#endif
