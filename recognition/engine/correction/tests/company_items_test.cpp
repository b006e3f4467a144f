// Company and name items: lone company-form words, text before the fixed company name, small
// isolated unassigned segments, and the run measures.
#include <array>
#include <string>
#include <vector>

#include "bit_images.h"
#include "correction_kit.h"
#include "correction/items_stage.h"
#include "enomen_kinds.h"
#include "item_checks.h"
#include "vktalloc9_faults.h"

namespace {

using correctiontest::card;
using correctiontest::CorrectionTest;
using correctiontest::ItemList;
using correctiontest::itemRows;
using correctiontest::segmentsConsistent;

using CompanyItems = CorrectionTest;

using correctiontest::kHead;

// Characters of one kind and step, size x size, touching (each starts on the column where the
// one before ends), from x on top y.
std::string touchingRun(const std::string &utf8Text, int x, int y, char kind, int size = 30) {
    std::string out;
    for (size_t i = 0; i < utf8Text.size(); i += 3, x += size - 1) {
        out += "char " + std::to_string(x) + " " + std::to_string(y) + " " +
               std::to_string(x + size - 1) + " " + std::to_string(y + size - 1) + " " +
               utf8Text.substr(i, 3) + ":100 kind=" + kind + " step=1\n";
    }
    return out;
}

std::string lineOfHeight(int y, int height = 30) {
    return "line 0 " + std::to_string(y) + " 1999 " + std::to_string(y + height - 1) + "\n";
}

std::string checked(FLD *list) {
    ItemList items(list);
    EXPECT_EQ(checkCompanyFormItems(items.get()), 0);
    EXPECT_TRUE(segmentsConsistent(items.get()));
    return itemRows(items.get());
}

TEST_F(CompanyItems, LoneCompanyFormIsUnassigned) {
    struct Case {
        const char *name;
        std::string description;
        std::string rows;
    };
    const std::vector<Case> cases = {
        {"alone", kHead + lineOfHeight(0) + touchingRun("株式会社", 0, 0, 'C'), "7:1:株式会社"},
        // A second line, so the neighbour is an item of its own just right of the word.
        {"name beside",
         kHead + lineOfHeight(0) + touchingRun("株式会社", 0, 0, 'C') + lineOfHeight(0) +
             touchingRun("山田", 140, 0, 'C'),
         "C:1:株式会社 C:1:山田"},
        {"name far",
         kHead + lineOfHeight(0) + touchingRun("株式会社", 0, 0, 'C') + lineOfHeight(0) +
             touchingRun("山田", 300, 0, 'C'),
         "7:1:株式会社 C:1:山田"},
        {"other word", kHead + lineOfHeight(0) + touchingRun("合同会社", 0, 0, 'C'),
         "C:1:合同会社"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(c.description);
        EXPECT_EQ(checked(built->fields()), c.rows);
    }
    auto built = card(kHead + lineOfHeight(0) + touchingRun("株式会社", 0, 0, 'C'));
    checked(built->fields());
    EXPECT_EQ(kindByte(correctiontest::recgAt(built->fields(), 3)), '7');
}

TEST_F(CompanyItems, TextBeforeTheFixedNameLeavesTheItem) {
    auto built = card(kHead + lineOfHeight(0) + touchingRun("ロゴ株式会社光陽", 0, 0, 'C'));
    ItemList items(built->fields());
    checkCompanyFormItems(items.get());
    EXPECT_TRUE(segmentsConsistent(items.get()));
    EXPECT_EQ(itemRows(items.get()), "C:1:株式会社光陽");
    EXPECT_EQ(items.get()->next->left, 58);
    EXPECT_EQ(kindByte(correctiontest::recgAt(built->fields(), 0)), 'g');
    // At the start of the item nothing changes.
    auto plain = card(kHead + lineOfHeight(0) + touchingRun("株式会社光陽ロゴ", 0, 0, 'C'));
    EXPECT_EQ(checked(plain->fields()), "C:1:株式会社光陽ロゴ");
}

TEST_F(CompanyItems, SmallIsolatedSegmentsBecomeNoise) {
    // Assigned text 30 high on the left; a 15-high unassigned mark far to the right.
    std::string assigned;
    for (int row = 0; row < 4; ++row)
        assigned += lineOfHeight(row * 40) + touchingRun("山", 0, row * 40, 'C');
    const std::string small = lineOfHeight(0, 15) + touchingRun("ａ", 800, 0, '7', 15);
    auto four = card(kHead + assigned + small);
    ItemList items(four->fields());
    EXPECT_EQ(markSmallIsolatedSegments(items.get()), 0);
    EXPECT_EQ(kindByte(correctiontest::recgAt(four->fields(), 4)), '8');
    EXPECT_EQ(items.get()->prev->kind, '7');  // the item keeps its kind

    // Three assigned segments: nothing is done.
    std::string three;
    for (int row = 0; row < 3; ++row)
        three += lineOfHeight(row * 40) + touchingRun("山", 0, row * 40, 'C');
    auto idle = card(kHead + three + small);
    ItemList idleItems(idle->fields());
    markSmallIsolatedSegments(idleItems.get());
    EXPECT_EQ(kindByte(correctiontest::recgAt(idle->fields(), 3)), '7');

    // Close to assigned text: kept.
    auto close = card(kHead + assigned + lineOfHeight(0, 15) + touchingRun("ａ", 40, 0, '7', 15));
    ItemList closeItems(close->fields());
    markSmallIsolatedSegments(closeItems.get());
    EXPECT_EQ(kindByte(correctiontest::recgAt(close->fields(), 4)), '7');
}

TEST_F(CompanyItems, RunMeasuresAndWordSearch) {
    auto built = card(kHead + lineOfHeight(0) + "char 0 0 19 29 山:100\nchar 30 0 49 19 田:300\n" +
                      "char 45 0 64 29 株:200\n");
    RECG *first = correctiontest::recgAt(built->fields(), 0);
    RECG *last = correctiontest::recgAt(built->fields(), 2);
    double size = 0, gap = 0, dist = 0;
    EXPECT_EQ(measureRecgRunStats(first, last, &size, &gap, &dist), 0);
    EXPECT_DOUBLE_EQ(size, 80.0 / 3);  // 30, 20 and 30
    EXPECT_DOUBLE_EQ(gap, 5.5);        // gaps 11 and -4 (counted as 0) over two
    EXPECT_DOUBLE_EQ(dist, 200.0);
    EXPECT_EQ(measureRecgRunStats(first, first, &size, &gap, &dist), 0);
    EXPECT_DOUBLE_EQ(gap, 0.0);
    EXPECT_DOUBLE_EQ(size, 30.0);

    const uint16_t word[2] = {0x9363, 0x8A94};  // 田株
    int32_t position = -1;
    EXPECT_EQ(findCodeRunInRecgs(first, 3, word, 2, &position),
              correctiontest::recgAt(built->fields(), 1));
    EXPECT_EQ(position, 1);
    EXPECT_EQ(findCodeRunInRecgs(first, 2, word, 2, &position), nullptr);
    EXPECT_EQ(findCodeRunInRecgs(first, 3, word, 0, &position), first);
    EXPECT_EQ(position, 0);
}

TEST_F(CompanyItems, GroupDepartmentApartIsUnassigned) {
    // Two titles on the left, one above the other; a "…グループ" department far right or
    // between them.
    const std::string titles = kHead + lineOfHeight(0) + touchingRun("部長", 0, 0, 'D') +
                               lineOfHeight(40) + touchingRun("課長", 0, 40, 'D');
    struct Case {
        const char *name;
        int x, y;
        char kind;
    };
    for (const Case &c : std::vector<Case>{{"far right", 600, 300, '7'}, {"below", 0, 80, 'E'}}) {
        SCOPED_TRACE(c.name);
        auto built = card(titles + lineOfHeight(c.y) + touchingRun("営業グループ", c.x, c.y, 'E'));
        ItemList items(built->fields());
        EXPECT_EQ(groupItemsDEBySuffix(items.get()), 0);
        EXPECT_EQ(items.get()->prev->kind, c.kind);
        EXPECT_EQ(kindByte(correctiontest::recgAt(built->fields(), 9)), c.kind);
    }
    // Only two measured items: nothing.
    auto two = card(kHead + lineOfHeight(0) + touchingRun("部長", 0, 0, 'D') + lineOfHeight(300) +
                    touchingRun("営業グループ", 600, 300, 'E'));
    ItemList items(two->fields());
    groupItemsDEBySuffix(items.get());
    EXPECT_EQ(items.get()->prev->kind, 'E');
}

// A field of its own holding one line of touching characters, boxes fitted to them.
std::string textField(const std::string &utf8Text, int x, int y, char kind, int size) {
    const int right = x + static_cast<int>(utf8Text.size() / 3) * (size - 1);
    const std::string box = std::to_string(x) + " " + std::to_string(y) + " " +
                            std::to_string(right) + " " + std::to_string(y + size - 1);
    return "field " + box + " dir=h\nline " + box + "\n" + touchingRun(utf8Text, x, y, kind, size);
}

int fieldCount(const FLD *list) {
    int n = 0;
    for (const FLD *f = list->Np; f != list; f = f->Np) ++n;
    return n;
}

TEST_F(CompanyItems, NameSplitInTwoFieldsBecomesOneLine) {
    // The name's halves in two fields on one row; of the two equal items the first is the name.
    auto built = card("card 2000 1200\n" + textField("山田", 0, 100, '7', 40) +
                      textField("太郎", 300, 100, '7', 40) + textField("営業部", 0, 300, 'E', 30));
    ItemList items(built->fields());
    sortItemListByLeftTop(items.get());
    EXPECT_EQ(pickNameLineItem(items.get(), nullptr, 1), 0);
    EXPECT_TRUE(segmentsConsistent(items.get()));
    EXPECT_EQ(itemRows(items.get()), "7:1:山田/太郎 E:1:営業部");
    EXPECT_EQ(correctiontest::text(built->fields()), "山田太郎|営業部");
    ASSERT_EQ(fieldCount(built->fields()), 2);
    FLD *name = built->fields()->Np;
    EXPECT_EQ(name->mode.charKind, 21);
    EXPECT_EQ(name->Fbox[2], 378);  // widened over the second half
    EXPECT_EQ(name->Lp->Np->box[2], 378);
    const FLD_ITEM *joined = items.get()->next;
    EXPECT_EQ(joined->right, 378);
    EXPECT_EQ(joined->segments->prev->line, name->Lp->Np);
    EXPECT_EQ(joined->segments->prev->fld, name);
    EXPECT_EQ(built->fields()->Np->Np->mode.charKind, 0);
}

TEST_F(CompanyItems, NameOnTheRightTakesTheLeftHalfsLine) {
    // The larger half stands right: its line moves behind the left half's, and the field that
    // receives it carries the name mark.
    auto built = card("card 2000 1200\n" + textField("山", 0, 100, '7', 40) +
                      textField("太郎丸", 300, 100, '7', 40));
    ItemList items(built->fields());
    pickNameLineItem(items.get(), nullptr, 1);
    EXPECT_TRUE(segmentsConsistent(items.get()));
    EXPECT_EQ(itemRows(items.get()), "7:1:山/太郎丸");
    ASSERT_EQ(fieldCount(built->fields()), 1);
    EXPECT_EQ(built->fields()->Np->mode.charKind, 21);
}

TEST_F(CompanyItems, NameHalvesThatDoNotJoin) {
    struct Case {
        const char *name;
        std::string partner;  // the right-hand half in a field of its own
        int language;
        int mark;  // the first field's character-kind set afterwards
    };
    const std::vector<Case> cases = {
        {"too high", textField("太郎", 300, 100, '7', 48), 1, 21},
        {"too low", textField("太郎", 300, 100, '7', 32), 1, 21},
        {"digit", textField("太１", 300, 100, '7', 40), 1, 21},
        {"assigned", textField("太郎", 300, 100, 'C', 40), 1, 21},
        {"lower row", textField("太郎", 300, 113, '7', 40), 1, 21},
        // Latin cards take a name of Latin letters only.
        {"Latin card", textField("太郎", 300, 100, '7', 40), 2, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card("card 2000 1200\n" + textField("山田丸", 0, 100, '7', 40) + c.partner);
        ItemList items(built->fields());
        const std::string before = itemRows(items.get());
        pickNameLineItem(items.get(), nullptr, c.language);
        EXPECT_EQ(itemRows(items.get()), before);
        EXPECT_EQ(fieldCount(built->fields()), 2);
        EXPECT_EQ(built->fields()->Np->mode.charKind, c.mark);
    }
    // Two halves of one line (different step bytes) are not joined.
    auto same = card(kHead + lineOfHeight(0, 40) + touchingRun("山田", 0, 0, '7', 40) +
                     "char 300 0 339 39 太:100 kind=7 step=2\n");
    ItemList items(same->fields());
    pickNameLineItem(items.get(), nullptr, 1);
    EXPECT_EQ(itemRows(items.get()), "7:1:山田 7:2:太");
    // Unreadable text is no name: the mark goes to the readable item.
    auto blurred =
        card(kHead + "field 0 500 999 560 dir=h\n" + lineOfHeight(500, 60) +
             "char 0 500 59 559 山:1600 kind=7\nchar 59 500 118 559 田:1501 kind=7\n" +
             "field 0 800 999 830 dir=h\n" + lineOfHeight(800) + touchingRun("太郎", 0, 800, '7'));
    ItemList blurredItems(blurred->fields());
    pickNameLineItem(blurredItems.get(), nullptr, 1);
    EXPECT_EQ(blurred->fields()->Np->Np->mode.charKind, 0);
    EXPECT_EQ(blurred->fields()->Np->Np->Np->mode.charKind, 21);
}

// A company item of the given size with a department and an address of size 30 as the card's
// text.
std::string companies(const std::string &big, const std::string &small, int smallX, int smallY) {
    return "card 3000 2000\nfield 0 0 2999 1999 dir=h\n" + lineOfHeight(100, 60) +
           touchingRun(big, 200, 100, 'C', 60) + lineOfHeight(smallY, 15) +
           touchingRun(small, smallX, smallY, 'C', 15) + lineOfHeight(600) +
           touchingRun("営業部", 0, 600, 'E') + lineOfHeight(700) +
           touchingRun("東京都", 0, 700, 'Q');
}

TEST_F(CompanyItems, SmallDistantCompanyItemIsNoise) {
    struct Case {
        const char *name;
        std::string description;
        char kind;  // the small item's kind afterwards
    };
    const std::vector<Case> cases = {
        {"far", companies("山田商事", "東西物産", 1500, 1200), '8'},
        // Just left of the large item, on its row.
        {"beside", companies("山田商事", "東西物産", 130, 120), 'C'},
        // Just above it, on its left edge.
        {"above", companies("山田商事", "東西物産", 210, 70), 'C'},
        // Latin letters only: left out of the comparison.
        {"Latin", companies("山田商事", "ＡＢＣＤ", 1500, 1200), 'C'},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(c.description);
        ItemList items(built->fields());
        EXPECT_EQ(demoteSmallCompanyItems(items.get()), 0);
        const FLD_ITEM *small = items.get()->next->next;
        EXPECT_EQ(small->kind, c.kind);
        EXPECT_EQ(kindByte(correctiontest::recgAt(built->fields(), 4)), c.kind);
        EXPECT_EQ(items.get()->next->kind, 'C');
    }
    // A mean between the card's and the large item's: kept.
    auto mid = card("card 3000 2000\nfield 0 0 2999 1999 dir=h\n" + lineOfHeight(0, 60) +
                    touchingRun("山田商事", 0, 0, 'C', 60) + lineOfHeight(1200, 40) +
                    touchingRun("東西物産", 1500, 1200, 'C', 40) + lineOfHeight(600) +
                    touchingRun("営業部", 0, 600, 'E'));
    ItemList midItems(mid->fields());
    demoteSmallCompanyItems(midItems.get());
    EXPECT_EQ(midItems.get()->next->next->kind, 'C');
    // Without text of the card's other kinds nothing is measured.
    auto bare = card("card 3000 2000\nfield 0 0 2999 1999 dir=h\n" + lineOfHeight(0, 60) +
                     touchingRun("山田商事", 0, 0, 'C', 60) + lineOfHeight(1200, 15) +
                     touchingRun("東西物産", 1500, 1200, 'C', 15));
    ItemList bareItems(bare->fields());
    demoteSmallCompanyItems(bareItems.get());
    EXPECT_EQ(bareItems.get()->next->next->kind, 'C');
}

#ifdef VQ_FAULT_INJECTION
TEST_F(CompanyItems, RefusedWorkArraysLeaveTheItems) {
    auto built = card(companies("山田商事", "東西物産", 1500, 1200));
    ItemList items(built->fields());
    for (long n : {0L, 1L}) {
        vktalloc9FailAfter(n);
        EXPECT_EQ(demoteSmallCompanyItems(items.get()), -1);
        vktalloc9FailAfter(-1);
        EXPECT_EQ(items.get()->next->next->kind, 'C');
    }
}
#endif

// One character of a company item: its box and first candidate.
std::string glyph(const std::string &utf8Char, int x, int bottom, int width, int height,
                  char kind = 'C') {
    return "char " + std::to_string(x) + " " + std::to_string(bottom - height + 1) + " " +
           std::to_string(x + width - 1) + " " + std::to_string(bottom) + " " + utf8Char +
           ":100 kind=" + kind + " step=1\n";
}

// The kinds of the card's characters in text order.
std::string charKinds(const FLD *list) {
    std::string out;
    for (const auto &row : correctiontest::chars(list)) out += row.kind;
    return out;
}

TEST_F(CompanyItems, LogoBesideTheCompanyForm) {
    struct Case {
        const char *name;
        std::string text;  // the company line, bottom at 99
        std::string kinds;
    };
    const std::string form = touchingRun("株式会社", 300, 70, 'C');  // 300 .. 416
    const std::vector<Case> cases = {
        // Three letters twice the word's height, 80 before it (more than twice its width).
        {"tall letters apart",
         glyph("Ａ", 40, 99, 60, 60) + glyph("Ｂ", 100, 99, 60, 60) + glyph("Ｃ", 160, 99, 60, 60) +
             touchingRun("株式会社", 300, 70, 'C') + touchingRun("山田", 416, 70, 'C'),
         "GGGCCCCCC"},
        // 50 before it: less than twice the word's width.
        {"tall letters near",
         glyph("Ａ", 70, 99, 60, 60) + glyph("Ｂ", 130, 99, 60, 60) + glyph("Ｃ", 190, 99, 60, 60) +
             touchingRun("株式会社", 300, 70, 'C') + touchingRun("山田", 416, 70, 'C'),
         "CCCCCCCCC"},
        // One large mark, the word nearer to the text after it than to the mark.
        {"mark before a long name",
         glyph("Ｘ", 220, 99, 60, 60) + form + glyph("山", 427, 99, 30, 30) +
             touchingRun("田商事", 456, 70, 'C'),
         "GCCCCCCCC"},
        // Only text before the word: a towering head and the character touching it.
        {"towering head",
         glyph("Ｘ", 120, 99, 90, 90) + glyph("Ｙ", 209, 99, 30, 30) +
             glyph("Ｚ", 260, 99, 30, 30) + form,
         "GGCCCCC"},
        // Only text before the word: a wide gap after the first character.
        {"gap after the head",
         glyph("Ａ", 20, 99, 30, 30) + glyph("Ｂ", 195, 99, 30, 30) + glyph("Ｃ", 230, 99, 30, 30) +
             glyph("Ｄ", 265, 99, 30, 30) + form,
         "GCCCCCCC"},
        {"even gaps",
         glyph("Ａ", 100, 99, 30, 30) + glyph("Ｂ", 150, 99, 30, 30) +
             glyph("Ｃ", 200, 99, 30, 30) + glyph("Ｄ", 250, 99, 30, 30) + form,
         "CCCCCCCC"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(kHead + lineOfHeight(0, 100) + c.text);
        ItemList items(built->fields());
        EXPECT_EQ(markLogoBesideCompanyForm(items.get(), nullptr, built->fields()), 0);
        EXPECT_TRUE(segmentsConsistent(items.get()));
        EXPECT_EQ(charKinds(built->fields()), c.kinds);
    }
    // A character over a picture belongs to it.
    auto pictured = card(kHead + lineOfHeight(0, 100) + glyph("Ａ", 200, 99, 30, 30) + form +
                         "field 190 60 240 110 area=101\n");
    ItemList items(pictured->fields());
    markLogoBesideCompanyForm(items.get(), nullptr, pictured->fields());
    EXPECT_EQ(charKinds(pictured->fields()), "GCCCC");

    // A gap in front of three characters wider than twice the others but not ten times: the
    // head is a logo when more than three lines of the card start in the gap, and a line across
    // the gap takes its field's lines out of the count.
    const std::string head = kHead + lineOfHeight(0, 100) + glyph("Ａ", 33, 99, 30, 30) +
                             glyph("Ｂ", 152, 99, 30, 30) + glyph("Ｃ", 201, 99, 30, 30) +
                             glyph("Ｄ", 250, 99, 30, 30) + form;
    auto linesAt = [](int count, int y) {
        std::string out =
            "field 100 " + std::to_string(y) + " 400 " + std::to_string(y + 199) + " dir=h\n";
        for (int n = 0; n < count; ++n) {
            out += "line 100 " + std::to_string(y + 40 * n) + " 400 " +
                   std::to_string(y + 40 * n + 29) + "\n" + "char 100 " +
                   std::to_string(y + 40 * n) + " 129 " + std::to_string(y + 40 * n + 29) +
                   " 山:100\n";
        }
        return out;
    };
    struct Column {
        const char *name;
        std::string fields;
        char head;
    };
    const std::string across =
        "field 0 1000 400 1030 dir=h\nline 0 1000 400 1030\n"
        "char 0 1000 29 1030 山:100\n";
    for (const Column &c :
         std::vector<Column>{{"four lines", linesAt(4, 200), 'G'},
                             {"three lines", linesAt(3, 200), 'C'},
                             {"two fields", linesAt(2, 200) + linesAt(2, 500), 'G'},
                             {"a line across", across + linesAt(4, 200), 'C'}}) {
        SCOPED_TRACE(c.name);
        auto built = card(head + c.fields);
        ItemList columnItems(built->fields());
        markLogoBesideCompanyForm(columnItems.get(), nullptr, built->fields());
        EXPECT_EQ(kindByte(correctiontest::recgAt(built->fields(), 0)), c.head);
        EXPECT_EQ(kindByte(correctiontest::recgAt(built->fields(), 1)), 'C');
    }
}

// A mark before the name read as bracket-like pieces, apart from the name, leaves the company
// ('G'); a head with a kanji in it, or touching the name, stays.
TEST_F(CompanyItems, BracketHeadBeforeTheName) {
    struct Case {
        const char *name;
        std::string text;  // the company line, bottom at 99
        std::string kinds;
    };
    const std::string named =
        touchingRun("山田", 250, 70, 'C') + touchingRun("株式会社", 308, 70, 'C');
    const std::vector<Case> cases = {
        {"two brackets, form only", touchingRun("（〉", 200, 70, 'C') +
                                        touchingRun("株式会社", 300, 70, 'C'),
         "GGCCCC"},
        {"five pieces", touchingRun("（（！））", 60, 70, 'C') + named, "GGGGGCCCCCC"},
        {"a one-like letter among them", touchingRun("（ｌ））", 100, 70, 'C') + named,
         "GGGGCCCCCC"},
        {"touching the name", touchingRun("（〉", 192, 70, 'C') + named, "CCCCCCCC"},
        {"a kanji in the head", touchingRun("（株）", 150, 70, 'C') + named, "CCCCCCCCC"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(kHead + lineOfHeight(0, 100) + c.text);
        ItemList items(built->fields());
        EXPECT_EQ(markLogoBesideCompanyForm(items.get(), nullptr, built->fields()), 0);
        EXPECT_TRUE(segmentsConsistent(items.get()));
        EXPECT_EQ(charKinds(built->fields()), c.kinds);
    }
}

// A flat box printed before a line, read as one piece or as its corners: the pieces leave the
// line as a picture ('G'), and so do the corners read as a line of their own.
TEST_F(CompanyItems, BoxAtTheHeadOfALine) {
    struct Case {
        const char *name;
        std::string lines;  // the line at the top and what follows it
        std::string kinds;
    };
    // Four characters 80 x 85, bottom 196, from x.
    auto text = [](int x, char kind = 'C') {
        std::string out;
        const char *const chars[] = {"日", "本", "産", "業"};
        for (const char *c : chars) {
            out += glyph(c, x, 196, 80, 85, kind);
            x += 92;
        }
        return out;
    };
    const std::string top = lineOfHeight(95, 141);
    const std::string upperCorners = glyph("┏", 143, 131, 37, 37) + glyph("┓", 245, 131, 37, 37);
    const std::string lowerCorners = "line 143 198 281 234\n" + glyph("┗", 143, 234, 37, 37, '7') +
                                     glyph("┛", 245, 234, 37, 37, '7');
    const std::vector<Case> cases = {
        {"solid box", top + glyph("■", 143, 235, 140, 141) + text(340), "GCCCC"},
        // The box left unassigned beside the company's text on the line.
        {"box of another kind", top + glyph("●", 143, 235, 140, 141, '7') + text(340), "GCCCC"},
        // The same box 20 before the text: part of the line.
        {"box touching the text", top + glyph("■", 143, 235, 140, 141) + text(303), "CCCCC"},
        // A first character barely taller than the text.
        {"large first character", top + glyph("株", 143, 200, 95, 95) + text(340), "CCCCC"},
        {"upper corners, lower ones below", top + upperCorners + text(347) + lowerCorners,
         "GGCCCCGG"},
        {"upper corners alone", top + upperCorners + text(347), "GGCCCC"},
        // A line below that the correction gave an item kind is text, never the box's pieces.
        {"a department line below the corners",
         top + upperCorners + text(347) + "line 143 198 281 234\n" +
             glyph("┗", 143, 234, 37, 37, 'E') + glyph("┛", 245, 234, 37, 37, 'E'),
         "GGCCCCEE"},
        // Corners as tall as the letters after them, nothing below: no box to complete.
        {"tall pieces along one edge",
         top + glyph("「", 143, 185, 37, 90) + glyph("」", 245, 185, 37, 90) + text(347), "CCCCCC"},
        // Capitals before lower-case letters with a word's gap: the gap is measured against
        // the capitals.
        {"capitals before lower case",
         top + glyph("Ｋ", 149, 197, 48, 63) + glyph("Ｉ", 202, 197, 20, 63) +
             glyph("ｎ", 238, 197, 40, 48) + glyph("ｃ", 283, 197, 38, 48) +
             glyph("ｏ", 326, 197, 40, 48),
         "CCCCC"},
        // A title in small print set close before a bigger name, reaching below it: its
        // characters stand as close as letters do, no corners of a box.
        {"small print close before bigger text",
         top + glyph("助", 143, 210, 40, 40, 'D') + glyph("教", 187, 210, 40, 40, 'D') +
             glyph("授", 231, 210, 40, 40, 'D') + text(347, '7'),
         "DDD7777"},
        // Two pieces as far apart as corners stay the box's.
        {"pieces apart along one edge",
         top + glyph("┗", 143, 210, 40, 40, 'D') + glyph("┛", 231, 210, 40, 40, 'D') +
             text(347, '7'),
         "GG7777"},
        // A name's first word of Latin letters set close under a box's lower corners: text,
        // though with the corners it would make a box; nothing is a picture.
        {"a Latin word under the corners",
         "line 261 194 400 234\n" + glyph("１", 261, 234, 20, 40, '7') +
             glyph("１", 380, 234, 20, 40, '7') + lineOfHeight(291, 117) +
             glyph("Ｋ", 270, 382, 69, 88, '7') + glyph("ｏ", 343, 384, 60, 71, '7') +
             glyph("ｊ", 406, 407, 26, 117, '7') + glyph("ｉ", 452, 382, 13, 92, '7') +
             glyph("Ｓ", 520, 384, 62, 92, '7') + glyph("ａ", 594, 383, 56, 70, '7') +
             glyph("ｗ", 665, 381, 87, 65, '7') + glyph("ａ", 764, 384, 56, 71, '7'),
         "7777777777"},
        // A name below the corners' columns would fill more than half of the box: it stays,
        // the corners are a box of their own.
        {"text below the corners",
         top + upperCorners + text(347) + "line 143 198 281 270\n" +
             glyph("山", 143, 270, 90, 72, '7') + glyph("田", 233, 270, 48, 72, '7'),
         "GGCCCC77"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(kHead + c.lines);
        ItemList items(built->fields());
        EXPECT_EQ(markLogoBesideCompanyForm(items.get(), nullptr, built->fields()), 0);
        EXPECT_TRUE(segmentsConsistent(items.get()));
        EXPECT_EQ(charKinds(built->fields()), c.kinds);
    }
}

TEST_F(CompanyItems, TextUpToTheAtSignBeforeTheGroupName) {
    struct Case {
        const char *name;
        std::string text;
        std::string rows;
    };
    const std::vector<Case> cases = {
        {"at-sign close", touchingRun("ロ＠日立光陽株式会社", 0, 0, 'C'), "C:1:日立光陽株式会社"},
        // The company form too far after 立: more than count - 3 characters.
        {"form far",
         touchingRun("＠日立光陽", 0, 0, 'C') + touchingRun("あいうえ株式会社", 300, 0, '7'),
         "C:1:＠日立光陽 7:1:あいうえ株式会社"},
        // Within count - 3 characters after 立, beyond the segment on the line.
        {"form on the line",
         touchingRun("ＸＹ＠日立光陽", 0, 0, 'C') + touchingRun("株式会社", 300, 0, '7'),
         "C:1:日立光陽 7:1:株式会社"},
        {"at-sign apart",
         touchingRun("＠", 0, 0, 'C') + touchingRun("日立光陽株式会社", 70, 0, 'C'),
         "C:1:＠日立光陽株式会社"},
        {"name first", touchingRun("光陽＠日立株式会社", 0, 0, 'C'), "C:1:光陽＠日立株式会社"},
        {"no at-sign", touchingRun("ロ日立光陽株式会社", 0, 0, 'C'), "C:1:ロ日立光陽株式会社"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(kHead + lineOfHeight(0) + c.text);
        EXPECT_EQ(checked(built->fields()), c.rows);
    }
    auto built = card(kHead + lineOfHeight(0) + touchingRun("ロ＠日立光陽株式会社", 0, 0, 'C'));
    ItemList items(built->fields());
    checkCompanyFormItems(items.get());
    EXPECT_EQ(kindByte(correctiontest::recgAt(built->fields(), 1)), 'g');
    EXPECT_EQ(items.get()->next->left, 58);
}

// The small layout of a re-reading: what the description gives, and the field it was asked for.
std::string readingText;
std::array<int32_t, 4> laidOut{};
int layouts = 0;
int16_t layOutReading(CellStruct *cells, ImageInfo *, CPict *, RuledLinePair *, FLD *) {
    ++layouts;
    const FLD *user = cells->userFld->Np;
    laidOut = {user->Fbox[0], user->Fbox[1], user->Fbox[2], user->Fbox[3]};
    std::string error;
    cells->layoutFld = vqtest::buildDescribedCard(readingText, &error);
    EXPECT_EQ(error, "");
    return cells->layoutFld != nullptr ? 1 : 0;
}

class TallCompanyText : public CompanyItems {
protected:
    TallCompanyText() {
        page_.pict[0] = *pict_;
        eng::correctionServices().CLGetLayoutfldFromUserfld = layOutReading;
        layouts = 0;
        laidOut = {};
    }
    vqtest::Pict pict_ = vqtest::makeBits(2000, 1200);
    ImageInfo page_{};
};

// The word 30 high at 300 .. 416 (bottom 99); two tall characters read 800 after it.
const std::string kFormLine = kHead + lineOfHeight(0, 100) + touchingRun("株式会社", 300, 70, 'C');
std::string tallPair(int x, int height, int dist = 800) {
    return "char " + std::to_string(x) + " " + std::to_string(100 - height) + " " +
           std::to_string(x + 59) + " " + std::to_string(99) + " Ｘ:" + std::to_string(dist) +
           " ロ:900 kind=C step=1\nchar " + std::to_string(x + 60) + " " +
           std::to_string(100 - height) + " " + std::to_string(x + 119) +
           " 99 Ｘ:" + std::to_string(dist) + " kind=C step=1\n";
}
const std::string kReadPair =
    "card 2000 1200\nfield 440 30 679 99 dir=h\nline 440 30 679 99\n"
    "char 440 30 559 99 光:200 尤:400 kind=7\nchar 560 30 679 99 陽:300 kind=7\n";

TEST_F(TallCompanyText, TallTextAfterTheWordReadAgain) {
    auto built = card(kFormLine + tallPair(440, 70));
    readingText = kReadPair;
    ItemList items(built->fields());
    EXPECT_EQ(rerecogItemsAsUserFields(items.get(), &page_), 0);
    EXPECT_TRUE(segmentsConsistent(items.get()));
    EXPECT_EQ(laidOut, (std::array<int32_t, 4>{440, 30, 559, 99}));
    EXPECT_EQ(itemRows(items.get()), "C:1:株式会社光陽");
    const std::vector<correctiontest::CharRow> rows = correctiontest::chars(built->fields());
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[4].kind, 'C');
    EXPECT_EQ(rows[4].step, 1);  // the step byte of the first character after the word
    EXPECT_EQ(rows[5].box, (std::array<int32_t, 4>{560, 30, 679, 99}));
    RECG *light = correctiontest::recgAt(built->fields(), 4);
    EXPECT_EQ(light->outCode, 0x8CF5);  // 光
    EXPECT_EQ(light->score, 200);
    EXPECT_EQ(items.get()->next->right, 679);
}

TEST_F(TallCompanyText, ReadingKeptOnlyWhenMoreCertain) {
    struct Case {
        const char *name;
        std::string description;
        std::string reading;
        int layouts;
        std::string rows;
    };
    const std::string one =
        "card 2000 1200\nfield 440 30 679 99 dir=h\nline 440 30 679 99\n"
        "char 440 30 679 99 光:100 kind=7\n";
    const std::string worse =
        "card 2000 1200\nfield 440 30 679 99 dir=h\nline 440 30 679 99\n"
        "char 440 30 559 99 光:200 kind=7\nchar 560 30 679 99 陽:900 kind=7\n";
    const std::vector<Case> cases = {
        {"worse maximum", kFormLine + tallPair(440, 70), worse, 1, "C:1:株式会社ＸＸ"},
        {"one character", kFormLine + tallPair(440, 70), one, 1, "C:1:株式会社ＸＸ"},
        // Touching the word: not read.
        {"touching", kFormLine + tallPair(417, 70), kReadPair, 0, "C:1:株式会社ＸＸ"},
        // The tallest text of the segment, but not twice the word's height.
        {"not tall enough", kFormLine + tallPair(440, 59), kReadPair, 0, "C:1:株式会社ＸＸ"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        layouts = 0;
        auto built = card(c.description);
        readingText = c.reading;
        ItemList items(built->fields());
        rerecogItemsAsUserFields(items.get(), &page_);
        EXPECT_EQ(layouts, c.layouts);
        EXPECT_EQ(itemRows(items.get()), c.rows);
        EXPECT_TRUE(segmentsConsistent(items.get()));
    }
}

TEST_F(TallCompanyText, TallTextBeforeTheWordReadAgain) {
    // Two tall characters before the word (the longer side), a picture mark ahead of them.
    auto built = card(kHead + lineOfHeight(0, 100) + "char 0 30 59 99 ロ:100 kind=C step=1\n" +
                      tallPair(100, 70) + touchingRun("株式会社", 300, 70, 'C'));
    readingText =
        "card 2000 1200\nfield 100 30 219 99 dir=h\nline 100 30 219 99\n"
        "char 100 30 159 99 光:200 kind=7\nchar 160 30 219 99 陽:300 kind=7\n";
    ItemList items(built->fields());
    setKindByte(correctiontest::recgAt(built->fields(), 0), 'G');
    rerecogItemsAsUserFields(items.get(), &page_);
    EXPECT_TRUE(segmentsConsistent(items.get()));
    EXPECT_EQ(laidOut, (std::array<int32_t, 4>{100, 30, 219, 99}));
    EXPECT_EQ(correctiontest::text(built->fields()), "ロ光陽株式会社");
    EXPECT_EQ(kindByte(correctiontest::recgAt(built->fields(), 0)), 'G');
    EXPECT_EQ(kindByte(correctiontest::recgAt(built->fields(), 1)), 'C');
    EXPECT_EQ(stepByte(correctiontest::recgAt(built->fields(), 1)), 1);
}

}  // namespace
