// The layout fields from user fields: the whole-page field of an empty userFld, the fixed
// field styles, the small-character splits with a scripted classifier, refused allocations
// and hostile pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bit_images.h"
#include "common_boxes.h"
#include "layout_fixture.h"
#include "layout_steps.h"
#include "page_composer.h"
#include "region_test_support.h"
#include "test_lists.h"
#include "base/boxes_stage.h"

namespace {

using regiontest::PageInfo;
using vqtest::PageBox;
using vqtest::PageComposer;

// CLGetLayoutfldFromUserfld over a page, with a blank text-only image of its geometry.
struct Stage {
    // Keeps a reference to the page record, so the PageInfo must outlive the Stage. The cell lists
    // start empty and are freed by the destructor, whatever run() left in them.
    explicit Stage(PageInfo &page) : info(page) {
        InitCellStruct(&cells);
        // Has to match the page in size and resolution, as the tests compare the two at the same
        // coordinates. It starts blank, so black found in it after run() was put there by the
        // call.
        text = vqtest::makeBits(page.page()->width, page.page()->height, page.page()->res);
    }
    ~Stage() { ClearCellStruct(&cells); }
    Stage(const Stage &) = delete;
    Stage &operator=(const Stage &) = delete;

    int16_t run(FLD *exclude = nullptr) {
        return CLGetLayoutfldFromUserfld(&cells, info.info(), text.get(), nullptr, exclude);
    }
    // The node belongs to cells.userFld. Adjust it through the returned pointer before run(),
    // which leaves userFld null.
    FLD *addUserField(int32_t l, int32_t t, int32_t r, int32_t b, uint8_t style) {
        FLD *f = appendFld(&cells.userFld);
        const int32_t box[4] = {l, t, r, b};
        std::copy(box, box + 4, f->Fbox);
        // Comes before the style and direction are set, so that the defaults cannot overwrite
        // them.
        CLInitFMode(&f->mode);
        f->mode.formStyle = style;
        f->mode.letterDir = 0;
        return f;
    }

