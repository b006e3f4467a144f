/*
 * corner_share.h: the corner search measured on a set of card photos: how many photos have all
 * four corners within a share of the card's diagonal of the true ones, and what went wrong on
 * the others.
 */
#ifndef WARPCROP_TESTS_CORNER_SHARE_H
#define WARPCROP_TESTS_CORNER_SHARE_H

#include <string>
#include <vector>

#include "camera_photos.h"

namespace warpcroptest {

struct CornerShare {
    int photos = 0, within = 0;
    std::vector<std::string> misses;  // one line a photo: its view, the result, the corners
};

// Runs searchTransformCoordinatesSmart (mode 0) on the photo of every view and counts the
// photos whose search gives 1 with every corner within tolerance x the card's diagonal (top
// left to bottom right) of the true corner.
CornerShare measureCornerShare(const std::vector<vqtest::CameraView> &views, double tolerance);

}  // namespace warpcroptest

#endif
