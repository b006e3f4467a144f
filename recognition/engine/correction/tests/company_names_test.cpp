// Company names: Japanese company forms with their department and title tails, Latin
// organisation words and company forms, the merged L and i of a misread Limited, the tallest
// unassigned line and the Latin name divided into its two words.
#include <string>
#include <vector>

#include "bit_images.h"
#include "engine_state.h"
#include "correction/line_correction_stage.h"
#include "postal_fixture.h"

namespace {

using correctiontest::card;
using correctiontest::kinds;
using correctiontest::recgAt;
using correctiontest::text;
using postaltest::plainWithFarSecond;

std::string stepDigits(const FLD *list) {
    std::string out;
    for (int i = 0; RECG *r = recgAt(list, i); ++i) out += std::to_string(stepByte(r));
    return out;
}

// A card of one line whose words stand 40 dots apart, their characters 20 x 30 with gaps of 4.
std::string lineOfWordsCard(const std::vector<std::string> &words) {
    std::string out = "card 4000 2000\nfield 0 0 3999 1999\nline 0 0 3999 29\n";
    int x = 0;
    for (const std::string &word : words) {
        for (const std::string &c : plainWithFarSecond(word)) {
            out += "char " + std::to_string(x) + " 0 " + std::to_string(x + 19) + " 29 " + c +
                   " kind=7\n";
            x += 24;
        }
        x += 36;
    }
    return out;
}

class CompanyNames : public correctiontest::CorrectionTest {
protected:
    CompanyNames() {
        image_.pict[0].width = 4000;
        image_.pict[0].height = 2000;
    }

