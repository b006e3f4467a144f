// The finishing of vertical fields: gap and indentation spaces along the column, line ends and
// ruby readings by top and bottom edges, reached through the field finishing as the field
// driver runs it.
#include <gtest/gtest.h>

#include "enomen.h"
#include "segmentation/field_recog_stage.h"
#include "field_rows.h"
#include "segmentation/segmentation_stage.h"
#include "test_lists.h"

namespace {

using fieldrows::codesOf;
using fieldrows::kSpace;
using fieldrows::kTa;
using fieldrows::kYama;
using fieldrows::Read;
using fieldrows::readsOf;

constexpr uint16_t kMaru = 0x8142;

// One read character of a vertical line: its top and bottom, code and distance.
struct VChar {
    int32_t top, bottom;
    uint16_t code;
};

// A vertical text field over the box, characters 40 wide and tall, 10 apart, spaces wanted.
FLD *addVFld(FLD **list, int32_t left, int32_t top, int32_t right, int32_t bottom,
             uint8_t areaType = 100) {
    FLD *fld = fieldrows::addTextFld(list, left, top, right, bottom, areaType);
    if (fld != nullptr) fld->mode.letterDir = 1;
    return fld;
}

// A column of the field from left to right with its read characters; expected width and
// height as given, gap 10.
LINE_FLD *addColumn(FLD *fld, int32_t left, int32_t right, std::initializer_list<VChar> chars,
                    int16_t size = 40, int16_t gap = 10) {
    LINE_FLD *line = appendLineFld(&fld->Lp);
    if (line == nullptr) return nullptr;
    line->box[0] = left;
    line->box[2] = right;
    line->box[1] = chars.size() > 0 ? chars.begin()->top : fld->Fbox[1];
    line->box[3] = chars.size() > 0 ? (chars.end() - 1)->bottom : fld->Fbox[1];
    line->lineWord[LINE_CHAR_W] = line->lineWord[LINE_CHAR_H] = size;
    line->lineWord[LINE_GAP_W] = gap;
    RECG *head = appendRecg(&line->Rrp);
    if (head == nullptr) return nullptr;
    deleteRecg(head);
    for (const VChar &c : chars) {
        RECG *r = appendRecg(&line->Rrp);
        if (r == nullptr) return nullptr;
        r->box[0] = left;
        r->box[1] = c.top;
        r->box[2] = right;
        r->box[3] = c.bottom;
        for (int i = 0; i < 10; ++i) {
            r->code[i] = kSpace;
            r->dist[i] = 0x7FFF;
        }
        r->code[0] = c.code;
        r->dist[0] = 500;
        r->candCount = 1;
        r->PASS = 30;
    }
    return line;
}

class VFieldFinishing : public ::testing::Test {
protected:
    enginetest::PoolScope pools;
    FLD *list = nullptr;
    CPict page{};
    void SetUp() override {
        InitCPictInfo(&page);
        page.res = 400;
    }
    void TearDown() override { freeFldList(&list); }
};

TEST_F(VFieldFinishing, AGapOfOneUnitAndOneHeightGetsOneSpaceStoppingShortOfTheNext) {
    FLD *fld = addVFld(&list, 0, 0, 39, 1000);
    fld->Fbox[1] = 0;
    // The gap 88 - 39 + 1 = 50 = a + h: n = (88 - 0 + 1 - 40) / 50 + 0.5 = 1; the space from
    // 39 + 10 would reach 89, past the next top, so it ends at 88 - 10.
    LINE_FLD *line = addColumn(fld, 0, 39, {{0, 39, kYama}, {88, 127, kTa}});
    ASSERT_EQ(insertFldSpaces(fld, &page, nullptr), 1);
    const std::vector<Read> expected = {
        {0, 0, 39, 39, kYama, 500}, {0, 49, 39, 78, kSpace, 0}, {0, 88, 39, 127, kTa, 500}};
    EXPECT_EQ(readsOf(line->Rrp), expected);
    // One row less is no gap for a space.
    freeFldList(&list);
    fld = addVFld(&list, 0, 0, 39, 1000);
    line = addColumn(fld, 0, 39, {{0, 39, kYama}, {87, 126, kTa}});
    ASSERT_EQ(insertGapSpacesV(line, 100), 1);
    EXPECT_EQ(codesOf(line->Rrp), (std::vector<uint16_t>{kYama, kTa}));
}

TEST_F(VFieldFinishing, TableTextWithTinyCharactersStillSpacesWideGaps) {
    FLD *fld = addVFld(&list, 0, 0, 9, 100, 103);
    // Expected height 4: the gap unit 4 / 5 is 0 and a gap of at least 4 rows gets a space.
    LINE_FLD *line = addColumn(fld, 0, 9, {{0, 3, kYama}, {8, 11, kTa}}, 4, 0);
    ASSERT_EQ(insertGapSpacesV(line, 103), 1);
    EXPECT_EQ(codesOf(line->Rrp), (std::vector<uint16_t>{kYama, kSpace, kTa}));
    LINE_FLD *tight = addColumn(fld, 20, 29, {{0, 3, kYama}, {5, 8, kTa}}, 4, 0);
    ASSERT_EQ(insertGapSpacesV(tight, 103), 1);
    EXPECT_EQ(codesOf(tight->Rrp), (std::vector<uint16_t>{kYama, kTa}));
}

TEST_F(VFieldFinishing, AnIndentedColumnGetsSpacesFromTheFieldTop) {
    FLD *fld = addVFld(&list, 0, 0, 39, 1000);
    // l = 100 - 0 + 1 = 101; n = (int)(101 / 50 + 0.2) = 2.
    LINE_FLD *line = addColumn(fld, 0, 39, {{100, 139, kYama}});
    ASSERT_EQ(insertIndentSpacesV(line, fld), 1);
    const std::vector<Read> expected = {
        {0, 0, 39, 40, kSpace, 0}, {0, 50, 39, 90, kSpace, 0}, {0, 100, 39, 139, kYama, 500}};
    EXPECT_EQ(readsOf(line->Rrp), expected);
    EXPECT_EQ(line->box[1], 0);
    // Less than an expected height from the top, and a field without a step: none.
    LINE_FLD *near = addColumn(fld, 50, 89, {{30, 69, kYama}});
    fld->rectH = 0;
    fld->interW = 0;
    LINE_FLD *flat = addColumn(fld, 100, 139, {{300, 339, kYama}});
    ASSERT_EQ(insertIndentSpacesV(near, fld), 1);
    ASSERT_EQ(insertIndentSpacesV(flat, fld), 1);
    EXPECT_EQ(countRecg(near->Rrp), 1);
    EXPECT_EQ(countRecg(flat->Rrp), 1);
}

TEST_F(VFieldFinishing, LineEndsByTheLastCharacterAndTheRoomBelowIt) {
    FLD *fld = addVFld(&list, 0, 0, 300, 400);
    // Columns right to left: a ruby column, one ending in '。' at the field's bottom, one
    // ending right at the bottom, one ending 60 rows above it (a little over one step of 50),
    // one ending far above it, and a last ruby column.
    LINE_FLD *ruby = addColumn(fld, 260, 275, {{0, 15, 0x82E2}});
    ruby->lineByteB = 2;
    LINE_FLD *period = addColumn(fld, 200, 239, {{0, 39, kYama}, {361, 400, kMaru}});
    LINE_FLD *full = addColumn(fld, 140, 179, {{0, 39, kYama}, {361, 400, kTa}});
    LINE_FLD *nearEnd = addColumn(fld, 120, 130, {{0, 39, kYama}, {302, 341, kTa}});
    LINE_FLD *shortLine = addColumn(fld, 80, 119, {{0, 39, kYama}, {50, 89, kTa}});
    LINE_FLD *lastRuby = addColumn(fld, 60, 75, {{0, 15, 0x82E2}});
    lastRuby->lineByteB = 2;
    ASSERT_EQ(setLineEndFlags(fld), 1);
    EXPECT_EQ(ruby->lineByteA, 0);
    EXPECT_EQ(period->lineByteA, 1);
    EXPECT_EQ(full->lineByteA, 0);
    EXPECT_EQ(nearEnd->lineByteA, 0);
    EXPECT_EQ(shortLine->lineByteA, 1);
    EXPECT_EQ(lastRuby->lineByteA, 1);
    // Without a character step the expected height alone decides: 60 rows are room enough.
    fld->rectH = fld->interW = 0;
    ASSERT_EQ(setLineEndFlagV(nearEnd, fld), 1);
    EXPECT_EQ(nearEnd->lineByteA, 1);
    ASSERT_EQ(setLineEndFlagV(full, fld), 1);
    EXPECT_EQ(full->lineByteA, 0);
}

TEST_F(VFieldFinishing, RubyReadingsFollowTheKanjiTheyStandBeside) {
    FLD *fld = addVFld(&list, 0, 0, 100, 1000);
    fld->mode.rubyParenthesis = 1;
    // The ruby column right of the base column, read first.
    LINE_FLD *ruby =
        addColumn(fld, 80, 95, {{100, 115, 0x82E2}, {120, 135, 0x82DC}, {145, 160, 0x82BE}});
    ruby->lineByteB = 2;
    LINE_FLD *base =
        addColumn(fld, 20, 60, {{100, 139, kYama}, {140, 179, kTa}, {200, 239, 0x82CC}});
    ASSERT_EQ(mergeRubyIntoLines(fld), 1);
    EXPECT_EQ(countLineFld(fld->Lp), 1);
    EXPECT_EQ(fld->Lp->Np, base);
    EXPECT_EQ(codesOf(base->Rrp), (std::vector<uint16_t>{0x81F4, kYama, kTa, 0x81E1, 0x82E2, 0x82DC,
                                                         0x82BE, 0x81E2, 0x82CC}));
}

}  // namespace
