// The Chinese build's image preparation, ruled-line deletion and card boxes on its static
// archive: the rotations' canvas and backgrounds, the form direction's reading and limits (both
// box readers scripted, chn_reader_script.h), the band widening, the vertical candidates' limit
// and the card boxes' threshold as tables. In the static archive the exports' base names are
// the Chinese bodies (the "_CHN" names are the shared library's aliases of them).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>
#include <vector>

#include "chn_folder.h"
#include "chn_reader_script.h"
#include "chn_rendered_line.h"
#include "chn_stage.h"
#include "engine_common.h"
#include "enomen.h"
#include "enomen_chn.h"
#include "synthetic_images.h"
#include "base/run_helpers.h"
#include "classifiers/classifiers_stage.h"
#include "imageprep/skew_direction.h"
#include "ruledlines/card_search.h"
#include "ruledlines/line_bands.h"

namespace chnprep {

using vqtest::Pict;

// ---- Rotations ----

// A record of the depth with the given bytes per line (cje), every byte at value.
Pict makeFilled(int32_t width, int32_t height, int16_t depth, int32_t cje, uint8_t value) {
    Pict p;
    p->width = width;
    p->height = height;
    p->depth = depth;
    p->cje = cje;
    p->res = p->xres = p->yres = 300;
    p->data = static_cast<unsigned char *>(ICALLOC(static_cast<size_t>(cje) * height, 1));
    std::memset(p->data, value, static_cast<size_t>(cje) * height);
    return p;
}

// The enlarged canvas from the source's bytes per line, and the bytes per line rounded up to a
// multiple of 4 on either canvas.
TEST(ChnRotation, CanvasFromTheBytesPerLine) {
    struct Row {
        const char *name;
        int16_t depth;
        int32_t width, cje, height;
        double angle;
        bool extend;
        int32_t newWidth, newCje, newHeight;
    };
    const std::vector<Row> rows = {
        // 1 bit, 16 bytes a row: 8 x 16 pixels wide, not the 100 of the width.
        {"1 bit, 0 degrees, enlarged", 1, 100, 16, 40, 0, true, 128, 16, 40},
        // n = trunc((8 x 13 + 0.5) / 8 + 0.5) = 13: 104 pixels, 16 bytes a row.
        {"1 bit, 13 bytes, enlarged", 1, 100, 13, 40, 0, true, 104, 16, 40},
        {"1 bit, 13 bytes, in place", 1, 100, 13, 40, 5, false, 100, 16, 40},
        // width trunc(30 c + 20 s + 1), height trunc(20 c + 30 s + 0.5) at 90 degrees.
        {"8 bits, 30 bytes, 90 degrees", 8, 29, 30, 20, 90, true, 21, 24, 30},
        {"8 bits, 30 bytes, in place", 8, 29, 30, 20, 10, false, 29, 32, 20},
        // t = trunc((10 + 0.5) x 3 + 0.5) = 32: 10 pixels, 32 bytes a row.
        {"24 bits, 30 bytes, enlarged", 24, 9, 30, 12, 0, true, 10, 32, 12},
        {"24 bits, 30 bytes, in place", 24, 9, 30, 12, 10, false, 9, 32, 12},
    };
    for (const Row &row : rows) {
        Pict source = makeFilled(row.width, row.height, row.depth, row.cje, 0);
        Pict turned;
        if (row.extend) {
            ASSERT_EQ(AntiAliasRotationExtend(source.get(), turned.get(), 0, row.angle), 1)
                << row.name;
        } else {
            ASSERT_EQ(AntiAliasRotation(source.get(), 0, row.angle), 1) << row.name;
        }
        const CPict &out = row.extend ? *turned : *source;
        EXPECT_EQ(out.width, row.newWidth) << row.name;
        EXPECT_EQ(out.cje, row.newCje) << row.name;
        EXPECT_EQ(out.height, row.newHeight) << row.name;
        EXPECT_NE(out.data, nullptr) << row.name;
    }
}

// The corners a turn of 10 degrees leaves unreached keep the background of the routine.
TEST(ChnRotation, BackgroundsByRoutine) {
    struct Row {
        int16_t depth;
        int16_t mode;  // 2 bicubic, 0 bilinear
        uint8_t corner;
    };
    const std::vector<Row> rows = {{8, 2, 0}, {8, 0, 255}, {24, 0, 128}, {24, 2, 255}};
    for (const Row &row : rows) {
        const int32_t w = 60, h = 40, cje = row.depth == 8 ? 60 : 180;
        for (const bool extend : {false, true}) {
            Pict source = makeFilled(w, h, row.depth, cje, 90);
            Pict turned;
            const int32_t status =
                extend ? AntiAliasRotationExtend(source.get(), turned.get(), row.mode, 10)
                       : AntiAliasRotation(source.get(), row.mode, 10);
            ASSERT_EQ(status, 1);
            const CPict &out = extend ? *turned : *source;
            const int channels = row.depth / 8;
            for (const auto &[x, y] : {std::pair{0, 0}, std::pair{out.width - 1, out.height - 1}}) {
                for (int ch = 0; ch < channels; ++ch) {
                    EXPECT_EQ(out.data[static_cast<size_t>(y) * out.cje + channels * x + ch],
                              row.corner)
                        << row.depth << " bits, mode " << row.mode << (extend ? ", extend" : "");
                }
            }
            // The middle is the image's.
            EXPECT_NEAR(out.data[static_cast<size_t>(out.height / 2) * out.cje +
                                 channels * (out.width / 2)],
                        90, 1);
        }
    }
}

TEST(ChnRotation, AnEightBitImageWithAPaletteIsRefused) {
    Pict image = vqtest::makePaletteImage(20, 10, {{0, 0, 0}, {255, 255, 255}}, 1, {});
    Pict turned;
    EXPECT_EQ(AntiAliasRotation(image.get(), 0, 10), -1);
    EXPECT_EQ(AntiAliasRotationExtend(image.get(), turned.get(), 2, 10), -1);
}

// ---- Form direction ----

constexpr uint16_t kHanzi = 0xB9FA;

// A started library and a page of ten hollow 40 x 40 squares (the samples).
class ChnFormDirection : public testing::Test {
protected:
    void SetUp() override {
        chntest::resetScript();
        ASSERT_EQ(InitRecgLibrary_CHN(folder_.path().c_str()), ENG_OK);
        page_.tenSquares();
    }
    void TearDown() override {
        TerminateRecgLibrary_CHN();
        chntest::resetScript();
    }
    chntest::ChnFolder folder_{"direction_CHN"};
    chntest::TestPage page_{600, 300};
};

// Every sample reads the same distance in every turn: confident readings decide the upright
// direction (1), doubtful ones nothing (0). 850 is confident with the classifier (below 900)
// and doubtful on the dictionary path (800); the classifier reads with subset 0, whatever the
// kind set, and zoom mode 2 is set in both.
TEST_F(ChnFormDirection, ReadingAndLimitsByClassifierMode) {
    const std::vector<std::tuple<int32_t, int16_t, int>> rows = {
        {100, 850, 1}, {100, 910, 0}, {0, 850, 0}, {0, 790, 1}};
    for (const auto &[mode, dist, decided] : rows) {
        ASSERT_EQ(eng::setClassifierMode(mode), 1);
        ASSERT_EQ(eng::selectCharKindSet_CHN(0), ENG_OK);
        eng::setClassifierSubset(3);
        setCharZoomMode(0);
        chntest::resetScript();
        chntest::script().otherwise = chntest::Reading{{kHanzi}, {dist}};
        int16_t direction = -1;
        EXPECT_EQ(eng::detectFormDirection(&page_.pict, &direction), decided)
            << "mode " << mode << ", distance " << dist;
        EXPECT_EQ(direction, 0);
        EXPECT_FALSE(chntest::callsOf(mode == 0 ? 'D' : 'C').empty()) << mode;
        EXPECT_TRUE(chntest::callsOf(mode == 0 ? 'C' : 'D').empty()) << mode;
        EXPECT_EQ(eng::chnState().classifierSubset, 0) << mode;
        EXPECT_EQ(getCharZoomMode(), 2) << mode;
        EXPECT_EQ(AutoCorrectFormDirection(&page_.pict), decided) << mode << " " << dist;
    }
}

// A reading that fails ends the detection with -111 (the export: -1).
TEST_F(ChnFormDirection, AFailingReadingEndsTheDetection) {
    ASSERT_EQ(eng::setClassifierMode(100), 1);
    chntest::script().otherwise = chntest::Reading{{kHanzi}, {500}, -110};
    int16_t direction = -1;
    EXPECT_EQ(eng::detectFormDirection(&page_.pict, &direction), ENG_ERR_MEMORY);
    EXPECT_EQ(AutoCorrectFormDirection(&page_.pict), -1);
}

// ---- Ruled-line deletion ----

// The band record's tolerance (0.5 mm) and the widening by 24 tenths of a millimetre, truncated.
TEST(ChnLineBands, WideningTruncates) {
    const std::vector<std::tuple<int16_t, int16_t, int32_t>> rows = {{300, 5, 28}, {200, 3, 18}};
    for (const auto &[dpi, tolerance, widening] : rows) {
        LineBand h{0, 500, 900, 500, 0, 500, 900, 502, nullptr, nullptr};
        LineBand v{400, 0, 400, 900, 400, 0, 402, 900, nullptr, nullptr};
        LineBandSet set;
        set.horizontal = &h;
        set.vertical = &v;
        const int32_t rect[4] = {100, 100, 800, 800};
        clipAndWidenLineBands(dpi, 24, 24, rect, &set);
        EXPECT_EQ(set.crossTol, tolerance) << dpi;
        EXPECT_EQ((std::vector<int32_t>{h.left, h.top, h.right, h.bottom}),
                  (std::vector<int32_t>{100, 500 - widening, 800, 502 + widening}))
            << dpi;
        EXPECT_EQ((std::vector<int32_t>{v.left, v.top, v.right, v.bottom}),
                  (std::vector<int32_t>{400 - widening, 100, 402 + widening, 800}))
            << dpi;
        set.horizontal = set.vertical = nullptr;
    }
}

// A candidate 200 long (over twice the long-run length 50) whose ends lie 12 and 5 off the
// line: the vertical filter drops it against t = 10, its horizontal twin keeps it against 2t.
TEST(ChnLineBands, LongVerticalCandidatesAgainstOneLimit) {
    constexpr int32_t kWidth = 1000, kLine = 300;
    for (const bool vertical : {true, false}) {
        RunCompStruct ctx{};
        ctx.imageWidth = kWidth;
        ctx.refLength = 50;
        auto *cand = static_cast<LINE_CAND *>(CALLOC(1, sizeof(LINE_CAND)));
        ASSERT_NE(cand, nullptr);
        cand->startX = 100;
        cand->startY = kLine + 12;
        cand->endX = 300;
        cand->endY = kLine - 5;
        ctx.lineCands = cand;
        if (vertical) {
            // The page's vertical line x = 300 from row 0 to row 1000 is the turned view's
            // horizontal line y = 300.
            dropVLineCandsOffLine(&ctx, 10, kLine, 0, kLine, kWidth);
            EXPECT_EQ(ctx.lineCands, nullptr);
        } else {
            dropHLineCandsOffLine(&ctx, 10, 0, kLine, kWidth, kLine);
            EXPECT_EQ(ctx.lineCands, cand);
        }
        if (ctx.lineCands != nullptr) eng::releaseCand(ctx.lineCands);
    }
}

// ---- Card boxes ----

// The grey copy of a 1-bit scan (only 0 and 255) is binarised at its Otsu level, not at 128.
TEST(ChnCardBoxes, ABinScanIsBinarisedAtItsOtsuLevel) {
    Pict grey = vqtest::makeGray(40, 30, [](int32_t x, int32_t) { return x < 10 ? 0 : 255; });
    int16_t otsu = -1;
    ASSERT_EQ(calcOtsuThresholdOfGray(&otsu, grey.get(), nullptr, nullptr), 1);
    EXPECT_NE(otsu, 128);
    EXPECT_EQ(eng::cardBoxThreshold(grey.get(), 1), otsu);
    EXPECT_EQ(eng::cardBoxThreshold(grey.get(), 8), otsu);
}

}  // namespace chnprep
