// The Korean ruled-line extraction: the byte-wise candidate scans, the collinear joins of one
// direction, the stage order and the judging layout's results, refused allocations.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "enomen_ksc.h"
#include "fault_runs.h"
#include "page_composer.h"
#include "pool_stats.h"
#include "ruled_line_fixture.h"
#include "ruled_lines_ksc.h"

// The component labelling, made to answer "stopped at the component limit" on demand.
namespace {
// While this is true, labelling that succeeded reports ENG_NOTHING instead. It is global to the
// file, so a test that sets it must clear it before other labelling is expected to work.
bool labellingAtLimit = false;
}  // namespace
// With the linker's wrap option, calls to labelComponentBoxes land in the __wrap_ function below,
// and the __real_ name reaches the actual labelling. Both declarations must keep the signature of
// the wrapped function: with C linkage the linker doesn't compare parameter lists.
extern "C" int __real_labelComponentBoxes(COMP_BOX **list, CPict *image, const int32_t *rect,
                                          int16_t scale, int32_t minSize, int32_t maxCount,
                                          int32_t keep);
extern "C" int __wrap_labelComponentBoxes(COMP_BOX **list, CPict *image, const int32_t *rect,
                                          int16_t scale, int32_t minSize, int32_t maxCount,
                                          int32_t keep) {
    // The real labelling runs even when the limit is being played, so `list` may already hold
    // boxes when the caller is told ENG_NOTHING. That is what lets a test see whether the caller
    // releases them.
    const int status =
        __real_labelComponentBoxes(list, image, rect, scale, minSize, maxCount, keep);
    // Only ENG_OK is replaced. A genuine failure, such as refused memory, keeps its own status
    // even while the flag is set.
    return labellingAtLimit && status == ENG_OK ? ENG_NOTHING : status;
}

