/*
 * imageprep/tile_boxes.h: a page's character boxes gathered tile by tile, and their centres as
 * points for the angle searches of the skew estimate and the distortion correction's corners.
 *
 *   Points      PointBuffer
 *   Tiles       TileBoxes, collectTileBoxes
 *   Centres     gatherBoxCentres
 */
#ifndef ENOMEN_IMAGEPREP_TILE_BOXES_H
#define ENOMEN_IMAGEPREP_TILE_BOXES_H

#include <cstring>

#include "base/owned.h"
#include "common_boxes.h"
#include "enomen.h"

namespace eng {

/* A growing array of points from MALLOC; the first block holds `first` points, each later
 * one twice the last. */
class PointBuffer {
public:
    explicit PointBuffer(int32_t first) : first_(first) {}
    PointBuffer(const PointBuffer &) = delete;
    PointBuffer &operator=(const PointBuffer &) = delete;
    ~PointBuffer() {
        if (points_ != nullptr) FREE(points_, 0);
    }
    bool push(int32_t x, int32_t y) {
        if (count_ == capacity_) {
            const int32_t grown = capacity_ == 0 ? first_ : capacity_ * 2;
            auto *more = static_cast<VIPoint *>(MALLOC(sizeof(VIPoint) * grown));
            if (more == nullptr) return false;
            if (count_ > 0) std::memcpy(more, points_, sizeof(VIPoint) * count_);
            if (points_ != nullptr) FREE(points_, 0);
            points_ = more;
            capacity_ = grown;
        }
        points_[count_++] = {x, y};
        return true;
    }
    const VIPoint *data() const { return points_; }
    int32_t size() const { return count_; }

private:
    VIPoint *points_ = nullptr;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
    int32_t first_;
};

/* What a tile's boxes do after collectTileCharBoxes answered: dropped, or moved to the list. */
enum class TileBoxes { Drop, Keep };

/*
 * collectTileBoxes: the character boxes of a columns x rows grid of tiles moved into *all,
 * visited along the lines of text (down each column in vertical writing, else along each
 * row); the visit stops after the tile that takes the list past most boxes.
 *   tileOf(col, row, tile): fills the tile's rectangle.
 *   keep(status, boxes, col, row): what the tile's boxes do, given collectTileCharBoxes'
 *   status (ENG_ERR_MEMORY never reaches it).
 * Returns the boxes held, or -1 when memory ran out.
 */
template <typename TileOf, typename Keep>
int32_t collectTileBoxes(CPict *image, int16_t scale, int32_t columns, int32_t rows, bool vertical,
                         int32_t most, TileOf tileOf, Keep keep, OwnedBoxList &all) {
    int32_t held = 0;
    const int32_t tiles = columns * rows;
    for (int32_t k = 0; k < tiles && held <= most; ++k) {
        const int32_t col = vertical ? k / rows : k % columns;
        const int32_t row = vertical ? k % rows : k / columns;
        int32_t tile[4];
        tileOf(col, row, tile);
        OwnedBoxList boxes;
        const int status = collectTileCharBoxes(boxes.ref(), image, tile, scale);
        if (status == ENG_ERR_MEMORY) return -1;
        if (keep(status, boxes.get(), col, row) == TileBoxes::Drop) continue;
        if (moveBoxList(boxes.ref(), all.ref()) != ENG_OK) return -1;
        held = countBoxList(all.get());
    }
    return held;
}

/* The centres (integer halves) of the list's boxes appended to points, (cy, -cx) in vertical
 * writing so that its columns become rows. False when memory ran out. */
inline bool gatherBoxCentres(const COMP_BOX *list, bool vertical, PointBuffer &points) {
    for (const COMP_BOX *b = list->next; b != list; b = b->next) {
        const int32_t cx = (b->box[0] + b->box[2]) / 2;
        const int32_t cy = (b->box[1] + b->box[3]) / 2;
        if (!(vertical ? points.push(cy, -cx) : points.push(cx, cy))) return false;
    }
    return true;
}

}  // namespace eng

#endif
