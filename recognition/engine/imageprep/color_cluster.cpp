/*
 * color_cluster.cpp: representative-colour lists, the colour context, YIQ conversions and the
 * 16 x 16 x 16 YIQ histogram of an image rectangle.
 */
#include "color_cluster.h"
#include "imageprep/imageprep_stage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace eng {

// Turns a rectangle of an image into a coarse colour histogram that later colour analysis can
// search, and keeps the linked lists that hold its results. Set-up clips the rectangle and copies
// the palette into the context, the palette step derives YIQ values and bins from that copy, and
// the histogram step then counts pixels into 16 planes using those bins. This order matters,
// because each step reads what the one before left in the context. A 24-bit image has no palette,
// so its range and bin widths come from the pixels during the count.
ColorClusterContext colorContext{};
// Only the first distinctCount entries are meaningful; a later image with fewer colours leaves
// older indices behind them.
int16_t distinctColors[256] = {};

namespace {

/* x + 0.5 truncated toward zero, as int16. */
int16_t roundHalfUp(double value) {
    return static_cast<int16_t>(static_cast<int32_t>(value + 0.5));
}

int paletteEntries(int16_t count) {
    // The limit of 256 matches the context's palette tables, so loops bounded by this result stay
    // inside them; a negative count means no entries.
    return std::clamp<int>(count, 0, 256);
}

// Components that pass can index the 256-level channel histograms directly.
bool inByteRange(const PaletteEntry &e) {
    return e.red >= 0 && e.red <= 255 && e.green >= 0 && e.green <= 255 && e.blue >= 0 &&
           e.blue <= 255;
}

int16_t binOf(int16_t value, int16_t minimum, int16_t width) {
    // Guards the division below.
    if (width == 0) return 0;
    // With minimum 20 and width 10, the value 100 falls in bin 8. Values outside the range are
    // held in bin 0 or 15, so the result can index the planes directly.
    return static_cast<int16_t>(std::clamp((value - minimum) / width, 0, kColorCubeAxis - 1));
}

}  // namespace

void clearColorCube(BinMatrix *const *planes) {
    for (int p = 0; p < kColorCubeAxis; ++p) {
        BinMatrix *m = planes[p];
        if (m == nullptr) continue;
        // The cells are one contiguous block including the border, so a single call clears it: 18
        // x 18 counters for a 16 x 16 plane.
        std::memset(m->cells, 0,
                    sizeof(int32_t) * static_cast<size_t>(m->rows + 2) *
                        static_cast<size_t>(m->columns + 2));
    }
}

YiqTriple rgbToYiq(int16_t r, int16_t g, int16_t b) {
    return {roundHalfUp(0.299 * r + 0.587 * g + 0.114 * b),
            roundHalfUp(0.596 * r - 0.274 * g - 0.322 * b),
            roundHalfUp(0.211 * r - 0.523 * g + 0.312 * b)};
}

// Approximate inverse of rgbToYiq: (76, 152, 54) returns to (255, 0, 0). Results are not clamped,
// so a triple with no matching RGB colour can give components below 0 or above 255.
void yiqToRgb(int16_t y, int16_t i, int16_t q, int16_t *r, int16_t *g, int16_t *b) {
    *r = roundHalfUp(y + 0.956 * i + 0.621 * q);
    *g = roundHalfUp(y - 0.272 * i - 0.647 * q);
    *b = roundHalfUp(y - 1.106 * i + 1.703 * q);
}

BinMatrix *allocBinMatrix(int16_t rows, int16_t columns) {
    // Zero is accepted and leaves just the border cells.
    if (rows < 0 || columns < 0) return nullptr;
    auto *matrix = static_cast<BinMatrix *>(MALLOC(sizeof(BinMatrix)));
    if (matrix == nullptr) return nullptr;
    const size_t stride = static_cast<size_t>(columns) + 2;
    matrix->columns = columns;
    matrix->rows = rows;
    // Zero-filling matters for the border too, since neighbour searches read it as empty cells.
    matrix->cells = static_cast<int32_t *>(CALLOC((rows + 2) * stride, sizeof(int32_t)));
    auto **pointers = static_cast<int32_t **>(MALLOC((rows + 2) * sizeof(int32_t *)));
    if (matrix->cells == nullptr || pointers == nullptr) {
        FREE(pointers, 0);
        FREE(matrix->cells, 0);
        FREE(matrix, 0);
        return nullptr;
    }
    // Each pointer skips the left border cell, so column -1 is valid. For 16 columns the stride is
    // 18, and row 0, column 0 is cells[19].
    for (int r = 0; r < rows + 2; ++r) pointers[r] = matrix->cells + r * stride + 1;
    // Moving the base by one entry makes index -1 the upper border row; freeBinMatrix must undo
    // this shift before releasing the table.
    matrix->rowPointers = pointers + 1;
    return matrix;
}

