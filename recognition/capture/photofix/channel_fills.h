/*
 * channel_fills.h: the scan-line flood fill of libPhotofix over one or more bytes of a pixel.
 *
 *   Row step     fillRowStep
 *   Fills        fillPixelBytes, fillChannelEightConnected, fillColourEightConnected
 *
 * A region is the seed's value (in the bytes filled) connected through the eight neighbours:
 * runs along a row, and runs on the adjacent rows that touch a filled run or one of its two
 * diagonal neighbours. Pending runs wait in a queue of the fill's own that grows as needed.
 */
#ifndef PHOTOFIX_CHANNEL_FILLS_H
#define PHOTOFIX_CHANNEL_FILLS_H

#include <cstdint>

#include "vktimgio.h"

namespace engine_common {
class SpanQueue;
}

namespace cap {

// The bytes a fill compares and writes: count bytes from byte first of every pixel of
// pixelBytes bytes, and the values it looks for.
struct PixelBytes {
    int pixelBytes;
    int first;
    int count;
    uint8_t match[3];
};

// One row step: queues every run of matching pixels of row between the pixels from and to
// (inclusive), each with parentRow as the row it was reached from. False when the queue could
// not grow.
bool fillRowStep(engine_common::SpanQueue &queue, const unsigned char *pixels, int32_t bytesPerRow,
                 const PixelBytes &bytes, int32_t from, int32_t to, int32_t row, int32_t parentRow);

// Gives the region of the pixel at (x, y) the values (bytes.count of them); bytes.match is set
// from the seed. A seed row outside the image fills nothing; the seed column is clamped into
// the image. Return: 1; -111 when the pending runs could not grow (the region then partly
// filled).
int16_t fillPixelBytes(CPict *image, int32_t x, int32_t y, PixelBytes bytes, const uint8_t *values);

// The fill over channel 0, 1 or 2 of a 24-bit image: the region of equal values of that
// channel gets value there; the other channels stay. Return: 1; -132 for an image that is not
// 24-bit or another channel; -111.
int16_t fillChannelEightConnected(CPict *image, int32_t x, int32_t y, int channel, uint8_t value);

// The fill over the three channels of a 24-bit image: the region of the seed's colour becomes
// the colour values (R, G, B). Return: 1; -132 for an image that is not 24-bit; -111.
int16_t fillColourEightConnected(CPict *image, int32_t x, int32_t y, const uint8_t values[3]);

}  // namespace cap

#endif
