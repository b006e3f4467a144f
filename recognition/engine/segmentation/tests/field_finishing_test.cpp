// The field finishing: gap, word and indentation spaces, line ends, ruby readings and their
// mark strings.
#include <gtest/gtest.h>

#include "enomen.h"
#include "segmentation/field_recog_stage.h"
#include "field_rows.h"
#include "test_lists.h"
#include "segmentation/segmentation_stage.h"

namespace {

using fieldrows::addReadLine;
using fieldrows::addTextFld;
using fieldrows::codesOf;
using fieldrows::kSpace;
using fieldrows::kTa;
using fieldrows::kYama;
using fieldrows::Read;
using fieldrows::readsOf;

// Full-width Latin capitals A to E, whose Shift_JIS codes are consecutive.
constexpr uint16_t kA = 0x8260, kB = 0x8261, kC = 0x8262, kD = 0x8263, kE = 0x8264;

class FieldFinishing : public ::testing::Test {
protected:
    // The first member is destroyed last, so the pools outlive the list that TearDown frees.
    enginetest::PoolScope pools;
    FLD *list = nullptr;
    CPict page{};
    void SetUp() override {
        InitCPictInfo(&page);
        // The same resolution goes to the page and to the segmentation parameters below, so sizes
        // derived from either agree.
        page.res = 400;
        initHCharSegParams();
        resetHCharSegParams(1, 400);
    }
    void TearDown() override { freeFldList(&list); }
};

// The gap of 110 pixels would get two spaces, as the next test shows, but with blancOut at 0 the
// line keeps its two characters. The record put into Rp stands for what the cutting leaves behind:
// it must go even when there are no spaces to insert.
TEST_F(FieldFinishing, SpacesOffStillFreesTheWorkingLists) {
    FLD *fld = addTextFld(&list, 0, 0, 1000, 40);
    fld->mode.blancOut = 0;
    LINE_FLD *line = addReadLine(fld, 0, 40, {{0, 39, kYama}, {150, 189, kTa}});
    ASSERT_NE(enginetest::addRecg(&line->Rp, 0, 0, 39, 40), nullptr);
    EXPECT_EQ(insertFldSpaces(fld, &page, nullptr), 1);
    EXPECT_EQ(line->Rp, nullptr);
    EXPECT_EQ(countRecg(line->Rrp), 2);
}

TEST_F(FieldFinishing, GapSpacesSpanTheLineHeight) {
    FLD *fld = addTextFld(&list, 0, 0, 1000, 40);
    LINE_FLD *line = addReadLine(fld, 0, 40, {{0, 39, kYama}, {150, 189, kTa}});
    // The spaces stand at 49-89 and 99-139. Each starts 50 after the one before, the 40 of the
    // character and the 10 between characters, and has distance 0 since nothing was recognised
    // there.
    ASSERT_EQ(insertFldSpaces(fld, &page, nullptr), 1);
    // n = (150 - 0 + 1 - 40) / 50 + 0.4 = 2 spaces of width 40, 10 apart, from 39 + 10.
    const std::vector<Read> expected = {{0, 0, 39, 40, kYama, 500},
                                        {49, 0, 89, 40, kSpace, 0},
                                        {99, 0, 139, 40, kSpace, 0},
                                        {150, 0, 189, 40, kTa, 500}};
    EXPECT_EQ(readsOf(line->Rrp), expected);
}

TEST_F(FieldFinishing, ARuledLineMarkedToStopSpacesCrossesTheTable) {
    // The two kinds differ only in bit 0x10, which is what stops the spaces.
    for (uint8_t kind : {uint8_t{0x14}, uint8_t{0x04}}) {
        SCOPED_TRACE(kind);
        CellStruct cells;
        InitCellStruct(&cells);
        // The rule is itself a field, kept in the cell structure's list of vertical rules. Its
        // columns 100 to 102 lie inside the gap between 39 and 150.
        FLD *rule = addTextFld(&cells.vRuleFld, 100, 0, 102, 40);
        rule->mode.areaType = kind;
        FLD *fld = addTextFld(&list, 0, 0, 1000, 40, 103);
        fld->mode.formStyle = 255;
        fld->mode.vdottedSeparate = 0;
        LINE_FLD *line = addReadLine(fld, 0, 40, {{0, 39, kYama}, {150, 189, kTa}});
        ASSERT_EQ(insertFldSpaces(fld, &page, &cells), 1);
        // A table field's gap step is W / 5: spaces only where the rule does not stop them.
        EXPECT_EQ(countRecg(line->Rrp), kind == 0x14 ? 2 : 4);
        // Both lists are emptied on each pass, so that the second kind does not meet the first
        // one's rule or field.
        freeCellStructLists(&cells);
        freeFldList(&list);
    }
}

// The character starts at 100 and the step is 50, so two spaces fit, starting at 0 and 50.
TEST_F(FieldFinishing, IndentationSpacesStartAtTheFieldEdge) {
    FLD *fld = addTextFld(&list, 0, 0, 1000, 40);
    LINE_FLD *line = addReadLine(fld, 0, 40, {{100, 139, kYama}});
    ASSERT_EQ(insertFldSpaces(fld, &page, nullptr), 1);
    const std::vector<Read> expected = {
        {0, 0, 40, 40, kSpace, 0}, {50, 0, 90, 40, kSpace, 0}, {100, 0, 139, 40, kYama, 500}};
    EXPECT_EQ(readsOf(line->Rrp), expected);
    // The line's box has to take in the new spaces, so its left edge is the field's 0 and not the
    // character's 100.
    EXPECT_EQ(line->box[0], 0);

    // A field without a character size gets none.
    FLD *flat = addTextFld(&list, 0, 100, 1000, 140);
    // With both sizes 0 there is no step to count spaces by. The same indentation of 100 therefore
    // stays as read, and the call still returns 1.
    flat->rectW = flat->interW = 0;
    LINE_FLD *other = addReadLine(flat, 100, 140, {{100, 139, kYama}});
    ASSERT_EQ(insertFldSpaces(flat, &page, nullptr), 1);
    EXPECT_EQ(codesOf(other->Rrp), std::vector<uint16_t>{kYama});
}

TEST_F(FieldFinishing, LatinWordsInAJapaneseLineGetAMidHeightSpace) {
    FLD *fld = addTextFld(&list, 0, 0, 1000, 40);
    // Letter gaps 6, 37, 6: h = 2 x 16.3 = 33; the pair B, C reaches it and is more than twice
    // the gap before B.
    LINE_FLD *line =
        addReadLine(fld, 0, 40, {{0, 29, kA}, {34, 63, kB}, {100, 129, kC}, {134, 163, kD}});
    ASSERT_EQ(insertWordSpaces(line, &page), 1);
    // The space fills the gap exactly, from 64, one past B, to 99, one before C. Its rows 10 to 30
    // are the middle half of the line's 0 to 40, unlike a gap space, which takes the full height.
    const std::vector<Read> expected = {{0, 0, 29, 40, kA, 500},
                                        {34, 0, 63, 40, kB, 500},
                                        {64, 10, 99, 30, kSpace, 0},
                                        {100, 0, 129, 40, kC, 500},
                                        {134, 0, 163, 40, kD, 500}};
    EXPECT_EQ(readsOf(line->Rrp), expected);
}

TEST_F(FieldFinishing, TheFirstLatinPairNeverGetsASpace) {
    FLD *fld = addTextFld(&list, 0, 0, 1000, 40);
    // Gaps 41, 5, 5, 5: h = 28; the first pair is wide enough but is the line's first.
    LINE_FLD *line = addReadLine(
        fld, 0, 40, {{0, 29, kA}, {70, 99, kB}, {104, 133, kC}, {138, 167, kD}, {172, 201, kE}});
    ASSERT_EQ(insertWordSpaces(line, &page), 1);
    // The word rule weighs a gap against the one before it, which the first pair lacks, so even 41
    // against a threshold of 28 adds nothing.
    EXPECT_EQ(codesOf(line->Rrp), (std::vector<uint16_t>{kA, kB, kC, kD, kE}));
}

TEST_F(FieldFinishing, LineEndFlags) {
    // Field right edge 1000, rectW + interW 50: a line ending 89 before it continues, 91 before
    // it ends a paragraph; a period ends one anywhere; the last line always does.
    FLD *fld = addTextFld(&list, 0, 0, 1000, 400);
    LINE_FLD *period = addReadLine(fld, 0, 40, {{0, 39, kYama}, {40, 79, 0x8142}});
    LINE_FLD *close = addReadLine(fld, 50, 90, {{0, 39, kYama}, {873, 912, kTa}});
    LINE_FLD *apart = addReadLine(fld, 100, 140, {{0, 39, kYama}, {870, 909, kTa}});
    LINE_FLD *empty = addReadLine(fld, 150, 190, {});
    // A value the function does not write itself: finding 7 again afterwards proves that a line
    // without characters is passed over, not set to 0 or 1.
    empty->lineByteA = 7;
    // This line runs to 999, right up to the field's edge, so by distance it would continue. It is
    // flagged only for being the last.
    LINE_FLD *last = addReadLine(fld, 200, 240, {{0, 39, kYama}, {960, 999, kTa}});
    ASSERT_EQ(setLineEndFlags(fld), 1);
    EXPECT_EQ(period->lineByteA, 1);
    EXPECT_EQ(close->lineByteA, 0);
    EXPECT_EQ(apart->lineByteA, 1);
    EXPECT_EQ(empty->lineByteA, 7);
    EXPECT_EQ(last->lineByteA, 1);
}

// A table line's digit runs are handed to the number-separator fix (１２、３４５ gets ， for
// 、) when every other character is one of ＋ − ￥ ＄ ￡ ％ ＠ △ ▲ ▽ ▼ ↑ ↓; any other symbol or
// a kanji leaves the line as read, and a line without characters ends the scan.
TEST_F(FieldFinishing, TableDigitRunsJoinOverTheSymbolSet) {
    // The accepted codes include the runs 0x81A2 to 0x81A5 and 0x81AA to 0x81AB. The refused
    // 0x81A6 and 0x81A9 sit right beside them, so a range one code too wide fails here.
    const struct {
        uint16_t symbol;
        bool joined;
    } rows[] = {{0x817B, true},  {0x817C, true},  {0x818F, true},  {0x8190, true},
                {0x8192, true},  {0x8193, true},  {0x8197, true},  {0x81A2, true},
                {0x81A3, true},  {0x81A4, true},  {0x81A5, true},  {0x81AA, true},
                {0x81AB, true},  {0x81A6, false}, {0x81A9, false}, {0x8180, false},
                {kYama, false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.symbol);
        FLD *fld = addTextFld(&list, 0, 0, 1000, 200, 103);
        // Reads 1 2 、 3 4 5, the symbol, then 6. The separator is the third record, with three
        // digits behind it, and is the one the fix may turn from 0x8141 into 0x8143.
        auto digitLine = [&](int32_t top) {
            return addReadLine(fld, top, top + 39,
                               {{0, 39, 0x8250}, {40, 79, 0x8251}, {80, 119, 0x8141},
                                {120, 159, 0x8252}, {160, 199, 0x8253}, {200, 239, 0x8254},
                                {240, 279, row.symbol}, {280, 319, 0x8255}});
        };
        LINE_FLD *first = digitLine(0);
        addReadLine(fld, 50, 89, {});
        // The same characters as the first line, so where the first line is joined, only the empty
        // line between them can account for the difference.
        LINE_FLD *afterEmpty = digitLine(100);
        ASSERT_EQ(fixTableNumberSeparators(fld), 1);
        EXPECT_EQ(codesOf(first->Rrp)[2], row.joined ? 0x8143 : 0x8141);
        EXPECT_EQ(codesOf(afterEmpty->Rrp)[2], 0x8141) << "after a line without characters";
        freeFldList(&list);
    }
}

TEST_F(FieldFinishing, RubyReadingsFollowTheirKanjiBetweenTheMarks) {
    RubyInfo given{};
    setRubyInfo(&given);
    // Null ruby information and the marks filled in by setRubyInfo must give the same line, so the
    // defaults of both ways have to stay equal.
    for (RubyInfo *info : {static_cast<RubyInfo *>(nullptr), &given}) {
        SCOPED_TRACE(info == nullptr ? "null ruby information" : "setRubyInfo marks");
        FLD *fld = addTextFld(&list, 0, 0, 1000, 100);
        fld->mode.rubyParenthesis = 1;
        fld->mode.rubyInfo = info;
        // The first two kana stand over the kanji at 100-139 and the third over the one at
        // 140-179. The character at 200 has no reading above it.
        LINE_FLD *ruby =
            addReadLine(fld, 0, 15, {{100, 115, 0x82E2}, {120, 135, 0x82DC}, {145, 160, 0x82BE}});
        // Marks the line as ruby, to be merged into the line below it.
        ruby->lineByteB = 2;
        LINE_FLD *base =
            addReadLine(fld, 20, 60, {{100, 139, kYama}, {140, 179, kTa}, {200, 239, 0x82CC}});
        ASSERT_EQ(mergeRubyIntoLines(fld), 1);
        EXPECT_EQ(countLineFld(fld->Lp), 1);
        EXPECT_EQ(fld->Lp->Np, base);
        // The two neighbouring kanji form one group: the first mark goes before them, then after
        // them come the three kana between the second and third marks. The last character follows
        // untouched.
        EXPECT_EQ(codesOf(base->Rrp), (std::vector<uint16_t>{0x81F4, kYama, kTa, 0x81E1, 0x82E2,
                                                             0x82DC, 0x82BE, 0x81E2, 0x82CC}));
        freeFldList(&list);
    }
}

TEST_F(FieldFinishing, MarkStringsDecode) {
    // Left uninitialised, so the zero that ends each decoded mark has to be written by the
    // decoder.
    uint16_t marks[3][RUBY_MARK_CAPACITY];
    // A lead byte 0x81 with no second byte is dropped. Alone it leaves an empty mark, after a full
    // character it leaves that character. The middle string mixes a one-byte A with a two-byte
    // code, and each takes one element.
    const RubyInfo cut{"\x81", "A\x81\xE1", "\x81\xF4\x81"};
    ASSERT_EQ(decodeRubyMarks(marks, &cut), 1);
    EXPECT_EQ(marks[0][0], 0);
    EXPECT_EQ(marks[1][0], 'A');
    EXPECT_EQ(marks[1][1], 0x81E1);
    EXPECT_EQ(marks[1][2], 0);
    EXPECT_EQ(marks[2][0], 0x81F4);
    EXPECT_EQ(marks[2][1], 0);
    // A null string falls back to its default mark, 0x81F4 or 0x81E2, while the given one is used
    // as it is. This differs from the cut string above, which decodes to an empty mark and gets no
    // default.
    const RubyInfo partial{nullptr, "(", nullptr};
    ASSERT_EQ(decodeRubyMarks(marks, &partial), 1);
    EXPECT_EQ(marks[0][0], 0x81F4);
    EXPECT_EQ(marks[1][0], '(');
    EXPECT_EQ(marks[2][0], 0x81E2);
}

// The inserted record directly follows the one passed in and carries the given code as its sole
// candidate. It stands for no ink, so its box stays zero, and PASS 30 is set on it.
TEST_F(FieldFinishing, AMarkRecordHasNoBox) {
    FLD *fld = addTextFld(&list, 0, 0, 1000, 40);
    LINE_FLD *line = addReadLine(fld, 0, 40, {{0, 39, kYama}});
    ASSERT_EQ(insertCodeRecgAfter(line->Rrp->Np, 0x81E1), 1);
    const RECG *mark = line->Rrp->Np->Np;
    EXPECT_EQ(mark->code[0], 0x81E1);
    EXPECT_EQ(mark->PASS, 30);
    EXPECT_EQ(mark->candCount, 1);
    EXPECT_EQ(mark->box[2], 0);
}

}  // namespace