// The size arguments are unused, since both blocks are released whole.
void freeBinMatrix(BinMatrix *matrix, int16_t /*rows*/, int16_t /*columns*/) {
    if (matrix == nullptr) return;
    FREE(matrix->rowPointers - 1, 0);
    FREE(matrix->cells, 0);
    FREE(matrix, 0);
}

// Testing both coordinates of an axis makes the corner order irrelevant. For a width of 100, x
// from 100 to 120 misses, while 99 to 120 still touches the last column.
bool rectMissesImage(const CPict *image, const int32_t rect[4]) {
    return (rect[0] < 0 && rect[2] < 0) || (rect[1] < 0 && rect[3] < 0) ||
           (rect[0] >= image->width && rect[2] >= image->width) ||
           (rect[1] >= image->height && rect[3] >= image->height);
}

int setupColorClusterContext(const CPict *image, const int32_t rect[4],
                             ColorClusterContext &context) {
    if (image == nullptr || image->data == nullptr || image->width <= 0 || image->height <= 0 ||
        rect == nullptr)
        return ENG_ERR_PARAM;
    // Stored before the rectangle is checked, so the count changes even when the call then fails
    // on the rectangle.
    context.paletteCount = image->palnum;
    const auto x0 = static_cast<int16_t>(rect[0]);
    const auto y0 = static_cast<int16_t>(rect[1]);
    const auto x1 = static_cast<int16_t>(rect[2]);
    const auto y1 = static_cast<int16_t>(rect[3]);
    if ((x0 < 0 && x1 < 0) || (y0 < 0 && y1 < 0) || (x0 > image->width && x1 > image->width) ||
        (y0 > image->height && y1 > image->height))
        return ENG_ERR_PARAM;
    context.xmin = std::min(x0, x1);
    context.xmax = std::max(x0, x1);
    context.ymin = std::min(y0, y1);
    context.ymax = std::max(y0, y1);
    // The bounds are inclusive, so the largest valid coordinate is one less than the size.
    if (image->width <= context.xmax) context.xmax = static_cast<int16_t>(image->width - 1);
    if (image->height <= context.ymax) context.ymax = static_cast<int16_t>(image->height - 1);
    if (context.xmin < 0) context.xmin = 0;
    if (context.ymin < 0) context.ymin = 0;
    // Tested after clipping, so a rectangle such as (-5, -5, 0, 0) also selects the whole image,
    // and the top left pixel cannot be chosen alone.
    if (context.xmin == 0 && context.xmax == 0 && context.ymin == 0 && context.ymax == 0) {
        context.xmax = static_cast<int16_t>(image->width - 1);
        context.ymax = static_cast<int16_t>(image->height - 1);
    }
    // For other depths, or without a palette, the context keeps the entries of an earlier image.
    if ((image->depth == 4 || image->depth == 8) && image->palnum > 0 && image->palette != nullptr)
        std::copy_n(image->palette, paletteEntries(image->palnum), context.palette);
    return ENG_OK;
}

