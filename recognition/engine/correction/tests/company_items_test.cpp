// Company and name items: lone company-form words, text before the fixed company name, small
// isolated unassigned segments, and the run measures.
#include <string>
#include <vector>

#include "correction_kit.h"
#include "enomen_items.h"
#include "enomen_kinds.h"
#include "item_checks.h"

namespace {

using correctiontest::card;
using correctiontest::CorrectionTest;
using correctiontest::ItemList;
using correctiontest::itemRows;
using correctiontest::segmentsConsistent;

using CompanyItems = CorrectionTest;

// Characters of one kind and step, size x size, touching (each starts on the column where the
// one before ends), from x on top y.
std::string run(const std::string &utf8Text, int x, int y, char kind, int size = 30) {
    std::string out;
    for (size_t i = 0; i < utf8Text.size(); i += 3, x += size - 1) {
        out += "char " + std::to_string(x) + " " + std::to_string(y) + " " +
               std::to_string(x + size - 1) + " " + std::to_string(y + size - 1) + " " +
               utf8Text.substr(i, 3) + ":100 kind=" + kind + " step=1\n";
    }
    return out;
}

std::string line(int y, int height = 30) {
    return "line 0 " + std::to_string(y) + " 1999 " + std::to_string(y + height - 1) + "\n";
}

const std::string kHead = "card 2000 1200\nfield 0 0 1999 1199 dir=h\n";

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
        {"alone", kHead + line(0) + run("株式会社", 0, 0, 'C'), "7:1:株式会社"},
        // A second line, so the neighbour is an item of its own just right of the word.
        {"name beside",
         kHead + line(0) + run("株式会社", 0, 0, 'C') + line(0) + run("山田", 140, 0, 'C'),
         "C:1:株式会社 C:1:山田"},
        {"name far",
         kHead + line(0) + run("株式会社", 0, 0, 'C') + line(0) + run("山田", 300, 0, 'C'),
         "7:1:株式会社 C:1:山田"},
        {"other word", kHead + line(0) + run("合同会社", 0, 0, 'C'), "C:1:合同会社"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(c.description);
        EXPECT_EQ(checked(built->fields()), c.rows);
    }
    auto built = card(kHead + line(0) + run("株式会社", 0, 0, 'C'));
    checked(built->fields());
    EXPECT_EQ(kindByte(correctiontest::recgAt(built->fields(), 3)), '7');
}

TEST_F(CompanyItems, TextBeforeTheFixedNameLeavesTheItem) {
    auto built = card(kHead + line(0) + run("ロゴ株式会社光陽", 0, 0, 'C'));
    ItemList items(built->fields());
    checkCompanyFormItems(items.get());
    EXPECT_TRUE(segmentsConsistent(items.get()));
    EXPECT_EQ(itemRows(items.get()), "C:1:株式会社光陽");
    EXPECT_EQ(items.get()->next->left, 58);
    EXPECT_EQ(kindByte(correctiontest::recgAt(built->fields(), 0)), 'g');
    // At the start of the item nothing changes.
    auto plain = card(kHead + line(0) + run("株式会社光陽ロゴ", 0, 0, 'C'));
    EXPECT_EQ(checked(plain->fields()), "C:1:株式会社光陽ロゴ");
}

TEST_F(CompanyItems, SmallIsolatedSegmentsBecomeNoise) {
    // Assigned text 30 high on the left; a 15-high unassigned mark far to the right.
    std::string assigned;
    for (int row = 0; row < 4; ++row) assigned += line(row * 40) + run("山", 0, row * 40, 'C');
    const std::string small = line(0, 15) + run("ａ", 800, 0, '7', 15);
    auto four = card(kHead + assigned + small);
    ItemList items(four->fields());
    EXPECT_EQ(markSmallIsolatedSegments(items.get()), 0);
    EXPECT_EQ(kindByte(correctiontest::recgAt(four->fields(), 4)), '8');
    EXPECT_EQ(items.get()->prev->kind, '7');  // the item keeps its kind

    // Three assigned segments: nothing is done.
    std::string three;
    for (int row = 0; row < 3; ++row) three += line(row * 40) + run("山", 0, row * 40, 'C');
    auto idle = card(kHead + three + small);
    ItemList idleItems(idle->fields());
    markSmallIsolatedSegments(idleItems.get());
    EXPECT_EQ(kindByte(correctiontest::recgAt(idle->fields(), 3)), '7');

    // Close to assigned text: kept.
    auto close = card(kHead + assigned + line(0, 15) + run("ａ", 40, 0, '7', 15));
    ItemList closeItems(close->fields());
    markSmallIsolatedSegments(closeItems.get());
    EXPECT_EQ(kindByte(correctiontest::recgAt(close->fields(), 4)), '7');
}

TEST_F(CompanyItems, RunMeasuresAndWordSearch) {
    auto built = card(kHead + line(0) + "char 0 0 19 29 山:100\nchar 30 0 49 19 田:300\n" +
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
    const std::string titles =
        kHead + line(0) + run("部長", 0, 0, 'D') + line(40) + run("課長", 0, 40, 'D');
    struct Case {
        const char *name;
        int x, y;
        char kind;
    };
    for (const Case &c : std::vector<Case>{{"far right", 600, 300, '7'}, {"below", 0, 80, 'E'}}) {
        SCOPED_TRACE(c.name);
        auto built = card(titles + line(c.y) + run("営業グループ", c.x, c.y, 'E'));
        ItemList items(built->fields());
        EXPECT_EQ(groupItemsDEBySuffix(items.get()), 0);
        EXPECT_EQ(items.get()->prev->kind, c.kind);
        EXPECT_EQ(kindByte(correctiontest::recgAt(built->fields(), 9)), c.kind);
    }
    // Only two measured items: nothing.
    auto two = card(kHead + line(0) + run("部長", 0, 0, 'D') + line(300) +
                    run("営業グループ", 600, 300, 'E'));
    ItemList items(two->fields());
    groupItemsDEBySuffix(items.get());
    EXPECT_EQ(items.get()->prev->kind, 'E');
}

}  // namespace
