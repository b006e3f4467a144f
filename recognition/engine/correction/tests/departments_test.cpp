// Departments and Latin line repairs: the department line found by its word, the merged and
// split letters of Latin department lines, spaces removed and inserted, letter case.
#include <string>
#include <vector>

#include "engine_state.h"
#include "correction/line_correction_stage.h"
#include "postal_fixture.h"

namespace {

using correctiontest::card;
using correctiontest::kinds;
using correctiontest::recgAt;
using correctiontest::text;
using postaltest::plainWithFarSecond;

class Departments : public correctiontest::CorrectionTest {
protected:
    Departments() {
        image_.pict[0].width = 4000;
        image_.pict[0].height = 2000;
    }
    int run(FLD *list, int language) { return markDepartmentRuns(list, &image_, language); }
    LINE_FLD *firstLine(FLD *list) { return list->Np->Lp->Np; }

    ImageInfo image_{};
};

TEST_F(Departments, DepartmentWordAloneOnItsLine) {
    auto built =
        card(postaltest::linesCard({plainWithFarSecond("営業部"), plainWithFarSecond("山田太郎")}));
    EXPECT_EQ(run(built->fields(), 1), 1);
    EXPECT_EQ(kinds(built->fields()), "EEE7777");
    EXPECT_EQ(stepByte(recgAt(built->fields(), 0)), 1);
}

TEST_F(Departments, NumberedDepartmentKeepsItsNumeral) {
    auto built = card(postaltest::linesCard({plainWithFarSecond("営業三部")}));
    FLD *list = built->fields();
    EXPECT_EQ(run(list, 1), 1);
    EXPECT_EQ(kinds(list), "EEEE");
    EXPECT_EQ(recgAt(list, 2)->outCode, 0x8E4F);  // 三, not 本
    EXPECT_EQ(recgAt(list, 3)->outCode, 0x9594);  // 部
}

TEST_F(Departments, DepartmentWordCloseBeforeATitleIsLeftToTheTitleStep) {
    std::vector<std::string> line = plainWithFarSecond("東京営業部部長");
    line[5] += " kind=D";
    line[6] += " kind=D";
    auto close = card(postaltest::linesCard({line}));
    firstLine(close->fields())->lineWord[3] = 4;  // the line's gap
    EXPECT_EQ(run(close->fields(), 1), 1);
    EXPECT_EQ(kinds(close->fields()), "77777DD");
    // Two gaps away the department word stands apart.
    auto apart = card(
        "card 1000 100\nfield 0 0 999 99\nline 0 0 999 29\n"
        "char 0 0 19 29 東:100 〓:2000 kind=7\nchar 24 0 43 29 京:100 〓:2000 kind=7\n"
        "char 48 0 67 29 営:100 〓:2000 kind=7\nchar 72 0 91 29 業:100 〓:2000 kind=7\n"
        "char 96 0 115 29 部:100 〓:2000 kind=7\n"
        "char 124 0 143 29 部:100 〓:2000 kind=D\nchar 148 0 167 29 長:100 〓:2000 kind=D\n");
    firstLine(apart->fields())->lineWord[3] = 4;
    EXPECT_EQ(run(apart->fields(), 1), 1);
    EXPECT_EQ(kinds(apart->fields()), "EEEEEDD");
}

TEST_F(Departments, DepartmentEndingRunningIntoATitleWordIsOneTitle) {
    // A line of 20-wide characters 4 apart, with a wider gap after the character at gapAfter
    // (-1: none). The line's word gap is 4.
    struct Case {
        const char *text;
        int gapAfter;
        const char *kinds;
    };
    const Case cases[] = {
        {"グループリーダー", -1, "DDDDDDDD"},  // ending + title word + its long-vowel mark
        {"チームリーダー", -1, "DDDDDDD"},
        {"グループ主任", -1, "DDDDDD"},
        {"グループ", -1, "EEEE"},                   // the ending alone stays a department
        {"営業グループ", -1, "EEEEEE"},             // the ending closing its line
        {"グループリーダー", 3, "EEEEEEEE"},        // a word gap: no compound
        {"グループリーダー研修", -1, "EEEEEEEEEE"},  // the title word does not end the line
        {"営業部マネージャー", -1, "EEEEEEEEE"},  // a kanji department: no compound title
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        std::string description = "card 4000 2000\nfield 0 0 3999 1999\nline 0 0 3999 29\n";
        int x = 0, i = 0;
        for (const std::string &ch : plainWithFarSecond(c.text)) {
            const bool flat = ch.rfind("ー", 0) == 0;
            description += "char " + std::to_string(x) + (flat ? " 13 " : " 0 ") +
                           std::to_string(x + 19) + (flat ? " 16 " : " 29 ") + ch + " kind=7\n";
            x += i++ == c.gapAfter ? 44 : 24;
        }
        auto built = card(description);
        firstLine(built->fields())->lineWord[3] = 4;
        EXPECT_EQ(run(built->fields(), 1), 1);
        EXPECT_EQ(kinds(built->fields()), c.kinds);
    }
}

TEST_F(Departments, CommaAfterAnAbbreviationBecomesAFullStop) {
    japaneseAddressFlag = 1;
    // Ｄｅｐｔ，Ｓａｌｅｓ with a word gap after the comma.
    std::string description = "card 1000 100\nfield 0 0 999 99\nline 0 0 999 29\n";
    int x = 0, i = 0;
    for (const std::string &c : plainWithFarSecond("Ｄｅｐｔ，Ｓａｌｅｓ")) {
        description +=
            "char " + std::to_string(x) + " 0 " + std::to_string(x + 19) + " 29 " + c + " kind=7\n";
        x += i++ == 4 ? 44 : 24;
    }
    auto built = card(description);
    FLD *list = built->fields();
    EXPECT_EQ(run(list, 2), 1);
    EXPECT_EQ(text(list), "Ｄｅｐｔ．Ｓａｌｅｓ");
    EXPECT_EQ(kinds(list), "EEEEEEEEEE");
    // The Latin word has the line read again with it as the expected reading.
    bool reread = false;
    for (const auto &call : recogniser().calls()) {
        if (call.service == "rerecognizeLineWithCodes") {
            reread = true;
            EXPECT_EQ(call.args, (std::vector<int32_t>{4, 0, 'E', 2}));  // near candidates only
        }
    }
    EXPECT_TRUE(reread);
}

TEST_F(Departments, MergedLettersOfDivisionAreSplitAgain) {
    japaneseAddressFlag = 1;
    auto built = card(postaltest::linesCard({plainWithFarSecond("ＤＭｓｉｏｎ")}));
    FLD *list = built->fields();
    // The M (24..43) is cut at 1/6 and 5/6 of its width.
    recogniser().answer({24, 0, 27, 29}, {{{0x8289, 300}}, 1});
    recogniser().answer({28, 0, 40, 29}, {{{0x8296, 300}}, 1});
    recogniser().answer({41, 0, 43, 29}, {{{0x828C, 400}}, 1});
    EXPECT_EQ(run(list, 2), 1);
    EXPECT_EQ(text(list), "Ｄｉｖｉｓｉｏｎ");
    EXPECT_EQ(kinds(list), "EEEEEEEE");
    EXPECT_EQ(recgAt(list, 2)->PASS, 10);
}

TEST_F(Departments, BadlyReadPartLeavesTheMergedLetter) {
    auto built = card(postaltest::linesCard({plainWithFarSecond("ＤＭｓｉｏｎ")}));
    FLD *list = built->fields();
    recogniser().answer({24, 0, 27, 29}, {{{0x8289, 300}}, 1});
    recogniser().answer({28, 0, 40, 29}, {{{0x8296, 1800}}, 1});
    recogniser().answer({41, 0, 43, 29}, {{{0x8289, 300}}, 1});
    RECG *m = recgAt(list, 1);
    EXPECT_EQ(splitMisreadIvi(&m, &image_), 1);
    EXPECT_EQ(text(list), "ＤＭｓｉｏｎ");
    EXPECT_EQ(m, recgAt(list, 1));
}

TEST_F(Departments, CapitalsAfterTheMergedLetterGiveCapitals) {
    auto built = card(postaltest::linesCard({plainWithFarSecond("ＤＭＳＩＯＮ")}));
    FLD *list = built->fields();
    recogniser().answer({24, 0, 27, 29}, {{{0x8289, 300}}, 1});
    recogniser().answer({28, 0, 40, 29}, {{{0x8296, 300}}, 1});
    recogniser().answer({41, 0, 43, 29}, {{{0x8289, 300}}, 1});
    RECG *m = recgAt(list, 1);
    EXPECT_EQ(splitMisreadIvi(&m, &image_), 1);
    EXPECT_EQ(text(list), "ＤＩＶＩＳＩＯＮ");
    EXPECT_EQ(m, recgAt(list, 1));
}

TEST_F(Departments, TrailingPeriodIsSplitOff) {
    auto built = card(postaltest::linesCard({plainWithFarSecond("Ｄｅｐｔ")}));
    FLD *list = built->fields();
    recogniser().answer({72, 0, 90, 29}, {{{0x8294, 200}}, 1});
    recogniser().answer({91, 0, 91, 29}, {{{0x8144, 300}}, 1});
    RECG *t = recgAt(list, 3);
    EXPECT_EQ(splitTrailingPeriod(&t, &image_), 1);
    EXPECT_EQ(text(list), "Ｄｅｐｔ．");
    EXPECT_EQ(t, recgAt(list, 3));
    EXPECT_EQ(recgAt(list, 4)->box[0], 91);
    EXPECT_EQ(recgAt(list, 3)->outCode, 0x8294);
}

TEST_F(Departments, LetterCaseFollowsTheWordsMajority) {
    // ＳＡＬＥｓ: from the second letter three capitals against one small letter.
    auto raised = card(postaltest::linesCard({plainWithFarSecond("ＳＡＬＥｓ")}));
    fixLetterCaseInLine(firstLine(raised->fields()));
    EXPECT_EQ(text(raised->fields()), "ＳＡＬＥＳ");
    EXPECT_EQ(recgAt(raised->fields(), 4)->outCode, 0x8272);
    // The same letter set lower on the line stays small.
    auto low = card(
        "card 1000 100\nfield 0 0 999 99\nline 0 0 999 29\n"
        "char 0 0 19 29 Ｓ:100 kind=7\nchar 24 0 43 29 Ａ:100 kind=7\n"
        "char 48 0 67 29 Ｌ:100 kind=7\nchar 72 0 91 29 Ｅ:100 kind=7\n"
        "char 96 12 115 29 ｓ:100 kind=7\n");
    fixLetterCaseInLine(firstLine(low->fields()));
    EXPECT_EQ(text(low->fields()), "ＳＡＬＥｓ");
    // The first letter of a word is never changed.
    auto first = card(postaltest::linesCard({plainWithFarSecond("ｓＡＬＥＳ")}));
    fixLetterCaseInLine(firstLine(first->fields()));
    EXPECT_EQ(text(first->fields()), "ｓＡＬＥＳ");
}

TEST_F(Departments, SmallWordTakesSmallLetters) {
    // Ｏ low in a word of small letters becomes ｏ.
    auto built = card(
        "card 1000 100\nfield 0 0 999 99\nline 0 0 999 29\n"
        "char 0 0 19 29 Ｄ:100 kind=7\nchar 24 10 43 29 ｉ:100 kind=7\n"
        "char 48 10 67 29 Ｏ:100 kind=7\nchar 72 10 91 29 ｎ:100 kind=7\n");
    fixLetterCaseInLine(firstLine(built->fields()));
    EXPECT_EQ(text(built->fields()), "Ｄｉｏｎ");
}

TEST_F(Departments, TallBarInASmallWordIsASmallL) {
    // Ｉ as tall as the line inside ＰＩａｎｎｉｎｇ is ｌ; the replacement code follows.
    auto built = card(postaltest::linesCard({plainWithFarSecond("ＰＩａｎｎｉｎｇ")}));
    fixLetterCaseInLine(firstLine(built->fields()));
    EXPECT_EQ(text(built->fields()), "Ｐｌａｎｎｉｎｇ");
    EXPECT_EQ(recgAt(built->fields(), 1)->outCode, 0x828C);
    // A word's first letter stays, and so does Ｉ in a word of capitals or on a tie.
    for (const char *kept : {"Ｉｎｔｅｒ", "ＡＩＲ", "ＡＩｘ"}) {
        auto other = card(postaltest::linesCard({plainWithFarSecond(kept)}));
        fixLetterCaseInLine(firstLine(other->fields()));
        EXPECT_EQ(text(other->fields()), kept);
    }
}

TEST_F(Departments, SpaceAfterADigitIsRemovedWhateverItsWidth) {
    auto built = card(postaltest::linesCard({plainWithFarSecond("第１　２部")}));
    EXPECT_EQ(removeNarrowSpaces(firstLine(built->fields())), 1);
    EXPECT_EQ(text(built->fields()), "第１２部");
    auto single = card(postaltest::linesCard({plainWithFarSecond("部")}));
    EXPECT_EQ(removeNarrowSpaces(firstLine(single->fields())), 0);
}

TEST_F(Departments, WideGapGetsACharacterThatEndsAsASpace) {
    // Ｓａｌｅｓ and Ｄｉｖ with a gap of 40 between them; the other gaps are 4.
    auto built = card(
        "card 1000 100\nfield 0 0 999 99\nline 0 0 999 29\n"
        "char 0 0 19 29 Ｄ:100 〓:2000 kind=7\nchar 24 0 43 29 ｉ:100 〓:2000 kind=7\n"
        "char 48 0 67 29 ｖ:100 〓:2000 kind=7\n"
        "char 108 0 127 29 Ａ:100 〓:2000 kind=7\nchar 132 0 151 29 Ｂ:100 〓:2000 kind=7\n");
    FLD *list = built->fields();
    recogniser().answer({68, 0, 107, 29}, {{{0x8145, 900}}, 1});
    japaneseAddressFlag = 1;
    EXPECT_EQ(run(list, 2), 1);
    ASSERT_EQ(text(list), "Ｄｉｖ　ＡＢ");
    const RECG *space = recgAt(list, 3);
    EXPECT_EQ(space->outCode, 0x8140);
    EXPECT_EQ(space->box[0], 68);
    EXPECT_EQ(space->box[2], 107);
    // A line that holds an inserted space gets no second one.
    EXPECT_EQ(insertGapSpaces(firstLine(list), &image_), 0);
}

TEST_F(Departments, RestoredWordAcrossASpace) {
    auto built = card(
        "card 1000 100\nfield 0 0 999 99\nline 0 0 999 29\n"
        "char 0 0 19 29 Ｓ:100 kind=E repl=Ｓ\nchar 24 0 43 29 ａ:100 kind=E repl=ａ\n"
        "char 48 0 67 29 　:100 kind=E\nchar 72 0 91 29 Ｌ:100 kind=E repl=ｌ\n");
    const std::vector<uint16_t> word = postaltest::sj("Ｓａｌ");
    restoreMatchedWordCodes(firstLine(built->fields()), word.data(), 3);
    EXPECT_EQ(recgAt(built->fields(), 3)->outCode, 0x826B);
    EXPECT_EQ(kindByte(recgAt(built->fields(), 3)), '7');
    EXPECT_EQ(kindByte(recgAt(built->fields(), 0)), 'E');
}

// The heads and tails of Latin departments' names make their line the department when it starts
// or ends with them, on cards with a Japanese address (the long word table).
TEST_F(Departments, LatinDepartmentWordsOfTheLongTable) {
    struct Case {
        const char *line;
        const char *kinds;
    };
    const Case cases[] = {
        {"Ｔｅｃｈｎｉｃａｌ　Ｓｕｐｐｏｒｔ", "EEEEEEEEEEEEEEEEE"},
        {"Ａｕｄｉｔ　Ｏｆｆｉｃｅ", "EEEEEEEEEEEE"},
        {"Ｇｅｎｅｒａｌ　Ａｆｆａｉｒｓ", "EEEEEEEEEEEEEEE"},
        {"Ｆａｃｉｌｉｔｉｅｓ　Ｍａｎａｇｅｍｅｎｔ", "EEEEEEEEEEEEEEEEEEEEE"},
        {"Ｐｕｂｌｉｃ　Ｒｅｌａｔｉｏｎｓ", "EEEEEEEEEEEEEEEE"},
        {"Ｃｏｒｐｏｒａｔｅ　Ｐｌａｎｎｉｎｇ", "EEEEEEEEEEEEEEEEEE"},
        {"Ｑｕａｌｉｔｙ　Ａｓｓｕｒａｎｃｅ", "EEEEEEEEEEEEEEEEE"},
        {"Ｔｏｋｙｏ　Ｔｏｗｅｒ", "77777777777"},  // no department word
    };
    for (const Case &c : cases) {
        auto built = card(postaltest::linesCard({plainWithFarSecond(c.line)}));
        japaneseAddressFlag = 1;
        EXPECT_EQ(run(built->fields(), 2), 1);
        EXPECT_EQ(kinds(built->fields()), c.kinds) << c.line;
    }
    // Without a Japanese address only the short head of the table is looked at.
    auto built = card(postaltest::linesCard({plainWithFarSecond("Ａｕｄｉｔ　Ｏｆｆｉｃｅ")}));
    japaneseAddressFlag = 0;
    EXPECT_EQ(run(built->fields(), 2), 1);
    EXPECT_EQ(kinds(built->fields()), "777777777777");
}

TEST(LatinLetters, CaseTests) {
    EXPECT_EQ(isLetterOfCase(0x8260, 'c'), 1);
    EXPECT_EQ(isLetterOfCase(0x8281, 'c'), 0);
    EXPECT_EQ(isLetterOfCase(0x8281, 's'), 1);
    EXPECT_EQ(isLetterOfCase(0x8281, 'x'), -1);
    EXPECT_EQ(isCaseAmbiguousLetter(0x8262), 1);  // Ｃ
    EXPECT_EQ(isCaseAmbiguousLetter(0x8283), 1);  // ｃ
    EXPECT_EQ(isCaseAmbiguousLetter(0x8260), 0);  // Ａ
    EXPECT_EQ(isCaseAmbiguousLetter(0x8250), 0);  // １
}

#ifdef VQ_FAULT_INJECTION
TEST_F(Departments, SplitsAndInsertionsWithoutMemoryLeaveTheLine) {
    auto built = card(postaltest::linesCard({plainWithFarSecond("ＤＭｓｉｏｎ")}));
    FLD *list = built->fields();
    RECG *m = recgAt(list, 1);
    {
        correctiontest::PoolExhaustion exhausted;
        EXPECT_EQ(splitMisreadIvi(&m, &image_), -111);
        EXPECT_EQ(splitTrailingPeriod(&m, &image_), -111);
    }
    EXPECT_EQ(text(list), "ＤＭｓｉｏｎ");

    auto gap = card(
        "card 1000 100\nfield 0 0 999 99\nline 0 0 999 29\n"
        "char 0 0 19 29 Ｄ:100 〓:2000 kind=7\nchar 24 0 43 29 ｉ:100 〓:2000 kind=7\n"
        "char 48 0 67 29 ｖ:100 〓:2000 kind=7\n"
        "char 108 0 127 29 Ａ:100 〓:2000 kind=7\n");
    japaneseAddressFlag = 1;
    {
        correctiontest::PoolExhaustion exhausted;
        EXPECT_EQ(insertGapSpaces(firstLine(gap->fields()), &image_), -111);
        // The whole step goes on past the failures.
        EXPECT_EQ(run(gap->fields(), 2), 1);
    }
    EXPECT_EQ(text(gap->fields()), "ＤｉｖＡ");
    EXPECT_EQ(kinds(gap->fields()), "EEEE");
}
#endif

}  // namespace

