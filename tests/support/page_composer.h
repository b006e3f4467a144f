/*
 * page_composer.h: black-and-white card pages drawn to measure, for the layout and recognition
 * tests, tools and benchmarks (no engine header).
 *
 *   Small cases         pageFromArt
 *   Composed pages      PageComposer: blocks, outlines, stroke glyphs, rows and columns of
 *                       glyphs or blocks, lines at any angle, dashed and dotted lines,
 *                       underlines, ruled tables, logos, dot textures; text lines and
 *                       blocks set from installed fonts (DrawnText); Drawn, the record of
 *                       each drawing; render
 *
 * Everything is drawn in pixels of the composer's resolution (mm() converts), onto one of
 * eight layers, so a page can be rendered with or without its lines, pictures or textures.
 * Every drawing is recorded with the rectangle of the ink it made, in drawing order, so a test
 * knows where its characters, rules and pictures lie. Drawings are deterministic: the same
 * calls give the same pixels.
 */
#ifndef VQTEST_PAGE_COMPOSER_H
#define VQTEST_PAGE_COMPOSER_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lit_pages.h"
#include "synthetic_images.h"

namespace vqtest {

// A page from ASCII art: one string a row, '#' (or 'X', '@') black, anything else white.
// Rows may differ in length; the page is as wide as the longest.
Pict pageFromArt(const std::vector<std::string> &rows, int16_t dpi = 250);

// The layers of a composed page (bits; a page renders any set of them).
enum PageLayer : uint8_t {
    kTextLayer = 1,     // characters
    kLineLayer = 2,     // rules, frames, tables, underlines, dashed and dotted lines
    kPictureLayer = 4,  // solid blocks and logos
    kTextureLayer = 8,  // dot textures
    kAllLayers = 0xFF
};

// One drawing: what it was ("block", "glyph 7", "line", "table", ...), its layer and the
// rectangle of the ink it made (all sides inclusive, clipped to the page; left > right when
// nothing fell on the page).
struct Drawn {
    std::string what;
    uint8_t layer;
    PageBox box;
    std::vector<PageBox> parts;  // text: a line's characters, a block's lines
};

// Set text: the ink rectangle of a line (or a block), the ink rectangle of each of its
// characters in text order (those without ink left out) and, for a block, of each line.
struct DrawnText {
    PageBox box;
    std::vector<PageBox> characters;
    std::vector<PageBox> lines;
};

// The fonts text is set from: Japanese (IPA Gothic), Latin (DejaVu Sans), simplified Chinese
// (Noto Sans CJK SC, Noto Serif CJK SC) and Korean (Noto Sans CJK KR, Noto Serif CJK KR); the
// CJK ones are faces of collections, opened by family.
enum class TextFont { Japanese, Latin, ChineseSans, ChineseSerif, KoreanSans, KoreanSerif };
// The fontconfig family of the font: "IPAGothic", "DejaVu Sans", "Noto Sans CJK SC",
// "Noto Serif CJK SC", "Noto Sans CJK KR" or "Noto Serif CJK KR".
const char *familyOf(TextFont font);

// A ruled table as drawn: its outer box and the inner rectangle of every cell, row by row.
struct DrawnTable {
    PageBox box;
    std::vector<std::vector<PageBox>> cells;
};

class PageComposer {
public:
    PageComposer(int32_t width, int32_t height, int16_t dpi);

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    int16_t dpi() const { return dpi_; }
    // Pixels of a length in millimetres at the page's resolution, rounded.
    int32_t mm(double millimetres) const;

