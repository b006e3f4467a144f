// The heading-character judgement: stroke thickness, the rejection of single components and
// the layout rules of the block, on composed bold glyphs and on the rules' boundaries.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bit_images.h"
#include "enomen.h"
#include "fault_runs.h"
#include "heading_chars.h"
#include "page_composer.h"
#include "base/run_analysis_stage.h"

namespace {

using vqtest::Pict;

// The components of a whole 1-bit image, released at the end.
struct Analysis {
    // Zeroed, so the component list is null before build has run. The destructor releases the
    // lists, so an Analysis must not be copied: two of them would own the same components.
    RunCompStruct a{};
    ~Analysis() { freeRunCompStruct(&a); }
    int build(const CPict &image) {
        // The corners are inclusive, hence width - 1 and height - 1.
        return eng::buildHeadLineRunComps(&image, 0, 0, image.width - 1, image.height - 1, &a);
    }
    std::vector<vqtest::PageBox> boxes() const {
        std::vector<vqtest::PageBox> out;
        // The judgement takes rejected components out of this list, so after it the boxes are
        // those of the kept ones. They are sorted below so that tests do not depend on the list's
        // order.
        for (const RUN_COMP *c = a.comps; c != nullptr; c = c->next) {
            out.push_back({c->x0, c->y0, c->x1, c->y1});
        }
        std::sort(out.begin(), out.end(), [](const auto &p, const auto &q) {
            return p.left < q.left || (p.left == q.left && p.top < q.top);
        });
        return out;
    }
};

bool sameBox(const vqtest::PageBox &p, const vqtest::PageBox &q) {
    return p.left == q.left && p.top == q.top && p.right == q.right && p.bottom == q.bottom;
}

// Bold glyphs of 60 x 80 pixels, 75 apart, at 300 dpi, in a 420 x 140 rectangle.
Pict boldRow(const std::string &text, int32_t stroke, std::vector<vqtest::PageBox> *boxes) {
    // The fourth glyph ends at 20 + 3 * 75 + 60 - 1 = 304, which leaves the right part of the
    // rectangle free for added noise.
    vqtest::PageComposer composer(420, 140, 300);
    std::vector<vqtest::PageBox> drawn = composer.row(text, 20, 30, 60, 80, 75, stroke);
    if (boxes != nullptr) *boxes = drawn;
    return composer.render();
}

TEST(HeadingJudgeTest, ThicknessIsHalfTheStrokeWidthRoundedUp) {
    // In whole numbers the thickness is (width + 1) / 2: 5 gives 3, 6 gives 3 and 7 gives 4.
    const std::vector<std::pair<int32_t, float>> cases = {{1, 1}, {2, 1}, {5, 3}, {6, 3},
                                                          {7, 4}, {8, 4}, {12, 6}};
    for (const auto &[width, thickness] : cases) {
        Pict p = vqtest::makeBits(40, 60, 300);
        // The bar is 50 rows high, far more than its widest 12 columns, so its width alone sets
        // the thickness.
        vqtest::fillBits(*p, 10, 5, 10 + width - 1, 54);
        Analysis a;
        ASSERT_EQ(a.build(*p), 1);
        ASSERT_NE(a.a.comps, nullptr);
        ASSERT_EQ(eng::measureCompThickness(a.a.comps), 1);
        EXPECT_EQ(a.a.comps->strokeValue, thickness) << "stroke " << width;
    }
}

TEST(HeadingJudgeTest, ChamferPassesGiveCityBlockDistances) {
    // A 5 x 4 block with a notch: distances to the nearest outside cell, 4-neighbour steps.
    ByteMatrix *m = allocByteMatrix(6, 7);
    ASSERT_NE(m, nullptr);
    const char *art[6] = {".......", ".#####.", ".#####.", ".#####.", ".##.##.", "......."};
    for (int r = 0; r < 6; ++r) {
        // The ring of zeros around the block is the outside that distances are measured to.
        for (int c = 0; c < 7; ++c) m->rowTable[r][c] = art[r][c] == '#' ? 1 : 0;
    }
    // The distances replace the 0 and 1 marks in the same matrix.
    eng::chamferDistance4(m);
    // The notch is at row 4, column 3. The cell above it has distance 1, but row 3, column 2
    // touches it by a corner alone and gets 2; diagonal steps would give 1.
    const int expected[6][7] = {{0, 0, 0, 0, 0, 0, 0}, {0, 1, 1, 1, 1, 1, 0},
                                {0, 1, 2, 2, 2, 1, 0}, {0, 1, 2, 1, 2, 1, 0},
                                {0, 1, 1, 0, 1, 1, 0}, {0, 0, 0, 0, 0, 0, 0}};
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 7; ++c) EXPECT_EQ(m->rowTable[r][c], expected[r][c]) << r << "," << c;
    }
    freeByteMatrix(m);
}