// Needs setupColorClusterContext first, as it reads the palette and count from the context and
// only the depth from the image. Two passes are required: the bins depend on the range, which is
// known only once every entry has been converted.
void computePaletteYiqBins(const CPict *image, ColorClusterContext &context) {
    if (image == nullptr || (image->depth != 4 && image->depth != 8)) return;
    const int count = paletteEntries(context.paletteCount);
    // These starting values lie outside what rgbToYiq yields for byte components, so the first
    // in-range entry replaces all of them.
    YiqTriple lo{256, 256, 256};
    YiqTriple hi{-256, -256, -256};
    for (int k = 0; k < count; ++k) {
        const PaletteEntry &e = context.palette[k];
        if (!inByteRange(e)) {
            // Out-of-range entries do not widen the range; their slot gets the clamped colour.
            context.paletteYiq[k] =
                rgbToYiq(std::clamp<int16_t>(e.red, 0, 255), std::clamp<int16_t>(e.green, 0, 255),
                         std::clamp<int16_t>(e.blue, 0, 255));
            continue;
        }
        const YiqTriple c = rgbToYiq(e.red, e.green, e.blue);
        context.paletteYiq[k] = c;
        lo = {std::min(lo.y, c.y), std::min(lo.i, c.i), std::min(lo.q, c.q)};
        hi = {std::max(hi.y, c.y), std::max(hi.i, c.i), std::max(hi.q, c.q)};
    }
    context.yiqMin = lo;
    context.yiqMax = hi;
    // Adding 1 keeps the width above a sixteenth of the range, so the maximum still lands in bin
    // 15 or lower. A Y range of 0 to 255 gives width 16 and top bin 15; a range of 40 gives width
    // 3 and top bin 13.
    context.binWidth = {static_cast<int16_t>((hi.y - lo.y) / 16 + 1),
                        static_cast<int16_t>((hi.i - lo.i) / 16 + 1),
                        static_cast<int16_t>((hi.q - lo.q) / 16 + 1)};
    for (int k = 0; k < count; ++k) {
        const YiqTriple &c = context.paletteYiq[k];
        // Entries left out of the range can lie beyond it; the clamp in binOf brings them to an
        // edge bin.
        context.paletteBins[k] = {binOf(c.y, lo.y, context.binWidth.y),
                                  binOf(c.i, lo.i, context.binWidth.i),
                                  binOf(c.q, lo.q, context.binWidth.q)};
    }
}

// Relies on the table filled by computePaletteYiqBins.
uint8_t nearestPaletteIndexYiq(int16_t y, int16_t i, int16_t q,
                               const ColorClusterContext &context) {
    const int count = paletteEntries(context.paletteCount);
    if (count < 2) return 0;
    int best = 0;
    int16_t bestDistance = 0;
    for (int k = 0; k < count; ++k) {
        const YiqTriple &c = context.paletteYiq[k];
        const auto d =
            static_cast<int16_t>(std::abs(y - c.y) + std::abs(i - c.i) + std::abs(q - c.q));
        // The strict comparison keeps the lowest index among equal distances.
        if (k == 0 || d < bestDistance) {
            best = k;
            bestDistance = d;
        }
    }
    return static_cast<uint8_t>(best);
}

// Undoes the packing of rgbCellOf, less the three low bits of each channel: pixel (200, 100, 50)
// is in cell 25990, which yields the colour (200, 96, 48).
YiqTriple rgbCellYiq(int cell) {
    return rgbToYiq(static_cast<int16_t>(8 * (cell >> 10)),
                    static_cast<int16_t>(8 * ((cell >> 5) & 31)),
                    static_cast<int16_t>(8 * (cell & 31)));
}

void setRgbRangeFromCells(const int32_t *cells, ColorClusterContext &context) {
    YiqTriple lo{256, 256, 256};
    YiqTriple hi{-256, -256, -256};
    for (int cell = 0; cell < kRgbCells; ++cell) {
        if (cells[cell] <= kRgbGrainPixels) continue;
        const YiqTriple c = rgbCellYiq(cell);
        lo = {std::min(lo.y, c.y), std::min(lo.i, c.i), std::min(lo.q, c.q)};
        hi = {std::max(hi.y, c.y), std::max(hi.i, c.i), std::max(hi.q, c.q)};
    }
    int16_t wy = static_cast<int16_t>((hi.y - lo.y) / 16 + 1);
    int16_t wi = static_cast<int16_t>((hi.i - lo.i) / 16 + 1);
    // The minimum widths stop a nearly uniform image from being spread over many bins. A Y range
    // of 40 would give width 3, but with 10 it occupies bins 0 to 4 only.
    if (wy <= 9) wy = 10;
    if (wi <= 7) wi = 8;
    const auto wq = static_cast<int16_t>((hi.q - lo.q) / 16 + 1);
    context.yiqMin = lo;
    context.yiqMax = hi;
    context.binWidth = {wy, wi, wq};
}

