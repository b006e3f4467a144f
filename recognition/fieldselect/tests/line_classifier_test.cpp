// The per-line classification: the driver's card state from line to line, the classifier's
// early decisions and its final passes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "char_tests.h"
#include "dictionary_fixtures.h"
#include "line_fixtures.h"
#include "line_rules.h"
#include "select_context.h"
#include "wqselect9.h"

#ifdef VQ_FAULT_INJECTION
#include "fault_runs.h"
#endif

namespace {

using wqtest::plain;
using wqtest::RuleLines;

class LineClassifier : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(wqtest::startWithAddresses("classifier")); }
    void TearDown() override { TerminateWQselectLibrary(); }

    // Classifies every line of the card in order, as the pipeline does.
    void classifyAll(RuleLines &lines, int mode = 0) {
        for (int i = 0; i < lines.count(); ++i) {
            int16_t fieldClass = 0;
            uint8_t lineKind = 0;
            EXPECT_EQ(wqs::classifyItemLine(lines.line(i), &fieldClass, &lineKind, &state, mode),
                      0);
            lineKinds.push_back(lineKind);
            states.push_back(state);
        }
    }
    static std::string charKinds(const RuleLines &lines, int i) {
        std::string s;
        for (int c = 0; c < lines.size(i); ++c)
            s += static_cast<char>(lines.line(i)->chars[c].kind);
        return s;
    }

    char state = '7';
    std::vector<uint8_t> lineKinds;
    std::string states;
};

// Entries set by hand: one kind per character, each with its character's first code.
void setEntries(RuleLines &lines, int i, const char *kinds) {
    wqs::SEL_ENTRY *e = lines.entries(i);
    for (int c = 0; kinds[c] != '\0'; ++c) {
        e[c].kind = kinds[c];
        wqs::putCodeBytes(lines.line(i)->chars[c].cand[0].code, e[c].code);
    }
}

TEST_F(LineClassifier, PostalLabelAloneHandsTheCodeOn) {
    RuleLines lines({plain("〒"), plain("１２３－４５６７")});
    ASSERT_TRUE(lines.ok());
    classifyAll(lines);
    EXPECT_EQ(states[0], 'O');
    EXPECT_EQ(charKinds(lines, 1), "OOOOOOOO");
    EXPECT_EQ(lineKinds[1], 'O');
    // Without the label line the same digits are no postcode.
    RuleLines alone({plain("１２３－４５６７")});
    state = '7';
    wqs::resetCardState();
    lineKinds.clear();
    classifyAll(alone);
    EXPECT_EQ(charKinds(alone, 0).find('O'), std::string::npos);
}

TEST_F(LineClassifier, PostalLabelEndingALine) {
    RuleLines lines({plain("ＡＢＣＤＥＦ〒"), plain("０３１２３４５６７８")});
    ASSERT_TRUE(lines.ok());
    int16_t fieldClass = 0;
    uint8_t lineKind = 0;
    wqs::classifyItemLine(lines.line(0), &fieldClass, &lineKind, &state, 0);
    EXPECT_EQ(wqs::context().card.postalPending, 1);
    wqs::classifyItemLine(lines.line(1), &fieldClass, &lineKind, &state, 0);
    EXPECT_EQ(charKinds(lines, 1), "OOOOOOOOOO");
    EXPECT_EQ(wqs::context().card.postalPending, 0);
    EXPECT_EQ(wqs::context().card.postalFromDigits, 1);
}

TEST_F(LineClassifier, SecondBlocksAreLowerCase) {
    RuleLines lines({plain("東京都港区芝１２３"), plain("ＴＥＬ０３－１２３４－５６７８"),
                     plain("神奈川県横浜市本郷１２３山田ビル"),
                     plain("ＴＥＬ０４５－１２３－４５６７")});
    ASSERT_TRUE(lines.ok());
    classifyAll(lines);
    EXPECT_EQ(charKinds(lines, 0), "QQQRRRSSS");
    EXPECT_EQ(charKinds(lines, 1).substr(3), "UUUUUUUUUUUU");
    const std::string second = charKinds(lines, 2);
    EXPECT_EQ(second.substr(0, 12), "qqqqrrrrrsss") << second;
    EXPECT_EQ(second.substr(12), "tttt") << second;
    EXPECT_EQ(charKinds(lines, 3).substr(3), "uuuuuuuuuuuu");
    EXPECT_EQ(lineKinds[1], 'U');
}

TEST_F(LineClassifier, EarlyDecisionSkipsTheFinalPasses) {
    RuleLines lines({plain("株式会社Ｘ")});
    ASSERT_TRUE(lines.ok());
    classifyAll(lines);
    EXPECT_EQ(charKinds(lines, 0), "CCCC ");
}

TEST_F(LineClassifier, UnassignedCharactersKeepTheEngineKind) {
    RuleLines lines({plain("あいうえおかきく")});
    ASSERT_TRUE(lines.ok());
    for (int c = 0; c < lines.size(0); ++c) lines.line(0)->chars[c].kind = 'G';
    classifyAll(lines);
    EXPECT_EQ(charKinds(lines, 0), "GGGGGGGG");
    EXPECT_EQ(lineKinds[0], '7');
}

TEST_F(LineClassifier, PostcodeAfterItsMark) {
    RuleLines lines({plain("〒１２３－４５")});
    ASSERT_TRUE(lines.ok());
    classifyAll(lines);
    EXPECT_EQ(charKinds(lines, 0), "8OOOOOO");
}

