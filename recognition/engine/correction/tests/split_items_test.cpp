// Boxes of vertical text holding two or four characters: the 2 x 2 company form in one box,
// two wide boxes of a stacked form, pairs of wide doubtful boxes, and the centre gap column.
#include <string>
#include <vector>

#include "bit_images.h"
#include "correction_kit.h"
#include "correction_services.h"
#include "correction/items_stage.h"
#include "enomen_kinds.h"
#include "segmentation/field_recog_stage.h"
#include "item_checks.h"
#include "synthetic_images.h"

namespace {

using correctiontest::card;
using correctiontest::CorrectionTest;
using correctiontest::ItemList;
using correctiontest::itemRows;
using correctiontest::recgAt;
using correctiontest::RecogCall;
using correctiontest::segmentsConsistent;
using correctiontest::text;

using SplitItems = CorrectionTest;

// The codes are Shift-JIS values, the form in which the tests compare code and outCode; the card
// descriptions spell the same characters in plain text.
constexpr uint16_t kKabu = 0x8A94;   // 株
constexpr uint16_t kShiki = 0x8EAE;  // 式
constexpr uint16_t kKai = 0x89EF;    // 会
constexpr uint16_t kSha = 0x8ED0;    // 社
constexpr uint16_t kJin = 0x906C;    // 人

// One vertical field with a line across columns 90 to 190. The text ends in a newline so that char
// rows can be appended directly, and the boxes from 100 to 179 used below lie inside the line.
const std::string kVertical = "card 400 400\nfield 0 0 399 399 dir=v\nline 90 0 190 399\n";

// Edges are inclusive, so 100 to 139 is 40 pixels wide. Each entry in cands is a character with
// its distance, where a larger distance is a worse reading: 株:1500 is a doubtful 株.
std::string itemChar(int left, int top, int right, int bottom, const std::string &cands, char kind,
                     int step = 2) {
    return "char " + std::to_string(left) + " " + std::to_string(top) + " " +
           std::to_string(right) + " " + std::to_string(bottom) + " " + cands + " kind=" + kind +
           " step=" + std::to_string(step) + "\n";
}

// A page with ImageInfo whose first record shares its pixels.
struct Page {
    // bits must stay declared before info, since the constructor copies its header into the first
    // record. It also has to live as long as info is used, because the pixels belong to it.
    vqtest::Pict bits = vqtest::makeBits(400, 400);
    ImageInfo info{};
    Page() { info.pict[0] = *bits; }
};

// The 2 x 2 block in the box 100 .. 139: four blobs with empty columns and rows 117 .. 121.
void drawBlock(CPict &page) {
    vqtest::fillBits(page, 102, 102, 116, 116);
    vqtest::fillBits(page, 122, 102, 137, 116);
    vqtest::fillBits(page, 102, 122, 116, 137);
    vqtest::fillBits(page, 122, 122, 137, 137);
}

// The four parts of the block cut at the valleys (column and row 117), as read.
void scriptQuarters(correctiontest::ScriptedRecogniser &r, uint16_t upperLeft, uint16_t lowerLeft) {
    // Answers are keyed by the exact rectangle. The valley column and row 117 go to the left and
    // upper parts and the others start at 118, so the parts don't overlap. The right column holds
    // 株式 and the left 会社, as vertical text runs from right to left. A different lowerLeft breaks
    // the company form while every part still reads.
    r.answer({118, 100, 139, 117}, {{{kKabu, 300}}});
    r.answer({118, 118, 139, 139}, {{{kShiki, 300}}});
    r.answer({100, 100, 117, 117}, {{{upperLeft, 300}}});
    r.answer({100, 118, 117, 139}, {{{lowerLeft, 300}}});
}

// The block is replaced by its quarters when they spell 株式会社 and the item holds no company form
// yet. Otherwise the single 株 stays, even though all four parts have readings.
TEST_F(SplitItems, SquareBoxOfACompanyFormBecomesFourCharacters) {
    Page page;
    drawBlock(*page.bits);
    struct Case {
        const char *name;
        std::string chars;
        uint16_t lowerLeft;
        // The expected items, each as kind, step and text: C:2:株式会社 is an item of kind C at step
        // 2.
        std::string rows;
    };
    const std::string block = itemChar(100, 100, 139, 139, "株:1500", 'C');
    const std::vector<Case> cases = {
        {"alone", block, kSha, "C:2:株式会社"},
        {"last after a name", itemChar(100, 40, 139, 79, "山:300", 'C') + block, kSha,
         "C:2:山株式会社"},
        {"other reading", block, kJin, "C:2:株"},
        {"already a company form",
         itemChar(100, 0, 139, 39, "会:300", 'C') + itemChar(100, 45, 139, 84, "社:300", 'C') +
             block,
         kSha, "C:2:会社株"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the answers and the call log of the previous case, so that one case's readings
        // can't serve the next.
        recogniser() = {};
        scriptQuarters(recogniser(), kKai, c.lowerLeft);
        auto built = card(kVertical + c.chars);
        ItemList items(built->fields());
        // The result is 0 whether or not a box was split, so the rows below are what tells the
        // cases apart.
        EXPECT_EQ(splitStackedCompanyForms(items.get(), &page.info), 0);
        EXPECT_TRUE(segmentsConsistent(items.get()));
        EXPECT_EQ(itemRows(items.get()), c.rows);
    }
    scriptQuarters(recogniser(), kKai, kSha);
    auto built = card(kVertical + block);
    ItemList items(built->fields());
    splitStackedCompanyForms(items.get(), &page.info);
    // The order is right column first, top to bottom, then the left column. The boxes are the cuts
    // themselves, untrimmed, and each part takes the kind and step of the box it came from.
    const std::vector<correctiontest::CharRow> expected = {
        {"株", {118, 100, 139, 117}, 'C', 2},
        {"式", {118, 118, 139, 139}, 'C', 2},
        {"会", {100, 100, 117, 117}, 'C', 2},
        {"社", {100, 118, 117, 139}, 'C', 2},
    };
    EXPECT_EQ(correctiontest::chars(built->fields()), expected);
    // The new character carries the part's own reading: 社 at 300, not the 1500 of the whole box.
    EXPECT_EQ(recgAt(built->fields(), 3)->outCode, kSha);
    EXPECT_EQ(recgAt(built->fields(), 3)->score, 300);
    EXPECT_EQ(recogniser().calls().front(), (RecogCall{"selectCharKindSet", {}, {20}}));
}

// The same block is run twice with answers for the ink bounds alone. The upper right cut, 118 to
// 139 by 100 to 117, shrinks to 122 to 137 by 102 to 116, and it matches its answer only after
// that.
TEST_F(SplitItems, LeftColumnReadOnlyAfterTrimming) {
    Page page;
    drawBlock(*page.bits);
    // Only the parts trimmed to their ink read; the untrimmed cuts read nothing.
    recogniser().answer({122, 102, 137, 116}, {{{kKabu, 300}}});
    recogniser().answer({122, 122, 137, 137}, {{{kShiki, 300}}});
    recogniser().answer({102, 102, 116, 116}, {{{kKai, 300}}});
    recogniser().answer({102, 122, 116, 137}, {{{kSha, 300}}});
    const std::string description = kVertical + itemChar(100, 100, 139, 139, "株:1500", 'C');
    auto untrimmed = card(description);
    ItemList untrimmedItems(untrimmed->fields());
    splitStackedCompanyForms(untrimmedItems.get(), &page.info);
    EXPECT_EQ(text(untrimmed->fields()), "株");

    // Both directions are needed, because an answer is found only when all four edges agree.
    eng::correctionServices().shrinkRectTopBottomToInk = ::shrinkRectTopBottomToInk;
    eng::correctionServices().shrinkRectLeftRightToInk = ::shrinkRectLeftRightToInk;
    auto built = card(description);
    ItemList items(built->fields());
    splitStackedCompanyForms(items.get(), &page.info);
    EXPECT_EQ(text(built->fields()), "株式会社");
    // Index 2 is the upper left part, 会. It keeps the trimmed box that was read, not the cut from
    // 100 to 117.
    EXPECT_EQ(correctiontest::chars(built->fields())[2].box,
              (std::array<int32_t, 4>{102, 102, 116, 116}));
}

TEST_F(SplitItems, UnassignedItemsOnlyWithoutVerticalCompanies) {
    Page page;
    drawBlock(*page.bits);
    scriptQuarters(recogniser(), kKai, kSha);
    // No vertical company item: the unassigned one is worked on.
    auto built = card(kVertical + itemChar(100, 100, 139, 139, "株:1500", '7', 0));
    // The parts inherit kind 7 and step 0 from the box; the split does not turn them into a
    // company item.
    ItemList items(built->fields());
    splitStackedCompanyForms(items.get(), &page.info);
    EXPECT_EQ(itemRows(items.get()), "7:0:株式会社");
    EXPECT_TRUE(segmentsConsistent(items.get()));
    // With a vertical company item elsewhere it is not.
    auto both = card(kVertical + itemChar(100, 100, 139, 139, "株:1500", '7', 0) +
                     "field 200 0 399 399 dir=v\nline 250 0 290 399\n" +
                     itemChar(250, 0, 289, 39, "山:300", 'C'));
    // The scripted answers are still in place, so the quarters would read as before. The box stays
    // whole because of the C item in the second field.
    ItemList bothItems(both->fields());
    splitStackedCompanyForms(bothItems.get(), &page.info);
    EXPECT_EQ(itemRows(bothItems.get()), "7:0:株 C:2:山");
}

// Two boxes 80 x 40 one above the other (100 .. 139 and 145 .. 184); the upper one's ink has
// its empty columns from 137, the lower one's from 137 + shift.
void drawWidePair(CPict &page, int shift) {
    // The upper gap is columns 137 to 141. With shift 7 the lower gap is 144 to 148, with shift 8
    // it is 145 to 149.
    vqtest::fillBits(page, 102, 102, 136, 137);
    vqtest::fillBits(page, 142, 102, 177, 137);
    vqtest::fillBits(page, 102, 147, 136 + shift, 182);
    vqtest::fillBits(page, 142 + shift, 147, 177, 182);
}

// Valleys 7 columns apart still count as one cut through both boxes; at 8 apart the boxes stay
// whole. The halves are scripted for both shifts, so missing readings can't be the cause. After
// the split the text runs down both right halves and then down both left halves.
TEST_F(SplitItems, WideBoxPairSplitWhenTheirValleysAgree) {
    struct Case {
        int shift;
        std::string text;
    };
    for (const Case &c : std::vector<Case>{{7, "株式会社"}, {8, "株会"}}) {
        SCOPED_TRACE(c.shift);
        Page page;
        drawWidePair(*page.bits, c.shift);
        recogniser() = {};
        // The valley column ends the left half and the right half starts one further on: 137 and
        // 138 in the upper box, 144 and 145 in the lower one at shift 7.
        recogniser().answer({138, 100, 179, 139}, {{{kKabu, 300}}});
        recogniser().answer({138 + c.shift, 145, 179, 184}, {{{kShiki, 300}}});
        recogniser().answer({100, 100, 137, 139}, {{{kKai, 300}}});
        recogniser().answer({100, 145, 137 + c.shift, 184}, {{{kSha, 300}}});
        auto built = card(kVertical + itemChar(100, 100, 179, 139, "株:1500", 'C') +
                          itemChar(100, 145, 179, 184, "会:1500", 'C'));
        ItemList items(built->fields());
        splitStackedCompanyForms(items.get(), &page.info);
        EXPECT_TRUE(segmentsConsistent(items.get()));
        EXPECT_EQ(text(built->fields()), c.text);
    }
}

// A box 80 x 40 at top y holding two blobs with empty columns 138 .. 142.
void drawWideBox(CPict &page, int y) {
    // The box is 100 to 179 with its middle at 140, which lies in the empty columns, so 140 is the
    // column where the halves are cut.
    vqtest::fillBits(page, 102, y + 2, 137, y + 37);
    vqtest::fillBits(page, 143, y + 2, 177, y + 37);
}

// 80 by 40 is a ratio of 2, above the 1.96 limit, and 1200 is above the distance limit of 1000, so
// with kind 7 the box qualifies for splitting.
std::string wideBox(int y, char kind = '7') {
    return itemChar(100, y, 179, y + 39, "田:1200", kind, 0);
}

// Exactly two qualifying boxes in a row are split; one alone or three together stay whole. A
// character before the pair doesn't matter, but another kind or a distance of 999 in one box does.
TEST_F(SplitItems, PairsOfWideDoubtfulBoxes) {
    Page page;
    for (int y : {100, 145, 190}) drawWideBox(*page.bits, y);
    auto script = [&](int y, uint16_t right, uint16_t left) {
        // Both halves include the gap column 140, unlike the stacked form cuts above, where the
        // halves don't share a column.
        recogniser().answer({140, y, 179, y + 39}, {{{right, 900}}});
        recogniser().answer({100, y, 140, y + 39}, {{{left, 900}}});
    };
    script(100, kKabu, kKai);
    script(145, kShiki, kSha);
    // The third box has readings too, so the case of three isn't left whole for lack of them.
    script(190, kJin, kJin);
    struct Case {
        const char *name;
        std::string chars;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"two", wideBox(100) + wideBox(145), "株式会社"},
        {"three", wideBox(100) + wideBox(145) + wideBox(190), "田田田"},
        {"one", wideBox(100), "田"},
        {"two after a character",
         itemChar(100, 40, 139, 79, "山:300", '7', 0) + wideBox(100) + wideBox(145), "山株式会社"},
        {"not unassigned", wideBox(100, 'C') + wideBox(145, 'C'), "田田"},
        {"sure readings", itemChar(100, 100, 179, 139, "田:999", '7', 0) + wideBox(145), "田田"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(kVertical + c.chars);
        ItemList items(built->fields());
        // The result is 1 even when nothing was split, so the text has to be compared as well.
        EXPECT_EQ(splitWideVerticalPairs(items.get(), &page.info), 1);
        EXPECT_TRUE(segmentsConsistent(items.get()));
        EXPECT_EQ(text(built->fields()), c.text);
    }
    // One half that does not read leaves the pair whole.
    recogniser().answer({100, 145, 140, 184}, {{{kSha, 1800}}});
    // 1800 is the first distance at which a half is refused. The new answer takes the place of the
    // 900 scripted earlier for the same lower left rectangle.
    auto built = card(kVertical + wideBox(100) + wideBox(145));
    ItemList items(built->fields());
    splitWideVerticalPairs(items.get(), &page.info);
    EXPECT_EQ(text(built->fields()), "田田");
}

TEST_F(SplitItems, HalvesTakeTheBoxKindAndPass) {
    Page page;
    drawWideBox(*page.bits, 100);
    auto built = card(kVertical + "char 100 100 179 139 田:1200 kind=7 step=3 pass=40\n");
    RECG *box = recgAt(built->fields(), 0);
    // 1799 is the last accepted distance. The first candidate decides, so the second one at 1900
    // does no harm.
    recogniser().answer({140, 100, 179, 139}, {{{kKabu, 1799}, {kKai, 1900}}});
    RECG *right = recogHalfRecg(box, 'R', 140, page.bits.get());
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->PASS, 40);
    EXPECT_EQ(kindByte(right), '7');
    EXPECT_EQ(stepByte(right), 3);
    EXPECT_EQ(right->outCode, kKabu);
    EXPECT_EQ(right->score, 1799);
    EXPECT_EQ(recogniser().calls().back().args, std::vector<int32_t>{2});
    // The half is not linked into any list, so the caller has to free it.
    freeRecg(right);
    // At 1800 or without a reading: none.
    recogniser().answer({100, 100, 140, 139}, {{{kKai, 1800}}});
    EXPECT_EQ(recogHalfRecg(box, 'L', 140, page.bits.get()), nullptr);
    EXPECT_EQ(isWideDoubtfulBox(box), 1);
    EXPECT_EQ(isUnassignedWideDoubtfulBox(box), 1);
    // The shape and distance are unchanged; the kind alone makes the box stop counting as
    // unassigned.
    setKindByte(box, 'C');
    EXPECT_EQ(isUnassignedWideDoubtfulBox(box), 0);
}

// 98 by 50 gives 1.96 and passes, 97 by 50 gives 1.94 and fails. Distance 1000 passes and 999
// fails.
TEST_F(SplitItems, WideDoubtfulBoxLimits) {
    struct Case {
        int width, height, dist, wide;
    };
    // 1.96 times as wide as high at 1000 or worse.
    const std::vector<Case> cases = {
        {98, 50, 1000, 1}, {97, 50, 1000, 0}, {98, 50, 999, 0}, {200, 50, 3000, 1}};
    for (const Case &c : cases) {
        RECG r{};
        // Box edges are inclusive and the left and top are zero, so a width of 98 puts the right
        // edge at 97.
        r.box[2] = c.width - 1;
        r.box[3] = c.height - 1;
        r.candCount = 1;
        r.dist[0] = static_cast<int16_t>(c.dist);
        EXPECT_EQ(isWideDoubtfulBox(&r), c.wide) << c.width << " x " << c.height << " " << c.dist;
    }
}

// A sixth of 60 is 10, so with the middle at 30 the gap may lie from 20 to 40, both included. The
// nearest empty column wins, and of two equally near, such as 28 and 32, the right one. Without a
// gap in reach the result is -4.
TEST_F(SplitItems, CentreGapWithinASixthOfTheWidth) {
    struct Case {
        const char *name;
        int left;                // the rectangle's left edge; it is 60 wide, its middle at +30
        std::vector<int> empty;  // empty page columns
        int column;
    };
    const std::vector<Case> cases = {
        {"right at the limit", 0, {40}, 40}, {"right beyond", 0, {41}, -4},
        {"left at the limit", 0, {20}, 20},  {"left beyond", 0, {19}, -4},
        {"equally near", 0, {28, 32}, 32},   {"left nearer", 0, {29, 32}, 29},
        {"the middle", 10, {40}, 40},        {"none", 0, {}, -4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        vqtest::Pict page = vqtest::makeBits(100, 20);
        vqtest::fillBits(*page, 0, 0, 99, 19);
        for (int x : c.empty) vqtest::fillBits(*page, x, 0, x, 19, false);
        // The rectangle is 60 wide with inclusive edges. The column returned is counted from the
        // page's edge, not the rectangle's: with left at 10 the middle is page column 40.
        const int32_t rect[4] = {c.left, 2, c.left + 59, 17};
        EXPECT_EQ(findCentreGapColumn(page.get(), rect), c.column);
    }
    // Only the rectangle's rows count: ink below it does not close the gap.
    vqtest::Pict page = vqtest::makeBits(100, 20);
    vqtest::fillBits(*page, 0, 0, 99, 19);
    vqtest::fillBits(*page, 35, 0, 35, 9, false);
    const int32_t rect[4] = {0, 0, 59, 9};
    EXPECT_EQ(findCentreGapColumn(page.get(), rect), 35);
    // A picture without pixels gives -1, distinct from the -4 for a page without a usable gap.
    CPict empty;
    InitCPictInfo(&empty);
    EXPECT_EQ(findCentreGapColumn(&empty, rect), -1);
}

// The copy carries the candidates, the box and recgWordB, and sets outCode and score to the best
// candidate, 株 at 1500. The kind is left alone, so the target stays 7 though the source is C.
TEST_F(SplitItems, ResultCopy) {
    auto built = card(kVertical + "char 100 100 139 139 株:1500 会:1600 kind=C step=2\n" +
                      "char 100 150 139 189 社:300 kind=7\n");
    RECG *source = recgAt(built->fields(), 0);
    RECG *target = recgAt(built->fields(), 1);
    source->recgWordB = 5;
    copyRecgResult(target, source);
    EXPECT_EQ(correctiontest::codesOf(target), (std::vector<uint16_t>{kKabu, kKai}));
    EXPECT_EQ(target->box[1], 100);
    EXPECT_EQ(target->recgWordB, 5);
    EXPECT_EQ(target->outCode, kKabu);
    EXPECT_EQ(target->score, 1500);
    EXPECT_EQ(kindByte(target), '7');
}

}  // namespace

namespace {

using correctiontest::card;
using correctiontest::ItemList;
using correctiontest::text;

using SplitItemsMemory = correctiontest::CorrectionTest;

#ifdef VQ_FAULT_INJECTION
// When no characters can be allocated, both splits must leave the lists linked and the text as it
// was, and still return their usual 0 and 1.
TEST_F(SplitItemsMemory, NoPartsLeaveTheBoxesWhole) {
    Page page;
    drawBlock(*page.bits);
    for (int y : {300, 345}) drawWideBox(*page.bits, y);
    scriptQuarters(recogniser(), kKai, kSha);
    auto built = card(kVertical + itemChar(100, 100, 139, 139, "株:1500", 'C'));
    auto pair = card(kVertical + wideBox(300) + wideBox(345));
    RECG *block = recgAt(built->fields(), 0);
    RECG *parts[4] = {};
    ItemList items(built->fields());
    ItemList pairItems(pair->fields());
    {
        // The cards and item lists are built before this point because they need memory
        // themselves. The block ends the shortage before the results are checked.
        correctiontest::PoolExhaustion exhausted;
        EXPECT_EQ(splitBoxIntoQuarters(page.bits.get(), block, parts), -1);
        EXPECT_EQ(recogHalfRecg(recgAt(pair->fields(), 0), 'L', 140, page.bits.get()), nullptr);
        EXPECT_EQ(splitStackedCompanyForms(items.get(), &page.info), 0);
        EXPECT_EQ(splitWideVerticalPairs(pairItems.get(), &page.info), 1);
    }
    EXPECT_TRUE(correctiontest::segmentsConsistent(items.get()));
    EXPECT_TRUE(correctiontest::segmentsConsistent(pairItems.get()));
    // After a failed split no entry may point to a part, so a caller has nothing to free.
    for (RECG *p : parts) EXPECT_EQ(p, nullptr);
    EXPECT_EQ(text(built->fields()), "株");
    EXPECT_EQ(text(pair->fields()), "田田");
}
#endif

}  // namespace
