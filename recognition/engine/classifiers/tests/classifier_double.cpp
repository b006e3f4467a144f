// The classifier's double of the stages it calls (see classifier_double.h). The
// nearest-neighbour scaler stands in for the image preparation's, so that boxes under 8
// pixels can be enlarged in tests.
#include "enomen.h"
#include "classifier_double.h"

#include <cmath>

#include "enomen_imageprep.h"
#include "gold/gold_classifier.h"
#include "imageprep/imageprep_stage.h"

namespace clsdouble {

Double &state() {
    static Double d;
    return d;
}

void reset() {
    state() = Double{};
}

}  // namespace clsdouble

using clsdouble::state;

int recogGoldCandidates(const uint8_t *, int32_t, int32_t, int32_t, int32_t, int32_t,
                        uint16_t *codes, int32_t *dists, const uint8_t *, int16_t) {
    auto &d = state();
    // The call is counted before the status is looked at, so a scripted failure counts too, and it
    // leaves codes and dists untouched.
    ++d.goldCalls;
    if (d.goldStatus < 0) return d.goldStatus;
    // Both lists are read with the same index, so goldDists needs an entry for each code copied.
    for (size_t i = 0; i < d.goldCodes.size() && i < 50; ++i) {
        codes[i] = d.goldCodes[i];
        dists[i] = d.goldDists[i];
    }
    return static_cast<int>(d.goldCodes.size());
}

void setGoldDicFolder(const char *folder) {
    state().goldFolder = folder;
}

int initGoldClassifier(void) {
    return state().goldInit;
}

int scaleBinImageXY(CPict *target, const CPict *source, double fx, double fy) {
    ++state().scaleCalls;
    InitCPictInfo(target);
    // Rounds to the nearest pixel and keeps at least one: 5 pixels by 1.5 give 8, and 1 pixel by
    // 0.2 gives 1 instead of an empty image.
    target->width = std::max(1, static_cast<int32_t>(source->width * fx + 0.5));
    target->height = std::max(1, static_cast<int32_t>(source->height * fy + 0.5));
    target->depth = 1;
    if (CreateNewImageToCPictInfo(target) != 1) return ENG_ERR_MEMORY;
    for (int32_t y = 0; y < target->height; ++y) {
        // Each target row looks back to the source row it came from: with fy 2, rows 4 and 5 both
        // read row 2.
        const int32_t sy = std::min(source->height - 1, static_cast<int32_t>(y / fy));
        for (int32_t x = 0; x < target->width; ++x) {
            const int32_t sx = std::min(source->width - 1, static_cast<int32_t>(x / fx));
            // Rows are cje bytes apart and the leftmost pixel is the top bit, so x 10 is bit 5 of
            // byte 1. Set pixels alone are written, which relies on the new image starting out
            // zeroed.
            if ((source->data[static_cast<size_t>(sy) * source->cje + sx / 8] >> (7 - sx % 8)) &
                1) {
                target->data[static_cast<size_t>(y) * target->cje + x / 8] |=
                    static_cast<uint8_t>(0x80 >> (x % 8));
            }
        }
    }
    return 1;
}

int scaleBinImageByContours(CPict *target, const CPict *source, int32_t, double fx, double fy) {
    return scaleBinImageXY(target, source, fx, fy);
}
