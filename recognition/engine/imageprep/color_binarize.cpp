/*
 * color_binarize.cpp: a rectangle of a palette image in black and white by its representative
 * colours, and the 5 x 5 edge direction of a grey image.
 */
#include <cmath>
#include <cstring>

#include "capture_helpers.h"
#include "color_cluster.h"
#include "base/bits_stage.h"

namespace eng {

namespace {

// Whether bin can take the image's bits: 1-bit, as wide and as high, with pixels.
bool binHoldsImage(const CPict *image, const CPict *bin) {
    // Both callers test bin->data first; only the dimensions are compared here. A row must offer
    // enough bits, so a width of 17 needs 3 bytes. The product is formed in 64 bits so that a
    // large cje cannot overflow.
    return bin->depth == 1 && bin->height >= image->height &&
           static_cast<int64_t>(bin->cje) * 8 >= image->width;
}

inline int32_t squaredYiq(const YiqTriple &c, const repre_color *node) {
    const int32_t dy = c.y - node->y, di = c.i - node->i, dq = c.q - node->q;
    return dy * dy + di * di + dq * dq;
}

}  // namespace

// Returns the zero-based position of the colour in the list, which must not be empty. The first
// colour wins outright inside its radius, even where another one is closer; outside it the nearest
// colour wins, and a tie goes to the earlier one.
int16_t repreClassOf(const YiqTriple &c, const repre_info *list) {
    const repre_color *first = list->next;
    const int32_t d0 = squaredYiq(c, first);
    // The radius is already on the squared scale, so no root is taken. With a radius of 200, a
    // squared distance of 150 gives class 0 at once.
    if (first->radius > d0) return 0;
    int16_t best = 0;
    int32_t bestDistance = d0;
    int16_t position = 1;
    for (const repre_color *node = first->next; node != list; node = node->next, ++position) {
        const int32_t d = squaredYiq(c, node);
        if (d < bestDistance) {
            best = position;
            bestDistance = d;
        }
    }
    return best;
}

// Compares in RGB, unlike repreClassOf, which compares in YIQ. The result is 1 on every path, so
// it tells nothing about success; with an empty list *position keeps the caller's value.
int findNearestRepreColor(repre_info **list, const int16_t colour[3], int16_t *position) {
    if (list == nullptr || *list == nullptr || colour == nullptr || position == nullptr) return 1;
    const repre_info *sentinel = *list;
    int32_t best = 0;
    int16_t at = 0;
    for (const repre_color *node = sentinel->next; node != sentinel; node = node->next, ++at) {
        const int32_t dr = colour[0] - node->r, dg = colour[1] - node->g, db = colour[2] - node->b;
        const int32_t d = dr * dr + dg * dg + db * db;
        if (at == 0 || d < best) {
            best = d;
            *position = at;
        }
    }
    return 1;
}

// Turns the selector into one black-or-white decision per palette index. Code 1 makes class 0
// black, code 2 class 1; a negative code makes everything except that class black. The sign is
// removed from sel->code itself, so a selector must get its code again before it is reused.
void decodeRepreSelector(RepreBinSelector *sel, repre_info **list, bool black[256]) {
    bool inverted = false;
    if (sel->code < 0) {
        sel->code = static_cast<int16_t>(-sel->code);
        inverted = true;
    }
    int16_t target = 0;
    if (sel->code == kNearestToColour) {
        const int16_t colour[3] = {sel->r, sel->g, sel->b};
        findNearestRepreColor(list, colour, &target);
    } else {
        target = static_cast<int16_t>(sel->code - 1);
    }
    // Indices past the palette's end keep this false and stay white, even for an inverted
    // selection.
    std::memset(black, 0, 256 * sizeof(bool));
    if (list == nullptr || *list == nullptr || (*list)->next == *list) return;
    // The class depends only on the palette index: decide each index's bit once.
    const ColorClusterContext &context = colorContext;
    const int entries = context.paletteCount < 0     ? 0
                        : context.paletteCount > 256 ? 256
                                                     : context.paletteCount;
    for (int k = 0; k < entries; ++k) {
        const bool isTarget = repreClassOf(context.paletteYiq[k], *list) == target;
        black[k] = inverted ? !isTarget : isTarget;
    }
}

// The classes are worked out from the palette in the shared colour context, so the context must
// still describe this image when the call is made. A bin without pixels gets them here; one that
// has them must be large enough.
int binarizeByRepreColors(const CPict *image, int32_t rect[4], CPict *bin, RepreBinSelector *sel,
                          repre_info **list) {
    if (image == nullptr || rect == nullptr || bin == nullptr || sel == nullptr)
        return ENG_ERR_PARAM;
    if (bin->data != nullptr && !binHoldsImage(image, bin)) return ENG_ERR_PARAM;
    bool black[256];
    decodeRepreSelector(sel, list, black);
    if (bin->data == nullptr) {
        const int made = createBinImageLike(image, bin);
        if (made != ENG_OK) return made;
    }
    normalizeRectToImage(image, rect);
    // The loop below only sets bits, so the rectangle has to be blank beforehand.
    eraseBinSpan(bin, rect[0], rect[2], rect[1], rect[3]);
    if (image->depth != 8 || image->data == nullptr) return ENG_OK;
    for (int32_t y = rect[1]; y <= rect[3]; ++y) {
        const unsigned char *src = image->data + static_cast<size_t>(y) * image->cje;
        unsigned char *dst = bin->data + static_cast<size_t>(y) * bin->cje;
        // The highest bit of a byte is the leftmost pixel: x = 10 goes to byte 1 with mask 0x80 >>
        // 2 = 0x20.
        for (int32_t x = rect[0]; x <= rect[2]; ++x)
            if (black[src[x]]) dst[x >> 3] |= static_cast<unsigned char>(0x80u >> (x & 7));
    }
    return ENG_OK;
}

// Unsuitable input returns ENG_OK with *angle untouched, so the caller cannot tell it from the
// status. An image 3 or 4 rows high is accepted but has no room for the 5 x 5 window, and its
// angle is 0.
int estimateEdgeDirection(const CPict *grey, CPict *edge, double *angle) {
    if (grey == nullptr || edge == nullptr || angle == nullptr || grey->data == nullptr ||
        grey->depth != 8 || grey->height < 3)
        return ENG_OK;
    if (engine_common::makeEdgeImageLike(grey, edge) != ENG_OK) return ENG_ERR_MEMORY;
    // Each kernel's weights add up to 0, so an even area gives no response. This one answers to
    // left-right differences, ky to up-down ones.
    static const int kx[5][5] = {{-2, -1, 0, 1, 2},
                                 {-3, -2, 0, 2, 3},
                                 {-4, -3, 0, 3, 4},
                                 {-3, -2, 0, 2, 3},
                                 {-2, -1, 0, 1, 2}};
    static const int ky[5][5] = {{2, 3, 4, 3, 2},
                                 {1, 2, 3, 2, 1},
                                 {0, 0, 0, 0, 0},
                                 {-1, -2, -3, -2, -1},
                                 {-2, -3, -4, -3, -2}};
    // Borrows the first channel histogram of the shared context as its angle counters, which
    // overwrites what a colour extraction left there.
    int32_t *counters = colorContext.channelHistograms[0];
    std::memset(counters, 0, 256 * sizeof(int32_t));
    // Columns 2 .. cje - 3 of the source (its padding takes part), within the edge image's row.
    const int32_t last = std::min(grey->cje - 3, edge->cje - 1);
    for (int32_t y = 2; y + 2 < grey->height; ++y) {
        unsigned char *out = edge->data + static_cast<size_t>(y) * edge->cje;
        for (int32_t x = 2; x <= last; ++x) {
            int sx = 0, sy = 0;
            for (int r = 0; r < 5; ++r) {
                const unsigned char *row =
                    grey->data + static_cast<size_t>(y - 2 + r) * grey->cje + (x - 2);
                for (int c = 0; c < 5; ++c) {
                    sx += kx[r][c] * row[c];
                    sy += ky[r][c] * row[c];
                }
            }
            // Dropping the signs folds all directions into 0 to 90 degrees, so slopes of 30 and
            // 150 degrees are counted together.
            const double gx = std::abs(sx), gy = std::abs(sy);
            // The positive weights of a kernel sum to 23, so one response can reach 23 * 255 =
            // 5865. A sixteenth of that is 366, which still needs the limit of 255.
            int m = static_cast<int>(std::sqrt(gx * gx + gy * gy) * 0.0625);
            if (m > 255) m = 255;
            out[x] = static_cast<unsigned char>(m);
            // Only magnitudes above 10 vote. There are 2.8 counters per degree, so 90 degrees
            // lands near 252, inside the 256 counters.
            if (m > 10) ++counters[static_cast<int>(std::atan2(gy, gx) * 2.8 * 180.0 / M_PI)];
        }
    }
    int peak = 0;
    // A tie keeps the smaller angle, and with no votes the peak stays 0. Dividing by 2.8 turns the
    // counter back into degrees: 126 gives 45.
    for (int k = 1; k < 255; ++k)
        if (counters[k] > counters[peak]) peak = k;
    *angle = peak / 2.8;
    return ENG_OK;
}

}  // namespace eng