// On failure the planes already made stay in the array, and the destructor releases them. Call it
// once per object, since a second call would overwrite pointers still owned.
bool Planes::allocate() {
    for (auto *&p : planes) {
        p = allocBinMatrix(kColorCubeAxis, kColorCubeAxis);
        if (p == nullptr) return false;
    }
    return true;
}

Planes::~Planes() {
    for (auto *p : planes) freeBinMatrix(p, kColorCubeAxis, kColorCubeAxis);
    // buildColorCubeHistogram stores a borrowed pointer to the planes; clearing it here keeps the
    // global context from pointing at released memory.
    colorContext.cube = nullptr;
}

namespace {

// Pixels are tallied by index first, so the cube is updated once per used palette entry rather
// than once per pixel. The rectangle must already lie inside the image.
void histogramOfPaletteImage(const CPict *image, const int32_t rect[4], BinMatrix **planes,
                             int32_t histograms[3][256], ColorClusterContext &context) {
    int32_t counts[256] = {};
    for (int32_t y = rect[1]; y <= rect[3]; ++y) {
        const unsigned char *row = image->data + static_cast<size_t>(y) * image->cje;
        // The table covers every byte value, so an index beyond the palette is harmless here and
        // is never read back below.
        for (int32_t x = rect[0]; x <= rect[2]; ++x) ++counts[row[x]];
    }
    int16_t distinct = 0;
    const int count = paletteEntries(context.paletteCount);
    for (int k = 0; k < count; ++k) {
        const int32_t c = counts[k];
        if (c <= 0) continue;
        addToColorCube(planes, context.paletteBins[k], c);
        distinctColors[distinct++] = static_cast<int16_t>(k);
        const PaletteEntry &e = context.palette[k];
        if (!inByteRange(e)) continue;  // no channel level to count it at
        histograms[0][e.red] += c;
        histograms[1][e.green] += c;
        histograms[2][e.blue] += c;
    }
    context.distinctCount = distinct;
}

void histogramOfGreyImage(const CPict *image, const int32_t rect[4], BinMatrix **planes,
                          int32_t histograms[3][256]) {
    for (int32_t y = rect[1]; y <= rect[3]; ++y) {
        const unsigned char *row = image->data + static_cast<size_t>(y) * image->cje;
        for (int32_t x = rect[0]; x <= rect[2]; ++x) {
            const int v = row[x];
            ++histograms[0][v];
            // Grey levels use fixed bins of 16 levels, not the context's range, and fill only the
            // cube's diagonal: level 200 goes to plane 12, row 12, column 12.
            const auto bin = static_cast<int16_t>(v / 16);
            addToColorCube(planes, {bin, bin, bin}, 1);
        }
    }
    std::copy_n(histograms[0], 256, histograms[1]);
    std::copy_n(histograms[0], 256, histograms[2]);
}

void histogramOfNibbleImage(const CPict *image, const int32_t rect[4], BinMatrix **planes,
                            const ColorClusterContext &context) {
    const int count = paletteEntries(context.paletteCount);
    for (int32_t y = rect[1]; y <= rect[3]; ++y) {
        const unsigned char *row = image->data + static_cast<size_t>(y) * image->cje;
        for (int32_t x = rect[0]; x <= rect[2]; ++x) {
            // Two pixels share a byte, the even x in the high half: x = 5 reads the low half of
            // byte 2.
            const int index = (x & 1) == 0 ? row[x >> 1] >> 4 : row[x >> 1] & 0x0f;
            if (index < count) addToColorCube(planes, context.paletteBins[index], 1);
        }
    }
}

// Pixels go into fine RGB cells first, because the YIQ range that fixes the bins is known only
// after the whole rectangle is counted. Channel histograms include every pixel, even those in
// cells later dropped as grain.
int histogramOfRgbImage(const CPict *image, const int32_t rect[4], BinMatrix **planes,
                        int32_t histograms[3][256], int flag, ColorClusterContext &context) {
    auto *cells = static_cast<int32_t *>(CALLOC(kRgbCells, sizeof(int32_t)));
    if (cells == nullptr) return ENG_ERR_MEMORY;
    for (int32_t y = rect[1]; y <= rect[3]; ++y) {
        const unsigned char *p =
            image->data + static_cast<size_t>(y) * image->cje + 3 * static_cast<size_t>(rect[0]);
        for (int32_t x = rect[0]; x <= rect[2]; ++x, p += 3) {
            ++histograms[0][p[0]];
            ++histograms[1][p[1]];
            ++histograms[2][p[2]];
            ++cells[rgbCellOf(p)];
        }
    }
    // With a nonzero flag the cube stays empty and the context's range is left as it was.
    if (flag == 0) {
        setRgbRangeFromCells(cells, context);
        const YiqTriple lo = context.yiqMin, w = context.binWidth;
        for (int cell = 0; cell < kRgbCells; ++cell) {
            // The same threshold as in setRgbRangeFromCells, so every colour added here took part
            // in setting the range.
            if (cells[cell] <= kRgbGrainPixels) continue;
            const YiqTriple c = rgbCellYiq(cell);
            addToColorCube(planes,
                           {binOf(c.y, lo.y, w.y), binOf(c.i, lo.i, w.i), binOf(c.q, lo.q, w.q)},
                           cells[cell]);
        }
    }
    FREE(cells, 0);
    return ENG_OK;
}

}  // namespace

