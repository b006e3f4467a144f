// Postal labels and codes, and the stored postcodes that choose a code's digits.
#include <gtest/gtest.h>

#include <string>

#include "dictionary_fixtures.h"
#include "line_fixtures.h"
#include "line_rules.h"
#include "select_context.h"
#include "wqselect9.h"

namespace {

using wqtest::plain;
using wqtest::RuleLines;

// The result of one search beside the positions it left in the shared line state. Positions are
// character indexes, `end` is the last character of the code and not one past it, and -1 means not
// set.
struct Found {
    int result;
    int label, start, end;
};

// findPostalCode reports its positions through the global context and not through its arguments.
// The line state is therefore cleared first, so that positions from an earlier search cannot be
// taken for this one's. `state` goes in and out, and carries a label from one line to the next.
Found find(RuleLines &lines, int i, int labelFlag, int pos, char *state) {
    wqs::resetLineState();
    const int r = wqs::findPostalCode(lines.line(i), labelFlag, lines.size(i), pos,
                                      lines.entries(i), state);
    const wqs::LineState &l = wqs::context().line;
    return {r, l.postalLabelStart, l.postalStart, l.postalEnd};
}

void expectFound(const Found &f, const Found &want, const std::string &what) {
    EXPECT_EQ(f.result, want.result) << what;
    EXPECT_EQ(f.label, want.label) << what;
    EXPECT_EQ(f.start, want.start) << what;
    EXPECT_EQ(f.end, want.end) << what;
}

TEST(PostalCodes, LabelAloneWaitsForTheNextLine) {
    // The card state is global and survives resetLineState, so a label left waiting by another
    // test has to be cleared here.
    wqs::resetCardState();
    RuleLines lines({plain("〒"), plain("１２３－４５６７")});
    ASSERT_TRUE(lines.ok()) << lines.error();
    char state = '7';
    expectFound(find(lines, 0, 0, 0, &state), {0, -1, -1, -1}, "label");
    EXPECT_EQ(state, 'O');
    // The 'O' left by the label line is what lets an unlabelled line count as a code. Its eight
    // characters, hyphen included, are positions 0 to 7.
    expectFound(find(lines, 1, 0, 0, &state), {1, -1, 0, 7}, "code");
    EXPECT_EQ(state, '7');
    EXPECT_EQ(lines.line(1)->chars[3].cand[0].repl, 0x817C);  // －
    // Without the label before it the same line is no code.
    state = '7';
    expectFound(find(lines, 1, 0, 0, &state), {0, -1, -1, -1}, "no label");
}

TEST(PostalCodes, LabelEndingALine) {
    wqs::resetCardState();
    RuleLines lines({plain("東京都〒")});
    ASSERT_TRUE(lines.ok());
    char state = '7';
    expectFound(find(lines, 0, 0, 3, &state), {0, -1, -1, -1}, "label at the end");
    // A label after other text is remembered in the card state, which outlives the line state that
    // find() clears for each line.
    EXPECT_EQ(wqs::context().card.postalPending, 1);
}

TEST(PostalCodes, Forms) {
    struct Case {
        const char *text;
        int labelFlag, pos;
        Found want;
    };
    // The end follows from the start: after the four characters of 郵便番号 the eight of １２３－４５６７ run
    // from 4 to 11. Codes of three, five and seven digits are accepted, the last with or without a
    // hyphen.
    const Case cases[] = {
        {"郵便番号１２３－４５６７", 0, 0, {1, 0, 4, 11}},
        {"〒１２３－４５６７号", 0, 0, {1, 0, 1, 8}},
        {"〒１２３－４５６７号", 1, 1, {0, -1, -1, -1}},  // 号 after a bare number
        {"〒１２３－４５", 0, 0, {1, 0, 1, 6}},
        {"〒１２３－４５－６７", 0, 0, {0, -1, -1, -1}},  // another group follows
        {"〒１２３４５６７", 0, 0, {1, 0, 1, 7}},
        {"〒１２３　東京", 0, 0, {1, 0, 1, 3}},
        {"〒１２Ａ", 0, 0, {0, -1, -1, -1}},
        {"郵便局１２３", 0, 0, {0, -1, -1, -1}},  // a post office is no label
        {"郵便１２３", 0, 0, {1, 0, 2, 4}},
    };
    for (const Case &c : cases) {
        RuleLines lines({plain(c.text)});
        ASSERT_TRUE(lines.ok());
        char state = '7';
        expectFound(find(lines, 0, c.labelFlag, c.pos, &state), c.want, c.text);
    }
}

TEST(PostalCodes, LabelEntries) {
    RuleLines lines({plain("郵便番号１２３－４５６７")});
    ASSERT_TRUE(lines.ok());
    char state = '7';
    ASSERT_EQ(find(lines, 0, 0, 0, &state).result, 1);
    EXPECT_EQ(lines.kinds(0, 4), "8888");
    EXPECT_EQ(lines.codes(0, 0, 4), "郵便番号");
    // The digits after the hyphen were fixed to their digit candidates.
    EXPECT_EQ(lines.codes(0, 8, 12), "４５６７");
}

TEST(PostalCodes, TelephoneAfterThreeDigits) {
    RuleLines lines({plain("〒１２３電話０３１２３４５６７８")});
    ASSERT_TRUE(lines.ok());
    char state = '7';
    expectFound(find(lines, 0, 0, 0, &state), {1, 0, 1, 3}, "three digits");
    // The postal search also classifies what follows the code: the two characters of 電話 get '1'
    // and the ten digits 'U'.
    EXPECT_EQ(lines.kinds(0).substr(4), "11UUUUUUUUUU");
}

TEST(PostalCodes, EndOfCode) {
    RuleLines lines({{"１", "Ａ", "－", "）", "１", "（", "号", "区", "東"}});
    ASSERT_TRUE(lines.ok());
    const wqs::SEL_LINE *l = lines.line(0);
    const int n = lines.size(0);
    // Without the flag the code may end before （, 号, 区 or 東, but not before a digit, a letter, a
    // hyphen or ）. With the flag only 東 still ends it, as the other three suggest a house number
    // or similar.
    const int noFlag[] = {0, 0, 0, 0, 0, 1, 1, 1, 1};
    const int flag[] = {0, 0, 0, 0, 0, 0, 0, 0, 1};
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(wqs::isPostalCodeEnd(l, 0, i, n), noFlag[i]) << i;
        EXPECT_EQ(wqs::isPostalCodeEnd(l, 1, i, n), flag[i]) << i;
    }
    // Index n lies past the last character: the end of the line ends the code even with the flag
    // set.
    EXPECT_EQ(wqs::isPostalCodeEnd(l, 1, n, n), 1);
}

