// The vertical line: its parameters and sizes, the cut rows of a tall box, the cutting steps,
// the merges of small pieces, the cuts of tall boxes and the merge alternatives, over readings
// scripted by box (linecut_double.cpp, vlinecut_double.cpp) and small drawn pages.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "bit_images.h"
#include "engine_state.h"
#include "linecut_double.h"
#include "pool_stats.h"
#include "segmentation/segmentation_stage.h"
#include "enomen_segmentation.h"

namespace vlinecut {
std::set<linecut::Box> &heightMisfits();
}

namespace {

using linecut::addRead;
using linecut::Box;
using linecut::passes;
using linecut::Reading;
using linecut::state;
using vqtest::fillBits;
using vqtest::makeBits;

constexpr uint16_t kKanji = 0x889F;
constexpr uint16_t kOne = 0x8250, kTwo = 0x8251;
const Reading kBad{{kKanji}, {3000}};

class VLine : public ::testing::Test {
protected:
    linecut::Scope scope;
    RECG *list = nullptr;
    LINE_FLD *lines = nullptr;
    void SetUp() override {
        initVCharSegParams();
        resetVCharSegParams(0, 400);
        vlinecut::heightMisfits().clear();
    }
    void TearDown() override {
        reset();
        freeRecgList(&segKeptRecgList);
    }
    // The line and its records released (a line owns its Rp list).
    void reset() {
        if (lines != nullptr) {
            freeLineFldList(&lines);
            list = nullptr;
        }
        freeRecgList(&list);
    }
    // A vertical line over the records with expected width and height size, gap, pitch and
    // reliable distance 1100; its width is set to width (left 0).
    LINE_FLD *line(int16_t size, int16_t gap, int32_t width) {
        LINE_FLD *l = linecut::makeLine(
            &lines, list, {size, size, 0, gap, static_cast<int16_t>(size + gap), 1100});
        l->box[0] = 0;
        l->box[2] = width - 1;
        return l;
    }
};

// The tops and bottoms of a list, in order.
std::vector<std::pair<int, int>> spans(const RECG *head) {
    std::vector<std::pair<int, int>> out;
    for (const RECG *r = head->Np; r != head; r = r->Np) out.emplace_back(r->box[1], r->box[3]);
    return out;
}

// The tops and bottoms of a record's Dp chain.
std::vector<std::pair<int, int>> chainSpans(const RECG *r) {
    std::vector<std::pair<int, int>> out;
    for (const RECG *a = r->Dp; a != nullptr; a = a->Dp) out.emplace_back(a->box[1], a->box[3]);
    return out;
}

std::vector<int32_t> rowsOf(const CPict *page, std::vector<int32_t> rect, int32_t pitch) {
    int32_t *rows = nullptr;
    int32_t count = -1;
    EXPECT_EQ(findCutCandidatesInRectV(&rows, &count, page, rect.data(), pitch), 1);
    std::vector<int32_t> out(rows, rows + count);
    if (count == 0) {
        EXPECT_EQ(rows, nullptr);
    }
    FREE(rows, 0);
    return out;
}

// A block of ink over the columns left .. left + 9 and the rows top .. bottom, with 2 pixels
// only on the thin rows: a profile of 10 with valleys there.
void drawColumn(CPict &page, int32_t left, int32_t top, int32_t bottom,
                std::initializer_list<int32_t> thin) {
    fillBits(page, left, top, left + 9, bottom);
    for (int32_t y : thin) fillBits(page, left + 2, y, left + 9, y, false);
}

int freeRecgNodes() {
    return enginetest::freeNodes(eng::EnginePool::Recg);
}

// ---- Parameters and sizes ----

TEST_F(VLine, ParameterStartAndResetKeepTheHorizontalSlots) {
    const std::vector<int32_t> expected = {105, 20,  7,   10, 40,  45,  30, 70, 125,
                                           115, 135, 100, 30, 125, 125, 30, 70};
    for (int i = 0; i < 37; ++i) segParams[i] = -5;
    resetVCharSegParams(1, 600);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(segParams[i], -5) << i;
    for (int i = 0; i < 17; ++i) EXPECT_EQ(segParams[20 + i], expected[static_cast<size_t>(i)]);
    segParams[SEG_V_PAIR_HEIGHT_PCT] = 1;
    resetVCharSegParams(0, 0);
    EXPECT_EQ(segParams[SEG_V_PAIR_HEIGHT_PCT], 115);
}

TEST_F(VLine, LineSizesScaleTheFieldByTheColumnWidth) {
    FLD *flds = nullptr;
    FLD *fld = enginetest::addFld(&flds, 0, 0, 99, 999);
    fld->rectW = 40;
    fld->rectH = 50;
    fld->interW = 10;
    fld->lineH = 40;
    LINE_FLD *a = enginetest::addLine(&fld->Lp, 0, 0, 39, 500);
    LINE_FLD *b = enginetest::addLine(&fld->Lp, 50, 0, 69, 500);
    ASSERT_EQ(setLineCharSizesV(fld), 1);
    EXPECT_EQ(std::vector<int16_t>(a->lineWord, a->lineWord + 6),
              (std::vector<int16_t>{40, 50, 0, 10, 60, 1100}));
    EXPECT_EQ(b->lineWord[LINE_PITCH], 30);
    // lineH of 0: each column is its own scale.
    fld->lineH = 0;
    ASSERT_EQ(setLineCharSizesV(fld), 1);
    EXPECT_EQ(b->lineWord[LINE_CHAR_H], 50);
    EXPECT_EQ(b->lineWord[LINE_PITCH], 60);
    freeFldList(&flds);
}

TEST_F(VLine, BoxMergesRunAlongTheColumn) {
    FLD *flds = nullptr;
    FLD *fld = enginetest::addFld(&flds, 0, 0, 39, 999);
    fld->rectW = fld->rectH = fld->lineH = 40;
    fld->interW = 10;
    LINE_FLD *l = enginetest::addLine(&fld->Lp, 0, 0, 39, 999);
    // A character with a dot just below it, a dot inside another's rows, and two strokes 1
    // row apart (neither small, no overlap): sorted by top on the way.
    enginetest::addRecg(&l->Rp, 0, 100, 39, 139);
    enginetest::addRecg(&l->Rp, 0, 0, 39, 30);
    enginetest::addRecg(&l->Rp, 5, 33, 10, 38);
    enginetest::addRecg(&l->Rp, 5, 110, 8, 113);
    enginetest::addRecg(&l->Rp, 0, 200, 39, 215);
    enginetest::addRecg(&l->Rp, 0, 217, 39, 239);
    ASSERT_EQ(mergeLineBoxesByGapV(fld), 1);
    ASSERT_EQ(mergeSmallLineBoxesV(fld), 1);
    EXPECT_EQ(spans(l->Rp),
              (std::vector<std::pair<int, int>>{{0, 38}, {100, 139}, {200, 215}, {217, 239}}));
    EXPECT_EQ(passes(l->Rp), (std::vector<int>{-1, -1, -1, -1}));
    freeFldList(&flds);
}

// ---- Cut rows ----

TEST_F(VLine, CutRowsOfATallBox) {
    auto page = makeBits(64, 120);
    fillBits(*page, 0, 0, 9, 3);
    EXPECT_TRUE(rowsOf(page.get(), {0, 0, 9, 3}, 10).empty());
    // Evenly inked, many pitches tall: no valley, no row.
    fillBits(*page, 20, 0, 29, 99);
    EXPECT_TRUE(rowsOf(page.get(), {20, 0, 29, 99}, 10).empty());
    // 30 rows with one valley at row 12: the valley and each pitch row from both ends.
    drawColumn(*page, 40, 50, 79, {62});
    EXPECT_EQ(rowsOf(page.get(), {40, 50, 49, 79}, 10), (std::vector<int32_t>{60, 60, 62, 70, 70}));
    EXPECT_TRUE(rowsOf(page.get(), {40, 50, 49, 79}, 0).empty());
}

// ---- The line's size ----

TEST_F(VLine, SevenBoxesTakeTheirSizeFromTheLineWidth) {
    for (int i = 0; i < 7; ++i) addRead(&list, {0, i * 50, 19, i * 50 + 30}, {{kKanji}, {500}});
    LINE_FLD *l = line(40, 10, 48);
    ASSERT_EQ(estimateLineCharSizeV(l, nullptr, nullptr), 1);
    EXPECT_EQ(std::vector<int16_t>(l->lineWord, l->lineWord + 6),
              (std::vector<int16_t>{48, 48, 0, 10, 58, 1100}));
}

TEST_F(VLine, ReliableNonSimpleReadingsSetTheSizeAndRaiseTheReliableDistance) {
    state().simpleShapes = {kOne, 0x815B};
    // Seven tall boxes reading '１' with 'ー' close behind, one kanji of 30 x 36 at 800.
    for (int i = 0; i < 7; ++i) {
        addRead(&list, {0, i * 70, 39, i * 70 + 59}, {{kOne, 0x815B}, {500, 900}});
    }
    addRead(&list, {5, 500, 34, 535}, {{kKanji}, {800}});
    LINE_FLD *l = line(20, 5, 40);
    ASSERT_EQ(estimateLineCharSizeV(l, nullptr, nullptr), 1);
    // Height 36 with the gap 500 - 479 + 1 above; width 30; 800 x 1.7.
    EXPECT_EQ(std::vector<int16_t>(l->lineWord, l->lineWord + 6),
              (std::vector<int16_t>{30, 36, 1, 22, 58, 1360}));
    // Only simple shapes: nothing measured, and the sizes held before (none) give way to the
    // line's width.
    list->Bp->code[0] = kOne;
    l->lineWord[LINE_CHAR_W] = l->lineWord[LINE_CHAR_H] = 0;
    ASSERT_EQ(estimateLineCharSizeV(l, nullptr, nullptr), 1);
    EXPECT_EQ(std::vector<int16_t>(l->lineWord, l->lineWord + 6),
              (std::vector<int16_t>{40, 40, 0, 20, 60, 1100}));
}

// ---- Digits side by side ----

TEST_F(VLine, TwoDigitsSideBySideBecomeTwoPieces) {
    auto page = makeBits(64, 64);
    fillBits(*page, 10, 10, 17, 39);  // '1'
    fillBits(*page, 20, 12, 29, 38);  // '2', two empty columns away
    addRead(&list, {0, 0, 39, 5}, {{kKanji}, {500}});
    addRead(&list, {10, 10, 29, 39}, {{0x8E4F}, {1500}});
    state().readings[{10, 10, 17, 39}] = {{0x8268, kOne}, {600, 650}};
    state().readings[{20, 12, 29, 38}] = {{kTwo}, {700}};
    LINE_FLD *l = line(32, 4, 40);
    l->Rp->Np->PASS = 30;
    l->Rp->Bp->PASS = -1;
    const int before = freeRecgNodes();
    ASSERT_EQ(splitDigitPairBoxesV(l, page.get()), 1);
    ASSERT_EQ(countRecg(l->Rp), 3);
    const RECG *a = l->Rp->Np->Np, *b = a->Np;
    EXPECT_EQ(std::vector<int32_t>(a->box, a->box + 4), (std::vector<int32_t>{10, 10, 17, 39}));
    EXPECT_EQ(std::vector<int32_t>(b->box, b->box + 4), (std::vector<int32_t>{20, 12, 29, 38}));
    EXPECT_EQ(a->code[0], kOne);
    EXPECT_EQ(b->code[0], kTwo);
    EXPECT_EQ(passes(l->Rp), (std::vector<int>{30, 10, 10}));
    EXPECT_EQ(state().directions.back(), 3);
    freeRecgList(&segKeptRecgList);
    EXPECT_EQ(freeRecgNodes(), before - 1);
}

TEST_F(VLine, TouchingHalvesAndNonDigitsStayWhole) {
    auto page = makeBits(64, 64);
    fillBits(*page, 10, 10, 29, 39);  // no empty column
    fillBits(*page, 40, 10, 45, 39);
    fillBits(*page, 50, 10, 55, 39);
    RECG *touching = addRead(&list, {10, 10, 29, 39}, {{0x8E4F}, {1500}});
    RECG *letters = addRead(&list, {40, 10, 55, 39}, {{0x8E4F}, {1500}});
    state().readings[{40, 10, 45, 39}] = {{kOne}, {600}};
    state().readings[{50, 10, 55, 39}] = {{0x8260}, {600}};  // 'Ａ'
    LINE_FLD *l = line(32, 4, 60);
    RECG *p = touching;
    ASSERT_EQ(splitDigitPairBox(&p, page.get(), l), 1);
    EXPECT_EQ(p, touching);
    p = letters;
    ASSERT_EQ(splitDigitPairBox(&p, page.get(), l), 1);
    EXPECT_EQ(p, letters);
    EXPECT_EQ(countRecg(l->Rp), 2);
}

// ---- Marks ----

TEST_F(VLine, AShortBoxBetweenDecidedOnesIsAcceptedAndALoneBadOneIsNot) {
    // H 40: C = 54; the neighbours 55 rows tall (bottom - top 54) are small.
    addRead(&list, {0, 0, 39, 54}, {{kKanji}, {500}});
    addRead(&list, {0, 60, 39, 99}, {{kKanji}, {900}});
    addRead(&list, {0, 105, 39, 159}, {{kKanji}, {500}});
    LINE_FLD *l = line(40, 5, 40);
    l->Rp->Np->PASS = 30;
    l->Rp->Bp->PASS = 30;
    ASSERT_EQ(markShortBoxesV(l), 1);
    EXPECT_EQ(passes(l->Rp), (std::vector<int>{30, 70, 30}));
    // A taller neighbour is not small.
    l->Rp->Np->Np->PASS = -1;
    l->Rp->Bp->box[3] = 160;
    ASSERT_EQ(markShortBoxesV(l), 1);
    EXPECT_EQ(passes(l->Rp), (std::vector<int>{30, -1, 30}));
    reset();
    addRead(&list, {0, 0, 39, 30}, {{kKanji}, {1100}});
    l = line(40, 5, 40);
    ASSERT_EQ(markIsolatedBoxesV(l), 1);
    ASSERT_EQ(markShortBoxesV(l), 1);
    EXPECT_EQ(passes(l->Rp), (std::vector<int>{-1}));
    l->Rp->Np->dist[0] = 1099;
    ASSERT_EQ(markIsolatedBoxesV(l), 1);
    EXPECT_EQ(passes(l->Rp), (std::vector<int>{30}));
}

TEST_F(VLine, IsolatedBoxesStandApartFromUndecidedNeighbours) {
    // H 40, gap 10, pitch 50: l = 50, m = 35, t = 3.
    addRead(&list, {0, 0, 39, 39}, {{kKanji}, {900}});
    addRead(&list, {0, 43, 39, 82}, {{kKanji}, {900}});
    addRead(&list, {0, 84, 39, 123}, {{kKanji}, {900}});
    LINE_FLD *l = line(40, 10, 40);
    ASSERT_EQ(markIsolatedBoxesV(l), 1);
    // The first is apart from the second (gap 4, centres 43); the second, now with a decided
    // upper neighbour, and the third are too close (gap 2).
    EXPECT_EQ(passes(l->Rp), (std::vector<int>{30, -1, -1}));
    // The third further down: the second stands apart, and then the third.
    l->Rp->Bp->box[1] = 90;
    l->Rp->Bp->box[3] = 129;
    ASSERT_EQ(markIsolatedBoxesV(l), 1);
    EXPECT_EQ(passes(l->Rp), (std::vector<int>{30, 30, 30}));
}

// ---- Small pieces ----

class VSmallPieces : public VLine {
protected:
    // A line of width 40: side pieces are below 16 pixels and centred right of 21.
    LINE_FLD *sideLine() { return line(40, 5, 40); }
};

TEST_F(VSmallPieces, APieceFarFromBothNeighboursKeepsItsMark) {
    addRead(&list, {0, 0, 39, 39}, {{kKanji}, {900}});
    addRead(&list, {24, 60, 34, 70}, {{0x82E1}, {900}});
    addRead(&list, {0, 90, 39, 129}, {{kKanji}, {900}});
    LINE_FLD *l = sideLine();
    ASSERT_EQ(mergeSmallKanaV(l, nullptr), 1);
    EXPECT_EQ(passes(l->Rp), (std::vector<int>{-1, 5, -1}));
    // The gap above the larger and kana next: the mark goes.
    l->Rp->Bp->code[0] = 0x82A0;
    l->Rp->Bp->box[1] = 87;
    ASSERT_EQ(mergeSmallKanaV(l, nullptr), 1);
    EXPECT_EQ(passes(l->Rp), (std::vector<int>{-1, -1, -1}));
}

TEST_F(VSmallPieces, EqualJoinsAboveAndBelowTakeTheOneBelow) {
    addRead(&list, {0, 0, 39, 39}, {{kKanji}, {900}});
    addRead(&list, {24, 42, 34, 52}, {{0x82E1}, {900}});
    addRead(&list, {0, 55, 39, 94}, {{kKanji}, {900}});
    state().readings[{0, 0, 39, 52}] = {{0x8E52}, {600}};
    state().readings[{0, 42, 39, 94}] = {{0x9363}, {600}};
    LINE_FLD *l = sideLine();
    const int before = freeRecgNodes();
    ASSERT_EQ(mergeSmallKanaV(l, nullptr), 1);
    EXPECT_EQ(passes(l->Rp), (std::vector<int>{-1, 60}));
    const RECG *merged = l->Rp->Bp;
    EXPECT_EQ(merged->code[0], 0x9363);
    EXPECT_EQ(merged->Dp->box[1], 42);
    EXPECT_EQ(merged->Dp->Np->box[1], 55);
    EXPECT_EQ(merged->Dp->Np->Np, merged);
    freeRecgList(&segKeptRecgList);
    EXPECT_EQ(freeRecgNodes(), before - 1);
}

TEST_F(VSmallPieces, AJoinNotBetterThanEachPartIsNotMade) {
    addRead(&list, {0, 0, 39, 39}, {{kKanji}, {700}});
    addRead(&list, {24, 42, 34, 52}, {{0x82E1}, {1000}});
    addRead(&list, {0, 90, 39, 129}, {{kKanji}, {900}});
    // 800: below T and the mean 850 (acceptable), not below 700.
    state().readings[{0, 0, 39, 52}] = {{0x8E52}, {800}};
    LINE_FLD *l = sideLine();
    ASSERT_EQ(mergeSmallKanaV(l, nullptr), 1);
    EXPECT_EQ(passes(l->Rp), (std::vector<int>{-1, -1, -1}));
    // Reading 650 it is better, and made.
    state().readings[{0, 0, 39, 52}] = {{0x8E52}, {650}};
    freeRecgList(&segKeptRecgList);
    ASSERT_EQ(mergeSmallKanaV(l, nullptr), 1);
    EXPECT_EQ(passes(l->Rp), (std::vector<int>{60, -1}));
}

TEST_F(VSmallPieces, LonePiecesAcceptedByHeight) {
    // H 40: a lone piece reading below T becomes 80 below 1.5 H.
    addRead(&list, {0, 0, 39, 55}, {{kKanji}, {900}});
    LINE_FLD *l = line(40, 5, 40);
    ASSERT_EQ(mergePiecePairsV(l, nullptr), 1);
    EXPECT_EQ(passes(l->Rp), (std::vector<int>{80}));
    l->Rp->Np->PASS = -1;
    l->Rp->Np->box[3] = 59;
    ASSERT_EQ(mergePiecePairsV(l, nullptr), 1);
    EXPECT_EQ(passes(l->Rp), (std::vector<int>{-1}));
}

TEST_F(VSmallPieces, AReliableUpperPieceOfABadPairIsComplete) {
    addRead(&list, {0, 0, 39, 19}, {{kKanji}, {900}});
    addRead(&list, {0, 25, 39, 39}, {{kKanji}, {1000}});
    state().readings[{0, 0, 39, 39}] = {{0x8E52}, {1500}};
    LINE_FLD *l = line(40, 5, 40);
    ASSERT_EQ(mergePiecePairsV(l, nullptr), 1);
    EXPECT_EQ(passes(l->Rp), (std::vector<int>{120, -1}));
    // A union reading well joins them.
    l->Rp->Np->PASS = -1;
    state().readings[{0, 0, 39, 39}] = {{0x8E52}, {700}};
    freeRecgList(&segKeptRecgList);
    ASSERT_EQ(mergePiecePairsV(l, nullptr), 1);
    EXPECT_EQ(passes(l->Rp), (std::vector<int>{60}));
}

TEST_F(VSmallPieces, TwoStrokesFarApartAreNotJoined) {
    constexpr uint16_t kNi = 0x93F1;
    // Two strokes and a decided character below; the union 39 rows tall reads '二'.
    addRead(&list, {0, 0, 39, 8}, {{0x88EA}, {1500}});
    addRead(&list, {0, 30, 39, 38}, {{0x88EA}, {1500}});
    addRead(&list, {0, 45, 39, 84}, {{kKanji}, {500}});
    state().readings[{0, 0, 39, 38}] = {{kNi}, {600}};
    LINE_FLD *l = line(40, 5, 40);
    l->Rp->Bp->PASS = 30;
    ASSERT_EQ(mergePiecePairsV(l, nullptr), 1);
    EXPECT_EQ(passes(l->Rp), (std::vector<int>{-1, -1, 30}));
    // Closer, the union no taller than 0.8 W: joined.
    l->Rp->Np->Np->box[1] = 22;
    l->Rp->Np->Np->box[3] = 30;
    state().readings[{0, 0, 39, 30}] = {{kNi}, {600}};
    ASSERT_EQ(mergePiecePairsV(l, nullptr), 1);
    EXPECT_EQ(passes(l->Rp), (std::vector<int>{60, 30}));
}

// ---- Tall boxes ----

TEST_F(VLine, ALineOfSmallCharactersIsNotCut) {
    auto page = makeBits(16, 64);
    drawColumn(*page, 0, 0, 39, {20});
    addRead(&list, {0, 0, 9, 39}, kBad);
    LINE_FLD *l = line(9, 2, 10);
    ASSERT_EQ(cutTallBoxesV(l, 0, 0, 1100, page.get()), 1);
    EXPECT_EQ(countRecg(l->Rp), 1);
    EXPECT_TRUE(state().recognised.empty());
}

TEST_F(VLine, CoarseCutsTakeBoxesFarTallerThanTheirCode) {
    auto page = makeBits(16, 160);
    drawColumn(*page, 0, 100, 139, {120});
    state().fallback = kBad;
    // 40 rows at H 20 reading well: cut, as 40 is above 1.6 H; 30 rows would not be.
    addRead(&list, {0, 100, 9, 139}, {{kKanji}, {500}});
    state().readings[{0, 100, 9, 120}] = {{0x8E52}, {600}};
    LINE_FLD *l = line(20, 2, 10);
    const int before = freeRecgNodes();
    ASSERT_EQ(cutTallBoxesV(l, 0, 0, 1100, page.get()), 1);
    EXPECT_EQ(spans(l->Rp), (std::vector<std::pair<int, int>>{{100, 120}, {121, 139}}));
    EXPECT_EQ(passes(l->Rp), (std::vector<int>{-1, -1}));
    freeRecgList(&segKeptRecgList);
    EXPECT_EQ(freeRecgNodes(), before - 1);
    reset();
    addRead(&list, {0, 100, 9, 129}, {{kKanji}, {500}});
    l = line(20, 2, 10);
    ASSERT_EQ(cutTallBoxesV(l, 0, 0, 1100, page.get()), 1);
    EXPECT_EQ(countRecg(l->Rp), 1);
}

TEST_F(VLine, FineCutsKeepABoxWholeWhenWhatRemainsReadsBadly) {
    auto page = makeBits(16, 160);
    drawColumn(*page, 0, 100, 139, {120});
    state().fallback = kBad;
    addRead(&list, {0, 100, 9, 139}, {{kKanji}, {1500}});
    state().readings[{0, 100, 9, 120}] = {{0x8E52}, {600}};
    LINE_FLD *l = line(20, 2, 10);
    ASSERT_EQ(cutTallBoxesV(l, 1, 0, 1100, page.get()), 1);
    EXPECT_EQ(countRecg(l->Rp), 1);
    // The remainder reading well: cut in two.
    state().readings[{0, 121, 9, 139}] = {{0x9363}, {700}};
    freeRecgList(&segKeptRecgList);
    ASSERT_EQ(cutTallBoxesV(l, 1, 0, 1100, page.get()), 1);
    EXPECT_EQ(spans(l->Rp), (std::vector<std::pair<int, int>>{{100, 120}, {121, 139}}));
}

TEST_F(VLine, CuttingDownwardTheLongerPieceOfAStrokeCodeWins) {
    auto page = makeBits(16, 160);
    drawColumn(*page, 0, 100, 147, {116, 122});
    state().fallback = kBad;
    addRead(&list, {0, 100, 9, 147}, kBad);
    state().readings[{0, 100, 9, 116}] = {{kOne}, {700}};
    state().readings[{0, 100, 9, 122}] = {{kOne}, {900}};
    LINE_FLD *l = line(20, 2, 10);
    ASSERT_EQ(cutTallBoxesV(l, 0, 0, 1100, page.get()), 1);
    EXPECT_EQ(spans(l->Rp), (std::vector<std::pair<int, int>>{{100, 122}, {123, 147}}));
    // A piece of another code reading worse does not take over.
    reset();
    freeRecgList(&segKeptRecgList);
    addRead(&list, {0, 100, 9, 147}, kBad);
    state().readings[{0, 100, 9, 116}] = {{0x8E52}, {700}};
    state().readings[{0, 100, 9, 122}] = {{0x8E52}, {900}};
    l = line(20, 2, 10);
    ASSERT_EQ(cutTallBoxesV(l, 0, 0, 1100, page.get()), 1);
    EXPECT_EQ(spans(l->Rp).front(), (std::pair<int, int>{100, 116}));
}

TEST_F(VLine, CuttingUpwardGivesThePiecesTopToBottom) {
    auto page = makeBits(16, 160);
    drawColumn(*page, 0, 100, 139, {120});
    state().fallback = kBad;
    addRead(&list, {0, 100, 9, 139}, kBad);
    state().readings[{0, 120, 9, 139}] = {{0x8E52}, {600}};
    LINE_FLD *l = line(20, 2, 10);
    ASSERT_EQ(cutTallBoxesV(l, 0, 1, 1100, page.get()), 1);
    EXPECT_EQ(spans(l->Rp), (std::vector<std::pair<int, int>>{{100, 119}, {120, 139}}));
}

TEST_F(VLine, FailuresOfTheCutLeaveTheBoxAndReturnEveryNode) {
    auto page = makeBits(16, 160);
    drawColumn(*page, 0, 100, 139, {120});
    addRead(&list, {0, 100, 9, 139}, kBad);
    LINE_FLD *l = line(20, 2, 10);
    const int before = freeRecgNodes();
    state().recogStatus = -111;
    EXPECT_EQ(cutTallBoxesV(l, 0, 0, 1100, page.get()), -111);
    EXPECT_EQ(countRecg(l->Rp), 1);
    EXPECT_EQ(freeRecgNodes(), before);
}

// ---- Merge alternatives ----

TEST_F(VLine, AlternativesOfThreeStackedPieces) {
    addRead(&list, {0, 0, 39, 12}, {{kKanji}, {1500}});
    addRead(&list, {0, 15, 39, 27}, {{kKanji}, {1500}});
    addRead(&list, {0, 30, 39, 42}, {{kKanji}, {1500}});
    LINE_FLD *l = line(40, 5, 40);
    ASSERT_EQ(buildMergeAlternativesV(l, nullptr), 1);
    const RECG *a = l->Rp->Np, *b = a->Np, *c = b->Np;
    EXPECT_EQ(chainSpans(a), (std::vector<std::pair<int, int>>{{0, 27}, {0, 42}}));
    EXPECT_EQ(chainSpans(b), (std::vector<std::pair<int, int>>{{15, 42}}));
    EXPECT_EQ(c->Dp, nullptr);
    EXPECT_EQ(a->Dp->PASS, -2);
    EXPECT_EQ(a->Dp->Np, c);
    for (int16_t d : state().directions) EXPECT_EQ(d, 2);
}

TEST_F(VLine, ALongRunIsBrokenAfterForty) {
    for (int i = 0; i < 50; ++i) addRead(&list, {0, i * 15, 39, i * 15 + 9}, kBad);
    LINE_FLD *l = line(10, 5, 40);
    ASSERT_EQ(buildMergeAlternativesV(l, nullptr), 1);
    std::vector<int> expected(40, -1);
    expected.push_back(30);
    expected.insert(expected.end(), 9, -1);
    EXPECT_EQ(passes(l->Rp), expected);
}

// ---- The whole line ----

TEST_F(VLine, CuttingALineReadsEveryBoxDownwardAndEmptiesTheCache) {
    auto page = makeBits(48, 200);
    for (int i = 0; i < 3; ++i) fillBits(*page, 0, i * 50, 39, i * 50 + 39);
    for (int i = 0; i < 3; ++i) addRead(&list, {0, i * 50, 39, i * 50 + 39}, {{kKanji}, {500}});
    LINE_FLD *l = line(40, 10, 40);
    fmode mode;
    fmodeInit(&mode);
    ASSERT_EQ(cutVLineIntoChars(l, &mode, page.get()), 1);
    EXPECT_EQ(passes(l->Rp), (std::vector<int>{30, 30, 30}));
    EXPECT_EQ(segKeptRecgList, nullptr);
    for (int16_t d : state().directions) EXPECT_EQ(d, 2);
    // A failing recognition ends the line with its result.
    state().recogStatus = -10;
    EXPECT_EQ(cutVLineIntoChars(l, &mode, page.get()), -10);
}

}  // namespace
