/*
 * bin_utilities.cpp: small operations on 1-bit images and ruled-line lists.
 *
 *   Masks        intersectBinRect
 *   Line lists   getHProjection, getVProjection
 *   Bands        isUniformBandH, isUniformBandV
 *   Chains       sumChainDisplacement
 *   Statistics   meanWithinOneDeviation, countWithinOneDeviation
 *   Morphology   closeBinRect, dilateBinRect, erodeBinRect
 *   Shrinking    shrinkBinImageByDensity
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "bin_image.h"
#include "enomen.h"
#include "pict_helpers.h"
#include "segmentation/segmentation_stage.h"
#include "base/boxes_stage.h"
#include "base/bits_stage.h"
#include "ruledlines/ruledlines_stage.h"
#include "imageprep/imageprep_stage.h"

namespace {

using eng::roundUp4;

constexpr double kSolidBand = 80;   // percent black above which a band is uniform
constexpr int32_t kBandMargin = 5;  // percent of the band left out on every side

inline bool pixel(const CPict *p, int32_t x, int32_t y) {
    return (p->data[static_cast<size_t>(y) * p->cje + (x >> 3)] & (0x80 >> (x & 7))) != 0;
}

inline void putPixel(CPict *p, int32_t x, int32_t y, bool black) {
    unsigned char &byte = p->data[static_cast<size_t>(y) * p->cje + (x >> 3)];
    const auto bit = static_cast<unsigned char>(0x80 >> (x & 7));
    byte = black ? static_cast<unsigned char>(byte | bit) : static_cast<unsigned char>(byte & ~bit);
}

// The (length, gap) pairs of a ruled-line list; length and position read by the callers.
template <class Length, class Position>
int32_t *lineProfile(const RULED_LINE *head, Length length, Position position,
                     const char *message) {
    const int32_t n = head != nullptr ? countRuledLines(head) : 0;
    auto *profile = static_cast<int32_t *>(MALLOC(static_cast<unsigned long>(n) * 8 + 1));
    if (profile == nullptr) {
        std::fputs(message, stderr);
        return nullptr;
    }
    int32_t i = 0;
    if (head != nullptr) {
        for (const RULED_LINE *l = head->next; l != head && i < n; l = l->next, ++i) {
            profile[2 * i] = length(l) >> 3;
            profile[2 * i + 1] = l->next != head ? position(l->next) - position(l) : 0;
        }
    }
    return profile;
}

// The uniform-band test over a profile of n entries from fill (1 or -111).
template <class Fill>
int uniformBand(int32_t *flag, const int32_t *rect, const CPict *image, int32_t n, Fill fill) {
    double ratio = 0;
    if (blackRatioInRect(&ratio, image, rect, kBandMargin, 1) == ENG_ERR_MEMORY) {
        return ENG_ERR_MEMORY;
    }
    if (ratio > kSolidBand) {
        *flag = 1;
        return 1;
    }
    auto *counts = static_cast<int32_t *>(MALLOC(sizeof(int32_t) * static_cast<unsigned long>(n)));
    if (counts == nullptr) return ENG_ERR_MEMORY;
    std::memset(counts, 0, sizeof(int32_t) * static_cast<size_t>(n));
    if (fill(counts) == ENG_ERR_MEMORY) {
        FREE(counts, 0);
        return ENG_ERR_MEMORY;
    }
    double sum = 0, squares = 0;
    for (int32_t i = 0; i < n; ++i) sum += counts[i];
    const double mean = sum / n;
    for (int32_t i = 0; i < n; ++i) squares += (counts[i] - mean) * (counts[i] - mean);
    FREE(counts, 0);
    if (std::sqrt(squares / n) < mean / 4) *flag = 1;
    return 1;
}

// The 3 x 3 neighbourhood of (x, y) in src, pixels outside the image white: any black (OR) or
// all black (AND).
bool neighbourhood(const CPict *src, int32_t x, int32_t y, bool all) {
    const int32_t w = src->cje * 8;
    for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
            const int32_t nx = x + dx, ny = y + dy;
            const bool black =
                nx >= 0 && ny >= 0 && nx < w && ny < src->height && pixel(src, nx, ny);
            if (all && !black) return false;
            if (!all && black) return true;
        }
    }
    return all;
}

void morphRect(const CPict *src, CPict *dst, const int32_t *rect, bool erode) {
    if (src == nullptr || dst == nullptr || rect == nullptr || src->data == nullptr ||
        dst->data == nullptr) {
        return;
    }
    const int32_t w = std::min(src->cje, dst->cje) * 8;
    const int32_t h = std::min(src->height, dst->height);
    const int32_t x0 = std::max(0, std::min(rect[0], rect[2]));
    const int32_t x1 = std::min(w - 1, std::max(rect[0], rect[2]));
    const int32_t y0 = std::max(0, std::min(rect[1], rect[3]));
    const int32_t y1 = std::min(h - 1, std::max(rect[1], rect[3]));
    for (int32_t y = y0; y <= y1; ++y) {
        for (int32_t x = x0; x <= x1; ++x) putPixel(dst, x, y, neighbourhood(src, x, y, erode));
    }
}

}  // namespace

/*
 * intersectBinRect
 * Notes:
 *   1. The rectangle's own left and right columns and everything outside it are left as they
 *      were; its rows and columns are held to the image.
 */
