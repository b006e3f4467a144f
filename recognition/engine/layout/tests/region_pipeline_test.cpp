// The region layout on composed regions: empty regions, the three run modes, the join gap of
// one-column text and of Latin text, the script decision, the alternate page, reading order,
// and the trial layouts that now run it for real.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bit_images.h"
#include "block_steps.h"
#include "common_boxes.h"
#include "enomen_lines.h"
#include "layout_fixture.h"
#include "layout_steps.h"
#include "page_composer.h"
#include "region_test_support.h"
#include "test_lists.h"
#include "base/boxes_stage.h"
#include "ruledlines/ruledlines_stage.h"

namespace {

using regiontest::PageInfo;
using regiontest::textFields;
using vqtest::PageBox;
using vqtest::PageComposer;

// A region run over the whole page with the mode given; the output kept for the test.
struct RegionRun {
    explicit RegionRun(PageInfo &info) : info_(info) {
        initLayoutContext(&ctx);
        InitCellStruct(&out);
        CLInitFMode(&mode);
    }
    ~RegionRun() {
        ClearCellStruct(&out);
        freeLayoutContext(&ctx);
    }
    RegionRun(const RegionRun &) = delete;
    RegionRun &operator=(const RegionRun &) = delete;

    int go(int16_t runMode = 0, CPict *alt = nullptr) {
        const int32_t w = info_.page()->width, h = info_.page()->height;
        const int32_t rects[8] = {0, 0, w - 1, h - 1, 0, 0, w - 1, h - 1};
        return cardLayoutRegion(rects, &out, info_.page(), nullptr, nullptr, &mode, nullptr,
                                nullptr, runMode, &ctx, alt);
    }

