// Trimming rectangles to their ink and the cut candidates of a wide box.
#include <gtest/gtest.h>

#include <vector>

#include "bit_images.h"
#include "enomen.h"
#include "segmentation/segmentation_stage.h"

namespace {

using vqtest::fillBits;
using vqtest::makeBits;

std::vector<int32_t> cutsOf(const CPict *page, std::vector<int32_t> rect, int32_t pitch) {
    // Both outputs start with values no valid result has, so the function must set them even when
    // it finds nothing. With a count of 0 the pointer has to be null.
    int32_t *cuts = reinterpret_cast<int32_t *>(1);
    int32_t count = -1;
    EXPECT_EQ(findCutCandidatesInRect(&cuts, &count, page, rect.data(), pitch), 1);
    std::vector<int32_t> out(cuts, cuts + count);
    if (count == 0) {
        EXPECT_EQ(cuts, nullptr);
    }
    // The array belongs to the caller, so it is copied before it is released.
    FREE(cuts, 0);
    return out;
}

TEST(ShrinkToInk, TopBottomAndLeftRight) {
    auto page = makeBits(64, 32);
    fillBits(*page, 10, 5, 20, 5); /* ink only in row 5 */
    int32_t rect[4] = {8, 5, 30, 20};
    ASSERT_EQ(shrinkRectTopBottomToInk(rect, page.get()), 1);
    EXPECT_EQ(rect[1], 5);
    EXPECT_EQ(rect[3], 5);
    // The columns are searched within the rows just trimmed, here row 5 alone, which holds ink
    // from 10 to 20.
    ASSERT_EQ(shrinkRectLeftRightToInk(rect, page.get()), 1);
    EXPECT_EQ(rect[0], 10);
    EXPECT_EQ(rect[2], 20);
    /* Partly outside the page: the inside part only. */
    fillBits(*page, 0, 30, 3, 31);
    // On the page this leaves columns 0 to 3 and rows 25 to 31. The ink in rows 30 and 31 pulls
    // the top down and brings the bottom back from 90.
    int32_t outside[4] = {-10, 25, 3, 90};
    ASSERT_EQ(shrinkRectTopBottomToInk(outside, page.get()), 1);
    EXPECT_EQ(outside[1], 30);
    EXPECT_EQ(outside[3], 31);
    /* No ink: -150 from the rows, 1 and unchanged from the columns. */
    int32_t empty[4] = {40, 10, 60, 20};
    EXPECT_EQ(shrinkRectTopBottomToInk(empty, page.get()), -150);
    EXPECT_EQ(shrinkRectLeftRightToInk(empty, page.get()), 1);
    EXPECT_EQ(empty[0], 40);
    EXPECT_EQ(empty[3], 20);
    int32_t beyond[4] = {100, 100, 120, 120};
    EXPECT_EQ(shrinkRectTopBottomToInk(beyond, page.get()), -150);
}

TEST(CutCandidates, UniformInkCutsInTheMiddleAndAtThePitch) {
    auto page = makeBits(64, 16);
    // From either side the pitch gives 18, 28 and 38, and the middle adds 28 once more. Repeated
    // positions stay in the list, hence three times 28.
    fillBits(*page, 8, 4, 47, 5); /* 40 columns of two pixels */
    /* Valley at the middle (8 + 20), pitch 10 from both sides, then the edges. */
    EXPECT_EQ(cutsOf(page.get(), {8, 0, 47, 9}, 10),
              (std::vector<int32_t>{8, 18, 18, 28, 28, 28, 38, 38, 47}));
    /* Narrower than two pitches: nothing. */
    EXPECT_TRUE(cutsOf(page.get(), {8, 0, 47, 9}, 21).empty());
    // A pitch of 0 must end in an empty result too, not in endless steps.
    EXPECT_TRUE(cutsOf(page.get(), {8, 0, 47, 9}, 0).empty());
}

TEST(CutCandidates, SolidBlobHasNoCandidates) {
    auto page = makeBits(64, 32);
    // The blob is 30 columns wide, six times the pitch, so width alone does not bring cuts.
    fillBits(*page, 0, 0, 29, 29);
    EXPECT_TRUE(cutsOf(page.get(), {0, 0, 29, 29}, 5).empty());
    EXPECT_TRUE(cutsOf(page.get(), {40, 0, 60, 29}, 5).empty()); /* no ink */
}

TEST(CutCandidates, CloseValleysMergeFarOnesStay) {
    for (int32_t apart : {4, 5}) {
        auto page = makeBits(64, 16);
        fillBits(*page, 0, 1, 39, 8);
        // The notch leaves two of eight pixels in column 15, which makes it a valley.
        fillBits(*page, 15, 1, 15, 6, false);
        fillBits(*page, 15 + apart, 1, 15 + apart, 6, false);
        // A pitch of 100 exceeds the 40 columns, so no cut comes from the pitch. Valleys at 15 and
        // 19 become one at 17; at 15 and 20 both remain.
        const auto cuts = cutsOf(page.get(), {0, 0, 39, 9}, 100);
        if (apart == 4) {
            EXPECT_EQ(cuts, (std::vector<int32_t>{0, 17, 39}));
        } else {
            EXPECT_EQ(cuts, (std::vector<int32_t>{0, 15, 20, 39}));
        }
    }
}

TEST(CutCandidates, FourColumnsGiveNothingOrTheEdges) {
    auto page = makeBits(32, 16);
    fillBits(*page, 4, 2, 7, 3);
    // Four columns are exactly two pitches of 2 and still give nothing. At pitch 1 the edges come
    // back without a cut between them.
    EXPECT_TRUE(cutsOf(page.get(), {4, 0, 7, 15}, 2).empty());
    EXPECT_EQ(cutsOf(page.get(), {4, 0, 7, 15}, 1), (std::vector<int32_t>{4, 7}));
}

}  // namespace
