// Whether a large box is a picture: by its projections, and by the recognition of its samples
// (the classifiers are the double's).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "common_boxes.h"
#include "layout_fixture.h"
#include "layout_steps.h"
#include "page_composer.h"
#include "layout/layout_stage.h"

namespace {

using enginetest::BoxRow;
using layouttest::Region;

// A framed block of text and a solid logo side by side; compList holds the page's components.
struct FramedAndLogo {
    FramedAndLogo() : region(compose()) {
        EXPECT_EQ(region.label(), 1);
        // The list is a ring closed by its head, so the walk ends on coming back to compList. A
        // component is matched by its top left corner alone, and a pointer stays null if nothing
        // matches.
        for (COMP_BOX *b = region.ctx.compList->next; b != region.ctx.compList; b = b->next) {
            if (b->box[0] == frame.left && b->box[1] == frame.top) frameBox = b;
            if (b->box[0] == logo.left && b->box[1] == logo.top) logoBox = b;
        }
    }
    vqtest::Pict compose() {
        vqtest::PageComposer c(600, 200, 250);
        frame = c.outline(10, 10, 220, 130, 3);
        for (int r = 0; r < 4; ++r) c.row("8E08H3E80H8", 20, 20 + r * 28, 16, 22, 18, 3);
        logo = c.logo(300, 20, 160, 110);
        return c.render();
    }
    // Must stay declared before region: members are initialised in this order, and compose()
    // writes both rectangles while region is being built. Placed after it, their own initialisers
    // would clear them again.
    vqtest::PageBox frame{}, logo{};
    Region region;
    COMP_BOX *frameBox = nullptr;
    COMP_BOX *logoBox = nullptr;
};

TEST(PictureByProjection, FramedTextIsNoPictureAndASolidLogoIs) {
    FramedAndLogo p;
    ASSERT_NE(p.frameBox, nullptr);
    ASSERT_NE(p.logoBox, nullptr);
    // 0.65 lies between the 0.6 and 0.7 of the next test, so here the projections decide and the
    // two boxes part.
    EXPECT_EQ(confirmPictureByProjection(&p.region.ctx, p.frameBox, 0.65, 0), 0);
    EXPECT_EQ(confirmPictureByProjection(&p.region.ctx, p.logoBox, 0.65, 0), 1);
    EXPECT_EQ(confirmPictureByEdgeProjection(&p.region.ctx, p.frameBox, 0.7, 0.7), 0);
    EXPECT_EQ(confirmPictureByEdgeProjection(&p.region.ctx, p.logoBox, 0.7, 0.7), 1);
}

TEST(PictureByProjection, TheFirstScoreDecidesOutsideItsBand) {
    FramedAndLogo p;
    // The logo passes at 0.65, so only the score can turn it down at 0.59. In the same way 0.7
    // accepts the frame that the projections reject.
    EXPECT_EQ(confirmPictureByProjection(&p.region.ctx, p.logoBox, 0.59, 0), 0);
    EXPECT_EQ(confirmPictureByProjection(&p.region.ctx, p.frameBox, 0.6, 0), 0)
        << "0.6 runs the projections";
    EXPECT_EQ(confirmPictureByProjection(&p.region.ctx, p.frameBox, 0.7, 0), 1)
        << "0.7 is a picture at once";
}

TEST(PictureByEdgeProjection, CloseScoresAreNoPicture) {
    FramedAndLogo p;
    EXPECT_EQ(confirmPictureByEdgeProjection(&p.region.ctx, p.logoBox, 0.58, 0.56), 0);
    // One score of 0.54 is enough for a refusal in either place, even beside 0.9. At 0.57 and 0.61
    // the logo is a picture again.
    EXPECT_EQ(confirmPictureByEdgeProjection(&p.region.ctx, p.logoBox, 0.54, 0.9), 0);
    EXPECT_EQ(confirmPictureByEdgeProjection(&p.region.ctx, p.logoBox, 0.9, 0.54), 0);
    EXPECT_EQ(confirmPictureByEdgeProjection(&p.region.ctx, p.logoBox, 0.57, 0.61), 1);
}

TEST(PictureByProjection, ASevenPixelBoxFallsToOneExplainedColumn) {
    vqtest::PageComposer c(200, 200, 250);
    c.block(100, 118, 1, 4);  // one column at the box's left, away from its outer rows
    Region r(c.render());
    ASSERT_EQ(r.label(), 1);
    // The corners are inclusive: 106 - 100 + 1 = 7 columns and 41 rows. The box is built by hand
    // and stays outside compList.
    const COMP_BOX box{nullptr, {100, 100, 106, 140}, 101, 553, 0, nullptr, 0, 0, nullptr, nullptr};
    EXPECT_EQ(confirmPictureByProjection(&r.ctx, &box, 0.65, 0), 0);
    freeBoxList(&r.ctx.compList);  // without it: nothing explained, a picture
    // Box and pixels are unchanged, so the opposite answer comes from the emptied list alone.
    EXPECT_EQ(confirmPictureByProjection(&r.ctx, &box, 0.65, 0), 1);
}

#ifdef VQ_FAULT_INJECTION
TEST(PictureByProjection, RefusedWorkArraysAreReported) {
    FramedAndLogo p;
    for (long n = 0; n < 4; ++n) {
        // Armed once for both calls, so the refusal must still hold when the second one allocates.
        // Raising n moves the first refusal to a later request.
        vktalloc9FailAfter(n);
        const int a = confirmPictureByProjection(&p.region.ctx, p.logoBox, 0.65, 0);
        const int b = confirmPictureByEdgeProjection(&p.region.ctx, p.logoBox, 0.7, 0.7);
        vktalloc9FailAfter(-1);
        EXPECT_EQ(a, -111) << n;
        EXPECT_EQ(b, -111) << n;
    }
}
#endif

// A region of text lines whose members are count characters of 20 x 20.
class Samples : public testing::Test {
protected:
    Samples() : region(2000, 600, 250) {
        region.ctx.charW = region.ctx.charH = 30;
        // 7 and 3 differ so that the first test below can tell the selected set from the line mode
        // in what the double records.
        region.ctx.fmode.charKind = 7;
        region.ctx.fmode.modeFlagB = 3;
    }
    void characters(int count, int size = 20) {
        COMP_BOX *line = nullptr;
        for (int i = 0; i < count; ++i) {
            // Every fifty characters a new line box is started. The characters hang on its
            // memberList and not on compList itself, at a step of 30 across and 40 down.
            if (i % 50 == 0) line = enginetest::addBox(&region.ctx.compList, {0, 0, 0, 0, 1});
            const int x = 10 + (i % 50) * 30, y = 10 + (i / 50) * 40;
            enginetest::addBox(&line->memberList, {x, y, x + size - 1, y + size - 1});
        }
    }
    int classify(int16_t &cls) {
        const int32_t rect[4] = {0, 0, 1999, 599};
        // Cleared first, so a class seen by the caller was written by this very call; the status
        // is returned apart from it.
        cls = 0;
        return classifyRegionBySampleRecognition(&cls, &region.ctx, region.page(), rect);
    }
    Region region;
};

TEST_F(Samples, DistancesUnder300CountNothing) {
    characters(20);
    layoutdouble::state().distance = [](const RECG &) { return int16_t{299}; };
    int16_t cls = 0;
    ASSERT_EQ(classify(cls), 1);
    EXPECT_EQ(cls, 101);
    EXPECT_EQ(layoutdouble::state().selectedSets, std::vector<int32_t>(20, 7));
    EXPECT_EQ(layoutdouble::state().lineModes, std::vector<int16_t>(20, 3));
}

TEST_F(Samples, TheMeanDistanceDecidesAfterThirtyOne) {
    characters(40);
    for (const int16_t d : {int16_t{1401}, int16_t{1400}}) {
        layoutdouble::state().calls.clear();
        // With one distance for all samples the mean equals it, which puts the limit between 1400
        // (text) and 1401. Nine of the forty characters are never recognised.
        layoutdouble::state().distance = [d](const RECG &) { return d; };
        int16_t cls = 0;
        ASSERT_EQ(classify(cls), 1);
        EXPECT_EQ(cls, d > 1400 ? 101 : 100);
        EXPECT_EQ(std::count(layoutdouble::state().calls.begin(), layoutdouble::state().calls.end(),
                             "recogCharBox"),
                  31);
    }
}

TEST_F(Samples, FewCountedSamplesDecideAtTheEnd) {
    characters(10);
    layoutdouble::state().distance = [](const RECG &r) {
        // The left edges run 10, 40, 70, 100 and on: three samples get 900, the other seven 100,
        // which is under 300. The characters run out before thirty-one, and the mean of 900 gives
        // 100.
        return static_cast<int16_t>(r.box[0] < 100 ? 900 : 100);  // three count
    };
    int16_t cls = 0;
    ASSERT_EQ(classify(cls), 1);
    EXPECT_EQ(cls, 100);
}

TEST_F(Samples, SmallMembersAreNoSamplesAndManyAreText) {
    characters(20, 9);  // under charW / 3 = 10
    int16_t cls = 0;
    ASSERT_EQ(classify(cls), 1);
    EXPECT_EQ(cls, 101);
    EXPECT_TRUE(layoutdouble::state().calls.empty());

    freeBoxList(&region.ctx.compList);
    characters(101);
    ASSERT_EQ(classify(cls), 1);
    EXPECT_EQ(cls, 100);
    EXPECT_TRUE(layoutdouble::state().calls.empty()) << "decided without recognition";
}

TEST_F(Samples, LatinModeCountsTheLatinClassifier) {
    characters(35);
    region.ctx.fmode.modeSpareA = 0;
    region.ctx.fmode.charKind = 1;  // ENG_KIND
    layoutdouble::state().distance = [](const RECG &) { return int16_t{100}; };
    layoutdouble::state().latinDistance = [](const RECG &) { return int16_t{2000}; };
    int16_t cls = 0;
    ASSERT_EQ(classify(cls), 1);
    EXPECT_EQ(cls, 101);
}

TEST_F(Samples, AClassifierFailureIsReported) {
    characters(5);
    for (int which = 0; which < 4; ++which) {
        layoutdouble::Double &d = layoutdouble::state();
        // Each round sets all four results anew, so just one step fails at a time. The zoom step
        // signals failure with 0, the others with -110, and the caller sees -111 for each.
        d.selectResult = which == 0 ? -110 : 1;
        d.zoomResult = which == 1 ? 0 : 1;
        d.recogResult = which == 2 ? -110 : 1;
        d.recogEngResult = which == 3 ? -110 : 1;
        region.ctx.fmode.modeSpareA = which == 3 ? 1 : 0;
        int16_t cls = 0;
        EXPECT_EQ(classify(cls), -111) << which;
        // classify() had cleared the class, so 101 is written even when the call fails.
        EXPECT_EQ(cls, 101) << which;
    }
}

}  // namespace