    PageInfo &info_;
    LayoutContext ctx;
    CellStruct out;
    fmode mode;
};

// Rows of stroke glyphs: count glyphs of size s at (x, y), a pitch of 1.2 s.
std::vector<PageBox> glyphRow(PageComposer &c, int32_t x, int32_t y, int32_t s, int count) {
    static const std::string kGlyphs = "HELT0123FA456X789";
    std::string text;
    for (int i = 0; i < count; ++i) text += kGlyphs[i % kGlyphs.size()];
    return c.row(text, x, y, s * 7 / 10, s, s * 12 / 10, std::max(2, s / 10));
}

TEST(RegionLayout, ARegionWithoutInkAddsNothing) {
    layouttest::Region fixture(400, 300, 300);
    PageInfo info(vqtest::makeBits(400, 300, 300));
    RegionRun run(info);
    EXPECT_EQ(run.go(), 1);
    EXPECT_EQ(run.out.layoutFld, nullptr);
    EXPECT_EQ(run.out.hRuleFld, nullptr);
    EXPECT_EQ(run.out.vRuleFld, nullptr);
    EXPECT_EQ(run.out.restoreFld, nullptr);
}

TEST(RegionLayout, APageWithoutResolutionIsRefused) {
    layouttest::Region fixture(400, 300, 300);
    PageInfo info(vqtest::makeBits(400, 300, 0));
    vqtest::fillBits(*info.page(), 10, 10, 40, 40);
    RegionRun run(info);
    EXPECT_EQ(run.go(), -132);
    EXPECT_EQ(run.out.layoutFld, nullptr);
}

// Three rows of text in one column.
PageInfo threeRows(int16_t dpi, std::vector<PageBox> *lines) {
    PageComposer c(dpi * 35 / 10, dpi * 2, dpi);
    const int32_t s = dpi / 8;
    for (int r = 0; r < 3; ++r) {
        const auto row = glyphRow(c, s, s + r * s * 2, s, 10);
        if (lines != nullptr) lines->push_back(regiontest::unite(row));
    }
    return PageInfo(c.render());
}

TEST(RegionLayout, TheAnalysisRunStopsAfterTheSeparators) {
    layouttest::Region fixture(400, 300, 300);
    PageInfo info = threeRows(300, nullptr);
    RegionRun run(info);
    run.mode.letterDir = 0;
    ASSERT_EQ(run.go(100), 1);
    EXPECT_EQ(run.out.layoutFld, nullptr);  // no field made
    EXPECT_GT(run.ctx.rowSepCount + run.ctx.colSepCount, 0);
    EXPECT_GT(countBoxList(run.ctx.compList), 0);  // the line groups are left to the caller
}

TEST(RegionLayout, ANestedRunEndsWithTheFieldsMade) {
    layouttest::Region fixture(400, 300, 300);
    for (int16_t runMode : {0, 1}) {
        PageInfo info = threeRows(300, nullptr);
        layoutdouble::reset();
        RegionRun run(info);
        run.mode.letterDir = 2;
        ASSERT_EQ(run.go(runMode), 1) << runMode;
        EXPECT_GT(countFld(run.out.layoutFld), 0) << runMode;
        EXPECT_EQ(run.ctx.compList, nullptr) << runMode;  // the lists are released
    }
}

// Two groups of characters on one row, far apart: one line with columnN 1 in TEXT_MODE, two
// fields otherwise.
TEST(RegionLayout, OneColumnTextJoinsARowWhateverTheGap) {
    layouttest::Region fixture(400, 300, 300);
    for (int16_t columns : {0, 1}) {
        PageComposer c(1200, 300, 300);
        const auto left = glyphRow(c, 40, 100, 40, 5);
        // Three character pitches apart: more than the join gap of a row of text.
        const auto right = glyphRow(c, 40 + 5 * 48 + 3 * 48, 100, 40, 5);
        PageInfo info(c.render());
        RegionRun run(info);
        run.mode.letterDir = 0;
        run.mode.columnN = columns;
        ASSERT_EQ(run.go(), 1);
        const auto fields = textFields(run.out.layoutFld);
        size_t lines = 0;
        for (const auto &f : fields) lines += f.lines.size();
        if (columns == 1) {
            EXPECT_EQ(lines, 1u);
        } else {
            EXPECT_EQ(lines, 2u);
        }
    }
}

// The lines an analysis run leaves in compList (blocks holding lines holding components) and
// the components in them.
struct AnalysisLines {
    int lines = 0, components = 0;
};
AnalysisLines analysisLines(const COMP_BOX *blocks) {
    AnalysisLines n;
    if (blocks == nullptr) return n;
    for (const COMP_BOX *b = blocks->next; b != blocks; b = b->next) {
        if (b->memberList == nullptr) continue;
        for (const COMP_BOX *l = b->memberList->next; l != b->memberList; l = l->next) {
            ++n.lines;
            n.components += countBoxList(l->memberList);
        }
    }
    return n;
}

// A Latin region (charKind 1) leaves overlapping components apart and groups characters into
// lines with 75 % of the join gap; the same page read as Japanese merges the overlapping pair
// and joins across the whole gap.
TEST(RegionLayout, LatinTextKeepsOverlapsApartAndJoinsWithThreeQuartersOfTheGap) {
    layouttest::Region fixture(400, 300, 300);
    // Two runs of five glyphs on one row, gap white pixels apart; the second ends in an L and
    // a T whose boxes overlap without touching: twelve components.
    const auto page = [](int32_t gap) {
        PageComposer c(1400, 300, 300);
        const auto left = glyphRow(c, 40, 100, 40, 5);
        const auto right = glyphRow(c, left.back().right + 1 + gap, 100, 40, 5);
        const int32_t x = right.front().left + 5 * 48;
        c.glyph('L', x, 100, 28, 40, 4);
        c.glyph('T', x + 17, 100, 28, 40, 4);
        return PageInfo(c.render());
    };
    struct Result {
        AnalysisLines analysis;
        size_t fieldLines = 0;
        int32_t charW = 0, gapX = 0;
    };
    const auto run = [&](int32_t gap, int16_t charKind) {
        PageInfo info = page(gap);
        Result r;
        for (int16_t runMode : {100, 0}) {
            RegionRun go(info);
            go.mode.letterDir = 0;
            go.mode.columnN = 0;
            go.mode.charAuto = 0;
            go.mode.charKind = charKind;
            EXPECT_EQ(go.go(runMode), 1) << gap << " " << charKind;
            if (runMode == 100) {
                r.analysis = analysisLines(go.ctx.compList);
                r.charW = go.ctx.charW;
                r.gapX = go.ctx.gapX;
            }
            for (const auto &f : textFields(go.out.layoutFld)) r.fieldLines += f.lines.size();
        }
        return r;
    };
    // The join gap of Japanese text on this page.
    const Result japanese = run(150, 0), latin = run(150, 1);
    ASSERT_GT(japanese.charW, 0);
    ASSERT_EQ(latin.charW, japanese.charW);  // both sizes the same: the gaps compare
    ASSERT_EQ(latin.gapX, japanese.gapX);
    const int32_t joinGap =
        (japanese.charW + japanese.gapX) * LayoutParams[LP_joinGapPercent] / 100;
    ASSERT_GT(joinGap, 20);
    EXPECT_EQ(japanese.analysis.components, 11);  // the L and the T merged
    EXPECT_EQ(latin.analysis.components, 12);

    struct Case {
        int percent;  // the white gap, in percent of the join gap
        int japaneseLines, latinLines;
    } cases[] = {{60, 1, 1}, {87, 1, 2}, {125, 2, 2}};
    for (const Case &k : cases) {
        const int32_t gap = joinGap * k.percent / 100;
        const Result j = run(gap, 0), l = run(gap, 1);
        EXPECT_EQ(j.analysis.lines, k.japaneseLines) << k.percent << "% Japanese";
        EXPECT_EQ(l.analysis.lines, k.latinLines) << k.percent << "% Latin";
        if (k.percent == 87) {
            // The fields agree: one line of Japanese, two of Latin.
            EXPECT_EQ(j.fieldLines, 1u);
            EXPECT_EQ(l.fieldLines, 2u);
        }
    }
}

TEST(RegionLayout, AVerticalRegionWithTheAutomaticScriptStaysJapanese) {
    layouttest::Region fixture(400, 300, 300);
    PageInfo info = threeRows(300, nullptr);
    RegionRun run(info);
    run.mode.letterDir = 1;
    run.mode.charAuto = 1;
    run.mode.charKind = 1;
    ASSERT_EQ(run.go(100), 1);
    EXPECT_EQ(run.ctx.fmode.charKind, 0);
    EXPECT_EQ(run.ctx.fmode.charAuto, 0);
    const auto &calls = layoutdouble::state().calls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "recogCharBoxEng"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "recogCharBox"), 0);
    EXPECT_EQ(run.mode.charKind, 1);  // the caller's record is not changed
}