TEST(HeadingJudgeTest, ThicknessStatsOfOneKind) {
    RUN_COMP c[3] = {};
    c[0].strokeValue = 4;
    c[1].strokeValue = 8;
    c[2].strokeValue = 30;
    // Kind 9 keeps the value 30 out of the statistics of kind 0, which the zeroed array gives the
    // other two.
    c[2].kind = 9;
    c[0].next = &c[1];
    c[1].next = &c[2];
    double mean = -1, deviation = -1;
    EXPECT_EQ(eng::compThicknessStats(c, 0, &mean, &deviation), 1);
    EXPECT_DOUBLE_EQ(mean, 6);
    // The squares are divided by the number of components: sqrt((2 * 2 + 2 * 2) / 2) = 2. Dividing
    // by one less would give 2.83.
    EXPECT_DOUBLE_EQ(deviation, 2);
    // Without a component of the kind the status is 0, and both outputs are still written as 0
    // over the earlier values.
    EXPECT_EQ(eng::compThicknessStats(c, 5, &mean, &deviation), 0);
    EXPECT_EQ(mean, 0);
    EXPECT_EQ(deviation, 0);
}

TEST(HeadingJudgeTest, SingleComponentRejection) {
    struct Case {
        int32_t w, h;
        double thickness;
        int32_t W, H;
        bool rejected;
        const char *why;
    };
    // Rejected and kept cases sit next to each other across a limit, with the other measures clear
    // of their own limits. Half a millimetre at 300 dpi is 5.9 pixels, between 5 and 6; a fifth of
    // 400 x 140 is 11200, which 112 x 100 reaches exactly.
    const std::vector<Case> cases = {
        {3, 2, 4, 400, 140, true, "w + h = 5 is at most half a millimetre at 300 dpi"},
        {3, 3, 4, 400, 140, false, "w + h = 6 is above it"},
        {260, 10, 4, 400, 140, true, "w + h reaches (W + H) / 2 = 270"},
        {259, 10, 4, 400, 140, false, "w + h = 269"},
        {260, 10, 4, 401, 140, true, "(W + H) / 2 in whole pixels is 270"},
        {112, 100, 4, 400, 140, true, "a fifth of the rectangle"},
        {111, 100, 4, 400, 140, false, "less than a fifth"},
        {64, 95, 4, 301, 101, false, "6080 < 30401 / 5 = 6080.2"},
        {64, 95, 3.9, 301, 101, true, "thinner than 4"},
        {30, 40, 3, 400, 140, true, "thickness 3"},
    };
    for (const Case &k : cases) {
        EXPECT_EQ(eng::headLineCompRejected(k.w, k.h, k.thickness, k.W, k.H, 300), k.rejected)
            << k.why;
    }
}

TEST(HeadingJudgeTest, LayoutRulesAtTheirBoundaries) {
    // Four characters of 120 x 160 in one line, mean thickness 6: accepted.
    eng::HeadLineSums base{};
    base.count = 4;
    // The fill is the union box over the summed areas: 550 * 176 / 76800 = 1.26, well inside the
    // accepted range from 0.88 to 2.2, both ends excluded.
    base.unionWidth = 550;
    base.unionHeight = 176;
    base.maxWidth = 120;
    base.maxHeight = 160;
    base.areaSum = 76800;
    base.thicknessSum = 24;
    base.resolution = 300;
    // A thickness sum at which the final value is exactly 140.
    const double at140 = 0x1.7390c5807eb07p+4;
    eng::HeadLineSums exact = base;
    exact.thicknessSum = at140;
    // The boundary case below means something only if the value is exactly 140, so the test stops
    // here if it is not.
    ASSERT_EQ(eng::headLineFinalValue(exact), 140.0);

    struct Case {
        const char *why;
        int result;
        // A plain function pointer, so the changes cannot capture anything; the thickness sum for
        // 140 is therefore written out again in the cases and must be kept equal to at140.
        void (*change)(eng::HeadLineSums &);
    };
    const std::vector<Case> cases = {
        {"the base", 1, [](eng::HeadLineSums &) {}},
        {"fill exactly 0.88", 2, [](eng::HeadLineSums &s) { s.areaSum = 110000; }},
        {"fill just above 0.88", 1, [](eng::HeadLineSums &s) { s.areaSum = 109999; }},
        {"fill exactly 2.2", 2, [](eng::HeadLineSums &s) { s.areaSum = 44000; }},
        {"fill just below 2.2", 1, [](eng::HeadLineSums &s) { s.areaSum = 44001; }},
        {"final value exactly 140", 2,
         [](eng::HeadLineSums &s) { s.thicknessSum = 0x1.7390c5807eb07p+4; }},
        {"final value just below 140", 1,
         [](eng::HeadLineSums &s) { s.thicknessSum = 0x1.7390c5807eb07p+4 + 0.01; }},
        {"three in the line", 2, [](eng::HeadLineSums &s) { s.unionWidth = 470; }},
        {"two lines of two, vertical", 1,
         [](eng::HeadLineSums &s) {
             // The fill stays in range at 300 * 330 / 76800 = 1.29, and a block taller than wide
             // is accepted too.
             s.unionWidth = 300;
             s.unionHeight = 330;
         }},
        {"too many for the length", 2,
         [](eng::HeadLineSums &s) {
             // The sum rises with the count, 300 / 50 = 6, so the mean thickness is that of the
             // base and the count alone decides.
             s.count = 50;
             s.thicknessSum = 300;
         }},
        {"many but long enough", 1,
         [](eng::HeadLineSums &s) {
             s.count = 20;
             s.thicknessSum = 120;
         }},
        {"a character as wide as 1.5 lines", 2,
         [](eng::HeadLineSums &s) {
             // One and a half times the height of 190 is 285, which the widest character of 300
             // reaches. The fill, 1250 * 190 / 120000 = 1.98, is not what rejects it.
             s.unionWidth = 1250;
             s.unionHeight = 190;
             s.maxWidth = 300;
             s.maxHeight = 100;
             s.areaSum = 120000;
             s.thicknessSum = 440;
         }},
        {"a character narrower than 1.5 lines", 1,
         [](eng::HeadLineSums &s) {
             s.unionWidth = 1250;
             // Now the limit is 1.5 * 210 = 315, above 300, while the fill of 2.19 stays just
             // below 2.2.
             s.unionHeight = 210;
             s.maxWidth = 300;
             s.maxHeight = 100;
             s.areaSum = 120000;
             s.thicknessSum = 440;
         }},
        {"no component", 2, [](eng::HeadLineSums &s) { s.count = 0; }},
    };
    for (const Case &k : cases) {
        // A fresh copy of the base for each case, so no change carries over to the next.
        eng::HeadLineSums s = base;
        k.change(s);
        EXPECT_EQ(eng::judgeHeadLineSums(s), k.result) << k.why;
    }
}