TEST_F(LineClassifier, OverlongLineIsLeftAsItWas) {
    RuleLines lines({std::vector<wqtest::CharSpec>(501, "１")});
    ASSERT_TRUE(lines.ok());
    ASSERT_EQ(lines.size(0), 501);
    int16_t fieldClass = 0;
    uint8_t lineKind = 99;
    EXPECT_EQ(wqs::classifyItemLine(lines.line(0), &fieldClass, &lineKind, &state, 1), 0);
    EXPECT_EQ(lineKind, 99);
    for (int c = 0; c < 501; ++c) {
        ASSERT_EQ(lines.line(0)->chars[c].kind, '7');
        ASSERT_EQ(lines.line(0)->chars[c].nearCount, 1);  // as the fixture set it
    }
    // A null line does nothing.
    EXPECT_EQ(wqs::classifyItemLine(nullptr, &fieldClass, &lineKind, &state, 1), 1);
}

TEST_F(LineClassifier, RangesOfUndecidedEntries) {
    RuleLines lines({plain("株式会社山")});
    ASSERT_TRUE(lines.ok());
    wqs::SEL_ENTRY *e = lines.entries(0);
    e[0].kind = 'C';
    e[2].kind = 'C';
    int ranges[30][2];
    EXPECT_EQ(wqs::splitUndecidedRanges(lines.line(0), 5, e, ranges), 1);
    EXPECT_EQ(lines.kinds(0), "C7C  ");
    EXPECT_EQ(lines.codes(0, 1, 2), "式");
    EXPECT_EQ(ranges[0][0], 3);
    EXPECT_EQ(ranges[0][1], 4);
    wqs::setRangeKind(lines.line(0), 'E', 3, 4, e);
    EXPECT_EQ(lines.kinds(0), "C7CEE");
    EXPECT_EQ(wqs::hasNoUndecidedEntry(5, e), 1);
    e[0].kind = 'X';
    e[1].kind = '5';
    wqs::clearMailUrlKinds(5, e);
    EXPECT_EQ(lines.kinds(0), "  CEE");
    EXPECT_EQ(wqs::hasNoUndecidedEntry(5, e), 0);
}

TEST_F(LineClassifier, FinalPasses) {
    struct Case {
        const char *text;
        const char *before;
        const char *after;
    };
    const Case cases[] = {
        // Fewer than 6 telephone digits are none; 6 stay.
        {"１２３４５６７", "UUUUU77", "7777777"},
        {"１２３４５６７", "UUUUUU7", "UUUUUU7"},
        // A postcode run of exactly 4 that text follows loses its last; at the line end it stays.
        {"１２３－東京", "OOOO77", "OOO777"},
        {"山田１２３－", "77OOOO", "77OOOO"},
        // Half the line dropped: its numbers and postcodes go too.
        {"ＴＥＬ１２３", "888OOO", "888888"},
        {"ＴＥＬＡＢ１２３", "888777OO", "888777OO"},
        // Undecided entries are not assigned.
        {"山田", "  ", "77"},
        // A company and a name inside an address.
        {"山田会社東京", "AACCQQ", "0000QQ"},
        {"東京山田会社", "QQAACC", "QQAACC"},
        // A lone full-width space takes the kind before it.
        {"東京都港区　芝公園", "QQQRRL777", "QQQRRR777"},
        // 私書箱 and 代理店.
        {"私書箱１２号", "777777", "PPPPPP"},
        {"東京代理店山", "777777", "666666"},
        // 株式会社 read with look-alikes.
        {"株三会杜山田", "777777", "cccccc"},
        // A telephone label followed by postcode digits.
        {"ＴＥＬ１２３４５６７", "111OOOOOOO", "1117777777"},
    };
    for (const Case &c : cases) {
        RuleLines lines({plain(c.text)});
        ASSERT_TRUE(lines.ok());
        setEntries(lines, 0, c.before);
        wqs::finishLineEntries(lines.line(0), lines.size(0), lines.entries(0));
        EXPECT_EQ(lines.kinds(0), c.after) << c.text;
    }
}

TEST_F(LineClassifier, FinalPassCodes) {
    // A bracket the telephone number lacks is read among its candidates.
    RuleLines brackets({{"０", "３", "）", "１", "２", "３", "４", "Ｃ:100 （:120"}});
    ASSERT_TRUE(brackets.ok());
    setEntries(brackets, 0, "UUUUUUUU");
    wqs::finishLineEntries(brackets.line(0), 8, brackets.entries(0));
    EXPECT_EQ(brackets.codes(0, 7, 8), "（");
    // A dash between digits becomes "－".
    RuleLines dashes({plain("０３ー１２３４")});
    ASSERT_TRUE(dashes.ok());
    setEntries(dashes, 0, "UUUUUUU");
    wqs::finishLineEntries(dashes.line(0), 7, dashes.entries(0));
    EXPECT_EQ(dashes.codes(0, 0, 7), "０３－１２３４");
}

#ifdef VQ_FAULT_INJECTION
TEST_F(LineClassifier, NoEntriesLeaveTheLineUntouched) {
    RuleLines lines({plain("ＴＥＬ０３－１２３４－５６７８")});
    ASSERT_TRUE(lines.ok());
    int16_t fieldClass = 0;
    uint8_t lineKind = 99;
    vktalloc9FailAfter(0);
    EXPECT_EQ(wqs::classifyItemLine(lines.line(0), &fieldClass, &lineKind, &state, 0), 0);
    vktalloc9FailAfter(-1);
    EXPECT_EQ(lineKind, 99);
    EXPECT_EQ(charKinds(lines, 0), std::string(static_cast<size_t>(lines.size(0)), '7'));
    EXPECT_EQ(wqs::context().card.telSeen, 0);
}
#endif

}  // namespace