namespace {

// A Latin title and department on one line parted by a comma: the part before the comma the
// title ('D'), the comma '8', the part after the department ('E'), when a department word
// follows the comma and the part before is the title or holds a title word.
TEST_F(Departments, LatinTitleAndDepartmentPartedByAComma) {
    japaneseAddressFlag = 1;
    struct Case {
        const char *text;
        int titled;   // the characters from the first that the title step marked 'D'
        char others;  // the kind of the rest
        const char *kinds;
    } cases[] = {
        // The title step took the whole line.
        {"Ｒｅｓｅａｒｃｈｅｒ，Ｓａｌｅｓ　Ｄｉｖ．", 21, 'D', "DDDDDDDDDD8EEEEEEEEEE"},
        // It took the title and the comma, the department stayed unassigned.
        {"Ｍａｎａｇｅｒ，Ｌｅｇａｌ　Ｄｅｐａｒｔｍｅｎｔ", 8, '7', "DDDDDDD8EEEEEEEEEEEEEEEE"},
        // The department step took the whole line: a title word before the comma.
        {"Ｍａｎａｇｅｒ，Ｌｅｇａｌ　Ｄｅｐａｒｔｍｅｎｔ", 0, 'E', "DDDDDDD8EEEEEEEEEEEEEEEE"},
        // The title word matched with the comma and the space after it, behind a word that
        // is no title.
        {"Ｓｅｎｉｏｒ　Ｒｅｓｅａｒｃｈｅｒ，　Ｓａｌｅｓ　Ｄｉｖ．", 0, 'E',
         "DDDDDDDDDDDDDDDDD8EEEEEEEEEEE"},
        // No department word after the comma, or no title before it: the line stays.
        {"Ｍａｎａｇｅｒ，Ｔｏｋｙｏ", 13, 'D', "DDDDDDDDDDDDD"},
        {"Ｓａｌｅｓ，Ｌｅｇａｌ　Ｄｅｐａｒｔｍｅｎｔ", 0, 'E', "EEEEEEEEEEEEEEEEEEEEEE"},
        // One word the title table does not hold (longer than its words) before the comma;
        // not when it is a department word or more than one word.
        {"Ｒｅｐｒｅｓｅｎｔａｔｉｖｅ，Ｓｔｒａｔｅｇｙ　Ｏｆｆｉｃｅ", 0, 'E',
         "DDDDDDDDDDDDDD8EEEEEEEEEEEEEEE"},
        {"Ｐｌａｎｎｉｎｇ，Ｌｅｇａｌ　Ｄｅｐｔ．", 0, 'E', "EEEEEEEEEEEEEEEEEEEE"},
        {"Ｎｅｗ　Ｐｌａｎ，Ｌｅｇａｌ　Ｄｅｐｔ．", 0, 'E', "EEEEEEEEEEEEEEEEEEEE"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> line = plainWithFarSecond(c.text);
        for (size_t i = 0; i < line.size(); ++i) {
            line[i] += std::string(" kind=") + (static_cast<int>(i) < c.titled ? 'D' : c.others);
        }
        auto built = card(postaltest::linesCard({line}));
        EXPECT_EQ(run(built->fields(), 2), 1) << c.text;
        EXPECT_EQ(kinds(built->fields()), c.kinds) << c.text;
    }
    japaneseAddressFlag = 0;
}

}  // namespace
