// Telephone, fax, telex and mobile labels and their numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "line_fixtures.h"
#include "line_rules.h"

namespace {

using wqtest::CharSpec;
using wqtest::plain;
using wqtest::RuleLines;

// Takes the line by value, so the caller's fixture stays as it was and only the returned copy has
// the new character. `at` counts characters, not bytes, and must lie inside the line, because
// operator[] does not check it.
std::vector<CharSpec> withChar(std::vector<CharSpec> line, size_t at, const CharSpec &c) {
    line[at] = c;
    return line;
}

// Each label goes through two calls that share one state variable: the label line returns 0 and
// leaves its kind in the state, and the number line is then classified by that state alone.
TEST(PhoneNumbers, LabelAloneNamesTheNextLine) {
    struct Case {
        const char *label;
        char state;
        char kind;
    };
    // Mobile and telex labels alone name the next line's number like telephone and fax ones.
    const Case cases[] = {
        {"ＴＥＬ", 'U', 'U'}, {"ＦＡＸ", 'V', 'V'}, {"携帯電話", 'W', 'W'}, {"テレックス", '3', '3'}};
    for (const Case &c : cases) {
        RuleLines lines({plain(c.label), plain("０３－１２３４－５６７８")});
        ASSERT_TRUE(lines.ok()) << lines.error();
        // '7' is the idle state, with no label waiting. The variable has to live across both
        // calls, since it is the only thing that carries the label to the next line.
        char state = '7';
        EXPECT_EQ(wqs::classifyPhoneNumbers(lines.line(0), 0, lines.size(0), lines.entries(0),
                                            &state),
                  0);
        EXPECT_EQ(state, c.state) << c.label;
        EXPECT_EQ(wqs::classifyPhoneNumbers(lines.line(1), 0, lines.size(1), lines.entries(1),
                                            &state),
                  1)
            << c.label;
        // Hyphens take the number's kind as well: 2 + 1 + 4 + 1 + 4 gives twelve entries for ten
        // digits.
        EXPECT_EQ(lines.kinds(1), std::string(12, c.kind)) << c.label;
        EXPECT_EQ(lines.codes(1, 0, 12), "０３－１２３４－５６７８");
        // The number uses the label up, so a third line would not inherit it.
        EXPECT_EQ(state, '7');
    }
}

// The label line is not classified here; the state is preset to 'U' as if it had been. Six digits
// are too few even after a label, and the entries stay blank.
TEST(PhoneNumbers, CarriedLabelNeedsALongNumber) {
    RuleLines lines({plain("ＴＥＬ"), plain("１２３４５６")});
    ASSERT_TRUE(lines.ok());
    char state = 'U';
    EXPECT_EQ(wqs::classifyPhoneNumbers(lines.line(1), 0, 6, lines.entries(1), &state), 0);
    EXPECT_EQ(lines.kinds(1), "      ");
    // The waiting label is dropped although no number was found, so it reaches one line down and
    // no further.
    EXPECT_EQ(state, '7');
}

TEST(PhoneNumbers, TelephoneAndFaxOnOneLine) {
    RuleLines lines({plain("ＴＥＬ０３（１２３４）５６７８　ＦＡＸ０３（１２３４）５６７９")});
    ASSERT_TRUE(lines.ok());
    lines.entries(0);
    char state = '7';
    // One call has to find both labels and both numbers, and it still returns 1, not a count of
    // numbers.
    ASSERT_EQ(wqs::classifyPhoneNumbers(lines.line(0), 0, lines.size(0), lines.entries(0), &state),
              1);
    // The label letters get kinds of their own, '1' for telephone and '2' for fax, and the space
    // between the two parts gets 'L'. That makes 3 + 12 + 1 + 3 + 12 = 31 entries, with brackets
    // counted in the numbers.
    EXPECT_EQ(lines.kinds(0), "111UUUUUUUUUUUUL222VVVVVVVVVVVV");
    // The end index is exclusive: 3 to 15 are the twelve characters after ＴＥＬ.
    EXPECT_EQ(lines.codes(0, 3, 15), "０３（１２３４）５６７８");
    EXPECT_EQ(lines.codes(0, 19, 31), "０３（１２３４）５６７９");
    EXPECT_EQ(state, '7');
}

TEST(PhoneNumbers, OpenBracketGetsItsClosingBracket) {
    // The closing bracket was read as "１" with "）" among the near candidates.
    auto line = withChar(plain("ＴＥＬ０３（１２３４１５６７８"), 10, "１:100 ）:110");
    RuleLines lines({line});
    ASSERT_TRUE(lines.ok());
    char state = '7';
    ASSERT_EQ(wqs::classifyPhoneNumbers(lines.line(0), 0, lines.size(0), lines.entries(0), &state),
              1);
    // Index 10 is the replaced character. Its entry must hold the lower candidate ）, because the
    // bracket opened at index 5 outweighs the first candidate １.
    EXPECT_EQ(lines.codes(0, 3, 15), "０３（１２３４）５６７８");
    EXPECT_EQ(lines.kinds(0), "111UUUUUUUUUUUU");
}

TEST(PhoneNumbers, ClosingBracketGetsItsOpening) {
    // The mirror case: index 5 reads as a hyphen with （ as second candidate, and the ） at index 10
    // is what makes the bracket the right choice.
    auto line = withChar(plain("ＴＥＬ０３－１２３４）５６７８"), 5, "－:100 （:130");
    RuleLines lines({line});
    ASSERT_TRUE(lines.ok());
    char state = '7';
    ASSERT_EQ(wqs::classifyPhoneNumbers(lines.line(0), 0, lines.size(0), lines.entries(0), &state),
              1);
    EXPECT_EQ(lines.codes(0, 3, 15), "０３（１２３４）５６７８");
}

// Three digits are too few after either label, so the call returns 0 and no entry gets a kind, not
// even those of the label letters.
TEST(PhoneNumbers, ShortNumbersAndExtensions) {
    struct Case {
        const char *text;
        int result;
        const char *kinds;
    };
    const Case cases[] = {
        // A telephone label with a short number still names it.
        {"ＴＥＬ１２３", 0, "      "},
        // 内線 alone with a short number is no telephone line.
        {"内線１２３", 0, "     "},
    };
    for (const Case &c : cases) {
        RuleLines lines({plain(c.text)});
        ASSERT_TRUE(lines.ok());
        char state = '7';
        EXPECT_EQ(wqs::classifyPhoneNumbers(lines.line(0), 0, lines.size(0), lines.entries(0),
                                            &state),
                  c.result)
            << c.text;
        EXPECT_EQ(lines.kinds(0), c.kinds) << c.text;
    }
}

// The length counts the label's characters together with a colon or full stop after it, so ＴＥＬ：０３
// gives 3 + 1 = 4 and the number starts at that offset. A line that opens with the number itself
// gives kNumberPattern and length 0, as there is no label to skip.
TEST(PhoneNumbers, LabelMatching) {
    struct Case {
        std::vector<CharSpec> line;
        int label;
        int length;
    };
    const Case cases[] = {
        {plain("ＴＥＬ０３"), wqs::kTelLabel, 3},
        {plain("ＴＥＬ：０３"), wqs::kTelLabel, 4},  // the colon after the word
        {plain("ＦＡＸ．０３"), wqs::kFaxLabel, 4},
        {withChar(plain("ＦＡＸ１２"), 1, "Ｒ:100 Ａ:110"), wqs::kFaxLabel, 3},  // misread
        {plain("携帯０９０"), wqs::kMobileLabel, 2},
        {plain("テレックス１２"), wqs::kTelexLabel, 5},
        {plain("電話番号１２"), wqs::kTelLabel, 4},
        {plain("住所１２３"), wqs::kNoPhoneLabel, 0},
        {plain("０３（１２３４）５６７８"), wqs::kNumberPattern, 0},
        {plain("１・２・３"), wqs::kNoPhoneLabel, 0},  // no group longer than 3
    };
    for (const Case &c : cases) {
        RuleLines lines({c.line});
        ASSERT_TRUE(lines.ok());
        // Starting at -1 shows that the call writes the length even when it finds no label: the
        // rows that expect 0 would fail if it were left alone.
        int length = -1, index = -1;
        EXPECT_EQ(wqs::matchPhoneLabel(lines.line(0), 0, lines.size(0), &length, &index), c.label)
            << c.line[0];
        EXPECT_EQ(length, c.length) << c.line[0];
    }
}

TEST(PhoneNumbers, RifaxStartingOnADigitIsNoFaxLabel) {
    // ＲＩＦＡＸ matched from a digit (four of five characters) is the digit and ＩＦＡＸ.
    RuleLines lines({plain("０ＩＦＡＸ１２"), plain("ＲＩＦＡＸ１２")});
    ASSERT_TRUE(lines.ok());
    int length = 0, index = 0;
    // Only the fax label is ruled out; what the call returns instead is left open.
    EXPECT_NE(wqs::matchPhoneLabel(lines.line(0), 0, lines.size(0), &length, &index),
              wqs::kFaxLabel);
    EXPECT_EQ(wqs::matchPhoneLabel(lines.line(1), 0, lines.size(1), &length, &index),
              wqs::kFaxLabel);
    // The whole word is the label. A match on the ＦＡＸ inside it would give a shorter length.
    EXPECT_EQ(length, 5);
}

TEST(PhoneNumbers, KeywordScoring) {
    // Words are rows of Shift-JIS codes, ten to a row, and the unused places are zero. ＴＥＬＥＦＡＸ
    // fills seven places and leaves three zeros.
    static const uint16_t kWords[][10] = {
        {0x8273, 0x8264, 0x826B, 0x8264, 0x8265, 0x8260, 0x8277},  // ＴＥＬＥＦＡＸ
        {0x8265, 0x8260, 0x8277},                                  // ＦＡＸ
    };
    // Two words in rows of ten: the last value must equal the array's second dimension, or the
    // second word would be read from the wrong place.
    const wqs::KeywordTable table{&kWords[0][0], 2, 10};
    // A separator inside the word is passed over and counted with the word.
    RuleLines lines({plain("ＴＥＬ・ＥＦＡＸ１"), plain("ＴＥＬＥＦＡ"), plain("ＸＹＺ")});
    ASSERT_TRUE(lines.ok());
    int index = -1;
    // Seven letters and the ・ among them make 8; the １ at the end is not counted.
    EXPECT_EQ(wqs::findBestKeywordMatch(lines.line(0), 0, 9, table, &index), 8);
    EXPECT_EQ(index, 0);
    // A word longer than what is left of the line is not tried.
    EXPECT_EQ(wqs::findBestKeywordMatch(lines.line(1), 0, 6, table, &index), 0);
    EXPECT_EQ(wqs::findBestKeywordMatch(lines.line(2), 0, 3, table, &index), 0);
    // The third argument is the number of characters left, not an end index: from position 5 the
    // four are ＦＡＸ１. ＴＥＬＥＦＡＸ is too long for them, so the second word matches with its 3
    // characters.
    EXPECT_EQ(wqs::findFirstFullKeyword(lines.line(0), 5, 4, table, &index), 3);
    EXPECT_EQ(index, 1);
}

TEST(PhoneNumbers, UnlabelledNumbers) {
    struct Case {
        const char *text;
        int result;
        const char *kinds;
    };
    // Without a label eight digits are needed. The third row has nine characters but only 2 + 3 +
    // 2 = 7 digits and is refused. Brackets and hyphens inside an accepted number still take 'U',
    // while a 号 after it gets '8' and stays outside the number.
    const Case cases[] = {
        {"１２３４５６７", 0, "7777777"},
        {"１２３４５６７８", 1, "UUUUUUUU"},
        {"０３－１２３－４５", 0, "777777777"},  // the hyphens are no digits
        {"（０３）１２３４－５６７８", 1, "UUUUUUUUUUUUU"},
        {"０３－１２３４－５６７８号", 1, "UUUUUUUUUUUU8"},
    };
    for (const Case &c : cases) {
        RuleLines lines({plain(c.text)});
        ASSERT_TRUE(lines.ok());
        const int n = lines.size(0);
        // Presetting every kind to '7' shows that a refused line is left untouched, as the rows
        // with result 0 expect '7' throughout.
        for (int i = 0; i < n; ++i) lines.entries(0)[i].kind = '7';
        EXPECT_EQ(wqs::classifyUnlabelledPhone(lines.line(0), 0, n, lines.entries(0)), c.result)
            << c.text;
        EXPECT_EQ(lines.kinds(0), c.kinds) << c.text;
    }
}

TEST(PhoneNumbers, FaxByLetters) {
    // The second line spells the word with a large ア and without ッ and ス, and it still counts as a
    // fax label.
    RuleLines lines({plain("ファックス０３－１２３４－５６７８"), plain("フアク１２３４５６７８")});
    ASSERT_TRUE(lines.ok());
    for (int l = 0; l < 2; ++l) {
        // The function works only on a line whose entries are all still '7', so both lines are
        // prepared before the first call.
        for (int i = 0; i < lines.size(l); ++i) lines.entries(l)[i].kind = '7';
    }
    ASSERT_EQ(wqs::classifyFaxByLetters(lines.line(0), 0, lines.size(0), lines.entries(0)), 1);
    // The five kana of the label get '8' and the twelve characters of the number get 'V'.
    EXPECT_EQ(lines.kinds(0), "88888VVVVVVVVVVVV");
    ASSERT_EQ(wqs::classifyFaxByLetters(lines.line(1), 0, lines.size(1), lines.entries(1)), 1);
    EXPECT_EQ(lines.kinds(1), "888VVVVVVVV");
    // Not every entry unknown: not examined.
    lines.entries(1)[0].kind = 'A';
    EXPECT_EQ(wqs::classifyFaxByLetters(lines.line(1), 0, lines.size(1), lines.entries(1)), 0);
}

TEST(PhoneNumbers, DigitNormalisation) {
    // 〇三 read as kanji numerals, ロ for 0 and ニ for 2 inside a number.
    RuleLines lines({{"〇", "三", "－", "１", "ロ:100 口:110", "ニ", "４", "５"},
                     std::vector<CharSpec>(250, "１")});
    ASSERT_TRUE(lines.ok());
    wqs::SEL_LINE *l = lines.line(0);
    // The last index is inclusive: 0 to 7 covers all eight characters.
    ASSERT_EQ(wqs::normaliseDigitRange(l, 0, 7), 1);
    // Full-width digits follow one another from 0x824F, so ３ is 0x824F + 3 = 0x8252. A repl of 0
    // means that the character keeps its own code.
    EXPECT_EQ(l->chars[0].cand[0].repl, 0x824F);  // ０
    EXPECT_EQ(l->chars[1].cand[0].repl, 0x8252);  // ３
    EXPECT_EQ(l->chars[2].cand[0].repl, 0);
    EXPECT_EQ(l->chars[4].cand[0].repl, 0);       // ロ first: not a later candidate
    EXPECT_EQ(l->chars[5].cand[0].repl, 0x8251);  // ２
    // Since the end is inclusive, 0 to 249 is 250 characters and is refused, while 0 to 248 is 249
    // and is the longest range accepted.
    EXPECT_EQ(wqs::normaliseDigitRange(lines.line(1), 0, 249), 0);
    EXPECT_EQ(wqs::normaliseDigitRange(lines.line(1), 0, 248), 1);

    // A lone kanji numeral among letters is no digit.
    RuleLines text({plain("ＡＢＣ三ＤＥＦＧ")});
    ASSERT_TRUE(text.ok());
    wqs::normaliseDigitRange(text.line(0), 0, 7);
    EXPECT_EQ(text.line(0)->chars[3].cand[0].repl, 0);

    // Both entries start unfixed and hold the full-width space 0x8140, so a fixed flag or a digit
    // code afterwards can only come from setDigitEntry.
    wqs::SEL_ENTRY entries[2] = {{' ', 0, {'\x81', '\x40'}, 0}, {' ', 0, {'\x81', '\x40'}, 0}};
    RuleLines d({std::vector<CharSpec>{"Ｂ:100 ８:110", "Ａ"}});
    ASSERT_TRUE(d.ok());
    wqs::setDigitEntry(d.line(0), 0, entries);
    wqs::setDigitEntry(d.line(0), 1, entries);
    // The digit is only the second candidate behind Ｂ, yet it is the one taken. The next character
    // has no digit among its candidates, so its entry stays unfixed.
    EXPECT_EQ(entries[0].fixed, 1);
    EXPECT_EQ(static_cast<uint8_t>(entries[0].code[1]), 0x57);  // ８
    EXPECT_EQ(entries[1].fixed, 0);
}

}  // namespace
