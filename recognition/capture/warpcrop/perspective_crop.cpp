/*
 * perspective_crop.cpp: the export that removes a card's perspective and cuts it out.
 *
 *   perspectiveDistortionCorrectionAndCrop
 */
#include <algorithm>

#include "vkt_owned_pict.h"
#include "card_geometry.h"
#include "perspective_warps.h"
#include "warpcrop_smart.h"

namespace {

constexpr double kMinimumCornerAngle = 30.0;
constexpr int kCropPhase = 2;

bool cancels(CancelCallback cb, const CPict *image) {
    return cb != nullptr && cb(kCropPhase, 0, image->height, image->width, image->data) != 0;
}

// The last cut, from the warped canvas into dst (whose former buffer is released).
int cutFromCanvas(const CPict *canvas, CPict *dst, short type, const cap::QuadRect &box,
                  const int64_t mappedX[4], const int64_t mappedY[4]) {
    ClearCPictInfo(dst);
    if (type == WC_CROP_BOUNDS || type == WC_CROP_ASPECT_BOUNDS) {
        // The box lies within the 32-bit corners it was taken from.
        VIRect rect{static_cast<int32_t>(box.left), static_cast<int32_t>(box.top),
                    static_cast<int32_t>(box.right), static_cast<int32_t>(box.bottom)};
        return MakeSubPictImageFromPict(canvas, &rect, dst);
    }
    if (type == WC_CROP_MAPPED_BOX) {
        const int64_t left = std::max<int64_t>(std::max(mappedX[0], mappedX[3]), 0);
        const int64_t top = std::max<int64_t>(std::max(mappedY[0], mappedY[1]), 0);
        const int64_t right =
            std::min<int64_t>(std::max(mappedX[1], mappedX[2]), canvas->width - 1);
        const int64_t bottom =
            std::min<int64_t>(std::max(mappedY[2], mappedY[3]), canvas->height - 1);
        if (left < right && top < bottom) {
            VIRect rect{static_cast<int32_t>(left), static_cast<int32_t>(top),
                        static_cast<int32_t>(right), static_cast<int32_t>(bottom)};
            return MakeSubPictImageFromPict(canvas, &rect, dst);
        }
    }
    return VICopyCPictToCPict(canvas, dst);
}

}  // namespace

/*
 * perspectiveDistortionCorrectionAndCrop
 * Notes:
 *   1. Order: corner check (-132), callback, bounding box W x H, for types above 2 the card's
 *      aspect (cap::estimateCardAspect), callback, warp, for types other than 5 a callback on
 *      the canvas and the cut.
 *   2. Type 5 warps straight into dst; types up to 2 warp on a canvas of the source's size;
 *      the others on the enlarged aspect canvas.
 */
int perspectiveDistortionCorrectionAndCrop(const CPict *src, CPict *dst, const int32_t x[4],
                                           const int32_t y[4], short type, CancelCallback cb) {
    if (src == nullptr || dst == nullptr || dst == src || x == nullptr || y == nullptr) {
        return WC_BAD_PARAMETER;
    }
    if (cap::checkCardQuadrilateral(x, y, kMinimumCornerAngle) < 0) return WC_BAD_PARAMETER;
    if (cancels(cb, src)) return WC_CANCELLED;

    const cap::QuadRect box = cap::calcQuadBoundingRect(x, y);
    double aspect = 0;
    if (type > WC_CROP_MAPPED_BOX) {
        const double r = static_cast<double>(box.width()) / static_cast<double>(box.height());
        double a = 1, b = 1;
        cap::estimateCardAspect(x, y, &a, &b, box.width(), box.height(), src->width, src->height);
        aspect = cap::aspectFromStretch(r, a, b);
    }
    if (cancels(cb, src)) return WC_CANCELLED;

    if (type == WC_CROP_CARD) return cap::perspectiveWarpCropped(src, dst, x, y, box, aspect);
    vkt::OwnedPict canvas;
    int64_t mappedX[4], mappedY[4];
    const int status =
        type <= WC_CROP_MAPPED_BOX
            ? cap::perspectiveWarpCanvas(src, &canvas.pict, x, y, box, mappedX, mappedY)
            : cap::perspectiveWarpAspectCanvas(src, &canvas.pict, x, y, box, aspect, mappedX,
                                               mappedY);
    if (status != WC_OK) return status;
    if (cancels(cb, &canvas.pict)) return WC_CANCELLED;
    return cutFromCanvas(&canvas.pict, dst, type, box, mappedX, mappedY);
}