    PageInfo &info;
    CellStruct cells;
    vqtest::Pict text;
};

// Rows of stroke glyphs of size s, a pitch of 1.2 s; the ink of each row.
std::vector<PageBox> glyphRows(PageComposer &c, int32_t x, int32_t y, int32_t s, int rows,
                               int count) {
    // Row r starts at glyph r of these 17 and wraps round, so neighbouring rows differ: with 8
    // glyphs, row 0 is HELT0123 and row 1 is ELT0123F.
    static const std::string kGlyphs = "HELT0123FA456X789";
    std::vector<PageBox> out;
    for (int r = 0; r < rows; ++r) {
        std::string text;
        for (int i = 0; i < count; ++i) text += kGlyphs[(i + r) % kGlyphs.size()];
        // For s = 40 the glyphs are 28 wide and 40 tall, 48 apart, and the rows start 80 apart,
        // which leaves 40 blank pixels between them. The last argument is s / 10 but at least 2,
        // which matters for s below 20.
        out.push_back(regiontest::unite(
            c.row(text, x, y + r * s * 2, s * 7 / 10, s, s * 12 / 10, std::max(2, s / 10))));
    }
    return out;
}

TEST(UserFieldLayout, AnEmptyUserListIsLaidOutAsTheWholePage) {
    layouttest::Region fixture(10, 10, 300);
    PageComposer c(900, 600, 300);
    const auto rows = glyphRows(c, 60, 60, 40, 3, 8);
    PageInfo info(c.render());
    Stage stage(info);
    ASSERT_EQ(stage.run(), 1);
    EXPECT_EQ(stage.cells.userFld, nullptr);
    const auto fields = regiontest::textFields(stage.cells.layoutFld);
    ASSERT_FALSE(fields.empty());
    // Lines are summed over the fields because the test leaves open how the three rows are grouped
    // into fields; just the total is fixed.
    size_t lines = 0;
    for (const auto &f : fields) lines += f.lines.size();
    EXPECT_EQ(lines, rows.size());
    // The list is a ring whose head carries no field: the walk starts behind the head and stops on
    // coming back to it.
    for (const FLD *f = stage.cells.layoutFld->Np; f != stage.cells.layoutFld; f = f->Np) {
        EXPECT_EQ(f->mode.formStyle, 2);  // TEXT_MODE, the default record
    }
    // The text-only image holds the rows' ink.
    for (const PageBox &r : rows) {
        // One sample per row, a pixel inside the corner of its ink. The rows begin with H, E and
        // L, whose left stems put ink there.
        EXPECT_EQ(vqtest::bitAt(*stage.text.get(), r.left + 1, r.top + 1),
                  vqtest::bitAt(*info.page(), r.left + 1, r.top + 1));
    }
}

TEST(UserFieldLayout, PictureRuledLineAndDeletionFields) {
    layouttest::Region fixture(10, 10, 300);
    PageInfo info(vqtest::makeBits(900, 600, 300));
    // This ink lies outside the four user fields. A single layout field is expected below, so the
    // ink must not produce one of its own.
    vqtest::fillBits(*info.page(), 10, 10, 20, 20);
    Stage stage(info);
    // Style 254 comes out as a layout field of areaType 101. The two 252 fields are sorted by
    // shape, 350 x 5 to the horizontal rules and 5 x 350 to the vertical ones, and 253 yields no
    // field in these lists.
    stage.addUserField(100, 100, 300, 200, 254);
    FLD *wide = stage.addUserField(50, 300, 400, 305, 252);
    wide->mode.areaType = 0xFF;
    FLD *tall = stage.addUserField(500, 50, 505, 400, 252);
    tall->mode.areaType = 0x13;
    stage.addUserField(600, 400, 700, 500, 253);
    ASSERT_EQ(stage.run(), 1);
    EXPECT_EQ(stage.cells.userFld, nullptr);
    const auto fields = regiontest::fieldsOf(stage.cells.layoutFld);
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0].areaType, 101);
    EXPECT_EQ(fields[0].box.left, 100);
    ASSERT_EQ(countFld(stage.cells.hRuleFld), 1);
    ASSERT_EQ(countFld(stage.cells.vRuleFld), 1);
    const FLD *h = stage.cells.hRuleFld->Np;
    const FLD *v = stage.cells.vRuleFld->Np;
    EXPECT_EQ(h->Fbox[0], 50);
    EXPECT_EQ(h->mode.formStyle, 252);
    // The mask keeps bits 2 and 5 to 7, then bit 2 is forced on: 0xFF becomes 0xE4, and 0x13,
    // which has none of the kept bits, becomes 0x04. The two inputs show both the clearing and the
    // setting.
    EXPECT_EQ(h->mode.areaType, (0xFF & 0xE4) | 0x04);
    EXPECT_EQ(v->Fbox[0], 500);
    EXPECT_EQ(v->mode.areaType, (0x13 & 0xE4) | 0x04);
}

// A context whose only block holds one line of the page's components.
struct OneLine : layouttest::Region {
    explicit OneLine(vqtest::Pict page) : layouttest::Region(std::move(page)) {
        label(1);
        ctx.charW = 40;
        ctx.charH = 60;
        ctx.gapX = 10;
        ctx.gapY = 20;
        ctx.lineH = 60;
        ctx.lineSpace = 30;
        COMP_BOX *blocks = nullptr, *lines = nullptr;
        COMP_BOX *block = appendBoxNode(&blocks);
        COMP_BOX *line = appendBoxNode(&lines);
        line->kind = 1;
        // The component list must be measured and hung under the line before ctx.compList is
        // pointed at the blocks below; after that the line's memberList is the way to reach it.
        listBoundingBox(ctx.compList, line->box);
        line->memberList = ctx.compList;
        std::copy(line->box, line->box + 4, block->box);
        block->memberList = lines;
        ctx.compList = blocks;
    }
    // Counts the lines of the first block, so lines added by a split are included. Needs the block
    // that the constructor builds.
    int lineCount() { return countBoxList(ctx.compList->next->memberList); }
};

// Small H glyphs stacked in columns of two in front of normal ones on one line: columns of
// the small pairs, then normal glyphs 60 pixels tall.
vqtest::Pict stackedLine(int smallColumns, int normal) {
    PageComposer c(900, 300, 300);
    int32_t x = 20;
    for (int i = 0; i < smallColumns; ++i, x += 26) {
        // The pair covers y 100 to 123 and 136 to 159, together the same 60 pixels as a normal
        // glyph, so height alone does not set a column apart from the line.
        c.glyph('H', x, 100, 18, 24, 3);
        c.glyph('H', x, 136, 18, 24, 3);
    }
    // Widens the blank before the normal glyphs to 18 pixels, against 8 between small columns and
    // 10 between normal glyphs.
    x += 10;
    for (int i = 0; i < normal; ++i, x += 50) c.glyph('H', x, 100, 40, 60, 4);
    return c.render();
}

