// The parameters and character sizes, and the two box merges of a horizontal field, as tables
// of small lines.
#include <gtest/gtest.h>

#include "engine_state.h"
#include "linecut_double.h"
#include "segmentation/segmentation_stage.h"

namespace {

using enginetest::addRecg;
using enginetest::lefts;
using linecut::addRead;
using linecut::makeLine;

TEST(SegParams, DefaultsAndReset) {
    linecut::Scope scope;
    const int32_t expected[SEG_H_PARAM_COUNT] = {120, 25,  7,  8,   37,  30, 30, 70, 125, 175,
                                                 125, 120, 60, 125, 150, 30, 70, 40, 80,  250};
    for (int i = 0; i < SEG_H_PARAM_COUNT; ++i) EXPECT_EQ(segParams[i], expected[i]) << i;
    EXPECT_EQ(acceptDistanceLimit, 1100);
    segParams[SEG_ALT_MERGE_WIDTH_PCT] = 999;
    resetHCharSegParams(1, 600);
    EXPECT_EQ(segParams[SEG_ALT_MERGE_WIDTH_PCT], 150);
}

TEST(SegParams, FieldSizesScaledByLineHeight) {
    linecut::Scope scope;
    FLD *fld = nullptr;
    enginetest::addFld(&fld, 0, 0, 500, 200);
    FLD *f = fld->Np;
    f->rectW = 40;
    f->rectH = 36;
    f->interW = 5;
    f->lineH = 40;
    enginetest::addLine(&f->Lp, 0, 0, 400, 19);   // half the field's line height
    enginetest::addLine(&f->Lp, 0, 50, 400, 50);  // one row: the gap truncates to 0, then 1
    ASSERT_EQ(setLineCharSizes(f), 1);
    const int16_t *a = f->Lp->Np->lineWord;
    const int16_t *b = f->Lp->Np->Np->lineWord;
    EXPECT_EQ((std::vector<int>{a[0], a[1], a[3], a[4], a[5]}),
              (std::vector<int>{20, 18, 2, 22, 1100}));
    EXPECT_EQ((std::vector<int>{b[0], b[1], b[3], b[4]}), (std::vector<int>{1, 1, 1, 1}));
    // A field without a line height takes each line's own.
    f->lineH = 0;
    ASSERT_EQ(setLineCharSizes(f), 1);
    EXPECT_EQ(a[0], 40);

    // Regular boxes get PASS 1; the field's sizes stay.
    addRecg(&f->Lp->Np->Rp, 0, 0, 39, 35);
    addRecg(&f->Lp->Np->Rp, 50, 0, 54, 35);
    ASSERT_EQ(estimateFldCharSize(f), 1);
    EXPECT_EQ(linecut::passes(f->Lp->Np->Rp), (std::vector<int>{1, -1}));
    EXPECT_EQ(f->rectW, 40);
    freeFldList(&fld);
}

struct SizeCase {
    const char *name;
    int boxes;                     // boxes of 30 x 40, 7 apart, the first widened to 34
    std::vector<uint16_t> firsts;  // first codes of the boxes (repeated)
    int16_t dist;                  // first distance of every box
    uint8_t formStyle;
    std::vector<int> words;  // width, height, flag, gap, pitch after the estimate
};

TEST(SegParams, LineCharSize) {
    const SizeCase cases[] = {
        // Up to seven boxes: the tallest box, the pitch raised to it plus the gap.
        {"seven boxes", 7, {0x88A0}, 600, 2, {40, 40, 0, 5, 45}},
        // Eight: the widest reliable kanji, its gap to the neighbour (left - right + 1).
        {"eight boxes", 8, {0x88A0}, 600, 2, {34, 40, 1, 8, 42}},
        // Only digits and long marks among the close candidates: no reference box; the
        // height stays 20 and falls back to the line height.
        {"simple shapes", 8, {0x8250, 0x815B}, 600, 2, {40, 40, 0, 20, 60}},
        // A table line narrower than 1.2 x 400 pixels.
        {"table line", 8, {0x88A0}, 600, 255, {40, 40, 0, 5, 25}},
    };
    for (const SizeCase &c : cases) {
        linecut::Scope scope;
        linecut::state().simpleShapes = {0x8250, 0x815B};
        RECG *list = nullptr;
        int left = 0;
        for (int i = 0; i < c.boxes; ++i) {
            const int w = i == 0 ? 34 : 30;
            const uint16_t code = c.firsts[static_cast<size_t>(i) % c.firsts.size()];
            addRead(&list, {left, 0, left + w - 1, 39}, {{code, 0x8140}, {c.dist, 2100}});
            left += w + 6;
        }
        LINE_FLD *lines = nullptr;
        LINE_FLD *line = makeLine(&lines, list, {20, 20, 1, 5, 25, 900});
        CPict page{};
        page.res = 400;
        fmode mode{};
        mode.formStyle = c.formStyle;
        ASSERT_EQ(estimateLineCharSize(line, &mode, &page), 1);
        const int16_t *w = line->lineWord;
        EXPECT_EQ((std::vector<int>{w[0], w[1], w[2], w[3], w[4]}), c.words) << c.name;
        EXPECT_EQ(w[LINE_RELIABLE_DIST], 1100) << c.name;
        freeLineFldList(&lines);
    }
}

TEST(SegParams, LinePitchOfTwoBoxes) {
    linecut::Scope scope;
    RECG *list = nullptr;
    addRecg(&list, 0, 0, 29, 30);
    addRecg(&list, 40, 0, 49, 30);
    int32_t widest = -1;
    double deviation = -1;
    // One gap, no deviation: even spacing only.
    EXPECT_EQ(classifyLinePitch(list, &widest, &deviation), 2);
    EXPECT_EQ(widest, 29);
    EXPECT_EQ(deviation, 0.0);
    addRecg(&list, 52, 0, 61, 30);
    addRecg(&list, 90, 0, 99, 30);
    addRecg(&list, 101, 0, 160, 30);
    // Gaps 11, 3, 29, 2 and centre distances 30, 12, 38, 36: both bits.
    EXPECT_EQ(classifyLinePitch(list, &widest, &deviation), 3);
    EXPECT_EQ(widest, 29);
    freeRecgList(&list);
}

// The merges on one line of a field whose expected width is 40: S 48, G 10, M 2, R 3.
struct MergeCase {
    const char *name;
    std::vector<std::array<int, 4>> boxes;
    std::vector<int> byGap, bySmall;  // left edges after each merge alone
};

TEST(SegParams, BoxMerges) {
    const MergeCase cases[] = {
        {"one-pixel gap, small box", {{0, 0, 29, 39}, {31, 30, 35, 35}}, {0, 31}, {0}},
        {"dot above a letter", {{10, 10, 30, 39}, {18, 0, 22, 4}}, {10}, {10}},
        {"overlap below G, reach M", {{0, 0, 23, 39}, {20, 0, 43, 39}}, {0, 20}, {0}},
        {"overlap below G, short of M", {{0, 0, 23, 39}, {22, 0, 45, 39}}, {0, 22}, {0, 22}},
        {"overlap of G, wider than S", {{0, 0, 39, 39}, {30, 0, 69, 39}}, {0}, {0, 30}},
        {"small box within S", {{0, 0, 29, 39}, {28, 0, 37, 5}}, {0}, {0}},
        {"small box beyond S", {{0, 0, 29, 39}, {28, 0, 50, 5}}, {0, 28}, {0, 28}},
    };
    for (const MergeCase &c : cases) {
        for (int op = 0; op < 2; ++op) {
            linecut::Scope scope;
            FLD *fld = nullptr;
            enginetest::addFld(&fld, 0, 0, 500, 100);
            FLD *f = fld->Np;
            f->rectW = 40;
            f->lineH = 40;
            LINE_FLD *line = enginetest::addLine(&f->Lp, 0, 0, 100, 39);
            for (const auto &b : c.boxes) addRecg(&line->Rp, b[0], b[1], b[2], b[3]);
            line->Rp->Np->PASS = 30;
            enginetest::addLine(&f->Lp, 0, 50, 100, 89);  // no characters
            LINE_FLD *empty = enginetest::addLine(&f->Lp, 0, 100, 100, 139);
            appendRecg(&empty->Rp);
            deleteRecg(empty->Rp->Np);
            ASSERT_EQ(op == 0 ? mergeLineBoxesByGap(f) : mergeSmallLineBoxes(f), 1);
            EXPECT_EQ(lefts(line->Rp), op == 0 ? c.byGap : c.bySmall) << c.name << " " << op;
            for (int pass : linecut::passes(line->Rp)) EXPECT_EQ(pass, -1) << c.name;
            EXPECT_EQ(f->Lp->Np->Np->Rp, nullptr);
            EXPECT_EQ(countRecg(empty->Rp), 0);
            freeFldList(&fld);
        }
    }
    EXPECT_EQ(mergeLineBoxesByGap(nullptr), 1);
}

TEST(SegParams, MergedBoxesComeOutSortedWithTheirUnion) {
    linecut::Scope scope;
    FLD *fld = nullptr;
    enginetest::addFld(&fld, 0, 0, 500, 100);
    FLD *f = fld->Np;
    f->rectW = 40;
    f->lineH = 40;
    LINE_FLD *line = enginetest::addLine(&f->Lp, 0, 0, 200, 39);
    // A kanji in three pieces (left part, two right strokes), then a letter with a dot.
    for (const auto &b : std::vector<std::array<int, 4>>{
             {0, 0, 14, 39}, {12, 0, 30, 18}, {16, 20, 32, 39}, {60, 8, 70, 39}, {63, 0, 67, 4}}) {
        addRecg(&line->Rp, b[0], b[1], b[2], b[3]);
    }
    ASSERT_EQ(mergeLineBoxesByGap(f), 1);
    ASSERT_EQ(mergeSmallLineBoxes(f), 1);
    std::vector<std::array<int, 4>> boxes;
    for (RECG *r = line->Rp->Np; r != line->Rp; r = r->Np) {
        boxes.push_back({r->box[0], r->box[1], r->box[2], r->box[3]});
    }
    EXPECT_EQ(boxes, (std::vector<std::array<int, 4>>{{0, 0, 32, 39}, {60, 0, 70, 39}}));
    freeFldList(&fld);
}

}  // namespace
