// Fields from blocks: the field list recognition reads, with its numbering, modes, measures,
// lines and characters, and the sorts of a block tree.
#include <gtest/gtest.h>

#include <string>

#include "block_test_support.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

namespace {

using blocktest::block;
using blocktest::BlockRegion;
using blocktest::line;
using enginetest::BoxRow;
using enginetest::CharsLine;
using enginetest::FldRow;
using enginetest::FldTree;

// The six measures differ from one another, so a value found in a field tells which context
// measure it came from. Horizontal fields take interW from gapX (4) and lineH from lineH (24),
// vertical ones take interW from gapY (6) and lineH from columnW (26).
struct Fields : BlockRegion {
    CellStruct cells{};
    Fields() {
        ctx.charW = 18;
        ctx.charH = 22;
        ctx.gapX = 4;
        ctx.gapY = 6;
        ctx.lineH = 24;
        ctx.columnW = 26;
        ctx.fmode.letterDir = 0;
    }
    // A derived destructor runs before that of its base, so the cells are cleared while the region
    // they were built from still exists.
    ~Fields() { ClearCellStruct(&cells); }
    // Both makers return 1 on success and write the list into cells.layoutFld, which the two
    // readers below look at. Call a maker before flds() or first().
    int makeH() { return makeFldsFromBlocksH(&ctx, &cells.layoutFld); }
    int makeV() { return makeFldsFromBlocksV(&ctx, &cells.layoutFld); }
    std::vector<FldRow> flds() const { return enginetest::fldsOf(cells.layoutFld); }
    // The list is a ring whose head carries no field, so the first field is the head's Np. It
    // needs a non-null layoutFld, which table mode over an empty table list does not give.
    const FLD *first() const { return cells.layoutFld->Np; }
};

TEST(FieldsFromBlocks, NoBlockGivesOneTextFieldOverTheRegion) {
    // Three form styles without any block give the same result: one text field (formStyle 2, area
    // type 100) over the whole 800 x 600 region, whatever style the context asked for.
    for (const uint8_t style : {0, 2, 254}) {
        Fields f;
        f.ctx.fmode.formStyle = style;
        // Overrides the 0 of the fixture, so the 3 read back below can only have come from the
        // context's mode.
        f.ctx.fmode.letterDir = 3;
        ASSERT_EQ(f.makeH(), 1);
        ASSERT_EQ(f.flds(), (std::vector<FldRow>{{0, 0, 799, 599, 2, 100}})) << int(style);
        // Text fields are numbered in row and have col -1. Table fields have col 0, as the later
        // tests show.
        EXPECT_EQ(f.first()->row, 1);
        EXPECT_EQ(f.first()->col, -1);
        EXPECT_EQ(f.first()->flag, 0);
        EXPECT_EQ(f.first()->mode.letterDir, 3);
        EXPECT_EQ(f.first()->rectW, 18);
        EXPECT_EQ(f.first()->lineH, 24);
    }
}

TEST(FieldsFromBlocks, MixedModeMakesTextPictureAndTableFields) {
    Fields f;
    // The block lower on the page is listed first on purpose: it gets number 1 although it ends up
    // fourth after the sort by top. The second argument of block is the kind that the field later
    // carries as its flag.
    ASSERT_TRUE(f.trees({block({line(100, 300, 199, 319)}, 1), block({line(100, 50, 199, 69)}, 0)}));
    // Only the first block gets dir 1, while the context's letterDir is 0, so the check further
    // down shows that a text field takes its direction from its own block.
    f.ctx.compList->next->dir = 1;
    enginetest::addBox(&f.ctx.largeList, {300, 10, 400, 90});
    // The last value of each row is the group. Group 2 is one of the codes that choose the rules
    // of a table field, 7 is outside them.
    enginetest::addBoxes(&f.ctx.tableList, {{500, 100, 700, 200, -1, 2}, {500, 400, 700, 500, -1, 7}});
    f.ctx.tableList->next->dir = 1;
    // The group code of a table region counts only with judgeKeisen 0. The table fields made from
    // it have judgeKeisen 1 all the same.
    f.ctx.fmode.judgeKeisen = 0;
    ASSERT_EQ(f.makeH(), 1);
    // Numbered in creation order, then sorted by top.
    EXPECT_EQ(f.flds(), (std::vector<FldRow>{{300, 10, 400, 90, 0, 101},
                                             {100, 50, 199, 69, 2, 100},
                                             {500, 100, 700, 200, 255, 102},
                                             {100, 300, 199, 319, 2, 100},
                                             {500, 400, 700, 500, 255, 102}}));
    std::vector<std::pair<int, int>> rows;
    for (const FLD *x = f.cells.layoutFld->Np; x != f.cells.layoutFld; x = x->Np) {
        rows.push_back({x->row, x->col});
    }
    // Creation runs blocks (1, 2), picture (3), tables (4, 5). The tops in that order are 300, 50,
    // 10, 100 and 400, so sorting by top puts the numbers in the order 3, 2, 4, 1, 5. The sort
    // does not renumber.
    EXPECT_EQ(rows, (std::vector<std::pair<int, int>>{{3, -1}, {2, -1}, {4, 0}, {1, -1}, {5, 0}}));
    // The fourth field in sorted order is the block at top 300, number 1, which has kind 1 and dir
    // 1.
    const FLD *text = f.cells.layoutFld->Np->Np->Np->Np;
    EXPECT_EQ(text->flag, 1) << "the block's kind";
    EXPECT_EQ(text->mode.letterDir, 1) << "the block's dir";
    const FLD *table = f.cells.layoutFld->Np->Np->Np;
    EXPECT_EQ(table->mode.letterDir, 1);
    EXPECT_EQ(table->mode.judgeKeisen, 1);
    EXPECT_EQ(table->mode.hline, 0) << "group 2: horizontal rules";
    EXPECT_EQ(table->mode.vline, 1);
    EXPECT_EQ(table->rectW, 0) << "no text measures on a table";
    const FLD *other = f.cells.layoutFld->Np->Np->Np->Np->Np;
    // Group 7 is no rule code, so neither rule is switched off.
    EXPECT_EQ(other->mode.hline, 1);
    EXPECT_EQ(other->mode.vline, 1);
}

// For groups 1 to 4 the code is group - 1 read as two bits, hline the high one and vline the low
// one. Group 3 gives 2, binary 10, so hline is 1 and vline 0.
TEST(FieldsFromBlocks, TheRuleCodeOfATableRegion) {
    struct Case {
        int16_t group;
        uint8_t keisen, hline, vline;
    };
    // The last case repeats group 1 with judgeKeisen 1. The group is then ignored and both rules
    // stay at the 1 set in the context, where the first case clears them.
    for (const Case &c : {Case{1, 0, 0, 0}, Case{2, 0, 0, 1}, Case{3, 0, 1, 0}, Case{4, 0, 1, 1},
                          Case{1, 1, 1, 1}}) {
        Fields f;
        f.ctx.fmode.judgeKeisen = c.keisen;
        // Both start at 1, so a 0 in the field must come from the group code and not from an unset
        // mode.
        f.ctx.fmode.hline = f.ctx.fmode.vline = 1;
        enginetest::addBox(&f.ctx.tableList, {500, 100, 700, 200, -1, c.group});
        ASSERT_EQ(f.makeH(), 1);
        // With no block there is still the text field over the region. Its top is 0, so it sorts
        // ahead of the table at top 100, and the table is the second node.
        ASSERT_EQ(countFld(f.cells.layoutFld), 2);
        const FLD *t = f.cells.layoutFld->Np->Np;
        EXPECT_EQ(t->mode.hline, c.hline) << c.group << " " << int(c.keisen);
        EXPECT_EQ(t->mode.vline, c.vline) << c.group << " " << int(c.keisen);
        EXPECT_EQ(t->mode.judgeKeisen, 1);
    }
}

TEST(FieldsFromBlocks, TextModeMakesNoPictureOrTableField) {
    Fields f;
    // Form style 2 keeps only the text fields: the large box and the table region are in the
    // context but give nothing.
    f.ctx.fmode.formStyle = 2;
    ASSERT_TRUE(f.trees({block({line(100, 300, 199, 319)})}));
    enginetest::addBox(&f.ctx.largeList, {300, 10, 400, 90});
    enginetest::addBox(&f.ctx.tableList, {500, 100, 700, 200});
    ASSERT_EQ(f.makeH(), 1);
    EXPECT_EQ(f.flds(), (std::vector<FldRow>{{100, 300, 199, 319, 2, 100}}));
}

TEST(FieldsFromBlocks, OtherModesMakePicturesButNoTables) {
    Fields f;
    // In style 1 the picture field carries formStyle 1, where the mixed mode test has 0 for it.
    // The text field over the region stays at 2 and sorts first by its top of 0.
    f.ctx.fmode.formStyle = 1;
    enginetest::addBox(&f.ctx.largeList, {300, 10, 400, 90});
    enginetest::addBox(&f.ctx.tableList, {500, 100, 700, 200});
    ASSERT_EQ(f.makeH(), 1);
    EXPECT_EQ(f.flds(), (std::vector<FldRow>{{0, 0, 799, 599, 2, 100}, {300, 10, 400, 90, 1, 101}}));
}

TEST(FieldsFromBlocks, TableModeWithHandRulesMakesCellsFromTwo) {
    Fields f;
    f.ctx.fmode.formStyle = 255;
    // With judgeKeisen 1 the blocks themselves become the cells: one table field spans the region
    // and each block is a field of type 103 in its subfld list.
    f.ctx.fmode.judgeKeisen = 1;
    ASSERT_TRUE(f.trees({block({line(100, 300, 199, 319)}, 1), block({line(100, 50, 199, 69)}, 2)}));
    ASSERT_EQ(f.makeH(), 1);
    ASSERT_EQ(f.flds(), (std::vector<FldRow>{{0, 0, 799, 599, 255, 102}}));
    EXPECT_EQ(f.first()->row, 1);
    EXPECT_EQ(f.first()->col, 0);
    EXPECT_EQ(f.first()->Lp, nullptr);
    EXPECT_EQ(f.first()->mode.judgeKeisen, 1);
    const FLD *cells = f.first()->subfld;
    // The cells keep the order of the blocks, top 300 before top 50. Unlike the outer list they
    // are not sorted by top.
    EXPECT_EQ(enginetest::fldsOf(cells),
              (std::vector<FldRow>{{100, 300, 199, 319, 255, 103}, {100, 50, 199, 69, 255, 103}}));
    // The table field has taken number 1, so the cells count on from 2. The text lines hang on the
    // cells, which is why the table's own Lp is null.
    EXPECT_EQ(cells->Np->row, 2);
    EXPECT_EQ(cells->Np->Np->row, 3);
    EXPECT_EQ(cells->Np->Np->flag, 2);
    EXPECT_EQ(cells->Np->rectH, 22);
    EXPECT_EQ(countLineFld(cells->Np->Lp), 1);
}

TEST(FieldsFromBlocks, TableModeWithAutomaticRules) {
    {
        // An existing but empty table list: no field at all. (One region, and its pools, at a
        // time.)
        Fields empty;
        empty.ctx.fmode.formStyle = 255;
        empty.ctx.fmode.judgeKeisen = 0;
        ASSERT_TRUE(empty.trees({block({line(100, 300, 199, 319)})}));
        // This makes a list head without boxes. An empty list and a null list are different cases:
        // the empty one gives no field, the null one at the end of this test gives a field over
        // the region.
        ASSERT_EQ(initBoxList(&empty.ctx.tableList), 1);
        ASSERT_EQ(empty.makeH(), 1);
        // The maker still returns 1 although it leaves the list pointer null, so a caller has to
        // test the pointer and not only the status. The block given above does not help, as it is
        // not used for a field here.
        EXPECT_EQ(empty.cells.layoutFld, nullptr);
    }
    {
        // Table regions numbered from 1.
        Fields regions;
        regions.ctx.fmode.formStyle = 255;
        regions.ctx.fmode.judgeKeisen = 0;
        // The region at top 300 is added first and gets number 1. After the sort the one at top 10
        // leads with number 2, and its group 1 switches hline off.
        enginetest::addBoxes(&regions.ctx.tableList, {{10, 300, 90, 400, -1, 3}, {10, 10, 90, 90, -1, 1}});
        ASSERT_EQ(regions.makeH(), 1);
        ASSERT_EQ(regions.flds(),
                  (std::vector<FldRow>{{10, 10, 90, 90, 255, 102}, {10, 300, 90, 400, 255, 102}}));
        EXPECT_EQ(regions.first()->row, 2);
        EXPECT_EQ(regions.first()->mode.hline, 0);
    }

    // No table list: one table field over the region, judgeKeisen as it was.
    Fields none;
    // The table list is left as the fixture made it, without a head.
    none.ctx.fmode.formStyle = 255;
    none.ctx.fmode.judgeKeisen = 0;
    ASSERT_EQ(none.makeH(), 1);
    ASSERT_EQ(none.flds(), (std::vector<FldRow>{{0, 0, 799, 599, 255, 102}}));
    EXPECT_EQ(none.first()->mode.judgeKeisen, 0);
}

TEST(FieldsFromBlocks, LinesAndCharactersSortedAlongTheWriting) {
    Fields f;
    // The characters are given right one first, and the line's box reaches 199 although its
    // characters end at 169. Both must be put right: the characters sorted by left, and the box
    // cut back to 169.
    enginetest::TreeRow l{{100, 50, 199, 69, 1}, {{{150, 50, 169, 69, -1, 7}, {}}, {{100, 52, 119, 69, -1, 9}, {}}}};
    // The second line has no explicit characters, so the helper splits it into two, 100 to 128 and
    // 130 to 160. The field's box is then the union of both lines: right 169 from the first,
    // bottom 99 from the second.
    ASSERT_TRUE(f.trees({block({l, line(100, 80, 160, 99)})}));
    ASSERT_EQ(f.makeH(), 1);
    // The refreshed line is the union of its characters.
    EXPECT_EQ(enginetest::fldTreesOf(f.cells.layoutFld),
              (std::vector<FldTree>{{{100, 50, 169, 99, 2, 100},
                                     {CharsLine{100, 50, 169, 69, {{100, 52, 119, 69, 9}, {150, 50, 169, 69, 7}}},
                                      CharsLine{100, 80, 160, 99, {{100, 80, 128, 99, 0}, {130, 80, 160, 99, 0}}}},
                                     {}}}));
    // Each line carries the character kind of the mode in this word. The dump prints the same
    // value as kindWord.
    EXPECT_EQ(f.first()->Lp->Np->lineWord[7], f.ctx.fmode.charKind);
}

TEST(FieldsFromBlocks, VerticalWritingMeasuresAndOrder) {
    Fields f;
    f.ctx.fmode.letterDir = 1;
    // The left column is created first and gets number 1. Vertical writing reads from the right,
    // so the field ending at 325 comes first and has number 2.
    ASSERT_TRUE(f.trees({block({blocktest::column(100, 100, 125, 199)}),
                         block({blocktest::column(300, 100, 325, 199)})}));
    ASSERT_EQ(f.makeV(), 1);
    ASSERT_EQ(f.flds(), (std::vector<FldRow>{{300, 100, 325, 199, 2, 100}, {100, 100, 125, 199, 2, 100}}));
    // Across the columns the gap is gapY and the pitch is columnW, hence 6 and 26 in place of the
    // 4 and 24 of horizontal fields.
    EXPECT_EQ(f.first()->interW, 6);
    EXPECT_EQ(f.first()->lineH, 26);
    EXPECT_EQ(f.first()->row, 2);
    const RECG *r = f.first()->Lp->Np->Rp;
    EXPECT_LT(r->Np->box[1], r->Np->Np->box[1]) << "characters by top";
}

// One item past five thousand is left out at two levels, and in different ways: an overlong line
// disappears from its field, while an overlong block keeps its field but has no lines. The maker
// still returns 1 in both cases.
TEST(FieldsFromBlocks, TheFiveThousandCaps) {
    Fields f;
    enginetest::TreeRow manyChars{{0, 0, 10, 10, 1}, {}};
    for (int i = 0; i < 5001; ++i) manyChars.members.push_back({{0, 0, 10, 10}, {}});
    enginetest::TreeRow manyLines = block({});
    for (int i = 0; i < 5001; ++i) manyLines.members.push_back(line(0, 200, 10, 210, 1, 1));
    // The block was built from no lines, so its box is set by hand to that of the lines added
    // afterwards. The top of 200 places it behind the other block, which the checks through
    // first() and its Np rely on.
    manyLines.box = {0, 200, 10, 210, 1};
    ASSERT_TRUE(f.trees({block({manyChars, line(20, 0, 40, 10, 1, 1)}), manyLines}));
    ASSERT_EQ(f.makeH(), 1);
    ASSERT_EQ(countFld(f.cells.layoutFld), 2);
    // Only the line with one character is left. Its left edge of 20 tells it from the dropped
    // line, which starts at 0.
    EXPECT_EQ(countLineFld(f.first()->Lp), 1) << "the line of 5001 characters left out";
    EXPECT_EQ(f.first()->Lp->Np->box[0], 20);
    EXPECT_EQ(f.first()->Np->Lp, nullptr) << "a block of 5001 lines has no lines";
}

TEST(FieldsFromBlocks, DeletedFieldsAreRemovedAndEmptyBlocksRefreshedAway) {
    {
        Fields f;  // one region (and its pools) at a time
        // With this style the block gives no field in the end, but the list head exists: the
        // result is an empty list, not a null pointer.
        f.ctx.fmode.formStyle = 253;
        ASSERT_TRUE(f.trees({block({line(100, 300, 199, 319)})}));
        ASSERT_EQ(f.makeH(), 1);
        EXPECT_EQ(countFld(f.cells.layoutFld), 0);
    }

    Fields g;
    // The block without lines has nothing to take a box from and is dropped before the fields are
    // made, so the remaining one is the only field.
    ASSERT_TRUE(g.trees({block({}), block({line(10, 10, 50, 30)})}));
    ASSERT_EQ(g.makeH(), 1);
    EXPECT_EQ(g.flds(), (std::vector<FldRow>{{10, 10, 50, 30, 2, 100}}));
}

// What the contract of a text field holds, read through the dump.
TEST(FieldsFromBlocks, TheContractThroughTheDump) {
    Fields f;
    // The last argument asks for a single character, so the character's box equals the line's and
    // the dump has exactly one character line to look for.
    ASSERT_TRUE(f.trees({block({line(100, 50, 199, 69, 1, 1)}, 1)}));
    // Entries of the context's delete lists must turn up in the dump of the cells, which shows
    // that the maker hands them on to the field.
    enginetest::addFld(&f.ctx.delfld, 1, 2, 3, 4);
    enginetest::addRecg(&f.ctx.delp, 5, 6, 7, 8);
    ASSERT_EQ(f.makeH(), 1);
    const std::string dump = enginetest::dumpCells(f.cells);
    // Each part is searched on its own, so this checks that the text is present but not in which
    // order it comes.
    for (const char *part :
         {"==== layoutFld: 1 fields ====",
          "Fbox( 100,  50)-( 199,  69) row[1] col[-1] tblX[0] tblY[0] tblWidth[0] tblHeight[0] "
          "alignX[0] alignY[0] cellConnectGroup[0] enclose[0,0,0,0] lineThickness[0] "
          "cellThickness[0,0,0,0] rectW[18] rectH[22] interW[4] lineH[24] flag[1]",
          "DELFLD:( 1, 2)-( 3, 4) P[P]", "DELP:( 5, 6)-( 7, 8) P[P]",
          "LINE:(100,50)-(199,69) P[P]", "[](0):(100,50)-(199,69) P[P]",
          "FLD[1][-1] formStyle[2] areaType[100] letterDir[0] judgeKeisen[1] hline[1] vline[1] "
          "charKind[20] lines[1] subfld[0]",
          "  LINE kindWord[20] groups[0]", "==== userFld: 0 fields ====",
          "==== restoreFld: 0 fields ===="}) {
        EXPECT_NE(dump.find(part), std::string::npos) << part << "\n" << dump;
    }
    // Pointers are printed as P. A raw address would change from run to run and make two dumps
    // impossible to compare.
    EXPECT_EQ(dump.find("0x"), std::string::npos);
}

TEST(FieldsFromBlocks, NumberingByAreaTypeLeavesTheOthers) {
    // No region is used here, so the test holds the node pools itself. The list has to be freed
    // before this scope ends.
    enginetest::PoolScope pools;
    FLD *list = nullptr;
    ASSERT_TRUE(enginetest::addFlds(&list, {{0, 0, 1, 1, 2, 100}, {0, 0, 1, 1, 0, 101},
                                            {0, 0, 1, 1, 255, 102}, {0, 0, 1, 1, 2, 100}}));
    // The 9 marks fields the numbering has not touched.
    for (FLD *x = list->Np; x != list; x = x->Np) x->row = x->col = 9;
    numberFldListByAreaType(list, 100);
    std::vector<std::pair<int, int>> rows;
    for (const FLD *x = list->Np; x != list; x = x->Np) rows.push_back({x->row, x->col});
    // The count advances on matching fields only: the second field of type 100 is fourth in the
    // list but gets 2.
    EXPECT_EQ(rows, (std::vector<std::pair<int, int>>{{1, -1}, {9, 9}, {9, 9}, {2, -1}}));
    // A null list is accepted and ignored.
    numberFldListByAreaType(nullptr, 100);
    freeFldList(&list);
}

TEST(GroupTreeSorts, ToTheDepthAsked) {
    BlockRegion region;
    // Blocks, lines and characters are all given in reverse order, so each level shows whether the
    // sort has reached it.
    const enginetest::TreeRow l1{{0, 50, 99, 69}, {{{60, 50, 79, 69}, {}}, {{0, 50, 19, 69}, {}}}};
    const enginetest::TreeRow l2{{0, 10, 99, 29}, {{{80, 10, 99, 29}, {}}, {{0, 10, 19, 29}, {}}}};
    ASSERT_TRUE(region.trees({block({l1, l2}), block({line(0, 0, 9, 9)})}));
    sortGroupTreeH(region.ctx.compList, 0);
    EXPECT_EQ(region.ctx.compList->next->box[1], 0);
    EXPECT_EQ(region.ctx.compList->next->next->memberList->next->box[1], 50) << "depth 0: lines kept";
    sortGroupTreeH(region.ctx.compList, 1);
    // This head is kept across the later sorts, so they must reorder the nodes behind it and not
    // replace it.
    const COMP_BOX *lines = region.ctx.compList->next->next->memberList;
    EXPECT_EQ(lines->next->box[1], 10);
    EXPECT_EQ(lines->next->memberList->next->box[0], 80) << "depth 1: characters kept";
    sortGroupTreeH(region.ctx.compList, 2);
    EXPECT_EQ(lines->next->memberList->next->box[0], 0);
    // The vertical sort orders blocks by descending right, so the block ending at 99 now leads the
    // one ending at 9.
    EXPECT_EQ(sortGroupTreeV(region.ctx.compList, 2), 1);
    EXPECT_EQ(region.ctx.compList->next->box[2], 99);
    sortGroupTreeH(region.ctx.compList, 3);  // nothing
}

}  // namespace
