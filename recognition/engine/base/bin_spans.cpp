/*
 * bin_spans.cpp: spans, rectangles and straight lines in 1-bit images.
 *
 *   Spans        fillBinSpan, eraseBinSpan
 *   Rectangles   normalizeRectToImage, createBinImageLike, pasteBinRect, xorBinRect
 *   Lines        drawBinLineByColumns, drawBinLineByRows
 *
 * A span is set or cleared a byte at a time: the first and last bytes under masks, the bytes
 * between whole.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "bin_image.h"
#include "enomen.h"
#include "base/bits_stage.h"

namespace {

// The bytes and masks of the columns x0..x1 of a row (0 <= x0 <= x1).
struct SpanBytes {
    int32_t first, last;
    unsigned firstMask, lastMask;
    explicit SpanBytes(int32_t x0, int32_t x1)
        : first(x0 >> 3),
          last(x1 >> 3),
          firstMask(0xFFu >> (x0 & 7)),
          lastMask((0xFF00u >> ((x1 & 7) + 1)) & 0xFFu) {
        if (first == last) firstMask = lastMask = firstMask & lastMask;
    }
};

bool spanFits(const CPict *image, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
    return image != nullptr && image->data != nullptr && 0 <= x0 && x0 <= x1 &&
           x1 < image->cje * 8 && 0 <= y0 && y0 <= y1 && y1 < image->height;
}

void paintSpan(CPict *image, int32_t x0, int32_t x1, int32_t y0, int32_t y1, bool black) {
    if (!spanFits(image, x0, x1, y0, y1)) return;
    const SpanBytes s(x0, x1);
    for (int32_t y = y0; y <= y1; ++y) {
        unsigned char *row = eng::rowOf(image, y);
        if (black) {
            row[s.first] |= s.firstMask;
            if (s.last > s.first) {
                std::memset(row + s.first + 1, 0xFF, s.last - s.first - 1);
                row[s.last] |= s.lastMask;
            }
        } else {
            row[s.first] &= ~s.firstMask;
            if (s.last > s.first) {
                std::memset(row + s.first + 1, 0, s.last - s.first - 1);
                row[s.last] &= ~s.lastMask;
            }
        }
    }
}

// Copies (or combines by exclusive or) the rectangle's pixels of source into target.
void combineRect(const CPict *source, const int32_t *rect, CPict *target, bool exclusive) {
    if (source == nullptr || rect == nullptr || target == nullptr || source->data == nullptr ||
        target->data == nullptr || source->cje != target->cje || source->height != target->height ||
        target->cje <= 0 || target->height <= 0) {
        return;
    }
    const int32_t maxX = target->cje * 8 - 1, maxY = target->height - 1;
    int32_t left = std::clamp(rect[0], 0, maxX), right = std::clamp(rect[2], 0, maxX);
    int32_t top = std::clamp(rect[1], 0, maxY), bottom = std::clamp(rect[3], 0, maxY);
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    const SpanBytes s(left, right);
    for (int32_t y = top; y <= bottom; ++y) {
        const unsigned char *from = eng::rowOf(source, y);
        unsigned char *to = eng::rowOf(target, y);
        for (int32_t k = s.first; k <= s.last; ++k) {
            const unsigned mask = k == s.first ? s.firstMask : (k == s.last ? s.lastMask : 0xFFu);
            to[k] = exclusive ? static_cast<unsigned char>(to[k] ^ (from[k] & mask))
                              : static_cast<unsigned char>((to[k] & ~mask) | (from[k] & mask));
        }
    }
}

// Paints or erases the line as spans along axis u (columns for ByColumns), v the other axis:
// v(u) = trunc(u (vb - va) / (ub - ua) + (ub va - ua vb) / (ub - ua)). Each stretch of u with
// one v is one span reaching one step into the next stretch. span(uFrom, uTo, v) paints.
template <class Span>
void drawLineSpans(int32_t ua, int32_t va, int32_t ub, int32_t vb, int32_t uMax, Span span) {
    ua = static_cast<int16_t>(ua);
    va = static_cast<int16_t>(va);
    ub = static_cast<int16_t>(ub);
    vb = static_cast<int16_t>(vb);
    if (ub < ua) return;
    if (ub == ua) {
        span(ua, ua, va);
        return;
    }
    const double d = ub - ua;
    const double offset = static_cast<double>(ub * va - ua * vb) / d;
    auto at = [&](int32_t u) {
        return static_cast<int32_t>(std::trunc(u * (vb - va) / d + offset));
    };
    const int32_t last = std::min(ub, uMax);
    int32_t start = std::max(ua, 0);
    if (start > last) return;
    int32_t v = at(start);
    for (int32_t u = start + 1; u <= last; ++u) {
        const int32_t w = at(u);
        if (w == v) continue;
        span(start, u, v);
        start = u;
        v = w;
    }
    span(start, last, v);
}

}  // namespace

/* fillBinSpan: ignored as a whole unless 0 <= x0 <= x1 < 8 x cje and 0 <= y0 <= y1 < height;
 * columns beyond the width but inside the row's bytes are painted. */
void fillBinSpan(CPict *image, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
    paintSpan(image, x0, x1, y0, y1, true);
}

void eraseBinSpan(CPict *image, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
    paintSpan(image, x0, x1, y0, y1, false);
}

void normalizeRectToImage(const CPict *image, int32_t *rect) {
    if (image == nullptr || rect == nullptr) return;
    if (rect[0] > rect[2]) std::swap(rect[0], rect[2]);
    if (rect[1] > rect[3]) std::swap(rect[1], rect[3]);
    rect[2] = std::min(rect[2], image->width - 1);
    rect[3] = std::min(rect[3], image->height - 1);
    if (rect[0] <= 0 && rect[1] <= 0 && rect[2] == 0 && rect[3] == 0) {
        rect[2] = image->width - 1;
        rect[3] = image->height - 1;
    }
    rect[0] = std::max(rect[0], 0);
    rect[1] = std::max(rect[1], 0);
}

int createBinImageLike(const CPict *source, CPict *target) {
    if (source == nullptr || target == nullptr) return ENG_ERR_PARAM;
    target->data = nullptr;
    target->palette = nullptr;
    target->palnum = 0;
    target->width = source->width;
    target->height = source->height;
    target->depth = 1;
    target->xres = source->xres;
    return CreateNewImageToCPictInfo(target);
}

void pasteBinRect(const CPict *source, const int32_t *rect, CPict *target) {
    combineRect(source, rect, target, false);
}

void xorBinRect(const CPict *source, const int32_t *rect, CPict *target) {
    combineRect(source, rect, target, true);
}

void drawBinLineByColumns(int paint, CPict *image, int32_t xa, int32_t ya, int32_t xb, int32_t yb) {
    if (image == nullptr) return;
    drawLineSpans(xa, ya, xb, yb, image->cje * 8 - 1, [&](int32_t from, int32_t to, int32_t y) {
        paintSpan(image, from, to, y, y, paint != 0);
    });
}

void drawBinLineByRows(int paint, CPict *image, int32_t xa, int32_t ya, int32_t xb, int32_t yb) {
    if (image == nullptr) return;
    drawLineSpans(ya, xa, yb, xb, image->height - 1, [&](int32_t from, int32_t to, int32_t x) {
        paintSpan(image, x, x, from, to, paint != 0);
    });
}
