/*
 * bin_scale_xy.cpp: nearest-neighbour scaling of a 1-bit image by separate factors.
 *
 *   scaleBinImageXY
 *
 * A build with its own form of the scaling leaves this file out and defines the name over it.
 */
#include <algorithm>

#include "bin_image.h"
#include "enomen.h"
#include "pict_helpers.h"
#include "base/bits_stage.h"
#include "imageprep/imageprep_stage.h"

namespace {

using eng::roundUp4;

// Releases a record's pixels and leaves it without any.
void dropPixels(CPict *p) {
    if (p->data != nullptr) IFREE(p->data, 0);
    p->data = nullptr;
}

}  // namespace

/*
 * scaleBinImageXY
 * Notes:
 *   1. Column x' reads source column trunc(x' / fx + 0.5), row y' source row trunc(y' / fy +
 *      0.5); the map ends at the first column reaching the source width, the rows at the
 *      source height or after H rows.
 *   2. A height of 0 (or a source without rows) gives a white record; with no rows it has no
 *      buffer, which is no memory failure.
 */
int scaleBinImageXY(CPict *dst, const CPict *src, double fx, double fy) {
    if (dst == nullptr || src == nullptr) return ENG_ERR_PARAM;
    dst->data = nullptr;
    if (eng::copyHeaderUnshared(src, dst) != ENG_OK) return ENG_ERR_MEMORY;
    dst->data = nullptr;
    const double W = src->width * fx + 0.5;
    if (src->data == nullptr) return ENG_OK;
    const auto wt = static_cast<int32_t>(W);
    const int32_t cje = roundUp4(wt / 8 + 1);
    const auto H = static_cast<int32_t>(src->height * fy + 0.5);
    dst->cje = cje;
    dst->width = cje * 8;
    dst->height = std::max(H, 0);
    if (H > 0) {
        dst->data = allocImageBuffer(static_cast<uint32_t>(cje) * static_cast<uint32_t>(H));
        if (dst->data == nullptr) return ENG_ERR_MEMORY;
    }
    if (H <= 0 || src->height <= 0 || fx <= 0 || fy <= 0) return ENG_OK;

    const int32_t columns = std::min(cje * 8, wt);
    auto *map = static_cast<int32_t *>(MALLOC(sizeof(int32_t) * std::max(columns, 1)));
    if (map == nullptr) {
        dropPixels(dst);
        return ENG_ERR_MEMORY;
    }
    int32_t mapped = 0;
    for (; mapped < columns; ++mapped) {
        const auto sx = static_cast<int32_t>(mapped / fx + 0.5);
        if (sx >= src->width) break;
        map[mapped] = sx;
    }
    for (int32_t y = 0; y < H; ++y) {
        const auto sy = static_cast<int32_t>(y / fy + 0.5);
        if (sy >= src->height) break;
        const unsigned char *from = src->data + static_cast<size_t>(sy) * src->cje;
        unsigned char *to = dst->data + static_cast<size_t>(y) * cje;
        for (int32_t x = 0; x < mapped; ++x) {
            const int32_t sx = map[x];
            if ((sx >> 3) < src->cje && (from[sx >> 3] & (0x80 >> (sx & 7))) != 0) {
                to[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
            }
        }
    }
    FREE(map, 0);
    return ENG_OK;
}
