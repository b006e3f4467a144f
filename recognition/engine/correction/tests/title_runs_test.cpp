// Titles: the title run of a title word by its place and size, brackets, degrees after a
// name, a comma inside the run, and the coarse pass over Latin title lines.
#include <string>
#include <vector>

#include "enomen.h"
#include "correction_services.h"
#include "engine_state.h"
#include "correction/line_correction_stage.h"
#include "enomen_lists.h"
#include "postal_fixture.h"

namespace {

using correctiontest::card;
using correctiontest::kinds;
using correctiontest::recgAt;
using postaltest::plainWithFarSecond;

// One line of characters given as (left, width, height, text) with tops at 0.
struct Glyph {
    int left, width, height;
    const char *text;
};
std::string glyphCard(const std::vector<Glyph> &glyphs) {
    std::string out = "card 4000 2000\nfield 0 0 3999 1999\nline 0 0 3999 49\n";
    for (const Glyph &g : glyphs) {
        out += "char " + std::to_string(g.left) + " 0 " + std::to_string(g.left + g.width - 1) +
               " " + std::to_string(g.height - 1) + " " + plainWithFarSecond(g.text)[0] +
               " kind=7\n";
    }
    return out;
}

// One horizontal line of Latin letters 20 pixels wide on a 24-pixel pitch, a full-width space
// as a narrow box after a 40-pixel gap.
std::string latinWordsCard(const char *text) {
    std::string out = "card 4000 2000\nfield 0 0 3999 1999 dir=h\nline 0 0 3999 59\n";
    int x = 0;
    for (const std::string &g : plainWithFarSecond(text)) {
        const bool space = g.rfind("　", 0) == 0;
        out += "char " + std::to_string(space ? x + 8 : x) + " 0 " +
               std::to_string(space ? x + 9 : x + 19) + " 29 " + g + " kind=7\n";
        x += space ? 40 : 24;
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
    auto built = card(postaltest::linesCard({plainWithFarSecond("山田部長")}));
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

// A title at the line's start with text after it a little bigger (a fifth to three tenths):
// apart by a gap of half that text's size, the text is the bigger name and the run stops
// before it; set close, or barely bigger, the run takes it as the title's own text.
TEST_F(TitleRuns, TitleBeforeALittleBiggerNameEndsAtItsGap) {
    struct Case {
        const char *name;
        int nameLeft;    // the first name character's left edge (the title ends at 43)
        int nameHeight;  // the title's characters are 20 tall
        const char *kinds;
    };
    const std::vector<Case> cases = {
        {"a quarter bigger, apart", 80, 25, "DD77"},
        {"a quarter bigger, set close", 48, 25, "DDDD"},
        {"a tenth bigger, apart", 80, 22, "DDDD"},
        {"half again as big, set close", 48, 30, "DD77"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(glyphCard({{0, 20, 20, "部"},
                                     {24, 20, 20, "長"},
                                     {c.nameLeft, 20, c.nameHeight, "山"},
                                     {c.nameLeft + 24, 20, c.nameHeight, "田"}}));
        FLD *list = built->fields();
        firstLine(list)->lineWord[3] = 4;
        EXPECT_EQ(run(list, 1), 1);
        EXPECT_EQ(kinds(list), c.kinds);
    }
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
    auto built = card(postaltest::linesCard({plainWithFarSecond("経理（部長）")}));
    FLD *list = built->fields();
    firstLine(list)->lineWord[3] = 4;
    EXPECT_EQ(run(list, 1), 1);
    EXPECT_EQ(kinds(list), "EE8DD8");
}

TEST_F(TitleRuns, NameCommaAndDegree) {
    auto built = card(postaltest::linesCard({plainWithFarSecond("Ｙａｍａｄａ，Ｐｈ．Ｄ．")}));
    FLD *list = built->fields();
    EXPECT_EQ(run(list, 2), 1);
    EXPECT_EQ(kinds(list), "BBBBBB8DDDDD");
    EXPECT_EQ(recgAt(list, 6)->outCode, 0x8143);  // ，
}

TEST_F(TitleRuns, CommaInsideTheRunEndsTheStep) {
    auto built =
        card(postaltest::linesCard({plainWithFarSecond("部長山，田"), plainWithFarSecond("部長")}));
    FLD *list = built->fields();
    EXPECT_EQ(run(list, 1), 1);
    EXPECT_EQ(kinds(list), "DDD7777");
    EXPECT_EQ(stepByte(recgAt(list, 3)), 0);
}

TEST_F(TitleRuns, JoinedTitlesAndDepartmentTitles) {
    // 代表取締役 and 社長 are one title.
    auto joined = card(postaltest::linesCard({plainWithFarSecond("代表取締役社長")}));
    EXPECT_EQ(run(joined->fields(), 1), 1);
    EXPECT_EQ(kinds(joined->fields()), "DDDDDDD");
    // 営業部 followed by 長 is a title of its own, the 長 written.
    auto dept = card(postaltest::linesCard({plainWithFarSecond("営業部長")}));
    EXPECT_EQ(run(dept->fields(), 1), 1);
    EXPECT_EQ(kinds(dept->fields()), "DDDD");
    EXPECT_EQ(recgAt(dept->fields(), 3)->outCode, 0x92B7);
}

// センタ, a department word written without its long-vowel mark: printed with the mark before
// 長 or 員 (the mark read as 一, ー its second candidate), the line is one title and the
// mark is written; without 長 or 員 after the mark, or without a mark's candidate, no title.
TEST_F(TitleRuns, CentreWithItsLongVowelMarkBeforeTheHeadIsATitle) {
    const struct {
        std::vector<std::string> chars;
        const char *kinds;
        const char *text;
    } cases[] = {
        {{"セ:100 〓:2000", "ン:100 〓:2000", "タ:100 〓:2000", "一:100 ー:150", "長:100 〓:2000"},
         "DDDDD",
         "センター長"},
        {{"セ:100 〓:2000", "ン:100 〓:2000", "タ:100 〓:2000", "ー:100 〓:2000", "員:100 〓:2000"},
         "DDDDD",
         "センター員"},
        {{"セ:100 〓:2000", "ン:100 〓:2000", "タ:100 〓:2000", "一:100 ー:150", "山:100 〓:2000"},
         "77777",
         "センタ一山"},
        {{"セ:100 〓:2000", "ン:100 〓:2000", "タ:100 〓:2000", "二:100 〓:2000", "長:100 〓:2000"},
         "77777",
         "センタ二長"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        auto built = card(postaltest::linesCard({c.chars}));
        FLD *list = built->fields();
        firstLine(list)->lineWord[3] = 4;
        EXPECT_EQ(run(list, 1), 1);
        EXPECT_EQ(kinds(list), c.kinds);
        std::string out;
        for (int i = 0; i < 5; ++i) {
            const RECG *r = recgAt(list, i);
            out += correctiontest::utf8(r->outCode != 0 ? r->outCode : r->code[0]);
        }
        EXPECT_EQ(out, c.text);
    }
}

TEST_F(TitleRuns, LatinTitleReadsTheLineAgainAndTheNameAbove) {
    // Lines twice as tall as their letters, so the letters stay below the size limit.
    std::string text = "card 4000 2000\nfield 0 0 3999 1999 dir=h\nline 0 0 3999 59\n";
    const char *name[] = {"Ｔ", "Ａ", "Ｒ", "Ｏ"};
    for (int i = 0; i < 4; ++i) {
        text += "char " + std::to_string(24 * i) + " 0 " + std::to_string(24 * i + 19) + " 29 " +
                plainWithFarSecond(name[i])[0] + " kind=7\n";
    }
    text += "line 0 80 3999 139\n";
    const char *title[] = {"Ｍ", "ａ", "ｎ", "ａ", "ｇ", "ｅ", "ｒ"};
    for (int i = 0; i < 7; ++i) {
        text += "char " + std::to_string(24 * i) + " 80 " + std::to_string(24 * i + 19) + " 109 " +
                plainWithFarSecond(title[i])[0] + " kind=7\n";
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

// Gives the characters spelling word from r on the kind (spaces inside passed over and marked
// too), as the line re-recognition marks its expected words: the character after them, or null
// when the word is not there.
RECG *markSpelled(RECG *r, const RECG *head, const uint16_t *word, int count, uint8_t kind) {
    RECG *q = r;
    for (int i = 0; i < count; q = q->Np) {
        if (q == head) return nullptr;
        if (q->code[0] == 0x8140 && i > 0) continue;
        if (q->code[0] != word[i++]) return nullptr;
    }
    for (RECG *m = r; m != q; m = m->Np) {
        setKindByte(m, kind);
        setStepByte(m, 1);
    }
    return q;
}

// Where the reading below puts a space of its own: after these characters of the line.
std::vector<int> readingSpacesAfter;

// A full-width space linked after a, over the gap to the next character; false without memory.
bool spaceAfter(RECG *a) {
    RECG *spare = nullptr;
    RECG *space = appendRecg(&spare);
    if (space == nullptr) {
        freeRecgList(&spare);
        return false;
    }
    space->Bp->Np = space->Np;
    space->Np->Bp = space->Bp;
    freeRecgList(&spare);
    space->candCount = 1;
    space->code[0] = 0x8140;
    space->dist[0] = 0;
    space->box[0] = a->box[2] + 1;
    space->box[1] = a->box[1];
    space->box[2] = a->Np->box[0] - 1;
    space->box[3] = a->box[3];
    space->Np = a->Np;
    space->Bp = a;
    a->Np->Bp = space;
    a->Np = space;
    return true;
}

// A line reading again as it stood, with the spaces of readingSpacesAfter: a copy of the line
// linked after it, the characters of the expected words given the kind.
int readLineAgainAsItStood(FLD *, LINE_FLD *line, CPict *, const uint16_t *word, int32_t count,
                           const uint16_t *word2, int32_t count2, uint8_t kind, int32_t) {
    LINE_FLD *copies = nullptr;
    if (copyLineFld(line, &copies) != 1) {
        freeLineFldList(&copies);
        return ENG_ERR_MEMORY;
    }
    LINE_FLD *fresh = copies->Np;
    copies->Np = copies->Bp = copies;
    freeLineFldList(&copies);
    fresh->Np = line->Np;
    fresh->Bp = line;
    line->Np->Bp = fresh;
    line->Np = fresh;
    std::vector<RECG *> read;
    for (RECG *r = fresh->Rrp->Np; r != fresh->Rrp; r = r->Np) read.push_back(r);
    for (int at : readingSpacesAfter) {
        if (!spaceAfter(read.at(at))) return ENG_ERR_MEMORY;
    }
    for (RECG *r = fresh->Rrp->Np; r != fresh->Rrp; r = r->Np) {
        RECG *after = markSpelled(r, fresh->Rrp, word, count, kind);
        if (after == nullptr) continue;
        if (word2 != nullptr && after != fresh->Rrp) {
            if (after->code[0] == 0x8140) after = after->Np;
            markSpelled(after, fresh->Rrp, word2, count2, kind);
        }
        break;
    }
    return 1;
}

TEST_F(TitleRuns, LatinTitleReadAgainMarksItsWholeRunOnTheNewLine) {
    // One line of letters 20 wide and 30 tall, 24 apart, in a line twice as tall; a space is a
    // narrow box in a wide gap.
    const struct {
        const char *text;
        const char *kinds;
        const char *after;          // the text afterwards
        std::vector<int> spaces{};  // where the reading puts spaces of its own
    } cases[] = {
        // The word ends the line: the words before it join the title.
        {"Ｓａｌｅｓ　Ｍａｎａｇｅｒ", "DDDDDDDDDDDDD", "Ｓａｌｅｓ　Ｍａｎａｇｅｒ"},
        // A short title word starts the line: the rest of the line joins it.
        {"Ｃｈｉｅｆ　Ｄｅｓｉｇｎｅｒ", "DDDDDDDDDDDDDD", "Ｃｈｉｅｆ　Ｄｅｓｉｇｎｅｒ"},
        // Brackets found again on the new line are dropped, the text before them a department.
        {"Ａｂｃ（Ｍａｎａｇｅｒ）", "EEE8DDDDDDD8", "Ａｂｃ（Ｍａｎａｇｅｒ）"},
        // Spaces the reading puts inside the title word go, the one before it stays.
        {"Ｄｉｒｅｃｔｏｒ", "DDDDDDDD", "Ｄｉｒｅｃｔｏｒ", {1}},
        {"Ｓｅｎｉｏｒ　Ｅｎｇｉｎｅｅｒ",
         "DDDDDDDDDDDDDDD",
         "Ｓｅｎｉｏｒ　Ｅｎｇｉｎｅｅｒ",
         {9, 11}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        auto built = card(latinWordsCard(c.text));
        FLD *list = built->fields();
        eng::correctionServices().rerecognizeLineWithCodes = readLineAgainAsItStood;
        readingSpacesAfter = c.spaces;
        EXPECT_EQ(run(list, 2), 1);
        EXPECT_EQ(kinds(list), c.kinds);
        EXPECT_EQ(correctiontest::text(list), c.after);
        // The old line is gone: one line is left.
        EXPECT_EQ(countLineFld(list->Np->Lp), 1);
    }
}

// A Latin title word after other words on its line: one of four codes or more that ends the
// line takes the line (the title printed before it is its own); shorter, or with more text
// after it, it stays with the text around it.
TEST_F(TitleRuns, LatinTitleWordEndingItsLineTakesTheLine) {
    const struct {
        const char *text;
        const char *kinds;
    } cases[] = {
        {"Ｐｒｏｊｅｃｔ　Ｍｇｒ．", "DDDDDDDDDDDD"},
        {"Ｔｅａｍ　Ｌｅａｄｅｒ", "DDDDDDDDDDD"},
        {"Ｐｒｏｊｅｃｔ　Ｍｇｒ", "77777777777"},
        {"Ｔｅａｍ　Ｌｅａｄｅｒ　Ｋｉｔ", "777777777777777"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        auto built = card(latinWordsCard(c.text));
        FLD *list = built->fields();
        japaneseAddressFlag = 1;  // a romanised Japanese address: the whole title table
        eng::correctionServices().rerecognizeLineWithCodes = readLineAgainAsItStood;
        readingSpacesAfter = {};
        EXPECT_EQ(run(list, 2), 1);
        EXPECT_EQ(kinds(list), c.kinds);
        EXPECT_EQ(correctiontest::text(list), c.text);
    }
}

TEST_F(TitleRuns, LatinRunTakesTallLettersWithinTheTitlesBand) {
    // Letters 20 wide, 30 tall, 24 apart; ｇ and ｊ reach down to 41 and 45 (descenders), the
    // name after the title is bigger text reaching to 59. ｊ passes the size limit but lies in
    // the band of the title's own letters; the name does not.
    const struct {
        const char *text;
        const char *kinds;
    } cases[] = {
        {"Ｐｒｏｊｅｃｔ　Ｍａｎａｇｅｒ", "DDDDDDDDDDDDDDD"},
        {"Ｍａｎａｇｅｒ　Ｙａｍａｄａ", "DDDDDDDD777777"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = "card 4000 2000\nfield 0 0 3999 1999 dir=h\nline 0 0 3999 59\n";
        int x = 0;
        bool name = false;
        for (const std::string &g : plainWithFarSecond(c.text)) {
            const bool space = g.rfind("　", 0) == 0;
            name = name || (space && std::string(c.text).rfind("Ｍａｎａｇｅｒ", 0) == 0);
            const int bottom = g.rfind("ｊ", 0) == 0   ? 45
                               : g.rfind("ｇ", 0) == 0 ? 41
                               : name && !space        ? 59
                                                       : 29;
            text += "char " + std::to_string(space ? x + 8 : x) + " 0 " +
                    std::to_string(space ? x + 9 : x + 19) + " " + std::to_string(bottom) + " " +
                    g + " kind=7\n";
            x += space ? 40 : 24;
        }
        auto built = card(text);
        FLD *list = built->fields();
        eng::correctionServices().rerecognizeLineWithCodes = readLineAgainAsItStood;
        readingSpacesAfter = {};
        EXPECT_EQ(run(list, 2), 1);
        EXPECT_EQ(kinds(list), c.kinds);
    }
}

TEST_F(TitleRuns, EmptyList) {
    EXPECT_EQ(run(nullptr, 1), 0);
    auto empty = card("card 100 100\nfield 0 0 99 99\nline 0 0 99 29\n");
    EXPECT_EQ(run(empty->fields(), 1), 0);
    EXPECT_EQ(markTitleLinesLatin(empty->fields()), 0);
}

TEST_F(TitleRuns, LatinTitleLinesOnACardWithoutTitles) {
    auto built = card(
        postaltest::linesCard({plainWithFarSecond("Ｍａｎａｇｅｒ"), plainWithFarSecond("ＡＢＣ"),
                               plainWithFarSecond("Ｄｉｒｅｃｔｏｒ")}));
    FLD *list = built->fields();
    EXPECT_EQ(markTitleLinesLatin(list), 1);
    EXPECT_EQ(kinds(list), "DDDDDDD777DDDDDDDD");

    auto titled = card(postaltest::linesCard(
        {plainWithFarSecond("Ｍａｎａｇｅｒ"), plainWithFarSecond("ＡＢＣ")}));
    setKindByte(recgAt(titled->fields(), 8), 'D');
    EXPECT_EQ(markTitleLinesLatin(titled->fields()), 0);
    EXPECT_EQ(kinds(titled->fields()),
              "7777777"
              "7D7");

    auto none = card(postaltest::linesCard({plainWithFarSecond("ＡＢＣ")}));
    EXPECT_EQ(markTitleLinesLatin(none->fields()), 0);
}

}  // namespace

namespace {

// A department and a title on one line, parted by a space, a slash, a bar or a wide gap, or a
// kana title printed right after the department's last character: the department before it
// 'E', the separator '8', the title 'D'; without a department word, or without a separator,
// the line stays as the title rule has it.
TEST_F(TitleRuns, DepartmentAndTitleOnOneLineAreSplit) {
    struct Case {
        std::vector<Glyph> glyphs;
        const char *kinds;
    };
    auto row = [](const std::vector<const char *> &texts, int wideGapAfter) {
        std::vector<Glyph> out;
        int x = 0;
        for (size_t i = 0; i < texts.size(); ++i) {
            out.push_back({x, 20, 30, texts[i]});
            x += static_cast<int>(i) == wideGapAfter ? 44 : 24;
        }
        return out;
    };
    const Case cases[] = {
        {row({"営", "業", "部", "　", "部", "長"}, -1), "EEE8DD"},
        {row({"経", "理", "課", "／", "課", "長"}, -1), "EEE8DD"},
        {row({"営", "業", "本", "部", "｜", "部", "長"}, -1), "EEEE8DD"},
        {row({"営", "業", "部", "部", "長"}, 2), "EEEDD"},   // a gap of a character's width
        {row({"山", "田", "　", "部", "長"}, -1), "77777"},  // no department word before it
        {row({"営", "業", "部", "長"}, -1), "DDDD"},         // no separator: one title
        // A profession title (a doctor, a tax accountant) after the department.
        {row({"人", "事", "課", "　", "医", "師"}, -1), "EEE8DD"},
        {row({"経", "理", "部", "税", "理", "士"}, 2), "EEEDDD"},
        // A katakana title right after the department's last character, with no gap or with a
        // wide gap inside the kana (a narrow ト): the kana head belongs to the title.
        {row({"営", "業", "部", "プ", "ロ", "マ", "ネ", "ー", "ジ", "ャ", "ー"}, -1),
         "EEEDDDDDDDD"},
        {row({"営", "業", "部", "プ", "ロ", "マ", "ネ", "ー", "ジ", "ャ", "ー"}, 4), "EEEDDDDDDDD"},
    };
    for (const Case &c : cases) {
        auto built = card(glyphCard(c.glyphs));
        FLD *list = built->fields();
        firstLine(list)->lineWord[3] = 4;
        EXPECT_EQ(run(list, 1), 1);
        EXPECT_EQ(kinds(list), c.kinds) << c.glyphs.size();
    }
}

TEST_F(TitleRuns, LoneCapitalisedWordBesideTheDepartmentIsTheTitle) {
    // Lines 30 high, 40 apart, left-aligned; "dept" stands for a line the department step took.
    const auto line = [](const char *text) {
        std::vector<std::string> chars = plainWithFarSecond(text);
        if (std::string(text) == "dept") {
            chars = plainWithFarSecond("Ａｃｃｏｕｎｔｓ");
            for (std::string &c : chars) c += " kind=E";
        }
        return chars;
    };
    struct Case {
        std::vector<const char *> lines;
        int result;
        const char *kinds;
    } cases[] = {
        {{"dept", "Ｒｅｐｒｅｓｅｎｔａｔｉｖｅ"}, 1, "EEEEEEEEDDDDDDDDDDDDDD"},
        {{"Ｒｅｐｒｅｓｅｎｔａｔｉｖｅ", "dept"}, 1, "DDDDDDDDDDDDDDEEEEEEEE"},
        // No department, a line between, capitals, too short, one on each side: none.
        {{"Ｒｅｐｒｅｓｅｎｔａｔｉｖｅ"}, 0, "77777777777777"},
        {{"dept", "ＡＢＣ", "Ｒｅｐｒｅｓｅｎｔａｔｉｖｅ"}, 0, "EEEEEEEE77777777777777777"},
        {{"dept", "ＲＥＰＲＥＳＥＮＴ"}, 0, "EEEEEEEE777777777"},
        {{"dept", "Ａｉｄｅ"}, 0, "EEEEEEEE7777"},
        {{"Ｎａｋａｍｕｒａ", "dept", "Ｔｏｋｕｓｈｉｍａ"}, 0, "77777777EEEEEEEE777777777"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kinds);
        std::vector<std::vector<std::string>> lines;
        for (const char *l : c.lines) lines.push_back(line(l));
        auto built = card(postaltest::linesCard(lines));
        EXPECT_EQ(markTitleLinesLatin(built->fields()), c.result);
        EXPECT_EQ(kinds(built->fields()), c.kinds);
    }
}

}  // namespace
