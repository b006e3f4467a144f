/*
 * image_pyramid.cpp: the page and its four successive halvings.
 *
 *   InitImageInfo, ClearImageInfo, make_shrink_image_all
 *   Halving rows   eng::halveBinRows (with the pair-OR table)
 */
#include <algorithm>
#include <cstring>

#include "bin_halving.h"
#include "enomen.h"

namespace {

// Entry v: bit k set when bit 2k or bit 2k + 1 of v is set (8 pixels halved into 4).
struct PairOrTable {
    unsigned char entry[256];
};

constexpr PairOrTable makePairOr() {
    PairOrTable t{};
    for (int v = 0; v < 256; ++v) {
        int e = 0;
        for (int k = 0; k < 4; ++k) {
            if (v & (3 << (2 * k))) e |= 1 << k;
        }
        t.entry[v] = static_cast<unsigned char>(e);
    }
    return t;
}

constexpr PairOrTable kPairOr = makePairOr();

// One output row from one or two source rows (lower null for an odd last row).
void halveRow(const unsigned char *upper, const unsigned char *lower, int32_t srcCje,
              unsigned char *out, int32_t dstCje) {
    const unsigned char *t = kPairOr.entry;
    const int32_t whole = std::min(srcCje / 2, dstCje);
    if (lower != nullptr) {
        for (int32_t j = 0; j < whole; ++j) {
            out[j] = static_cast<unsigned char>((t[upper[2 * j]] | t[lower[2 * j]]) << 4 |
                                                t[upper[2 * j + 1]] | t[lower[2 * j + 1]]);
        }
    } else {
        for (int32_t j = 0; j < whole; ++j) {
            out[j] = static_cast<unsigned char>(t[upper[2 * j]] << 4 | t[upper[2 * j + 1]]);
        }
    }
    if (srcCje % 2 != 0 && srcCje / 2 < dstCje) {
        const unsigned last = t[upper[srcCje - 1]] | (lower != nullptr ? t[lower[srcCje - 1]] : 0);
        out[srcCje / 2] = static_cast<unsigned char>(last << 4);
    }
}

// Record s halved into record d: new zeroed buffer, geometry, resolutions. 1 or -111.
int halveRecord(const CPict &s, CPict &d) {
    const int32_t cje = ((4 * s.cje + 7) / 8 + 3) / 4 * 4;
    const int32_t height = (s.height + 1) / 2;
    d.cje = cje;
    d.height = height;
    d.width = cje * 8;
    d.xres = s.xres;
    d.yres = s.yres;
    d.res = s.res;
    d.data = static_cast<unsigned char *>(
        engineCalloc(static_cast<unsigned long>(cje) * static_cast<unsigned long>(height), 1));
    if (d.data == nullptr) return ENG_ERR_MEMORY;
    eng::halveBinRows(s.data, s.cje, s.height, d.data, cje);
    return ENG_OK;
}

}  // namespace

namespace eng {

void halveBinRows(const unsigned char *src, int32_t srcCje, int32_t srcHeight, unsigned char *dst,
                  int32_t dstCje) {
    for (int32_t r = 0; r < srcHeight / 2; ++r) {
        const unsigned char *upper = src + static_cast<size_t>(2 * r) * srcCje;
        halveRow(upper, upper + srcCje, srcCje, dst + static_cast<size_t>(r) * dstCje, dstCje);
    }
    if (srcHeight % 2 != 0) {
        halveRow(src + static_cast<size_t>(srcHeight - 1) * srcCje, nullptr, srcCje,
                 dst + static_cast<size_t>(srcHeight / 2) * dstCje, dstCje);
    }
}

}  // namespace eng

/*
 * InitImageInfo
 *   out: info, every record zeroed, then its xres, yres and res set to resolution
 * Notes:
 *   1. Nothing is allocated; buffers the records held are forgotten, not released.
 */
void InitImageInfo(ImageInfo *info, int16_t resolution) {
    if (info == nullptr) return;
    for (CPict &p : info->pict) {
        std::memset(&p, 0, sizeof p);
        p.xres = p.yres = p.res = resolution;
    }
}

/* ClearImageInfo: each pixel buffer released (engineFree) and nulled; other fields stay. */
void ClearImageInfo(ImageInfo *info) {
    if (info == nullptr) return;
    for (CPict &p : info->pict) {
        engineFree(p.data);
        p.data = nullptr;
    }
}

/*
 * make_shrink_image_all
 *   in/out: info, record 0 the 1-bit page; records 1 to 4 rebuilt
 *   Return: 1; 0 record 0 without pixels (records 1 to 4 untouched); -111 out of memory
 * Notes:
 *   1. A halved record has cje (4c + 7) / 8 rounded up to 4, (h + 1) / 2 rows, width 8 x cje,
 *      and its source's resolutions; its other fields are as InitImageInfo left them.
 */
int make_shrink_image_all(ImageInfo *info) {
    if (info == nullptr || info->pict[0].data == nullptr) return ENG_NOTHING;
    for (int i = 1; i < 5; ++i) {
        engineFree(info->pict[i].data);
        info->pict[i].data = nullptr;
    }
    for (int i = 1; i < 5; ++i) {
        if (halveRecord(info->pict[i - 1], info->pict[i]) != ENG_OK) return ENG_ERR_MEMORY;
    }
    return ENG_OK;
}