int intersectBinRect(const CPict *mask, CPict *target, const int32_t *rect) {
    if (mask == nullptr || target == nullptr || rect == nullptr) return -1;
    if (mask->width != target->width || mask->height != target->height) return -1;
    if (mask->data == nullptr || target->data == nullptr) return 0;
    const int32_t cje = std::min(mask->cje, target->cje);
    const int32_t top = std::max(0, rect[1]);
    const int32_t bottom = std::min(rect[3], mask->height - 1);
    const int32_t from = std::max(0, rect[0] + 1);
    const int32_t to = std::min(rect[2] - 1, cje * 8 - 1);
    for (int32_t y = top; y <= bottom; ++y) {
        const unsigned char *m = mask->data + static_cast<size_t>(y) * mask->cje;
        unsigned char *t = target->data + static_cast<size_t>(y) * mask->cje;
        for (int32_t x = from; x <= to; ++x) {
            if ((m[x >> 3] & (0x80 >> (x & 7))) == 0) {
                t[x >> 3] &= static_cast<unsigned char>(~(0x80 >> (x & 7)));
            }
        }
    }
    return 0;
}

int32_t *getHProjection(const RuledLinePair *pair) {
    return lineProfile(
        pair != nullptr ? pair->horizontal : nullptr,
        [](const RULED_LINE *l) { return l->x1 - l->x0; },
        [](const RULED_LINE *l) { return l->y0; }, "getHProjection: Malloc Error !!!\n");
}

int32_t *getVProjection(const RuledLinePair *pair) {
    return lineProfile(
        pair != nullptr ? pair->vertical : nullptr,
        [](const RULED_LINE *l) { return l->y1 - l->y0; },
        [](const RULED_LINE *l) { return l->x0; }, "getVProjection: Malloc Error !!!\n");
}

/*
 * isUniformBandH
 * Notes:
 *   1. Over 80 % black (5 % margin) is uniform; else the column profile is, when its standard
 *      deviation is under a quarter of its mean.
 */
int isUniformBandH(int32_t *flag, const int32_t *rect, const CPict *image) {
    if (flag == nullptr || rect == nullptr || image == nullptr || image->data == nullptr) return 0;
    *flag = 0;
    if (rect[0] < 0 || rect[1] < 0 || rect[2] >= image->width || rect[3] >= image->height ||
        rect[3] < rect[1]) {
        return 0;
    }
    const int32_t n = rect[2] - rect[0] + 1;
    if (n <= 0) return 0;
    return uniformBand(flag, rect, image, n, [&](int32_t *counts) {
        return getColumnProjectionInRect(counts, image, rect);
    });
}

int isUniformBandV(int32_t *flag, const int32_t *rect, const CPict *image) {
    if (flag == nullptr || rect == nullptr || image == nullptr || image->data == nullptr) return 0;
    *flag = 0;
    if (rect[0] < 0 || rect[1] < 0 || rect[2] >= image->width || rect[3] >= image->height ||
        rect[2] < rect[0]) {
        return 0;
    }
    const int32_t n = rect[3] - rect[1] + 1;
    if (n <= 0) return 0;
    return uniformBand(flag, rect, image, n, [&](int32_t *counts) {
        return getRowProjectionInRect(counts, image, rect);
    });
}

void sumChainDisplacement(const uint8_t *codes, int32_t first, int32_t end, int32_t *dx,
                          int32_t *dy) {
    int32_t x = 0, y = 0;
    for (int32_t i = first; codes != nullptr && i < end; ++i) {
        if (codes[i] <= 7) stepChainCode(&x, &y, codes[i]);
    }
    if (dx != nullptr) *dx = x;
    if (dy != nullptr) *dy = y;
}