TEST(HeadingJudgeTest, FourBoldCharactersPassAndThreeDoNot) {
    std::vector<vqtest::PageBox> drawn;
    Pict four = boldRow("EFHT", 9, &drawn);
    // Thin text and a large block in the same rectangle are dropped.
    vqtest::PageComposer extra(420, 140, 300);
    // Strokes of 3 have thickness 2 and are dropped as too thin. The block below goes by its size:
    // 380 + 20 = 400 exceeds (420 + 140) / 2 = 280.
    extra.row("LEFT", 330, 10, 14, 20, 18, 3);
    extra.block(20, 118, 380, 20);
    Pict noise = extra.render();
    // Black is a set bit, so or-ing the bytes overlays the noise. Both pages must have the same
    // size for their rows to line up.
    for (size_t i = 0; i < static_cast<size_t>(four->cje) * four->height; ++i) {
        four->data[i] |= noise->data[i];
    }
    Analysis a;
    ASSERT_EQ(a.build(*four), 1);
    EXPECT_EQ(eng::judgeHeadLineComps(&a.a), 1);
    const auto kept = a.boxes();
    ASSERT_EQ(kept.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(sameBox(kept[i], drawn[i])) << i;

    Analysis b;
    // The page is a temporary that ends with this statement, so the judgement below has to work
    // from the components alone.
    ASSERT_EQ(b.build(*boldRow("EFH", 9, nullptr)), 1);
    EXPECT_EQ(eng::judgeHeadLineComps(&b.a), 2);

    Analysis none;
    // An empty page is not an error: it builds with status 1 and is then judged as no heading.
    ASSERT_EQ(none.build(*vqtest::makeBits(420, 140, 300)), 1);
    EXPECT_EQ(eng::judgeHeadLineComps(&none.a), 2);
}

TEST(HeadingJudgeTest, StrokesOfSixPixelsAreRejectedAndOfSevenKept) {
    Pict p = vqtest::makeBits(200, 100, 300);
    // The bars are 71 rows high, and their sizes are far from the limits of a 200 x 100 page, so
    // thickness alone tells them apart: 3 against 4.
    vqtest::fillBits(*p, 20, 10, 25, 80);  // 6 wide
    vqtest::fillBits(*p, 60, 10, 66, 80);  // 7 wide
    Analysis a;
    ASSERT_EQ(a.build(*p), 1);
    EXPECT_EQ(eng::judgeHeadLineComps(&a.a), 2);  // one bar is no block of characters
    const auto kept = a.boxes();
    // The thin bar has left the list although the block as a whole was refused: single components
    // are dropped whatever the final result.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(sameBox(kept[0], {60, 10, 66, 80}));
    EXPECT_EQ(a.a.comps->strokeValue, 4);
}

#ifdef VQ_FAULT_INJECTION
TEST(HeadingJudgeTest, RefusedMemoryGivesMinus111AndLeaksNothing) {
    Pict four = boldRow("EFHT", 9, nullptr);
    const int16_t status = vqtest::runUntilNoRefusal(
        40, 3,
        [&]() -> int16_t {
            // Created inside the run, so a partly built analysis is released before the next
            // attempt.
            Analysis a;
            const int built = a.build(*four);
            // A refusal while building is passed on unchanged, so building and judging must both
            // report -111.
            if (built != 1) return static_cast<int16_t>(built);
            return static_cast<int16_t>(eng::judgeHeadLineComps(&a.a));
        },
        [&](int16_t s, long n) { EXPECT_EQ(s, -111) << "refused from " << n; });
    EXPECT_EQ(status, 1);
}
#endif

}  // namespace
