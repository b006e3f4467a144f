// Non-text blocks and lone boxes dropped: halftone areas, blocks the region classifier takes
// for pictures, lone square boxes the classifier does not read, sparse lines over large boxes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "block_test_support.h"
#include "common_boxes.h"
#include "layout_double.h"

namespace {

using blocktest::block;
using blocktest::BlockRegion;
using blocktest::line;
using enginetest::TreeRow;

void paint(BlockRegion &region, std::initializer_list<int32_t> r) {
    const std::vector<int32_t> v(r);
    fillBinRect(region.page(), v.data());
}

// ---- Halftone blocks ----

TEST(TextChecks, ACharacterSizedBlockStaysHoweverDark) {
    for (const int side : {31, 32}) {  // 160 % of 20 is 32
        BlockRegion region;
        ASSERT_TRUE(region.trees({block({line(100, 100, 100 + side - 1, 100 + side - 1, 1, 1)})}));
        paint(region, {0, 0, 799, 599});
        regiondouble::script().answer = [](const auto &) -> uint16_t { return 101; };
        EXPECT_EQ(deleteHalftoneCharBoxes(&region.ctx), 1);
        EXPECT_EQ(region.blocks(), side == 31 ? 1 : 0) << side;
    }
}

// A block in a dark area (outer ratio above the inner and above 50 %) goes without the
// classifier; a block dark with its own ink goes only as the classifier's picture.
TEST(TextChecks, HalftoneAreasAndDarkPictures) {
    {
        BlockRegion region;
        ASSERT_TRUE(region.trees({block({line(200, 200, 299, 239)})}));
        // Everything black but the block: inner 0, outer (widened by 50) about 86.
        paint(region, {0, 0, 799, 199});
        paint(region, {0, 240, 799, 599});
        paint(region, {0, 200, 199, 239});
        paint(region, {300, 200, 799, 239});
        EXPECT_EQ(deleteHalftoneCharBoxes(&region.ctx), 1);
        EXPECT_EQ(region.blocks(), 0);
        EXPECT_TRUE(regiondouble::script().asked.empty());
    }
    for (const uint16_t answer : {100, 101, 103, 104}) {
        BlockRegion region;
        ASSERT_TRUE(region.trees({block({line(200, 200, 299, 239)})}));
        paint(region, {200, 200, 299, 239});  // inner 100, outer 14
        regiondouble::script().answer = [answer](const auto &) { return answer; };
        EXPECT_EQ(deleteHalftoneCharBoxes(&region.ctx), 1);
        EXPECT_EQ(region.blocks(), answer == 101 || answer == 104 ? 0 : 1) << answer;
        EXPECT_EQ(regiondouble::script().asked.size(), 1u);
    }
    {
        BlockRegion region;
        ASSERT_TRUE(region.trees({block({line(200, 200, 299, 239)})}));
        paint(region, {200, 200, 299, 239});
        regiondouble::script().result = -111;
        EXPECT_EQ(deleteHalftoneCharBoxes(&region.ctx), -111);
    }
}

// ---- Lone boxes ----

struct Lone {
    int status;
    int lines;  // left in the block
    std::vector<std::string> calls;
};

Lone checkLone(const std::vector<TreeRow> &lines, const std::function<void(BlockRegion &)> &set) {
    BlockRegion region;
    EXPECT_TRUE(region.trees({block(lines)}));
    set(region);
    Lone out;
    out.status = verifyIsolatedCharsByRecognition(&region.ctx);
    out.lines = region.blocks() == 0 ? 0 : countBoxList(region.ctx.compList->next->memberList);
    for (const std::string &c : layoutdouble::state().calls) {
        if (c.rfind("recogCharBox", 0) == 0) out.calls.push_back(c);
    }
    return out;
}

// A square lone box stays at a best distance of 1700 and goes at 1701, in Latin mode through
// the alphanumeric classifier.
TEST(TextChecks, ALoneSquareBoxIsRecognised) {
    const std::vector<TreeRow> lines = {line(0, 0, 99, 19), line(0, 40, 19, 59, 1, 1)};
    for (const bool latin : {false, true}) {
        for (const int16_t d : {1700, 1701}) {
            const Lone got = checkLone(lines, [&](BlockRegion &r) {
                r.ctx.fmode.modeSpareA = latin ? 1 : 0; /* latinLayout */
                auto &dbl = layoutdouble::state();
                (latin ? dbl.latinDistance : dbl.distance) = [d](const RECG &) { return d; };
            });
            EXPECT_EQ(got.status, 1);
            EXPECT_EQ(got.lines, d == 1700 ? 2 : 1) << latin << " " << d;
            EXPECT_EQ(got.calls,
                      (std::vector<std::string>{latin ? "recogCharBoxEng" : "recogCharBox"}));
        }
    }
}

// Lines of two boxes and boxes 1.25 times as high as wide are not recognised.
TEST(TextChecks, OnlyRoughlySquareLoneBoxesAreRecognised) {
    auto far = [](BlockRegion &) {
        layoutdouble::state().distance = [](const RECG &) -> int16_t { return 3000; };
    };
    EXPECT_TRUE(checkLone({line(0, 0, 39, 19, 1, 2)}, far).calls.empty());
    EXPECT_TRUE(checkLone({line(0, 0, 19, 24, 1, 1)}, far).calls.empty());
    EXPECT_EQ(checkLone({line(0, 0, 19, 23, 1, 1)}, far).lines, 0) << "24 < 1.25 x 20";
}

// The classifier's memory statuses give -111; any other failure ends the checks with 1 and
// the block rectangles still refreshed.
TEST(TextChecks, ClassifierFailures) {
    const std::vector<TreeRow> lines = {line(0, 40, 19, 59, 1, 1), line(0, 80, 19, 99, 1, 1)};
    for (const int result : {-110, -111}) {
        EXPECT_EQ(
            checkLone(lines, [&](BlockRegion &) { layoutdouble::state().recogResult = result; })
                .status,
            -111);
    }
    EXPECT_EQ(
        checkLone(lines, [](BlockRegion &) { layoutdouble::state().selectResult = 0; }).status, 1);
    BlockRegion region;
    ASSERT_TRUE(region.trees({block(lines)}));
    auto &dbl = layoutdouble::state();
    int calls = 0;
    dbl.distance = [&calls](const RECG &) -> int16_t { return ++calls == 1 ? 2000 : 0; };
    dbl.recogResult = 1;
    EXPECT_EQ(verifyIsolatedCharsByRecognition(&region.ctx), 1);
    EXPECT_EQ(region.ctx.compList->next->box[1], 80) << "the first line gone, the block refreshed";
}

// A line over a large box whose boxes cover under 35 % of it goes when it is a picture.
TEST(TextChecks, SparseLinesOverLargeBoxes) {
    for (const int16_t largeKind : {101, 104}) {
        for (const uint16_t answer : {100, 101}) {
            BlockRegion region;
            // Two boxes of 10 x 20 in a line of 100 x 20: 20 % covered.
            TreeRow sparse{{0, 0, 99, 19, 1}, {{{0, 0, 9, 19}, {}}, {{90, 0, 99, 19}, {}}}};
            ASSERT_TRUE(region.trees({block({sparse, line(0, 40, 99, 59)})}));
            ASSERT_TRUE(enginetest::addBox(&region.ctx.largeList, {0, 0, 99, 19, largeKind}));
            regiondouble::script().answer = [answer](const auto &) { return answer; };
            EXPECT_EQ(verifyIsolatedCharsByRecognition(&region.ctx), 1);
            const bool gone = largeKind == 101 && answer == 101;
            EXPECT_EQ(countBoxList(region.ctx.compList->next->memberList), gone ? 1 : 2)
                << largeKind << " " << answer;
        }
    }
}

}  // namespace
