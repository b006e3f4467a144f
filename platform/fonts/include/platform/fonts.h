/*
 * fonts.h: text rendered from font files to 1-bit bitmaps, for the programs that make data and
 * for the tests (FreeType, faces found through fontconfig).
 *
 *   Faces      findFontFile, Face, Face::family
 *   Rendering  TextBitmap, GlyphInk, Face::render
 *   Coverage   GlyphCoverage, Face::hasGlyph, Face::renderCoverage
 *
 * A bitmap is rows of bytes, top row first, the leftmost pixel in a byte's most significant
 * bit, a set bit ink: the layout of a 1-bit image of the image library, which this layer does
 * not know.
 */
#ifndef VQ_PLATFORM_FONTS_H
#define VQ_PLATFORM_FONTS_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::fonts {

/* The file of the installed face whose family is family (fontconfig; compared without regard
 * to case); nothing when no installed face has that family. */
std::optional<std::string> findFontFile(const std::string &family);

/* The ink box of one rendered character, in bitmap pixels, inclusive (left > right for a
 * character without ink). */
struct GlyphInk {
    char32_t character;
    int32_t left, top, right, bottom;
    bool empty() const { return left > right; }
};

struct TextBitmap {
    int32_t width = 0, height = 0;
    int32_t bytesPerRow = 0;      /* (width + 7) / 8 */
    std::vector<uint8_t> rows;    /* bytesPerRow x height */
    std::vector<GlyphInk> glyphs; /* one per character of the text, in text order */
    bool at(int32_t x, int32_t y) const {
        return (rows[static_cast<size_t>(y) * bytesPerRow + x / 8] >> (7 - x % 8)) & 1;
    }
};

enum class Direction { Horizontal, Vertical };

/* One character's anti-aliased coverage (0 no ink .. 255 full ink), width x height bytes, top
 * row first, and where it sits: left and top of the bitmap from the pen on the baseline (top
 * upwards), the advance, and the face's ascender and descender at that size (all pixels). */
struct GlyphCoverage {
    int32_t width = 0, height = 0;
    int32_t left = 0, top = 0;
    int32_t advance = 0;
    int32_t ascender = 0, descender = 0;
    std::vector<uint8_t> coverage;
};

class Face {
public:
    /* The face of a font file, by its index in a collection (0: the first, the only one of a
     * single-face file); nothing when FreeType cannot open it or there is no such face. */
    static std::optional<Face> fromFile(const std::string &path, int32_t index = 0);
    /* The installed face of the family, the very face fontconfig matched (in a collection such
     * as "NotoSansCJK-Regular.ttc", the SC or TC face asked for, not the file's first);
     * nothing when it is not installed. */
    static std::optional<Face> fromFamily(const std::string &family);

    /*
     * render: the UTF-8 text at pixelSize pixels per em, set on one line (Horizontal: glyphs
     * side by side on a common baseline; Vertical: one em-square cell a character, top to
     * bottom, glyphs centred in the cell), with margin white pixels around it and spacing
     * extra white pixels between one character and the next. With touch, spacing is not
     * used: each character's ink is moved against the ink of the character before it until
     * the two share exactly one column (one row in a vertical line), the ink ORed; characters
     * without ink stay where they are set. Nothing for text that is not valid UTF-8, a pixel
     * size outside 1 .. 1000 or a spacing outside 0 .. 1000.
     */
    std::optional<TextBitmap> render(const std::string &utf8, int32_t pixelSize,
                                     Direction direction = Direction::Horizontal,
                                     int32_t margin = 4, int32_t spacing = 0,
                                     bool touch = false) const;

    /* The family name the font file gives its face ("IPAGothic"); "" when it gives none. */
    std::string family() const;
    /* Whether the face has a glyph of its own for the character (not its missing-glyph box). */
    bool hasGlyph(char32_t character) const;
    /* The character's coverage at pixelSize pixels per em; nothing when the face has no glyph
     * for it or the size is outside 1 .. 1000. */
    std::optional<GlyphCoverage> renderCoverage(char32_t character, int32_t pixelSize) const;

private:
    struct Impl;
    explicit Face(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
    std::shared_ptr<Impl> impl_;
};

}  // namespace platform::fonts

#endif
