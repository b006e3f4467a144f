// The small-mark passes of a horizontal line: upper marks and overlapping bits joined, "(X)"
// cut again into zeros, punctuation candidates kept; with scripted readings by box, and every
// allocation refused in turn.
#include <gtest/gtest.h>

#include "engine_state.h"
#include "fault_runs.h"
#include "linecut_double.h"
#include "segmentation/segmentation_stage.h"

namespace {

using linecut::addRead;
using linecut::Box;
using linecut::boxes;
using linecut::codes;
using linecut::kKanji;
using linecut::makeLine;
using linecut::state;

// A line of the boxes (each read as kanji at the distance given, 800 by default).
struct Row {
    // The defaults let a case name just the box where its reading does not matter.
    Box box;
    uint16_t code = kKanji;
    int16_t dist = 800;
};
LINE_FLD *lineOf(LINE_FLD **lines, std::initializer_list<Row> rows) {
    RECG *list = nullptr;
    // The records end up in the line, so the tests free them through the list of lines.
    for (const Row &r : rows) addRead(&list, r.box, {{r.code}, {r.dist}});
    return makeLine(lines, list, {40, 60, 1, 5, 45, 1100});
}

TEST(CutMarks, UpperMarkJoinsTheNearerNeighbourUnlessNarrowerThanTheGap) {
    struct Case {
        const char *what;
        Box mark;
        std::vector<Box> expected;
    };
    // The neighbours end at column 39 and start at 60. A mark at 42 to 47 has 2 white columns on
    // its left and 12 on its right and joins the left; at 50 to 55 it is 10 against 4 and it joins
    // the right. At 46 to 49 the mark is 4 wide but its nearer gap is 6, so it stays.
    const Case cases[] = {
        {"near the left", {42, 0, 47, 8}, {{0, 0, 47, 59}, {60, 10, 99, 59}}},
        {"near the right", {50, 0, 55, 8}, {{0, 10, 39, 59}, {50, 0, 99, 59}}},
        {"narrower than its gap",
         {46, 0, 49, 8},
         {{0, 10, 39, 59}, {46, 0, 49, 8}, {60, 10, 99, 59}}},
        {"low in the line",
         {42, 25, 47, 33},
         {{0, 10, 39, 59}, {42, 25, 47, 33}, {60, 10, 99, 59}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        linecut::Scope scope;
        LINE_FLD *lines = nullptr;
        // The line runs from row 0 to 59 whatever the mark's rows.
        LINE_FLD *line = lineOf(&lines, {{{0, 10, 39, 59}}, {c.mark, 0x814A}, {{60, 0, 99, 59}}});
        // The last box had its top at 0 just to give the line its height. Lowered to 10 now, it
        // shows in the second case that the union takes its top from the mark.
        line->Rp->Bp->box[1] = 10;
        // The status is 1 whether or not anything was joined, so the boxes decide.
        EXPECT_EQ(joinUpperMarksH(line, nullptr), 1);
        EXPECT_EQ(boxes(line->Rp), c.expected);
        freeLineFldList(&lines);
    }
}

TEST(CutMarks, OverlappingBitJoinsOnlyWhenTheUnionReadsWell) {
    struct Case {
        const char *what;
        Box bit;
        int16_t unionDist;
        size_t count;
    };
    // The left box ends at column 38. A bit at 35 to 43 shares four of its nine columns with it,
    // enough to try the union; a bit at 37 to 45 shares two and stays, although it covers six
    // columns of the right box and a union would read at 100.
    const Case cases[] = {
        // Overlapping the predecessor by two of nine columns (three make a third): the successor is
        // not looked at.
        {"less than a third over the left", {37, 40, 45, 48}, 100, 3},
        {"a third over the left, union at 800", {35, 40, 43, 48}, 800, 2},
        {"a third over the left, union at 801", {35, 40, 43, 48}, 801, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        linecut::Scope scope;
        LINE_FLD *lines = nullptr;
        LINE_FLD *line = lineOf(&lines, {{{0, 0, 38, 59}, kKanji, 1000},
                                         {c.bit, 0x8145, 1000},
                                         {{40, 0, 79, 59}, kKanji, 1000}});
        // No box has a reading of its own here, so whatever union is tried gets this distance. 800
        // is the last value that still joins.
        state().fallback = {{kKanji}, {c.unionDist}};
        EXPECT_EQ(joinOverlappingBitsH(line, nullptr), 1);
        // Three boxes mean the line is unchanged, two that the bit went into its neighbour.
        EXPECT_EQ(boxes(line->Rp).size(), c.count);
        freeLineFldList(&lines);
    }
}

TEST(CutMarks, ParenthesisedXIsCutIntoZerosWhenAHalfReadsZero) {
    struct Case {
        uint16_t left, right;
        std::vector<uint16_t> expected;
    };
    // 0x824F is the full-width zero. One half reading as zero is enough for the cut, and the other
    // keeps its own code, 0x8257. With 0x826E on both sides the three original records stay.
    const Case cases[] = {
        {0x824F, 0x8257, {0x824F, 0x8257}},
        {0x826E, 0x826E, {0x8169, 0x8277, 0x816A}},
    };
    for (const Case &c : cases) {
        linecut::Scope scope;
        linecut::InkPage page(64, 48);
        page.fill({0, 2, 39, 41});
        LINE_FLD *lines = nullptr;
        LINE_FLD *line =
            lineOf(&lines,
                   {{{0, 0, 9, 43}, 0x8169}, {{10, 2, 29, 41}, 0x8277}, {{30, 0, 39, 43}, 0x816A}});
        // The halves over the group's rows, trimmed to the ink.
        state().readings[{0, 2, 19, 41}] = {{c.left}, {600}};
        // Both halves include column 19. Readings are looked up by the exact box, so a cut at
        // another column or without the trim from rows 0 to 43 down to 2 to 41 would miss them.
        state().readings[{19, 2, 39, 41}] = {{c.right}, {600}};
        EXPECT_EQ(recutParenXAsZerosH(line, &page.pict), 1);
        EXPECT_EQ(codes(line->Rp), c.expected);
        freeLineFldList(&lines);
    }
}

TEST(CutMarks, SmallMarksKeepOnlyTheirPunctuationCandidates) {
    linecut::Scope scope;
    LINE_FLD *lines = nullptr;
    RECG *list = nullptr;
    addRead(&list, {0, 0, 39, 59}, {{kKanji}, {500}});
    // The candidate to be dropped stands between two that stay, so the third has to move up a
    // place.
    RECG *mark = addRead(&list, {50, 50, 55, 55}, {{0x8145, 0x838D, 0x8142}, {700, 800, 900}});
    // Same size and height as the mark, but without a punctuation code among its candidates: it
    // must keep both.
    RECG *plain = addRead(&list, {60, 50, 65, 55}, {{0x838D, 0x88A0}, {700, 800}});
    for (int i = 0; i < 3; ++i) mark->candFlag[i] = static_cast<uint8_t>(i + 1);
    LINE_FLD *line = makeLine(&lines, list, {40, 60, 1, 5, 45, 1100});
    keepPunctuationCandsH(line);
    EXPECT_EQ(mark->candCount, 2);
    EXPECT_EQ((std::vector<uint16_t>{mark->code[0], mark->code[1]}),
              (std::vector<uint16_t>{0x8145, 0x8142}));
    // The distance moves together with its code, from the third place to the second.
    EXPECT_EQ(mark->dist[1], 900);
    // The flags do not move: they stay with their places, so 0x8142 now stands beside flag 2, not
    // its former 3.
    EXPECT_EQ((std::vector<int>{mark->candFlag[0], mark->candFlag[1], mark->candFlag[2]}),
              (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(plain->candCount, 2);
    freeLineFldList(&lines);
}

#ifdef VQ_FAULT_INJECTION
// Every allocation refused in turn: -111 and the line as it was, the pool back where it was.
TEST(CutMarks, RefusedRecordsLeaveTheLineAsItWas) {
    linecut::Scope scope;
    linecut::InkPage page(64, 64);
    page.fill({0, 2, 39, 41});
    LINE_FLD *lines = nullptr;
    LINE_FLD *line = lineOf(
        &lines, {{{0, 0, 9, 43}, 0x8169}, {{10, 2, 29, 41}, 0x8277}, {{30, 0, 39, 43}, 0x816A}});
    // The right half has no reading of its own. The 0x889F expected at the end is what the double
    // gives for it.
    state().readings[{0, 2, 19, 41}] = {{0x824F}, {600}};
    const auto before = boxes(line->Rp);
    // Counted with the line already built, so its own records do not show up as a loss.
    const int free = enginetest::freeNodes(eng::EnginePool::Recg);
    vqtest::runUntilNoRefusal(
        50, 1,
        [&] {
            // Records kept by the previous run are released first, so each run starts from the
            // same pool.
            freeRecgList(&segKeptRecgList);
            return static_cast<int16_t>(recutParenXAsZerosH(line, &page.pict));
        },
        [&](int16_t status, long at) {
            EXPECT_EQ(status, -111) << at;
            EXPECT_EQ(boxes(line->Rp), before) << at;
            // Kept records would count as taken, so they must go before the free nodes are
            // compared.
            freeRecgList(&segKeptRecgList);
            EXPECT_EQ(enginetest::freeNodes(eng::EnginePool::Recg), free) << at;
        });
    // The refused runs left the line whole, so the last run, with nothing refused, can still make
    // the cut on it.
    EXPECT_EQ(codes(line->Rp), (std::vector<uint16_t>{0x824F, 0x889F}));
    freeLineFldList(&lines);
}
#endif

}  // namespace
