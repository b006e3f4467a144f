/*
 * seed_fill.cpp: the scan-line seed fill of 8-bit images, which clears a platen scan's
 * background and erases traced card regions, and the neighbour offsets of the region tracer.
 *
 *   engine_common::floodFillImage, floodFillIntoImage, seedFillSpans, seedFillSpansInto,
 *   fillSpanScan, fillNeighbourOffsets
 *
 * A region is the seed pixel's value connected through row neighbours and through spans that
 * overlap on adjacent rows. Pending spans wait in a queue of the fill's own that grows as
 * needed, so a region of any shape is filled whole and fills may run at the same time.
 */
#include <cstring>
#include <initializer_list>
#include <new>

#include "capture_helpers.h"

namespace engine_common {

bool SpanQueue::push(const FillSpan &span) {
    if (count_ == capacity_) {
        const int32_t grown = capacity_ == 0 ? 256 : 2 * capacity_;
        FillSpan *items = new (std::nothrow) FillSpan[static_cast<size_t>(grown)];
        if (items == nullptr) {
            failed_ = true;
            return false;
        }
        for (int32_t i = 0; i < count_; ++i) items[i] = items_[(head_ + i) % capacity_];
        delete[] items_;
        items_ = items;
        capacity_ = grown;
        head_ = 0;
    }
    items_[(head_ + count_) % capacity_] = span;
    ++count_;
    return true;
}

FillSpan SpanQueue::pop() {
    const FillSpan span = items_[head_];
    head_ = (head_ + 1) % capacity_;
    --count_;
    return span;
}

SpanQueue::~SpanQueue() {
    delete[] items_;
}

void fillSpanScan(SpanQueue &queue, const unsigned char *pixels, int from, int to, int row,
                  int parentRow, int match, int bytesPerRow) {
    const unsigned char *line = pixels + static_cast<size_t>(row) * bytesPerRow;
    for (int x = from; x <= to;) {
        if (line[x] != match) {
            ++x;
            continue;
        }
        const int start = x;
        while (x <= to && line[x] == match) ++x;
        if (!queue.push({start, x - 1, row, parentRow})) return;
    }
}

namespace {

// The fill of the region of match around the seed: read is where the region is told, write
// where the value goes (the same buffer for the plain fill).
int fillSpans(const unsigned char *read, unsigned char *write, int x, int y, int value, int xLast,
              int yLast, int bytesPerRow) {
    const unsigned char v = static_cast<unsigned char>(value);
    const size_t seed = static_cast<size_t>(y) * bytesPerRow + x;
    if (write[seed] == v) return 1;
    const int match = read[seed];
    SpanQueue queue;
    if (!queue.push({x, x, y, y})) return -111;
    while (!queue.empty()) {
        const FillSpan span = queue.pop();
        const size_t rowStart = static_cast<size_t>(span.row) * bytesPerRow;
        const unsigned char *in = read + rowStart;
        unsigned char *out = write + rowStart;
        if (out[span.left] == v) continue;
        int xa = span.left, xb = span.right;
        while (xb < xLast && in[xb + 1] == match) ++xb;
        while (xa > 0 && in[xa - 1] == match) --xa;
        std::memset(out + xa, v, static_cast<size_t>(xb - xa + 1));
        for (const int next : {span.row - 1, span.row + 1}) {
            if (next < 0 || next > yLast) continue;
            if (span.parent == next) {
                fillSpanScan(queue, read, xa, span.left - 1, next, span.row, match, bytesPerRow);
                fillSpanScan(queue, read, span.right + 1, xb, next, span.row, match, bytesPerRow);
            } else {
                fillSpanScan(queue, read, xa, xb, next, span.row, match, bytesPerRow);
            }
        }
        if (queue.failed()) return -111;
    }
    return 1;
}

bool fillable(const CPict *image, int x, int y) {
    return image != nullptr && image->data != nullptr && image->depth == 8 && x >= 0 &&
           y >= 0 && x < image->width && y < image->height;
}

}  // namespace

int seedFillSpans(unsigned char *pixels, int x, int y, short value, int xLast, int yLast,
                  int bytesPerRow) {
    return fillSpans(pixels, pixels, x, y, value, xLast, yLast, bytesPerRow);
}

int seedFillSpansInto(const unsigned char *source, unsigned char *target, int x, int y,
                      short value, int xLast, int yLast, int bytesPerRow) {
    return fillSpans(source, target, x, y, value, xLast, yLast, bytesPerRow);
}

int floodFillImage(CPict *image, int x, int y, short value) {
    if (!fillable(image, x, y)) return 1;
    return seedFillSpans(image->data, x, y, value, image->width - 1, image->height - 1,
                         image->cje);
}

int floodFillIntoImage(const CPict *source, CPict *target, int x, int y, short value) {
    if (!fillable(source, x, y) || target == nullptr || target->data == nullptr ||
        target->depth != 8 || target->width != source->width ||
        target->height != source->height || target->cje != source->cje) {
        return 1;
    }
    return seedFillSpansInto(source->data, target->data, x, y, value, source->width - 1,
                             source->height - 1, source->cje);
}

void fillNeighbourOffsets(int offsets[8], int bytesPerRow) {
    static const int kDx[8] = {1, 1, 1, 0, -1, -1, -1, 0};
    static const int kDy[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
    for (int d = 0; d < 8; ++d) offsets[d] = kDy[d] * bytesPerRow + kDx[d];
}

}  // namespace engine_common
