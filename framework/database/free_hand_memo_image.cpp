/*
 * free_hand_memo_image.cpp: the memo drawn as a picture.
 *
 *   Rendering         toImage
 */
#include "vq/zq_free_hand_memo.h"

namespace vq {

platform::raster::Image ZQFreeHandMemoData::toImage(
    const platform::raster::Image *background) const {
    using Constants = ZQFreeHandMemoConstants;
    platform::raster::Canvas canvas(Constants::kCanvasWidth, Constants::kCanvasHeight);
    if (background != nullptr) {
        canvas.fill(platform::raster::Color{0, 0, 0, 0});
        canvas.drawImage(*background,
                         {0, 0, double(Constants::kCanvasWidth), double(Constants::kCanvasHeight)});
    } else {
        canvas.fill(platform::raster::kWhite);
    }
    const LineList lines = lineList();
    // Markers first, so that every pen stroke lies over them.
    for (bool markers : {true, false}) {
        for (const ZQFreeHandMemoLineData &line : lines) {
            if ((line.drawMode() == 1) != markers) continue;
            canvas.strokePolyline(line.pointList(), double(line.lineWidth()), line.drawColor());
        }
    }
    return canvas.image();
}

}  // namespace vq
