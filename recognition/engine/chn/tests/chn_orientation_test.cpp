// The Chinese quarter-turn orientation and the layout's box reading, with both box readers
// scripted (chn_reader_script.h): the decision without the third-orientation look-up, the
// reading set-up and distance limits by classifier mode, the results of a page without pixels
// and of refused memory.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

#include "chn_folder.h"
#include "chn_layout.h"
#include "chn_reader_script.h"
#include "chn_rendered_line.h"
#include "chn_stage.h"
#include "enomen.h"
#include "enomen_chn.h"
#include "base/boxes_stage.h"
#include "common_boxes.h"
#include "layout/card_turns.h"
#include "layout/layout_stage.h"
#include "vkt_image_record.h"
#ifdef VQ_FAULT_INJECTION
#include "fault_runs.h"
#endif

namespace orientationtest {

constexpr uint16_t kHanzi = 0xB9FA;

// T = G = orientation 0 and H = 1 in every row; a third orientation (2) has as many good
// readings as H. The base takes T; the Chinese build compares T with H.
TEST(ChnOrientationDecision, NoThirdOrientationLookUp) {
    struct Row {
        const char *name;
        OrientationTally tally;
        int32_t base, chinese;
    };
    const std::vector<Row> rows = {
        {"H has more good readings",
         {{6000, 100, 100, 0}, {2, 3, 3, 0}, {0, 100, 100, 100}, {1, 5, 0, 0}, 6},
         0,
         1},
        {"T's surplus within H's extra wins, T reads worse",
         {{5000, 100, 100, 0}, {6, 3, 3, 0}, {0, 100, 100, 100}, {1, 5, 0, 0}, 6},
         0,
         1},
        {"T reads better",
         {{6000, 5000, 100, 0}, {60, 3, 3, 0}, {0, 100, 100, 100}, {1, 5, 0, 0}, 6},
         0,
         -1},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(decideOrientation(&row.tally), row.base) << row.name;
        EXPECT_EQ(eng::decideOrientationAs(&row.tally, true), row.base) << row.name;
        EXPECT_EQ(eng::decideOrientationAs(&row.tally, false), row.chinese) << row.name;
    }
}

// A started library and a page of ten hollow 40 x 40 squares (well-shaped samples).
class ChnOrientation : public testing::Test {
protected:
    void SetUp() override {
        chntest::resetScript();
        chntest::writeBytes(std::filesystem::path(folder_.path()) / "charkind.20", "0-9\n");
        ASSERT_EQ(InitRecgLibrary_CHN(folder_.path().c_str()), ENG_OK);
        page_.tenSquares();
    }
    void TearDown() override {
        TerminateRecgLibrary_CHN();
        chntest::resetScript();
    }
    chntest::ChnFolder folder_{"orientation_CHN"};
    chntest::TestPage page_{600, 300};
};

// Mode 0 reads by the dictionary path under kind set 20 and judges with 800 (good) and 500
// (symmetric); mode 100 reads by the classifier with subset 0 and judges with 1,100 and 700.
// Every orientation reads the same distance: a sample counts when it reads good but not
// symmetric.
TEST_F(ChnOrientation, ReadingAndLimitsByClassifierMode) {
    const std::vector<std::tuple<int32_t, int16_t, bool>> rows = {
        {0, 510, true},   {0, 490, false},   {0, 790, true},    {0, 810, false},
        {100, 710, true}, {100, 690, false}, {100, 1090, true}, {100, 1110, false}};
    for (const auto &[mode, dist, used] : rows) {
        ASSERT_EQ(eng::setClassifierMode(mode), 1);
        ASSERT_EQ(eng::selectCharKindSet_CHN(0), ENG_OK);
        eng::setClassifierSubset(3);
        chntest::resetScript();
        chntest::script().otherwise = chntest::Reading{{kHanzi}, {dist}};
        OrientationTally tally{};
        int16_t angle = -1;
        const int status = detectCardOrientation_CHN(&page_.pict, &angle, &tally);
        EXPECT_EQ(tally.samples > 0, used) << "mode " << mode << ", distance " << dist;
        EXPECT_EQ(status, used && tally.samples > 2 ? 1 : 0) << mode << " " << dist;
        const char reader = mode == 0 ? 'D' : 'C';
        EXPECT_FALSE(chntest::callsOf(reader).empty()) << mode;
        EXPECT_TRUE(chntest::callsOf(mode == 0 ? 'C' : 'D').empty()) << mode;
        if (mode == 0) {
            EXPECT_EQ(eng::requestedCharKindSet(), 20);
            EXPECT_EQ(eng::chnState().classifierSubset, 3);
        } else {
            EXPECT_EQ(eng::requestedCharKindSet(), 0);
            EXPECT_EQ(eng::chnState().classifierSubset, 0);
        }
    }
}

// The layout's box reading: the set-up and the reader by mode.
TEST_F(ChnOrientation, LayoutBoxReadingByMode) {
    chntest::script().otherwise = chntest::Reading{{kHanzi}};
    for (const int32_t mode : {0, 100}) {
        ASSERT_EQ(eng::setClassifierMode(mode), 1);
        ASSERT_EQ(eng::selectCharKindSet_CHN(0), ENG_OK);
        eng::setClassifierSubset(4);
        chntest::script().calls.clear();
        EXPECT_EQ(prepareLayoutBoxReading_CHN(20), 1);
        EXPECT_EQ(eng::requestedCharKindSet(), mode == 0 ? 20 : 0) << mode;
        EXPECT_EQ(eng::chnState().classifierSubset, mode == 0 ? 4 : 0) << mode;
        RECG recg{};
        recg.box[0] = recg.box[1] = 40;
        recg.box[2] = recg.box[3] = 79;
        EXPECT_EQ(readLayoutBox_CHN(&page_.pict, &recg), 1);
        EXPECT_EQ(recg.code[0], kHanzi);
        ASSERT_EQ(chntest::script().calls.size(), 1u);
        EXPECT_EQ(chntest::script().calls[0].reader, mode == 0 ? 'D' : 'C') << mode;
    }
}

// A uniform reading decides orientation 0 (result 1, angle 0, the page kept); a page without
// pixels gives 3.
TEST_F(ChnOrientation, Results) {
    chntest::script().otherwise = chntest::Reading{{kHanzi}, {900}};
    int16_t angle = -1;
    EXPECT_EQ(CLAutoRotate90_CHN(&page_.pict, &angle), 1);
    EXPECT_EQ(angle, 0);
    CPict blank{};
    EXPECT_EQ(CLAutoRotate90_CHN(&blank, &angle), 3);
}

// The layout's minimum component size is 28 at 250 dpi and scales as the base's 35 does.
TEST(ChnLayoutForm, MinimumComponentSize) {
    initLayoutParams();
    EXPECT_EQ(LayoutParams[LP_minCompSpan], 28);
    const std::vector<std::pair<int16_t, int32_t>> rows = {{250, 2}, {400, 4}, {1000, 11}};
    for (const auto &[dpi, span] : rows) {
        scaleLayoutParams(0, dpi);
        EXPECT_EQ(LayoutParams[LP_minCompSpan], span) << dpi;
    }
    initLayoutParams();
}

// A card without layout fields is laid out by the field recognition through the region layout:
// on a page of squares strewn with one-pixel specks, the specks (width plus height under the
// scaled minimum) are erased from the page it labels; the squares stay. The base build keeps
// them: its region layout passes keep flag 1 where this build passes its form's 0. The base's
// form lives in the base library, which this program does not link, so the contrast runs the
// region layout's labelling itself (the whole page, the layout's minimum scaled to the page)
// with either flag.
TEST_F(ChnOrientation, RegionLayoutErasesTheSpecks) {
    std::vector<std::pair<int, int>> specks;
    for (int x = 15; x < 590; x += 37) specks.emplace_back(x, 20 + x % 250);
    for (const auto &[x, y] : specks) page_.ink(x, y);
    const auto inked = [](const CPict &p, int x, int y) {
        return (p.data[static_cast<size_t>(y) * p.cje + x / 8] & (0x80 >> x % 8)) != 0;
    };
    chntest::script().otherwise = chntest::Reading{{kHanzi}};
    using Run = std::function<void(ImageInfo *, ImageInfo *)>;
    const Run chineseEntry = [](ImageInfo *info, ImageInfo *working) {
        CellStruct cells{};
        InitCellStruct(&cells);
        fmode mode{};
        fmodeInit(&mode);
        EXPECT_EQ(Get_layoutfld_recog_CHN(&cells, info, working, &mode, -1), 1);
        ClearCellStruct(&cells);
    };
    const auto labelling = [](int16_t keep) -> Run {
        return [keep](ImageInfo *info, ImageInfo *) {
            CPict &page = info->pict[0];
            initLayoutParams();
            scaleLayoutParams(0, page.res);
            const int32_t whole[4] = {0, 0, page.width - 1, page.height - 1};
            COMP_BOX *boxes = nullptr;
            EXPECT_EQ(labelComponentBoxes(&boxes, &page, whole, 1, LayoutParams[LP_minCompSpan],
                                          kMaxLayoutComponents, keep),
                      1);
            EXPECT_EQ(countBoxList(boxes), 10) << "the squares";
            freeBoxList(&boxes);
            initLayoutParams();
        };
    };
    struct Row {
        const char *name;
        Run run;
        bool specksStay;
    };
    const std::vector<Row> rows = {
        {"Chinese field recognition", chineseEntry, false},
        {"labelling with the Chinese flag", labelling(eng::layoutBuildForm().keepDropped), false},
        {"labelling with the base's flag 1", labelling(1), true}};
    for (const Row &row : rows) {
        ImageInfo info{}, working{};
        InitImageInfo(&info, 400);
        InitImageInfo(&working, 400);
        ASSERT_EQ(VICopyCPictToCPict(&page_.pict, &info.pict[0]), 1);
        info.pict[0].res = info.pict[0].xres = info.pict[0].yres = 400;
        ASSERT_EQ(make_shrink_image_all(&info), 1);
        working.pict[0] = info.pict[0];
        working.pict[0].data = nullptr;
        working.pict[0].filename = nullptr;
        working.pict[0].palette = nullptr;
        working.pict[0].palnum = 0;
        ASSERT_EQ(CreateNewImageToCPictInfo(&working.pict[0]), 1);
        row.run(&info, &working);
        int left = 0;
        for (const auto &[x, y] : specks) left += inked(info.pict[0], x, y) ? 1 : 0;
        if (row.specksStay) {
            EXPECT_EQ(left, static_cast<int>(specks.size())) << row.name;
        } else {
            EXPECT_LE(left, 1) << row.name << ": of " << specks.size()
                               << " specks (one touches a square)";
        }
        EXPECT_TRUE(inked(info.pict[0], 40, 40)) << row.name << ": a square's corner";
        for (ImageInfo *pyramid : {&working, &info}) {
            ClearCPictInfo(&pyramid->pict[0]);
            ClearImageInfo(pyramid);
        }
    }
}

#ifdef VQ_FAULT_INJECTION
TEST_F(ChnOrientation, RefusedMemoryGivesMinusOne) {
    chntest::script().otherwise = chntest::Reading{{kHanzi}, {900}};
    auto run = [&]() -> int16_t {
        int16_t angle = 0;
        return static_cast<int16_t>(CLAutoRotate90_CHN(&page_.pict, &angle));
    };
    int refusals = 0;
    const int16_t status = vqtest::runUntilNoRefusal(400, 1, run, [&](int16_t s, long n) {
        ++refusals;
        EXPECT_EQ(s, -1) << "refusal " << n;
    });
    EXPECT_EQ(status, 1);
    EXPECT_GT(refusals, 0);
}
#endif

}  // namespace orientationtest
