/*
 * page_composer.cpp: black-and-white card pages drawn to measure (page_composer.h).
 *
 *   pageFromArt; PageComposer: shapes, glyph outlines, strokes, render
 *
 * Geometry is continuous: pixel (x, y) covers [x, x + 1) x [y, y + 1) and is inked when its
 * centre lies in the shape, so a stroke of thickness t covers exactly t pixels across and a
 * block of w x h exactly w x h pixels.
 */
#include "page_composer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "bit_images.h"
#include "platform/fonts.h"

namespace vqtest {

namespace {

// Drawing sets layer bits in a canvas of one byte a pixel and never erases any; rendering later
// turns the chosen bits into a 1-bit page. A shape starts with an empty ink box, walks its pixels
// through fillRect, stroke or its own loop, and grows the box only by the pixels plot accepts, so
// boxes come out clipped to the page. The finished box is appended to the list of drawings and
// returned. Text follows the same path from a bitmap rendered by a font face. Call order decides
// the order of the records, not the pixels. The tolerance below keeps pixel centres that lie
// exactly on a shape's border inside it despite rounding.
constexpr double kEpsilon = 1e-9;
constexpr double kPi = 3.14159265358979323846;

// The unit range spans the centrelines of the outermost strokes, not the cell's edges: glyph()
// insets it by half a stroke on each side.
struct UnitPoint {
    double u, v;  // 0..1 across the glyph cell, left to right and top to bottom
};
using Polyline = std::vector<UnitPoint>;

// The glyphs as polylines in a unit cell.
const std::map<char, std::vector<Polyline>> &glyphOutlines() {
    // Built on the first call and shared afterwards. A closed shape repeats its first point, so
    // '0' has five points for four segments. The 'i' holds only its stem; glyph() adds the dot.
    static const std::map<char, std::vector<Polyline>> outlines = {
        {'0', {{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}}},
        {'1', {{{0.2, 0.25}, {0.5, 0}, {0.5, 1}}}},
        {'2', {{{0, 0}, {1, 0}, {1, 0.5}, {0, 0.5}, {0, 1}, {1, 1}}}},
        {'3', {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0.2, 0.5}, {1, 0.5}}}},
        {'4', {{{0, 0}, {0, 0.6}, {1, 0.6}}, {{0.75, 0.2}, {0.75, 1}}}},
        {'5', {{{1, 0}, {0, 0}, {0, 0.5}, {1, 0.5}, {1, 1}, {0, 1}}}},
        {'6', {{{1, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 0.5}, {0, 0.5}}}},
        {'7', {{{0, 0}, {1, 0}, {0.35, 1}}}},
        {'8', {{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, {{0, 0.5}, {1, 0.5}}}},
        {'9', {{{1, 0.5}, {0, 0.5}, {0, 0}, {1, 0}, {1, 1}, {0, 1}}}},
        {'A', {{{0, 1}, {0.5, 0}, {1, 1}}, {{0.25, 0.55}, {0.75, 0.55}}}},
        {'E', {{{1, 0}, {0, 0}, {0, 1}, {1, 1}}, {{0, 0.5}, {0.8, 0.5}}}},
        {'F', {{{1, 0}, {0, 0}, {0, 1}}, {{0, 0.5}, {0.8, 0.5}}}},
        {'H', {{{0, 0}, {0, 1}}, {{1, 0}, {1, 1}}, {{0, 0.5}, {1, 0.5}}}},
        {'I', {{{0.5, 0}, {0.5, 1}}, {{0.2, 0}, {0.8, 0}}, {{0.2, 1}, {0.8, 1}}}},
        {'L', {{{0, 0}, {0, 1}, {1, 1}}}},
        {'T', {{{0, 0}, {1, 0}}, {{0.5, 0}, {0.5, 1}}}},
        {'X', {{{0, 0}, {1, 1}}, {{1, 0}, {0, 1}}}},
        {'i', {{{0.5, 0.4}, {0.5, 1}}}},
    };
    return outlines;
}

// left > right marks a box without ink. grow and unite test only that pair, so an empty box must
// keep it.
PageBox emptyBox() {
    return {1, 1, 0, 0};
}

// The first pixel replaces an empty box outright. Taking min and max against {1, 1, 0, 0} instead
// would stretch a box for the single pixel (40, 50) to 1..40 by 1..50.
void grow(PageBox &box, int32_t x, int32_t y) {
    if (box.left > box.right) {
        box = {x, y, x, y};
        return;
    }
    box.left = std::min(box.left, x);
    box.top = std::min(box.top, y);
    box.right = std::max(box.right, x);
    box.bottom = std::max(box.bottom, y);
}

void unite(PageBox &box, const PageBox &other) {
    // An empty box must be skipped, or its placeholder corners (1, 1) and (0, 0) would count as
    // ink.
    if (other.left > other.right) return;
    grow(box, other.left, other.top);
    grow(box, other.right, other.bottom);
}

}  // namespace

