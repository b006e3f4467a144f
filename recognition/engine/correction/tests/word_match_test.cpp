// Word matching and writing: does a code word stand at a position (look-alikes, split, wrong,
// missing and extra characters, separators), the choice among a table's words, and how a word
// is written over the characters.
#include <string>
#include <vector>

#include "correction.h"
#include "correction_kit.h"
#include "enomen_kinds.h"
#include "correction/correction_stage.h"

namespace {

using correctiontest::card;
using correctiontest::CorrectionTest;
using correctiontest::recgAt;
using correctiontest::text;

using WordMatch = CorrectionTest;

using correctiontest::oneLine;
using correctiontest::outCodes;
using correctiontest::plain;

// Turns UTF-8 text into the engine's character codes by building a one-line card and reading back
// the first candidate of each character, so expected words pass through the same conversion as the
// card text. A zero is appended, so 株式会社 gives five values, and the sizes passed on below count
// that zero.
std::vector<uint16_t> codes(const std::string &utf8Text) {
    std::vector<uint16_t> out;
    auto built = card(oneLine(plain(utf8Text)));
    // The loop ends at the first index for which recgAt gives null, so no character count is
    // needed.
    for (int i = 0; RECG *r = recgAt(built->fields(), i); ++i) out.push_back(r->code[0]);
    out.push_back(0);
    return out;
}

// What one matching attempt reports; the defaults stand for no match.
struct Match {
    // Zero means the word does not stand here and a positive value means it does; the tests expect
    // exactly 1 for a perfect match.
    int result = 0;
    // Counts characters of the text, not codes of the word: separators taken into the match raise
    // it, and missing characters lower it.
    int covered = 0;
    // Share of the word's codes that were found, less any separator cost; 1.0 is a full match.
    double score = 0;
    int meanDist = 0;
};

// Tries the word at the character with the given index. The field and line owning that character
// are looked up first, because the matcher takes them by address along with the character.
Match matchAt(FLD *list, int index, const std::vector<uint16_t> &word) {
    RECG *r = recgAt(list, index);
    FLD *fld = nullptr;
    LINE_FLD *line = nullptr;
    EXPECT_EQ(findRecgOwner(list, r, &fld, &line), 1);
    Match m;
    m.result = matchWordAtPosition(list, &fld, &line, r, word.data(), static_cast<int>(word.size()),
                                   &m.covered, &m.score, &m.meanDist);
    return m;
}

// Writes the word from the given character on, with a fixed distance of 500. In the tests below
// mode 0 keeps the number of characters, mode 1 may merge, cut or insert them, and mode 2 writes
// only codes the candidates support.
int applyAt(FLD *list, int index, const std::vector<uint16_t> &word, uint8_t kind, int step,
            int mode) {
    // The cursor is made anew for each call and its parts are passed by address, so any movement
    // during the writing ends with this helper.
    eng::Cursor c;
    EXPECT_TRUE(eng::cursorAt(list, recgAt(list, index), &c));
    return applyWordAtPosition(list, &c.fld, &c.lineHead, &c.line, &c.recg, word.data(),
                               static_cast<int>(word.size()), kind, 500, static_cast<int8_t>(step),
                               mode);
}

// Flattens the list into kind and step pairs, so P270 reads as one character of kind P with step 2
// followed by one of kind 7 with step 0, the state of a plain unwritten character.
std::string kindSteps(const FLD *list) {
    std::string out;
    for (int i = 0; RECG *r = recgAt(list, i); ++i) {
        out += static_cast<char>(kindByte(r));
        out += std::to_string(stepByte(r));
    }
    return out;
}

// Ｘ stands where 株 should. With a word of three codes that wrong start rejects the match, while
// four codes still match with a score below 1; starting at index 1 the same word is perfect.
TEST_F(WordMatch, ShortWordsMustStartOnTheFirstCharacter) {
    auto built = card(oneLine(plain("Ｘ株式会社")));
    FLD *list = built->fields();
    EXPECT_EQ(matchAt(list, 0, codes("株式会")).result, 0);
    const Match four = matchAt(list, 0, codes("株式会社"));
    EXPECT_GT(four.result, 0);
    EXPECT_GT(four.score, 0.0);
    EXPECT_LT(four.score, 1.0);
    const Match exact = matchAt(list, 1, codes("株式会社"));
    EXPECT_EQ(exact.result, 1);
    EXPECT_EQ(exact.covered, 4);
    EXPECT_DOUBLE_EQ(exact.score, 1.0);
    EXPECT_EQ(exact.meanDist, 100);
}

TEST_F(WordMatch, AtMostTwoCodesMayBeMissing) {
    auto built = card(oneLine(plain("ＡＢＣ")));
    FLD *list = built->fields();
    // Three of five codes are present, so the score is 3 / 5 = 0.6 and only the three characters
    // read are covered.
    const Match two = matchAt(list, 0, codes("ＡＢＣＤＥ"));
    EXPECT_GT(two.result, 0);
    EXPECT_EQ(two.covered, 3);
    EXPECT_DOUBLE_EQ(two.score, 3.0 / 5.0);
    // One more missing code rejects the word altogether, and covered goes back to 0 rather than
    // keeping the three characters that did agree.
    const Match three = matchAt(list, 0, codes("ＡＢＣＤＥＦ"));
    EXPECT_EQ(three.result, 0);
    EXPECT_EQ(three.covered, 0);
}

// In the first case the separator takes 0.5 from four matched codes, giving 3.5 / 4 = 0.875, and
// it is counted among the five covered characters.
TEST_F(WordMatch, SeparatorsAndSpacesInsideTheMatch) {
    struct Case {
        const char *text;
        const char *word;
        double score;
        int covered;
    } cases[] = {
        {"ＡＢ・ＣＤ", "ＡＢＣＤ", 3.5 / 4.0, 5},  // a separator costs half a point once
        {"Ａ・Ｂ・Ｃ", "ＡＢＣ", 1.0, 4},          // not for words of three codes
        {"ＡＢ　ＣＤ", "ＡＢＣＤ", 1.0, 4},        // a space after a match is free
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        auto built = card(oneLine(plain(c.text)));
        const Match m = matchAt(built->fields(), 0, codes(c.word));
        EXPECT_GT(m.result, 0);
        EXPECT_DOUBLE_EQ(m.score, c.score);
        EXPECT_EQ(m.covered, c.covered);
    }
}

// Separators after the word belong to it, but a 一 before a kanji begins the next word: the
// prefecture before 一宮市 covers its own three characters.
TEST_F(WordMatch, TrailingSeparatorsButNotTheOneOfTheNextWord) {
    // The － before 宮 is a plain separator and is covered, 3 + 1 = 4. In the last text 一 is
    // followed by － and not by a kanji, so both count as separators, 3 + 2 = 5.
    struct Case {
        const char *text;
        int covered;
    } cases[] = {
        {"愛知県－宮市", 4},
        {"愛知県一宮市", 3},
        {"愛知県一－宮", 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        auto built = card(oneLine(plain(c.text)));
        const Match m = matchAt(built->fields(), 0, codes("愛知県"));
        EXPECT_GT(m.result, 0);
        EXPECT_DOUBLE_EQ(m.score, 1.0);
        EXPECT_EQ(m.covered, c.covered);
    }
}

TEST_F(WordMatch, WrongCharacterCostsItsDistance) {
    auto built = card(oneLine(plain("ＡＸＣＤ")));
    const Match m = matchAt(built->fields(), 0, codes("ＡＢＣＤ"));
    EXPECT_GT(m.result, 0);
    EXPECT_EQ(m.covered, 4);
    // Three of the four codes agree, and the wrong Ｘ earns nothing: 3 / 4.
    EXPECT_DOUBLE_EQ(m.score, 0.75);
    // The wrong character adds 1600 to the sum, but the divisor is the three characters that
    // matched, so the integer result is 1900 / 3 = 633.
    EXPECT_EQ(m.meanDist, (100 + 1600 + 100 + 100) / 3);
}

// The 7 read where the word has 2 stays 7, and capitals stay capitals under a lower-case word, in
// marking and in writing mode alike. Kind and step are still set on all six characters; 山 lies
// after the word and is untouched.
TEST_F(WordMatch, WritingKeepsRecognisedDigitsAndCapitals) {
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        auto built = card(oneLine(plain("１７３ＡＢＣ山")));
        FLD *list = built->fields();
        EXPECT_EQ(applyAt(list, 0, codes("１２３ａｂｃ"), 'P', 2, mode), 1);
        EXPECT_EQ(outCodes(list), "１７３ＡＢＣ_");
        EXPECT_EQ(kindSteps(list), "P2P2P2P2P2P270");
    }
}

TEST_F(WordMatch, SplitCharacterMergedInWriteMode) {
    // 話 cut into 言 and 舌.
    auto built = card(oneLine(plain("電言舌山")));
    FLD *list = built->fields();
    // Mode 1 joins the two halves into one character, so the line shrinks from four to three. The
    // joined character keeps 言 as its first candidate and carries 話 only as its output code.
    EXPECT_EQ(applyAt(list, 0, codes("電話"), 'T', 1, 1), 1);
    EXPECT_EQ(text(list), "電言山");
    EXPECT_EQ(outCodes(list), "電話_");
    const auto rows = correctiontest::chars(list);
    // The joined box runs from the left edge of 言 at 24 to the right edge of 舌 at 67.
    EXPECT_EQ(rows[1].box, (std::array<int32_t, 4>{24, 0, 67, 29}));

    auto marked = card(oneLine(plain("電言舌山")));
    // Mode 0 leaves both halves in place and gives each the word's kind and step, so three
    // characters are marked for a word of two codes.
    EXPECT_EQ(applyAt(marked->fields(), 0, codes("電話"), 'T', 1, 0), 1);
    EXPECT_EQ(text(marked->fields()), "電言舌山");
    EXPECT_EQ(kindSteps(marked->fields()), "T1T1T170");
}

TEST_F(WordMatch, MissingCharacterInsertedAsSplitHalf) {
    // ＡＢＣＤ read as ＡＸＤ: Ｘ stands for Ｂ and Ｃ together and is cut in two.
    auto built = card(oneLine(plain("ＡＸＤ山")));
    FLD *list = built->fields();
    EXPECT_EQ(applyAt(list, 0, codes("ＡＢＣＤ"), 'C', 1, 1), 1);
    EXPECT_EQ(outCodes(list), "ＡＢＣＤ_");
    // The left half keeps Ｘ as its candidate and is output as Ｂ, while the inserted right half has
    // Ｃ itself as first candidate.
    EXPECT_EQ(text(list), "ＡＸＣＤ山");
    const auto rows = correctiontest::chars(list);
    ASSERT_EQ(rows.size(), 5u);
    // Ｘ occupied 24 to 43, twenty columns, and each half gets ten, with no column shared or lost.
    EXPECT_EQ(rows[1].box, (std::array<int32_t, 4>{24, 0, 33, 29}));
    EXPECT_EQ(rows[2].box, (std::array<int32_t, 4>{34, 0, 43, 29}));
}

// The return value is 1 in both modes, even where mode 2 leaves a character out, so the difference
// shows only in the output codes and the character count. An underscore marks a character given no
// output code.
TEST_F(WordMatch, NearOnlyWritingCorrectsLookAlikesButInventsNothing) {
    // Each card is written with the word in mode 1 and in mode 2: mode 2 writes a code only over
    // a character whose candidates can stand for it and inserts no character.
    struct Case {
        const char *description;
        std::vector<std::string> chars;
        const char *word;
        const char *writeAll;  // outCodes after mode 1
        const char *nearOnly;  // outCodes after mode 2
        int countAfterNearOnly;
    } cases[] = {
        {"a longer word read right keeps its letter", plain("Ａｃｃｏｕｎｔｉｎｇ"),
         "Ａｃｃｏｕｎｔｓ", "Ａｃｃｏｕｎｔｓ__", "Ａｃｃｏｕｎｔ___", 10},
        {"a second candidate is corrected",
         {"Ａ:100", "ｃ:100", "ｃ:100", "０:100 ｏ:400", "ｕ:100", "ｎ:100", "ｔ:100", "ｓ:100",
          "山:100"},
         "Ａｃｃｏｕｎｔｓ",
         "Ａｃｃｏｕｎｔｓ_",
         "Ａｃｃｏｕｎｔｓ_",
         9},
        {"a kanji with no such candidate stays", plain("開発部山"), "開本部", "開本部_", "開_部_",
         4},
        {"a kanji with the candidate is corrected",
         {"開:100", "発:100 本:500", "部:100", "山:100"},
         "開本部",
         "開本部_",
         "開本部_",
         4},
        {"no letter is inserted for a missing one", plain("ＡＸＤ山"), "ＡＢＣＤ", "ＡＢＣＤ_",
         "Ａ_Ｄ_", 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.description);
        // Writing changes the list, so each mode gets a card of its own.
        auto all = card(oneLine(c.chars));
        EXPECT_EQ(applyAt(all->fields(), 0, codes(c.word), 'E', 1, 1), 1);
        EXPECT_EQ(outCodes(all->fields()), c.writeAll);
        auto near = card(oneLine(c.chars));
        EXPECT_EQ(applyAt(near->fields(), 0, codes(c.word), 'E', 1, 2), 1);
        EXPECT_EQ(outCodes(near->fields()), c.nearOnly);
        EXPECT_EQ(correctiontest::chars(near->fields()).size(),
                  static_cast<size_t>(c.countAfterNearOnly));
    }
}

// The characters are set 10 columns apart here, which leaves room for the space. It takes exactly
// the free columns 20 to 29, and Ａ and Ｂ keep their boxes, unlike the missing letter above, which
// is cut out of its neighbour.
TEST_F(WordMatch, SpaceInsertedBetweenWords) {
    auto built = card(oneLine(plain("ＡＢ山"), 10));
    FLD *list = built->fields();
    EXPECT_EQ(applyAt(list, 0, codes("Ａ　Ｂ"), 'C', 1, 1), 1);
    EXPECT_EQ(outCodes(list), "Ａ　Ｂ_");
    const auto rows = correctiontest::chars(list);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].box, (std::array<int32_t, 4>{20, 0, 29, 29}));
    EXPECT_EQ(rows[0].box, (std::array<int32_t, 4>{0, 0, 19, 29}));
}

