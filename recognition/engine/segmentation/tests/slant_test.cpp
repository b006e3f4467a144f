// The straightening of slanted lines: the slant of rendered lines sheared by known angles, the
// scores that decide between two readings, and the lines it leaves alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "engine_state.h"
#include "enomen.h"
#include "segmentation/field_recog_stage.h"
#include "field_layout_double.h"
#include "field_rows.h"
#include "platform/fonts.h"
#include "slant_scores.h"
#include "test_lists.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

namespace {

using fieldrows::addReadLine;
using fieldrows::addTextFld;

// A 1-bit page of the text in IPAGothic whose rows are shifted right by (bottom - row) x
// tan(angle), as italic type leans; false when the font is missing.
bool renderLeaning(CPict *page, const std::string &text, int pixels, int angle) {
    const auto face = platform::fonts::Face::fromFamily("IPAGothic");
    if (!face) return false;
    const auto bitmap = face->render(text, pixels);
    if (!bitmap) return false;
    const double t = std::tan(angle * std::numbers::pi / 180.0);
    const int32_t lean = static_cast<int32_t>(bitmap->height * t) + 1;
    InitCPictInfo(page);
    page->width = bitmap->width + lean + 20;
    page->height = bitmap->height + 20;
    page->depth = 1;
    page->xres = page->yres = page->res = 400;
    if (CreateNewImageToCPictInfo(page) != VI_OK) return false;
    std::memset(page->data, 0, static_cast<size_t>(page->cje) * page->height);
    for (int32_t y = 0; y < bitmap->height; ++y) {
        const int32_t shift = static_cast<int32_t>((bitmap->height - 1 - y) * t);
        for (int32_t x = 0; x < bitmap->width; ++x) {
            const uint8_t byte = bitmap->rows[static_cast<size_t>(y) * bitmap->bytesPerRow + x / 8];
            if ((byte & (0x80 >> (x % 8))) == 0) continue;
            const int32_t px = x + shift + 10, py = y + 10;
            page->data[static_cast<size_t>(py) * page->cje + px / 8] |=
                static_cast<uint8_t>(0x80 >> (px % 8));
        }
    }
    return true;
}

// The ink box of the page.
void inkBox(const CPict *page, int32_t box[4]) {
    box[0] = box[1] = INT32_MAX;
    box[2] = box[3] = -1;
    for (int32_t y = 0; y < page->height; ++y) {
        for (int32_t x = 0; x < page->width; ++x) {
            if ((page->data[static_cast<size_t>(y) * page->cje + x / 8] & (0x80 >> (x % 8))) == 0) {
                continue;
            }
            box[0] = std::min(box[0], x);
            box[1] = std::min(box[1], y);
            box[2] = std::max(box[2], x);
            box[3] = std::max(box[3], y);
        }
    }
}

class SlantedLines : public ::testing::Test {
protected:
    enginetest::PoolScope pools;
    CPict page{};
    FLD *list = nullptr;
    void SetUp() override {
        initLineTanTable();
        layoutdouble::reset();
        InitCPictInfo(&page);
    }
    void TearDown() override {
        freeFldList(&list);
        ClearCPictInfo(&page);
    }
    // A field of one read line over the page's ink.
    LINE_FLD *lineOverInk() {
        int32_t box[4];
        inkBox(&page, box);
        FLD *fld = addTextFld(&list, box[0], box[1], box[2], box[3]);
        LINE_FLD *line = addReadLine(fld, box[1], box[3], {{box[0], box[2], 0x8E52, 900}});
        line->box[0] = box[0];
        line->box[2] = box[2];
        return line;
    }
};

TEST_F(SlantedLines, TheSlantOfShearedLinesIsMeasuredWithinADegree) {
    for (const char *text : {"山田太郎", "東京都港区芝公園"}) {
        for (int angle : {0, 6, 10, 20}) {
            SCOPED_TRACE(std::string(text) + " at " + std::to_string(angle));
            ClearCPictInfo(&page);
            if (!renderLeaning(&page, text, 42, angle)) GTEST_SKIP() << "IPAGothic missing";
            LINE_FLD *line = lineOverInk();
            int measured = -1;
            ASSERT_EQ(estimateLineSlant(line, &page, &measured), 1);
            EXPECT_LE(std::abs(measured - angle), 1) << measured;
            freeFldList(&list);
        }
    }
}

// The slant profile by the plain loops: one increment per ink pixel and angle, then the
// choice of the angle and the chosen histogram's empty bins, as the measure makes them.
eng::SlantProfile plainSlant(const int32_t *lineBox, const CPict *image) {
    eng::SlantProfile out;
    const int32_t left = std::max(lineBox[0], 0), top = std::max(lineBox[1], 0);
    const int32_t right = std::min(lineBox[2], image->cje * 8 - 1);
    const int32_t bottom = std::min(lineBox[3], image->height - 1);
    if (left > right || top > bottom) return out;
    constexpr int kAngles = 41;
    const int32_t w = right - left + 1, H = bottom - top + 1, h = H - 1;
    const int32_t e = static_cast<int32_t>(H * lineTanTable[kAngles - 1]);
    const int32_t N = w + e + 1;
    std::vector<std::vector<int32_t>> hist(kAngles, std::vector<int32_t>(N, 0));
    for (int32_t i = 0; i < H; ++i) {
        for (int32_t x = 0; x < w; ++x) {
            const int32_t px = left + x, py = top + i;
            if ((image->data[static_cast<size_t>(py) * image->cje + px / 8] & (0x80 >> (px % 8))) ==
                0) {
                continue;
            }
            for (int k = 0; k < kAngles; ++k) {
                ++hist[k][e + 1 + x - static_cast<int32_t>((h - i) * lineTanTable[k])];
            }
        }
    }
    int32_t zeros[kAngles], least = N;
    for (int k = 0; k < kAngles; ++k) {
        zeros[k] = static_cast<int32_t>(std::count(hist[k].begin(), hist[k].end(), 0));
        least = std::min(least, zeros[k]);
    }
    int32_t best = 0, dip = N + 1;
    int bestK = 0;
    for (int k = 0; k < kAngles; ++k) {
        const int32_t d = zeros[k] - least;
        if (d > best && d - best > 0.2 * (best - dip)) {
            bestK = k;
            best = d;
            dip = N + 1;
        } else if (d < best && d < dip && k > bestK) {
            dip = d;
        }
    }
    const std::vector<int32_t> &chosen = hist[bestK];
    int32_t first = 0, last = N - 1;
    while (first < N && chosen[first] == 0) ++first;
    while (last >= first && chosen[last] == 0) --last;
    int32_t gaps = 0;
    for (int32_t j = first + 1; j <= last; ++j) gaps += chosen[j] == 0 && chosen[j - 1] != 0;
    out.angle = bestK;
    out.zeros = zeros[bestK];
    out.outerZeros = first + (N - 1 - last);
    out.innerGaps = first <= last ? gaps : 0;
    out.width = w;
    out.height = H;
    return out;
}

// The measure enters ink runs as steps and sums them: on drawn lines, noise of several
// densities, solid and empty rows and boxes reaching past the image it gives the plain loops'
// profile.
TEST_F(SlantedLines, TheMeasureGivesThePlainLoopsProfile) {
    struct Case {
        const char *name;
        int angle;        // the rendered line's lean; -1: noise of the density below
        int percent;      // noise density
        int32_t box[4];   // relative to the ink box; the ink box itself when all 0
    } cases[] = {
        {"upright line", 0, 0, {0, 0, 0, 0}},
        {"leaning line", 14, 0, {0, 0, 0, 0}},
        {"line, box past the image", 8, 0, {-30, -5, 400, 60}},
        {"sparse noise", -1, 3, {0, 0, 0, 0}},
        {"dense noise", -1, 60, {0, 0, 0, 0}},
        {"solid", -1, 100, {0, 0, 0, 0}},
        {"noise, box off the byte grid", -1, 30, {3, 1, -5, -2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ClearCPictInfo(&page);
        if (c.angle >= 0) {
            if (!renderLeaning(&page, "山田太郎", 42, c.angle)) GTEST_SKIP() << "IPAGothic missing";
        } else {
            page.width = 301;
            page.height = 47;
            page.depth = 1;
            page.xres = page.yres = page.res = 400;
            ASSERT_EQ(CreateNewImageToCPictInfo(&page), VI_OK);
            std::memset(page.data, 0, static_cast<size_t>(page.cje) * page.height);
            uint32_t seed = 12345;
            for (int32_t y = 0; y < page.height; ++y) {
                for (int32_t x = 0; x < page.width; ++x) {
                    seed = seed * 1103515245u + 12345u;
                    if (static_cast<int>((seed >> 16) % 100) < c.percent) {
                        page.data[static_cast<size_t>(y) * page.cje + x / 8] |=
                            static_cast<uint8_t>(0x80 >> (x % 8));
                    }
                }
            }
        }
        int32_t box[4];
        inkBox(&page, box);
        if (box[2] < 0) box[0] = box[1] = 0, box[2] = page.width - 1, box[3] = page.height - 1;
        for (int i = 0; i < 4; ++i) box[i] += c.box[i];
        const eng::SlantProfile want = plainSlant(box, &page);
        eng::SlantProfile got;
        ASSERT_EQ(eng::measureSlant(box, &page, &got), 1);
        EXPECT_EQ(got.angle, want.angle);
        EXPECT_EQ(got.zeros, want.zeros);
        EXPECT_EQ(got.outerZeros, want.outerZeros);
        EXPECT_EQ(got.innerGaps, want.innerGaps);
        EXPECT_EQ(got.width, want.width);
        EXPECT_EQ(got.height, want.height);
    }
}

TEST_F(SlantedLines, AShearedCopyStandsUpright) {
    if (!renderLeaning(&page, "山田太郎", 42, 10)) GTEST_SKIP() << "IPAGothic missing";
    LINE_FLD *line = lineOverInk();
    CPict sheared;
    ASSERT_EQ(makeShearedLineImage(line, 10, &page, &sheared), 1);
    const int32_t H = line->box[3] - line->box[1] + 1;
    EXPECT_EQ(sheared.height, H);
    EXPECT_EQ(sheared.width,
              line->box[2] - line->box[0] + 1 + static_cast<int32_t>(H * lineTanTable[40]) + 1);
    LINE_FLD copy = *line;
    copy.box[0] = 0;
    copy.box[1] = 0;
    copy.box[2] = sheared.width - 1;
    copy.box[3] = sheared.height - 1;
    int measured = -1;
    ASSERT_EQ(estimateLineSlant(&copy, &sheared, &measured), 1);
    EXPECT_LE(measured, 1);
    ClearCPictInfo(&sheared);
}

TEST_F(SlantedLines, AnUprightLineIsNeverLaidOutAgain) {
    if (!renderLeaning(&page, "山田太郎", 42, 0)) GTEST_SKIP() << "IPAGothic missing";
    LINE_FLD *line = lineOverInk();
    RECG *before = line->Rrp;
    ASSERT_EQ(straightenSlantedLines(&page, list->Np), 1);
    EXPECT_EQ(layoutdouble::state().calls, 0);
    EXPECT_EQ(list->Np->Lp->Np, line);
    EXPECT_EQ(line->Rrp, before);
}

#ifdef VQ_FAULT_INJECTION
TEST_F(SlantedLines, ARefusedShearedImageLeavesTheLine) {
    if (!renderLeaning(&page, "山田太郎", 42, 12)) GTEST_SKIP() << "IPAGothic missing";
    LINE_FLD *line = lineOverInk();
    CPict sheared;
    vktalloc9FailAfter(0);
    EXPECT_EQ(makeShearedLineImage(line, 12, &page, &sheared), 0);
    // The slant's two work arrays pass; the sheared image is refused.
    vktalloc9FailAfter(2);
    EXPECT_EQ(straightenSlantedLines(&page, list->Np), 1);
    vktalloc9FailAfter(-1);
    EXPECT_EQ(layoutdouble::state().calls, 0);
    EXPECT_EQ(list->Np->Lp->Np, line);
    // A refused work array only skips the line as well.
    vktalloc9FailAfter(0);
    EXPECT_EQ(straightenSlantedLines(&page, list->Np), 1);
    vktalloc9FailAfter(-1);
    EXPECT_EQ(list->Np->Lp->Np, line);
}
#endif

TEST_F(SlantedLines, ScoresOfTheTwoReadings) {
    FLD *fld = addTextFld(&list, 0, 0, 1000, 100);
    // Symbols weigh 1.2 (truncated after each step), spaces of distance 0 do not count.
    LINE_FLD *line = addReadLine(
        fld, 0, 40,
        {{0, 9, 0x8E52, 500}, {10, 19, 0x8140, 0}, {20, 29, 0x8145, 333}, {30, 39, 0x9363, 700}});
    EXPECT_EQ(eng::slantOldScore(line), (500 + 399 + 700) / 3);
    LINE_FLD *spaces = addReadLine(fld, 50, 90, {{0, 9, 0x8140, 0}});
    EXPECT_EQ(eng::slantOldScore(spaces), SLANT_NO_READING);
    LINE_FLD *none = addReadLine(fld, 100, 140, {});
    EXPECT_EQ(eng::slantOldScore(none), SLANT_NO_READING);

    FLD *one = addTextFld(&list, 0, 200, 1000, 300);
    addReadLine(one, 200, 240, {{0, 9, 0x8E52, 500}, {10, 19, 0x8140, 10}, {20, 29, 0x8250, 700}});
    int n = 0, marks = 0;
    EXPECT_EQ(eng::slantNewScore(one, &n, &marks), (500 + 12 + 700) / 3);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(marks, 2);
    FLD *two = addTextFld(&list, 0, 400, 1000, 500);
    addReadLine(two, 400, 440, {{0, 9, 0x8E52, 500}});
    addReadLine(two, 450, 490, {{0, 9, 0x8E52, 500}});
    EXPECT_EQ(eng::slantNewScore(two, &n, &marks), SLANT_NO_READING);
}

TEST_F(SlantedLines, TheDecisionBetweenTwoReadings) {
    struct Case {
        int o, c, n, marks;
        bool taken;
    };
    const Case cases[] = {
        {700, 699, 1, 1, true},     // lower wins whatever it holds
        {700, 700, 5, 0, true},     // equal: five characters without marks
        {700, 700, 4, 0, false},    // equal: four are short
        {700, 700, 5, 1, false},    // equal: a digit among five
        {700, 701, 9, 0, false},    // higher loses
        {5000, 4999, 1, 0, true},   // a line without result takes any reading below 5000
        {5000, 5000, 0, 0, false},  // two lines (c 5000) do not replace it
        {5001, 5000, 0, 0, true},   // but do replace a line scoring above 5000
    };
    for (const Case &c : cases) {
        EXPECT_EQ(eng::takesStraightenedReading(c.o, c.c, c.n, c.marks), c.taken)
            << c.o << " " << c.c << " " << c.n << " " << c.marks;
    }
}

}  // namespace
