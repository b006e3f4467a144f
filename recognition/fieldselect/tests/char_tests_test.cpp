// Character classes, candidate tests, code conversions and candidate readings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "char_tests.h"
#include "dictionary_fixtures.h"

namespace {

using wqtest::code;
using wqtest::sjisText;
using wqtest::utf8;

// A character with its candidates (UTF-8 text and distance); near: the near count (all when
// negative).
wqs::SEL_CHAR character(const std::vector<std::pair<std::string, int>> &cands, int near = -1) {
    // The record starts zeroed, so slots behind the given candidates hold code 0 and distance 0.
    // `str` and `code` are set from the same value and must stay in step, since some of the tested
    // functions take bytes and others take codes. A list has to fit into `cand`; the longest one
    // used here has ten entries.
    wqs::SEL_CHAR c{};
    for (size_t k = 0; k < cands.size(); ++k) {
        const uint16_t v = code(cands[k].first);
        wqs::putCodeBytes(v, c.cand[k].str);
        c.cand[k].code = v;
        c.cand[k].dist = static_cast<uint16_t>(cands[k].second);
        // A number that differs for each slot shows where an entry came from after a move: a first
        // candidate with 102 was in the third place before.
        c.cand[k].repl = static_cast<uint16_t>(100 + k);
    }
    c.candCount = static_cast<uint8_t>(cands.size());
    // The near count may be smaller than the candidate count but is not checked against it. Two
    // candidates with `near` 1 leave the second one in the record but outside the near ones, which
    // is how the tests tell near searches from full ones.
    c.nearCount = static_cast<uint8_t>(near < 0 ? cands.size() : near);
    return c;
}

// Each class function gets a pointer to Shift_JIS bytes and may look past the first character.
// That is why some rows hold two characters: ・ and ＆ alone are in no kana or letter class, ・ア is
// katakana while ・あ is not, and ＆ takes the case of the letter behind it.
TEST(CharClasses, TwoByteClasses) {
    using Test = int (*)(const char *);
    struct Case {
        const char *name;
        Test test;
        std::vector<const char *> yes, no;
    };
    const Case cases[] = {
        {"isFullDigit", wqs::isFullDigit, {"０", "９"}, {"Ｏ", "〇", "9"}},
        {"isHiragana", wqs::isHiragana, {"ぁ", "ん"}, {"ァ", "ー", "゛"}},
        {"isKatakanaLike",
         wqs::isKatakanaLike,
         {"ァ", "ヶ", "ー", "・ア", "＆カ"},
         {"・", "＆", "・あ", "あ", "ゝ"}},
        {"isKanjiLike", wqs::isKanjiLike, {"亜", "山", "々", "〆", "ゝ", "熙"}, {"ん", "ヶ", "〇"}},
        {"isLatinLetterOrAnd",
         wqs::isLatinLetterOrAnd,
         {"Ａ", "ｚ", "＆ｂ", "＆Ｂ"},
         {"＆", "＆１", "１", "A"}},
        {"isUpperLetterOrAnd", wqs::isUpperLetterOrAnd, {"Ａ", "Ｚ", "＆Ｂ"}, {"ａ", "＆ｂ"}},
        {"isLowerLetterOrAnd", wqs::isLowerLetterOrAnd, {"ａ", "ｚ", "＆ｂ"}, {"Ａ", "＆Ｂ"}},
        {"isConsonantLetter",
         wqs::isConsonantLetter,
         {"ｋ", "Ｋ", "ｊ", "Ｆ", "ｃ"},
         {"ａ", "Ｅ", "ｑ", "ｖ", "ｘ"}},
        {"isVowelLetter", wqs::isVowelLetter, {"ａ", "Ｕ", "ｏ"}, {"ｙ", "ｋ"}},
        {"isSymbolBytes",
         wqs::isSymbolBytes,
         {"、", "＿", "／", "※", "∵"},
         {"　", "ヽ", "ゞ", "〆", "ー", "ア"}},
        {"isKeywordSeparator",
         wqs::isKeywordSeparator,
         {"、", "。", "，", "．", "・", "：", "；", "／", "ー", "－", "一"},
         {"＿", "～", "二"}},
    };
    // The loops name the function and the text on failure, because all rows share the same two
    // lines. The converted string is a temporary that lives until the end of the full expression,
    // long enough for the call that reads its bytes.
    for (const Case &c : cases) {
        for (const char *s : c.yes) EXPECT_EQ(c.test(sjisText(s).c_str()), 1) << c.name << " " << s;
        for (const char *s : c.no) EXPECT_EQ(c.test(sjisText(s).c_str()), 0) << c.name << " " << s;
    }
}

TEST(CharClasses, CodeClassesAndDigits) {
    // The codes sit on the edges of the ranges. The full-width digits run from 0x824F to 0x8258,
    // so 0x8259 is the first code past ９. Among the symbols, 0x8152 (ヽ) falls in a gap that has
    // closed again at 0x815E (／), and the range goes up to 0x81FF although Shift_JIS has no
    // character there.
    EXPECT_EQ(wqs::isFullDigitCode(0x824F), 1);
    EXPECT_EQ(wqs::isFullDigitCode(0x8259), 0);
    EXPECT_EQ(wqs::isSymbolCode(0x8141), 1);
    EXPECT_EQ(wqs::isSymbolCode(0x8152), 0);
    EXPECT_EQ(wqs::isSymbolCode(0x815E), 1);
    EXPECT_EQ(wqs::isSymbolCode(0x81FF), 1);
    for (const char *s : {"／", "～", "（", "】", "＋", "§", "☆", "▼", "※"}) {
        EXPECT_EQ(wqs::isDecorationSymbol(code(s)), 1) << s;
    }
    for (const char *s : {"・", "－", "＝", "〒", "♪"})
        EXPECT_EQ(wqs::isDecorationSymbol(code(s)), 0) << s;
    // Class 1 is a full-width Arabic digit and class 2 a kanji numeral up to 千. The capital Ｏ goes
    // with class 2, like 〇 which it resembles, while the small ｏ and 万 are in neither class and
    // give 0.
    struct Case {
        const char *c;
        int cls;
    };
    for (const Case &c : {Case{"０", 1}, Case{"９", 1}, Case{"〇", 2}, Case{"一", 2}, Case{"九", 2},
                          Case{"十", 2}, Case{"百", 2}, Case{"千", 2}, Case{"Ｏ", 2}, Case{"万", 0},
                          Case{"ｏ", 0}, Case{"Ａ", 0}}) {
        EXPECT_EQ(wqs::digitClassOfCode(code(c.c)), c.cls) << c.c;
    }
    // The same character gives two answers. Judged by its first candidate Ｏ it is class 2; judged
    // by its candidates it is class 1, because the search follows its table and not the candidate
    // order, and so meets ０ first.
    const wqs::SEL_CHAR oh = character({{"Ｏ", 100}, {"０", 200}, {"Ｑ", 300}});
    EXPECT_EQ(wqs::digitClassOfChar(&oh), 2);
    EXPECT_EQ(wqs::digitClassOfCandidates(&oh), 1);  // the table's order: ０ before Ｏ
    const wqs::SEL_CHAR far = character({{"Ｓ", 100}, {"五", 200}, {"５", 300}}, 2);
    EXPECT_EQ(wqs::digitClassOfCandidates(&far), 2);  // ５ is not near
    // With only Ｓ near, the numeral 五 behind it does not count, so the class is 0. The record
    // without candidates gives 0 as well.
    const wqs::SEL_CHAR none = character({{"Ｓ", 100}, {"五", 200}}, 1);
    EXPECT_EQ(wqs::digitClassOfCandidates(&none), 0);
    const wqs::SEL_CHAR empty{};
    EXPECT_EQ(wqs::digitClassOfCandidates(&empty), 0);
}

TEST(CandidateTests, ALookAlikeCountsForTheCode) {
    // ー is not a candidate here, but its look-alike － is, so the general test finds it. The
    // look-alike test answers 1 for ー and 0 for －, since － is there as itself and needs no
    // substitute.
    const wqs::SEL_CHAR dash = character({{"－", 500}, {"＝", 900}});
    EXPECT_EQ(wqs::hasCandidate(&dash, code("ー")), 1);
    EXPECT_EQ(wqs::hasLookAlikeCandidate(&dash, code("ー")), 1);
    EXPECT_EQ(wqs::hasCandidate(&dash, code("－")), 1);
    EXPECT_EQ(wqs::hasLookAlikeCandidate(&dash, code("－")), 0);
    EXPECT_EQ(wqs::hasCandidate(&dash, code("＝")), 1);
    // Not among the near ones, or behind a candidate farther than 1800.
    const wqs::SEL_CHAR notNear = character({{"＝", 500}, {"－", 600}}, 1);
    EXPECT_EQ(wqs::hasCandidate(&notNear, code("ー")), 0);
    // The distance limit applies to the first candidate and to an exact match too: ＝ at 1900 is
    // not found although it is the code asked for.
    const wqs::SEL_CHAR farAway = character({{"＝", 1900}, {"－", 1950}});
    EXPECT_EQ(wqs::hasCandidate(&farAway, code("ー")), 0);
    EXPECT_EQ(wqs::hasCandidate(&farAway, code("＝")), 0);
    // A code without a look-alike row.
    EXPECT_EQ(wqs::hasCandidate(&dash, code("〒")), 0);
    // The assertion must come first, because the next line indexes the row and a code without one
    // gives a null pointer. The row of the hiragana へ holds the katakana ヘ, which looks almost the
    // same in print.
    ASSERT_NE(wqs::lookAlikeRow(code("へ")), nullptr);
    EXPECT_EQ(wqs::lookAlikeRow(code("へ"))[3], code("ヘ"));
    EXPECT_EQ(wqs::lookAlikeRow(code("〒")), nullptr);
}

TEST(CandidateTests, TheFarLimitBeyondTheFifthSparesKanji) {
    // Five candidates, the fifth farther than 1800, then the code sought.
    const auto withSixth = [](const char *sixth) {
        // The distances rise to 1900 at the fifth place, which is past the limit of 1800, so the
        // sixth is reached only if the search goes on regardless. Only the sixth code changes
        // between the cases, so a different result can come only from its kind.
        return character(
            {{"Ｂ", 900}, {"Ｃ", 1000}, {"Ｄ", 1100}, {"Ｅ", 1200}, {"Ｆ", 1900}, {sixth, 1950}});
    };
    const wqs::SEL_CHAR a = withSixth("ア");
    // The near search stops behind the far fifth candidate and misses ア. The second function has
    // no such limit and finds it. For 山, a kanji, the near search goes on to the sixth place.
    EXPECT_EQ(wqs::hasCandidateCode(0, sjisText("ア").c_str(), &a), 0);
    EXPECT_EQ(wqs::hasAnyCandidateCode(0, sjisText("ア").c_str(), &a), 1);
    const wqs::SEL_CHAR kanji = withSixth("山");
    EXPECT_EQ(wqs::hasCandidateCode(0, sjisText("山").c_str(), &kanji), 1);
    // The fifth itself is looked at.
    const wqs::SEL_CHAR fifth =
        character({{"Ｂ", 900}, {"Ｃ", 1000}, {"Ｄ", 1100}, {"Ｅ", 1200}, {"ア", 1900}});
    EXPECT_EQ(wqs::hasCandidateCode(0, sjisText("ア").c_str(), &fifth), 1);
    // EUC-JP bytes are converted first; a first byte below 0x20 never matches.
    EXPECT_EQ(wqs::hasCandidateCode(1, "\xA5\xA2", &fifth), 1);
    EXPECT_EQ(wqs::hasCandidateCode(0, "\x1F\x41", &fifth), 0);
    // Only the near candidates.
    const wqs::SEL_CHAR near = character({{"Ｂ", 900}, {"ア", 950}}, 1);
    // The two searches differ in their bound as well: the first keeps to the near count of 1, the
    // second reads the candidate behind it. The Latin test also keeps to the near ones, so Ｂ
    // counts in the first place but not in the second.
    EXPECT_EQ(wqs::hasCandidateCode(0, sjisText("ア").c_str(), &near), 0);
    EXPECT_EQ(wqs::hasAnyCandidateCode(0, sjisText("ア").c_str(), &near), 1);
    EXPECT_EQ(wqs::hasLatinCandidate(&near), 1);
    const wqs::SEL_CHAR kana = character({{"ア", 900}, {"Ｂ", 950}}, 1);
    EXPECT_EQ(wqs::hasLatinCandidate(&kana), 0);
}

TEST(CandidateTests, PromoteMovesOrInsertsTheCode) {
    // Ten entries are a full record, with distances 100 to 1000 and `repl` 100 to 109, so every
    // entry can be recognised after a move.
    std::vector<std::pair<std::string, int>> ten;
    const char *codes[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    for (int k = 0; k < 10; ++k) ten.push_back({codes[k], 100 * (k + 1)});

    wqs::SEL_CHAR first = character(ten);
    const wqs::SEL_CHAR before = first;
    wqs::promoteCharCandidate(&first, code("０"));
    // Comparing the whole record also catches a changed count or a touched later slot, not just a
    // different first code.
    EXPECT_EQ(std::memcmp(&first, &before, sizeof first), 0);

    // ２ moves from the third place to the first with its own distance 300 and `repl` 102. Only the
    // entries that stood before it shift down by one, so ３ keeps its place and the count stays 10.
    wqs::SEL_CHAR third = character(ten);
    wqs::promoteCharCandidate(&third, code("２"));
    EXPECT_EQ(third.cand[0].code, code("２"));
    EXPECT_EQ(third.cand[0].dist, 300);
    EXPECT_EQ(third.cand[0].repl, 102);
    EXPECT_EQ(utf8(third.cand[0].str), "２");
    EXPECT_EQ(third.cand[1].code, code("０"));
    EXPECT_EQ(third.cand[2].code, code("１"));
    EXPECT_EQ(third.cand[3].code, code("３"));
    EXPECT_EQ(third.candCount, 10);

    // Ｏ is not among the candidates, so it is inserted and every entry moves down one place. It
    // has no distance of its own and takes the former first's.
    wqs::SEL_CHAR full = character(ten);
    wqs::promoteCharCandidate(&full, code("Ｏ"));
    EXPECT_EQ(full.cand[0].code, code("Ｏ"));
    EXPECT_EQ(utf8(full.cand[0].str), "Ｏ");
    EXPECT_EQ(full.cand[0].dist, 100);  // the former first's
    EXPECT_EQ(full.cand[0].repl, 0);
    EXPECT_EQ(full.cand[1].code, code("０"));
    EXPECT_EQ(full.cand[9].code, code("８"));  // ９ fell off
    EXPECT_EQ(full.candCount, 10);

    struct Count {
        size_t before;
        int after;
    };
    // An insertion raises the count up to nine: three become four and eight become nine, while
    // nine stay nine. In each case the former last code has moved one slot down, so with nine
    // entries ８ is found in the tenth slot.
    for (const Count &c : {Count{3, 4}, Count{8, 9}, Count{9, 9}}) {
        // The parentheses matter: the vector copies the first `before` entries, whereas braces
        // would make a vector holding the two iterators.
        wqs::SEL_CHAR ch = character(std::vector(ten.begin(), ten.begin() + c.before));
        wqs::promoteCharCandidate(&ch, code("Ｏ"));
        EXPECT_EQ(ch.candCount, c.after) << c.before;
        EXPECT_EQ(ch.cand[c.before].code, code(codes[c.before - 1]));
    }
    wqs::SEL_CHAR empty{};
    wqs::promoteCharCandidate(&empty, code("Ｏ"));
    EXPECT_EQ(empty.candCount, 1);
    EXPECT_EQ(empty.cand[0].code, code("Ｏ"));
}

TEST(CandidateTests, SetFirstCodeAndSymbolRuns) {
    // The array has two characters but the line declares one. Index 1 is therefore outside the
    // line yet valid memory, so a write there would be seen by the check below instead of
    // corrupting the test.
    wqs::SEL_CHAR chars[2] = {character({{"Ａ", 10}}), {}};
    wqs::SEL_LINE line{1, 0, chars};
    wqs::setFirstCode(0, &line, 0, sjisText("Ｂ").c_str());
    EXPECT_EQ(chars[0].cand[0].code, code("Ｂ"));
    EXPECT_EQ(utf8(chars[0].cand[0].str), "Ｂ");
    // With the first argument 1 the bytes are EUC-JP and are converted before they are stored, so
    // the record always receives Shift_JIS.
    wqs::setFirstCode(1, &line, 0, "\xA5\xA2");
    EXPECT_EQ(chars[0].cand[0].code, code("ア"));
    wqs::setFirstCode(0, &line, 1, sjisText("Ｃ").c_str());  // outside the line: nothing
    EXPECT_EQ(chars[1].cand[0].code, 0);
    const uint16_t plain[] = {code("Ａ"), code("あ")};
    const uint16_t marked[] = {code("Ａ"), code("★")};
    EXPECT_EQ(wqs::hasSymbolCandidateRun(plain, 2), 0);
    EXPECT_EQ(wqs::hasSymbolCandidateRun(marked, 2), 1);
    // The length bounds the search: ★ is at index 1, so a run of one code does not reach it.
    EXPECT_EQ(wqs::hasSymbolCandidateRun(marked, 1), 0);
}

TEST(CodeStrings, BytesCodesAndComparisons) {
    char two[3] = {};
    wqs::putCodeBytes(0x93FA, two);
    EXPECT_EQ(std::string(two), "\x93\xFA");
    // All these calls use the same character 日, 0x93FA in Shift_JIS and 0xC6FC in EUC-JP. The
    // first argument tells the encoding of the bytes; the function name tells the encoding of the
    // returned code, so each of the two functions converts in one of its calls.
    EXPECT_EQ(wqs::codeFromBytes(0, "\x93\xFA"), 0x93FA);
    EXPECT_EQ(wqs::codeFromBytes(1, "\xC6\xFC"), 0x93FA);
    EXPECT_EQ(wqs::codeFromBytesEuc(0, "\x93\xFA"), 0xC6FC);
    EXPECT_EQ(wqs::codeFromBytesEuc(1, "\xC6\xFC"), 0xC6FC);
    // The result is 0 for equal codes and 1 for different ones, the reverse of a yes-or-no test.
    EXPECT_EQ(wqs::codeDiffers(0, 0x93FA, "\x93\xFA"), 0);
    EXPECT_EQ(wqs::codeDiffers(1, 0x93FA, "\xC6\xFC"), 0);
    EXPECT_EQ(wqs::codeDiffers(0, 0x93FB, "\x93\xFA"), 1);
    // The start value 99 proves that the function writes the result: the first two bytes are
    // equal, so it must become 0. With the third byte included, c against d gives a negative value
    // as `memcmp` does.
    int result = 99;
    EXPECT_EQ(wqs::compareBytes(&result, "abc", "abd", 2), 0);
    EXPECT_EQ(result, 0);
    wqs::compareBytes(&result, "abc", "abd", 3);
    EXPECT_LT(result, 0);
    char copy[5] = {};
    EXPECT_EQ(wqs::copyCode(1, copy, "\xC6\xFC\xA5\xA2", 4), 1);
    EXPECT_EQ(std::string(copy), "\x93\xFA\x83\x41");
    EXPECT_EQ(wqs::copyCode(0, copy, "ab", 2), 1);
    // Only two bytes are compared, because the longer text of the call before may still stand
    // behind them.
    EXPECT_EQ(std::string(copy, 2), "ab");
    // The key is not the letter itself: Ａ gives Ｂ. A character that is no letter gives 0.
    EXPECT_EQ(wqs::letterCaseKey(code("Ａ")), code("Ｂ"));
    EXPECT_EQ(wqs::letterCaseKey(code("ｃ")), code("Ｃ"));
    EXPECT_EQ(wqs::letterCaseKey(code("１")), 0);
}

TEST(CodeStrings, Kana) {
    struct Case {
        const char *in;
        const char *out;
    };
    // ミ is 0x837E and ム is 0x8380, because Shift_JIS never uses 0x7F as a second byte. The
    // hiragana み and む are adjacent, so the distance between the two kana rows grows by one at ム;
    // the pair tests both sides of that step, and ァ and ン the ends.
    for (const Case &c : {Case{"ァ", "ぁ"}, Case{"ミ", "み"}, Case{"ム", "む"}, Case{"ン", "ん"}}) {
        char out[3] = {};
        EXPECT_EQ(wqs::katakanaToHiragana(sjisText(c.in).c_str(), out), 1) << c.in;
        EXPECT_EQ(utf8(out), c.out);
    }
    for (const char *not_ : {"ヴ", "ヶ", "あ", "山"}) {
        char out[3] = {};
        EXPECT_EQ(wqs::katakanaToHiragana(sjisText(not_).c_str(), out), 0) << not_;
    }
    // 0x7F is the unused byte between ミ and ム. It is refused before anything is written, so the
    // null output is not touched.
    EXPECT_EQ(wqs::katakanaToHiragana("\x83\x7F", nullptr), 0);
    // A sound mark joins the kana before it when a voiced form exists, so ｶﾞ becomes the single ガ.
    // ッ has no voiced form and keeps ゛ as a character of its own, and ASCII passes through
    // unchanged.
    for (const Case &c :
         {Case{"ｶﾞｯｺｳ", "ガッコウ"}, Case{"ﾊﾟﾝﾀﾞ", "パンダ"}, Case{"ｳﾞｧ", "ヴァ"},
          Case{"ｯﾞ", "ッ゛"}, Case{"ﾄﾞｱ-1", "ドア-1"}, Case{"｡｢ｦｰﾟ", "。「ヲー゜"}}) {
        char out[64] = {};
        EXPECT_EQ(wqs::halfToFullKana(sjisText(c.in).c_str(), out), 1);
        EXPECT_EQ(utf8(out), c.out) << c.in;
    }
    char out[64] = {};
    // This variant converts each half-width character by itself, so the marks stay separate and
    // two kana with marks give four characters.
    wqs::halfToFullKana2(sjisText("ｶﾞﾊﾟ").c_str(), out);
    EXPECT_EQ(utf8(out), "カ゛ハ゜");
}

// A line of characters with near candidates, for the readings.
struct ReadingLine {
    explicit ReadingLine(const std::vector<std::vector<const char *>> &cands) {
        // One zeroed character follows the last one of the line and is not counted in the line's
        // length.
        chars.resize(cands.size() + 1);
        for (size_t i = 0; i < cands.size(); ++i) {
            std::vector<std::pair<std::string, int>> c;
            for (const char *s : cands[i]) c.push_back({s, 100});
            chars[i] = character(c);
        }
        // The line points into `chars`, so the vector must not be resized afterwards, and a copy
        // of this struct would still point at the characters of the original.
        line = wqs::SEL_LINE{static_cast<int32_t>(cands.size()), 0, chars.data()};
    }
    // Reading r as text and marks; "" when there is none.
    std::string reading(int start, int r, int c, std::vector<uint8_t> *marks = nullptr) {
        // The text needs two bytes for each character and a terminator, so 64 bytes hold at most
        // 31 characters, for which 32 marks are enough.
        char out[64];
        uint8_t m[32];
        if (wqs::nextCandidateReading(&line, start, r, c, sizeof out, out, m) != 1) return "";
        if (marks != nullptr) marks->assign(m, m + c);
        return utf8(out);
    }
    std::vector<wqs::SEL_CHAR> chars;
    wqs::SEL_LINE line;
};

TEST(CandidateReadings, ReadingZeroThenOneSubstitutionAtATime) {
    // Start 1 skips 東, so 束 never appears in the first group. Each of the three positions has one
    // other candidate, which gives readings 1 to 3; the mark is 1 where a character was
    // substituted.
    ReadingLine l({{"東", "束"}, {"京", "亰"}, {"都", "郁"}, {"区", "匹"}});
    std::vector<uint8_t> marks;
    EXPECT_EQ(l.reading(1, 0, 3, &marks), "京都区");
    EXPECT_EQ(marks, (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(l.reading(1, 1, 3, &marks), "亰都区");
    EXPECT_EQ(marks, (std::vector<uint8_t>{1, 0, 0}));
    EXPECT_EQ(l.reading(1, 2, 3), "京郁区");
    EXPECT_EQ(l.reading(1, 3, 3, &marks), "京都匹");
    EXPECT_EQ(marks, (std::vector<uint8_t>{0, 0, 1}));
    EXPECT_EQ(l.reading(1, 4, 3), "");  // no katakana: nothing more
    EXPECT_EQ(l.reading(1, 5, 3), "");
    // Reading 0 starts again.
    EXPECT_EQ(l.reading(0, 0, 2), "東京");
    EXPECT_EQ(l.reading(0, 1, 2), "束京");
}

TEST(CandidateReadings, KatakanaWordsGetTheirKatakanaCandidates) {
    ReadingLine l({{"カ", "ガ", "力"}, {"ー", "一"}, {"ド", "卜", "ト"}});
    std::vector<std::string> readings;
    // Counts up from reading 0 until the first refusal, so the list holds the readings in the
    // order they are tried.
    for (int r = 0;; ++r) {
        const std::string s = l.reading(0, r, 3);
        if (s.empty()) break;
        readings.push_back(s);
    }
    // Reading 0 and the 2 + 1 + 2 other candidates make six readings. The katakana pass then adds
    // three, using only ガ and ト and leaving out the kanji 力, 一 and 卜. ガード and カート thus appear
    // twice: readings are not checked for duplicates.
    const std::vector<std::string> expected{"カード", "ガード", "力ード", "カ一ド", "カー卜",
                                            "カート",
                                            // katakana: one position, then two
                                            "ガード", "カート", "ガート"};
    EXPECT_EQ(readings, expected);
}

TEST(CandidateReadings, AtMost199ReadingsAfterReadingZero) {
    // Thirty positions with nine other candidates each offer 270 substitutions, more than the
    // limit, so the refusal at 200 comes from the limit and not from a lack of candidates. The
    // text takes 61 of the 64 bytes.
    std::vector<std::vector<const char *>> cands(
        30, {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"});
    ReadingLine l(cands);
    char out[64];
    uint8_t marks[32];
    ASSERT_EQ(wqs::nextCandidateReading(&l.line, 0, 0, 30, sizeof out, out, marks), 1);
    for (int r = 1; r < 200; ++r) {
        ASSERT_EQ(wqs::nextCandidateReading(&l.line, 0, r, 30, sizeof out, out, marks), 1) << r;
    }
    EXPECT_EQ(wqs::nextCandidateReading(&l.line, 0, 200, 30, sizeof out, out, marks), 0);
    EXPECT_EQ(wqs::nextCandidateReading(&l.line, 0, 201, 30, sizeof out, out, marks), 0);
}

TEST(CandidateReadings, RangesAndWidthsThatDoNotFit) {
    ReadingLine l({{"東", "束"}, {"京"}});
    // Two characters need 2 * 2 + 1 = 5 bytes, so a width of 5 just fits and 4 is refused. The
    // other calls leave the line at its end or its start, ask for no characters, or pass no line.
    char out[5];
    uint8_t marks[2];
    EXPECT_EQ(wqs::nextCandidateReading(&l.line, 0, 0, 2, 5, out, marks), 1);
    EXPECT_EQ(wqs::nextCandidateReading(&l.line, 0, 0, 2, 4, out, marks), 0);
    EXPECT_EQ(wqs::nextCandidateReading(&l.line, 1, 0, 2, 5, out, marks), 0);
    EXPECT_EQ(wqs::nextCandidateReading(&l.line, -1, 0, 1, 5, out, marks), 0);
    EXPECT_EQ(wqs::nextCandidateReading(&l.line, 0, 0, 0, 5, out, marks), 0);
    EXPECT_EQ(wqs::nextCandidateReading(nullptr, 0, 0, 1, 5, out, marks), 0);
}

}  // namespace