TEST(RegionLayout, TheAlternatePageIsLabelledAndThePageKeepsItsOwnPixels) {
    layouttest::Region fixture(400, 300, 300);
    std::vector<PageBox> lines;
    PageInfo info = threeRows(300, &lines);
    unsigned char *own = info.page()->data;
    const int16_t xres = info.page()->xres;
    {
        // The same buffer counts as no alternate page: the layout is the plain one.
        RegionRun plain(info);
        plain.mode.letterDir = 0;
        ASSERT_EQ(plain.go(), 1);
        RegionRun run(info);
        run.mode.letterDir = 0;
        CPict same = *info.page();
        ASSERT_EQ(run.go(0, &same), 1);
        EXPECT_EQ(info.page()->data, own);
        const auto a = textFields(plain.out.layoutFld), b = textFields(run.out.layoutFld);
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].lines.size(), b[i].lines.size());
    }
    {
        // A real alternate page holding only the first row: the page keeps black only there,
        // and its own buffer is back.
        vqtest::Pict alt = vqtest::makeBits(info.page()->width, info.page()->height, 300);
        for (int32_t y = lines[0].top; y <= lines[0].bottom; ++y) {
            for (int32_t x = lines[0].left; x <= lines[0].right; ++x) {
                if (vqtest::bitAt(*info.page(), x, y)) vqtest::setBitAt(*alt.get(), x, y);
            }
        }
        RegionRun run(info);
        run.mode.letterDir = 0;
        ASSERT_EQ(run.go(0, alt.get()), 1);
        EXPECT_EQ(info.page()->data, own);
        EXPECT_EQ(info.page()->xres, xres);
        const auto fields = textFields(run.out.layoutFld);
        ASSERT_EQ(fields.size(), 1u);
        ASSERT_EQ(fields[0].lines.size(), 1u);
        EXPECT_TRUE(regiontest::holds(fields[0].lines[0], lines[0]));
        EXPECT_FALSE(vqtest::bitAt(*info.page(), lines[1].left + 1, lines[1].top + 1) &&
                     vqtest::bitAt(*info.page(), lines[2].left + 1, lines[2].top + 1));
    }
}

TEST(RegionLayout, TwoColumnsComeInReadingOrder) {
    layouttest::Region fixture(400, 300, 300);
    PageComposer c(1400, 600, 300);
    std::vector<PageBox> left, right;
    for (int r = 0; r < 3; ++r) {
        left.push_back(regiontest::unite(glyphRow(c, 40, 60 + r * 60, 40, 6)));
        right.push_back(regiontest::unite(glyphRow(c, 800, 60 + r * 60, 40, 6)));
    }
    PageInfo info(c.render());
    RegionRun run(info);
    run.mode.letterDir = 0;
    run.mode.columnN = 0;
    ASSERT_EQ(run.go(), 1);
    const auto fields = textFields(run.out.layoutFld);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_TRUE(regiontest::holds(fields[0].box, regiontest::unite(left)));
    EXPECT_TRUE(regiontest::holds(fields[1].box, regiontest::unite(right)));
}