#ifdef VQ_FAULT_INJECTION
// With no new character to be had, both ways of inserting must leave the existing boxes alone: the
// space between two words and the cutting of one character into halves. The writing still returns
// 1 and sets the output codes it can.
TEST_F(WordMatch, RefusedInsertionLeavesNeighboursIntact) {
    auto spaced = card(oneLine(plain("ＡＢ山"), 10));
    auto split = card(oneLine(plain("ＡＸＤ山")));
    // The codes helper builds a card itself, so the words, like the two cards, are made before the
    // exhaustion begins; only the two writes run inside its scope.
    const std::vector<uint16_t> spacedWord = codes("Ａ　Ｂ");
    const std::vector<uint16_t> splitWord = codes("ＡＢＣＤ");
    {
        correctiontest::PoolExhaustion exhausted;
        EXPECT_EQ(applyAt(spaced->fields(), 0, spacedWord, 'C', 1, 1), 1);
        EXPECT_EQ(applyAt(split->fields(), 0, splitWord, 'C', 1, 1), 1);
    }
    const auto rows = correctiontest::chars(spaced->fields());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].box, (std::array<int32_t, 4>{0, 0, 19, 29}));
    EXPECT_EQ(rows[1].box, (std::array<int32_t, 4>{30, 0, 49, 29}));
    EXPECT_EQ(outCodes(spaced->fields()), "ＡＢ_");
    EXPECT_EQ(text(split->fields()), "ＡＸＤ山");
    // The box still has its full width of 24 to 43; halving it without a second character to take
    // the rest would lose ink columns.
    EXPECT_EQ(correctiontest::chars(split->fields())[1].box,
              (std::array<int32_t, 4>{24, 0, 43, 29}));
    EXPECT_EQ(outCodes(split->fields()), "ＡＢＤ_");  // Ｘ stands for Ｂ, Ｃ is left out
}
#endif

