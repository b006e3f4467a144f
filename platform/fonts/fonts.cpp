/*
 * fonts.cpp: faces through fontconfig, glyphs through FreeType's monochrome rasteriser.
 *
 *   findFontFile, Face::fromFile, Face::fromFamily, Face::render, Face::family, Face::hasGlyph,
 *   Face::renderCoverage
 */
#include "platform/fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <utility>

namespace platform::fonts {

namespace {

/* The code points of UTF-8 text; nothing when it is not valid UTF-8. */
std::optional<std::u32string> codePoints(const std::string &s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the sequence length. A continuation byte (0x80 to 0xBF) in
        // the lead position gets 0 and is refused.
        size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (n == 0 || i + n > s.size()) return std::nullopt;
        // Keeps the lead byte's payload bits, to which each later byte adds six. E5 90 8D: 0xE5 &
        // 0x0F = 5, then 0x150, then 0x540D.
        char32_t c = n == 1 ? b : (b & (0x7F >> n));
        for (size_t k = 1; k < n; ++k) {
            const auto t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (t & 0x3F);
        }
        out.push_back(c);
        i += n;
    }
    return out;
}

/* One rendered glyph: its monochrome bitmap (one byte a pixel) and where it goes. */
struct Placed {
    char32_t character;
    int32_t x, y, w, h;
    std::vector<uint8_t> px;
};

/* The first and last column (row, across = false) of a placed glyph's ink, relative to its
 * bitmap; false without ink. */
bool inkSpan(const Placed &p, bool columns, int32_t &first, int32_t &last) {
    // Both start outside the possible range, so the first ink pixel sets both, and last stays -1
    // when there is none.
    first = columns ? p.w : p.h;
    last = -1;
    for (int32_t y = 0; y < p.h; ++y) {
        for (int32_t x = 0; x < p.w; ++x) {
            if (!p.px[static_cast<size_t>(y) * p.w + x]) continue;
            const int32_t at = columns ? x : y;
            first = std::min(first, at);
            last = std::max(last, at);
        }
    }
    return last >= 0;
}

/* Moves each inked glyph along the line so that its ink starts on the last column (row) of the
 * ink before it; returns the new end of the line (the pen after the last glyph's ink). */
int32_t setTouching(std::vector<Placed> &placed, bool horizontal) {
    bool any = false;
    int32_t previousEnd = 0;
    int32_t end = 0;
    for (Placed &p : placed) {
        int32_t first = 0, last = 0;
        // A glyph without ink is neither moved nor counted, so the inked glyphs on its two sides
        // are set touching each other.
        if (!inkSpan(p, horizontal, first, last)) continue;
        int32_t &at = horizontal ? p.x : p.y;
        // The first inked glyph keeps its place. If its ink ends on column 7 and the next glyph's
        // ink starts at its own column 2, that glyph goes to 5, and both have ink on column 7.
        if (any) at = previousEnd - first;
        previousEnd = at + last;
        end = std::max(end, previousEnd + 1);
        any = true;
    }
    return end;
}

}  // namespace

// Owns the FreeType handles. Copies of a Face share one Impl, and rendering changes the size and
// glyph slot of its FT_Face, so calls on copies from several threads must be serialised.
struct Face::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Impl() {
        // The face goes first: closing the library also destroys the faces still open in it.
        if (face != nullptr) FT_Done_Face(face);
        if (library != nullptr) FT_Done_FreeType(library);
    }
};

namespace {

/* The file and the face index of the family fontconfig matches; nothing when the match is of
 * another family (fontconfig always matches something). */
std::optional<std::pair<std::string, int32_t>> findFontFace(const std::string &family) {
    FcConfig *config = FcInitLoadConfigAndFonts();
    if (config == nullptr) return std::nullopt;
    std::optional<std::pair<std::string, int32_t>> found;
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.c_str()));
    // Both substitutions must come before the match: they apply the configuration's rules and fill
    // in the values the pattern leaves open.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern *match = FcFontMatch(config, pattern, &result);
    if (match != nullptr) {
        FcChar8 *name = nullptr;
        bool sameFamily = false;
        // A font can carry several family names, for example in different languages; one equal
        // name is enough.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
            if (strcasecmp(reinterpret_cast<const char *>(name), family.c_str()) == 0) {
                sameFamily = true;
            }
        }
        FcChar8 *file = nullptr;
        int index = 0;
        if (sameFamily && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            // A collection (.ttc) holds several faces: the match names which one.
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
            // Copies the path, because the string belongs to the match, which is destroyed next.
            found.emplace(reinterpret_cast<const char *>(file), index);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return found;
}

}  // namespace

