/*
 * tile_components.cpp: the character-sized components of a tile and the writing direction of
 * a rectangle, for the skew measurement and the corner search.
 *
 *   collectTileCharBoxes, detectTileWritingDirection
 */
#include <algorithm>

#include "common_boxes.h"
#include "component_boxes.h"
#include "enomen.h"
#include "segmentation/segmentation_stage.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"
#include "imageprep/imageprep_stage.h"

namespace {

using eng::dropBoxes;
using eng::kBorderReach;
using eng::kPageMostComponents;
using eng::kTileMostComponents;
using eng::tenths;

constexpr int32_t kDotTexture = 8000;  // components beyond which the dot clusters go first
constexpr uint8_t kUndecided = 4;

void dropBigBoxes(COMP_BOX *head, int32_t big) {
    dropBoxes(head, [big](const COMP_BOX &b) {
        return b.box[2] - b.box[0] >= big && b.box[3] - b.box[1] >= big;
    });
}

// The mode record of the direction estimate: all zero but an undecided direction, Lagrange
// zoom, ruled lines given by hand and the ruby kind set fmodeInit also gives.
fmode directionMode() {
    fmode mode{};
    mode.letterDir = kUndecided;
    mode.charZoom = 2;
    mode.judgeKeisen = 1;
    mode.modeValueA = 10;
    return mode;
}

}  // namespace

/*
 * collectTileCharBoxes
 * Notes:
 *   1. A tile the region classifier takes for a picture gives 0, as do a labelling that
 *      reached 100000 components and one that found none.
 *   2. Pieces of one character are merged when they overlap by at least 0.3 mm both ways
 *      (reach 2 mm).
 */
int collectTileCharBoxes(COMP_BOX **list, CPict *image, const int32_t *tile, int16_t scale) {
    if (list == nullptr || image == nullptr || tile == nullptr) return ENG_ERR_PARAM;
    uint16_t regionClass = 0;
    double score1 = 0, score2 = 0;
    int status = classifyRegionType(&regionClass, image, tile, &score1, &score2);
    if (status != ENG_OK) return status;
    if (regionClass == REGION_PICTURE || regionClass == REGION_PICTURE_B) return 0;
    const TransformSearchSizes &sizes = transformSearchParams.pixels;
    status = labelComponentBoxes(list, image, tile, scale, sizes.minComponentSize,
                                 kTileMostComponents, 1);
    if (status != ENG_OK) return status;
    if (countBoxList(*list) == 0) return 0;
    dropBigBoxes(*list, sizes.bigBoxSize);
    mergeNeighbourBoxes(*list, tenths(20, image->res), -tenths(3, image->res));
    dropBigBoxes(*list, sizes.bigBoxSize);
    const int32_t left = tile[0] + kBorderReach, top = tile[1] + kBorderReach;
    const int32_t right = tile[2] - kBorderReach, bottom = tile[3] - kBorderReach;
    dropBoxes(*list, [=](const COMP_BOX &b) {
        return b.box[0] <= left || b.box[2] >= right || b.box[1] <= top || b.box[3] >= bottom;
    });
    return ENG_OK;
}

/*
 * detectTileWritingDirection
 * Notes:
 *   1. Components of width plus height at least 4 minCompSpan (scaled to the image's
 *      resolution) are labelled, at most 1,000,000; the dot clusters of a rectangle with over
 *      8000 go first, erased from the image, and the rectangle is labelled again.
 *   2. The direction is 1 when the layout's letterDir comes out 1, 3 or 4 (undecided, as for a
 *      rectangle without components, where no character size can be measured).
 *   3. A context without its separator arrays gives -111, as every layout run does.
 */
int detectTileWritingDirection(CPict *image, const int32_t *rect, int16_t *direction) {
    if (image == nullptr || rect == nullptr || direction == nullptr) return ENG_ERR_PARAM;
    *direction = 0;
    LayoutContext ctx;
    initLayoutContext(&ctx);
    if (layoutContextReady(&ctx) == 0) {
        freeLayoutContext(&ctx);
        return ENG_ERR_MEMORY;
    }
    ctx.pict = image;
    std::copy(rect, rect + 4, ctx.labelRect);
    std::copy(rect, rect + 4, ctx.regionRect);
    ctx.fmode = directionMode();
    ctx.fmodeIn = ctx.fmode;
    scaleLayoutParams(1, image->res);
    scaleVLayoutParams(1, image->res);
    resetHCharSegParams(1, image->res);
    resetVCharSegParams(1, image->res);
    const int32_t least = 4 * LayoutParams[LP_minCompSpan];
    int status = labelComponentBoxes(&ctx.compList, image, rect, 1, least, kPageMostComponents, 1);
    if (status == ENG_OK && countBoxList(ctx.compList) > kDotTexture) {
        status = removeDotClusterBoxes(&ctx, &ctx, 0);
        if (status == ENG_OK) {
            freeBoxList(&ctx.compList);
            status =
                labelComponentBoxes(&ctx.compList, image, rect, 1, least, kPageMostComponents, 1);
        }
    }
    if (status == ENG_OK) {
        // A rectangle without components leaves the direction undecided.
        status = estimateCharSizeAndDirection(&ctx, rect);
        if (status != ENG_ERR_MEMORY) {
            const uint8_t d = ctx.fmode.letterDir;
            *direction = d == 1 || d == 3 || d == kUndecided ? 1 : 0;
            status = ENG_OK;
        }
    } else if (status != ENG_ERR_MEMORY) {
        status = ENG_OK;  // the labelling stopped: horizontal
    }
    freeLayoutContext(&ctx);
    return status;
}