// Takes the colour around the rectangle as background: two colours are extracted inside, the one
// nearest the surrounding ring's mean stays white and the rest turns black. The extraction must
// come before binarizeByRepreColors, which needs its list.
int ColorImageLocalBinarization(CPict *image, int32_t *rect, CPict *bin) {
    if (image == nullptr || rect == nullptr || bin == nullptr || image->depth != 8 ||
        image->palette == nullptr || image->palnum <= 0 || image->data == nullptr)
        return ENG_ERR_PARAM;
    if (bin->data != nullptr && !eng::binHoldsImage(image, bin)) return ENG_ERR_PARAM;
    if (eng::rectMissesImage(image, rect)) return ENG_ERR_PARAM;
    normalizeRectToImage(image, rect);
    repre_info *list = nullptr;
    int status = RepresentativeColorExtranction(image, rect, 2, &list);
    if (status != ENG_OK) return status;

    // Mean colour of the ring of pixels just outside the rectangle.
    int32_t sum[3] = {0, 0, 0};
    int32_t ring = 0;
    auto add = [&](int32_t x, int32_t y) {
        const unsigned char index = image->data[static_cast<size_t>(y) * image->cje + x];
        if (index >= image->palnum) return;  // no colour to add
        const PaletteEntry &e = image->palette[index];
        sum[0] += e.red;
        sum[1] += e.green;
        sum[2] += e.blue;
        ++ring;
    };
    const int32_t left = rect[0], top = rect[1], right = rect[2], bottom = rect[3];
    // A side lying on the image border has no outside pixels and is skipped. The four diagonal
    // corner pixels belong to no side and are not counted.
    if (top > 0)
        for (int32_t x = left; x <= right; ++x) add(x, top - 1);
    if (bottom < image->height - 1)
        for (int32_t x = left; x <= right; ++x) add(x, bottom + 1);
    if (left > 0)
        for (int32_t y = top; y <= bottom; ++y) add(left - 1, y);
    if (right < image->width - 1)
        for (int32_t y = top; y <= bottom; ++y) add(right + 1, y);

    eng::RepreBinSelector selector{};
    if (ring > 0) {
        // The negative code inverts the choice: the class nearest to the ring's mean is the one
        // left white.
        selector.code = -eng::kNearestToColour;
        selector.r = static_cast<int16_t>(sum[0] / ring);
        selector.g = static_cast<int16_t>(sum[1] / ring);
        selector.b = static_cast<int16_t>(sum[2] / ring);
    } else {
        selector.code = -1;  // no ring: the most populous colour is the background
    }
    selector.outputPresent = 1;
    status = eng::binarizeByRepreColors(image, rect, bin, &selector, &list);
    free_repre_info(&list);
    return status;
}