std::optional<std::string> findFontFile(const std::string &family) {
    const auto face = findFontFace(family);
    if (!face) return std::nullopt;
    return face->first;
}

std::optional<Face> Face::fromFile(const std::string &path, int32_t index) {
    // FreeType takes a negative index as a question about the file, not as a face to open.
    if (index < 0) return std::nullopt;
    auto impl = std::make_shared<Impl>();
    if (FT_Init_FreeType(&impl->library) != 0) return std::nullopt;
    // On either failure the Impl going out of scope releases what was opened.
    if (FT_New_Face(impl->library, path.c_str(), index, &impl->face) != 0) return std::nullopt;
    return Face(std::move(impl));
}

std::optional<Face> Face::fromFamily(const std::string &family) {
    const auto face = findFontFace(family);
    if (!face) return std::nullopt;
    return fromFile(face->first, face->second);
}

std::optional<TextBitmap> Face::render(const std::string &utf8, int32_t pixelSize,
                                       Direction direction, int32_t margin, int32_t spacing,
                                       bool touch) const {
    const auto text = codePoints(utf8);
    if (!text || pixelSize < 1 || pixelSize > 1000 || margin < 0 || spacing < 0 || spacing > 1000) {
        return std::nullopt;
    }
    FT_Face face = impl_->face;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return std::nullopt;
    // FreeType metrics count 64 units to the pixel, hence the shifts by 6. The descender is
    // negative below the baseline and is turned into a positive depth.
    const int32_t ascender = static_cast<int32_t>(face->size->metrics.ascender >> 6);
    const int32_t descender = static_cast<int32_t>(-(face->size->metrics.descender >> 6));
    const int32_t lineHeight = std::max(pixelSize, ascender + descender);

    std::vector<Placed> placed;
    int32_t pen = 0;
    for (char32_t c : *text) {
        if (!placed.empty()) pen += spacing;
        Placed p{c, 0, 0, 0, 0, {}};
        // A character that the face lacks still loads, as the missing-glyph box. Only a failed
        // load leaves the glyph empty and moves the pen by half an em, or a whole cell when
        // vertical.
        if (FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) == 0) {
            const FT_Bitmap &bm = face->glyph->bitmap;
            p.w = static_cast<int32_t>(bm.width);
            p.h = static_cast<int32_t>(bm.rows);
            p.px.resize(static_cast<size_t>(p.w) * p.h);
            for (int32_t y = 0; y < p.h; ++y) {
                const unsigned char *row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
                for (int32_t x = 0; x < p.w; ++x) {
                    // The leftmost pixel is the top bit: x = 10 is bit 5 of byte 1.
                    p.px[static_cast<size_t>(y) * p.w + x] = (row[x / 8] >> (7 - x % 8)) & 1;
                }
            }
            const int32_t advance = static_cast<int32_t>(face->glyph->advance.x >> 6);
            if (direction == Direction::Horizontal) {
                p.x = pen + face->glyph->bitmap_left;
                p.y = ascender - face->glyph->bitmap_top;
                pen += advance;
            } else {
                p.x = (pixelSize - p.w) / 2;
                // The last term centres a line taller than the cell: with pixelSize 20 and
                // lineHeight 24 the glyph moves up by 2. A resulting negative y is taken up by
                // minY below.
                p.y = pen + ascender - face->glyph->bitmap_top + (pixelSize - lineHeight) / 2;
                pen += pixelSize;
            }
        } else {
            pen += direction == Direction::Horizontal ? pixelSize / 2 : pixelSize;
        }
        // Pushed even when empty, so that the glyph list keeps one entry per character.
        placed.push_back(std::move(p));
    }
    // Replaces the pen, since the moved glyphs end elsewhere; it becomes 0 when nothing has ink.
    if (touch) pen = setTouching(placed, direction == Direction::Horizontal);

    /* The extent of everything drawn, then the bitmap with the margin around it. */
    int32_t minX = 0, minY = 0;
    int32_t maxX = direction == Direction::Horizontal ? pen : pixelSize;
    int32_t maxY = direction == Direction::Horizontal ? lineHeight : pen;
    // Ink can reach outside the line box, for example left of the pen start, so the box grows to
    // hold it. With minX = -2, maxX = 50 and margin 4, the width is 60 and a glyph at x = -2 lands
    // on column 4.
    for (const Placed &p : placed) {
        if (p.w == 0 || p.h == 0) continue;
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x + p.w);
        maxY = std::max(maxY, p.y + p.h);
    }
    TextBitmap out;
    // Empty text with margin 0 still gives a bitmap of one pixel by one.
    out.width = std::max(1, maxX - minX + 2 * margin);
    out.height = std::max(1, maxY - minY + 2 * margin);
    out.bytesPerRow = (out.width + 7) / 8;
    out.rows.assign(static_cast<size_t>(out.bytesPerRow) * out.height, 0);
    for (const Placed &p : placed) {
        // Left 1 and right 0 mark the box as empty until the first ink pixel replaces it.
        GlyphInk ink{p.character, 1, 0, 0, 0};
        const int32_t ox = p.x - minX + margin, oy = p.y - minY + margin;
        for (int32_t y = 0; y < p.h; ++y) {
            for (int32_t x = 0; x < p.w; ++x) {
                if (!p.px[static_cast<size_t>(y) * p.w + x]) continue;
                const int32_t X = ox + x, Y = oy + y;
                // ORed because glyphs may overlap, as they do with touch. X = 13 sets 0x80 >> 5 =
                // 0x04 in byte 1.
                out.rows[static_cast<size_t>(Y) * out.bytesPerRow + X / 8] |=
                    static_cast<uint8_t>(0x80 >> (X % 8));
                if (ink.empty()) {
                    ink = {p.character, X, Y, X, Y};
                } else {
                    ink.left = std::min(ink.left, X);
                    ink.right = std::max(ink.right, X);
                    ink.top = std::min(ink.top, Y);
                    ink.bottom = std::max(ink.bottom, Y);
                }
            }
        }
        out.glyphs.push_back(ink);
    }
    return out;
}

