// Company, title and department words: the department, long Latin department and title
// matchers at a character, with their refusals and the longer department word.
#include <cstdlib>
#include <string>

#include "engine_state.h"
#include "correction/line_correction_stage.h"
#include "postal_fixture.h"

namespace {

using correctiontest::card;
using correctiontest::recgAt;
using postaltest::linesCard;
using postaltest::plain;
using postaltest::textOf;

// The word of a match as text (its slot count bounds it).
std::string wordOf(const TableWordMatch &m) {
    // A refused match has a null word, so this test must come before the loop reads from it.
    if (m.word == nullptr) return "(null)";
    std::string out;
    // Both limits are needed. コンサルタント has 7 characters in 11 slots and ends at a zero, while 代表取締役
    // fills all 5 of its slots and has no zero to stop at.
    for (int i = 0; i < m.slots && m.word[i] != 0; ++i) out += correctiontest::utf8(m.word[i]);
    return out;
}

using OrgWords = correctiontest::CorrectionTest;

TEST_F(OrgWords, DepartmentWordIsRefusedOnAGivenNameEnding) {
    auto built = card(linesCard({plain("山田太郎")}));
    TableWordMatch m;
    // 郎 reads 部 as its second candidate: the look-alike of the one-character word.
    auto lookalike = card(linesCard({{"山:100", "田:100", "太:100", "郎:100 部:300"}}));
    // 部 is only the second candidate, at 300 behind 郎 at 100. The refusal also has to leave the
    // match empty, with a null word and nothing covered.
    EXPECT_EQ(matchDeptWord(lookalike->fields(), recgAt(lookalike->fields(), 3), &m), 0);
    EXPECT_EQ(m.word, nullptr);
    EXPECT_EQ(m.covered, 0);
    auto dept = card(linesCard({plain("営業部")}));
    EXPECT_NE(matchDeptWord(dept->fields(), recgAt(dept->fields(), 0), &m), 0);
    EXPECT_EQ(wordOf(m), "営業部");
    // Covered counts characters on the card, slots the room of the word with its closing zero: 3
    // and 4 here.
    EXPECT_EQ(m.covered, 3);
    EXPECT_EQ(m.slots, 4);
    EXPECT_EQ(m.group, 1);
    (void)built;
}

TEST_F(OrgWords, LatinDepartmentWordsNeedTheAddressFlagBeyondTheEighthRow) {
    auto built = card(linesCard({plain("Ｓｅｃｔｉｏｎ")}));
    FLD *list = built->fields();
    LINE_FLD *line = list->Np->Lp->Np;
    TableWordMatch m;
    int row = -1, extended = -1;
    // The flag is global and is read when matching, not when the card is built: the same card
    // gives no match with 0 and a match at row 15 with 1. Tests that depend on it set it
    // themselves.
    japaneseAddressFlag = 0;
    EXPECT_EQ(matchLatinDeptWord(list, recgAt(list, 0), &m, &row, &extended), 0);
    EXPECT_EQ(lineHasLatinDeptWord(list, line), 0);
    japaneseAddressFlag = 1;
    EXPECT_NE(matchLatinDeptWord(list, recgAt(list, 0), &m, &row, &extended), 0);
    EXPECT_EQ(row, 15);
    EXPECT_EQ(extended, 0);
    EXPECT_EQ(m.slots, 12);
    EXPECT_EQ(lineHasLatinDeptWord(list, line), 1);
}

TEST_F(OrgWords, NumberAfterADivisionJoinsTheWord) {
    japaneseAddressFlag = 1;
    auto numbered = card(linesCard({plain("Ｄｉｖｉｓｉｏｎ２")}));
    TableWordMatch m;
    int row = -1, extended = 0;
    ASSERT_NE(
        matchLatinDeptWord(numbered->fields(), recgAt(numbered->fields(), 0), &m, &row, &extended),
        0);
    EXPECT_EQ(row, 1);
    // This must be an ASSERT: only an extended word is allocated for the caller, and going on with
    // a table word would hand that to engineFree below.
    ASSERT_EQ(extended, 1);
    EXPECT_EQ(textOf(m.word), "Ｄｉｖｉｓｉｏｎ２");
    // The joined ２ adds one to both counts: the plain word has 12 slots and covers 8 characters,
    // the longer one 13 and 9.
    EXPECT_EQ(m.slots, 13);
    EXPECT_EQ(m.covered, 9);
    engineFree(const_cast<uint16_t *>(m.word));

    auto lettered = card(linesCard({plain("Ｄｉｖｉｓｉｏｎ　Ａ")}));
    ASSERT_NE(
        matchLatinDeptWord(lettered->fields(), recgAt(lettered->fields(), 0), &m, &row, &extended),
        0);
    // A letter behind a space is not joined. The word is then the table's own, with its 12 slots,
    // and must not be freed.
    EXPECT_EQ(extended, 0);
    EXPECT_EQ(wordOf(m), "Ｄｉｖｉｓｉｏｎ");
    EXPECT_EQ(m.slots, 12);
}

#ifdef VQ_FAULT_INJECTION
TEST_F(OrgWords, LongerDepartmentWordWithoutMemoryIsNoMatch) {
    japaneseAddressFlag = 1;
    auto numbered = card(linesCard({plain("Ｄｉｖｉｓｉｏｎ２")}));
    TableWordMatch m;
    int row = -1, extended = 0;
    {
        // The card is built before this block, so only the match runs while the pool is exhausted.
        // The joined word cannot be allocated, and the matcher then reports no match instead of
        // falling back to the plain Ｄｉｖｉｓｉｏｎ.
        correctiontest::PoolExhaustion exhausted;
        EXPECT_EQ(matchLatinDeptWord(numbered->fields(), recgAt(numbered->fields(), 0), &m, &row,
                                     &extended),
                  0);
    }
    EXPECT_EQ(extended, 0);
    EXPECT_EQ(m.word, nullptr);
    EXPECT_EQ(m.covered, 0);
}
#endif

TEST_F(OrgWords, EngineeringIsNoTitleOnLatinCards) {
    auto built = card(linesCard({plain("Ｅｎｇｉｎｅｅｒｉｎｇ")}));
    TableWordMatch m;
    // Ｅｎｇｉｎｅｅｒ is the first eight letters of this word, so a match by prefix alone would cover 8.
    // The refusal shows as a covered count of 0.
    matchTitleWord(built->fields(), recgAt(built->fields(), 0), &m, 2);
    EXPECT_EQ(m.covered, 0);
    auto title = card(linesCard({plain("Ｅｎｇｉｎｅｅｒ")}));
    EXPECT_NE(matchTitleWord(title->fields(), recgAt(title->fields(), 0), &m, 2), 0);
    EXPECT_EQ(wordOf(m), "Ｅｎｇｉｎｅｅｒ");
    EXPECT_EQ(m.covered, 8);
    EXPECT_EQ(m.slots, 11);
    EXPECT_EQ(m.group, 1);
}

TEST_F(OrgWords, TitleTablesInTheirOrder) {
    struct Case {
        const char *text;
        int language;
        const char *word;
        int slots;
        int group;
    };
    // The cases differ in group as well as in word: コンサルタント answers with 0, Ｐｈ．Ｄ． with 2 and the
    // others with 1.
    for (const Case &c :
         {Case{"コンサルタント", 1, "コンサルタント", 11, 0},
          Case{"Ｐｈ．Ｄ．", 2, "Ｐｈ．Ｄ．", 7, 2}, Case{"代表取締役", 1, "代表取締役", 5, 1},
          Case{"課長", 1, "課長", 3, 1}, Case{"医師", 1, "医師", 3, 1},
          Case{"弁理士", 1, "弁理士", 3, 1}}) {
        SCOPED_TRACE(c.text);
        auto built = card(linesCard({plain(c.text)}));
        TableWordMatch m;
        EXPECT_NE(matchTitleWord(built->fields(), recgAt(built->fields(), 0), &m, c.language), 0);
        EXPECT_EQ(wordOf(m), c.word);
        EXPECT_EQ(m.slots, c.slots);
        EXPECT_EQ(m.group, c.group);
    }
}

// The abbreviation of Manager is a Latin title on cards with a Japanese address, the long part
// of the table.
TEST_F(OrgWords, ManagerAbbreviatedIsATitle) {
    japaneseAddressFlag = 1;
    auto built = card(linesCard({plain("Ｍｇｒ．")}));
    TableWordMatch m;
    EXPECT_NE(matchTitleWord(built->fields(), recgAt(built->fields(), 0), &m, 2), 0);
    EXPECT_EQ(wordOf(m), "Ｍｇｒ．");
    // The full stop is part of the title, so four characters are covered.
    EXPECT_EQ(m.covered, 4);
    japaneseAddressFlag = 0;
    // The match still holds the 4 from the call before, so the 0 expected next also shows that a
    // call without a result clears it.
    matchTitleWord(built->fields(), recgAt(built->fields(), 0), &m, 2);
    EXPECT_EQ(m.covered, 0);
}

TEST_F(OrgWords, DepartmentWordBeforeATitleSuffix) {
    TableWordMatch m;
    auto title = card(linesCard({plain("営業部長")}));
    // The 長 behind 営業部 makes it a title, yet the match holds only the department word: 3
    // characters are covered and 長 is left out. Group 3 sets this apart from the titles found
    // whole, such as 課長 in group 1.
    EXPECT_EQ(matchTitleWord(title->fields(), recgAt(title->fields(), 0), &m, 1), 1);
    EXPECT_EQ(wordOf(m), "営業部");
    EXPECT_EQ(m.group, 3);
    EXPECT_EQ(m.covered, 3);
    auto lineEnd = card(linesCard({plain("営業部")}));
    // Without a suffix behind it, the same word is no title, and the 3 covered before is cleared.
    EXPECT_EQ(matchTitleWord(lineEnd->fields(), recgAt(lineEnd->fields(), 0), &m, 1), 0);
    EXPECT_EQ(m.covered, 0);
}

}  // namespace