    ImageInfo image_{};
};

TEST_F(CompanyNames, JapaneseCompanyFormsByTheirPlaceInTheLine) {
    struct Case {
        const char *line;
        const char *kinds;
    };
    const Case cases[] = {
        {"㈱山田商事", "CCCCC"},     // the company mark counts at the start
        {"山田商事㈱", "77777"},     // ... and nowhere else
        {"山田商社", "CCCC"},        // 社 ending the line
        {"山田支社", "7777"},        // a branch office
        {"本社", "77"},              // the head office
        {"会社員", "DDD"},           // a title line, not a company
        {"山田株式会社", "CCCCCC"},  // a form after the name
    };
    for (const Case &c : cases) {
        auto built = card(postaltest::linesCard({plainWithFarSecond(c.line)}));
        EXPECT_EQ(markCompanyWords(built->fields(), 1), 1) << c.line;
        EXPECT_EQ(kinds(built->fields()), c.kinds) << c.line;
    }
}

TEST_F(CompanyNames, CompanyLinesAreNumberedAndWrittenInTableSpelling) {
    // 株式会杜: the misread 社 takes the table's spelling.
    std::vector<std::string> first = plainWithFarSecond("株式会社山田");
    first[3] = "杜:100 社:300";
    auto built = card(postaltest::linesCard(
        {first, plainWithFarSecond("鈴木"), plainWithFarSecond("大山工業株")}));
    FLD *list = built->fields();
    EXPECT_EQ(markCompanyWords(list, 1), 1);
    EXPECT_EQ(kinds(list), "CCCCCC77CCCCC");
    EXPECT_EQ(stepDigits(list), "1111110022222");
    EXPECT_EQ(recgAt(list, 3)->outCode, 0x8ED0);  // 社
}

TEST_F(CompanyNames, DepartmentAndTitleTails) {
    // A department behind the form: the rest of the line is the department.
    auto dept = card(postaltest::linesCard({plainWithFarSecond("山田株式会社営業部")}));
    EXPECT_EQ(markCompanyWords(dept->fields(), 1), 1);
    EXPECT_EQ(kinds(dept->fields()), "CCCCCCEEE");
    // A title behind a school word on the first company line: the title tail.
    auto title = card(postaltest::linesCard({plainWithFarSecond("東京大学教授")}));
    EXPECT_EQ(markCompanyWords(title->fields(), 1), 1);
    EXPECT_EQ(kinds(title->fields()), "CCCCDD");
    // A title behind a company form of the first rows refuses it.
    auto refused = card(postaltest::linesCard({plainWithFarSecond("山田銀行部長")}));
    EXPECT_EQ(markCompanyWords(refused->fields(), 1), 1);
    EXPECT_EQ(kinds(refused->fields()), "777777");
}

TEST_F(CompanyNames, OrganisationLineUnderALegalFormIsItsDepartment) {
    // Lines 40 dots apart, 30 high: each is printed right under the one before.
    struct Case {
        const char *what;
        std::vector<std::string> lines;
        const char *kinds;
    } cases[] = {
        {"a laboratory under a corporation", {"山田株式会社", "中央研究所"}, "CCCCCC|EEEEE"},
        {"an office under a partnership", {"川口合資会社", "東京事務所"}, "CCCCCC|EEEEE"},
        {"a second legal form stays a company", {"山田株式会社", "川口有限会社"}, "CCCCCC|CCCCCC"},
        {"a laboratory above the corporation stays a company",
         {"中央研究所", "山田株式会社"},
         "CCCCC|CCCCCC"},
        {"a laboratory two lines further down stays a company",
         {"山田株式会社", "鈴木", "中央研究所"},
         "CCCCCC|77|CCCCC"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<std::string>> lines;
        for (const std::string &line : c.lines) lines.push_back(plainWithFarSecond(line));
        auto built = card(postaltest::linesCard(lines));
        EXPECT_EQ(markCompanyWords(built->fields(), 1), 1);
        EXPECT_EQ(postaltest::lineKinds(built->fields()), c.kinds);
    }
}

TEST_F(CompanyNames, StrayMarkBeforeTheCompanyIsDropped) {
    auto fixed = card(postaltest::linesCard({plainWithFarSecond("＠光陽株式会社")}));
    EXPECT_EQ(markCompanyWords(fixed->fields(), 1), 1);
    EXPECT_EQ(kinds(fixed->fields()), "8CCCCCC");
    auto form = card(postaltest::linesCard({plainWithFarSecond("Ｑ株式会社光陽")}));
    EXPECT_EQ(markCompanyWords(form->fields(), 1), 1);
    EXPECT_EQ(kinds(form->fields()), "8CCCCCC");
    auto other = card(postaltest::linesCard({plainWithFarSecond("＠山田株式会社")}));
    EXPECT_EQ(markCompanyWords(other->fields(), 1), 1);
    EXPECT_EQ(kinds(other->fields()), "CCCCCCC");
}

TEST_F(CompanyNames, EmptyListsFindNothing) {
    EXPECT_EQ(markCompanyWords(nullptr, 1), 0);
    auto empty = card("card 100 100\nfield 0 0 99 99\nline 0 0 99 29\n");
    EXPECT_EQ(markCompanyWords(empty->fields(), 1), 0);
    EXPECT_EQ(markLatinOrgWords(empty->fields(), &image_, 2), 0);
    unsigned char found = 0;
    EXPECT_EQ(markLatinCompanyForms(empty->fields(), &image_, 1, &found, 2), 0);
    EXPECT_EQ(markTallestUnassignedLine(empty->fields(), &image_), 0);
}

TEST_F(CompanyNames, LatinDepartmentOnTheSecondOrganisationLine) {
    auto built = card(postaltest::linesCard({plainWithFarSecond("Ｄｅｐａｒｔｍｅｎｔ")}));
    EXPECT_EQ(markLatinOrgWords(built->fields(), &image_, 2), 1);
    EXPECT_EQ(kinds(built->fields()), "CCCCCCCCCC");

    auto two = card(postaltest::linesCard(
        {plainWithFarSecond("Ｕｎｉｖｅｒｓｉｔｙ"), plainWithFarSecond("Ｄｅｐａｒｔｍｅｎｔ")}));
    FLD *list = two->fields();
    const size_t before = recogniser().calls().size();
    EXPECT_EQ(markLatinOrgWords(list, &image_, 2), 1);
    EXPECT_EQ(kinds(list), "CCCCCCCCCCEEEEEEEEEE");
    EXPECT_EQ(stepDigits(list), "11111111112222222222");
    // Each line was offered to the re-recognition with its word.
    int lineReads = 0;
    for (size_t i = before; i < recogniser().calls().size(); ++i) {
        if (recogniser().calls()[i].service == "rerecognizeLineWithCodes") ++lineReads;
    }
    EXPECT_EQ(lineReads, 2);
}

TEST_F(CompanyNames, LatinOrganisationWordsStartWithCapitals) {
    // Word starts read small become capitals (ｌ before ｓｔ the digit one); ｅ has no capital
    // look-alike and stays; the letters inside words are left.
    auto built = card(postaltest::linesCard(
        {plainWithFarSecond("ｌｎｓａｔｓｕ　ｊｏｈｏ　ｌｓｔ　ｅｘ　Ｕｎｉｖｅｒｓｉｔｙ")}));
    FLD *list = built->fields();
    EXPECT_EQ(markLatinOrgWords(list, &image_, 2), 1);
    EXPECT_EQ(text(list), "Ｉｎｓａｔｓｕ　Ｊｏｈｏ　１ｓｔ　ｅｘ　Ｕｎｉｖｅｒｓｉｔｙ");
    EXPECT_EQ(recgAt(list, 0)->outCode, 0x8268);
    // A small letter lower than the line's top tenth stays small.
    auto low = card(
        "card 1000 100\nfield 0 0 999 99\nline 0 0 999 29\n"
        "char 0 10 19 29 ｊ:100 kind=7\nchar 24 10 43 29 ｏ:100 kind=7\n"
        "char 48 10 67 29 　:100 kind=7\n" +
        [] {
            std::string chars;
            int x = 72;
            for (const std::string &c : plainWithFarSecond("Ｕｎｉｖｅｒｓｉｔｙ")) {
                chars += "char " + std::to_string(x) + " 0 " + std::to_string(x + 19) + " 29 " + c +
                         " kind=7\n";
                x += 24;
            }
            return chars;
        }());
    EXPECT_EQ(markLatinOrgWords(low->fields(), &image_, 2), 1);
    EXPECT_EQ(text(low->fields()), "ｊｏ　Ｕｎｉｖｅｒｓｉｔｙ");
}

TEST_F(CompanyNames, LatinDepartmentLineTakesItsWordsLetterCase) {
    // The department step passes over this line, so the letter case is made here: the tall bar
    // of ＰＩａｎｎｉｎｇ is ｌ. The company line keeps its letters.
    auto two =
        card(postaltest::linesCard({plainWithFarSecond("ＡＩｐｈａ　Ｕｎｉｖｅｒｓｉｔｙ"),
                                    plainWithFarSecond("ＰＩａｎｎｉｎｇ　Ｄｅｐａｒｔｍｅｎｔ")}));
    FLD *list = two->fields();
    EXPECT_EQ(markLatinOrgWords(list, &image_, 2), 1);
    EXPECT_EQ(kinds(list),
              "CCCCCCCCCCCCCCCC"
              "EEEEEEEEEEEEEEEEEEE");
    EXPECT_EQ(text(list),
              "ＡＩｐｈａ　Ｕｎｉｖｅｒｓｉｔｙ|Ｐｌａｎｎｉｎｇ　Ｄｅｐａｒｔｍｅｎｔ");
}

TEST_F(CompanyNames, BracketMarkBeforeALatinCompanyIsNoPartOfIt) {
    // Words 40 dots apart: a logo read as bracket-like pieces stands before the name.
    struct Case {
        const char *what;
        std::vector<std::string> words;
        const char *kinds;
    } cases[] = {
        {"brackets", {"（（））", "Ｓｏｇｏ", "Ｕｎｉｖｅｒｓｉｔｙ"}, "GGGGCCCCCCCCCCCCCC"},
        {"brackets, a stroke and a space", {"（ｌ　））", "Ｓｏｇｏ", "Ｕｎｉｖｅｒｓｉｔｙ"},
         "GGGGGCCCCCCCCCCCCCC"},
        // The name's second letter reads like a stroke: the name still starts the text.
        {"a name whose second letter is one-like", {"（ｌ　））", "Ｈｉｔａｃｈｉ", "Ｕｎｉｖｅｒｓｉｔｙ"},
         "GGGGGCCCCCCCCCCCCCCCCC"},
        {"one bracket is no mark", {"（", "Ｓｏｇｏ", "Ｕｎｉｖｅｒｓｉｔｙ"}, "CCCCCCCCCCCCCCC"},
        {"letters are no mark", {"ＡＢ", "Ｓｏｇｏ", "Ｕｎｉｖｅｒｓｉｔｙ"}, "CCCCCCCCCCCCCCCC"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto built = card(lineOfWordsCard(c.words));
        EXPECT_EQ(markLatinOrgWords(built->fields(), &image_, 2), 1);
        EXPECT_EQ(kinds(built->fields()), c.kinds);
    }
}

TEST_F(CompanyNames, ShortLatinWordsCountAtTheLineEnds) {
    unsigned char found = 0;
    auto middle = card(lineOfWordsCard({"ＡＢＣ", "Ｉｎｃ．", "ＸＹＺ"}));
    EXPECT_EQ(markLatinCompanyForms(middle->fields(), &image_, 1, &found, 2), 1);
    EXPECT_EQ(kinds(middle->fields()), "7777777777");
    auto end = card(lineOfWordsCard({"ＡＢＣ", "Ｉｎｃ．"}));
    found = 0;
    EXPECT_EQ(markLatinCompanyForms(end->fields(), &image_, 1, &found, 2), 1);
    EXPECT_EQ(kinds(end->fields()), "CCCCCCC");
    EXPECT_EQ(found, 1);
    // Another word set finds nothing.
    auto other = card(lineOfWordsCard({"ＡＢＣ", "Ｉｎｃ．"}));
    found = 0;
    EXPECT_EQ(markLatinCompanyForms(other->fields(), &image_, 3, &found, 2), 1);
    EXPECT_EQ(kinds(other->fields()), "7777777");
    EXPECT_EQ(found, 0);
}

TEST_F(CompanyNames, CapitalIOfALatinFormReadAsAStroke) {
    // The I of Inc. read as a stroke: the form reads in full with an I in its place.
    struct Case {
        const char *form;
        const char *kinds;
        const char *text;
    } cases[] = {
        {"┃ｎｃ．", "CCCCCCC", "ＡＢＣＩｎｃ．"},
        {"｜ｎｃ．", "CCCCCCC", "ＡＢＣＩｎｃ．"},
        // No form starting with I reads in full: the stroke stays as read.
        {"┃ｎｋ．", "7777777", "ＡＢＣ┃ｎｋ．"},
        {"┃ｔｄ．", "7777777", "ＡＢＣ┃ｔｄ．"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.form);
        unsigned char found = 0;
        auto built = card(lineOfWordsCard({"ＡＢＣ", c.form}));
        EXPECT_EQ(markLatinCompanyForms(built->fields(), &image_, 1, &found, 2), 1);
        EXPECT_EQ(kinds(built->fields()), c.kinds);
        EXPECT_EQ(text(built->fields()), c.text);
        EXPECT_EQ(found, c.kinds[0] == 'C' ? 1 : 0);
    }
}

TEST_F(CompanyNames, LeadingAtMarkOfALatinCompanyLineStaysUnmarked) {
    auto built = card(lineOfWordsCard({"＠", "Ｕｎｉｖｅｒｓｉｔｙ"}));
    EXPECT_EQ(markLatinOrgWords(built->fields(), &image_, 2), 1);
    EXPECT_EQ(kinds(built->fields()), "7CCCCCCCCCC");
}

TEST_F(CompanyNames, AssociatesMustEndTheLineItStarts) {
    auto alone = card(lineOfWordsCard({"Ａｓｓｏｃｉａｔｅｓ"}));
    EXPECT_EQ(markLatinOrgWords(alone->fields(), &image_, 2), 1);
    EXPECT_EQ(kinds(alone->fields()), std::string(10, 'C'));
    auto followed = card(lineOfWordsCard({"Ａｓｓｏｃｉａｔｅｓ", "ＸＹＺ"}));
    EXPECT_EQ(markLatinOrgWords(followed->fields(), &image_, 2), 1);
    EXPECT_EQ(kinds(followed->fields()), std::string(13, '7'));
    auto after = card(lineOfWordsCard({"ＸＹＺ", "Ａｓｓｏｃｉａｔｅｓ"}));
    EXPECT_EQ(markLatinOrgWords(after->fields(), &image_, 2), 1);
    EXPECT_EQ(kinds(after->fields()), std::string(13, 'C'));
}

TEST_F(CompanyNames, SpaceInsideTheMatchedFormUndoesIt) {
    // Ｌｔｄ with a space (kept last in the line's list) lying between its ｔ and ｄ.
    auto built = card(
        "card 1000 100\nfield 0 0 999 99\nline 0 0 999 29\n"
        "char 0 0 19 29 Ｌ:100 kind=7\nchar 24 0 43 29 ｔ:100 kind=7\n"
        "char 60 0 79 29 ｄ:100 kind=7\nchar 46 0 55 29 0x8140:100 kind=7\n");
    unsigned char found = 0;
    EXPECT_EQ(markLatinCompanyForms(built->fields(), &image_, 1, &found, 2), 1);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(kinds(built->fields()), "7777");
    EXPECT_EQ(recgAt(built->fields(), 0)->score, 0x7FFF);
    // On a Japanese card (language 1) the space does not undo the run.
    auto kept = card(
        "card 1000 100\nfield 0 0 999 99\nline 0 0 999 29\n"
        "char 0 0 19 29 Ｌ:100 kind=7\nchar 24 0 43 29 ｔ:100 kind=7\n"
        "char 60 0 79 29 ｄ:100 kind=7\nchar 46 0 55 29 0x8140:100 kind=7\n");
    EXPECT_EQ(markLatinCompanyForms(kept->fields(), &image_, 1, &found, 1), 1);
    EXPECT_EQ(kinds(kept->fields()), "CCCC");
}

TEST_F(CompanyNames, TallestLongUnassignedLineBecomesTheName) {
    // Ten unassigned characters are not enough.
    auto ten = card(postaltest::linesCard({plainWithFarSecond("ＡＢＣＤＥＦＧＨＩＪ")}));
    EXPECT_EQ(markTallestUnassignedLine(ten->fields(), &image_), 0);
    EXPECT_EQ(kinds(ten->fields()), std::string(10, '7'));

    auto built = card(
        "card 1000 200\nfield 0 0 999 199 dir=h\n"
        "line 0 0 999 29\n" +
        [] {
            std::string s;
            for (int i = 0; i < 11; ++i) {
                s += "char " + std::to_string(i * 24) + " 0 " + std::to_string(i * 24 + 19) +
                     " 29 Ａ:100 kind=7\n";
            }
            return s;
        }() +
        "line 0 40 999 89\nchar 0 40 39 89 Ｂ:100 kind=C\n" +
        [] {
            std::string s;
            for (int i = 1; i < 12; ++i) {
                s += "char " + std::to_string(i * 44) + " 40 " + std::to_string(i * 44 + 39) +
                     " 89 Ｃ:100 kind=7\n";
            }
            return s;
        }());
    FLD *list = built->fields();
    EXPECT_EQ(markTallestUnassignedLine(list, &image_), 1);
    EXPECT_EQ(kinds(list), std::string(11, '7') + "C" + std::string(11, 'B'));
    // A name already found: nothing changes.
    setKindByte(recgAt(list, 0), 'B');
    setKindByte(recgAt(list, 13), '7');
    EXPECT_EQ(markTallestUnassignedLine(list, &image_), 1);
    EXPECT_EQ(kindByte(recgAt(list, 13)), '7');
}

// One line of a card at top: words of characters 20 wide and height high, 4 apart within a
// word and 40 between words, each character of kind; a word "　" (or "0x2000") is one space
// character 10 wide standing in the middle of the gap.
std::string wordLine(int top, int height, const std::vector<std::string> &words, char kind = '7') {
    std::string out =
        "line 0 " + std::to_string(top) + " 3999 " + std::to_string(top + height - 1) + "\n";
    const auto at = [&](int left, int width, const std::string &c) {
        return "char " + std::to_string(left) + " " + std::to_string(top) + " " +
               std::to_string(left + width - 1) + " " + std::to_string(top + height - 1) + " " + c +
               ":100 kind=" + kind + "\n";
    };
    int x = 0;
    for (size_t w = 0; w < words.size(); ++w) {
        if (words[w] == "　" || words[w] == "0x2000") {
            out += at(x + 11, 10, words[w]);
            continue;
        }
        if (w > 0) x += 36;
        for (const std::string &c : postaltest::plain(words[w])) {
            out += at(x, 20, c.substr(0, c.find(':')));
            x += 24;
        }
    }
    return out;
}

// The description with its characters' kinds rewritten in order.
std::string withKinds(std::string description, const std::string &kinds) {
    size_t at = 0;
    for (char k : kinds) {
        at = description.find("kind=", at) + 5;
        description[at] = k;
    }
    return description;
}

std::string cardOfLines(const std::vector<std::string> &lines) {
    std::string out = "card 4000 2000\nfield 0 0 3999 1999 dir=h\n";
    for (const std::string &line : lines) out += line;
    return out;
}

TEST_F(CompanyNames, ShortLineReadingAsTwoWordsIsTheName) {
    struct Case {
        const char *what;
        std::vector<std::string> lines;
        int result;
        std::string kinds;
    };
    const Case cases[] = {
        {"a name of eight letters", {wordLine(0, 30, {"Ｍｉｗａ", "Ｎｏｄａ"})}, 1, "BBBBBBBB"},
        {"a name of four letters", {wordLine(0, 30, {"Ｊｕｎ", "Ｏ"})}, 1, "BBBB"},
        {"with its space", {wordLine(0, 30, {"Ｍｉｗａ", "　", "Ｎｏｄａ"})}, 1, "BBBBBBBBB"},
        {"three letters", {wordLine(0, 30, {"Ｊｕ", "Ｏ"})}, 1, "BBB"},
        {"two letters are too few", {wordLine(0, 30, {"Ｊ", "Ｏ"})}, 0, "77"},
        {"one word", {wordLine(0, 30, {"Ｎｏｄａ"})}, 0, "7777"},
        {"two spaces", {wordLine(0, 30, {"Ｍｉｗａ", "　", "Ｎｏｄａ", "　"})}, 0, "7777777777"},
        {"digits", {wordLine(0, 30, {"１２", "３４"})}, 0, "7777"},
        {"one letter in five is no letter", {wordLine(0, 30, {"Ｍｉｗａ", "１"})}, 0, "77777"},
        {"three words evenly apart",
         {wordLine(0, 30, {"Ｍａｒｙ", "Ａｎｎ", "Ｌｅｅ"})},
         0,
         "7777777777"},
        // A title before it leaves the rest of the line to the rule of ten.
        {"an assigned word among them",
         {withKinds(wordLine(0, 30, {"Ｍｉｗａ", "Ｎｏｄａ"}), "7777DDDD")},
         0,
         "7777DDDD"},
        // The taller short name wins over a long line (the lower address line).
        {"taller than a long line",
         {wordLine(0, 60, {"Ｓｈｕｎｊｉ", "Ｍｉｔａ"}),
          wordLine(100, 30, {"Ｈｏｙａｃｈｏ", "Ｎｉｓｈｉｔｏｋｙｏ"})},
         1,
         "BBBBBBBBBB" + std::string(17, '7')},
        // A long line that is taller still is taken.
        {"lower than a long line",
         {wordLine(0, 30, {"Ｓｈｕｎｊｉ", "Ｍｉｔａ"}),
          wordLine(100, 60, {"Ｈｏｙａｃｈｏ", "Ｎｉｓｈｉｔｏｋｙｏ"})},
         1,
         std::string(10, '7') + std::string(17, 'B')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto built = card(cardOfLines(c.lines));
        ASSERT_TRUE(built->ok()) << built->error();
        EXPECT_EQ(markTallestUnassignedLine(built->fields(), &image_), c.result);
        EXPECT_EQ(kinds(built->fields()), c.kinds);
    }
}

TEST_F(CompanyNames, StrokesInALatinNameAreLetters) {
    struct Case {
        std::vector<std::string> words;
        const char *text;
    } cases[] = {
        {{"Ｋｅｎ", "Ｏｂａｙａｓｈ１"}, "ＫｅｎＯｂａｙａｓｈｉ"},     // after a small letter
        {{"Ｍａｋ１ｎｏ", "Ｋｅｎ"}, "ＭａｋｉｎｏＫｅｎ"},             // inside a word
        {{"｜ｓｏｙａ", "Ｋｅｎ"}, "ＩｓｏｙａＫｅｎ"},                 // a bar starting a word
        {{"Ｋｅｎ", "┃ｔｏ"}, "ＫｅｎＩｔｏ"},                         // ... the second word
        {{"ＫＥＮ", "ＡＢ１"}, "ＫＥＮＡＢ１"},                         // after a capital: kept
        {{"Ｋｅｎ", "１"}, "Ｋｅｎ１"},                                 // alone: kept
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        auto built = card(cardOfLines({wordLine(0, 30, c.words, 'B')}));
        ASSERT_TRUE(built->ok()) << built->error();
        EXPECT_EQ(splitLatinName(built->fields()), 1);
        EXPECT_EQ(text(built->fields()), c.text);
    }
    // A one whose candidates put l before i is the l.
    auto l = card(cardOfLines({
        "line 0 0 3999 29\n"
        "char 0 0 19 29 Ｈ:100 kind=B\nchar 24 0 43 29 ａ:100 kind=B\n"
        "char 48 0 67 29 １:100 ｌ:150 ｉ:200 kind=B\nchar 72 0 91 29 ｅ:100 kind=B\n"
        "char 128 0 147 29 Ｋ:100 kind=B\nchar 152 0 171 29 ｅ:100 kind=B\n"
        "char 176 0 195 29 ｎ:100 kind=B\n"}));
    ASSERT_TRUE(l->ok()) << l->error();
    EXPECT_EQ(splitLatinName(l->fields()), 1);
    EXPECT_EQ(text(l->fields()), "ＨａｌｅＫｅｎ");
}

TEST_F(CompanyNames, LatinNameIsDividedAtItsWordGap) {
    struct Case {
        const char *what;
        std::string description;
        int result;
        std::string kinds;
    };
    const auto named = [](const std::vector<std::string> &words) {
        return cardOfLines({wordLine(0, 30, words, 'B')});
    };
    const Case cases[] = {
        {"given name first", named({"Ｊｕｎｋｏ", "Ｓｈｉｒａｉｓｈｉ"}), 1, "BBBBBAAAAAAAAA"},
        {"a space between", named({"Ｊｕｎｋｏ", "　", "Ｓｈｉｒａｉｓｈｉ"}), 1,
         "BBBBBLAAAAAAAAA"},
        {"one-byte codes", named({"Junko", "0x2000", "Shiraishi"}), 1, "BBBBBLAAAAAAAAA"},
        {"one letter behind", named({"Ｊｕｎ", "Ｏ"}), 1, "BBBA"},
        {"family name in capitals first", named({"ＹＡＭＡＤＡ", "Ｔａｒｏ"}), 1, "AAAAAABBBB"},
        {"one-byte capitals first", named({"YAMADA", "Taro"}), 1, "AAAAAABBBB"},
        {"both in capitals", named({"ＴＡＲＯ", "ＹＡＭＡＤＡ"}), 1, "BBBBAAAAAA"},
        {"no word gap", named({"ＪｕｎｋｏＳｈｉｒａｉｓｈｉ"}), 0, std::string(14, 'B')},
        {"three words", named({"Ｍａｒｙ", "Ａｎｎ", "Ｌｅｅ"}), 0, std::string(10, 'B')},
        {"two spaces", named({"Ｍｉｗａ", "　", "Ｎｏｄａ", "　"}), 0, std::string(10, 'B')},
        {"a family name already there",
         cardOfLines({wordLine(0, 30, {"Ｊｕｎｋｏ", "Ｓｈｉｒａｉｓｈｉ"}, 'B'),
                      wordLine(40, 30, {"Ｏ"}, 'A')}),
         0, std::string(14, 'B') + "A"},
        {"a vertical field",
         "card 4000 2000\nfield 0 0 3999 1999 dir=v\n" +
             wordLine(0, 30, {"Ｊｕｎｋｏ", "Ｓｈｉｒａｉｓｈｉ"}, 'B'),
         0, std::string(14, 'B')},
        // Only the first run of the name kind is divided.
        {"the first run",
         cardOfLines({wordLine(0, 30, {"Ｍｉｗａ", "Ｎｏｄａ"}, 'B'),
                      wordLine(40, 30, {"Ｊｕｎ", "Ｏ"}, 'B')}),
         1, "BBBBAAAABBBB"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto built = card(c.description);
        ASSERT_TRUE(built->ok()) << built->error();
        EXPECT_EQ(splitLatinName(built->fields()), c.result);
        EXPECT_EQ(kinds(built->fields()), c.kinds);
    }
    EXPECT_EQ(splitLatinName(nullptr), 0);
    auto empty = card("card 100 100\nfield 0 0 99 99\nline 0 0 99 29\n");
    EXPECT_EQ(splitLatinName(empty->fields()), 0);
}

// The U of a misread Limited drawn as an L (stem and foot) and an i at its right.
class MisreadLi : public CompanyNames {
protected:
    MisreadLi() : page_(vqtest::makeBits(200, 40)) {
        vqtest::fillBits(*page_, 24, 2, 27, 27);   // the L's stem
        vqtest::fillBits(*page_, 24, 25, 35, 27);  // its foot
        vqtest::fillBits(*page_, 41, 2, 43, 4);    // the i's dot
        vqtest::fillBits(*page_, 41, 8, 43, 27);   // its stem
        image_.pict[0] = *page_.get();
    }
    ~MisreadLi() override { image_.pict[0] = CPict{}; }

    // The cut falls after the foot: the rightmost empty column before the i.
    void scriptParts(int16_t leftDist, int16_t rightDist) {
        recogniser().answer({24, 0, 39, 29}, {{{0x826B, leftDist}}, 1});   // Ｌ
        recogniser().answer({40, 0, 43, 29}, {{{0x8250, rightDist}}, 1});  // １
    }
    std::string card(const std::string &after) {
        std::string out =
            "card 200 40\nfield 0 0 199 39\nline 0 0 199 29\n"
            "char 24 0 43 29 Ｕ:100 kind=7 pass=3\n";
        int x = 48;
        for (const std::string &c : plainWithFarSecond(after)) {
            out += "char " + std::to_string(x) + " 0 " + std::to_string(x + 9) + " 29 " + c +
                   " kind=7\n";
            x += 12;
        }
        return out;
    }

    vqtest::Pict page_;
};

TEST_F(MisreadLi, SplitsIntoLAndSmallI) {
    auto built = correctiontest::card(card("ｍｉｔｅｄ"));
    FLD *list = built->fields();
    scriptParts(200, 300);
    RECG *u = recgAt(list, 0);
    EXPECT_EQ(splitMisreadLi(&u, &image_), 1);
    EXPECT_EQ(text(list), "Ｌｉｍｉｔｅｄ");
    EXPECT_EQ(u, recgAt(list, 0));
    EXPECT_EQ(recgAt(list, 0)->box[2], 39);
    EXPECT_EQ(recgAt(list, 1)->box[0], 40);
    EXPECT_EQ(recgAt(list, 1)->PASS, 3);
    EXPECT_EQ(recgAt(list, 1)->outCode, 0x8289);  // ｉ
}

TEST_F(MisreadLi, CapitalsAfterItGiveACapitalI) {
    auto built = correctiontest::card(card("ＭＩＴＥＤ"));
    scriptParts(200, 300);
    RECG *u = recgAt(built->fields(), 0);
    EXPECT_EQ(splitMisreadLi(&u, &image_), 1);
    EXPECT_EQ(text(built->fields()), "ＬＩＭＩＴＥＤ");
}

TEST_F(MisreadLi, BadlyReadPartLeavesTheLetter) {
    auto built = correctiontest::card(card("ｍｉｔｅｄ"));
    scriptParts(200, 1800);
    RECG *u = recgAt(built->fields(), 0);
    EXPECT_EQ(splitMisreadLi(&u, &image_), 1);
    EXPECT_EQ(text(built->fields()), "Ｕｍｉｔｅｄ");
    EXPECT_EQ(u, recgAt(built->fields(), 0));
}

TEST_F(MisreadLi, PageWithoutBitsCannotBeCut) {
    auto built = correctiontest::card(card("ｍｉｔｅｄ"));
    ImageInfo blank{};
    blank.pict[0].width = 200;
    blank.pict[0].height = 40;
    RECG *u = recgAt(built->fields(), 0);
    EXPECT_EQ(splitMisreadLi(&u, &blank), -110);
    EXPECT_EQ(text(built->fields()), "Ｕｍｉｔｅｄ");
}

TEST_F(MisreadLi, LatinCompanyFormsSplitTheMergedLetter) {
    auto built = correctiontest::card(card("ｍｉｔｅｄ"));
    scriptParts(200, 300);
    unsigned char found = 0;
    EXPECT_EQ(markLatinCompanyForms(built->fields(), &image_, 1, &found, 2), 1);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(text(built->fields()), "Ｌｉｍｉｔｅｄ");
    EXPECT_EQ(kinds(built->fields()), "CCCCCCC");
}

#ifdef VQ_FAULT_INJECTION
TEST_F(MisreadLi, WithoutMemoryTheLetterStaysInPlace) {
    auto built = correctiontest::card(card("ｍｉｔｅｄ"));
    scriptParts(200, 300);
    RECG *u = recgAt(built->fields(), 0);
    {
        correctiontest::PoolExhaustion exhausted;
        EXPECT_EQ(splitMisreadLi(&u, &image_), -111);
    }
    EXPECT_EQ(u, recgAt(built->fields(), 0));
    EXPECT_EQ(text(built->fields()), "Ｕｍｉｔｅｄ");
}
#endif

}  // namespace