Pict pageFromArt(const std::vector<std::string> &rows, int16_t dpi) {
    // Width and height are both at least 1, so art without rows, or with only empty ones, still
    // gives a valid page.
    size_t width = 1;
    for (const std::string &r : rows) width = std::max(width, r.size());
    Pict page = makeBits(static_cast<int32_t>(width),
                         std::max<int32_t>(1, static_cast<int32_t>(rows.size())), dpi);
    for (size_t y = 0; y < rows.size(); ++y) {
        // Only black pixels are written; the tail of a short row keeps the white that makeBits
        // left there.
        for (size_t x = 0; x < rows[y].size(); ++x) {
            const char c = rows[y][x];
            if (c == '#' || c == 'X' || c == '@') {
                setBitAt(*page, static_cast<int32_t>(x), static_cast<int32_t>(y));
            }
        }
    }
    return page;
}

// Both sides are widened before the product, so a large page does not overflow 32 bits. Neither
// may be negative, as the cast would turn it into a huge size.
PageComposer::PageComposer(int32_t width, int32_t height, int16_t dpi)
    : width_(width),
      height_(height),
      dpi_(dpi),
      layers_(static_cast<size_t>(width) * static_cast<size_t>(height), 0) {}

int32_t PageComposer::mm(double millimetres) const {
    // 25.4 mm make an inch: 10 mm at 250 dpi is 98.4, so 98 pixels.
    return static_cast<int32_t>(std::lround(millimetres * dpi_ / 25.4));
}

// The one place that writes the canvas. The result tells callers whether to grow their ink box,
// which keeps pixels and boxes clipped alike. Bits are OR-ed in, so a pixel may belong to several
// layers and drawing it twice changes nothing.
bool PageComposer::plot(int32_t x, int32_t y, uint8_t layer) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    layers_[static_cast<size_t>(y) * width_ + x] |= layer;
    return true;
}

// All four sides are inclusive, so a caller with a width passes left + w - 1; right < left or
// bottom < top draws nothing.
void PageComposer::fillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t layer,
                            PageBox &ink) {
    for (int32_t y = top; y <= bottom; ++y) {
        for (int32_t x = left; x <= right; ++x) {
            if (plot(x, y, layer)) grow(ink, x, y);
        }
    }
}

// A segment of the given thickness in continuous coordinates, with round caps (glyph strokes
// join smoothly).
void PageComposer::stroke(double x0, double y0, double x1, double y1, double thickness,
                          uint8_t layer, PageBox &ink) {
    // Coordinates here are continuous, unlike those of line(), which name pixels. The bounds below
    // only limit the search; the distance test decides.
    const double r = thickness / 2;
    const int32_t left = static_cast<int32_t>(std::floor(std::min(x0, x1) - r));
    const int32_t right = static_cast<int32_t>(std::ceil(std::max(x0, x1) + r));
    const int32_t top = static_cast<int32_t>(std::floor(std::min(y0, y1) - r));
    const int32_t bottom = static_cast<int32_t>(std::ceil(std::max(y0, y1) + r));
    const double dx = x1 - x0, dy = y1 - y0;
    const double length2 = dx * dx + dy * dy;
    for (int32_t y = top; y <= bottom; ++y) {
        for (int32_t x = left; x <= right; ++x) {
            const double cx = x + 0.5, cy = y + 0.5;
            // t is the position along the segment of the point nearest the pixel centre. Clamping
            // it to the ends makes the round caps, and a segment of no length keeps t = 0 and
            // becomes a disc, which the dot of the 'i' uses.
            double t = length2 > 0 ? ((cx - x0) * dx + (cy - y0) * dy) / length2 : 0;
            t = std::clamp(t, 0.0, 1.0);
            const double ex = cx - (x0 + t * dx), ey = cy - (y0 + t * dy);
            // Squared distances avoid a root. With thickness 2 and a vertical centreline at x = 1,
            // the centres 0.5 and 1.5 are 0.5 away and inked, while 2.5 is 1.5 away and not: two
            // pixels across. plot comes last because it marks the pixel.
            if (ex * ex + ey * ey <= r * r + kEpsilon && plot(x, y, layer)) grow(ink, x, y);
        }
    }
}