// With the boundary test on, ＡＢ is refused when a letter follows closely, here after three free
// columns, since it is then part of a longer word. In the last case Ｃ starts at 121, far from the
// end of Ｂ at 41, and the word stands.
TEST_F(WordMatch, LatinWordInsideALongerWordRejected) {
    const std::vector<uint16_t> table = codes("ＡＢ");
    struct Case {
        const char *description;
        std::string card;
        int latinMode;
        bool found;
    } cases[] = {
        {"close neighbour", oneLine(plain("ＡＢＣ"), 3), 1, false},
        {"close neighbour, no boundary test", oneLine(plain("ＡＢＣ"), 3), 0, true},
        {"far neighbour",
         "card 2000 400\nfield 0 0 1999 399\nline 0 0 1999 29\n"
         "char 0 0 19 29 Ａ:100 kind=7\nchar 22 0 41 29 Ｂ:100 kind=7\n"
         "char 121 0 140 29 Ｃ:100 kind=7\n",
         1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.description);
        auto built = card(c.card);
        int index = -1, covered = 0;
        int16_t dist = 0;
        // The table is one row of three codes, ＡＢ and its zero.
        const int r = findBestTableWord(built->fields(), recgAt(built->fields(), 0), table.data(),
                                        1, 3, &index, &dist, &covered, c.latinMode);
        EXPECT_EQ(r > 0, c.found);
        if (c.found) {
            EXPECT_EQ(index, 0);
            EXPECT_EQ(covered, 2);
            EXPECT_EQ(dist, 100);
        } else {
            // The distance holds its largest 16-bit value when no word is found, so it compares as
            // worse than any real match.
            EXPECT_EQ(dist, 0x7FFF);
        }
    }
}

