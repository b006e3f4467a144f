// Telephone items: labels joined to their numbers, the word, size and neighbour tests, the
// renumbering after a demotion, the kind predicates and the count of telephone runs.
#include <string>
#include <vector>

#include "correction_kit.h"
#include "correction/items_stage.h"
#include "enomen_kinds.h"
#include "item_checks.h"

namespace {

using correctiontest::card;
using correctiontest::CorrectionTest;
using correctiontest::ItemList;
using correctiontest::itemRows;
using correctiontest::segmentsConsistent;

using PhoneItems = CorrectionTest;

using correctiontest::kHead;
using correctiontest::line;
using correctiontest::run;

// Runs the rule on a fresh item list and gives its rows.
std::string merged(FLD *list) {
    ItemList items(list);
    EXPECT_EQ(items.status(), 0);
    EXPECT_EQ(mergePhoneLabelItems(items.get(), list), 0);
    EXPECT_TRUE(segmentsConsistent(items.get()));
    return itemRows(items.get());
}

TEST_F(PhoneItems, LabelJoinsTheNumberOnItsLine) {
    auto built = card(kHead + line(0) + run("ＴＥＬ", 0, 0, '1', 1) +
                      run("０３－１２３４－５６７８", 80, 0, 'U', 1));
    ItemList items(built->fields());
    ASSERT_EQ(mergePhoneLabelItems(items.get(), built->fields()), 0);
    EXPECT_EQ(itemRows(items.get()), "U:1:ＴＥＬ/０３－１２３４－５６７８");
    const FLD_ITEM *item = items.get()->next;
    EXPECT_EQ(item->merged, 1);
    EXPECT_EQ(item->left, 0);
    EXPECT_EQ(item->right, 80 + 11 * 22 + 19);
    EXPECT_EQ(item->segments->next->kind, '1');  // the label segment keeps its kind
    EXPECT_TRUE(segmentsConsistent(items.get()));
}

TEST_F(PhoneItems, LabelsThatDoNotFitStayApart) {
    // A fax label before a telephone number; a telephone label on the line above its number.
    const std::string fax = kHead + line(0) + run("ＦＡＸ", 0, 0, '2', 1) +
                            run("０３－１２３４－５６７８", 80, 0, 'U', 1);
    auto a = card(fax);
    EXPECT_EQ(merged(a->fields()), "2:1:ＦＡＸ U:1:０３－１２３４－５６７８");
    const std::string above = kHead + line(0) + run("ＴＥＬ", 0, 0, '1', 1) + line(40) +
                              run("０３－１２３４－５６７８", 80, 40, 'U', 1);
    auto b = card(above);
    EXPECT_EQ(merged(b->fields()), "1:1:ＴＥＬ U:1:０３－１２３４－５６７８");
}

TEST_F(PhoneItems, AnnotationWordKeepsASmallIsolatedNumber) {
    // Nothing near the number: without a telephone word it is no number.
    const std::string digits = run("０３－１２３４－５６７８", 0, 600, 'U', 1);
    auto bare = card(kHead + line(600) + digits);
    EXPECT_EQ(merged(bare->fields()), "8:1:０３－１２３４－５６７８");
    auto annotated = card(kHead + line(600) + digits + run("（代表）", 264, 600, 'U', 1));
    EXPECT_EQ(merged(annotated->fields()), "U:1:０３－１２３４－５６７８（代表）");
}

TEST_F(PhoneItems, LabelLetterKeepsAnIsolatedNumber) {
    // A label of one character before a lone number: the letter a lone label letter was given
    // names it; a one-character label of another code does not.
    struct Case {
        const char *name;
        std::string label;
        std::string rows;
    };
    const std::string digits = run("０３－１２３４－５６７８", 40, 600, 'V', 1);
    const std::vector<Case> cases = {
        {"letter", "char 0 600 19 629 Ｆ:100 kind=2 step=1 repl=Ｆ\n",
         "V:1:Ｆ/０３－１２３４－５６７８"},
        {"letter read as a digit", "char 0 600 19 629 ０:100 Ｆ:300 kind=2 step=1 repl=Ｆ\n",
         "V:1:０/０３－１２３４－５６７８"},
        {"other mark", "char 0 600 19 629 ℡:100 kind=2 step=1\n", "8:1:℡/０３－１２３４－５６７８"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(kHead + line(600) + c.label + digits);
        EXPECT_EQ(merged(built->fields()), c.rows);
    }
}

TEST_F(PhoneItems, DemotionClosesTheGapInTheNumbering) {
    // Three telephone numbers: the first alone far below, the other two side by side; two
    // mobile numbers, the first alone.
    auto built = card(kHead + line(1000) + run("０３１２３４５６７８", 0, 1000, 'U', 1) + line(0) +
                      run("０３１２３４５６７８", 0, 0, 'U', 2) +
                      run("０３１２３４５６７９", 300, 0, 'U', 3) + line(500) +
                      run("０９０１２３４５６７８", 1500, 500, 'W', 1) + line(60) +
                      run("０９０１２３４５６７９", 0, 60, 'W', 2));
    EXPECT_EQ(merged(built->fields()),
              "8:1:０３１２３４５６７８ U:1:０３１２３４５６７８ U:2:０３１２３４５６７９ "
              "8:1:０９０１２３４５６７８ W:2:０９０１２３４５６７９");
    // The characters follow their items.
    const FLD *list = built->fields();
    EXPECT_EQ(stepByte(correctiontest::recgAt(list, 10)), 1);
    EXPECT_EQ(stepByte(correctiontest::recgAt(list, 20)), 2);
    EXPECT_EQ(kindByte(correctiontest::recgAt(list, 0)), '8');
}

TEST_F(PhoneItems, KindPredicates) {
    for (const char k : std::string("UV12W8")) {
        int label = -1;
        const int phone = isPhoneOrLabelKind(static_cast<uint8_t>(k), &label);
        EXPECT_EQ(phone, k != 'W' && k != '8') << k;
        EXPECT_EQ(label, k == '1' || k == '2') << k;
        EXPECT_EQ(isKindUorV(static_cast<uint8_t>(k)), k == 'U' || k == 'V') << k;
        EXPECT_EQ(isKindU(static_cast<uint8_t>(k)), k == 'U') << k;
    }
}

TEST_F(PhoneItems, TelephoneRunsCounted) {
    EXPECT_EQ(scanKindUVItems(nullptr), 0);
    auto none = card(kHead + line(0) + run("山田", 0, 0, 'A', 0) + run("０９０", 50, 0, 'W', 1));
    EXPECT_EQ(scanKindUVItems(none->fields()), 0);
    // U 1, V 1, U 2, a W and U 2 again: two runs; a fax alone counts as one.
    auto some =
        card(kHead + line(0) + run("１２", 0, 0, 'U', 1) + run("３４", 50, 0, 'V', 1) + line(40) +
             run("５６", 0, 40, 'U', 2) + run("７", 50, 40, 'W', 1) + run("８", 80, 40, 'U', 2));
    EXPECT_EQ(scanKindUVItems(some->fields()), 2);
    auto fax = card(kHead + line(0) + run("１２", 0, 0, 'V', 3));
    EXPECT_EQ(scanKindUVItems(fax->fields()), 1);
    auto emptyFirst = card(kHead + "line 0 0 99 29\n" + line(40) + run("１", 0, 40, 'U', 1));
    EXPECT_EQ(scanKindUVItems(emptyFirst->fields()), 0);
}

}  // namespace