// A data folder with the three required dictionaries; "zip.dic" holds the postcodes of town 7.
class StoredPostcodes : public testing::Test {
protected:
    void SetUp() override {
        const std::string folder = wqtest::newFolder("postal");
        wqtest::writeFile(folder + "/words.dic",
                          wqtest::wordDictionary({{"山", '0', 0, 1}}, {}));
        wqtest::writeFile(folder + "/ruby.dic", wqtest::readingDictionary({{"山", '0', "やま"}}));
        wqtest::writeFile(folder + "/zip.dic",
                          wqtest::postcodeDictionary({{7, 309876543},
                                                      {7, 301234599},
                                                      {7, 301111111},
                                                      {8, 200012345}}));
        // The dictionaries must be on disk before the library starts. A failed assertion here
        // skips the test body, but TearDown still runs.
        ASSERT_EQ(InitWQselectLibrary(folder.c_str(), wqtest::newFolder("user").c_str()), 1);
    }
    void TearDown() override { TerminateWQselectLibrary(); }
};

TEST_F(StoredPostcodes, TheBestAgreeingPostcodeFillsTheCode) {
    wqs::resetLineState();
    // The stored postcodes belong to the line state, so they are loaded after the reset and not
    // before it.
    ASSERT_EQ(wqs::storeLinePostcodes(7), 3);
    // The recogniser's digits end in ６７; 1234599 agrees in five places.
    RuleLines lines({plain("１２３ー４５６７")});
    ASSERT_TRUE(lines.ok());
    wqs::LineState &l = wqs::context().line;
    // These positions are what findPostalCode would have left; markPostalCode takes the code's
    // extent from them.
    l.postalStart = 0;
    l.postalEnd = 7;
    EXPECT_EQ(wqs::markPostalCode(lines.line(0), 0, lines.entries(0)), 1);
    EXPECT_EQ(lines.kinds(0), "OOOOOOOO");
    // Place by place against 1234567, 9876543 agrees once (the 5), 1111111 once (the first 1) and
    // 1234599 five times, so its digits replace ６７ with ９９. The long vowel mark becomes a hyphen.
    EXPECT_EQ(lines.codes(0, 0, 8), "１２３－４５９９");

    // A code whose entries already hold digits keeps them.
    lines.reset(0);
    // The reset clears the digits written by the first pass, which would otherwise be kept. Only
    // index 6 is then fixed, so ６ stays and the ９ after it comes from the postcode.
    lines.entries(0)[6] = {'U', 1, {'\x82', '\x55'}, 0};  // ６
    wqs::markPostalCode(lines.line(0), 0, lines.entries(0));
    EXPECT_EQ(lines.codes(0, 0, 8), "１２３－４５６９");
}

TEST_F(StoredPostcodes, NoPostcodeOfTheCodesLength) {
    wqs::resetLineState();
    ASSERT_EQ(wqs::storeLinePostcodes(8), 1);
    RuleLines lines({plain("１２３－４５６７")});
    ASSERT_TRUE(lines.ok());
    wqs::LineState &l = wqs::context().line;
    l.postalStart = 0;
    l.postalEnd = 7;
    wqs::markPostalCode(lines.line(0), 0, lines.entries(0));
    // The kinds are set even when no stored postcode fits. The digits then remain the recogniser's
    // and are not fixed.
    EXPECT_EQ(lines.kinds(0), "OOOOOOOO");
    EXPECT_EQ(lines.codes(0, 0, 8), "１２３－４５６７");
    EXPECT_EQ(lines.entries(0)[0].fixed, 0);
    // A town without postcodes returns 0 and also clears the one stored for town 8, so no postcode
    // of an earlier town is left for the line.
    EXPECT_EQ(wqs::storeLinePostcodes(9), 0);
    EXPECT_EQ(l.postcodeCount, 0);
}

}  // namespace
