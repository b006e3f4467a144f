// The line statistics: the box classes and their counts, the trimmed means, the least-squares
// fit and the judgement of a box against it or against the line's thirds.
#include <gtest/gtest.h>

#include "engine_state.h"
#include "linerecg_double.h"

#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#include "segmentation/segmentation_stage.h"
#endif

namespace {

using linerecg::addRead;
using linerecg::Box;

// A line of expected size 40 x 40 over (0, 20) .. (400, 80), its state loaded.
struct StatsLine {
    RECG *list = nullptr;
    LINE_FLD *lines = nullptr;
    LINE_FLD *line = nullptr;
    explicit StatsLine(int16_t dir = 0) {
        line = enginetest::addLine(&lines, 0, 20, 400, 80);
        line->lineWord[LINE_CHAR_W] = 40;
        line->lineWord[LINE_CHAR_H] = 40;
        lineRecgState.letterDir = dir;
        setLineStatsFromLine(line);
    }
    // A box of 40 x 40 whose centre is (cx, cy).
    RECG *addAt(int cx, int cy, uint16_t code, int16_t dist = 500) {
        return addRead(&list, {cx - 19, cy - 19, cx + 20, cy + 20}, {{code}, {dist}});
    }
    void measure() {
        line->Rp = list;
        measureLineCharSizes(list, list->Np);
    }
};

struct ClassRow {
    const char *name;
    int16_t dir;
    std::vector<uint16_t> codes;
    std::vector<int16_t> dists;
    int fitCount, alnumCount, japaneseCount;
};

TEST(LineStats, BoxClassesCountAndGiveFitPoints) {
    const ClassRow rows[] = {
        // 0x8258 (digit 9) counts but is no fit point on a horizontal line.
        {"digit 0, A, digit 9", 0, {0x824F, 0x8260, 0x8258}, {500, 500, 500}, -1, 3, 0},
        {"digit 0, A, digit 8", 0, {0x824F, 0x8260, 0x8257}, {500, 500, 500}, 3, 3, 0},
        {"alphanumerics, vertical", 1, {0x824F, 0x8260, 0x8257}, {500, 500, 500}, -1, 3, 0},
        {"kanji and full kana", 1, {0x889F, 0x82A9, 0x834A}, {500, 500, 500}, 3, 0, 3},
        {"small kana count only", 0, {0x889F, 0x82A0, 0x889F}, {500, 500, 500}, -1, 0, 3},
        {"distance 960 enters nothing", 0, {0x889F, 0x889F, 0x824F}, {959, 960, 960}, -1, 0, 1},
        {"no class", 0, {0x8140, 0x8145, 0x8181}, {100, 100, 100}, -1, 0, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        linerecg::Scope scope;
        StatsLine l(row.dir);
        for (size_t i = 0; i < row.codes.size(); ++i) {
            l.addAt(50 + 50 * static_cast<int>(i), 50 + static_cast<int>(i), row.codes[i],
                    row.dists[i]);
        }
        l.measure();
        EXPECT_EQ(lineRecgState.fitCount, row.fitCount);
        EXPECT_EQ(lineRecgState.alnumCount, row.alnumCount);
        EXPECT_EQ(lineRecgState.japaneseCount, row.japaneseCount);
    }
}

TEST(LineStats, PieceAndAlternativeRecordsEnterNoCount) {
    linerecg::Scope scope;
    StatsLine l;
    l.addAt(50, 50, 0x889F)->PASS = SEG_PASS_SMALL_LOW;
    l.addAt(100, 50, 0x889F)->PASS = SEG_PASS_ALTERNATIVE;
    l.addAt(150, 50, 0x82A9);
    l.measure();
    EXPECT_EQ(lineRecgState.japaneseCount, 1);
    EXPECT_EQ(lineRecgState.kanaMaxW, 40);
    EXPECT_EQ(lineRecgState.kanaMaxH, 40);
}

TEST(LineStats, MeansDropTheExtremesOfMoreThanFiveBoxes) {
    struct Row {
        std::vector<int> widths;
        float meanW;
    };
    const Row rows[] = {
        {{10, 20, 20, 20, 20, 90}, 20.0f}, {{10, 20, 30, 40, 50}, 30.0f}, {{}, 40.0f}};
    for (const auto &row : rows) {
        linerecg::Scope scope;
        StatsLine l;
        int left = 0;
        for (int w : row.widths) {
            addRead(&l.list, {left, 30, left + w - 1, 59}, {{0x8140}, {2000}});
            left += w + 2;
        }
        if (l.list == nullptr) l.list = linerecg::emptyRecgList();
        l.measure();
        EXPECT_FLOAT_EQ(lineRecgState.meanW, row.meanW);
        EXPECT_FLOAT_EQ(lineRecgState.meanH, row.widths.empty() ? 40.0f : 30.0f);
    }
}

TEST(LineStats, SmallLettersSetTheXHeightAndTallLetters) {
    struct Row {
        const char *name;
        std::vector<std::pair<uint16_t, int>> boxes;  // code, height
        int16_t alnumMaxH, xHeightMin;
    };
    const Row rows[] = {
        // Three letters, one small of height 20 under tall ones of 40.
        {"a under capitals", {{0x8260, 40}, {0x8261, 40}, {0x8281, 20}}, 40, 20},
        // y (a stroke) counts 0.9 of its height.
        {"y", {{0x8260, 40}, {0x8261, 40}, {0x8299, 30}}, 40, 27},
        // No small letter: the x-height goes (above 0.8 x lineCharH).
        {"capitals only", {{0x8260, 40}, {0x8261, 40}, {0x8262, 40}}, 40, 0},
        // Two short capitals stand for the line's height.
        {"two short capitals", {{0x8260, 20}, {0x8261, 20}}, 40, 0},
        // A small letter nearly as tall as the capitals raises them by a fifth.
        {"tall small letter", {{0x8260, 30}, {0x8261, 30}, {0x8282, 30}, {0x8281, 30}}, 36, 30},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        linerecg::Scope scope;
        StatsLine l;
        int left = 0;
        for (const auto &[code, h] : row.boxes) {
            addRead(&l.list, {left, 70 - h, left + 19, 69}, {{code}, {500}});
            left += 25;
        }
        l.measure();
        EXPECT_EQ(lineRecgState.alnumMaxH, row.alnumMaxH);
        EXPECT_EQ(lineRecgState.xHeightMin, row.xHeightMin);
    }
}

// Four kanji whose centres lie on y = 50 + x / 50 exactly.
void addSlantedKanji(StatsLine &l) {
    for (int cx : {50, 100, 150, 200}) l.addAt(cx, 50 + cx / 50, 0x889F);
}

TEST(LineStats, LeastSquaresLineThroughTheCentres) {
    linerecg::Scope scope;
    StatsLine l;
    addSlantedKanji(l);
    l.measure();
    EXPECT_EQ(lineRecgState.fitCount, 4);
    EXPECT_NEAR(lineRecgState.fitSlope, 0.02f, 1e-5);
    EXPECT_NEAR(lineRecgState.fitIntercept, 50.0f, 1e-3);
    EXPECT_NEAR(lineRecgState.fitResidual, 0.0f, 1e-3);
    EXPECT_NEAR(fitDeviation(100, 58), 6.0f, 1e-3);
}

TEST(LineStats, AVerticalLineFitsXAgainstY) {
    linerecg::Scope scope;
    StatsLine l(1);
    for (int cy : {50, 100, 150}) l.addAt(60 + cy / 50, cy, 0x889F);
    l.measure();
    EXPECT_EQ(lineRecgState.fitCount, 3);
    EXPECT_NEAR(lineRecgState.fitSlope, 0.02f, 1e-5);
    EXPECT_NEAR(lineRecgState.fitIntercept, 60.0f, 1e-3);
}

TEST(LineStats, BoxesAreJudgedAgainstAGoodFit) {
    // Deviations of a box centre at x = 100 from the fit's 52, with T = 0.2 x 40 = 8.
    const std::pair<int, int> rows[] = {{-6, 0}, {-3, 1}, {6, 1}, {8, 1}, {9, 2}};
    linerecg::Scope scope;
    StatsLine l;
    addSlantedKanji(l);
    l.measure();
    for (const auto &[dy, verdict] : rows) {
        RECG probe{};
        probe.box[0] = 81;
        probe.box[2] = 120;
        probe.box[1] = 52 + dy - 19;
        probe.box[3] = 52 + dy + 20;
        EXPECT_EQ(judgeBoxAgainstLineFit(l.line, &probe), verdict) << "dy " << dy;
    }
}

TEST(LineStats, WithoutAFitBoxesAreJudgedByTheLinesThirds) {
    // The line's box rows 20 .. 80: thirds end at 40.3 and 60.7.
    const std::pair<int, int> rows[] = {{40, 0}, {41, 1}, {60, 1}, {61, 2}};
    linerecg::Scope scope;
    StatsLine l;
    l.addAt(50, 50, 0x824F);
    l.addAt(100, 50, 0x8260);
    l.addAt(150, 50, 0x8258);
    l.measure();
    ASSERT_EQ(lineRecgState.fitCount, -1);
    for (const auto &[cy, verdict] : rows) {
        RECG probe{};
        probe.box[0] = 81;
        probe.box[2] = 120;
        probe.box[1] = cy - 19;
        probe.box[3] = cy + 20;
        EXPECT_EQ(judgeBoxAgainstLineFit(l.line, &probe), verdict) << "cy " << cy;
    }
}

TEST(LineStats, FitBandsAcrossTheLine) {
    linerecg::Scope scope;
    StatsLine l;
    addSlantedKanji(l);
    l.measure();
    // The residual is 0 and no kana was measured: S = lineCharH, c = 1/18, so the band is 2.2.
    float ratio = 0;
    EXPECT_EQ(exceedsFitBand(100, 54), 0);
    EXPECT_EQ(exceedsFitBand(100, 50), 0);
    EXPECT_EQ(fitBandRatio(&ratio, 100, 55), 1);
    EXPECT_NEAR(ratio, 3 / (40.0f / 18), 1e-4);
    EXPECT_EQ(exceedsFitBand(100, 49), 1);
    // A tenth of lineCharH: 4.
    EXPECT_EQ(exceedsFitTenth(100, 56), 0);
    EXPECT_EQ(exceedsFitTenth(100, 57), 1);
    lineRecgState.lineCharH = 0;
    EXPECT_EQ(fitBandRatio(&ratio, 100, 55), 1);
    EXPECT_EQ(ratio, 10000.0f);
}

TEST(LineStats, AlphanumericsAreAllowedByTheActiveSet) {
    linerecg::Scope scope;
    auto &admitted = linerecg::state().admitted;
    EXPECT_EQ(isAlnumAllowed(), 1);
    std::fill(admitted.begin(), admitted.end(), 0);
    EXPECT_EQ(isAlnumAllowed(), 0);
    admitted[0x8259] = admitted[0x8280] = 1;  // between digits and capitals, after capitals
    EXPECT_EQ(isAlnumAllowed(), 0);
    admitted[0x829A] = 1;  // z
    EXPECT_EQ(isAlnumAllowed(), 1);
}

#ifdef VQ_FAULT_INJECTION
TEST(LineStats, RefusedPointArraysLeaveTheLineJudgedByThirds) {
    linerecg::Scope scope;
    StatsLine l;
    addSlantedKanji(l);
    RECG probe{};
    probe.box[0] = 81;
    probe.box[2] = 120;
    probe.box[1] = 46 - 19;  // 6 above the fit: 0 by the fit, 1 by the thirds
    probe.box[3] = 46 + 20;
    vktalloc9FailAfter(0);
    l.measure();
    const long refused = vktalloc9FailedCount();
    vktalloc9FailAfter(-1);
    EXPECT_GT(refused, 0);
    EXPECT_EQ(lineRecgState.fitCount, -1);
    EXPECT_EQ(lineRecgState.japaneseCount, 4);
    EXPECT_EQ(judgeBoxAgainstLineFit(l.line, &probe), 1);
    l.measure();
    EXPECT_EQ(judgeBoxAgainstLineFit(l.line, &probe), 0);
}
#endif

}  // namespace