namespace {

// The installed face of the family, opened once.
const std::optional<platform::fonts::Face> &faceOf(const std::string &family) {
    // A family that could not be opened is remembered as an empty optional, so it is not looked up
    // again. References handed out stay valid as families are added, since map nodes do not move.
    static std::map<std::string, std::optional<platform::fonts::Face>> faces;
    auto found = faces.find(family);
    if (found == faces.end()) {
        found = faces.emplace(family, platform::fonts::Face::fromFamily(family)).first;
    }
    return found->second;
}

}  // namespace

const char *familyOf(TextFont font) {
    switch (font) {
    case TextFont::Japanese:
        return "IPAGothic";
    case TextFont::Latin:
        return "DejaVu Sans";
    case TextFont::ChineseSans:
        return "Noto Sans CJK SC";
    case TextFont::ChineseSerif:
        return "Noto Serif CJK SC";
    case TextFont::KoreanSans:
        return "Noto Sans CJK KR";
    case TextFont::KoreanSerif:
        return "Noto Serif CJK KR";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so compilers
    // that check enum switches can report a font left out.
    return "DejaVu Sans";
}

std::optional<int32_t> PageComposer::textWidth(TextFont font, const std::string &utf8,
                                               int32_t size) {
    return textWidth(familyOf(font), utf8, size);
}

std::optional<int32_t> PageComposer::textWidth(const std::string &family, const std::string &utf8,
                                               int32_t size) {
    const auto &face = faceOf(family);
    if (!face) return std::nullopt;
    // The line is rendered in full with the arguments text() uses for horizontal setting, so the
    // width matches what it would draw; nothing is plotted or recorded.
    const auto bitmap = face->render(utf8, size, platform::fonts::Direction::Horizontal, 0);
    if (!bitmap) return std::nullopt;
    return bitmap->width;
}

std::optional<DrawnText> PageComposer::text(TextFont font, const std::string &utf8, int32_t left,
                                            int32_t top, int32_t size, bool vertical,
                                            uint8_t layer) {
    return text(familyOf(font), utf8, left, top, size, vertical, layer);
}

std::optional<DrawnText> PageComposer::text(const std::string &family, const std::string &utf8,
                                            int32_t left, int32_t top, int32_t size, bool vertical,
                                            uint8_t layer) {
    namespace pf = platform::fonts;
    const auto &face = faceOf(family);
    if (!face) return std::nullopt;
    const auto bitmap =
        face->render(utf8, size, vertical ? pf::Direction::Vertical : pf::Direction::Horizontal, 0);
    if (!bitmap) return std::nullopt;
    DrawnText drawn{emptyBox(), {}, {}};
    for (int32_t y = 0; y < bitmap->height; ++y) {
        for (int32_t x = 0; x < bitmap->width; ++x) {
            // Bitmap pixels move by (left, top). Those off the page are dropped and do not count
            // in the line's box.
            if (bitmap->at(x, y) && plot(left + x, top + y, layer))
                grow(drawn.box, left + x, top + y);
        }
    }
    // Character boxes come from the glyphs' own ink and are not clipped to the page, unlike the
    // line's box. Glyphs without ink, such as spaces, are skipped, so an index here is not an
    // index into the text.
    for (const pf::GlyphInk &g : bitmap->glyphs) {
        if (g.empty()) continue;
        drawn.characters.push_back({left + g.left, top + g.top, left + g.right, top + g.bottom});
    }
    // Recorded only once the line is set; the early returns above leave both the canvas and the
    // records untouched.
    drawn_.push_back({"text line", layer, drawn.box, drawn.characters});
    return drawn;
}

std::optional<DrawnText> PageComposer::textBlock(TextFont font,
                                                 const std::vector<std::string> &lines,
                                                 int32_t left, int32_t top, int32_t size,
                                                 int32_t gap, bool vertical, uint8_t layer) {
    DrawnText block{emptyBox(), {}, {}};
    // The running position: the left edge of the next column when vertical, the top of the next
    // line otherwise.
    int32_t at = vertical ? left : top;
    for (const std::string &line : lines) {
        const auto set = vertical ? text(font, line, at, top, size, true, layer)
                                  : text(font, line, left, at, size, false, layer);
        // A line that cannot be set ends the call without a block record, but the lines before it
        // stay drawn and recorded.
        if (!set) return std::nullopt;
        block.lines.push_back(set->box);
        block.characters.insert(block.characters.end(), set->characters.begin(),
                                set->characters.end());
        unite(block.box, set->box);
        // Columns step by a fixed amount whatever their ink: from left 500 with size 40 and gap 10
        // they start at 500, 450, 400. Horizontal lines follow the ink: with its bottom at 139 and
        // gap 10, the next line starts at 150.
        at = vertical ? at - size - gap : set->box.bottom + 1 + gap;
    }
    // This record follows those of its lines, which text() has already added, so the same ink
    // appears at both levels.
    drawn_.push_back({"text block", layer, block.box, block.lines});
    return block;
}

PageBox PageComposer::record(const std::string &what, uint8_t layer, const PageBox &ink) {
    drawn_.push_back({what, layer, ink, {}});
    return ink;
}

PageBox PageComposer::block(int32_t left, int32_t top, int32_t w, int32_t h, uint8_t layer) {
    PageBox ink = emptyBox();
    fillRect(left, top, left + w - 1, top + h - 1, layer, ink);
    return record("block", layer, ink);
}

PageBox PageComposer::outline(int32_t left, int32_t top, int32_t w, int32_t h, int32_t stroke,
                              uint8_t layer) {
    PageBox ink = emptyBox();
    // The four bars overlap at the corners, which is harmless as bits are OR-ed. With top 0,
    // height 20 and stroke 3 the horizontal bars take rows 0 to 2 and 17 to 19.
    const int32_t right = left + w - 1, bottom = top + h - 1;
    fillRect(left, top, right, top + stroke - 1, layer, ink);
    fillRect(left, bottom - stroke + 1, right, bottom, layer, ink);
    fillRect(left, top, left + stroke - 1, bottom, layer, ink);
    fillRect(right - stroke + 1, top, right, bottom, layer, ink);
    return record("outline", layer, ink);
}

PageBox PageComposer::glyph(char c, int32_t left, int32_t top, int32_t w, int32_t h,
                            int32_t strokeWidth, double slant, uint8_t layer) {
    PageBox ink = emptyBox();
    const auto &outlines = glyphOutlines();
    const auto found = outlines.find(c);
    // A character without an outline still gets a record and an empty box, so row() and column()
    // return one box for each character that is not a space.
    if (found == outlines.end()) return record(std::string("glyph ") + c, layer, ink);
    const double r = strokeWidth / 2.0;
    const double lean = std::tan(slant * kPi / 180.0);
    const double bottom = top + h;
    // Maps a unit point to the page, inset by half a stroke so that the outer edge of the ink
    // meets the cell: width 20 and stroke 4 put the centrelines at 2 and 18. The lean is measured
    // from the lowest centreline, so the foot stays put and the top moves right: with height 40,
    // stroke 4 and slant 10 degrees, by 36 x 0.176, about 6.3 pixels, which may leave the cell.
    auto place = [&](const UnitPoint &p) {
        const double y = top + r + p.v * (h - 2 * r);
        const double x = left + r + p.u * (w - 2 * r) + (bottom - r - y) * lean;
        return std::pair<double, double>{x, y};
    };
    for (const Polyline &line : found->second) {
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            const auto [x0, y0] = place(line[i]);
            const auto [x1, y1] = place(line[i + 1]);
            stroke(x0, y0, x1, y1, strokeWidth, layer, ink);
        }
    }
    if (c == 'i') {  // the dot, apart from the stem
        // A stroke of no length gives a disc at the top of the cell. The stem starts at 0.4 of the
        // inset height, so dot and stem stay apart only when the cell is taller than about 3.5
        // strokes.
        const auto [x, y] = place({0.5, 0});
        stroke(x, y, x, y, strokeWidth, layer, ink);
    }
    return record(std::string("glyph ") + c, layer, ink);
}