TEST(UserFieldLayout, StackedSmallCharactersAreSplitOnlyWhenTheyReadBetterApart) {
    struct Case {
        const char *what;
        int smallColumns, normal;
        // The lower distance is the better reading: 800 for the union against 200 for its members
        // favours splitting.
        int16_t unionDistance, memberDistance;
        bool split;
    } cases[] = {
        {"reads better apart", 2, 6, 800, 200, true},
        {"reads better whole", 2, 6, 200, 800, false},
        {"one column of two", 1, 6, 800, 200, false},
    };
    for (const Case &k : cases) {
        OneLine r(stackedLine(k.smallColumns, k.normal));
        // The scripted classifier tells a union from a single glyph by width. Two small columns
        // span 20 to 63, a difference of 43, and get unionDistance; a normal glyph gives 39 and a
        // small one 17, so both get memberDistance.
        layoutdouble::state().distance = [&k](const RECG &recg) {
            return recg.box[2] - recg.box[0] > 40 ? k.unionDistance : k.memberDistance;
        };
        ASSERT_EQ(splitLeadingSmallCharsH(&r.ctx), 1) << k.what;
        // A split gives three lines: the upper small row, the lower small row and the normal
        // glyphs. The single-column case has 8 members, so it is not the five-member limit tested
        // below that keeps it whole.
        EXPECT_EQ(r.lineCount(), k.split ? 3 : 1) << k.what;
        EXPECT_EQ(countBoxList(r.ctx.vSepList), k.split ? 1 : 0) << k.what;
        if (k.split) {
            const COMP_BOX *lines = r.ctx.compList->next->memberList;
            // The head's prev is the last line. After a leading split the normal glyphs stand
            // there, behind the new small rows.
            const COMP_BOX *last = lines->prev;
            EXPECT_EQ(countBoxList(last->memberList), k.normal) << k.what;
            EXPECT_GT(last->box[0], r.ctx.vSepList->next->box[2]) << k.what;
        }
    }
}

// The same line mirrored: normal glyphs, then the columns of small pairs at the tail.
vqtest::Pict lineThenStacked(int normal, int smallColumns) {
    PageComposer c(900, 300, 300);
    int32_t x = 20;
    for (int i = 0; i < normal; ++i, x += 50) c.glyph('H', x, 100, 40, 60, 4);
    // The last normal glyph ends at 309 and the first small column starts at 330, so the blank is
    // 20 pixels instead of the usual 10.
    x += 10;
    for (int i = 0; i < smallColumns; ++i, x += 26) {
        c.glyph('H', x, 100, 18, 24, 3);
        c.glyph('H', x, 136, 18, 24, 3);
    }
    return c.render();
}

// The rows split off a line's tail keep their characters: two new lines of two behind the
// line of six, the separator box right of it.
TEST(UserFieldLayout, StackedSmallCharactersSplitOffTheTailKeepTheirCharacters) {
    OneLine r(lineThenStacked(6, 2));
    layoutdouble::state().distance = [](const RECG &recg) -> int16_t {
        // The two tail columns span 330 to 373, a difference of 43, so their union reads badly at
        // 800 and the single glyphs well at 200.
        return recg.box[2] - recg.box[0] > 40 ? 800 : 200;
    };
    ASSERT_EQ(splitTrailingSmallCharsH(&r.ctx), 1);
    std::vector<int> sizes;
    const COMP_BOX *lines = r.ctx.compList->next->memberList;
    for (const COMP_BOX *l = lines->next; l != lines; l = l->next) {
        sizes.push_back(countBoxList(l->memberList));
        if (l != lines->next) {
            EXPECT_GT(l->box[0], r.ctx.vSepList->next->box[2]);
        }
    }
    // Order counts as well as size: the shortened line stays first and the new rows follow it. The
    // sum of 10 equals the glyphs drawn, so none was dropped.
    EXPECT_EQ(sizes, std::vector<int>({6, 2, 2}));
    EXPECT_EQ(countBoxList(r.ctx.vSepList), 1);
}

