// The ruled-line extraction end to end: ExtractLines on composed cards, its lists and their
// ownership, and refused memory.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine_state.h"
#include "fault_runs.h"
#include "pool_stats.h"
#include "ruled_line_cards.h"
#include "ruled_line_fixture.h"
#include "ruledlines/ruledlines_stage.h"

namespace {

using enginetest::LineRow;
using linetest::DrawnRule;
using linetest::LineScope;
using linetest::onRule;
using linetest::PageInfo;
using linetest::rows;
using vqtest::fillBits;

// pageRuledLines emptied for the test and freed at its end.
struct PageLinesScope {
    // The heads are set to null without being freed, so nothing left by an earlier test is read or
    // released. Declare this scope after LineScope: it is then destroyed first, while the pools
    // still exist.
    PageLinesScope() { pageRuledLines = {nullptr, nullptr}; }
    ~PageLinesScope() { enginetest::freeLinePair(pageRuledLines); }
};

// One text line for each found line, horizontal ones first, used to show the whole result when a
// check fails.
std::string describe(const RuledLinePair &pair) {
    std::ostringstream out;
    for (const LineRow &r : rows(pair.horizontal)) out << "h " << r << "\n";
    for (const LineRow &r : rows(pair.vertical)) out << "v " << r << "\n";
    return out.str();
}

// Lines are ordered by the sum of their y values, then by the sum of their x values. Sums compare
// midpoints without halving: rows 100 to 100 give 200 and rows 100 to 101 give 201, so the second
// comes later. An empty list counts as sorted.
bool sortedH(const std::vector<LineRow> &lines) {
    for (size_t i = 1; i < lines.size(); ++i) {
        const LineRow &a = lines[i - 1], &b = lines[i];
        if (a.x0 > a.x1) return false;
        if (a.y0 + a.y1 > b.y0 + b.y1) return false;
        if (a.y0 + a.y1 == b.y0 + b.y1 && a.x0 + a.x1 > b.x0 + b.x1) return false;
    }
    return true;
}

// The same order with the axes exchanged: the sum of the x values first, then that of the y
// values.
bool sortedV(const std::vector<LineRow> &lines) {
    for (size_t i = 1; i < lines.size(); ++i) {
        const LineRow &a = lines[i - 1], &b = lines[i];
        if (a.y0 > a.y1) return false;
        if (a.x0 + a.x1 > b.x0 + b.x1) return false;
        if (a.x0 + a.x1 == b.x0 + b.x1 && a.y0 + a.y1 > b.y0 + b.y1) return false;
    }
    return true;
}

// The test parameter is the resolution in dpi; it sets both the card's size and the scaling of the
// line parameters.
class ExtractLinesOnCards : public testing::TestWithParam<int16_t> {};

TEST_P(ExtractLinesOnCards, FindsTheRulesAndNothingElse) {
    const int16_t dpi = GetParam();
    LineScope scope(dpi);
    PageLinesScope lines;
    linetest::RuledCard card(dpi);
    PageInfo page(card.composer.render());
    // The reduced images are built before the extraction, so the check at the end can show that
    // one of them was released.
    ASSERT_EQ(make_shrink_image_all(&page.info), 1);
    RuledLinePair *out = nullptr;
    ASSERT_EQ(ExtractLines(&page.info, &out), ENG_OK);
    // The result is the engine's own global pair, not a copy for the caller, so PageLinesScope is
    // what frees it.
    ASSERT_EQ(out, &pageRuledLines);
    // From here to the end of the test, a failure also prints all the lines found.
    SCOPED_TRACE(describe(*out));

    // Every rule drawn is found, and every line found lies on a rule drawn.
    for (const std::string &m : linetest::unmatchedRules(*out, card.rules, false))
        ADD_FAILURE() << m;
    EXPECT_TRUE(sortedH(rows(out->horizontal)));
    EXPECT_TRUE(sortedV(rows(out->vertical)));
    // The settlement released the 1/8 image.
    EXPECT_EQ(page.info.pict[3].data, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, ExtractLinesOnCards, testing::Values(250, 300, 400, 600));

TEST(ExtractLines, APageWithoutLinesGivesBothHeadsNull) {
    LineScope scope(250);
    PageLinesScope lines;
    vqtest::PageComposer c(600, 300, 250);
    c.row("HELLO", 20, 20, 25, 35, 32, 3);
    PageInfo page(c.render());
    RuledLinePair *out = nullptr;
    // Letters alone are still a successful run: the status is ENG_OK and both heads are null.
    EXPECT_EQ(ExtractLines(&page.info, &out), ENG_OK);
    EXPECT_EQ(out->horizontal, nullptr);
    EXPECT_EQ(out->vertical, nullptr);
}

TEST(ExtractLines, OnlyHorizontalLinesLeaveTheVerticalListWithoutLines) {
    LineScope scope(250);
    PageLinesScope lines;
    PageInfo page(vqtest::makeBits(600, 300, 250));
    fillBits(*page.page(), 50, 100, 549, 101);
    RuledLinePair *out = nullptr;
    EXPECT_EQ(ExtractLines(&page.info, &out), ENG_OK);
    // The rule covers x 50 to 549 and rows 100 to 101; the line reports 550, one past the last
    // pixel, and the upper row.
    EXPECT_EQ(rows(out->horizontal), (std::vector<LineRow>{{50, 100, 550, 100}}));
    // Only the count is checked, so this case does not require a null head.
    EXPECT_EQ(countRuledLines(out->vertical), 0);
}

TEST(ExtractLines, APageWithoutPixelsKeepsThePreviousLines) {
    LineScope scope(250);
    PageLinesScope lines;
    PageInfo page(vqtest::makeBits(600, 300, 250));
    fillBits(*page.page(), 50, 100, 549, 101);
    RuledLinePair *out = nullptr;
    ASSERT_EQ(ExtractLines(&page.info, &out), ENG_OK);
    // The rows are copied, because out points to the global pair that the next call works on.
    const std::vector<LineRow> first = rows(out->horizontal);
    ASSERT_EQ(first.size(), 1u);

    ImageInfo empty;
    InitImageInfo(&empty, 250);
    // Cleared to show that the call sets the pointer even when it returns ENG_NOTHING.
    out = nullptr;
    EXPECT_EQ(ExtractLines(&empty, &out), ENG_NOTHING);
    EXPECT_EQ(out, &pageRuledLines);
    EXPECT_EQ(rows(out->horizontal), first);
}

TEST(ExtractLines, ASecondCallFreesTheFirstCallsLines) {
    LineScope scope(250);
    PageLinesScope lines;
    PageInfo page(vqtest::makeBits(600, 300, 250));
    fillBits(*page.page(), 50, 100, 549, 101);
    fillBits(*page.page(), 300, 20, 301, 280);
    RuledLinePair *out = nullptr;
    ASSERT_EQ(ExtractLines(&page.info, &out), ENG_OK);
    // Without lines from the first call, the comparison of free nodes would prove nothing.
    ASSERT_GT(countRuledLines(out->horizontal) + countRuledLines(out->vertical), 0);
    const int held = enginetest::freeNodes(eng::EnginePool::RuledLine);
    ASSERT_EQ(ExtractLines(&page.info, &out), ENG_OK);
    // The same page yields the same lines, so the number of free nodes must match. If the first
    // call's lines were not returned to the pool, fewer would be free.
    EXPECT_EQ(enginetest::freeNodes(eng::EnginePool::RuledLine), held);
}

TEST(ExtractLines, ModesZeroAndTwoRunOnTheSamePage) {
    LineScope scope(300);
    linetest::RuledCard card(300);
    PageInfo page(card.composer.render());
    for (const int16_t mode : {0, 2}) {
        SCOPED_TRACE(mode);
        // Declared inside the loop, so each mode starts with an empty pair and frees its own
        // lines.
        linetest::PairScope lines;
        ASSERT_EQ(extractRuledLines(&lines.pair, &page.info, mode), ENG_OK);
        // The table's outer rules are found whatever the layout of the settlement.
        for (const bool horizontal : {true, false}) {
            // Rules 0 and 4 are the first horizontal and the first vertical rule of the card's
            // table.
            const DrawnRule &outer = card.rules[horizontal ? 0 : 4];
            bool seen = false;
            for (const LineRow &l :
                 rows(horizontal ? lines.pair.horizontal : lines.pair.vertical)) {
                seen = seen || onRule(outer, l.x0, l.y0, l.x1, l.y1);
            }
            EXPECT_TRUE(seen) << describe(lines.pair);
        }
    }
}

#ifdef VQ_FAULT_INJECTION
// The free nodes of seven engine pools in a fixed order, so two snapshots can be compared as a
// whole.
std::vector<int> freeCounts() {
    std::vector<int> counts;
    for (const eng::EnginePool pool :
         {eng::EnginePool::Box, eng::EnginePool::Contour, eng::EnginePool::ContourPoint,
          eng::EnginePool::Fld, eng::EnginePool::LineFld, eng::EnginePool::Recg,
          eng::EnginePool::RuledLine}) {
        counts.push_back(eng::enginePoolStats(pool).freeNodes);
    }
    return counts;
}

TEST(ExtractLines, RefusedMemoryFreesBothListsAndEveryNode) {
    LineScope scope(250);
    PageLinesScope lines;
    vqtest::PageComposer c(500, 300, 250);
    c.table(20, 20, {60, 60, 60}, {30, 30}, 3);
    c.row("HELLO", 20, 150, 25, 35, 32, 3);
    c.outline(300, 120, 150, 120, 3);
    PageInfo page(c.render());
    RuledLinePair *out = nullptr;
    ASSERT_EQ(ExtractLines(&page.info, &out), ENG_OK);  // warm the pools
    ASSERT_GT(countRuledLines(out->horizontal), 0);
    // The lines of the warm-up run are freed before the snapshot; otherwise their nodes would be
    // missing from it and each later comparison would fail.
    enginetest::freeLinePair(pageRuledLines);
    const std::vector<int> before = freeCounts();
    int refusals = 0;
    const int16_t status = vqtest::runUntilNoRefusal(
        300, 7,
        [&] {
            // The reduced images are built again in each run, since an extraction releases one of
            // them. A refusal here is reported with the same -111 as one inside the extraction.
            if (make_shrink_image_all(&page.info) != ENG_OK) return int16_t{-111};
            return static_cast<int16_t>(ExtractLines(&page.info, &out));
        },
        [&](int16_t s, long n) {
            // A refusal the run may pass over (the crossed-box removal) still gives lines.
            EXPECT_TRUE(s == -111 || s == 1) << n;
            // A refused run must leave both heads null, with no partial lists. This is checked
            // before the lists are freed below, which would hide a leftover.
            if (s == -111) {
                ++refusals;
                EXPECT_EQ(pageRuledLines.horizontal, nullptr) << n;
                EXPECT_EQ(pageRuledLines.vertical, nullptr) << n;
            }
            // A run that succeeded despite a refusal still holds lines; they go back first, so the
            // counts can be compared with the snapshot.
            enginetest::freeLinePair(pageRuledLines);
            EXPECT_EQ(freeCounts(), before) << n;
        });
    EXPECT_EQ(status, 1);
    // Guards against an empty success: if hardly any request had been refused, the checks above
    // would have tested nothing.
    EXPECT_GT(refusals, 10);
    // The final run, the one without a refusal, must have left its lines in the global pair.
    EXPECT_GT(countRuledLines(pageRuledLines.horizontal), 0);
}
#endif

}  // namespace
