/*
 * zq_free_hand_memo_data.cpp: the memo block and its strokes.
 *
 *   Stroke widths     lineWidthWithDrawMode
 *   The block         ZQFreeHandMemoData, parseData, getInt, setBackgroundMode
 */
#include <algorithm>

#include "vq/zq_exception.h"
#include "vq/zq_free_hand_memo.h"

namespace vq {
namespace {

// A stroke starts with two 16-bit words: mode, width code and point count in the first, colour in
// the second. Each point then takes two 16-bit coordinates, hence four bytes for both sizes.
constexpr size_t kStrokeHead = 4;
constexpr size_t kPointSize = 4;

// The colour of a stroke's RGB565 word, with the alpha of its draw mode.
platform::raster::Color strokeColor(int64_t word, int64_t drawMode) {
    // Each channel is divided by its own maximum, so the word 0xF800 gives red 1.0, green 0 and
    // blue 0. Draw mode 1 is half transparent.
    return {double((word >> 11) & 31) / 31.0, double((word >> 5) & 63) / 63.0,
            double(word & 31) / 31.0, drawMode == 1 ? 0.5 : 1.0};
}

}  // namespace

int64_t ZQFreeHandMemoConstants::lineWidthWithDrawMode(int64_t drawMode, int64_t widthCode) {
    static const int64_t kWidths[2][4] = {{3, 5, 7, 0}, {7, 13, 23, 0}};
    // The range test keeps the table access in bounds. Mode 1 with code 2 gives 23; code 3 gives 0
    // in both modes, the same as a code out of range.
    if (drawMode < 0 || drawMode > 1 || widthCode < 0 || widthCode > 3) return 0;
    return kWidths[drawMode][widthCode];
}

ZQFreeHandMemoData::ZQFreeHandMemoData(Block block) {
    // Parsing comes first because the block is moved from on the next line; a block of the wrong
    // size is reported before it is kept.
    parseBlock(block);
    binaryData_.set(std::move(block));
}

int64_t ZQFreeHandMemoData::getInt(const Block &bytes, int64_t offset, int64_t length) {
    if (length <= 0 || offset < 0) return 0;
    uint64_t value = 0;
    // Little-endian: the loop starts at the highest byte, so the bytes 34 12 (hex) give 0x1234. At
    // most eight bytes are used, and those beyond the end of the block read as 0.
    for (int64_t i = std::min<int64_t>(length, 8) - 1; i >= 0; --i) {
        const uint64_t at = uint64_t(offset) + uint64_t(i);
        value = value << 8 | (at < bytes.size() ? bytes[size_t(at)] : 0);
    }
    return int64_t(value);
}

void ZQFreeHandMemoData::parseData(const std::optional<Block> &block) {
    if (!block) ZQException::raise(kErrorDatabase, "パラメータnil", "", "");
    parseBlock(*block);
}

void ZQFreeHandMemoData::parseBlock(const Block &bytes) {
    if (bytes.size() != ZQFreeHandMemoConstants::kBlockSize) {
        ZQException::raise(kErrorDatabase, "データ長不正", "", "");
    }
    // The low 14 bits hold the stroke count and the top two the background mode, so 0x8003 means
    // three strokes and mode 2.
    const int64_t header = getInt(bytes, 2, 2);
    const int64_t count = header & 16383;
    LineList lines;
    size_t s = 4;
    for (int64_t stroke = 0; stroke < count && s + kStrokeHead <= bytes.size(); ++stroke) {
        const int64_t word = getInt(bytes, int64_t(s), 2);
        ZQFreeHandMemoLineData line;
        // Bit 15 is the draw mode, bits 13 and 14 the width code and the low 13 bits the point
        // count. The word 0xA005 means mode 1, code 1 (width 13) and five points.
        const int64_t drawMode = (word >> 15) & 1;
        line.setDrawMode(drawMode);
        line.setLineWidth(
            ZQFreeHandMemoConstants::lineWidthWithDrawMode(drawMode, (word >> 13) & 3));
        line.setDrawColor(strokeColor(getInt(bytes, int64_t(s) + 2, 2), drawMode));
        const size_t points = size_t(word & 8191);
        // Only the points that lie inside the block; a stroke cut short ends the list.
        const size_t room = (bytes.size() - s - kStrokeHead) / kPointSize;
        // The loop condition guarantees a whole stroke head, so the subtraction for room cannot
        // wrap below zero.
        const size_t kept = points < room ? points : room;
        ZQFreeHandMemoLineData::PointList list;
        list.reserve(kept);
        for (size_t i = 0; i < kept; ++i) {
            const int64_t at = int64_t(s + kStrokeHead + kPointSize * i);
            list.push_back({double(getInt(bytes, at, 2)), double(getInt(bytes, at + 2, 2))});
        }
        line.setPointList(std::move(list));
        lines.push_back(std::move(line));
        if (kept < points) break;
        s += kStrokeHead + kPointSize * points;
    }
    // The fields are set only after the whole block is read, so a wrong size leaves the earlier
    // values untouched.
    setDataSize(getInt(bytes, 0, 2));
    backgroundMode_.set(int32_t(header >> 14));
    setLineList(std::move(lines));
}

void ZQFreeHandMemoData::setBackgroundMode(int32_t mode) {
    backgroundMode_.set(mode);
    Block block = binaryData_.get();
    if (block.size() < 4) return;
    // Byte 3 is the high byte of the header word: its top two bits are the mode, the lower six
    // belong to the stroke count and must survive. Mode 2 over 0x05 gives 0x85.
    block[3] = uint8_t(((uint32_t(mode) << 6) | (block[3] & 63u)) & 0xFF);
    binaryData_.set(std::move(block));
}

}  // namespace vq
