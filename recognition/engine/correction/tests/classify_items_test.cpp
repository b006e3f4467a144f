// The two entry points of the item classification: the order of their passes and the language
// and address-flag conditions (on a log of every pass over a card), the lists they refuse, a
// card of pictures, and whole cards through the real passes.
#include <string>
#include <vector>

#include "correction_kit.h"
#include "engine_state.h"
#include "correction/items_stage.h"
#include "enomen_kinds.h"
#include "correction/post_steps_stage.h"
#include "item_checks.h"
#include "item_step_table.h"
#include "correction/correction_stage.h"

namespace {

using correctiontest::card;
using correctiontest::recgAt;

// What one run of an entry point leaves behind: the wrappers of the fixture fill it, and the tests
// compare it afterwards. Names stand in call order.
struct ItemLog {
    std::vector<std::string> names;
    std::vector<int> arguments;    // the language of pickNameLineItem, the kind of the look-alikes
    std::string itemsAtCompanies;  // the item rows checkCompanyFormItems was given
};

// The wrappers capture nothing, so they reach the log through this function. It outlives each test
// and has to be cleared before a run.
ItemLog &itemLog() {
    static ItemLog log;
    return log;
}

// A copy of the engine's own table, made once. The wrappers call through this copy; going through
// the live table they would call themselves. The first call also resets the live table, so it has
// to come before the first wrapper is put in, or it would throw the wrappers out.
const eng::ItemStepTable &engineItemSteps() {
    static const eng::ItemStepTable steps = [] {
        eng::resetItemStepTable();
        return eng::itemStepTable();
    }();
    return steps;
}

// Replaces one entry of the local variable table by a wrapper that logs the field's name and then
// runs the engine's pass with the same arguments, so the card is still really processed. The auto
// parameters let one macro serve passes with different signatures.
#define LOGGED(field)                            \
    table.field = [](auto... args) {             \
        itemLog().names.push_back(#field);       \
        return engineItemSteps().field(args...); \
    }

class ClassifyItems : public correctiontest::CorrectionTest {
protected:
    ClassifyItems() {
        // Has to stay first: it saves the engine's passes while none of them is wrapped yet.
        engineItemSteps();
        itemLog() = ItemLog{};
        eng::ItemStepTable &table = eng::itemStepTable();
        LOGGED(upcaseRecgKindCodes);
        LOGGED(buildItemList);
        LOGGED(sortItemListByLeftTop);
        LOGGED(mergePhoneLabelItems);
        LOGGED(settleMailUrlItems);
        LOGGED(fixMailLetterA);
        LOGGED(fixMailCaseByBaseline);
        LOGGED(rerecogMailUrlChars);
        LOGGED(fixUrlSlashesAndWww);
        LOGGED(splitDotBeforeJp);
        LOGGED(completePostalCodeItems);
        // Written out because it also records the item rows. They are taken before the pass runs,
        // so the log shows the items as the pass received them.
        table.checkCompanyFormItems = [](FLD_ITEM *items) {
            itemLog().names.push_back("checkCompanyFormItems");
            itemLog().itemsAtCompanies = correctiontest::itemRows(items);
            return engineItemSteps().checkCompanyFormItems(items);
        };
        LOGGED(markLogoBesideCompanyForm);
        LOGGED(splitStackedCompanyForms);
        LOGGED(splitWideVerticalPairs);
        LOGGED(rerecogItemsAsUserFields);
        LOGGED(demoteSmallCompanyItems);
        LOGGED(splitTouchingCompanyChars);
        // Also written out, to log the language. This pass comes before fixKatakanaLookalikes, so
        // the language is the first entry in arguments and the kind, if that pass runs, the
        // second.
        table.pickNameLineItem = [](FLD_ITEM *items, ImageInfo *page, int language) {
            itemLog().names.push_back("pickNameLineItem");
            itemLog().arguments.push_back(language);
            return engineItemSteps().pickNameLineItem(items, page, language);
        };
        LOGGED(groupItemsDEBySuffix);
        LOGGED(markSmallIsolatedSegments);
        LOGGED(fixLetterWordsInDeptTitle);
        table.fixKatakanaLookalikes = [](FLD_ITEM *items, ImageInfo *page, int kind) {
            itemLog().names.push_back("fixKatakanaLookalikes");
            itemLog().arguments.push_back(kind);
            return engineItemSteps().fixKatakanaLookalikes(items, page, kind);
        };
        LOGGED(fixSmallKeInAddress);
        LOGGED(fixKuchiRoInAddress);
        LOGGED(regroupSpacedItemsH);
        LOGGED(regroupSpacedItemsV);
        LOGGED(freeItemList);
        LOGGED(completeUrlFromDomain);
        LOGGED(numberAddressBlocks);
        LOGGED(applyRecgReplacementCodes);
        LOGGED(PostCorrect);
        std::memset(static_cast<void *>(&page_), 0, sizeof page_);
        // One picture with the same 2000 by 1200 size as the cards in these tests.
        page_.pict[0].width = 2000;
        page_.pict[0].height = 1200;
        page_.pict[0].depth = 1;
    }
    // The step table and the address flag are global, so both are put back; otherwise the wrappers
    // and the last flag would reach the tests that follow.
    ~ClassifyItems() override {
        eng::resetItemStepTable();
        japaneseAddressFlag = 0;
    }

    ImageInfo page_{};
};
#undef LOGGED

// The 32 passes in order, numbered as the log expects them.
const std::vector<std::string> kAllSteps = {
    "upcaseRecgKindCodes",       "buildItemList",
    "sortItemListByLeftTop",     "mergePhoneLabelItems",
    "settleMailUrlItems",        "fixMailLetterA",
    "fixMailCaseByBaseline",     "rerecogMailUrlChars",
    "fixUrlSlashesAndWww",       "splitDotBeforeJp",
    "completePostalCodeItems",   "checkCompanyFormItems",
    "markLogoBesideCompanyForm", "splitStackedCompanyForms",
    "splitWideVerticalPairs",    "rerecogItemsAsUserFields",
    "demoteSmallCompanyItems",   "splitTouchingCompanyChars",
    "pickNameLineItem",          "groupItemsDEBySuffix",
    "markSmallIsolatedSegments", "fixLetterWordsInDeptTitle",
    "fixKatakanaLookalikes",     "fixSmallKeInAddress",
    "fixKuchiRoInAddress",       "regroupSpacedItemsH",
    "regroupSpacedItemsV",       "freeItemList",
    "completeUrlFromDomain",     "numberAddressBlocks",
    "applyRecgReplacementCodes", "PostCorrect"};

// The numbers count from 1, while the index counts from 0: 6 leaves out kAllSteps[5],
// fixMailLetterA. The order of the numbers does not matter, so lists can simply be joined.
std::vector<std::string> stepsWithout(const std::vector<int> &left) {
    std::vector<std::string> out;
    for (size_t i = 0; i < kAllSteps.size(); ++i) {
        bool skipped = false;
        for (int n : left) skipped = skipped || static_cast<int>(i) + 1 == n;
        if (!skipped) out.push_back(kAllSteps[i]);
    }
    return out;
}

const std::string kSmallCard =
    "card 2000 1200\nfield 0 0 1999 1199 dir=h\nline 0 0 1999 29\n"
    "char 0 0 29 29 山:100 kind=7\nchar 29 0 58 29 田:100 kind=7\n";

// Language 2 leaves out nine passes and a set address flag four others. The two lists share no
// number, so with both conditions 32 - 13 = 19 passes remain. Language 0 runs the same passes as
// 1, and flag 2 has the same effect as flag 1.
TEST_F(ClassifyItems, PassesRunByLanguageAndAddressFlag) {
    const std::vector<int> latinLeft = {6, 14, 15, 16, 17, 24, 25, 26, 27};
    const std::vector<int> romanLeft = {7, 8, 18, 23};
    std::vector<int> both = latinLeft;
    both.insert(both.end(), romanLeft.begin(), romanLeft.end());
    struct Case {
        const char *name;
        int16_t language;
        int flag;
        std::vector<std::string> steps;
    };
    const std::vector<Case> cases = {
        {"Japanese", 1, 0, kAllSteps},
        {"both languages", 0, 0, kAllSteps},
        {"Latin", 2, 0, stepsWithout(latinLeft)},
        {"romanised address", 1, 1, stepsWithout(romanLeft)},
        {"romanised address, both languages", 0, 2, stepsWithout(romanLeft)},
        {"Latin, romanised address", 2, 1, stepsWithout(both)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        itemLog() = ItemLog{};
        // Every case gets a fresh card, as the real passes run behind the log and may change it.
        auto built = card(kSmallCard);
        japaneseAddressFlag = c.flag;
        EXPECT_EQ(classifyFieldItems(built->fields(), &page_, c.language), 0);
        EXPECT_EQ(itemLog().names, c.steps);
        // The name pass takes the language; the look-alikes look at company items.
        ASSERT_FALSE(itemLog().arguments.empty());
        EXPECT_EQ(itemLog().arguments.front(), c.language);
        // With the flag set, pass 23 is left out and logs no kind, so the full comparison holds
        // just for flag 0.
        if (c.flag == 0) {
            EXPECT_EQ(itemLog().arguments, (std::vector<int>{c.language, 'C'}));
        }
    }
}

// Nine passes run with flag 0 and eight with flag 1, since the flag drops the look-alike pass here
// too. The item list is freed before the last three passes, which therefore work without it.
TEST_F(ClassifyItems, BasicFormRunsTheShortSequence) {
    for (int flag : {0, 1}) {
        SCOPED_TRACE(flag);
        itemLog() = ItemLog{};
        auto built = card(kSmallCard);
        japaneseAddressFlag = flag;
        EXPECT_EQ(classifyFieldItemsBasic(built->fields(), &page_, 1), 0);
        std::vector<std::string> expected = {"upcaseRecgKindCodes", "buildItemList",
                                             "sortItemListByLeftTop", "checkCompanyFormItems"};
        if (flag == 0) expected.push_back("fixKatakanaLookalikes");
        for (const char *s :
             {"freeItemList", "numberAddressBlocks", "applyRecgReplacementCodes", "PostCorrect"}) {
            expected.push_back(s);
        }
        EXPECT_EQ(itemLog().names, expected);
    }
}

TEST_F(ClassifyItems, NullOrEmptyListIsRefusedUntouched) {
    auto built = card("card 2000 1200\n");
    // The list is circular: with no field the head links back to itself, and that is what counts
    // as empty here.
    ASSERT_EQ(built->fields()->Np, built->fields());
    // This card has characters, so the missing page is the one reason left for refusing it.
    auto text = card(kSmallCard);
    for (auto entry : {classifyFieldItems, classifyFieldItemsBasic}) {
        EXPECT_EQ(entry(nullptr, &page_, 1), -1);
        EXPECT_EQ(entry(built->fields(), &page_, 1), -1);
        EXPECT_EQ(entry(built->fields(), &page_, 2), -1);
        // Without a page nothing can be read again: refused as well.
        EXPECT_EQ(entry(text->fields(), nullptr, 1), -1);
    }
    // Even upcaseRecgKindCodes, the first pass, has not run, so the refusal comes before any
    // change to the list.
    EXPECT_TRUE(itemLog().names.empty());
    EXPECT_EQ(built->fields()->Np, built->fields());
    EXPECT_EQ(correctiontest::text(text->fields()), "山田");
    EXPECT_EQ(kindByte(recgAt(text->fields(), 0)), '7');
}

// Fields with area 101 have no characters, yet the list is not refused: each gives one item of
// kind G without text, whatever its direction, and the whole sequence still runs over them.
TEST_F(ClassifyItems, PictureFieldsGiveOnlyPictureItems) {
    auto built =
        card("card 2000 1200\nfield 0 0 399 299 area=101\nfield 500 0 899 299 area=101 dir=v\n");
    EXPECT_EQ(classifyFieldItems(built->fields(), &page_, 1), 0);
    EXPECT_EQ(itemLog().itemsAtCompanies, "G:0: G:0:");
    EXPECT_EQ(itemLog().names, kAllSteps);
    // The fields stay as they were.
    ASSERT_NE(built->fields()->Np, built->fields());
    EXPECT_EQ(built->fields()->Np->mode.areaType, 101);
    EXPECT_EQ(built->fields()->Np->Np->mode.areaType, 101);
}

// The real passes: kinds folded to upper case, a lone company-form word unassigned, the
// replacement codes written back.
TEST_F(ClassifyItems, CardThroughTheRealPasses) {
    // Both entry points have to give the same result, each on a card of its own. The wrappers are
    // in place here too, but they pass every call on to the engine.
    for (auto entry : {classifyFieldItems, classifyFieldItemsBasic}) {
        auto built = card(
            "card 2000 1200\nfield 0 0 1999 1199 dir=h\nline 0 0 1999 29\n"
            "char 0 0 29 29 株:100 kind=C step=1\nchar 29 0 58 29 式:100 kind=C step=1\n"
            "char 58 0 87 29 会:100 kind=C step=1\nchar 87 0 116 29 社:100 kind=C step=1\n"
            "line 0 100 1999 129\n"
            "char 0 100 29 129 営:100 kind=q step=1\nchar 29 100 58 129 業:100 kind=q step=1\n"
            "char 58 100 87 129 部:100 kind=q step=1\n");
        EXPECT_EQ(entry(built->fields(), &page_, 1), 0);
        const std::vector<correctiontest::CharRow> rows = correctiontest::chars(built->fields());
        ASSERT_EQ(rows.size(), 7u);
        std::string kinds;
        for (const auto &r : rows) kinds += r.kind;
        // The four characters of 株式会社 stand alone on their line and go from C to '7'; the three of
        // 営業部 go from q to Q.
        EXPECT_EQ(kinds, "7777QQQ");
        // The card gives no replacement code for 株, so this value, its only candidate, was written
        // during the run.
        EXPECT_EQ(recgAt(built->fields(), 0)->outCode, 0x8A94);  // 株
    }
}

}  // namespace
