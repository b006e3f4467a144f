// Two touching characters of a horizontal company name with their ink shared out again, the
// painting of run components, and the copy of a reading into a page character.
#include <string>
#include <vector>

#include "bit_images.h"
#include "correction_kit.h"
#include "correction/items_stage.h"
#include "enomen_kinds.h"
#include "segmentation/segmentation_stage.h"
#include "item_checks.h"
#include "synthetic_images.h"

namespace {

using correctiontest::card;
using correctiontest::CorrectionTest;
using correctiontest::ItemList;
using correctiontest::recgAt;
using correctiontest::RecogCall;
using correctiontest::text;

using TouchingChars = CorrectionTest;

using Box = std::array<int32_t, 4>;

constexpr uint16_t kYama = 0x8E52;  // 山
constexpr uint16_t kTa = 0x9363;    // 田

Box boxOf(const RECG *r) {
    return {r->box[0], r->box[1], r->box[2], r->box[3]};
}

// The page: the left character's body with a bar reaching into the right box, the right
// character's body, and optionally a small mark at the right box's upper left.
struct TouchingPage {
    vqtest::Pict bits = vqtest::makeBits(200, 200);
    ImageInfo info{};
    explicit TouchingPage(bool mark, bool joined = false) {
        vqtest::fillBits(*bits, 13, 103, 35, 126);
        vqtest::fillBits(*bits, 36, 110, 44, 112);
        vqtest::fillBits(*bits, 48, 103, 66, 126);
        if (mark) vqtest::fillBits(*bits, 41, 101, 43, 104);
        if (joined) vqtest::fillBits(*bits, 45, 110, 47, 112);
        info.pict[0] = *bits;
    }
};

const std::string kTouchingHead = "card 200 200\nfield 0 0 199 199 dir=h\nline 0 95 199 135\n";
const std::string kLeft = "char 10 100 39 129 山:900 出:1000 kind=C step=1\n";
const std::string kRight = "char 40 100 69 129 田:950 由:1100 kind=C step=1\n";

// The images of the union (10, 100) .. (69, 129): the left character, with the mark, the right
// one, with the mark.
const Box kA = {3, 3, 34, 26};
const Box kAM = {3, 1, 34, 26};
const Box kB = {38, 3, 56, 26};
const Box kBM = {31, 1, 56, 26};

TEST_F(TouchingChars, InkSharedOutAgainWhenTheReadingsImprove) {
    TouchingPage page(false);
    recogniser().answer(kA, {{{kYama, 300}, {0x8F6F, 700}}});
    recogniser().answer(kB, {{{kTa, 400}}});
    auto built = card(kTouchingHead + kLeft + kRight);
    ItemList items(built->fields());
    EXPECT_EQ(splitTouchingCompanyChars(items.get(), &page.info), 0);
    const RECG *l = recgAt(built->fields(), 0);
    const RECG *r = recgAt(built->fields(), 1);
    EXPECT_EQ(boxOf(l), (Box{13, 103, 44, 126}));
    EXPECT_EQ(boxOf(r), (Box{48, 103, 66, 126}));
    EXPECT_EQ(correctiontest::codesOf(l), (std::vector<uint16_t>{kYama, 0x8F6F}));
    EXPECT_EQ(l->outCode, kYama);
    EXPECT_EQ(l->score, 300);
    EXPECT_EQ(r->score, 400);
    EXPECT_EQ(l->PASS, -2);
    EXPECT_EQ(r->PASS, -2);
    EXPECT_EQ(kindByte(l), 'C');
    // The kind set, the two readings and the line rules from each character.
    std::vector<std::string> services;
    for (const RecogCall &call : recogniser().calls()) services.push_back(call.service);
    EXPECT_EQ(services, (std::vector<std::string>{
                            "selectCharKindSet", "recogCharBox", "recogCharBox", "refineRecgCuts",
                            "rerecogLineFromRecg", "fixNarrowSymbolsFromRecg", "refineRecgCuts",
                            "rerecogLineFromRecg", "fixNarrowSymbolsFromRecg"}));
    EXPECT_EQ(recogniser().calls()[0].args, std::vector<int32_t>{20});
    EXPECT_EQ(recogniser().calls()[1].args, std::vector<int32_t>{1});
    EXPECT_EQ(recogniser().calls()[3].box, (Box{13, 103, 44, 126}));
}

TEST_F(TouchingChars, PairsLeftAlone) {
    struct Case {
        const char *name;
        std::string chars;
        bool joined;
        int yama, ta;  // the distances the readings answer
        size_t reads;  // recogCharBox calls
    };
    const std::vector<Case> cases = {
        {"no better", kLeft + kRight, false, 1000, 850, 2},
        {"one component", kLeft + kRight, true, 300, 400, 0},
        {"apart", kLeft + "char 47 100 69 129 田:950 由:1100 kind=C step=1\n", false, 300, 400, 0},
        {"equal distances", kLeft + "char 40 100 69 129 田:900 由:1100 kind=C step=1\n", false, 300,
         400, 0},
        {"one candidate", kLeft + "char 40 100 69 129 田:950 kind=C step=1\n", false, 300, 400, 0},
        {"second not worse", kLeft + "char 40 100 69 129 田:950 由:950 kind=C step=1\n", false, 300,
         400, 0},
        {"not a company",
         "char 10 100 39 129 山:900 出:1000 kind=E step=1\n"
         "char 40 100 69 129 田:950 由:1100 kind=E step=1\n",
         false, 300, 400, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TouchingPage page(false, c.joined);
        recogniser() = {};
        recogniser().answer(kA, {{{kYama, static_cast<int16_t>(c.yama)}}});
        recogniser().answer(kB, {{{kTa, static_cast<int16_t>(c.ta)}}});
        auto built = card(kTouchingHead + c.chars);
        ItemList items(built->fields());
        splitTouchingCompanyChars(items.get(), &page.info);
        EXPECT_EQ(boxOf(recgAt(built->fields(), 0)), (Box{10, 100, 39, 129}));
        size_t reads = 0;
        for (const RecogCall &call : recogniser().calls()) reads += call.service == "recogCharBox";
        EXPECT_EQ(reads, c.reads);
    }
    // A character carrying a split record is left alone.
    TouchingPage page(false);
    recogniser() = {};
    auto built = card(kTouchingHead + kLeft + kRight);
    RECG *l = recgAt(built->fields(), 0);
    RECG split{};
    l->Dp = &split;
    ItemList items(built->fields());
    splitTouchingCompanyChars(items.get(), &page.info);
    l->Dp = nullptr;
    EXPECT_EQ(recogniser().calls().size(), 1u);  // the kind set only
}

TEST_F(TouchingChars, MarkGoesWithTheBetterSide) {
    struct Case {
        const char *name;
        int a, am, b, bm;
        Box left, right;
    };
    const std::vector<Case> cases = {
        {"with the left", 600, 300, 600, 500, {13, 101, 44, 126}, {48, 103, 66, 126}},
        {"with the right", 600, 700, 600, 200, {13, 103, 44, 126}, {41, 101, 66, 126}},
        {"neither beats the pair", 900, 1000, 1000, 950, {10, 100, 39, 129}, {40, 100, 69, 129}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TouchingPage page(true);
        recogniser() = {};
        recogniser().answer(kA, {{{kYama, static_cast<int16_t>(c.a)}}});
        recogniser().answer(kAM, {{{kYama, static_cast<int16_t>(c.am)}}});
        recogniser().answer(kB, {{{kTa, static_cast<int16_t>(c.b)}}});
        recogniser().answer(kBM, {{{kTa, static_cast<int16_t>(c.bm)}}});
        auto built = card(kTouchingHead + kLeft + kRight);
        ItemList items(built->fields());
        splitTouchingCompanyChars(items.get(), &page.info);
        EXPECT_EQ(boxOf(recgAt(built->fields(), 0)), c.left);
        EXPECT_EQ(boxOf(recgAt(built->fields(), 1)), c.right);
    }
}

TEST_F(TouchingChars, StrokeAcrossBothIsPaintedWithBoth) {
    // An underline below both characters, apart from their bodies, reaches over more than half
    // of each: both readings see it.
    TouchingPage page(false);
    vqtest::fillBits(*page.bits, 12, 128, 68, 129);
    recogniser().answer({2, 3, 58, 29}, {{{kYama, 300}}});
    auto built = card(kTouchingHead + kLeft + kRight);
    ItemList items(built->fields());
    splitTouchingCompanyChars(items.get(), &page.info);
    EXPECT_EQ(boxOf(recgAt(built->fields(), 0)), (Box{12, 103, 68, 129}));
    EXPECT_EQ(boxOf(recgAt(built->fields(), 1)), (Box{12, 103, 68, 129}));
    // Without it each reads its own ink, which is not scripted: nothing changes.
    TouchingPage plain(false);
    auto other = card(kTouchingHead + kLeft + kRight);
    ItemList otherItems(other->fields());
    splitTouchingCompanyChars(otherItems.get(), &plain.info);
    EXPECT_EQ(boxOf(recgAt(other->fields(), 0)), (Box{10, 100, 39, 129}));
}

TEST_F(TouchingChars, PaintingRunComponents) {
    vqtest::Pict page = vqtest::makeBits(100, 40);
    vqtest::fillBits(*page, 20, 12, 25, 14);
    vqtest::fillBits(*page, 40, 20, 44, 21);
    const int32_t rect[4] = {10, 10, 59, 29};
    ASSERT_EQ(labelRunComponentsInRect(page->data, page->cje, page->height, rect), 1);
    RL_COMP *list = runComponentList;
    runComponentList = nullptr;
    ASSERT_NE(list, nullptr);

    vqtest::Pict image = vqtest::makeBits(50, 20);
    int32_t out[4];
    EXPECT_EQ(paintRunComponents(list, image.get(), 10, 10, out), 0);
    EXPECT_EQ((Box{out[0], out[1], out[2], out[3]}), (Box{10, 2, 34, 11}));
    EXPECT_EQ(vqtest::countBits(*image), 6 * 3 + 5 * 2);

    // Runs starting right of page column 15 start there; the others are as they are.
    vqtest::Pict from = vqtest::makeBits(50, 20);
    paintRunComponentsFromColumn(list, from.get(), 10, 10, out, 15);
    EXPECT_EQ((Box{out[0], out[1], out[2], out[3]}), (Box{5, 2, 34, 11}));
    EXPECT_EQ(vqtest::countBits(*from), 11 * 3 + 30 * 2);
    // Runs ending left of page column 50 end there.
    vqtest::Pict to = vqtest::makeBits(50, 20);
    paintRunComponentsToColumn(list, to.get(), 10, 10, out, 50);
    EXPECT_EQ((Box{out[0], out[1], out[2], out[3]}), (Box{10, 2, 40, 11}));
    EXPECT_EQ(vqtest::countBits(*to), 31 * 3 + 11 * 2);
    freeRunComponentList(list);

    // An empty list paints nothing and has no inked area, even on an inked image.
    RL_COMP empty{};
    empty.next = empty.prev = &empty;
    EXPECT_EQ(paintRunComponents(&empty, image.get(), 0, 0, out), 0);
    EXPECT_EQ((Box{out[0], out[1], out[2], out[3]}), (Box{-1, -1, -1, -1}));
}

TEST_F(TouchingChars, CopyOfAReadingIntoAPageCharacter) {
    vqtest::Pict page = vqtest::makeBits(200, 200);
    auto built = card(kTouchingHead + "char 10 100 39 129 ッ:900 ツ:1000 kind=C step=1\n" + kRight);
    RECG *small = recgAt(built->fields(), 0);
    LINE_FLD *line = built->fields()->Np->Lp->Np;
    RECG read{};
    read.candCount = 2;
    read.code[0] = 0x8363;  // ツ
    read.dist[0] = 500;
    read.code[1] = 0x8362;  // ッ
    read.dist[1] = 600;
    read.box[0] = 1;
    read.box[1] = 2;
    read.box[2] = 20;
    read.box[3] = 25;
    // A small kana read as its large partner stays small.
    EXPECT_EQ(copyRecogIntoRecg(small, &read, 10, 100, built->fields()->Np, line, page.get()), 0);
    EXPECT_EQ(small->code[0], 0x8362);
    EXPECT_EQ(small->outCode, 0x8362);
    EXPECT_EQ(small->score, 600);
    EXPECT_EQ(boxOf(small), (Box{11, 102, 30, 125}));
    EXPECT_EQ(small->PASS, -2);
    // A full-width space changes nothing.
    RECG *right = recgAt(built->fields(), 1);
    read.code[0] = 0x8140;
    recogniser() = {};
    copyRecogIntoRecg(right, &read, 10, 100, built->fields()->Np, line, page.get());
    EXPECT_EQ(right->code[0], kTa);
    EXPECT_EQ(boxOf(right), (Box{40, 100, 69, 129}));
    EXPECT_TRUE(recogniser().calls().empty());
}

}  // namespace