std::vector<PageBox> PageComposer::row(const std::string &text, int32_t left, int32_t top,
                                       int32_t w, int32_t h, int32_t pitch, int32_t strokeWidth,
                                       double slant, uint8_t layer) {
    std::vector<PageBox> boxes;
    // Cells are placed by byte index, so a space advances the pitch but returns no box: "1 2" from
    // left 10 with pitch 30 gives two boxes, in cells at 10 and 70.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') continue;
        boxes.push_back(glyph(text[i], left + static_cast<int32_t>(i) * pitch, top, w, h,
                              strokeWidth, slant, layer));
    }
    return boxes;
}

std::vector<PageBox> PageComposer::column(const std::string &text, int32_t left, int32_t top,
                                          int32_t w, int32_t h, int32_t pitch, int32_t strokeWidth,
                                          uint8_t layer) {
    std::vector<PageBox> boxes;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') continue;
        boxes.push_back(glyph(text[i], left, top + static_cast<int32_t>(i) * pitch, w, h,
                              strokeWidth, 0, layer));
    }
    return boxes;
}

std::vector<PageBox> PageComposer::blockRow(int32_t count, int32_t left, int32_t top, int32_t w,
                                            int32_t h, int32_t pitch, uint8_t layer) {
    std::vector<PageBox> boxes;
    for (int32_t i = 0; i < count; ++i) boxes.push_back(block(left + i * pitch, top, w, h, layer));
    return boxes;
}

