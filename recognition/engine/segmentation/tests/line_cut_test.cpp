// Cutting a horizontal line: the steps in order with the rules built later counted, the
// recognition cache, the isolated and narrow marks, and the merge alternatives of undecided
// runs, as tables of small lines with scripted readings.
#include <gtest/gtest.h>

#include <cstring>

#include "engine_state.h"
#include "linecut_double.h"
#include "segmentation/segmentation_stage.h"

namespace {

using linecut::addRead;
using linecut::chainOf;
using linecut::makeLine;
using linecut::passes;
using linecut::state;

// Records of width 10, height 30 (0 .. 29) at the given left edges, read as kanji at dist.
RECG *rowAt(std::initializer_list<int> lefts, int16_t dist = 500) {
    RECG *list = nullptr;
    for (int left : lefts) addRead(&list, {left, 0, left + 9, 29}, {{0x88A0}, {dist}});
    return list;
}

std::vector<std::string> stepsFor(int16_t charKind) {
    linecut::Scope scope;
    LINE_FLD *lines = nullptr;
    LINE_FLD *line = makeLine(&lines, rowAt({0, 40}), {30, 30, 1, 10, 40, 500});
    fmode mode{};
    mode.charKind = charKind;
    CPict page{};
    EXPECT_EQ(cutLineIntoChars(line, &mode, &page), 1);
    EXPECT_EQ(segKeptRecgList, nullptr);  // emptied after a successful end
    freeLineFldList(&lines);
    return state().steps;
}

TEST(LineCut, StepsOfLatinAndJapaneseFields) {
    const std::vector<std::string> common = {"joinUpperMarksH", "joinOverlappingBitsH"};
    auto expected = [&](bool latin) {
        std::vector<std::string> s = common;
        if (latin) s.push_back("splitLatinBoxes");
        for (const char *name : {"mergeSmallKana", "resplitWideSymbolsInFour",
                                 "resplitWideSymbolsInThree", "resplitWideSymbolsInHalves"}) {
            s.push_back(name);
        }
        if (!latin) s.push_back("mergePiecePairs");
        // The reliable distance is 1100 whatever the line held before (500).
        for (const char *name : {"splitWideBoxes 0 1100 1100", "splitWideBoxes 1 1100 1100",
                                 "splitWideBoxes 0 1650 1100", "splitWideBoxes 1 1650 1100",
                                 "refineLineCutsByPitch 0 1100", "refineLineCutsByPitch 1 1100",
                                 "recutParenXAsZerosH", "keepPunctuationCandsH"}) {
            s.push_back(name);
        }
        return s;
    };
    EXPECT_EQ(stepsFor(1), expected(true));
    EXPECT_EQ(stepsFor(34), expected(true));
    EXPECT_EQ(stepsFor(0), expected(false));
}

TEST(LineCut, StatusesEndTheRun) {
    struct Case {
        const char *step;
        int status, result;
        size_t stepsRun;
    };
    const Case cases[] = {
        {"joinUpperMarksH", -111, -111, 1},
        {"mergeSmallKana", 0, 0, 3},
        {"recutParenXAsZerosH", 2, 2, 14},  // any status but 1
    };
    for (const Case &c : cases) {
        linecut::Scope scope;
        state().stepStatus[c.step] = c.status;
        LINE_FLD *lines = nullptr;
        LINE_FLD *line = makeLine(&lines, rowAt({0, 40}), {30, 30, 1, 10, 40, 1100});
        fmode mode{};
        CPict page{};
        EXPECT_EQ(cutLineIntoChars(line, &mode, &page), c.result) << c.step;
        EXPECT_EQ(state().steps.size(), c.stepsRun) << c.step;
        EXPECT_EQ(countRecg(segKeptRecgList), 2) << c.step;  // kept for the next start
        freeLineFldList(&lines);
    }
    // A failing recognition ends the run before any rule.
    linecut::Scope scope;
    state().recogStatus = -110;
    LINE_FLD *lines = nullptr;
    LINE_FLD *line = makeLine(&lines, rowAt({0, 40}), {30, 30, 1, 10, 40, 1100});
    fmode mode{};
    EXPECT_EQ(cutLineIntoChars(line, &mode, nullptr), -110);
    EXPECT_TRUE(state().steps.empty());
    freeLineFldList(&lines);
}

TEST(LineCut, OneBoxLineIsDecided) {
    linecut::Scope scope;
    LINE_FLD *lines = nullptr;
    LINE_FLD *line = makeLine(&lines, rowAt({0}), {30, 30, 1, 10, 40, 1100});
    fmode mode{};
    CPict page{};
    ASSERT_EQ(cutLineIntoChars(line, &mode, &page), 1);
    EXPECT_EQ(passes(line->Rp), (std::vector<int>{30}));
    EXPECT_EQ(line->Rp->Np->Dp, nullptr);
    // Read badly, it is left as a lone undecided record.
    state().readings.clear();
    state().fallback = {{0x88A0}, {1500}};
    RECG *badList = nullptr;
    enginetest::addRecg(&badList, 0, 0, 9, 29);
    LINE_FLD *bad = makeLine(&lines, badList, {30, 30, 1, 10, 40, 1100});
    ASSERT_EQ(cutLineIntoChars(bad, &mode, &page), 1);
    EXPECT_EQ(passes(bad->Rp), (std::vector<int>{20}));
    freeLineFldList(&lines);
}

TEST(LineCut, CacheIsKeyedByTheBoxAlone) {
    linecut::Scope scope;
    RECG *list = rowAt({0});
    RECG *r = list->Np;
    LINE_FLD *lines = nullptr;
    LINE_FLD *line = makeLine(&lines, list, {30, 30, 1, 10, 40, 1100});
    state().readings[{0, 0, 9, 29}] = {{0x82A0, 0x82A2}, {400, 800}};
    r->recgWordA = 3;
    ASSERT_EQ(recogniseRecgCached(nullptr, r, &segKeptRecgList, nullptr, 1), 1);
    RECG other{};
    std::memcpy(other.box, r->box, sizeof other.box);
    ASSERT_EQ(recogniseRecgCached(nullptr, &other, &segKeptRecgList, line, 2), 1);
    EXPECT_EQ(state().recognised.size(), 1u);
    EXPECT_EQ(other.candCount, 2);
    EXPECT_EQ(other.code[1], 0x82A2);
    EXPECT_EQ(other.dist[0], 400);
    EXPECT_EQ(other.recgWordA, 3);
    // The union of two boxes is one more rectangle.
    RECG u{};
    RECG right{};
    right.box[0] = 12;
    right.box[1] = 2;
    right.box[2] = 20;
    right.box[3] = 31;
    ASSERT_EQ(recogniseUnionBox(r, &right, &u, nullptr, line, 1), 1);
    EXPECT_EQ((std::vector<int>{u.box[0], u.box[1], u.box[2], u.box[3]}),
              (std::vector<int>{0, 0, 20, 31}));
    EXPECT_EQ(state().recognised.size(), 2u);
    EXPECT_EQ(countRecg(segKeptRecgList), 2);
    freeLineFldList(&lines);
}

// Three small records apart from each other: W 30 (S 37), G 10 (Og 3), P 40 (Op 28).
struct IsolatedCase {
    const char *name;
    std::vector<uint16_t> codes;
    std::vector<int> passes;
};

TEST(LineCut, IsolatedBoxes) {
    const IsolatedCase cases[] = {
        {"kanji", {0x88A0, 0x88A0, 0x88A0}, {30, 30, 30}},
        // 0x834A is never marked at the start, 0x838C and 0x838D never at the end or after
        // an undecided record; after a decided one in the middle they may be.
        {"excluded codes", {0x834A, 0x838C, 0x88A0}, {-1, -1, 30}},
        {"0x838D at the end", {0x88A0, 0x88A0, 0x838D}, {30, 30, -1}},
        {"0x838C after a decided record", {0x88A0, 0x838C, 0x88A0}, {30, 30, 30}},
    };
    for (const IsolatedCase &c : cases) {
        linecut::Scope scope;
        RECG *list = nullptr;
        int left = 0;
        for (uint16_t code : c.codes) {
            addRead(&list, {left, 0, left + 19, 29}, {{code}, {600}});
            left += 40;
        }
        LINE_FLD *lines = nullptr;
        LINE_FLD *line = makeLine(&lines, list, {30, 30, 1, 10, 40, 1100});
        ASSERT_EQ(markIsolatedBoxes(line), 1);
        EXPECT_EQ(passes(line->Rp), c.passes) << c.name;
        freeLineFldList(&lines);
    }
    // The last record after an undecided 0x834A reads 0x838C: not marked either.
    linecut::Scope scope;
    RECG *list = nullptr;
    addRead(&list, {0, 0, 19, 29}, {{0x834A}, {600}});
    addRead(&list, {40, 0, 59, 29}, {{0x838C}, {600}});
    LINE_FLD *lines = nullptr;
    LINE_FLD *line = makeLine(&lines, list, {30, 30, 1, 10, 40, 1100});
    ASSERT_EQ(markIsolatedBoxes(line), 1);
    EXPECT_EQ(passes(line->Rp), (std::vector<int>{-1, -1}));
    freeLineFldList(&lines);
}

// Size base 30 (line height 30, expected width 30): C = 52 for the narrow marks, U = 45 for the
// alternatives.
struct NarrowCase {
    const char *name;
    std::vector<int> lefts;
    std::vector<int> passes;
};

TEST(LineCut, NarrowBoxes) {
    const NarrowCase cases[] = {
        {"far apart", {0, 60, 120}, {70, 70, 70}},
        // The first two can join each other; the third stands apart.
        {"first two close", {0, 20, 120}, {-1, -1, 70}},
        {"only record", {0}, {70}},
    };
    for (const NarrowCase &c : cases) {
        linecut::Scope scope;
        RECG *list = nullptr;
        for (int left : c.lefts) addRead(&list, {left, 0, left + 9, 29}, {{0x88A0}, {600}});
        LINE_FLD *lines = nullptr;
        LINE_FLD *line = makeLine(&lines, list, {30, 30, 1, 10, 40, 1100});
        ASSERT_EQ(markNarrowBoxes(line), 1);
        EXPECT_EQ(passes(line->Rp), c.passes) << c.name;
        freeLineFldList(&lines);
    }
}

LINE_FLD *undecidedLine(LINE_FLD **lines, std::initializer_list<int> lefts, int16_t dist = 500) {
    RECG *list = rowAt(lefts, dist);
    return makeLine(lines, list, {30, 30, 1, 10, 40, 1100});
}

TEST(MergeAlternatives, PairsAndTriples) {
    linecut::Scope scope;
    LINE_FLD *lines = nullptr;
    LINE_FLD *line = undecidedLine(&lines, {0, 12, 24});
    ASSERT_EQ(buildMergeAlternatives(line, nullptr), 1);
    RECG *a = line->Rp->Np, *b = a->Np, *c = b->Np;
    using Chain = std::vector<std::pair<int, int>>;
    EXPECT_EQ(chainOf(a), (Chain{{0, 21}, {0, 33}}));
    EXPECT_EQ(chainOf(b), (Chain{{12, 33}}));
    EXPECT_EQ(chainOf(c), Chain{});
    EXPECT_EQ(a->Dp->Np, c);
    EXPECT_EQ(a->Dp->Bp, nullptr);
    EXPECT_EQ(a->Dp->Dp->Np, line->Rp);
    EXPECT_EQ(a->Dp->PASS, -2);
    // The first alternative of a chain is read (the double's fallback); the last one is not.
    EXPECT_EQ(a->Dp->code[0], 0x889F);
    EXPECT_EQ(a->Dp->Dp->code[0], 0);
    EXPECT_EQ(b->Dp->code[0], 0);
    EXPECT_EQ(passes(line->Rp), (std::vector<int>{-1, -1, -1}));

    // Built again, the old chains are freed first: the same chains, nothing left over.
    const int before = enginetest::freeNodes(eng::EnginePool::Recg);
    ASSERT_EQ(buildMergeAlternatives(line, nullptr), 1);
    EXPECT_EQ(chainOf(a), (Chain{{0, 21}, {0, 33}}));
    EXPECT_EQ(enginetest::freeNodes(eng::EnginePool::Recg), before);
    freeLineFldList(&lines);
}

TEST(MergeAlternatives, WidthLimitAndLoneRecords) {
    using Chain = std::vector<std::pair<int, int>>;
    linecut::Scope scope;
    LINE_FLD *lines = nullptr;
    // b.right - a.left: 44 joins (below U 45), 45 does not.
    LINE_FLD *joined = undecidedLine(&lines, {0, 35});
    LINE_FLD *apart = undecidedLine(&lines, {0, 36});
    ASSERT_EQ(buildMergeAlternatives(joined, nullptr), 1);
    ASSERT_EQ(buildMergeAlternatives(apart, nullptr), 1);
    EXPECT_EQ(chainOf(joined->Rp->Np), (Chain{{0, 44}}));
    EXPECT_EQ(chainOf(apart->Rp->Np), Chain{});
    // A single undecided record between decided ones.
    LINE_FLD *lone = undecidedLine(&lines, {0, 40, 80});
    lone->Rp->Np->PASS = 30;
    lone->Rp->Bp->PASS = 70;
    ASSERT_EQ(buildMergeAlternatives(lone, nullptr), 1);
    EXPECT_EQ(passes(lone->Rp), (std::vector<int>{30, 20, 70}));
    EXPECT_EQ(lone->Rp->Np->Np->Dp, nullptr);
    freeLineFldList(&lines);
}

TEST(MergeAlternatives, LongRuns) {
    using Chain = std::vector<std::pair<int, int>>;
    linecut::Scope scope;
    LINE_FLD *lines = nullptr;
    // 45 records none of which can join: the 41st becomes 30.
    RECG *list = nullptr;
    for (int i = 0; i < 45; ++i) addRead(&list, {i * 60, 0, i * 60 + 9, 29}, {{0x88A0}, {500}});
    LINE_FLD *line = makeLine(&lines, list, {30, 30, 1, 10, 40, 1100});
    ASSERT_EQ(buildMergeAlternatives(line, nullptr), 1);
    std::vector<int> expected(45, -1);
    expected[40] = 30;
    EXPECT_EQ(passes(line->Rp), expected);
    // Eight: the first seven 50 apart, the eighth close to the seventh.
    LINE_FLD *eight = undecidedLine(&lines, {0, 50, 100, 150, 200, 250, 300, 312});
    ASSERT_EQ(buildMergeAlternatives(eight, nullptr), 1);
    std::vector<Chain> chains;
    for (RECG *r = eight->Rp->Np; r != eight->Rp; r = r->Np) chains.push_back(chainOf(r));
    EXPECT_EQ(chains, (std::vector<Chain>{{}, {}, {}, {}, {}, {}, {{300, 321}}, {}}));
    // Ten records that all join in pairs: every neighbour pair gets its alternative once.
    LINE_FLD *ten = undecidedLine(&lines, {0, 30, 60, 90, 120, 150, 180, 210, 240, 270});
    ASSERT_EQ(buildMergeAlternatives(ten, nullptr), 1);
    int index = 0;
    for (RECG *r = ten->Rp->Np; r != ten->Rp; r = r->Np, ++index) {
        const Chain expectedChain = index < 9 ? Chain{{index * 30, index * 30 + 39}} : Chain{};
        EXPECT_EQ(chainOf(r), expectedChain) << index;
    }
    freeLineFldList(&lines);
}

TEST(MergeAlternatives, PruningAgainstTheMeanOfTheSpannedRecords) {
    struct Case {
        int16_t dist;  // of each record
        bool kept;
    };
    for (const Case c : {Case{1600, false}, Case{1800, true}}) {
        linecut::Scope scope;
        LINE_FLD *lines = nullptr;
        LINE_FLD *line = undecidedLine(&lines, {0, 12, 24}, c.dist);
        state().readings[{0, 0, 21, 29}] = {{0x88A0}, {1701}};
        ASSERT_EQ(buildMergeAlternatives(line, nullptr), 1);
        using Chain = std::vector<std::pair<int, int>>;
        EXPECT_EQ(chainOf(line->Rp->Np), c.kept ? (Chain{{0, 21}, {0, 33}}) : (Chain{{0, 33}}))
            << c.dist;
        freeLineFldList(&lines);
    }
}

TEST(MergeAlternatives, SameEdgesOnceAndTheLastTakesTheCache) {
    using Chain = std::vector<std::pair<int, int>>;
    linecut::Scope scope;
    // c lies within b's columns: a+b and a+b+c have the same edges.
    RECG *list = rowAt({0, 12});
    addRead(&list, {15, 0, 21, 29}, {{0x8142}, {500}});
    LINE_FLD *lines = nullptr;
    LINE_FLD *line = makeLine(&lines, list, {30, 30, 1, 10, 40, 1100});
    // The cache already read b + c.
    RECG *cached = appendRecg(&segKeptRecgList);
    cached->box[0] = 12;
    cached->box[2] = 21;
    cached->box[3] = 29;
    cached->code[0] = 0x88A1;
    cached->dist[0] = 650;
    cached->candCount = 1;
    cached->PASS = 77;
    ASSERT_EQ(buildMergeAlternatives(line, nullptr), 1);
    RECG *a = line->Rp->Np, *b = a->Np;
    EXPECT_EQ(chainOf(a), (Chain{{0, 21}}));
    EXPECT_EQ(chainOf(b), (Chain{{12, 21}}));
    EXPECT_EQ(b->Dp->code[0], 0x88A1);
    EXPECT_EQ(b->Dp->dist[0], 650);
    EXPECT_EQ(b->Dp->PASS, -2);
    freeLineFldList(&lines);
}

}  // namespace