TEST_F(WordMatch, TableChoosesTheClosestWord) {
    // Rows of 4 codes: 本社, 本店 and 本社長; the text reads 本社 with 社 at 300 and 店 at 400.
    std::vector<uint16_t> table;
    for (const char *w : {"本社", "本店", "本社長"}) {
        std::vector<uint16_t> row = codes(w);
        // Rows must have equal width for the table to be indexed, so 本社 and 本店 are padded with
        // zeros to the four codes that 本社長 fills with its terminator.
        row.resize(4, 0);
        table.insert(table.end(), row.begin(), row.end());
    }
    auto built = card(oneLine({"本:100", "社:300 店:400", "Ｘ:100"}));
    int index = -1, covered = 0;
    int16_t dist = 0;
    EXPECT_GT(findBestTableWord(built->fields(), recgAt(built->fields(), 0), table.data(), 3, 4,
                                &index, &dist, &covered, 0),
              0);
    EXPECT_EQ(index, 0);
    // The mean of 100 for 本 and 300 for 社. 本店 would come to (100 + 400) / 2 = 250 and so loses,
    // though it also matches in full.
    EXPECT_EQ(dist, 200);
    EXPECT_EQ(covered, 2);

    // The other two searches must settle on the same row; the plain one reports the score as well.
    double score = 0;
    EXPECT_GT(findBestTableWordPlain(built->fields(), recgAt(built->fields(), 0), table.data(), 3,
                                     4, &index, &dist, &covered, &score),
              0);
    EXPECT_EQ(index, 0);
    EXPECT_DOUBLE_EQ(score, 1.0);
    EXPECT_GT(findFirstPerfectTableWord(built->fields(), recgAt(built->fields(), 0), table.data(),
                                        3, 4, &index, &dist, &covered),
              0);
    EXPECT_EQ(index, 0);
}

