// Small low pieces and narrow pairs of a horizontal line joined by their recognition
// distances, as tables of small lines with scripted readings by box.
#include <gtest/gtest.h>

#include "engine_state.h"
#include "fault_runs.h"
#include "linecut_double.h"
#include "segmentation/segmentation_stage.h"

namespace {

using linecut::addRead;
using linecut::Box;
using linecut::boxes;
using linecut::kKanji;
using linecut::makeLine;
using linecut::passes;
using linecut::state;

// A row of a test line. The defaults describe a record that reads below the reliable distance of
// 1100 and is still undecided, so a case spells out only what differs.
struct Piece {
    Box box;
    int16_t dist = 900;
    uint16_t code = kKanji;
    int16_t pass = -1;
};
// A line of rows 0 .. 59 over the boxes; expected width 40, gap G, reliable distance 1100.
LINE_FLD *lineOfPieces(LINE_FLD **lines, std::initializer_list<Piece> rows, int16_t gap = 2) {
    RECG *list = nullptr;
    for (const Piece &r : rows) addRead(&list, r.box, {{r.code}, {r.dist}})->PASS = r.pass;
    return makeLine(lines, list, {40, 60, 1, gap, 42, 1100});
}

// The ring of a merged record as {left, right} pairs.
std::vector<std::pair<int, int>> ringOf(const RECG *r) {
    std::vector<std::pair<int, int>> out;
    if (r->Dp == nullptr) return out;
    for (const RECG *p = r->Dp; p != r; p = p->Np) out.emplace_back(p->box[0], p->box[2]);
    return out;
}

// In the expected lists 60 marks a joined record, 5 a small low piece left on its own and -1 a
// record the pass did not decide. A join makes two records one, so those lists are one shorter
// than the rows.
TEST(SmallKana, MarksAndJoinsOfSmallLowPieces) {
    struct Case {
        const char *what;
        std::vector<Piece> rows;
        int16_t gap;
        std::map<Box, int16_t> unions;
        std::vector<int> expected;
    };
    // The low piece s lies 4 from each neighbour: 43 - 39 on the left and 56 - 52 on the right.
    // With a gap of 2 that is not below twice the gap (4) and the unions are tried; with a gap of
    // 3 it is below 6 and s is left alone.
    const Box p{0, 10, 39, 59}, s{43, 48, 52, 57}, n{56, 10, 95, 59};
    const Case cases[] = {
        // Far from its neighbour on the right (beyond the low-piece size): nothing is read.
        {"small low piece first in the line",
         {{{0, 48, 9, 57}, 1500}, {{40, 10, 79, 59}}},
         2,
         {},
         {5, -1}},
        {"right gap below twice the gap", {{p}, {s, 1500}, {n}}, 3, {}, {-1, -1, -1}},
        {"equally close, the right union reads better",
         {{p}, {s, 1500}, {n}},
         2,
         {{{0, 10, 52, 59}, 600}, {{43, 10, 95, 59}, 500}},
         {-1, 60}},
        {"equally close, the left union reads better",
         {{p}, {s, 1500}, {n}},
         2,
         {{{0, 10, 52, 59}, 400}, {{43, 10, 95, 59}, 500}},
         {60, -1}},
        {"no acceptable join",
         {{p}, {s, 1500}, {n}},
         2,
         {{{0, 10, 52, 59}, 1500}, {{43, 10, 95, 59}, 1500}},
         {-1, 5, -1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        linecut::Scope scope;
        LINE_FLD *lines = nullptr;
        RECG *list = nullptr;
        for (const Piece &r : c.rows) addRead(&list, r.box, {{r.code}, {r.dist}});
        LINE_FLD *line = makeLine(&lines, list, {40, 60, 1, c.gap, 42, 1100});
        // No piece starts above row 10, so the line's top is set by hand to keep the low piece low
        // within rows 0 .. 59.
        line->box[1] = 0;
        // A union the case does not script reads at 2000, worse than the piece's own 1500, so it
        // cannot win by accident.
        state().fallback = {{kKanji}, {2000}};
        for (const auto &[box, dist] : c.unions) state().readings[box] = {{kKanji}, {dist}};
        EXPECT_EQ(mergeSmallKana(line, nullptr), 1);
        EXPECT_EQ(passes(line->Rp), c.expected);
        // A case without unions must be turned away by position alone, before anything is sent to
        // recognition.
        if (c.unions.empty()) {
            EXPECT_EQ(state().recognised.size(), 0U);
        }
        freeLineFldList(&lines);
    }
}

TEST(SmallKana, AJoinKeepsThePiecesAsItsRing) {
    linecut::Scope scope;
    LINE_FLD *lines = nullptr;
    LINE_FLD *line =
        lineOfPieces(&lines, {{{0, 10, 39, 59}}, {{43, 48, 52, 57}, 1500}, {{56, 10, 95, 59}}});
    line->box[1] = 0;
    state().fallback = {{kKanji}, {2000}};
    // Only the right union is scripted; the left one falls back to 2000. The join therefore takes
    // s and its right neighbour, and the merged record carries the code of the union's reading.
    state().readings[{43, 10, 95, 59}] = {{0x8343}, {500}};
    ASSERT_EQ(mergeSmallKana(line, nullptr), 1);
    // The list is circular, so the head's Bp is the last record, here the joined one.
    const RECG *merged = line->Rp->Bp;
    EXPECT_EQ(merged->code[0], 0x8343);
    EXPECT_EQ(ringOf(merged), (std::vector<std::pair<int, int>>{{43, 52}, {56, 95}}));
    freeLineFldList(&lines);
}

// Records with PASS 30 are decided already and bound the runs. Of the expected values, 80 marks a
// lone record below the reliable distance (1099 passes, 1100 does not), 60 a joined pair, and 120
// a reliable left record whose union reads worse (1600 against 600 and 700).
TEST(PiecePairs, RunsOfUndecidedRecords) {
    struct Case {
        const char *what;
        std::vector<Piece> rows;
        std::map<Box, std::pair<uint16_t, int16_t>> unions;
        std::vector<int> expected;
    };
    // The company mark and the kanji cases share boxes and distances, so only the code of the
    // union's reading decides between them. In the last wide-pair case the first two pieces stay
    // apart, as their union falls back to 1500, yet their run still affects the later one: the
    // limit lasts for the line, not for a single run.
    const Case cases[] = {
        {"a lone record at the reliable distance",
         {{{0, 0, 39, 59}, 500, kKanji, 30},
          {{45, 0, 84, 59}, 1100},
          {{90, 0, 129, 59}, 500, kKanji, 30}},
         {},
         {30, -1, 30}},
        {"a lone record below it",
         {{{0, 0, 39, 59}, 500, kKanji, 30},
          {{45, 0, 84, 59}, 1099},
          {{90, 0, 129, 59}, 500, kKanji, 30}},
         {},
         {30, 80, 30}},
        // Three pieces within the width limit (50): not joined pairwise.
        {"three narrow pieces",
         {{{0, 0, 9, 59}, 1500}, {{14, 0, 23, 59}, 1500}, {{28, 0, 37, 59}, 1500}},
         {{{0, 0, 23, 59}, {kKanji, 300}}, {{14, 0, 37, 59}, {kKanji, 300}}},
         {-1, -1, -1}},
        {"a pair read as a company mark",
         {{{0, 0, 14, 59}, 1500}, {{18, 0, 32, 59}, 1500}},
         {{{0, 0, 32, 59}, {0x878A, 300}}},
         {-1, -1}},
        {"a pair read as a kanji",
         {{{0, 0, 14, 59}, 1500}, {{18, 0, 32, 59}, 1500}},
         {{{0, 0, 32, 59}, {kKanji, 300}}},
         {60}},
        // A 60-wide pair reading at 600 for parts at 1000 is wide for the limit of 50 ...
        {"a wide pair",
         {{{100, 0, 139, 59}, 500, kKanji, 30},
          {{150, 0, 179, 59}, 1000},
          {{182, 0, 209, 59}, 1000}},
         {{{150, 0, 209, 59}, {kKanji, 600}}},
         {30, -1, -1}},
        // ... and joins once an earlier run of the line has raised the limit to 101.
        {"a wide pair after a raised limit",
         {{{0, 0, 14, 59}, 1500},
          {{16, 0, 30, 59}, 1500},
          {{100, 0, 139, 59}, 500, kKanji, 30},
          {{150, 0, 179, 59}, 1000},
          {{182, 0, 209, 59}, 1000}},
         {{{150, 0, 209, 59}, {kKanji, 600}}},
         {-1, -1, 30, 60}},
        {"a reliable left record",
         {{{0, 0, 19, 59}, 600}, {{24, 0, 43, 59}, 700}},
         {{{0, 0, 43, 59}, {kKanji, 1600}}},
         {120, -1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        linecut::Scope scope;
        LINE_FLD *lines = nullptr;
        RECG *list = nullptr;
        for (const Piece &r : c.rows) addRead(&list, r.box, {{r.code}, {r.dist}})->PASS = r.pass;
        // A line 40 high with an expected width of 40: the size base is 40, the width limit 50.
        LINE_FLD *line = makeLine(&lines, list, {40, 40, 1, 5, 45, 1100});
        // The boxes cover rows 0 .. 59; a top of 20 leaves 59 - 20 + 1 = 40 rows.
        line->box[1] = 20;
        state().fallback = {{kKanji}, {1500}};
        for (const auto &[box, read] : c.unions)
            state().readings[box] = {{read.first}, {read.second}};
        // The widths in the cases are chosen for this base, so it is checked before the merge
        // relies on it.
        EXPECT_EQ(getLineSizeBase(line), 40);
        EXPECT_EQ(mergePiecePairs(line, nullptr), 1);
        EXPECT_EQ(passes(line->Rp), c.expected);
        freeLineFldList(&lines);
    }
}

#ifdef VQ_FAULT_INJECTION
// Every allocation refused in turn: -111, the list as it was, the pool back where it was.
TEST(PiecePairs, RefusedRecordsLeaveTheLineAsItWas) {
    // Rule 0 runs the pair merge on two pieces, rule 1 the small-kana merge on three.
    for (int rule = 0; rule < 2; ++rule) {
        SCOPED_TRACE(rule);
        linecut::Scope scope;
        LINE_FLD *lines = nullptr;
        LINE_FLD *line =
            rule == 0
                ? lineOfPieces(&lines, {{{0, 0, 14, 59}, 1500}, {{18, 0, 32, 59}, 1500}})
                : lineOfPieces(&lines,
                               {{{0, 10, 39, 59}}, {{43, 48, 52, 57}, 1500}, {{57, 10, 96, 59}}});
        line->box[1] = 0;
        // Every union reads at 300, so both rules have a join to make and must ask for records.
        state().fallback = {{kKanji}, {300}};
        const auto before = boxes(line->Rp);
        // Counted with the line already built, so that only records taken by the merge can change
        // it.
        const int free = enginetest::freeNodes(eng::EnginePool::Recg);
        vqtest::runUntilNoRefusal(
            50, 1,
            [&] {
                // Records kept by an earlier attempt still occupy the pool; they are released
                // before each attempt and again before the count is compared.
                freeRecgList(&segKeptRecgList);
                return static_cast<int16_t>(rule == 0 ? mergePiecePairs(line, nullptr)
                                                      : mergeSmallKana(line, nullptr));
            },
            [&](int16_t status, long at) {
                EXPECT_EQ(status, -111) << at;
                EXPECT_EQ(boxes(line->Rp), before) << at;
                freeRecgList(&segKeptRecgList);
                EXPECT_EQ(enginetest::freeNodes(eng::EnginePool::Recg), free) << at;
            });
        // Once nothing is refused the join goes through: two pieces become one record, three
        // become two.
        EXPECT_EQ(boxes(line->Rp).size(), rule == 0 ? 1U : 2U);
        freeLineFldList(&lines);
    }
}
#endif

}  // namespace