// A rule of square ends: pixels whose centre lies within thickness / 2 of the centreline and
// between its two ends (each pixel centre of (x0, y0) and (x1, y1) included).
PageBox PageComposer::line(double x0, double y0, double x1, double y1, int32_t thickness,
                           uint8_t layer) {
    PageBox ink = emptyBox();
    // The arguments name pixels, so half a pixel is added to reach their centres.
    const double sx = x0 + 0.5, sy = y0 + 0.5, ex = x1 + 0.5, ey = y1 + 0.5;
    const double length = std::hypot(ex - sx, ey - sy);
    // A line of no length takes the horizontal direction, which avoids dividing by zero and leaves
    // a mark one pixel long and thickness high.
    const double ux = length > 0 ? (ex - sx) / length : 1, uy = length > 0 ? (ey - sy) / length : 0;
    const double r = thickness / 2.0;
    // The margin leaves room for the half thickness and the half pixel at each end, whatever the
    // angle.
    const int32_t reach = thickness + 1;
    const int32_t left = static_cast<int32_t>(std::floor(std::min(x0, x1))) - reach;
    const int32_t right = static_cast<int32_t>(std::ceil(std::max(x0, x1))) + reach;
    const int32_t top = static_cast<int32_t>(std::floor(std::min(y0, y1))) - reach;
    const int32_t bottom = static_cast<int32_t>(std::ceil(std::max(y0, y1))) + reach;
    for (int32_t y = top; y <= bottom; ++y) {
        for (int32_t x = left; x <= right; ++x) {
            const double cx = x + 0.5 - sx, cy = y + 0.5 - sy;
            // The pixel centre is split into its distance along the line and its distance from it.
            // The half pixel allowed at both ends makes the end pixels count: from x = 0 to 9 the
            // length is 9, the range is -0.5 to 9.5, and ten pixels are inked.
            const double along = cx * ux + cy * uy;
            const double across = std::abs(cx * uy - cy * ux);
            if (along >= -0.5 - kEpsilon && along <= length + 0.5 + kEpsilon &&
                across <= r + kEpsilon && plot(x, y, layer)) {
                grow(ink, x, y);
            }
        }
    }
    return record("line", layer, ink);
}

