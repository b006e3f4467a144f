// The field recognition driver on fields whose lines are already read (so no classifier is
// needed), with the layout double in place of the card layout's field drivers.
#include <gtest/gtest.h>

#include <cstring>

#include "engine_state.h"
#include "enomen.h"
#include "segmentation/field_recog_stage.h"
#include "field_layout_double.h"
#include "field_rows.h"
#include "test_lists.h"
#include "segmentation/segmentation_stage.h"

namespace {

using fieldrows::addReadLine;
using fieldrows::addTextFld;
using fieldrows::kTa;
using fieldrows::kYama;

// Drives Get_layoutfld_recog and its helper steps on hand-built field lists, checking which fields
// survive, what is written into them and which status comes back. The fixture gives each test a
// blank 640 x 480 page, empty cell lists and a fresh layout double. Tests either fill the layout
// list themselves, so that the double is not called, or leave it empty and read from the double's
// State what the driver passed on. Helper steps such as the mean distances, noise removal and
// numbering are called directly, mostly on local lists that the test frees itself.
class FieldRecognition : public ::testing::Test {
protected:
    enginetest::PoolScope pools;
    CellStruct cells{};
    ImageInfo info{};
    fmode mode{};
    void SetUp() override {
        // The double's State is static, so a call count or preset result from an earlier test
        // would otherwise carry over.
        layoutdouble::reset();
        InitCellStruct(&cells);
        std::memset(&info, 0, sizeof info);
        for (CPict &p : info.pict) InitCPictInfo(&p);
        CPict &page = info.pict[0];
        // Size, depth and resolution are set before the image is created from them; the row length
        // cje is read only afterwards, to clear the pixels.
        page.width = 640;
        page.height = 480;
        page.depth = 1;
        page.xres = page.yres = page.res = 400;
        ASSERT_EQ(CreateNewImageToCPictInfo(&page), VI_OK);
        std::memset(page.data, 0, static_cast<size_t>(page.cje) * page.height);
        fmodeInit(&mode);
        initHCharSegParams();
    }
    void TearDown() override {
        freeCellStructLists(&cells);
        ClearCPictInfo(&info.pict[0]);
    }
    // A read text field of one line in the layout list.
    FLD *readField(int32_t top, int16_t dist = 500, uint8_t area = 100) {
        FLD *fld = addTextFld(&cells.layoutFld, 10, top, 300, top + 40, area);
        // Both characters are 40 wide with 10 between them, matching the field's own width and
        // gap, and share one distance, which is therefore also the field's mean.
        addReadLine(fld, top, top + 40, {{10, 49, kYama, dist}, {60, 99, kTa, dist}});
        return fld;
    }
    void expectHeadIsThePage() {
        // A failed ASSERT leaves only this helper, not the calling test; it guards the dereference
        // below.
        ASSERT_NE(cells.layoutFld, nullptr);
        const int32_t *box = cells.layoutFld->Fbox;
        EXPECT_EQ((std::vector<int32_t>{box[0], box[1], box[2], box[3]}),
                  (std::vector<int32_t>{0, 0, 639, 479}));
    }
};

TEST_F(FieldRecognition, AFilledLayoutListIsReadWithoutLayout) {
    for (int16_t language : {int16_t{-1}, int16_t{1}}) {
        SCOPED_TRACE(language);
        readField(10);
        readField(60);
        ASSERT_EQ(setWholePageField(&cells, &mode, &info.pict[0]), 1);
        // The node is remembered because a filled layout list must leave the user list in place,
        // whereas the double would consume it.
        FLD *user = cells.userFld->Np;
        ASSERT_EQ(Get_layoutfld_recog(&cells, &info, &info, &mode, language), 1);
        EXPECT_EQ(layoutdouble::state().calls, 0);
        EXPECT_EQ(cells.userFld->Np, user);
        EXPECT_EQ(countFld(cells.layoutFld), 2);
        EXPECT_EQ(currentLanguage, language);
        expectHeadIsThePage();
        // The next language starts from empty lists; without this the second round would count
        // four fields.
        freeCellStructLists(&cells);
    }
}

TEST_F(FieldRecognition, NoRegionsAndNoFieldsGiveOneWholePageField) {
    cells.hRuleFld = nullptr;
    // With both lists empty, the driver has to make the user field itself, and the double records
    // what it was given.
    ASSERT_EQ(Get_layoutfld_recog(&cells, &info, &info, &mode, -1), 1);
    const layoutdouble::State &s = layoutdouble::state();
    EXPECT_EQ(s.calls, 1);
    EXPECT_EQ(s.lastUserCount, 1);
    EXPECT_EQ((std::vector<int32_t>{s.lastBox[0], s.lastBox[1], s.lastBox[2], s.lastBox[3]}),
              (std::vector<int32_t>{0, 0, 639, 479}));
    EXPECT_EQ(std::memcmp(&s.lastMode, &mode, sizeof mode), 0);
    // The blank page gives a field without lines, which is dropped.
    EXPECT_EQ(cells.layoutFld, nullptr);
    EXPECT_EQ(cells.userFld, nullptr);
}

TEST_F(FieldRecognition, FailuresOfTheLayoutAndAMissingModeAreHandedUp) {
    EXPECT_EQ(Get_layoutfld_recog(&cells, &info, &info, nullptr, 1), -132);
    // The empty layout list sends the driver to the double, whose preset code must come back
    // unchanged.
    layoutdouble::state().result = -111;
    EXPECT_EQ(Get_layoutfld_recog(&cells, &info, &info, &mode, 1), -111);
}

TEST_F(FieldRecognition, APageWithoutPixelsChangesOnlyTheLanguage) {
    readField(10, 2000);
    // A full run sets the head's box to the page, so an unchanged right edge shows that this step
    // was not reached.
    const int32_t headRight = cells.layoutFld->Fbox[2];
    // Values that neither call would write: the language must become 2 at once, while the flag
    // must keep its 5 until a page with pixels is given.
    currentLanguage = 7;
    japaneseAddressFlag = 5;
    ImageInfo empty{};
    for (CPict &p : empty.pict) InitCPictInfo(&p);
    EXPECT_EQ(Get_layoutfld_recog(&cells, &empty, &info, &mode, 2), 0);
    EXPECT_EQ(currentLanguage, 2);
    EXPECT_EQ(japaneseAddressFlag, 5);
    EXPECT_EQ(countFld(cells.layoutFld), 1);
    EXPECT_EQ(cells.layoutFld->Fbox[2], headRight);
    // The same call with a real page clears the flag, which shows that the missing pixels alone
    // held it back before.
    EXPECT_EQ(Get_layoutfld_recog(&cells, &info, &info, &mode, 2), 1);
    EXPECT_EQ(japaneseAddressFlag, 0);
}

TEST_F(FieldRecognition, EmptyTextFieldsGoAndTableTextFieldsStay) {
    FLD *text = addTextFld(&cells.layoutFld, 10, 10, 300, 50, 100);
    addReadLine(text, 10, 50, {});
    FLD *table = addTextFld(&cells.layoutFld, 10, 60, 300, 100, 103);
    addReadLine(table, 60, 100, {});
    // One empty line and one with a character: the field stays but loses the empty line.
    FLD *mixed = addTextFld(&cells.layoutFld, 10, 110, 300, 200, 100);
    addReadLine(mixed, 110, 150, {});
    LINE_FLD *kept = addReadLine(mixed, 160, 200, {{10, 49, kYama}});
    ASSERT_EQ(Get_layoutfld_recog(&cells, &info, &info, &mode, -1), 1);
    ASSERT_EQ(countFld(cells.layoutFld), 2);
    EXPECT_EQ(cells.layoutFld->Np, table);
    EXPECT_EQ(cells.layoutFld->Np->Np, mixed);
    EXPECT_EQ(countLineFld(mixed->Lp), 1);
    EXPECT_EQ(mixed->Lp->Np, kept);
}

TEST_F(FieldRecognition, OnlyTextFieldsWithCharactersLeaveAnEmptyList) {
    FLD *text = addTextFld(&cells.layoutFld, 10, 10, 300, 50, 100);
    addReadLine(text, 10, 50, {});
    cells.hRuleFld = nullptr;
    ASSERT_EQ(Get_layoutfld_recog(&cells, &info, &info, &mode, 1), 1);
    EXPECT_EQ(cells.layoutFld, nullptr);
}

TEST_F(FieldRecognition, MeanDistancesCountOnlyRealCharacters) {
    FLD *list = nullptr;
    FLD *fld = addTextFld(&list, 0, 0, 1000, 100);
    // 一, １, Ｉ, ｌ, a symbol, a space and a distance 0 stay out.
    LINE_FLD *line = addReadLine(fld, 0, 40,
                                 {{0, 9, kYama, 400},
                                  {10, 19, 0x88EA, 9000},
                                  {20, 29, 0x8250, 9000},
                                  {30, 39, 0x8268, 9000},
                                  {40, 49, 0x828C, 9000},
                                  {50, 59, 0x8195, 9000},
                                  {60, 69, 0x8140, 9000},
                                  {70, 79, kTa, 0},
                                  {80, 89, kTa, 600}});
    LINE_FLD *none = addReadLine(fld, 50, 90, {{0, 9, 0x8142, 900}});
    // A stale value, to show that a line with nothing to count is set to 0 and not skipped.
    none->lineWord[LINE_MEAN_DIST] = 33;
    FLD *group = addTextFld(&list, 0, 200, 1000, 300, 102);
    FLD *filled = addTextFld(&list, 0, 400, 1000, 500, 102);
    FLD *cell = addTextFld(&filled->subfld, 0, 400, 500, 440, 103);
    addReadLine(cell, 400, 440, {{0, 9, kYama, 1100}});
    // The mean runs over characters, not fields: 2100 / 3 = 700, where averaging the field means
    // 500 and 1100 would give 800.
    EXPECT_EQ(computeFldMeanDistances(list), (400 + 600 + 1100) / 3);
    EXPECT_EQ(fld->fldValueA, 500);
    EXPECT_EQ(line->lineWord[LINE_MEAN_DIST], 500);
    EXPECT_EQ(none->lineWord[LINE_MEAN_DIST], 0);
    // A group without subfields has nothing to average and gets 0; the filled one takes its mean
    // from the cell below it.
    EXPECT_EQ(group->fldValueA, 0);
    EXPECT_EQ(filled->fldValueA, 1100);
    freeFldList(&list);
}

TEST_F(FieldRecognition, NoiseFieldsAt400Dpi) {
    struct Case {
        int32_t side;
        int16_t dist;
        bool stays;
    };
    // 15 x 15 = 225 is under 16 x 16; up to 160 x 160 a field is read and kept at a mean of
    // 1150, dropped above; larger fields are not looked at.
    const Case cases[] = {{15, 500, false},
                          {16, 1150, true},
                          {16, 1151, false},
                          {160, 2000, false},
                          {161, 2000, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.side);
        SCOPED_TRACE(c.dist);
        // Edges are inclusive, so side 16 spans 0 to 15. Only this box varies in size; the line
        // inside stays the same.
        FLD *fld = addTextFld(&cells.layoutFld, 0, 0, c.side - 1, c.side - 1);
        addReadLine(fld, 0, 10, {{0, 9, kYama, c.dist}});
        ASSERT_EQ(recogAndDropNoiseFlds(&cells, &info.pict[0]), 1);
        EXPECT_EQ(countFld(cells.layoutFld), c.stays ? 1 : 0);
        freeFldList(&cells.layoutFld);
    }
}

TEST_F(FieldRecognition, ReadFieldsAreLeftAndPartlyReadOnesStartAgain) {
    FLD *list = nullptr;
    FLD *read = addTextFld(&list, 0, 0, 1000, 100);
    LINE_FLD *a = addReadLine(read, 0, 40, {{0, 39, kYama}});
    // The same record afterwards shows that the characters were kept and not read anew.
    RECG *kept = a->Rrp;
    EXPECT_EQ(recogOneFld(read, &info.pict[0], &cells), 1);
    EXPECT_EQ(a->Rrp, kept);
    EXPECT_EQ(checkFldLinesHaveChars(read), 1);

    FLD *partly = addTextFld(&list, 0, 200, 1000, 300);
    LINE_FLD *b = addReadLine(partly, 200, 240, {{0, 39, kYama}});
    // This line has no result list at all, unlike an empty one from addReadLine, so the field
    // counts as partly read and the finished line b loses its results too.
    LINE_FLD *c = appendLineFld(&partly->Lp);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(checkFldLinesHaveChars(partly), 0);
    EXPECT_EQ(b->Rrp, nullptr);
    EXPECT_EQ(c->Rrp, nullptr);
    freeFldList(&list);
}

TEST_F(FieldRecognition, TextFieldsAndTableGroupsAreNumbered) {
    FLD *list = nullptr;
    FLD *t1 = addTextFld(&list, 0, 0, 10, 10, 100);
    FLD *g1 = addTextFld(&list, 0, 0, 10, 10, 102);
    FLD *p = addTextFld(&list, 0, 0, 10, 10, 101);
    // A value the numbering would not give, to show that area type 101 is passed over.
    p->row = 9;
    FLD *t2 = addTextFld(&list, 0, 0, 10, 10, 100);
    EXPECT_EQ(renumberTextAndTableFlds(list), 1);
    // Text fields and table groups count separately: the group between the two text fields gets
    // its own 1, and the second text field gets 2.
    EXPECT_EQ((std::vector<int32_t>{t1->row, g1->row, p->row, t2->row}),
              (std::vector<int32_t>{1, 1, 9, 2}));
    EXPECT_EQ(t2->col, -1);
    freeFldList(&list);
}

}  // namespace
