// The corner search on the photo set: cards printed to within 1 to 3 mm of their edges, on a
// striped and grained table or a dark one, turned 0 to 30 degrees and tilted up to 20; every
// photo's four corners within 1.5 % of the card's diagonal on at least 95 % of 200 photos.
#include <gtest/gtest.h>

#include <cstdio>

#include "corner_share.h"

namespace {

TEST(CornerSearchShare, TwoHundredPhotosWithinOneAndAHalfPercent) {
    const warpcroptest::CornerShare share =
        warpcroptest::measureCornerShare(vqtest::cornerSearchViews(200, 127), 0.015);
    for (const std::string &miss : share.misses) std::printf("  miss: %s\n", miss.c_str());
    std::printf("corners within 1.5 %% of the diagonal: %d of %d photos (%.1f %%)\n", share.within,
                share.photos, 100.0 * share.within / share.photos);
    EXPECT_GE(share.within * 100, 95 * share.photos);
}

}  // namespace
