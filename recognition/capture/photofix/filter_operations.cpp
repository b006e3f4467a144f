// Kernel tables, channel planes and the 3 x 3 maximum and minimum.
#include "filter_operations.h"

#include <algorithm>

#include "photofix.h"
#include "stage_images.h"
#include "vktalloc9.h"

namespace cap {

namespace {

// The depth is looked at only after the record has passed its check; the filters and plane
// functions rely on this before they compute any row address.
bool validImage(const CPict *image, int16_t depth) {
    return CheckCPictParameter(image) == PF_OK && image->depth == depth;
}

// Max and Min are passed as the Rank parameter, so one filter body serves both. Both operations
// are associative, which is why ranking along rows and then down columns gives the same result as
// ranking all nine neighbours together.
struct Max {
    static uint8_t of(uint8_t a, uint8_t b) { return a > b ? a : b; }
};
struct Min {
    static uint8_t of(uint8_t a, uint8_t b) { return a < b ? a : b; }
};

// The rank of three neighbours along a row, for x in 1 .. w - 2.
template <class Rank>
void rankRow(const unsigned char *__restrict in, unsigned char *__restrict out, int32_t w) {
    // The first and last positions of the output are not written, and rankColumn does not read
    // them.
    for (int32_t x = 1; x < w - 1; ++x) out[x] = Rank::of(Rank::of(in[x - 1], in[x]), in[x + 1]);
}

// Combines three rows of row ranks into the final rank. The output is the image row itself, so
// skipping x = 0 and x = w - 1 is what keeps the outer columns unchanged.
template <class Rank>
void rankColumn(const unsigned char *__restrict up, const unsigned char *__restrict mid,
                const unsigned char *__restrict down, unsigned char *__restrict out, int32_t w) {
    for (int32_t x = 1; x < w - 1; ++x) out[x] = Rank::of(Rank::of(up[x], mid[x]), down[x]);
}

// The 3 x 3 rank filter in place: the row ranks of the rows above, at and below a row are taken
// before the row is overwritten, so three rows of row ranks stand in for a copy of the image.
template <class Rank>
int16_t rankFilter3x3(CPict *image) {
    if (!validImage(image, 8)) return PF_BAD_PARAMETER;
    const int32_t w = image->width;
    const int32_t h = image->height;
    // Without an inner pixel there is nothing to filter; the image stays as it is and this counts
    // as success.
    if (w < 3 || h < 3) return PF_OK;
    WorkBuffer<unsigned char> ring(3 * static_cast<unsigned long>(w));
    if (!ring.data) return PF_NO_MEMORY;
    auto rowOf = [&](int32_t y) { return image->data + static_cast<long>(y) * image->cje; };
    // Row y uses slot y % 3. At y = 4 the rows 3, 4 and 5 sit in slots 0, 1 and 2, and row 5 has
    // replaced row 2, which is no longer needed.
    auto ranksOf = [&](int32_t y) { return ring.data + static_cast<long>(y % 3) * w; };
    // The loop computes only the row below, so the first two rows have to be ranked beforehand.
    rankRow<Rank>(rowOf(0), ranksOf(0), w);
    rankRow<Rank>(rowOf(1), ranksOf(1), w);
    for (int32_t y = 1; y < h - 1; ++y) {
        // Row y + 1 is ranked while it still holds its original pixels; the next turn overwrites
        // it. Reading neighbours from the image instead of the ring would feed filtered values
        // back into the filter.
        rankRow<Rank>(rowOf(y + 1), ranksOf(y + 1), w);
        rankColumn<Rank>(ranksOf(y - 1), ranksOf(y), ranksOf(y + 1), rowOf(y), w);
    }
    return PF_OK;
}

// A 24-bit image filtered plane by plane into dst.
int16_t filterColour(const CPict *src, CPict *dst, int16_t (*filter)(CPict *)) {
    if (!validImage(src, 24) || !dst) return PF_BAD_PARAMETER;
    WorkImage planes[3];
    CPict split[3];
    int16_t status = splitPlanes(src, split);
    if (status != PF_OK) return status;
    // The record is copied, not the pixels: split and planes then point at the same buffers, so
    // split must not be released separately.
    for (int c = 0; c < 3; ++c) planes[c].pict = split[c];
    for (int c = 0; c < 3; ++c) {
        if ((status = filter(&planes[c].pict)) != PF_OK) return status;
        split[c] = planes[c].pict;
    }
    return mergePlanes(split, dst);
}

}  // namespace

// Only the first half of the weights and the middle one are read, so the kernel has to be
// symmetric about its centre. For n = 3 the weights 0 to 4 get tables of their own, and position 5
// shares table 3 and position 8 table 0.
int16_t makeKernelTables(const double *weights, int32_t n, KernelTables *out) {
    if (!weights || !out || n < 3) return PF_BAD_PARAMETER;
    const long cells = static_cast<long>(n) * n;
    const long own = cells / 2 + 1;
    auto **tables =
        static_cast<uint8_t **>(CALLOC(static_cast<unsigned long>(cells), sizeof(uint8_t *)));
    auto *entries = static_cast<uint8_t *>(CALLOC(static_cast<unsigned long>(own), 256));
    if (!tables || !entries) {
        FREE(tables, cells * sizeof(uint8_t *));
        FREE(entries, own * 256);
        return PF_NO_MEMORY;
    }
    for (long k = 0; k < own; ++k) {
        tables[k] = entries + k * 256;
        for (int level = 0; level < 256; ++level) {
            // Adding 0.5 before truncation rounds to nearest: level 255 with weight 1/9 gives
            // 28.83 and is stored as 28. A negative weight ends at 0 for every level, since a byte
            // table cannot hold a negative product.
            const double v = level * weights[k] + 0.5;
            tables[k][level] = static_cast<uint8_t>(std::clamp(static_cast<int>(v), 0, 255));
        }
    }
    for (long k = own; k < cells; ++k) tables[k] = tables[cells - 1 - k];
    *out = {n, tables, entries};
    return PF_OK;
}

// The pointers in tables lead into the single entries block, so two releases cover everything.
// Their sizes are worked out from size, which must therefore not change after makeKernelTables.
void releaseKernelTables(KernelTables *tables) {
    if (!tables) return;
    const long cells = static_cast<long>(tables->size) * tables->size;
    FREE(tables->tables, cells * sizeof(uint8_t *));
    FREE(tables->entries, (cells / 2 + 1) * 256);
    *tables = KernelTables{};
}

int16_t splitPlanes(const CPict *src, CPict *planes) {
    if (!validImage(src, 24) || !planes) return PF_BAD_PARAMETER;
    // A copy of the record that only describes the planes to allocate. It still points at the
    // source's pixels, so it must not be cleared.
    CPict shape = *src;
    shape.depth = 8;
    shape.cje = CalculateCje(src->width, 8);
    // All three records are initialised before the first allocation, so that the cleanup below can
    // clear each of them however far the allocations got.
    for (int c = 0; c < 3; ++c) InitCPictInfo(&planes[c]);
    for (int c = 0; c < 3; ++c) {
        if (allocateStageImage(&shape, &planes[c]) != PF_OK) {
            for (int k = 0; k < 3; ++k) ClearCPictInfo(&planes[k]);
            return PF_NO_MEMORY;
        }
    }
    for (int32_t y = 0; y < src->height; ++y) {
        const unsigned char *p = src->data + static_cast<long>(y) * src->cje;
        unsigned char *out[3];
        for (int c = 0; c < 3; ++c) out[c] = planes[c].data + static_cast<long>(y) * shape.cje;
        for (int32_t x = 0; x < src->width; ++x, p += 3) {
            out[0][x] = p[0];
            out[1][x] = p[1];
            out[2][x] = p[2];
        }
    }
    return PF_OK;
}

int16_t mergePlanes(const CPict *planes, CPict *dst) {
    if (!planes || !dst) return PF_BAD_PARAMETER;
    for (int c = 0; c < 3; ++c) {
        if (!validImage(&planes[c], 8) || planes[c].width != planes[0].width ||
            planes[c].height != planes[0].height)
            return PF_BAD_PARAMETER;
    }
    CPict shape = planes[0];
    shape.depth = 24;
    shape.cje = CalculateCje(shape.width, 24);
    const int16_t status = allocateStageImage(&shape, dst);
    if (status != PF_OK) return status;
    for (int32_t y = 0; y < shape.height; ++y) {
        const unsigned char *in[3];
        // Each plane is addressed with its own cje, because only width and height were required to
        // match.
        for (int c = 0; c < 3; ++c) in[c] = planes[c].data + static_cast<long>(y) * planes[c].cje;
        unsigned char *p = dst->data + static_cast<long>(y) * dst->cje;
        for (int32_t x = 0; x < shape.width; ++x, p += 3) {
            p[0] = in[0][x];
            p[1] = in[1][x];
            p[2] = in[2][x];
        }
    }
    return PF_OK;
}

// Dilation: a bright pixel spreads to its neighbours, so dark strokes on a light ground get
// thinner.
int16_t maxFilter3x3(CPict *image) {
    return rankFilter3x3<Max>(image);
}

// Erosion: a dark pixel spreads to its neighbours, so dark strokes on a light ground get thicker.
int16_t minFilter3x3(CPict *image) {
    return rankFilter3x3<Min>(image);
}

// The channels are ranked independently, so colours absent from the source can appear: (200, 0, 0)
// beside (0, 200, 0) can give (200, 200, 0).
int16_t maxFilter3x3Colour(const CPict *src, CPict *dst) {
    return filterColour(src, dst, maxFilter3x3);
}

// As with the maximum, the channels do not stay together: the same two neighbours give (0, 0, 0).
int16_t minFilter3x3Colour(const CPict *src, CPict *dst) {
    return filterColour(src, dst, minFilter3x3);
}

}  // namespace cap
