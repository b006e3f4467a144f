/*
 * scale_tables.cpp: position tables and row pointers of the resize workers.
 *
 *   Interpolating   vi::scale::makeFracTable, makeFracTableNonNegative, makeRgbFracTable,
 *                   makeBitFracTable, makeBitLeftFracTable
 *   Nearest         vi::scale::makeNearestTable, makeRgbNearestTable, makeBitNearestTable
 *   Rows            vi::scale::makeRowPointers
 *   Result frames   vi::scale::beginResult, vi::scale::endResult
 *
 * A table holds one entry per result column or row, computed once per call, so that the
 * workers need no division per pixel.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "record_helpers.h"
#include "scale_internal.h"

namespace vi::scale {

namespace {

// How the entries of a table are completed from the source index.
enum class Fill { Plain, NonNegative, Rgb, Bit, BitLeft };

// Turns a source index into the fields one kind of worker reads; only the fields named in the
// chosen case are written here.
void complete(ScaleStep &step, int32_t index, Fill fill) {
    switch (fill) {
        case Fill::Plain:
            step.index = index;
            break;
        case Fill::NonNegative:
            // An index of -1 arises when the source size is 0, because the clamp to size - 1 then
            // goes below zero.
            step.index = std::max(index, 0);
            break;
        case Fill::Rgb:
            step.index = index;
            step.offset = 3 * index;
            break;
        case Fill::Bit:
            step.pixel = index;
            step.index = index / 8;
            step.bit = index % 8;
            break;
        case Fill::BitLeft: {
            // pixel keeps the unshifted column while index and bit address its left neighbour:
            // column 8 gives pixel 8, index 0, bit 7. Column 0 is its own left neighbour.
            const int32_t left = std::max(index - 1, 0);
            step.pixel = index;
            step.index = left / 8;
            step.bit = left % 8;
            break;
        }
    }
}

// Maps result position i back to i / factor and splits it into a whole source index and a fraction
// in 256ths. With factor 2 and size 3, i = 5 gives 2.5: index 2, fraction 128. The index stops at
// size - 1, so index + 1 can lie one past the end.
int16_t fracTable(StepTable &table, int32_t count, int32_t size, double factor, Fill fill) {
    if (!table.allocate(static_cast<size_t>(std::max(count, 0)))) return VI_ERR_MEMORY;
    for (int32_t i = 0; i < count; ++i) {
        double s = i / factor;
        // Clamped before the cast, so a position past the end becomes the last sample with
        // fraction 0.
        if (s >= size) s = size - 1;
        const auto index = static_cast<int32_t>(s);
        table[i].fraction = static_cast<int32_t>((s - index) * 256);
        complete(table[i], index, fill);
    }
    return VI_OK;
}

// Rounds i / factor half up and holds it below limit, which is exclusive. With factor 0.5 and
// limit 5, i = 2 gives 4.5 and so 4, while i = 3 gives 6.5 and is held at 4.
int16_t nearestTable(StepTable &table, int32_t count, int32_t limit, double factor, Fill fill) {
    if (!table.allocate(static_cast<size_t>(std::max(count, 0)))) return VI_ERR_MEMORY;
    for (int32_t i = 0; i < count; ++i) {
        const double position = i / factor + 0.5;
        // The comparison is made in double, so a position too large for int32_t is never cast.
        const auto k = position >= limit ? limit - 1 : static_cast<int32_t>(position);
        complete(table[i], k, fill);
    }
    return VI_OK;
}

}  // namespace

int16_t makeFracTable(StepTable &table, int32_t count, int32_t size, double factor) {
    return fracTable(table, count, size, factor, Fill::Plain);
}

int16_t makeFracTableNonNegative(StepTable &table, int32_t count, int32_t size, double factor) {
    return fracTable(table, count, size, factor, Fill::NonNegative);
}

int16_t makeRgbFracTable(StepTable &table, int32_t count, int32_t size, double factor) {
    return fracTable(table, count, size, factor, Fill::Rgb);
}

int16_t makeBitFracTable(StepTable &table, int32_t count, int32_t size, double factor) {
    return fracTable(table, count, size, factor, Fill::Bit);
}

int16_t makeBitLeftFracTable(StepTable &table, int32_t count, int32_t size, double factor) {
    return fracTable(table, count, size, factor, Fill::BitLeft);
}

int16_t makeNearestTable(StepTable &table, int32_t count, int32_t limit, double factor) {
    return nearestTable(table, count, limit, factor, Fill::Plain);
}

int16_t makeRgbNearestTable(StepTable &table, int32_t count, int32_t limit, double factor) {
    return nearestTable(table, count, limit, factor, Fill::Rgb);
}

int16_t makeBitNearestTable(StepTable &table, int32_t count, int32_t limit, double factor) {
    return nearestTable(table, count, limit, factor, Fill::Bit);
}

// The pointers refer into pict->data and own nothing, so they last only as long as that buffer. A
// negative height counts as 0.
int16_t makeRowPointers(const CPict *pict, CBuffer<unsigned char *> &rows) {
    const int32_t height = std::max(pict->height, 0);
    if (!rows.allocate(static_cast<size_t>(height))) return VI_ERR_MEMORY;
    for (int32_t r = 0; r < height; ++r) {
        // Multiplied as size_t, since the byte offset may exceed 32 bits.
        rows[r] = pict->data + static_cast<size_t>(r) * static_cast<size_t>(pict->cje);
    }
    return VI_OK;
}

// Sets depth, size, row length and pixels, in that order, as each step needs the one before. Pass
// written as true only if the worker stores every pixel byte; workers that OR bits into the rows
// must pass false.
int16_t beginResult(const CPict *src, CPict *result, int16_t depth, double fx, double fy,
                    bool written) {
    result->depth = depth;
    // Cleared before the first check that can fail, so that endResult never frees a stale pointer.
    result->data = nullptr;
    if (!scaledLength(src->width, fx, result->width) ||
        !scaledLength(src->height, fy, result->height)) {
        return VI_ERR_PARAM;
    }
    result->cje = CalculateCje(result->width, depth);
    if (result->cje <= 0) return VI_ERR_PARAM;
    if (!written) {
        result->data = allocatePixels(result->cje, result->height);
        return result->data != nullptr ? VI_OK : VI_ERR_MEMORY;
    }
    result->data = static_cast<unsigned char *>(imageMalloc(pixelBytes(result)));
    if (result->data == nullptr) return VI_ERR_MEMORY;
    // Bytes holding pixels: 10 columns of 1 bit use 2, and 5 columns of 24 bits use 15. Only the
    // bytes after them are cleared below.
    const auto used = static_cast<size_t>((static_cast<int64_t>(result->width) * depth + 7) / 8);
    const size_t padding = static_cast<size_t>(result->cje) - used;
    for (int32_t y = 0; y < result->height && padding > 0; ++y) {
        std::memset(rowAt(result, y) + used, 0, padding);
    }
    return VI_OK;
}

// Also to be called when beginResult failed. It releases only the pixels; the size fields and
// palette stay as they are.
int16_t endResult(CPict *result, int16_t status) {
    if (status != VI_OK) {
        imageFree(result->data);
        result->data = nullptr;
    }
    return status;
}

}  // namespace vi::scale