PageBox PageComposer::hline(int32_t left, int32_t y, int32_t length, int32_t thickness,
                            double angle, uint8_t layer) {
    // An upright rule is filled directly and has exact sides; only a turned one needs the distance
    // test of line().
    if (angle == 0) {
        PageBox ink = emptyBox();
        fillRect(left, y, left + length - 1, y + thickness - 1, layer, ink);
        return record("line", layer, ink);
    }
    const double a = angle * kPi / 180.0;
    // The centreline sits midway between the first and last pixel rows: for thickness 2 it is y +
    // 0.5, so rows y and y + 1 are half a pixel away and the next rows, at 1.5, stay out.
    const double cy = y + (thickness - 1) / 2.0;
    // length - 1, because line() inks both end pixels. As y grows downwards, a positive angle
    // lowers the far end.
    return line(left, cy, left + (length - 1) * std::cos(a), cy + (length - 1) * std::sin(a),
                thickness, layer);
}

PageBox PageComposer::vline(int32_t x, int32_t top, int32_t length, int32_t thickness, double angle,
                            uint8_t layer) {
    if (angle == 0) {
        PageBox ink = emptyBox();
        fillRect(x, top, x + thickness - 1, top + length - 1, layer, ink);
        return record("line", layer, ink);
    }
    const double a = angle * kPi / 180.0;
    const double cx = x + (thickness - 1) / 2.0;
    // The sine is subtracted so that a positive angle swings the foot to the left, the same
    // clockwise turn as in hline(); rules given the same angle stay perpendicular.
    return line(cx, top, cx - (length - 1) * std::sin(a), top + (length - 1) * std::cos(a),
                thickness, layer);
}

PageBox PageComposer::dashed(double x0, double y0, double x1, double y1, int32_t thickness,
                             int32_t dash, int32_t gap, uint8_t layer) {
    PageBox ink = emptyBox();
    const double length = std::hypot(x1 - x0, y1 - y0);
    const double ux = length > 0 ? (x1 - x0) / length : 1, uy = length > 0 ? (y1 - y0) / length : 0;
    // line() records each dash by itself. Cutting the list back to this size afterwards leaves a
    // single record for the whole dashed line.
    const size_t before = drawn_.size();
    // dash + gap must be positive for the loop to end. With dash 6, gap 4 and length 23 the dashes
    // run 0 to 5, 10 to 15 and 20 to 23: each ends at dash - 1 because line() includes both end
    // pixels, and the last is cut at the end of the stroke.
    for (double s = 0; s <= length; s += dash + gap) {
        const double e = std::min(s + dash - 1, length);
        unite(ink, line(x0 + s * ux, y0 + s * uy, x0 + e * ux, y0 + e * uy, thickness, layer));
    }
    drawn_.resize(before);
    return record("dashed line", layer, ink);
}

PageBox PageComposer::dotted(double x0, double y0, double x1, double y1, int32_t dot, int32_t pitch,
                             uint8_t layer) {
    PageBox ink = emptyBox();
    const double length = std::hypot(x1 - x0, y1 - y0);
    const double ux = length > 0 ? (x1 - x0) / length : 1, uy = length > 0 ? (y1 - y0) / length : 0;
    // pitch must be positive. The points along the stroke are the top-left corners of the dots,
    // not their centres, so the last dot can reach past the end.
    for (double s = 0; s <= length; s += pitch) {
        const int32_t x = static_cast<int32_t>(std::lround(x0 + s * ux));
        const int32_t y = static_cast<int32_t>(std::lround(y0 + s * uy));
        fillRect(x, y, x + dot - 1, y + dot - 1, layer, ink);
    }
    return record("dotted line", layer, ink);
}