TEST(UserFieldLayout, ALineOfFiveMembersIsNeverExamined) {
    OneLine r(stackedLine(2, 1));
    ASSERT_EQ(r.lineCount(), 1);
    // Two columns of two and one normal glyph make five. Asserting it ensures that the missing
    // classifier calls are due to the member count and not to a differently labelled page.
    ASSERT_EQ(countBoxList(r.ctx.compList->next->memberList->next->memberList), 5);
    for (auto split : {splitLeadingSmallCharsH, splitTrailingSmallCharsH}) {
        // Cleared for each splitter, so that the count below belongs to that call alone.
        layoutdouble::state().calls.clear();
        ASSERT_EQ(split(&r.ctx), 1);
        EXPECT_EQ(r.lineCount(), 1);
        const auto &calls = layoutdouble::state().calls;
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "recogCharBox"), 0);
    }
}

TEST(UserFieldLayout, HostilePagesGoThroughWithoutAFault) {
    layouttest::Region fixture(10, 10, 300);
    std::vector<std::pair<std::string, vqtest::Pict>> pages;
    for (double density : {0.05, 0.2, 0.5}) {
        pages.emplace_back("noise " + std::to_string(density),
                           vqtest::makeNoise(300, 200, 7, density, false, 300));
    }
    vqtest::Pict black = vqtest::makeBits(200, 150, 300);
    vqtest::fillBits(*black.get(), 0, 0, 199, 149);
    pages.emplace_back("all black", std::move(black));
    vqtest::Pict dot = vqtest::makeBits(1, 1, 300);
    vqtest::setBitAt(*dot.get(), 0, 0);
    pages.emplace_back("1 x 1", std::move(dot));
    PageComposer dots(600, 600, 300);
    dots.texture(0, 0, 600, 600, 1, 4);
    pages.emplace_back("20,000 dots", dots.render());
    for (auto &[what, page] : pages) {
        PageInfo info(std::move(page));
        Stage stage(info);
        // Runs first on the same cells, so run() gets whatever user fields this call leaves. A
        // result of 0 is accepted too, since run() also handles an empty list.
        ASSERT_GE(CardLayoutAll(&stage.cells.userFld, info.info(), nullptr, nullptr), 0) << what;
        const int16_t status = stage.run();
        EXPECT_EQ(status, 1) << what;
        EXPECT_EQ(stage.cells.userFld, nullptr) << what;
    }
}

#ifdef VQ_FAULT_INJECTION
TEST(UserFieldLayout, RefusedAllocationsLeaveNothingBehind) {
    layouttest::Region fixture(10, 10, 300);
    PageComposer c(700, 400, 300);
    glyphRows(c, 40, 40, 40, 2, 6);
    c.logo(500, 250, 120, 100);
    PageInfo info(c.render());
    CPict *page = info.page();
    // Noted before the runs and compared after each one, refused or not: the caller's page must
    // come back with the same pixel buffer and resolutions. The pointer is compared, not the
    // pixels.
    unsigned char *data = page->data;
    const int16_t xres = page->xres, res = page->res;
    // Made before the runs: only the stage's own allocations are refused.
    vqtest::Pict text = vqtest::makeBits(page->width, page->height, page->res);
    layouttest::expectRefusalsGiveNodesBack(
        "CLGetLayoutfldFromUserfld",
        [&]() -> int16_t {
            CellStruct cells;
            InitCellStruct(&cells);
            const int16_t status =
                CLGetLayoutfldFromUserfld(&cells, info.info(), text.get(), nullptr, nullptr);
            // Looked at before ClearCellStruct, which would otherwise free a leftover list and
            // hide it from the pool check.
            if (status != 1) {
                EXPECT_EQ(cells.layoutFld, nullptr);
                EXPECT_EQ(cells.hRuleFld, nullptr);
                EXPECT_EQ(cells.vRuleFld, nullptr);
                EXPECT_EQ(cells.restoreFld, nullptr);
                EXPECT_EQ(cells.userFld, nullptr);
            }
            // Needed after a successful run too: its result lists hold pool nodes that must go
            // back before the pools are compared.
            ClearCellStruct(&cells);
            EXPECT_EQ(page->data, data);
            EXPECT_EQ(page->xres, xres);
            EXPECT_EQ(page->res, res);
            return status;
        },
        {eng::EnginePool::Box, eng::EnginePool::Fld, eng::EnginePool::LineFld,
         eng::EnginePool::Recg, eng::EnginePool::RuledLine});
}
#endif

}  // namespace