namespace {

using enginetest::LineRow;
using linetest::LineScope;
using linetest::PageInfo;
using linetest::PairScope;
using linetest::rows;
using vqtest::fillBits;

// One drawing and the candidates it must give. `draw` paints on a blank page of width x height,
// and `dpi` sets both the page and the line scope, so the length and reach limits follow from it.
// Coordinates in `expected` run x0, y0, x1, y1.
struct ScanCase {
    std::string name;
    int16_t dpi;
    int32_t width, height;
    std::function<void(CPict &)> draw;
    std::vector<LineRow> expected;
};

// A byte counts as dark from 4 black pixels up. In the result x0 is the left edge of the first
// dark byte and x1 the right edge of the last one, exclusive, while y0 and y1 are both inclusive
// rows. Pixels 13..100 thus give bytes 2 to 12, which is 16 to 104.
TEST(KscRuledLineScans, HorizontalCandidatesAreWholeBytes) {
    // 250 dpi: a run needs 40 pixels (5 bytes), touching candidates merge within 3 rows.
    const std::vector<ScanCase> cases = {
        // Pixels 13..100: byte 1 holds 3 of them (light), byte 12 holds 5 (dark).
        {"ends inside bytes",
         250,
         160,
         20,
         [](CPict &p) { fillBits(p, 13, 5, 100, 5); },
         {{16, 5, 104, 5}}},
        {"3 black pixels break",
         250,
         160,
         20,
         [](CPict &p) {
             // Byte 5 covers pixels 40..47 and gets only 40, 41 and 42, so it is light and ends
             // the run at 40. The second run starts afresh at byte 6, pixel 48.
             fillBits(p, 0, 5, 42, 5);
             fillBits(p, 48, 5, 95, 5);
         },
         {{0, 5, 40, 5}, {48, 5, 96, 5}}},
        {"4 black pixels continue",
         250,
         160,
         20,
         [](CPict &p) {
             // One pixel more than the case before: byte 5 now holds 40..43, four pixels, and
             // counts as dark. Bytes 0 to 11 become one run, 0 to 96, although pixels 44..47 are
             // white.
             fillBits(p, 0, 5, 43, 5);
             fillBits(p, 48, 5, 95, 5);
         },
         {{0, 5, 96, 5}}},
        {"32 pixels too short, 40 enough",
         250,
         160,
         20,
         [](CPict &p) {
             // Pixels 0..31 fill 4 bytes, 32 pixels, below the 40 needed at 250 dpi. Pixels 0..39
             // fill 5 bytes and just reach it.
             fillBits(p, 0, 3, 31, 3);
             fillBits(p, 0, 12, 39, 12);
         },
         {{0, 12, 40, 12}}},
        {"open at the row's end",
         250,
         160,
         20,
         [](CPict &p) { fillBits(p, 100, 7, 159, 7); },
         {{96, 7, 160, 7}}},
        // Rows 10 and 13 overlap along x within the reach: their bounding rectangle.
        {"touching within 3 rows",
         250,
         160,
         30,
         [](CPict &p) {
             // The runs are 0 to 80 and 40 to 120, and their rows differ by exactly 3, the largest
             // distance that still merges. The result keeps the first row as y0 and the last as
             // y1, so it looks slanted though neither piece is.
             fillBits(p, 0, 10, 79, 10);
             fillBits(p, 40, 13, 119, 13);
         },
         {{0, 10, 120, 13}}},
        {"4 rows apart",
         250,
         160,
         30,
         [](CPict &p) {
             // The same two runs with the second one row lower: a distance of 4 is past the reach,
             // so both stay, the upper one first.
             fillBits(p, 0, 10, 79, 10);
             fillBits(p, 40, 14, 119, 14);
         },
         {{0, 10, 80, 10}, {40, 14, 120, 14}}},
        {"a thick rule",
         400,
         240,
         30,
         [](CPict &p) { fillBits(p, 0, 10, 199, 14); },
         {{0, 10, 200, 14}}},
    };
    for (const ScanCase &c : cases) {
        // Names the case in any failure message, since the assertions below are shared by the
        // whole table.
        SCOPED_TRACE(c.name);
        LineScope scope(c.dpi);
        PageInfo page(vqtest::makeBits(c.width, c.height, c.dpi));
        c.draw(*page.page());
        PairScope lines;
        ASSERT_EQ(eng::scanHRuledLineCandidates_KSC(&lines.pair.horizontal, &page.info), ENG_OK);
        // Compares the whole list in order, so a surplus candidate or a changed order fails as
        // well as a wrong coordinate.
        EXPECT_EQ(rows(lines.pair.horizontal), c.expected);
    }
}

// s is the first black row of a run in a byte column and e the blank row below it, or the page's
// last row if the run reaches the bottom. x0 is read at row s + k and x1 at row e - k, away from
// the ragged ends. As e lies one past the run, 39 black rows are enough: rows 50..88 give 89 - 50
// + 1 = 40, while rows 10..47 give 48 - 10 + 1 = 39 and are dropped.
TEST(KscRuledLineScans, VerticalCandidatesReadTheRowsInsideTheRun) {
    // 250 dpi: a run needs e - s + 1 >= 40, the inset k is 20. At 10 dpi a run of one row
    // passes and k is 0.
    const std::vector<ScanCase> cases = {
        {"above a blank row",
         250,
         32,
         100,
         [](CPict &p) { fillBits(p, 20, 10, 21, 69); },
         {{20, 10, 20, 70}}},
        // Pixel 17 in rows 10..39, pixel 19 below: x0 from row 30, x1 from row 50.
        {"x from rows s + k and e - k",
         250,
         32,
         100,
         [](CPict &p) {
             // The run covers rows 10..69, so s is 10 and e is 70. Row 10 + 20 = 30 lies in the
             // upper part and gives 17; row 70 - 20 = 50 lies in the lower part and gives 19.
             fillBits(p, 17, 10, 17, 39);
             fillBits(p, 19, 40, 19, 69);
         },
         {{17, 10, 19, 70}}},
        {"to the bottom edge",
         250,
         32,
         100,
         [](CPict &p) {
             // No blank row follows, so e is 99, the last row itself. The stroke shifts at row 79,
             // exactly e - k = 99 - 20, so x1 must be 12; a reading one row higher would give 9.
             fillBits(p, 9, 40, 9, 78);
             fillBits(p, 12, 79, 12, 99);
         },
         {{9, 40, 12, 99}}},
        {"38 rows too short", 250, 32, 100, [](CPict &p) { fillBits(p, 20, 10, 20, 47); }, {}},
        // Byte column 0 runs through row 10 at pixel 0; column 1's run ends above row 10 at
        // pixel 13: its x1 is its last row's, not the 0 that column 0 left for row 10.
        {"k = 0 at 10 dpi",
         10,
         16,
         30,
         [](CPict &p) {
             // Column 1 ends at row 9, so its e is 10 and with k = 0 the row e - k is already
             // blank in that column. Column 0 is still black there, which would expose a value
             // carried over from it.
             fillBits(p, 0, 0, 0, 19);
             fillBits(p, 13, 0, 13, 9);
         },
         {{0, 0, 0, 20}, {13, 0, 13, 10}}},
        // A run shorter than 2k rows reads its own rows only.
        {"shorter than 2k",
         250,
         32,
         100,
         [](CPict &p) {
             // The second run has s = 50 and e = 89, so the reading rows cross: s + k is 70 and e
             // - k is 69. Both still lie inside the run and give pixel 10, although column 0 is
             // black in the same rows.
             fillBits(p, 0, 0, 0, 99);
             fillBits(p, 10, 50, 10, 88);
         },
         {{0, 0, 0, 99}, {10, 50, 10, 89}}},
    };
    for (const ScanCase &c : cases) {
        SCOPED_TRACE(c.name);
        LineScope scope(c.dpi);
        PageInfo page(vqtest::makeBits(c.width, c.height, c.dpi));
        c.draw(*page.page());
        PairScope lines;
        ASSERT_EQ(eng::scanVRuledLineCandidates_KSC(&lines.pair.vertical, &page.info), ENG_OK);
        EXPECT_EQ(rows(lines.pair.vertical), c.expected);
    }
}

// Pieces to join and the list that must remain, both as x0, y0, x1, y1.
struct JoinCase {
    std::string name;
    std::vector<LineRow> lines, expected;
};

// Builds a list in the order given, without sorting, so callers sort it before a join. The caller
// owns the result and releases it with freeRuledLineList. If a node is refused, the list built so
// far comes back and can still be freed.
RULED_LINE *listOf(const std::vector<LineRow> &rows) {
    RULED_LINE *head = nullptr;
    for (const LineRow &r : rows) {
        RULED_LINE *l = appendRuledLine(&head);
        if (l == nullptr) return head;
        l->x0 = r.x0;
        l->y0 = r.y0;
        l->x1 = r.x1;
        l->y1 = r.y1;
        l->state = r.state;
    }
    return head;
}

// Reach bounds the gap along the line and limit the offset across it; both must hold. A gap of 10
// joins and one of 30 does not, and an offset of 15 keeps pieces apart even at a gap of 10.
TEST(KscRuledLineJoins, CollinearPiecesJoinWithinReachAndLimit) {
    // 250 dpi: reach 20, limit 12 both ways.
    const std::vector<JoinCase> horizontal = {
        {"gap 10", {{10, 50, 100, 50}, {110, 50, 200, 50}}, {{10, 50, 200, 50}}},
        {"gap 30 beyond reach",
         {{10, 50, 100, 50}, {130, 50, 200, 50}},
         {{10, 50, 100, 50}, {130, 50, 200, 50}}},
        {"15 across beyond limit",
         {{10, 50, 100, 50}, {110, 65, 200, 65}},
         {{10, 50, 100, 50}, {110, 65, 200, 65}}},
        // Less than 20 times as long: the partner's end point, height included.
        {"ends taken", {{0, 50, 100, 50}, {105, 52, 200, 52}}, {{0, 50, 200, 52}}},
        // 301 against 11: only the partner's x.
        {"x only", {{0, 50, 300, 50}, {305, 52, 315, 52}}, {{0, 50, 315, 50}}},
        {"three pieces, sorted",
         {{0, 10, 50, 10}, {60, 11, 120, 11}, {0, 40, 50, 40}},
         {{0, 10, 120, 11}, {0, 40, 50, 40}}},
    };
    for (const JoinCase &c : horizontal) {
        SCOPED_TRACE(c.name);
        LineScope scope(250);
        RULED_LINE *list = listOf(c.lines);
        sortHRuledLines(list);
        // The join works on the list in place and gets the head by value, so `list` must still be
        // the valid head afterwards for the comparison and the release.
        EXPECT_EQ(eng::joinCollinearHRuledLines_KSC(list), ENG_OK);
        EXPECT_EQ(rows(list), c.expected);
        freeRuledLineList(&list);
    }
    LineScope scope(250);
    // Given out of order on purpose: after sorting, the pieces at x = 50 lie one after the other
    // with a gap of 110 - 100 = 10 and join, while the line at x = 30 stays alone.
    RULED_LINE *vertical = listOf({{50, 110, 50, 200}, {30, 0, 30, 90}, {50, 10, 50, 100}});
    sortVRuledLines(vertical);
    EXPECT_EQ(eng::joinCollinearVRuledLines_KSC(vertical), ENG_OK);
    EXPECT_EQ(rows(vertical), (std::vector<LineRow>{{30, 0, 30, 90}, {50, 10, 50, 200}}));
    freeRuledLineList(&vertical);
}

TEST(KscRuledLineJoins, FramesSideBySideJoinWhereTheEngineKeepsThemApart) {
    // The tops of two frames 10 pixels apart: each facing end meets its own frame's side.
    LineScope scope(250);
    const std::vector<LineRow> tops = {{10, 50, 100, 50}, {110, 50, 200, 50}};
    const std::vector<LineRow> sides = {
        {10, 50, 10, 150}, {100, 50, 100, 150}, {110, 50, 110, 150}, {200, 50, 200, 150}};
    // The joins change their list in place, so each version gets its own copy of the tops. Only
    // the engine's join is handed the vertical sides; the Korean one sees just the horizontal list
    // and joins across the gap of 10.
    RULED_LINE *korean = listOf(tops), *engine = listOf(tops), *v = listOf(sides);
    sortVRuledLines(v);
    eng::joinCollinearHRuledLines_KSC(korean);
    joinCollinearHRuledLines(engine, v);
    EXPECT_EQ(rows(korean), (std::vector<LineRow>{{10, 50, 200, 50}}));
    EXPECT_EQ(rows(engine), tops);
    freeRuledLineList(&korean);
    freeRuledLineList(&engine);
    freeRuledLineList(&v);
}

// ---- The pipeline ----

std::vector<std::string> stageLog;

// The log functions from here on note their stage and then hand over to the matching Korean one,
// returning its status, so the pipeline runs on real results. The note comes before the call, so a
// stage that fails is logged too.
int logScanH(RULED_LINE **l, const ImageInfo *i) {
    stageLog.push_back("scanH");
    return eng::kscRuledLineStages().scanH(l, i);
}
int logScanV(RULED_LINE **l, const ImageInfo *i) {
    stageLog.push_back("scanV");
    return eng::kscRuledLineStages().scanV(l, i);
}
int logSettle(RuledLinePair *p, ImageInfo *i, COMP_BOX **b, int16_t m) {
    stageLog.push_back("judge");
    return eng::kscRuledLineStages().settle(p, i, b, m);
}
int logWeakV(RULED_LINE *v, const RULED_LINE *h, const COMP_BOX *b, const CPict *p) {
    stageLog.push_back("weakV");
    return eng::kscRuledLineStages().removeWeakV(v, h, b, p);
}
int logJoinH(RULED_LINE *h, const RULED_LINE *v) {
    stageLog.push_back("joinH");
    return eng::kscRuledLineStages().joinH(h, v);
}
int logJoinV(RULED_LINE *v, const RULED_LINE *h) {
    stageLog.push_back("joinV");
    return eng::kscRuledLineStages().joinV(v, h);
}
int logBridgeH(RULED_LINE *h, const RULED_LINE *v, const COMP_BOX *b, const CPict *p) {
    stageLog.push_back("gapH");
    return eng::kscRuledLineStages().bridgeH(h, v, b, p);
}
int logBridgeV(RULED_LINE *v, const RULED_LINE *h, const COMP_BOX *b, const CPict *p) {
    stageLog.push_back("gapV");
    return eng::kscRuledLineStages().bridgeV(v, h, b, p);
}

std::vector<int> freeCounts() {
    // One count of free nodes per pool, in a fixed order. Equal vectors before and after a run
    // mean that every node taken was given back. The pools must have been warmed by a full run
    // first, or their growth would change the counts.
    std::vector<int> counts;
    for (const eng::EnginePool pool :
         {eng::EnginePool::Box, eng::EnginePool::Contour, eng::EnginePool::ContourPoint,
          eng::EnginePool::Fld, eng::EnginePool::LineFld, eng::EnginePool::Recg,
          eng::EnginePool::RuledLine}) {
        counts.push_back(eng::enginePoolStats(pool).freeNodes);
    }
    return counts;
}

// A card with a ruled table beside a text row and a frame.
vqtest::Pict ruledCard() {
    vqtest::PageComposer c(500, 300, 250);
    // Three columns of 60 and two rows of 30, so the table has four vertical and three horizontal
    // rules.
    c.table(20, 20, {60, 60, 60}, {30, 30}, 3);
    c.row("HELLO", 20, 150, 25, 35, 32, 3);
    c.outline(300, 120, 150, 120, 3);
    return c.render();
}

TEST(KscRuledLinePipeline, TheKoreanStagesRunInTheEnginesOrder) {
    const RuledLineStages &s = eng::kscRuledLineStages();
    EXPECT_EQ(s.scanH, &eng::scanHRuledLineCandidates_KSC);
    EXPECT_EQ(s.scanV, &eng::scanVRuledLineCandidates_KSC);
    EXPECT_EQ(s.settle, &eng::judgeRuledLinesByLayout_KSC);
    EXPECT_EQ(s.removeWeakV, &eng::removeWeakShortVRuledLines_KSC);
    EXPECT_EQ(s.bridgeH, &eng::joinHRuledLinesAcrossGaps_KSC);
    EXPECT_EQ(s.bridgeV, &eng::joinVRuledLinesAcrossGaps_KSC);

    LineScope scope(250);
    PageInfo page(ruledCard());
    ASSERT_EQ(make_shrink_image_all(&page.info), ENG_OK);
    // Filled by position, so the order must be that of the members of RuledLineStages. Several
    // stages share a signature, and swapping two of those would still compile.
    const RuledLineStages logged = {logScanH, logScanV, logSettle,  logWeakV,
                                    logJoinH, logJoinV, logBridgeH, logBridgeV};
    // The log is shared by the file and only ever appended to, so it is emptied before the run
    // that is compared.
    stageLog.clear();
    PairScope lines;
    EXPECT_EQ(runRuledLineStages(&logged, &lines.pair, &page.info, 1), ENG_OK);
    // The two collinear joins appear twice: once before the gap stages and again after them, on
    // the lines those have left.
    EXPECT_EQ(stageLog, (std::vector<std::string>{"scanH", "scanV", "judge", "weakV", "joinH",
                                                  "joinV", "gapH", "gapV", "joinH", "joinV"}));
    // The table's 3 + 1 and the frame's 2 horizontal rules, no stroke of the text.
    EXPECT_EQ(countRuledLines(lines.pair.horizontal), 5);
    // The table's four vertical rules and the frame's two.
    EXPECT_EQ(countRuledLines(lines.pair.vertical), 6);
}

TEST(KscRuledLinePipeline, JudgingResultsActAsTheyShould) {
    LineScope scope(250);
    // A page without components: 1, the lines as they were, no box.
    {
        PageInfo page(vqtest::makeBits(400, 200, 250));
        ASSERT_EQ(make_shrink_image_all(&page.info), ENG_OK);
        // A line made by hand, so that the check below can tell whether judging an empty page
        // alters or drops what it was given.
        RuledLinePair pair = enginetest::makeLinePair({{0, 10, 200, 10}});
        COMP_BOX *boxes = nullptr;
        EXPECT_EQ(eng::judgeRuledLinesByLayout_KSC(&pair, &page.info, &boxes, 1), ENG_OK);
        EXPECT_EQ(boxes, nullptr);
        EXPECT_EQ(rows(pair.horizontal), (std::vector<LineRow>{{0, 10, 200, 10}}));
        enginetest::freeLinePair(pair);
        RuledLinePair *out = nullptr;
        // Success with nothing found still sets `out` to a pair, whose two lists are empty, so
        // callers test the lists and not the pointer.
        EXPECT_EQ(ExtractLines_KSC(&page.info, &out), ENG_OK);
        EXPECT_EQ(out->horizontal, nullptr);
        EXPECT_EQ(out->vertical, nullptr);
    }
    // The judging labelling stopped at its limit: 0, and nothing of the box list left behind.
    PageInfo page(ruledCard());
    ASSERT_EQ(make_shrink_image_all(&page.info), ENG_OK);
    RuledLinePair pair{nullptr, nullptr};
    ASSERT_EQ(eng::findRuledLines_KSC(&pair, &page.info, 1), ENG_OK);  // warm the pools
    enginetest::freeLinePair(pair);
    // Taken after the warming run's lines are released, so it is the state with every node back in
    // its pool.
    const std::vector<int> before = freeCounts();
    // Set around this single call only, with no assertion in between that could leave the test
    // with the flag still on.
    labellingAtLimit = true;
    const int status = eng::findRuledLines_KSC(&pair, &page.info, 1);
    labellingAtLimit = false;
    EXPECT_EQ(status, ENG_NOTHING);
    // The test releases whatever lines the pair holds. It has no handle on the judging boxes, so
    // the counts match only if the pipeline freed those itself.
    enginetest::freeLinePair(pair);
    EXPECT_EQ(freeCounts(), before);
}

#ifdef VQ_FAULT_INJECTION
TEST(KscRuledLinePipeline, RefusedMemoryFreesBothListsAndEveryNode) {
    LineScope scope(250);
    PageInfo page(ruledCard());
    RuledLinePair *out = nullptr;
    ASSERT_EQ(make_shrink_image_all(&page.info), ENG_OK);
    ASSERT_EQ(ExtractLines_KSC(&page.info, &out), ENG_OK);  // warm the pools
    enginetest::freeLinePair(*out);
    const std::vector<int> before = freeCounts();
    int refusals = 0;
    const int16_t status = vqtest::runUntilNoRefusal(
        300, 7,
        [&] {
            // Repeated within every run, so refusals fall on this step too. When it fails,
            // ExtractLines_KSC is not called and `out` still points to the pair of an earlier run;
            // the check below then relies on freeLinePair having left both lists empty.
            if (make_shrink_image_all(&page.info) != ENG_OK) return int16_t{-111};
            return static_cast<int16_t>(ExtractLines_KSC(&page.info, &out));
        },
        [&](int16_t s, long n) {
            // A refusal the run passes over (the crossed-box removal) still gives lines.
            EXPECT_TRUE(s == -111 || s == 1) << n;
            // After a failure the lists must already be empty, before the release below, so that a
            // caller who gives up on -111 leaks nothing.
            if (s == -111) {
                ++refusals;
                EXPECT_EQ(out->horizontal, nullptr) << n;
                EXPECT_EQ(out->vertical, nullptr) << n;
            }
            enginetest::freeLinePair(*out);
            EXPECT_EQ(freeCounts(), before) << n;
        });
    EXPECT_EQ(status, 1);
    // Makes sure that refusals really ended runs: without this the test would also pass if none
    // had ever taken effect.
    EXPECT_GT(refusals, 10);
    // The last run, the one without a refusal, does not pass through the check, which would have
    // emptied its lists. Its lines are still here to be counted and have to be released by the
    // test.
    EXPECT_GT(countRuledLines(out->horizontal), 0);
    enginetest::freeLinePair(*out);
}
#endif

}  // namespace
