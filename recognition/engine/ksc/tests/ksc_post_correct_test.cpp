// The Korean context post-correction over described cards in KS X 1001 codes: the rules by
// code, shape and kind, the splits and their boxes, the failure of a split, and the pass run
// twice.
#include <string>
#include <vector>

#include "correction/correction.h"
#include "correction_kit.h"
#include "enomen_ksc.h"
#include "ksc_correction.h"
#include "layout/rerecog_form.h"
#include "layout/rerecog_stage.h"

// Calls of the name selection the pass makes (the link replaces it: --wrap).
static int nameSelections = 0;
extern "C" int __wrap__ZN3eng24selectMainPersonName_KSCEP3FLD(FLD *) {
    ++nameSelections;
    return 1;
}

namespace {

using correctiontest::card;
using correctiontest::chars;
using correctiontest::kinds;
using correctiontest::text;

using KscPostCorrect = correctiontest::CorrectionTest;

std::string rec(int left, int top, int right, int bottom, const std::string &rest) {
    return "char " + std::to_string(left) + " " + std::to_string(top) + " " +
           std::to_string(right) + " " + std::to_string(bottom) + " " + rest + "\n";
}

// One line 0..29 of a field in the given direction; characters as full "char" records.
std::string field(const std::vector<std::string> &records, const char *dir = "h") {
    std::string out =
        std::string("card 400 200\nfield 0 0 399 199 dir=") + dir + "\nline 0 0 399 29\n";
    for (const std::string &r : records) out += r;
    return out;
}

using Box = std::array<int32_t, 4>;

struct Expect {
    std::string text, kinds;
    std::vector<Box> boxes;  // empty: not compared
};

// The rules as a table: the card, then the text, kinds and (where the boxes change) boxes
// after PostCorrect_KSC.
TEST_F(KscPostCorrect, RulesByCodeShapeAndKind) {
    const struct Case {
        const char *name;
        std::string description;
        Expect expected;
    } cases[] = {
        {"a low dash is an underscore in horizontal writing",
         field({rec(0, 0, 19, 29, "가:100 kind=7"), rec(24, 25, 43, 27, "－:100 kind=7")}),
         {"가＿", "77", {}}},
        {"a vertical field skips the underscore test",
         field({rec(0, 0, 19, 29, "가:100 kind=7"), rec(24, 25, 43, 27, "－:100 kind=7")}, "v"),
         {"가－", "77", {}}},
        {"brackets become parentheses",
         field({rec(0, 0, 19, 29, "［:100 kind=7"), rec(24, 0, 43, 29, "］:100 kind=7"),
                rec(48, 0, 67, 29, "〔:100 kind=7"), rec(72, 0, 91, 29, "〕:100 kind=7")}),
         {"（）（）", "7777", {}}},
        {"a square full stop of a number keeps its code",
         field({rec(0, 0, 19, 29, "１:100 kind=U"), rec(24, 10, 33, 19, "．:100 kind=U")}),
         {"１．", "UU", {}}},
        {"a tall narrow full stop of a number becomes a minus",
         field({rec(0, 0, 19, 29, "１:100 kind=U"), rec(24, 8, 29, 21, "．:100 kind=U")}),
         {"１－", "UU", {}}},
        {"a final Ｈ of a mail address is k and r",
         field({rec(0, 0, 19, 29, "ｏ:100 kind=X"), rec(24, 0, 43, 29, "Ｈ:100 kind=X")}),
         {"ｏｋｒ", "XXX", {{0, 0, 19, 29}, {24, 0, 34, 29}, {35, 0, 43, 29}}}},
        {"∽ of a mail address is c and o",
         field({rec(0, 0, 19, 29, "∽:100 kind=X")}),
         {"ｃｏ", "XX", {{0, 0, 9, 29}, {9, 0, 19, 29}}}},
        {"ト of a horizontal number is one and minus",
         field({rec(0, 0, 19, 29, "0xA5C8:100 kind=U")}),
         {"１－", "UU", {{0, 0, 10, 29}, {11, 0, 19, 29}}}},
        {"ト of a vertical number stays",
         field({rec(0, 0, 29, 19, "0xA5C8:100 kind=U")}, "v"),
         {"\xCE\x98", "U", {}}},
        {"a tall narrow equals sign of kind 7 is a colon",
         field({rec(0, 0, 19, 29, "가:100 kind=7"), rec(24, 0, 28, 29, "＝:100 kind=7")}),
         {"가：", "77", {}}},
        {"a tall narrow equals sign takes its previous neighbour's kind",
         field({rec(0, 0, 19, 29, "전:100 kind=1"), rec(24, 0, 28, 29, "＝:100 kind=U"),
                rec(32, 0, 51, 29, "２:100 kind=U")}),
         {"전：２", "11U", {}}},
        {"a flat equals sign between Hangul keeps its code",
         field({rec(0, 0, 19, 29, "가:100 kind=7"), rec(24, 10, 43, 19, "＝:100 kind=7"),
                rec(48, 0, 67, 29, "나:100 kind=7")}),
         {"가＝나", "777", {}}},
        {"katakana e beside Hangul keeps its code",
         field({rec(0, 0, 19, 29, "가:100 kind=7"), rec(24, 0, 43, 29, "0xA5A8:100 kind=7")}),
         {"가\xE2\x85\xB7", "77", {}}},
        {"a dash between two Greek letters keeps its code",
         field({rec(0, 0, 19, 29, "α:100 kind=7"), rec(24, 12, 43, 16, "－:100 kind=7"),
                rec(48, 0, 67, 29, "β:100 kind=7")}),
         {"α－β", "777", {}}},
        {"two touching dashes behind a jamo of a number are one minus",
         field({rec(0, 0, 19, 29, "ㄱ:100 kind=U"), rec(24, 14, 33, 16, "－:300 kind=U"),
                rec(34, 14, 43, 16, "－:300 kind=U")}),
         {"ㄱ－", "UU", {{0, 0, 19, 29}, {24, 14, 43, 16}}}},
        {"a bar between two symbols is a minus",
         field({rec(0, 0, 19, 29, "（:100 kind=7"), rec(24, 12, 43, 16, "―:100 kind=7"),
                rec(48, 0, 67, 29, "）:100 kind=7")}),
         {"（－）", "777", {}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(c.description);
        ASSERT_EQ(PostCorrect_KSC(built->fields()), 1);
        EXPECT_EQ(text(built->fields()), c.expected.text);
        EXPECT_EQ(kinds(built->fields()), c.expected.kinds);
        if (!c.expected.boxes.empty()) {
            std::vector<Box> boxes;
            for (const auto &row : chars(built->fields())) boxes.push_back(row.box);
            EXPECT_EQ(boxes, c.expected.boxes);
        }
    }
}

// A described card and the text PostCorrect_KSC leaves on it.
struct TextCase {
    const char *name;
    std::string description;
    const char *text;
};

template <size_t N>
void expectTexts(const TextCase (&cases)[N]) {
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(c.description);
        ASSERT_EQ(PostCorrect_KSC(built->fields()), 1);
        EXPECT_EQ(text(built->fields()), c.text);
    }
}

// Digits read as a mark or letter of another script: inside a run of digits, number marks and
// such stand-ins with two digits or more, a stand-in takes its digit twin (¹, з, ↑) or the digit
// its candidates offer (passing over one the run shows read at under half its distance), unless it is far shorter than the digits (a degree ring) or two
// characters long (Ю, ＂ and ⒧, drawn as 10, 11 and 00, are split in horizontal writing);
// a run of fewer than two digits, a Hangul or Latin neighbour's word and a stand-in offering no
// digit keep their codes.
TEST_F(KscPostCorrect, DigitsReadAsLookalikesInsideNumbers) {
    auto at = [](int i, const std::string &rest) { return rec(24 * i, 0, 24 * i + 19, 29, rest); };
    const TextCase cases[] = {
        {"Cyrillic ze offering three between digits and a dash",
         field({at(0, "０:100 kind=7"), at(1, "З:100 ３:300 kind=7"), at(2, "－:100 kind=7"),
                at(3, "２:100 kind=7")}),
         "０３－２"},
        {"theta, beta and a raised one in a telephone number",
         field({at(0, "θ:100 ９:400 ０:500 kind=7"), at(1, "８:100 kind=7"), at(2, "ㅡ:100 kind=7"),
                at(3, "Б:100 Ｂ:200 ５:300 kind=7"), at(4, "0xA9F6:100 ㅓ:200 kind=7"),
                at(5, "２:100 kind=7")}),
         "９８ㅡ５１２"},
        {"stand-ins side by side beside a keyword's Latin letter",
         field({at(0, "Ｘ:100 kind=7"), at(1, "Ο:100 ０:200 kind=7"), at(2, "З:100 ３:200 kind=7"),
                at(3, "６:100 kind=7"), at(4, "４:100 kind=7")}),
         "Ｘ０３６４"},
        {"a number in brackets",
         field({at(0, "（:100 kind=7"), at(1, "０:100 kind=7"), at(2, "２:100 kind=7"),
                at(3, "）:100 kind=7"), at(4, "θ:100 ９:300 kind=7")}),
         "（０２）９"},
        {"one digit is no number",
         field({at(0, "가:100 kind=7"), at(1, "θ:100 ９:300 kind=7"), at(2, "５:100 kind=7"),
                at(3, "나:100 kind=7")}),
         "가θ５나"},
        {"a stand-in between Hangul and a number's digits is cut off by the Hangul",
         field({at(0, "３:100 kind=7"), at(1, "가:100 kind=7"), at(2, "З:100 ３:300 kind=7"),
                at(3, "４:100 kind=7")}),
         "３가З４"},
        {"no digit offered",
         field({at(0, "１:100 kind=7"), at(1, "２:100 kind=7"), at(2, "Б:100 Ｂ:300 kind=7")}),
         "１２Б"},
        {"a stand-in as long as two digits",
         field({at(0, "０:100 kind=7"), at(1, "２:100 kind=7"),
                rec(48, 0, 87, 29, "0xA9ED:100 ７:300 kind=7")}),
         "０２\xE2\x91\xBA"},
        {"theta offering zero and nine beside zeros read well is a nine",
         field({at(0, "０:200 kind=7"), at(1, "θ:1400 ０:1500 ９:1550 kind=7"),
                at(2, "８:700 kind=7")}),
         "０９８"},
        {"theta offering zero and nine beside zeros read as poorly is a zero",
         field({at(0, "０:900 kind=7"), at(1, "θ:1400 ０:1500 ９:1550 kind=7"),
                at(2, "８:700 kind=7")}),
         "００８"},
        {"a small ze is a three by its shape, before the eight it also offers",
         field({at(0, "９:100 kind=7"), at(1, "８:100 kind=7"), at(2, "з:100 ８:300 ３:400 kind=7")}),
         "９８３"},
        {"two bars as long as two digits are one and one",
         field({at(0, "３:100 kind=7"), rec(24, 0, 63, 29, "＂:100 川:300 kind=7"),
                at(3, "２:100 kind=7")}),
         "３１１２"},
        {"an upward arrow is a one",
         field({at(0, "８:100 kind=7"), at(1, "３:100 kind=7"), at(2, "↑:100 ㅓ:300 kind=7")}),
         "８３１"},
        {"two arcs about a bar as long as two digits are two zeros",
         field({at(0, "９:100 kind=7"), rec(24, 0, 63, 29, "0xA9D8:100 kind=7"),
                at(3, "１:100 kind=7")}),
         "９００１"},
        {"a bar and a ring as long as two digits are one and zero",
         field({at(0, "０:100 kind=7"), rec(24, 0, 63, 29, "Ю:100 １:300 kind=7"),
                at(3, "－:100 kind=7"), at(4, "２:100 kind=7")}),
         "０１０－２"},
        {"a degree ring after digits",
         field({at(0, "２:100 kind=7"), at(1, "５:100 kind=7"),
                rec(48, 0, 57, 9, "°:100 ０:300 kind=7")}),
         "２５°"},
        {"a vertical number measured along its column",
         "card 400 400\nfield 0 0 39 399 dir=v\nline 0 0 29 399\n" +
             rec(0, 0, 29, 19, "０:100 kind=7") + rec(0, 24, 29, 43, "З:100 ３:300 kind=7") +
             rec(0, 48, 29, 67, "１:100 kind=7"),
         "０３１"},
    };
    expectTexts(cases);
}

// A code drawn as two digits is split at its middle: the first half keeps the box's left, the
// inserted second digit starts one pixel behind it.
TEST_F(KscPostCorrect, TwoDigitStandInSplitsItsBox) {
    auto built = card(field({rec(0, 0, 19, 29, "０:100 kind=7"), rec(24, 0, 63, 29, "Ю:100 kind=7"),
                             rec(68, 0, 87, 29, "２:100 kind=7")}));
    ASSERT_EQ(PostCorrect_KSC(built->fields()), 1);
    EXPECT_EQ(text(built->fields()), "０１０２");
    std::vector<Box> boxes;
    for (const auto &row : chars(built->fields())) boxes.push_back(row.box);
    EXPECT_EQ(boxes, (std::vector<Box>{{0, 0, 19, 29}, {24, 0, 43, 29}, {44, 0, 63, 29},
                                       {68, 0, 87, 29}}));
}

// Look-alikes of other scripts: a run of them beside a Latin letter reads as Latin (its twin,
// else its best Latin candidate), judged on the run as read; words of those scripts and marks
// away from Latin text keep their codes; the soft hyphen is a minus; a middle dot is a full
// stop only on the baseline after letters or digits; a syllable's stroke read as a bar joins
// it again; C O S V W X Z take the case their height gives.
TEST_F(KscPostCorrect, LookalikesOfOtherScriptsInsideLatinText) {
    auto at = [](int i, const std::string &rest) { return rec(24 * i, 0, 24 * i + 19, 29, rest); };
    const TextCase cases[] = {
        {"Cyrillic small es between Latin letters",
         field({at(0, "ｘ:100 kind=7"), at(1, "с:100 kind=7"), at(2, "ｙ:100 kind=7")}), "ｘｃｙ"},
        {"Cyrillic capital after a Latin capital",
         field({at(0, "Ｙ:100 kind=7"), at(1, "Р:100 kind=7")}), "ＹＰ"},
        {"Greek rho and omicron run at the line end",
         field({at(0, "ｚ:100 kind=7"), at(1, "ρ:100 kind=7"), at(2, "ο:100 kind=7")}), "ｚｐｏ"},
        {"inverted exclamation mark before a Latin letter",
         field({at(0, "0xA2AE:100 kind=7"), at(1, "ｎ:100 kind=7")}), "ｉｎ"},
        {"roman numeral ten between Latin letters",
         field({at(0, "ｅ:100 kind=7"), at(1, "0xA5B9:100 kind=7"), at(2, "ｆ:100 kind=7")}), "ｅＸｆ"},
        {"no twin inside a Latin word: the best Latin candidate",
         field({at(0, "ｑ:100 kind=7"), at(1, "λ:100 가:200 ｈ:400 ｋ:500 kind=7"),
                at(2, "ｑ:100 kind=7")}),
         "ｑｈｑ"},
        {"no twin at a word's edge: kept (μm)",
         field({at(0, "１:100 kind=7"), at(1, "μ:100 ｕ:300 kind=7"), at(2, "ｍ:100 kind=7")}),
         "１μｍ"},
        {"no twin and no Latin candidate: kept",
         field({at(0, "ｑ:100 kind=7"), at(1, "λ:100 가:200 kind=7"), at(2, "ｑ:100 kind=7")}),
         "ｑλｑ"},
        {"a Greek word between Hangul keeps its codes",
         field({at(0, "가:100 kind=7"), at(1, "ρ:100 kind=7"), at(2, "ο:100 kind=7"),
                at(3, "나:100 kind=7")}),
         "가ρο나"},
        {"a Cyrillic word after a digit keeps its codes",
         field({at(0, "２:100 kind=7"), at(1, "с:100 kind=7"), at(2, "р:100 kind=7")}), "２ср"},
        {"a heavy bar between capitals is I, after a small letter l",
         field({at(0, "Ｖ:100 kind=7"), at(1, "┃:100 ｌ:300 kind=7"), at(2, "Ｘ:100 kind=7"),
                rec(96, 12, 115, 29, "ａ:100 kind=7"), at(5, "│:100 kind=7")}),
         "ＶＩＸａｌ"},
        {"a dot above after a letter, before a comma, on the baseline",
         field({rec(0, 10, 19, 29, "ｏ:100 kind=7"), rec(24, 25, 28, 29, "˙:100 kind=7"),
                rec(32, 25, 36, 31, "，:100 kind=7")}),
         "ｏ．，"},
        {"a ring and a bar cut from one syllable beside Hangul",
         field({rec(0, 4, 13, 25, "Ο:100 kind=7"), rec(16, 0, 20, 29, "｜:100 kind=7"),
                at(1, "서:100 kind=7")}),
         "이서"},
        {"a syllable and its right stroke read as a bar",
         field({at(0, "가:100 kind=7"), rec(24, 2, 36, 27, "초:100 kind=7"),
                rec(39, 0, 43, 29, "┃:100 kind=7")}),
         "가최"},
        {"a bar too far from the syllable stays",
         field({at(0, "가:100 kind=7"), rec(24, 2, 36, 27, "초:100 kind=7"),
                rec(48, 0, 52, 29, "┃:100 kind=7")}),
         "가초┃"},
        {"a ring and a bar beside Latin letters are no syllable",
         field({rec(0, 0, 19, 29, "ｘ:100 kind=7"), rec(24, 4, 37, 25, "○:100 kind=7"),
                rec(40, 0, 44, 29, "｜:100 kind=7"), at(2, "가:100 kind=7")}),
         "ｘ○｜가"},
        {"a soft hyphen is a minus",
         field({at(0, "０:100 kind=7"), at(1, "0xA1A9:100 kind=7"), at(2, "１:100 kind=7")}),
         "０－１"},
        {"a middle dot on the baseline between letters is a full stop",
         field({rec(0, 10, 19, 29, "ｏ:100 kind=7"), rec(24, 25, 28, 29, "·:100 kind=7"),
                rec(32, 0, 51, 29, "ｋ:100 kind=7")}),
         "ｏ．ｋ"},
        {"a middle dot halfway up the letters stays",
         field({rec(0, 10, 19, 29, "ｏ:100 kind=7"), rec(24, 17, 28, 21, "·:100 kind=7"),
                rec(32, 0, 51, 29, "ｋ:100 kind=7")}),
         "ｏ·ｋ"},
        {"a capital twin at x-height beside small and tall letters is small",
         field({rec(0, 12, 19, 29, "Ｗ:100 kind=7"), rec(24, 0, 43, 29, "ｈ:100 kind=7"),
                rec(48, 12, 67, 29, "ａ:100 kind=7")}),
         "ｗｈａ"},
        {"a small twin of full height is a capital",
         field({rec(0, 0, 19, 29, "ｃ:100 kind=7"), rec(24, 0, 43, 29, "ｈ:100 kind=7"),
                rec(48, 12, 67, 29, "ａ:100 kind=7")}),
         "Ｃｈａ"},
        {"beside x-height letters alone a small twin of their height stays small",
         field({rec(0, 12, 19, 29, "ｓ:100 kind=7"), rec(24, 12, 43, 29, "ｅ:100 kind=7")}),
         "ｓｅ"},
        {"letters of one height tell no case",
         field({at(0, "Ｃ:100 kind=7"), at(1, "ｈ:100 kind=7"), at(2, "ａ:100 kind=7")}),
         "Ｃｈａ"},
        {"a black circle on the baseline after a letter is a full stop",
         field({rec(0, 10, 19, 29, "ｏ:100 kind=7"), rec(24, 23, 30, 29, "●:100 kind=7"),
                rec(34, 0, 53, 29, "ｋ:100 kind=7")}),
         "ｏ．ｋ"},
        {"a black circle halfway up stays",
         field({rec(0, 10, 19, 29, "ｏ:100 kind=7"), rec(24, 15, 30, 21, "●:100 kind=7"),
                rec(34, 0, 53, 29, "ｋ:100 kind=7")}),
         "ｏ●ｋ"},
        {"a ring after a small letter is o, after a digit a degree",
         field({rec(0, 10, 19, 29, "ｃ:100 kind=7"), rec(24, 10, 43, 29, "°:100 kind=7"),
                rec(48, 10, 67, 29, "ｍ:100 kind=7"), rec(72, 0, 91, 29, "３:100 kind=7"),
                rec(96, 0, 105, 10, "°:100 kind=7")}),
         "ｃｏｍ３°"},
        {"a degree ring and a bar cut from one syllable",
         field({rec(0, 6, 13, 22, "°:100 kind=7"), rec(16, 0, 20, 29, "ㅣ:100 kind=7"),
                at(1, "메:100 kind=7")}),
         "이메"},
        {"katakana ro and su read for consonants with their vowel stroke",
         field({rec(0, 4, 14, 25, "ロ:100 kind=7"), rec(17, 0, 21, 29, "ㅣ:100 kind=7"),
                at(1, "래:100 kind=7"), rec(48, 4, 60, 25, "ス:100 kind=7"),
                rec(62, 0, 69, 29, "ㅏ:100 kind=7")}),
         "미래자"},
        {"katakana fu and the hanja for person read for consonants beside a bar",
         field({rec(0, 4, 14, 25, "フ:100 kind=7"), rec(17, 0, 21, 29, "┃:100 kind=7"),
                at(1, "획:100 kind=7"), rec(48, 4, 60, 25, "人:100 kind=7"),
                rec(63, 0, 67, 29, "┃:100 kind=7")}),
         "기획시"},
        {"a capital E read for its consonant beside a vowel letter",
         field({at(0, "주:100 kind=7"), rec(24, 4, 36, 25, "Ε:100 kind=7"),
                rec(38, 0, 45, 29, "ㅐ:100 kind=7"), at(2, "한:100 kind=7")}),
         "주대한"},
        {"a consonant and its stroke ending a Hangul word before a Latin one",
         field({at(0, "이:100 kind=7"), rec(24, 4, 36, 25, "ス:100 kind=7"),
                rec(38, 0, 42, 29, "ㅣ:100 kind=7"), rec(48, 10, 67, 29, "ｗ:100 kind=7")}),
         "이지ｗ"},
        {"a capital E and a bar before a Latin letter stay",
         field({at(0, "이:100 kind=7"), rec(24, 4, 36, 25, "Ε:100 kind=7"),
                rec(38, 0, 42, 29, "ㅣ:100 kind=7"), rec(48, 10, 67, 29, "ｗ:100 kind=7")}),
         "이Εㅣｗ"},
        {"a vowel stroke does not join a syllable",
         field({at(0, "가:100 kind=7"), rec(24, 2, 36, 27, "사:100 kind=7"),
                rec(39, 0, 45, 29, "ㅏ:100 kind=7")}),
         "가사ㅏ"},
        {"a low middle dot between Hangul stays",
         field({at(0, "가:100 kind=7"), rec(24, 25, 28, 29, "·:100 kind=7"),
                rec(32, 0, 51, 29, "나:100 kind=7")}),
         "가·나"},
    };
    expectTexts(cases);
}

// A kind pass's re-read that found only gaps (KS blanks at distance 0) leaves the card's line
// as it was; a better re-read of the same boxes still takes the place of the poor one.
TEST_F(KscPostCorrect, ReReadOfBlanksKeepsTheReadLine) {
    EXPECT_EQ(eng::rerecogForm().space, 0xA1A1);
    EXPECT_TRUE(eng::rerecogForm().merge->isBlank(0xA1A1));
    const std::string base =
        field({rec(0, 0, 19, 29, "ｃ:900 kind=X"), rec(24, 0, 43, 29, "ｏ:900 kind=X")});
    for (const auto &[fresh, expected] :
         {std::pair<std::string, std::string>{field({rec(0, 0, 19, 29, "0xA1A1:0 kind=7"),
                                                     rec(24, 0, 43, 29, "0xA1A1:0 kind=7")}),
                                              "ｃｏ"},
          {field({rec(0, 0, 19, 29, "ｅ:100 kind=7"), rec(24, 0, 43, 29, "ｏ:100 kind=7")}),
           "ｅｏ"}}) {
        auto card0 = card(base);
        auto card1 = card(fresh);
        acceptBetterRecgs(card0->fields(), card1->fields());
        EXPECT_EQ(text(card0->fields()), expected);
    }
}

// fixNumberCode_KSC overwrites the first code of a flat full stop and keeps the order of the
// rest.
TEST_F(KscPostCorrect, NumberCodeOverwritesTheFirstCandidateOnly) {
    auto built = card(field({rec(0, 8, 5, 21, "．:100 －:300 kind=U")}));
    ASSERT_EQ(PostCorrect_KSC(built->fields()), 1);
    EXPECT_EQ(correctiontest::codesOf(correctiontest::recgAt(built->fields(), 0)),
              (std::vector<uint16_t>{0xA3AD, 0xA3AD}));
}

TEST_F(KscPostCorrect, PictureFieldsAndNoList) {
    auto built = card("card 400 200\nfield 0 0 399 199 area=101\nline 0 0 399 29\n" +
                      rec(0, 0, 19, 29, "］:100 kind=7"));
    const std::string before = vqtest::describeCard(built->fields());
    EXPECT_EQ(PostCorrect_KSC(built->fields()), 1);
    EXPECT_EQ(vqtest::describeCard(built->fields()), before);
    EXPECT_EQ(PostCorrect_KSC(nullptr), 1);
}

// A split without a RECG: -111, the corrections before it kept, the character with its first
// part's code and its whole box.
TEST_F(KscPostCorrect, SplitWithoutMemory) {
    auto built =
        card(field({rec(0, 0, 19, 29, "］:100 kind=7"), rec(24, 0, 43, 29, "Ｈ:100 kind=X")}));
    int status = 0;
    {
        correctiontest::PoolExhaustion exhausted;
        status = PostCorrect_KSC(built->fields());
    }
    EXPECT_EQ(status, -111);
    EXPECT_EQ(text(built->fields()), "）ｋ");
    EXPECT_EQ(chars(built->fields())[1].box, (Box{24, 0, 43, 29}));
}

// One name selection a call; the base name runs the same pass; a second pass over the result
// changes nothing.
TEST_F(KscPostCorrect, OneNameSelectionAndASecondPassChangesNothing) {
    auto built =
        card("card 400 200\nfield 0 0 399 199 dir=h\nline 0 0 399 29\n" +
             rec(0, 0, 19, 29, "ｍ:100 kind=X") + rec(24, 0, 43, 29, "。:100 kind=X") +
             rec(48, 0, 67, 29, "Ｈ:100 kind=X") + rec(72, 0, 91, 29, "0xA5C8:100 kind=U") +
             rec(96, 0, 115, 29, "ｌ:100 kind=U") + rec(120, 25, 139, 27, "―:100 kind=7") +
             "line 0 40 399 69\n" + rec(0, 40, 19, 69, "∽:100 kind=Z") +
             rec(24, 40, 43, 69, "卄:100 kind=Z") + rec(48, 40, 67, 69, "〃:100 kind=Z"));
    nameSelections = 0;
    ASSERT_EQ(PostCorrect(built->fields(), 4), 1);
    EXPECT_EQ(nameSelections, 1);
    EXPECT_EQ(text(built->fields()), "ｍｏｋｒ１－１＿|ｃｏｔｔ／／");
    const std::string once = vqtest::describeCard(built->fields());
    ASSERT_EQ(PostCorrect_KSC(built->fields()), 1);
    EXPECT_EQ(nameSelections, 2);
    EXPECT_EQ(vqtest::describeCard(built->fields()), once);
}

}  // namespace
