// Titles: the title run of a title word by its place and size, brackets, degrees after a
// name, a comma inside the run, and the coarse pass over Latin title lines.
#include <string>
#include <vector>

#include "engine_state.h"
#include "enomen_lines_correct.h"
#include "postal_fixture.h"

namespace {

using correctiontest::card;
using correctiontest::recgAt;

std::vector<std::string> plain(const std::string &utf8Text) {
    std::vector<std::string> out = postaltest::plain(utf8Text);
    for (std::string &c : out) c += " 〓:2000";
    return out;
}

std::string kinds(const FLD *list) {
    std::string out;
    for (int i = 0; RECG *r = recgAt(list, i); ++i) out += static_cast<char>(kindByte(r));
    return out;
}

// One line of characters given as (left, width, height, text) with tops at 0.
struct Glyph {
    int left, width, height;
    const char *text;
};
std::string glyphCard(const std::vector<Glyph> &glyphs) {
    std::string out = "card 4000 2000\nfield 0 0 3999 1999\nline 0 0 3999 49\n";
    for (const Glyph &g : glyphs) {
        out += "char " + std::to_string(g.left) + " 0 " + std::to_string(g.left + g.width - 1) +
               " " + std::to_string(g.height - 1) + " " + plain(g.text)[0] + " kind=7\n";
    }
    return out;
}

class TitleRuns : public correctiontest::CorrectionTest {
protected:
    TitleRuns() {
        image_.pict[0].width = 4000;
        image_.pict[0].height = 2000;
    }
    int run(FLD *list, int language) { return markTitleRuns(list, &image_, language); }
    static LINE_FLD *firstLine(FLD *list) { return list->Np->Lp->Np; }