// Expects an ordered, clipped rectangle and 16 allocated planes; palette images also need
// computePaletteYiqBins beforehand. Only the 24-bit branch can fail, when its cell table cannot be
// allocated.
int buildColorCubeHistogram(const CPict *image, const int32_t rect[4], BinMatrix **planes,
                            int32_t histograms[3][256], int flag, ColorClusterContext &context) {
    context.axis = kColorCubeAxis;
    context.cube = planes;
    // The size is spelled out because the parameter is a pointer, whose sizeof would not cover the
    // array.
    std::memset(histograms, 0, sizeof(int32_t) * 3 * 256);
    clearColorCube(planes);
    switch (image->depth) {
        case 8:
            context.distinctCount = 0;
            if (image->palnum > 0)
                histogramOfPaletteImage(image, rect, planes, histograms, context);
            else
                histogramOfGreyImage(image, rect, planes, histograms);
            return ENG_OK;
        case 4:
            context.distinctCount = 0;
            histogramOfNibbleImage(image, rect, planes, context);
            return ENG_OK;
        case 24:
            context.distinctCount = 0;
            return histogramOfRgbImage(image, rect, planes, histograms, flag, context);
        default:
            return ENG_OK;
    }
}

}  // namespace eng

/* ---- The exported list operations ---- */

repre_color *create_repre_list(repre_info **list) {
    // The list is circular around a sentinel that holds no colour, so appending to an empty list
    // needs no special case. The caller's pointer is written only on success.
    if (list == nullptr) return nullptr;
    repre_info *sentinel = *list;
    const bool made = sentinel == nullptr;
    if (made) {
        sentinel = static_cast<repre_info *>(std::calloc(1, sizeof(repre_info)));
        if (sentinel == nullptr) return nullptr;
        sentinel->next = sentinel;
        sentinel->prev = sentinel;
    }
    auto *node = static_cast<repre_color *>(MALLOC(sizeof(repre_color)));
    if (node == nullptr) {
        // Only a sentinel made by this call is released; an existing list stays intact.
        if (made) std::free(sentinel);
        return nullptr;
    }
    std::memset(node, 0, sizeof(*node));
    // The old tail is read through the sentinel's prev, so that link must be the last one changed.
    node->prev = sentinel->prev;
    node->next = sentinel;
    sentinel->prev->next = node;
    sentinel->prev = node;
    *list = sentinel;
    return node;
}

void free_repre_list(repre_info **list) {
    if (list == nullptr || *list == nullptr) return;
    repre_info *sentinel = *list;
    for (repre_color *node = sentinel->next; node != sentinel;) {
        // Read before the node is released, as its links are gone afterwards.
        repre_color *next = node->next;
        FREE(node, sizeof(repre_color));
        node = next;
    }
    // The sentinel came from std::calloc, unlike the nodes, so it is released by the matching
    // call.
    std::free(sentinel);
    *list = nullptr;
}

void free_repre_info(repre_info **list) {
    if (list != nullptr) free_repre_list(list);
}

void resetColorClusterContext(void) {
    // Must run before the context is overwritten, which erases both this hook and the pointers to
    // the blob tables.
    if (eng::colorContext.releaseBlobRows != nullptr) eng::colorContext.releaseBlobRows();
    eng::colorContext = eng::ColorClusterContext{};
    std::fill_n(eng::distinctColors, 256, int16_t{0});
}