namespace {

// Mean and sample standard deviation of the values (count > 1).
void meanAndDeviation(const double *values, int32_t count, double *mean, double *deviation) {
    double sum = 0;
    for (int32_t i = 0; i < count; ++i) sum += values[i];
    const double m = sum / count;
    double squares = 0;
    for (int32_t i = 0; i < count; ++i) squares += (values[i] - m) * (values[i] - m);
    *mean = m;
    *deviation = std::sqrt(squares / (count - 1));
}

}  // namespace

double meanWithinOneDeviation(const double *values, int32_t count) {
    if (values == nullptr || count <= 0) return 0;
    if (count == 1) return values[0];
    double m = 0, s = 0;
    meanAndDeviation(values, count, &m, &s);
    double sum = 0;
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (values[i] >= m - s && values[i] <= m + s) {
            sum += values[i];
            ++n;
        }
    }
    return n > 0 ? sum / n : m;
}

int32_t countWithinOneDeviation(const double *values, int32_t count, double *variance) {
    if (variance != nullptr) *variance = 0;
    if (values == nullptr || count <= 0) return 0;
    if (count == 1) return 1;
    double m = 0, s = 0;
    meanAndDeviation(values, count, &m, &s);
    if (variance != nullptr) *variance = s * s;
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (values[i] >= m - s && values[i] <= m + s) ++n;
    }
    return n;
}

/*
 * closeBinRect
 * Notes:
 *   1. The rectangle of src is dilated into a white work image of src's size, which is eroded
 *      into dst; a dst without pixels is first made a white image of src's size.
 */
int closeBinRect(const CPict *src, CPict *dst, const int32_t *rect) {
    if (src == nullptr || dst == nullptr || rect == nullptr || src->depth != 1 ||
        src->data == nullptr) {
        return -1;
    }
    const unsigned long bytes = static_cast<unsigned long>(src->cje) * src->height;
    CPict work = *src;
    work.filename = nullptr;
    work.palette = nullptr;
    work.palnum = 0;
    work.data = static_cast<unsigned char *>(ICALLOC(bytes > 0 ? bytes : 1, 1));
    if (work.data == nullptr) return -1;
    if (dst->data == nullptr) {
        unsigned char *pixels = static_cast<unsigned char *>(ICALLOC(bytes > 0 ? bytes : 1, 1));
        if (pixels == nullptr) {
            IFREE(work.data, bytes);
            return -1;
        }
        dst->data = nullptr;
        if (eng::copyHeaderUnshared(src, dst) != ENG_OK) {
            IFREE(pixels, bytes);
            IFREE(work.data, bytes);
            return -1;
        }
        dst->data = pixels;
    }
    dilateBinRect(src, &work, rect);
    erodeBinRect(&work, dst, rect);
    IFREE(work.data, bytes);
    return 0;
}

void dilateBinRect(const CPict *src, CPict *dst, const int32_t *rect) {
    morphRect(src, dst, rect, false);
}

void erodeBinRect(const CPict *src, CPict *dst, const int32_t *rect) {
    morphRect(src, dst, rect, true);
}

/*
 * shrinkBinImageByDensity
 * Notes:
 *   1. Width source width / fx, height source height / fy, rows of width / 8 + 1 bytes rounded
 *      up to 4; a pixel is black when the black share of its fx x fy block exceeds the
 *      threshold.
 */
int shrinkBinImageByDensity(CPict *dst, const CPict *src, int32_t fx, int32_t fy,
                            double threshold) {
    if (dst == nullptr || src == nullptr) return ENG_ERR_PARAM;
    if (fx < 1 || fy < 1) return ENG_ERR_PARAM;
    dst->data = nullptr;
    if (eng::copyHeaderUnshared(src, dst) != ENG_OK) return ENG_ERR_MEMORY;
    dst->data = nullptr;
    const int32_t w = src->width / fx, h = src->height / fy;
    const int32_t cje = roundUp4(w / 8 + 1);
    dst->width = w;
    dst->cje = cje;
    dst->height = h;
    if (src->data == nullptr || h <= 0) return ENG_OK;
    dst->data = allocImageBuffer(static_cast<uint32_t>(cje) * static_cast<uint32_t>(h));
    if (dst->data == nullptr) return ENG_ERR_MEMORY;
    const double area = static_cast<double>(fx) * fy;
    const int32_t srcWidth = src->cje * 8;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            int32_t black = 0;
            for (int32_t j = 0; j < fy; ++j) {
                for (int32_t i = 0; i < fx; ++i) {
                    const int32_t sx = x * fx + i;
                    if (sx < srcWidth && pixel(src, sx, y * fy + j)) ++black;
                }
            }
            if (black / area > threshold) putPixel(dst, x, y, true);
        }
    }
    return ENG_OK;
}
