// The scan-line flood fill over chosen bytes of each pixel.
#include "channel_fills.h"

#include <algorithm>
#include <cstring>

#include "capture_helpers.h"
#include "photofix.h"

namespace cap {

namespace {

// Count is bytes.count when known at compile time (1 or 3), else 0.
template <int Count>
bool matches(const unsigned char *pixel, const PixelBytes &bytes) {
    // A non-zero Count makes the loop bound a constant; it must equal bytes.count, which the
    // dispatch in fillPixelBytes ensures.
    const int count = Count ? Count : bytes.count;
    for (int k = 0; k < count; ++k)
        if (pixel[bytes.first + k] != bytes.match[k]) return false;
    return true;
}

// Runs are cut off at from and to, so a queued span may be only a piece of a longer run; fill
// widens it after popping.
template <int Count>
bool rowStep(engine_common::SpanQueue &queue, const unsigned char *pixels, int32_t bytesPerRow,
             const PixelBytes &bytes, int32_t from, int32_t to, int32_t row, int32_t parentRow) {
    const unsigned char *line = pixels + static_cast<long>(row) * bytesPerRow;
    // The body advances x itself, by one over a mismatch or past a whole run, so the loop header
    // has no increment.
    for (int32_t x = from; x <= to;) {
        if (!matches<Count>(line + x * bytes.pixelBytes, bytes)) {
            ++x;
            continue;
        }
        const int32_t start = x;
        while (x <= to && matches<Count>(line + x * bytes.pixelBytes, bytes)) ++x;
        if (!queue.push({start, x - 1, row, parentRow})) return false;
    }
    return true;
}

// Filled pixels double as the visited marks: once written they no longer equal bytes.match. This
// needs values to differ from bytes.match, which fillPixelBytes checks before calling.
template <int Count>
int16_t fill(CPict *image, int32_t x, int32_t y, const PixelBytes &bytes, const uint8_t *values) {
    const int32_t W = image->width, H = image->height;
    const int32_t stride = image->cje;
    const int step = bytes.pixelBytes;
    const int count = Count ? Count : bytes.count;
    unsigned char *pixels = image->data;
    engine_common::SpanQueue queue;
    if (!queue.push({x, x, y, y})) return PF_NO_MEMORY;
    while (!queue.empty()) {
        const engine_common::FillSpan span = queue.pop();
        unsigned char *line = pixels + static_cast<long>(span.row) * stride;
        // A pending run lies inside one run of the region; a run is always filled whole.
        if (!matches<Count>(line + span.left * step, bytes)) continue;
        // The same run can be queued from several parents; the first pop fills it and later ones
        // fail the test above. Widening starts from the queued piece because the row search may
        // have clipped it.
        int32_t left = span.left, right = span.right;
        while (left > 0 && matches<Count>(line + (left - 1) * step, bytes)) --left;
        while (right < W - 1 && matches<Count>(line + (right + 1) * step, bytes)) ++right;
        for (int32_t i = left; i <= right; ++i)
            std::memcpy(line + i * step + bytes.first, values, static_cast<size_t>(count));
        // Diagonal neighbours join: the adjacent rows are searched one pixel beyond the run.
        const int32_t from = std::max<int32_t>(0, left - 1);
        // With W = 8, a run 4..6 searches columns 3..7; a run 0..7 stays at 0..7.
        const int32_t to = std::min<int32_t>(W - 1, right + 1);
        // The row the span came from is searched again too, since the widened run can touch pixels
        // there that the parent run did not reach.
        for (const int32_t next : {span.row - 1, span.row + 1}) {
            if (next < 0 || next >= H) continue;
            if (!rowStep<Count>(queue, pixels, stride, bytes, from, to, next, span.row))
                return PF_NO_MEMORY;
        }
    }
    return PF_OK;
}

}  // namespace

// The caller must have set bytes.match already, as the row step only compares against it.
bool fillRowStep(engine_common::SpanQueue &queue, const unsigned char *pixels, int32_t bytesPerRow,
                 const PixelBytes &bytes, int32_t from, int32_t to, int32_t row,
                 int32_t parentRow) {
    return rowStep<0>(queue, pixels, bytesPerRow, bytes, from, to, row, parentRow);
}

int16_t fillPixelBytes(CPict *image, int32_t x, int32_t y, PixelBytes bytes,
                       const uint8_t *values) {
    const int32_t W = image->width, H = image->height;
    // The empty-image test also keeps the clamp below valid, since W - 1 must not fall under 0.
    if (W <= 0 || H <= 0 || y < 0 || y >= H) return PF_OK;
    x = std::clamp<int32_t>(x, 0, W - 1);
    std::memcpy(
        bytes.match,
        image->data + static_cast<long>(y) * image->cje + x * bytes.pixelBytes + bytes.first,
        static_cast<size_t>(bytes.count));
    // Without this exit, filled pixels would still match, and a region spanning two rows would
    // queue its own runs over and over.
    if (std::memcmp(bytes.match, values, static_cast<size_t>(bytes.count)) == 0) return PF_OK;
    if (bytes.count == 1) return fill<1>(image, x, y, bytes, values);
    if (bytes.count == 3) return fill<3>(image, x, y, bytes, values);
    return fill<0>(image, x, y, bytes, values);
}

int16_t fillChannelEightConnected(CPict *image, int32_t x, int32_t y, int channel, uint8_t value) {
    if (!image || !image->data || image->depth != 24 || channel < 0 || channel > 2)
        return PF_BAD_PARAMETER;
    // The match bytes are left empty here because fillPixelBytes reads them from the seed; one
    // byte at &value is enough for a count of 1.
    return fillPixelBytes(image, x, y, {3, channel, 1, {}}, &value);
}

int16_t fillColourEightConnected(CPict *image, int32_t x, int32_t y, const uint8_t values[3]) {
    if (!image || !image->data || image->depth != 24 || !values) return PF_BAD_PARAMETER;
    return fillPixelBytes(image, x, y, {3, 0, 3, {}}, values);
}

}  // namespace cap