// What stands before the written word decides its marking. Three letters take the word's own C2,
// two letters become kind 8 with step 1, and ㈱ joins the word while the single letter before it
// gets 81.
TEST_F(WordMatch, FrontMarkingBeforeAWrittenWord) {
    const std::vector<uint16_t> word = codes("商事");
    struct Case {
        const char *text;
        const char *kinds;
    } cases[] = {
        {"ＡＢＣ商事山", "C2C2C2C2C270"},
        {"ＡＢ商事山",
         "81"
         "81"
         "C2C270"},
        {"Ａ㈱商事山",
         "81"
         "C2C2C270"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        auto built = card(oneLine(plain(c.text)));
        FLD *list = built->fields();
        // The row width of 3 comes before the row count of 1 here, the reverse of the order in
        // findBestTableWord.
        EXPECT_EQ(overwriteRunWithCodes(list, word.data(), 3, 1, 'C', 2, 1, 1), 1);
        EXPECT_EQ(kindSteps(list), c.kinds);
    }
}

// The same word stands twice, parted by a character of kind Q that stays as it is. The step
// already on the first 商 decides the earlier one: with 0 it is left unwritten, with 2 both are
// written. The later one is written either way.
TEST_F(WordMatch, OfTwoWordsInARowTheLaterIsWritten) {
    const std::vector<uint16_t> word = codes("商事");
    auto line = [](int firstStep) {
        return std::string("card 2000 400\nfield 0 0 1999 399\nline 0 0 1999 29\n") +
               "char 0 0 19 29 商:100 kind=7 step=" + std::to_string(firstStep) + "\n" +
               "char 24 0 43 29 事:100 kind=7\n"
               "char 48 0 67 29 Ｘ:100 kind=Q\n"
               "char 72 0 91 29 商:100 kind=7\n"
               "char 96 0 115 29 事:100 kind=7\n";
    };
    auto chained = card(line(0));
    EXPECT_EQ(overwriteRunWithCodes(chained->fields(), word.data(), 3, 1, 'C', 2, 0, 1), 1);
    EXPECT_EQ(kindSteps(chained->fields()), "7070Q0C2C2");

    auto kept = card(line(2));
    EXPECT_EQ(overwriteRunWithCodes(kept->fields(), word.data(), 3, 1, 'C', 2, 0, 1), 1);
    EXPECT_EQ(kindSteps(kept->fields()), "C2C2Q0C2C2");
}

TEST_F(WordMatch, MarkTableMatchesOverTheText) {
    std::vector<uint16_t> table = codes("営業部");
    auto built = card(oneLine(plain("第一営業部長")));
    FLD *list = built->fields();
    // The match may begin anywhere in the line, here at the third character. No step is passed,
    // and the marked characters end with step 1.
    EXPECT_EQ(markWordTableMatches(list, table.data(), 1, 4, 'D'), 1);
    EXPECT_EQ(kindSteps(list), "7070D1D1D170");
    EXPECT_EQ(outCodes(list), "__営業部_");

    auto unassigned = card(oneLine(plain("第一営業部長")));
    // Width and row count are swapped against the call above: 4 codes, then 1 row.
    EXPECT_EQ(writeTableWordsUnassigned(unassigned->fields(), table.data(), 4, 1, 1), 1);
    EXPECT_EQ(outCodes(unassigned->fields()), "__営業部_");
}

// Gaps are counted with both edge columns: from a right edge at 19 to a left edge at 23 is 23 - 19
// + 1 = 5, and from 65 to 125 it is 61. A single character has no gap to measure, yet the call
// still returns 1 and gives a threshold of 100.
TEST_F(WordMatch, WordGapOfARun) {
    struct Case {
        std::vector<int> lefts;
        int size;
        int threshold;
    } cases[] = {
        {{0}, 20, 100},              // one character
        {{0, 23, 46}, 20, 6},        // even gaps of 5: one more than the gap
        {{0, 23, 46, 125}, 20, 12},  // gaps 5, 5, 61: between letter and word gap
    };
    for (const Case &c : cases) {
        std::string description = "card 2000 400\nfield 0 0 1999 399\nline 0 0 1999 29\n";
        for (int left : c.lefts) {
            // Each character is 20 columns wide, the same as the size passed to the estimate.
            description +=
                "char " + std::to_string(left) + " 0 " + std::to_string(left + 19) + " 29 Ａ:100\n";
        }
        auto built = card(description);
        int threshold = 0;
        EXPECT_EQ(estimateRunWordGap(built->fields()->Np->Lp->Np->Rrp, &threshold, c.size), 1);
        EXPECT_EQ(threshold, c.threshold);
    }
}

}  // namespace