    // A solid block of exactly w x h pixels at (left, top).
    PageBox block(int32_t left, int32_t top, int32_t w, int32_t h, uint8_t layer = kPictureLayer);
    // The outline of a w x h rectangle, strokes of stroke pixels inside it (a frame).
    PageBox outline(int32_t left, int32_t top, int32_t w, int32_t h, int32_t stroke,
                    uint8_t layer = kLineLayer);
    // A stroke glyph in a w x h cell: digits 0-9 and the letters A E F H I L T X i (the i with
    // its dot apart), polylines of stroke pixels; slant in degrees leans it right. Returns the
    // ink rectangle (a straight glyph other than 1, I and i fills the cell exactly).
    PageBox glyph(char c, int32_t left, int32_t top, int32_t w, int32_t h, int32_t stroke,
                  double slant = 0, uint8_t layer = kTextLayer);
    // The glyphs of text side by side, each in a w x h cell, cells pitch apart (a space
    // leaves its cell empty); the ink rectangle of each glyph drawn.
    std::vector<PageBox> row(const std::string &text, int32_t left, int32_t top, int32_t w,
                             int32_t h, int32_t pitch, int32_t stroke, double slant = 0,
                             uint8_t layer = kTextLayer);
    // The same downwards (vertical writing).
    std::vector<PageBox> column(const std::string &text, int32_t left, int32_t top, int32_t w,
                                int32_t h, int32_t pitch, int32_t stroke,
                                uint8_t layer = kTextLayer);
    // count solid w x h blocks side by side, pitch apart (character-like boxes of exact size).
    std::vector<PageBox> blockRow(int32_t count, int32_t left, int32_t top, int32_t w, int32_t h,
                                  int32_t pitch, uint8_t layer = kTextLayer);
    // A straight stroke from (x0, y0) to (x1, y1) of the given thickness, any angle.
    PageBox line(double x0, double y0, double x1, double y1, int32_t thickness,
                 uint8_t layer = kLineLayer);
    // A horizontal (vertical) rule of length pixels from (left, y) (from (x, top)), turned by
    // angle degrees about its start.
    PageBox hline(int32_t left, int32_t y, int32_t length, int32_t thickness, double angle = 0,
                  uint8_t layer = kLineLayer);
    PageBox vline(int32_t x, int32_t top, int32_t length, int32_t thickness, double angle = 0,
                  uint8_t layer = kLineLayer);
    // Dashes of dash pixels with gaps of gap along a stroke.
    PageBox dashed(double x0, double y0, double x1, double y1, int32_t thickness, int32_t dash,
                   int32_t gap, uint8_t layer = kLineLayer);
    // Square dots of dot pixels, pitch apart, along a stroke.
    PageBox dotted(double x0, double y0, double x1, double y1, int32_t dot, int32_t pitch,
                   uint8_t layer = kLineLayer);
    // A rule of thickness gap pixels below text (the ink rectangle of the text), as wide as it.
    PageBox underline(const PageBox &text, int32_t gap, int32_t thickness,
                      uint8_t layer = kLineLayer);
    // A ruled table: columns of the given widths, rows of the given heights (between the
    // rules' inner edges), rules of thickness pixels all round and between.
    DrawnTable table(int32_t left, int32_t top, const std::vector<int32_t> &columnWidths,
                     const std::vector<int32_t> &rowHeights, int32_t thickness,
                     uint8_t layer = kLineLayer);
    // A solid ellipse filling a w x h box (a logo without inner components).
    PageBox logo(int32_t left, int32_t top, int32_t w, int32_t h, uint8_t layer = kPictureLayer);
    // Square dots of dot pixels on a grid of pitch over a w x h area (a halftone or a dotted
    // background): one component per dot.
    PageBox texture(int32_t left, int32_t top, int32_t w, int32_t h, int32_t dot, int32_t pitch,
                    uint8_t layer = kTextureLayer);

    // A line of UTF-8 text set from the font at size pixels to the em, its top-left corner at
    // (left, top): side by side on one baseline, or down the page one em cell a character.
    // Recorded as "text line" with its characters. Nothing when the font is not installed or
    // the text cannot be set.
    std::optional<DrawnText> text(TextFont font, const std::string &utf8, int32_t left, int32_t top,
                                  int32_t size, bool vertical = false, uint8_t layer = kTextLayer);
    // The same in any installed face, by its fontconfig family.
    std::optional<DrawnText> text(const std::string &family, const std::string &utf8, int32_t left,
                                  int32_t top, int32_t size, bool vertical = false,
                                  uint8_t layer = kTextLayer);
    // The width in pixels of the line text() would set at size (horizontal, without margins);
    // nothing when the font is not installed or the text cannot be set.
    static std::optional<int32_t> textWidth(TextFont font, const std::string &utf8, int32_t size);
    static std::optional<int32_t> textWidth(const std::string &family, const std::string &utf8,
                                            int32_t size);
    // Lines of text one under the other, each set gap pixels below the ink of the one before
    // (vertical: columns from right to left, the first at left, each next one size + gap
    // further left); recorded as "text block" with its lines (and each line as above).
    std::optional<DrawnText> textBlock(TextFont font, const std::vector<std::string> &lines,
                                       int32_t left, int32_t top, int32_t size, int32_t gap,
                                       bool vertical = false, uint8_t layer = kTextLayer);

    // Every drawing so far, in order.
    const std::vector<Drawn> &drawn() const { return drawn_; }
    // The 1-bit page of the layers given (resolutions dpi).
    Pict render(uint8_t layers = kAllLayers) const;

private:
    // Marks one pixel on a layer; returns whether it lies on the page.
    bool plot(int32_t x, int32_t y, uint8_t layer);
    // A thick segment; grows ink by the pixels it marks.
    void stroke(double x0, double y0, double x1, double y1, double thickness, uint8_t layer,
                PageBox &ink);
    void fillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t layer,
                  PageBox &ink);
    PageBox record(const std::string &what, uint8_t layer, const PageBox &ink);

    int32_t width_, height_;
    int16_t dpi_;
    std::vector<uint8_t> layers_;  // one byte a pixel: the layer bits drawn there
    std::vector<Drawn> drawn_;
};

}  // namespace vqtest

#endif