    ImageInfo image_{};
};

TEST_F(TitleRuns, TitleAtTheLineStartTakesTheTextBelowItsSize) {
    // 部長 and a character of its size, then a name half again as tall.
    auto built = card(glyphCard({{0, 20, 20, "部"},
                                 {24, 20, 20, "長"},
                                 {48, 20, 20, "の"},
                                 {72, 20, 30, "山"},
                                 {96, 20, 30, "田"}}));
    FLD *list = built->fields();
    firstLine(list)->lineWord[3] = 4;
    EXPECT_EQ(run(list, 1), 1);
    EXPECT_EQ(kinds(list), "DDD77");
    EXPECT_EQ(stepByte(recgAt(list, 0)), 1);
}

TEST_F(TitleRuns, TitleAfterANameOfItsSizeIsNoTitle) {
    auto built = card(postaltest::linesCard({plain("山田部長")}));
    EXPECT_EQ(run(built->fields(), 1), 1);
    EXPECT_EQ(kinds(built->fields()), "7777");
}

TEST_F(TitleRuns, SmallTitleBeforeABigNameIsATitle) {
    auto built = card(glyphCard({{0, 20, 30, "東"},
                                 {24, 20, 30, "京"},
                                 {100, 14, 14, "部"},
                                 {118, 14, 14, "長"},
                                 {140, 30, 40, "山"},
                                 {174, 30, 40, "田"}}));
    FLD *list = built->fields();
    firstLine(list)->lineWord[3] = 4;
    EXPECT_EQ(run(list, 1), 1);
    // The run starts after the wide gap and stops at the big name.
    EXPECT_EQ(kinds(list), "77DD77");
}

TEST_F(TitleRuns, BracketedTitleAfterAName) {
    auto built = card(glyphCard({{0, 20, 30, "山"},
                                 {24, 20, 30, "田"},
                                 {80, 20, 30, "（"},
                                 {104, 20, 30, "部"},
                                 {128, 20, 30, "長"},
                                 {152, 20, 30, "）"}}));
    FLD *list = built->fields();
    firstLine(list)->lineWord[3] = 4;
    EXPECT_EQ(run(list, 1), 1);
    EXPECT_EQ(kinds(list), "778DD8");
}

TEST_F(TitleRuns, DepartmentBeforeABracketedTitleOnItsRun) {
    auto built = card(postaltest::linesCard({plain("経理（部長）")}));
    FLD *list = built->fields();
    firstLine(list)->lineWord[3] = 4;
    EXPECT_EQ(run(list, 1), 1);
    EXPECT_EQ(kinds(list), "EE8DD8");
}

TEST_F(TitleRuns, NameCommaAndDegree) {
    auto built = card(postaltest::linesCard({plain("Ｙａｍａｄａ，Ｐｈ．Ｄ．")}));
    FLD *list = built->fields();
    EXPECT_EQ(run(list, 2), 1);
    EXPECT_EQ(kinds(list), "BBBBBB8DDDDD");
    EXPECT_EQ(recgAt(list, 6)->outCode, 0x8143);  // ，
}

TEST_F(TitleRuns, CommaInsideTheRunEndsTheStep) {
    auto built = card(postaltest::linesCard({plain("部長山，田"), plain("部長")}));
    FLD *list = built->fields();
    EXPECT_EQ(run(list, 1), 1);
    EXPECT_EQ(kinds(list), "DDD7777");
    EXPECT_EQ(stepByte(recgAt(list, 3)), 0);
}

TEST_F(TitleRuns, JoinedTitlesAndDepartmentTitles) {
    // 代表取締役 and 社長 are one title.
    auto joined = card(postaltest::linesCard({plain("代表取締役社長")}));
    EXPECT_EQ(run(joined->fields(), 1), 1);
    EXPECT_EQ(kinds(joined->fields()), "DDDDDDD");
    // 営業部 followed by 長 is a title of its own, the 長 written.
    auto dept = card(postaltest::linesCard({plain("営業部長")}));
    EXPECT_EQ(run(dept->fields(), 1), 1);
    EXPECT_EQ(kinds(dept->fields()), "DDDD");
    EXPECT_EQ(recgAt(dept->fields(), 3)->outCode, 0x92B7);
}

TEST_F(TitleRuns, LatinTitleReadsTheLineAgainAndTheNameAbove) {
    // Lines twice as tall as their letters, so the letters stay below the size limit.
    std::string text = "card 4000 2000\nfield 0 0 3999 1999 dir=h\nline 0 0 3999 59\n";
    const char *name[] = {"Ｔ", "Ａ", "Ｒ", "Ｏ"};
    for (int i = 0; i < 4; ++i) {
        text += "char " + std::to_string(24 * i) + " 0 " + std::to_string(24 * i + 19) + " 29 " +
                plain(name[i])[0] + " kind=7\n";
    }
    text += "line 0 80 3999 139\n";
    const char *title[] = {"Ｍ", "ａ", "ｎ", "ａ", "ｇ", "ｅ", "ｒ"};
    for (int i = 0; i < 7; ++i) {
        text += "char " + std::to_string(24 * i) + " 80 " + std::to_string(24 * i + 19) + " 109 " +
                plain(title[i])[0] + " kind=7\n";
    }
    auto built = card(text);
    FLD *list = built->fields();
    EXPECT_EQ(run(list, 2), 1);
    EXPECT_EQ(kinds(list), "7777DDDDDDD");
    bool lineRead = false, nameRead = false;
    for (const auto &call : recogniser().calls()) {
        lineRead = lineRead || call.service == "rerecognizeLineWithCodes";
        nameRead = nameRead || call.service == "rerecognizeLineRegion";
    }
    EXPECT_TRUE(lineRead);
    EXPECT_TRUE(nameRead);
}

TEST_F(TitleRuns, EmptyList) {
    EXPECT_EQ(run(nullptr, 1), 0);
    auto empty = card("card 100 100\nfield 0 0 99 99\nline 0 0 99 29\n");
    EXPECT_EQ(run(empty->fields(), 1), 0);
    EXPECT_EQ(markTitleLinesLatin(empty->fields()), 0);
}

TEST_F(TitleRuns, LatinTitleLinesOnACardWithoutTitles) {
    auto built = card(postaltest::linesCard(
        {plain("Ｍａｎａｇｅｒ"), plain("ＡＢＣ"), plain("Ｄｉｒｅｃｔｏｒ")}));
    FLD *list = built->fields();
    EXPECT_EQ(markTitleLinesLatin(list), 1);
    EXPECT_EQ(kinds(list), "DDDDDDD777DDDDDDDD");

    auto titled = card(postaltest::linesCard({plain("Ｍａｎａｇｅｒ"), plain("ＡＢＣ")}));
    setKindByte(recgAt(titled->fields(), 8), 'D');
    EXPECT_EQ(markTitleLinesLatin(titled->fields()), 0);
    EXPECT_EQ(kinds(titled->fields()),
              "7777777"
              "7D7");

    auto none = card(postaltest::linesCard({plain("ＡＢＣ")}));
    EXPECT_EQ(markTitleLinesLatin(none->fields()), 0);
}

}  // namespace