std::string Face::family() const {
    const char *name = impl_->face->family_name;
    return name != nullptr ? name : "";
}

bool Face::hasGlyph(char32_t character) const {
    // Index 0 is the missing-glyph box.
    return FT_Get_Char_Index(impl_->face, character) != 0;
}

std::optional<GlyphCoverage> Face::renderCoverage(char32_t character, int32_t pixelSize) const {
    FT_Face face = impl_->face;
    // Without the hasGlyph test, the missing-glyph box would be returned as the character's
    // coverage.
    if (pixelSize < 1 || pixelSize > 1000 || !hasGlyph(character)) return std::nullopt;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return std::nullopt;
    if (FT_Load_Char(face, character, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) {
        return std::nullopt;
    }
    const FT_Bitmap &bm = face->glyph->bitmap;
    // The copy below takes one byte a pixel; a font's embedded bitmap can come in another format
    // and is refused.
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return std::nullopt;
    GlyphCoverage g;
    g.width = static_cast<int32_t>(bm.width);
    g.height = static_cast<int32_t>(bm.rows);
    g.left = face->glyph->bitmap_left;
    g.top = face->glyph->bitmap_top;
    g.advance = static_cast<int32_t>(face->glyph->advance.x >> 6);
    g.ascender = static_cast<int32_t>(face->size->metrics.ascender >> 6);
    g.descender = static_cast<int32_t>(-(face->size->metrics.descender >> 6));
    g.coverage.resize(static_cast<size_t>(g.width) * g.height);
    for (int32_t y = 0; y < g.height; ++y) {
        const unsigned char *row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        // Copied row by row because pitch may exceed the width; the padding is left out.
        std::memcpy(g.coverage.data() + static_cast<size_t>(y) * g.width, row,
                    static_cast<size_t>(g.width));
    }
    return g;
}

}  // namespace platform::fonts
