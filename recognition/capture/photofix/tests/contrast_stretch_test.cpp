// The contrast stretch, its table and the level stage.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "fault_runs.h"
#include "photofix.h"
#include "photofix_stages.h"
#include "photofix_state.h"
#include "pixel_bytes.h"
#include "progress_recorder.h"
#include "synthetic_images.h"

namespace {

using vqtest::colourAt;
using vqtest::Pict;
using vqtest::ProgressRecorder;

// Progress goes through shared state, so it is reset on both sides of each test: a callback left
// installed would report to a recorder that no longer exists.
class ToneStageTest : public ::testing::Test {
protected:
    void SetUp() override { cap::resetPhotofixState(); }
    void TearDown() override { cap::resetPhotofixState(); }
    // Call this once a ProgressRecorder exists in the test; the recorder is what receives the
    // calls.
    void record() { cap::photofixState().callback = ProgressRecorder::callback(); }
};

// A 24-bit image with the colours in columns, every row alike.
Pict colourColumns(const std::vector<std::array<uint8_t, 3>> &colours, int32_t height) {
    Pict p = vqtest::makeImage(static_cast<int32_t>(colours.size()), height, 24);
    for (int32_t y = 0; y < height; ++y)
        for (size_t x = 0; x < colours.size(); ++x)
            for (int c = 0; c < 3; ++c) p.row(y)[3 * x + c] = colours[x][c];
    return p;
}

// Both ends are included and the shares sum to 1. From 40 to 200 that is 161 levels of 1 / 161,
// about 0.62 percent each.
std::vector<double> evenHistogram(int from, int to) {
    std::vector<double> h(256, 0.0);
    for (int j = from; j <= to; ++j) h[j] = 1.0 / (to - from + 1);
    return h;
}

// One level holds 0.62 percent, more than the half percent clipped at each end, so the range stays
// 40 to 200. Level 120 maps to 80 x 255 / 160 + 0.5 = 128.
TEST_F(ToneStageTest, StretchTableSpreadsTheOccupiedRange) {
    std::vector<int16_t> table(256);
    ASSERT_EQ(cap::makeClippedStretchTable(evenHistogram(40, 200).data(), table.data(), 1.0), 1);
    EXPECT_EQ(table[40], 0);
    EXPECT_EQ(table[120], 128);
    EXPECT_EQ(table[200], 255);
    EXPECT_EQ(table[0], 0);      // below lo
    EXPECT_EQ(table[255], 255);  // above hi

    // 0.4 % pure black and 0.4 % pure white fall within the clipped half percent at each end.
    std::vector<double> outliers = evenHistogram(40, 200);
    // Scaling by 0.992 makes room for the two outliers of 0.004, so the shares still sum to 1.
    // Without clipping, the outliers would stretch the range to 0..255 and leave the table an
    // identity.
    for (double &share : outliers) share *= 0.992;
    outliers[0] = 0.004;
    outliers[255] = 0.004;
    std::vector<int16_t> clipped(256);
    ASSERT_EQ(cap::makeClippedStretchTable(outliers.data(), clipped.data(), 1.0), 1);
    for (int j = 40; j <= 200; ++j) EXPECT_EQ(clipped[j], table[j]) << j;
}

// At strength 0.5 the table acts on levels 64 to 192 and keeps its results within that band. Level
// 64 would map to 24 x 192 / 160 + 0.5 = 29.3 and is held at 64. The ends of the band need not
// join up: 192 gives 182 while 193 stays 193.
TEST_F(ToneStageTest, HalfStrengthKeepsLevelsOutsideItsBand) {
    std::vector<int16_t> table(256);
    ASSERT_EQ(cap::makeClippedStretchTable(evenHistogram(40, 200).data(), table.data(), 0.5), 1);
    for (int j = 0; j < 64; ++j) EXPECT_EQ(table[j], j);
    for (int j = 193; j < 256; ++j) EXPECT_EQ(table[j], j);
    for (int j = 64; j <= 192; ++j) {
        EXPECT_GE(table[j], 64) << j;
        EXPECT_LE(table[j], 192) << j;
    }
    // (100 - 40) x 192 / 160 + 0.5 = 72.5, truncated.
    EXPECT_EQ(table[100], 72);
    EXPECT_EQ(table[192], 182);  // 152 x 192 / 160 + 0.5 = 182.9, truncated
    EXPECT_EQ(table[200], 200);  // above the band
}

TEST_F(ToneStageTest, StretchTableEdgeCases) {
    std::vector<double> h = evenHistogram(0, 255);
    std::vector<int16_t> table(256);
    // A missing histogram and a missing table are both refused, before anything is read or
    // written.
    EXPECT_EQ(cap::makeClippedStretchTable(nullptr, table.data(), 1.0), -132);
    EXPECT_EQ(cap::makeClippedStretchTable(h.data(), nullptr, 1.0), -132);

    // Nearly every pixel at one level: nothing to spread, the identity.
    std::vector<double> single(256, 0.0);
    // The 0.2 percent at 10 and at 250 are clipped away, so both ends of the range fall on 90. A
    // range of no width cannot be spread, and the table must come out as the identity rather than
    // from a division by zero.
    single[90] = 0.996;
    single[10] = 0.002;
    single[250] = 0.002;
    ASSERT_EQ(cap::makeClippedStretchTable(single.data(), table.data(), 1.0), 1);
    for (int j = 0; j < 256; ++j) EXPECT_EQ(table[j], j) << j;
}

TEST_F(ToneStageTest, ColourStretchKeepsColourDifferences) {
    // Luminance 40, 76 (saturated red), 120 and 200 in equal shares: lo 40, hi 200.
    Pict src = colourColumns({{40, 40, 40}, {255, 0, 0}, {120, 120, 120}, {200, 200, 200}}, 3);
    Pict dst;
    ASSERT_EQ(cap::stretchContrast(src.get(), dst.get(), 1.0), 1);
    // The result has pixels of its own, and the source is not stretched in place.
    ASSERT_NE(dst->data, src->data);
    EXPECT_EQ(dst->width, 4);
    EXPECT_EQ(dst->height, 3);
    EXPECT_EQ(dst->depth, 24);
    for (int32_t y = 0; y < 3; ++y) {
        EXPECT_EQ(colourAt(dst, 0, y), (std::array<int, 3>{0, 0, 0}));
        // Y' = 57: R' = 57 + 179; G' and B' = 57 - 76 clamp to 0.
        EXPECT_EQ(colourAt(dst, 1, y), (std::array<int, 3>{236, 0, 0}));
        EXPECT_EQ(colourAt(dst, 2, y), (std::array<int, 3>{128, 128, 128}));
        EXPECT_EQ(colourAt(dst, 3, y), (std::array<int, 3>{255, 255, 255}));
    }
}

// Green is not carried over but rebuilt from luminance and the red and blue differences, so even
// an identity table changes it if the rounding goes the wrong way.
TEST_F(ToneStageTest, GreenDifferenceTruncatesTowardZero) {
    // Black and white fill the whole range, so the table is the identity. For (200, 100, 50):
    // Y = 124, dR = 76, dB = -74 and (30 dR + 11 dB) / -59 = 1466 / -59 = -24.8, which truncates
    // to -24 (G' = 100), not -25.
    Pict src = colourColumns({{0, 0, 0}, {255, 255, 255}, {200, 100, 50}, {120, 120, 120}}, 2);
    Pict dst;
    ASSERT_EQ(cap::stretchContrast(src.get(), dst.get(), 1.0), 1);
    EXPECT_EQ(colourAt(dst, 2, 0), (std::array<int, 3>{200, 100, 50}));
    EXPECT_EQ(colourAt(dst, 3, 1), (std::array<int, 3>{120, 120, 120}));
}

TEST_F(ToneStageTest, GreyStretchMapsThroughTheTable) {
    // The columns hold the levels 40 to 200 once per row, the same even histogram as in the table
    // test. Column 80 is level 120 and must give 128 again.
    Pict src = vqtest::makeGray(161, 4, [](int32_t x, int32_t) { return uint8_t(x + 40); });
    Pict dst;
    ASSERT_EQ(cap::stretchContrast(src.get(), dst.get(), 1.0), 1);
    EXPECT_EQ(dst->depth, 8);
    EXPECT_EQ(dst->palette, nullptr);
    for (int32_t y = 0; y < 4; ++y) {
        EXPECT_EQ(dst.row(y)[0], 0);
        EXPECT_EQ(dst.row(y)[80], 128);
        EXPECT_EQ(dst.row(y)[160], 255);
    }
}

TEST_F(ToneStageTest, PaletteStretchGivesANewPalette) {
    // The pixel values 0 to 3 serve as indices into the four colours, the same ones as in the
    // 24-bit test in equal shares, so the same four results are expected in the palette.
    Pict src = vqtest::makeGray(4, 3, [](int32_t x, int32_t) { return uint8_t(x); });
    vqtest::setPalette(*src, {{40, 40, 40}, {255, 0, 0}, {120, 120, 120}, {200, 200, 200}});
    Pict dst;
    ASSERT_EQ(cap::stretchContrast(src.get(), dst.get(), 1.0), 1);
    ASSERT_NE(dst->palette, nullptr);
    // The new palette must be a separate one, otherwise the stretch would recolour the source as
    // well. The indices are copied unchanged.
    EXPECT_NE(dst->palette, src->palette);
    EXPECT_EQ(dst->palnum, 4);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(dst.row(y)[x], x);
    const std::vector<std::array<int, 3>> expected = {
        {0, 0, 0}, {236, 0, 0}, {128, 128, 128}, {255, 255, 255}};
    for (int i = 0; i < 4; ++i) {
        const PaletteEntry &e = dst->palette[i];
        EXPECT_EQ((std::array<int, 3>{e.red, e.green, e.blue}), expected[i]) << i;
    }
    // The source's palette is untouched.
    EXPECT_EQ(src->palette[1].red, 255);
}

TEST_F(ToneStageTest, BadArguments) {
    Pict grey = vqtest::makeGrayRamp(8, 2);
    Pict bits = vqtest::makeImage(16, 2, 1);
    Pict four = vqtest::makeImage(16, 2, 4);
    Pict empty;
    Pict dst;
    // The plus turns each lambda into a plain function pointer. That gives both the same type,
    // which the braced list needs.
    for (auto stage : {+[](const CPict *s, CPict *d) { return cap::stretchContrast(s, d, 1.0); },
                       +[](const CPict *s, CPict *d) { return cap::applyLevelStage(s, d); }}) {
        EXPECT_EQ(stage(grey.get(), nullptr), -132);
        EXPECT_EQ(stage(nullptr, dst.get()), -132);
        EXPECT_EQ(stage(empty.get(), dst.get()), -132);
        EXPECT_EQ(stage(bits.get(), dst.get()), -132);
        EXPECT_EQ(stage(four.get(), dst.get()), -132);
        // A refused call leaves the destination without pixels, which also lets one dst serve all
        // the calls.
        EXPECT_EQ(dst->data, nullptr);
    }
}

// One kind of source image with the progress positions its stretch must report. The positions hold
// for five rows, so depthImage has to keep that height.
struct DepthCase {
    const char *name;
    int16_t depth;
    bool palette;
    std::vector<int> positions;  // of a 5-row image
};

Pict depthImage(const DepthCase &c) {
    if (c.depth == 24) return colourColumns({{10, 20, 30}, {200, 150, 100}, {90, 90, 90}}, 5);
    Pict p = vqtest::makeGray(3, 5, [](int32_t x, int32_t y) { return uint8_t(x + y); });
    // The indices x + y reach 2 + 4 = 6, so eight entries cover them.
    if (c.palette) vqtest::setPalette(*p, std::vector<PaletteEntry>(8, PaletteEntry{9, 9, 9}));
    return p;
}

const std::vector<DepthCase> &stretchCases() {
    // Grey reports once per row and a palette image just twice. Colour runs over the five rows two
    // times: the first pass reports 0, 0, 1, 1, 2 and the second starts at 5 / 2 = 2 and goes on
    // 2, 2, 3, 3, 4.
    static const std::vector<DepthCase> cases = {
        {"grey", 8, false, {0, 1, 2, 3, 4}},
        {"palette", 8, true, {0, 5}},
        {"colour", 24, false, {0, 0, 1, 1, 2, 2, 2, 3, 3, 4}},
    };
    return cases;
}

TEST_F(ToneStageTest, StretchReportsItsRows) {
    for (const DepthCase &c : stretchCases()) {
        SCOPED_TRACE(c.name);
        Pict src = depthImage(c);
        Pict dst;
        ProgressRecorder recorder;
        record();
        ASSERT_EQ(cap::stretchContrast(src.get(), dst.get(), 1.0), 1);
        EXPECT_EQ(recorder.positions(), c.positions);
        for (size_t i = 0; i < recorder.calls().size(); ++i) {
            const vqtest::ProgressCall &call = recorder.calls()[i];
            EXPECT_EQ(call.phase, 3);
            EXPECT_EQ(call.height, 5);
            EXPECT_EQ(call.width, 3);
            // Row pointers refer to the destination. For the palette image they are the first and
            // the last row. Otherwise they run from row 1 to row 5, one past the end, so the
            // pointer of the last call is compared but not read. For colour, i % 5 starts the
            // count again in the second pass.
            long expectedRow;
            if (c.palette)
                expectedRow = i == 0 ? 0 : 4;
            else
                expectedRow = static_cast<long>(i % 5) + 1;  // the row after the one done
            EXPECT_EQ(call.row, dst->data + expectedRow * dst->cje) << i;
        }
    }
}

TEST_F(ToneStageTest, StretchStopsWhenCancelled) {
    for (const DepthCase &c : stretchCases()) {
        // Stops at each possible call in turn, including the very last one. The stretch must
        // answer -141 and make no further call, hence exactly n of them.
        for (size_t n = 1; n <= c.positions.size(); ++n) {
            SCOPED_TRACE(std::string(c.name) + " call " + std::to_string(n));
            Pict src = depthImage(c);
            Pict dst;
            ProgressRecorder recorder;
            recorder.answerAt(n, 1);
            record();
            EXPECT_EQ(cap::stretchContrast(src.get(), dst.get(), 1.0), -141);
            EXPECT_EQ(recorder.calls().size(), n);
        }
    }
}

TEST_F(ToneStageTest, OnlyTheLow16BitsOfTheAnswerCount) {
    Pict src = depthImage(stretchCases()[0]);
    Pict dst;
    ProgressRecorder recorder;
    // 0x10000 is not zero as a whole, but its low 16 bits are, so the stretch must carry on and
    // report all five rows.
    recorder.answerAt(1, 0x10000);
    record();
    EXPECT_EQ(cap::stretchContrast(src.get(), dst.get(), 1.0), 1);
    EXPECT_EQ(recorder.calls().size(), 5u);
}

TEST_F(ToneStageTest, LevelStageCopiesAndReportsItsRows) {
    Pict src = depthImage(stretchCases()[2]);
    Pict dst;
    ProgressRecorder recorder;
    record();
    ASSERT_EQ(cap::applyLevelStage(src.get(), dst.get()), 1);
    EXPECT_EQ(recorder.positions(), (std::vector<int>{0, 0, 0, 1, 1}));
    ASSERT_NE(dst->data, src->data);
    // Nine bytes are the three pixels of a row; the padding behind them is left out of the
    // comparison.
    for (int32_t y = 0; y < 5; ++y)
        EXPECT_EQ(std::vector<unsigned char>(dst.row(y), dst.row(y) + 9),
                  std::vector<unsigned char>(src.row(y), src.row(y) + 9));
    for (const vqtest::ProgressCall &call : recorder.calls()) EXPECT_EQ(call.phase, 3);
    // As in the stretch, the last report points one row past the image.
    EXPECT_EQ(recorder.calls()[4].row, dst->data + 5 * dst->cje);

    // A palette source's copy has a palette of its own.
    Pict palette = depthImage(stretchCases()[1]);
    Pict copy;
    ASSERT_EQ(cap::applyLevelStage(palette.get(), copy.get()), 1);
    ASSERT_NE(copy->palette, nullptr);
    EXPECT_NE(copy->palette, palette->palette);

    for (size_t n = 1; n <= 5; ++n) {
        Pict again;
        ProgressRecorder cancelling;
        // A negative answer cancels just as the 1 used for the stretch does.
        cancelling.answerAt(n, -1);
        record();
        EXPECT_EQ(cap::applyLevelStage(src.get(), again.get()), -141);
        EXPECT_EQ(cancelling.calls().size(), n);
    }
}

#ifdef VQ_FAULT_INJECTION
TEST_F(ToneStageTest, RefusedAllocationsGiveNoMemory) {
    for (const DepthCase &c : stretchCases()) {
        SCOPED_TRACE(c.name);
        Pict src = depthImage(c);
        auto check = [](int16_t status, long n) { EXPECT_EQ(status, -111) << n; };
        // A run with a refused allocation must end with -111. The source is made before the runs,
        // and a new destination is made within each of them.
        EXPECT_EQ(vqtest::runUntilNoRefusal(
                      10, 1,
                      [&] {
                          Pict dst;
                          return cap::stretchContrast(src.get(), dst.get(), 1.0);
                      },
                      check),
                  1);
        // The level stage has to meet the same rule, with 1 from the run in which nothing is
        // refused.
        EXPECT_EQ(vqtest::runUntilNoRefusal(
                      10, 1,
                      [&] {
                          Pict dst;
                          return cap::applyLevelStage(src.get(), dst.get());
                      },
                      check),
                  1);
    }
}
#endif

}  // namespace
