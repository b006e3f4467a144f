// The corner search measured on a set of card photos (corner_share.h).
#include "corner_share.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "warpcrop_smart.h"

namespace warpcroptest {

// Judges each photo by its worst corner alone, so one stray corner makes a miss however close the
// other three are. Every photo ends in exactly one place, so photos equals within plus the size of
// misses; an empty views leaves all three empty or zero.
CornerShare measureCornerShare(const std::vector<vqtest::CameraView> &views, double tolerance) {
    CornerShare share;
    for (const vqtest::CameraView &v : views) {
        const vqtest::CameraCardPhoto photo = vqtest::makeCardPhoto(v);
        const double diagonal = std::hypot(photo.X[2] - photo.X[0], photo.Y[2] - photo.Y[0]);
        int32_t x[4], y[4];
        const int result = searchTransformCoordinatesSmart(photo.image.get(), x, y, nullptr, 0.0);
        double worst = 0;
        for (int k = 0; k < 4; ++k)
            worst = std::max(worst, std::hypot(x[k] - photo.X[k], y[k] - photo.Y[k]));
        ++share.photos;
        // The limit grows with the card's size in the photo: a tolerance of 0.015 on a 1000 pixel
        // diagonal allows 15 pixels.
        if (result == 1 && worst <= tolerance * diagonal) {
            ++share.within;
            continue;
        }
        char line[320];
        // snprintf cuts a longer text to 319 characters and its terminator.
        std::snprintf(line, sizeof line,
                      "seed %llu backdrop %d turn %.1f tilt %.1f, %.1f share %.2f margin %.1f "
                      "blur %.2f noise %.1f: result %d, worst corner %.1f px (%.2f %% of the "
                      "diagonal)",
                      static_cast<unsigned long long>(v.seed), static_cast<int>(v.backdrop), v.turn,
                      v.tiltX, v.tiltY, v.cardShare, v.edgeMargin, v.blurSigma, v.noise, result,
                      worst, 100 * worst / diagonal);
        share.misses.push_back(line);
    }
    return share;
}

}  // namespace warpcroptest
