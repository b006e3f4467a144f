/*
 * vq/zq_free_hand_memo.h: the hand-drawn memo of a card.
 *
 *   Stroke widths     ZQFreeHandMemoConstants::lineWidthWithDrawMode
 *   A stroke          ZQFreeHandMemoLineData
 *   The memo          ZQFreeHandMemoData: its block, parseData, getInt, backgroundMode,
 *                     setBackgroundMode, toImage
 *
 * A memo is strokes drawn with an opaque pen or a half-transparent marker on a 480 x 290
 * canvas, kept as one block of exactly 16,384 bytes (unsigned 16-bit little-endian words):
 *
 *   offset 0      data size (kept, not interpreted)
 *   offset 2      header: bits 15-14 background mode, bits 13-0 stroke count
 *   offset 4      the strokes, back to back; a stroke at s is
 *                   s      bit 15 draw mode (0 pen, 1 marker), bits 14-13 width code,
 *                          bits 12-0 point count n
 *                   s + 2  colour, RGB565
 *                   s + 4  n points of two words (x, y), canvas pixels from the top-left
 *                 and the next stroke starts at s + 4 + 4n.
 *
 * Counts are never trusted beyond the block: parsing ends at its last byte (a stroke whose
 * points run past it keeps the points that lie inside, and no stroke follows it).
 */
#ifndef VQ_ZQ_FREE_HAND_MEMO_H
#define VQ_ZQ_FREE_HAND_MEMO_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/raster.h"
#include "vq/export.h"
#include "vq/zq_property.h"

namespace vq {

class VQ_API ZQFreeHandMemoConstants {
public:
    /* The size of a memo block and of its canvas. */
    static constexpr size_t kBlockSize = 16384;
    static constexpr int kCanvasWidth = 480;
    static constexpr int kCanvasHeight = 290;

    /*
     * lineWidthWithDrawMode: the stroke width of a draw mode and width code: pen (0) 3, 5, 7,
     * marker (1) 7, 13, 23 for codes 0 to 2; 0 for code 3 and for any other mode or code.
     */
    static int64_t lineWidthWithDrawMode(int64_t drawMode, int64_t widthCode);
};

/* One stroke of a memo. */
class VQ_API ZQFreeHandMemoLineData {
public:
    using PointList = std::vector<platform::raster::Point>;

    /* 0 pen, 1 marker. */
    VQ_PROPERTY(int64_t, drawMode, setDrawMode)
    VQ_PROPERTY(int64_t, lineWidth, setLineWidth)
    /* r/31, g/63, b/31 of the RGB565 word; alpha 1.0 for a pen, 0.5 for a marker. */
    VQ_PROPERTY(platform::raster::Color, drawColor, setDrawColor)
    VQ_PROPERTY(PointList, pointList, setPointList)
};

class VQ_API ZQFreeHandMemoData {
public:
    using Block = std::vector<uint8_t>;
    using LineList = std::vector<ZQFreeHandMemoLineData>;
    using ImageHold = std::shared_ptr<const platform::raster::Image>;

    /*
     * ZQFreeHandMemoData: the memo of a block: keeps the block and parses it (parseData).
     *   (1) Raises ZQException code 4 "データ長不正" for a block that is not 16,384 bytes.
     */
    explicit ZQFreeHandMemoData(Block block);

    /*
     * parseData: fills dataSize, backgroundMode and a new lineList from the block (the stored
     * block stays as it is).
     *   (1) Raises ZQException code 4 "パラメータnil" when there is no block and code 4
     *       "データ長不正" when it is not 16,384 bytes long, with empty appendix and
     *       description; nothing changes then.
     */
    void parseData(const std::optional<Block> &block);

    /*
     * getInt: the unsigned little-endian integer of length bytes (at most 8) at the offset;
     * 0 for a length of 0 or below. Bytes outside the data are not read (they count as 0).
     */
    static int64_t getInt(const Block &bytes, int64_t offset, int64_t length);

    /* binaryData: the memo block. */
    Block binaryData() const { return binaryData_.get(); }

    /* backgroundMode: the mode (0-3) of the header; what it means is the application's. */
    int32_t backgroundMode() const { return backgroundMode_.get(); }

    /*
     * setBackgroundMode: stores the mode and writes it into bits 15-14 of the block's header
     * word: byte 3 becomes the low eight bits of (mode << 6) | (byte 3 & 63), the stroke count
     * is kept; binaryData is replaced by the changed copy.
     */
    void setBackgroundMode(int32_t mode);

    /*
     * toImage: the memo drawn into a new 480 x 290 image.
     *   (1) The background image scaled to the whole canvas, or white without one.
     *   (2) Markers first, then pens, each group in list order, so markers lie under pens;
     *       strokes without points are skipped.
     *   (3) Each stroke is the polyline through its points with its width, round caps and
     *       joins and its colour (half-transparent for markers). Points are canvas pixels
     *       from the top-left: y = 0 is the top row, y = 290 the bottom edge; points off the
     *       canvas fall outside the picture.
     */
    platform::raster::Image toImage(const platform::raster::Image *background) const;

    VQ_PROPERTY(int64_t, dataSize, setDataSize)
    VQ_PROPERTY(LineList, lineList, setLineList)
    /* An image the caller attaches for export rendering; not part of the block. */
    VQ_PROPERTY(ImageHold, backgroundImageForExport, setBackgroundImageForExport)

private:
    void parseBlock(const Block &bytes);

    Property<Block> binaryData_;
    Property<int32_t> backgroundMode_;
};

}  // namespace vq

#endif