PageBox PageComposer::underline(const PageBox &text, int32_t gap, int32_t thickness,
                                uint8_t layer) {
    PageBox ink = emptyBox();
    // gap rows stay white: below text ending at row 100, gap 3 and thickness 2 ink rows 104 and
    // 105. An empty text box has right < left and draws nothing.
    fillRect(text.left, text.bottom + gap + 1, text.right, text.bottom + gap + thickness, layer,
             ink);
    return record("underline", layer, ink);
}

DrawnTable PageComposer::table(int32_t left, int32_t top, const std::vector<int32_t> &columnWidths,
                               const std::vector<int32_t> &rowHeights, int32_t thickness,
                               uint8_t layer) {
    DrawnTable out;
    PageBox ink = emptyBox();
    std::vector<int32_t> xs{left}, ys{top};  // the left (top) edge of every rule
    // Each rule starts one rule and one cell after the one before. From left 0 with thickness 2
    // and widths 10 and 20 the rules start at 0, 12 and 34, and the table ends at column 35.
    for (int32_t w : columnWidths) xs.push_back(xs.back() + thickness + w);
    for (int32_t h : rowHeights) ys.push_back(ys.back() + thickness + h);
    const int32_t right = xs.back() + thickness - 1, bottom = ys.back() + thickness - 1;
    for (int32_t x : xs) fillRect(x, top, x + thickness - 1, bottom, layer, ink);
    for (int32_t y : ys) fillRect(left, y, right, y + thickness - 1, layer, ink);
    for (size_t r = 0; r + 1 < ys.size(); ++r) {
        std::vector<PageBox> cells;
        for (size_t c = 0; c + 1 < xs.size(); ++c) {
            // The space strictly between neighbouring rules: in that example columns 2 to 11 and
            // 14 to 33. Cells are computed from the measures and not clipped, whereas the outer
            // box holds only ink on the page.
            cells.push_back({xs[c] + thickness, ys[r] + thickness, xs[c + 1] - 1, ys[r + 1] - 1});
        }
        out.cells.push_back(cells);
    }
    out.box = record("table", layer, ink);
    return out;
}

PageBox PageComposer::logo(int32_t left, int32_t top, int32_t w, int32_t h, uint8_t layer) {
    PageBox ink = emptyBox();
    const double cx = left + w / 2.0, cy = top + h / 2.0, rx = w / 2.0, ry = h / 2.0;
    for (int32_t y = top; y < top + h; ++y) {
        for (int32_t x = left; x < left + w; ++x) {
            // Offsets from the centre are scaled by the half axes, so the ellipse becomes a unit
            // circle. With w or h zero the loops do not run and the division is never reached.
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1 && plot(x, y, layer)) grow(ink, x, y);
        }
    }
    return record("logo", layer, ink);
}

PageBox PageComposer::texture(int32_t left, int32_t top, int32_t w, int32_t h, int32_t dot,
                              int32_t pitch, uint8_t layer) {
    PageBox ink = emptyBox();
    // Only whole dots are drawn: dot 2 and pitch 4 in width 10 give columns 0, 4 and 8, in width 9
    // only 0 and 4. pitch must be positive, and larger than dot for the dots to stay separate.
    for (int32_t y = top; y + dot <= top + h; y += pitch) {
        for (int32_t x = left; x + dot <= left + w; x += pitch) {
            fillRect(x, y, x + dot - 1, y + dot - 1, layer, ink);
        }
    }
    return record("texture", layer, ink);
}

Pict PageComposer::render(uint8_t layers) const {
    // The canvas is only read, so one page can be rendered several times with different layers,
    // and drawing may go on afterwards.
    Pict page = makeBits(width_, height_, dpi_);
    for (int32_t y = 0; y < height_; ++y) {
        unsigned char *row = page.row(y);
        const uint8_t *src = layers_.data() + static_cast<size_t>(y) * width_;
        for (int32_t x = 0; x < width_; ++x) {
            // A pixel is black when at least one requested layer has it. The leftmost pixel is the
            // highest bit of its byte: x = 10 sets 0x20 in byte 1.
            if ((src[x] & layers) != 0) row[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
        }
    }
    return page;
}

}  // namespace vqtest