TEST(RegionLayout, TheTrialSpreadNowRunsTheRegionLayout) {
    layouttest::Region fixture(400, 300, 300);
    struct Case {
        bool vertical;
        int16_t expected;
    } cases[] = {{false, 2}, {true, 3}};
    for (const Case &k : cases) {
        PageComposer c(900, 900, 300);
        for (int r = 0; r < 4; ++r) {
            if (k.vertical) {
                c.column("HELT0123", 700 - r * 110, 40, 50, 60, 70, 5);
            } else {
                c.row("HELT0123FA", 40, 40 + r * 110, 50, 60, 70, 5);
            }
        }
        PageInfo info(c.render());
        layouttest::Region region(vqtest::makeBits(10, 10, 300));
        region.ctx.pict = info.page();
        const int32_t rect[4] = {0, 0, 899, 899};
        int16_t code = 0;
        ASSERT_EQ(decideDirectionByTrialSpread(&code, rect, 0, &region.ctx), 1);
        EXPECT_EQ(code, k.expected) << (k.vertical ? "vertical" : "horizontal");
    }
    // A blank block: no trial field, code 2.
    PageInfo blank(vqtest::makeBits(300, 300, 300));
    layouttest::Region region(vqtest::makeBits(10, 10, 300));
    region.ctx.pict = blank.page();
    const int32_t rect[4] = {0, 0, 299, 299};
    int16_t code = 0;
    ASSERT_EQ(decideDirectionByTrialSpread(&code, rect, 0, &region.ctx), 1);
    EXPECT_EQ(code, 2);
}

#ifdef VQ_FAULT_INJECTION
// Every allocation of a region run refused in turn, on a card with text, an underlined row, a
// logo and a ruled table, with the page's ruled lines: the horizontal path with an alternate
// page, the vertical path and the analysis run each give -111 back, leave the page's buffer,
// horizontal resolution and resolution as they were and, once the caller frees its lists,
// every node of the pools free again.
TEST(RegionLayout, RefusedAllocationsOfARegionRunLeaveNothingBehind) {
    layouttest::Region fixture(10, 10, 300);
    PageComposer c(900, 700, 300);
    std::vector<PageBox> rows;
    for (int r = 0; r < 3; ++r)
        rows.push_back(regiontest::unite(glyphRow(c, 40, 40 + r * 80, 40, 8)));
    c.underline(rows[0], 6, 4);
    c.logo(650, 40, 160, 120);
    c.table(420, 400, {120, 120, 120}, {70, 70, 70}, 4);
    c.row("123", 440, 415, 28, 40, 34, 4);
    PageInfo info(c.render());
    CPict *page = info.page();
    RuledLinePair lines{nullptr, nullptr};
    ASSERT_EQ(extractRuledLines(&lines, info.info(), 1), 1);
    ASSERT_NE(lines.horizontal, nullptr);
    // The alternate page: the page without its last row.
    vqtest::Pict alt = vqtest::makeBits(page->width, page->height, page->res);
    for (int32_t y = 0; y < rows[2].top; ++y) {
        for (int32_t x = 0; x < page->width; ++x) {
            if (vqtest::bitAt(*page, x, y)) vqtest::setBitAt(*alt.get(), x, y);
        }
    }
    unsigned char *data = page->data;
    const int16_t xres = page->xres, res = page->res;
    struct Case {
        const char *what;
        int16_t letterDir, runMode;
        CPict *alt;
    } cases[] = {{"horizontal with an alternate page", 0, 0, alt.get()},
                 {"vertical", 1, 0, nullptr},
                 {"analysis", 0, 100, nullptr}};
    for (const Case &k : cases) {
        layouttest::expectRefusalsGiveNodesBack(
            k.what,
            [&]() -> int16_t {
                int16_t status = 0;
                {
                    RegionRun run(info);
                    run.mode.letterDir = k.letterDir;
                    run.mode.columnN = 0;
                    const int32_t w = page->width, h = page->height;
                    const int32_t rects[8] = {0, 0, w - 1, h - 1, 0, 0, w - 1, h - 1};
                    status = static_cast<int16_t>(
                        cardLayoutRegion(rects, &run.out, page, nullptr, &lines, &run.mode, nullptr,
                                         nullptr, k.runMode, &run.ctx, k.alt));
                    if (status == 1 && k.runMode == 0) {
                        EXPECT_NE(run.out.layoutFld, nullptr) << k.what;  // a run that works
                    }
                }
                EXPECT_EQ(page->data, data) << k.what;
                EXPECT_EQ(page->xres, xres) << k.what;
                EXPECT_EQ(page->res, res) << k.what;
                return status;
            },
            {eng::EnginePool::Box, eng::EnginePool::Fld, eng::EnginePool::LineFld,
             eng::EnginePool::Recg, eng::EnginePool::RuledLine});
    }
    freeRuledLineList(&lines.horizontal);
    freeRuledLineList(&lines.vertical);
}
#endif

}  // namespace
