/*
 * word_match_ksc.cpp: word matching of the Korean build, on KS X 1001 codes.
 *
 *   Tables     eng::ksLookAlikeRows, eng::ksSeparators, eng::ksSplitRows, eng::ksThreePartRows
 *   Searches   getCandidateDistance_KSC, getCodeDistanceWithLookalikes_KSC,
 *              indexOfSeparatorCode_KSC
 *   Walkers    nextRecgAcrossLines_KSC, stepToPrevChar_KSC
 *   Words      matchWordAt_KSC, matchKeywordTable_KSC, writeKeywordCodes_KSC,
 *              markWordTableMatches_KSC, overwriteRunWithCodes_KSC
 *   Numbers    measureNumberRun_KSC
 *   Set        eng::kscWordCodes; eng::wordCodeSet (the base name in this build)
 *
 * The searches, the matcher and the writer are the base bodies (correction/cand_search.cpp,
 * correction/word_match.cpp) read with this build's codes: the KS tables below (written with
 * vq3-codetable --code-page 949 from the characters in the comments), a candidate walk that
 * stops at 900 (a wanted symbol on the doubling alone) and at 1,200, a misread character
 * costing 1,200, one-code symbol words standing without the later-candidate test, the Latin
 * gap measured on the matched characters, ３ read with a colon made a colon in the matcher
 * only, no Japanese building-word readings and no marks kept by the writer. Because this
 * build defines eng::wordCodeSet as the KS set, every base caller of those operations reads
 * KS codes too.
 */
#include <algorithm>
#include <array>
#include <iterator>

#include "chn_correction.h"
#include "ksc_code_classes.h"
#include "ksc_correction.h"
#include "correction/correction.h"
#include "correction/correction_stage.h"
#include "correction/word_code_set.h"
#include "enomen_kinds.h"

namespace eng {

// A key code and up to four look-alikes, 0 filling the row. Row 8 repeats the key of row 4
// and is never reached by the lookup (the first row of a code wins); it is kept so that the
// rows keep their numbers.
const uint16_t ksLookAlikeRows[94][5] = {
    {0xA1A2, 0xA1A3, 0xA3AC, 0xA3AE, 0xA1A4}, /* 、 。，．· */
    {0xA1A3, 0xA1A2, 0xA3AC, 0xA3AE, 0xA1A4}, /* 。 、，．· */
    {0xA3AC, 0xA1A2, 0xA1A3, 0xA3AE, 0xA1A4}, /* ， 、。．· */
    {0xA3AE, 0xA1A2, 0xA1A3, 0xA3AC, 0xA1A4}, /* ． 、。，· */
    {0xA1A4, 0xA1A2, 0xA1A3, 0xA3AC, 0xA3AE}, /* · 、。，． */
    {0xA3AD, 0xECE9, 0xA1A4, 0xA3DF, 0x0000}, /* － 一·＿ */
    {0xECE9, 0xA3AD, 0xA1A4, 0xA3DF, 0x0000}, /* 一 －·＿ */
    {0xA3DF, 0xECE9, 0xA3AD, 0xA1A4, 0x0000}, /* ＿ 一－· */
    {0xA1A4, 0xA3AD, 0xECE9, 0xA3DF, 0x0000}, /* · －一＿ */
    {0xA3BA, 0xA3BB, 0xABCB, 0xECA3, 0xA3B3}, /* ： ；ニ二３ */
    {0xA3BB, 0xA3BA, 0xABCB, 0xECA3, 0x0000}, /* ； ：ニ二 */
    {0xA3AF, 0xABCE, 0x0000, 0x0000, 0x0000}, /* ／ ノ */
    {0xA3AB, 0xE4A8, 0xA3E6, 0x0000, 0x0000}, /* ＋ 十ｆ */
    {0xA3B0, 0xA3EF, 0xA3CF, 0xA3D1, 0xA3D5}, /* ０ ｏＯＱＵ */
    {0xA3B1, 0xA3EC, 0xA3C9, 0xA3E9, 0xA3F4}, /* １ ｌＩｉｔ */
    {0xA3B2, 0xA3DA, 0xA3FA, 0x0000, 0x0000}, /* ２ Ｚｚ */
    {0xA3B5, 0xA3D3, 0x0000, 0x0000, 0x0000}, /* ５ Ｓ */
    {0xA3B6, 0xA3E2, 0x0000, 0x0000, 0x0000}, /* ６ ｂ */
    {0xA3B7, 0xABA2, 0x0000, 0x0000, 0x0000}, /* ７ ア */
    {0xA3B8, 0xA3A6, 0x0000, 0x0000, 0x0000}, /* ８ ＆ */
    {0xA3B9, 0xA3E7, 0x0000, 0x0000, 0x0000}, /* ９ ｇ */
    {0xA3C1, 0xA3E1, 0xAAD8, 0x0000, 0x0000}, /* Ａ ａへ */
    {0xA3C2, 0xA3E2, 0x0000, 0x0000, 0x0000}, /* Ｂ ｂ */
    {0xA3C3, 0xA3E3, 0x0000, 0x0000, 0x0000}, /* Ｃ ｃ */
    {0xA3C4, 0xA3E4, 0x0000, 0x0000, 0x0000}, /* Ｄ ｄ */
    {0xA3C5, 0xA3E5, 0x0000, 0x0000, 0x0000}, /* Ｅ ｅ */
    {0xA3C6, 0xA3E6, 0xA3D2, 0xA3C5, 0xABC8}, /* Ｆ ｆＲＥト */
    {0xA3C7, 0xA3E7, 0x0000, 0x0000, 0x0000}, /* Ｇ ｇ */
    {0xA3C8, 0xA3E8, 0x0000, 0x0000, 0x0000}, /* Ｈ ｈ */
    {0xA3C9, 0xA3E9, 0xA3EC, 0xA3B1, 0x0000}, /* Ｉ ｉｌ１ */
    {0xA3CA, 0xA3EA, 0x0000, 0x0000, 0x0000}, /* Ｊ ｊ */
    {0xA3CB, 0xA3EB, 0x0000, 0x0000, 0x0000}, /* Ｋ ｋ */
    {0xA3CC, 0xA3EC, 0xAAB7, 0x0000, 0x0000}, /* Ｌ ｌし */
    {0xA3CD, 0xA3ED, 0x0000, 0x0000, 0x0000}, /* Ｍ ｍ */
    {0xA3CE, 0xA3EE, 0x0000, 0x0000, 0x0000}, /* Ｎ ｎ */
    {0xA3CF, 0xA3EF, 0xA3B0, 0x0000, 0x0000}, /* Ｏ ｏ０ */
    {0xA3D0, 0xA3F0, 0x0000, 0x0000, 0x0000}, /* Ｐ ｐ */
    {0xA3D1, 0xA3F1, 0x0000, 0x0000, 0x0000}, /* Ｑ ｑ */
    {0xA3D2, 0xA3F2, 0x0000, 0x0000, 0x0000}, /* Ｒ ｒ */
    {0xA3D3, 0xA3F3, 0xA3B5, 0x0000, 0x0000}, /* Ｓ ｓ５ */
    {0xA3D4, 0xA3F4, 0xEFCB, 0x0000, 0x0000}, /* Ｔ ｔ丁 */
    {0xA3D5, 0xA3F5, 0x0000, 0x0000, 0x0000}, /* Ｕ ｕ */
    {0xA3D6, 0xA3F6, 0x0000, 0x0000, 0x0000}, /* Ｖ ｖ */
    {0xA3D7, 0xA3F7, 0x0000, 0x0000, 0x0000}, /* Ｗ ｗ */
    {0xA3D8, 0xA3F8, 0xABE1, 0x0000, 0x0000}, /* Ｘ ｘメ */
    {0xA3D9, 0xA3F9, 0x0000, 0x0000, 0x0000}, /* Ｙ ｙ */
    {0xA3DA, 0xA3FA, 0x0000, 0x0000, 0x0000}, /* Ｚ ｚ */
    {0xA3E1, 0xA3C1, 0xA3F1, 0xA3A6, 0x0000}, /* ａ Ａｑ＆ */
    {0xA3E2, 0xA3C2, 0xA3B6, 0x0000, 0x0000}, /* ｂ Ｂ６ */
    {0xA3E3, 0xA3C3, 0x0000, 0x0000, 0x0000}, /* ｃ Ｃ */
    {0xA3E4, 0xA3C4, 0x0000, 0x0000, 0x0000}, /* ｄ Ｄ */
    {0xA3E5, 0xA3C5, 0x0000, 0x0000, 0x0000}, /* ｅ Ｅ */
    {0xA3E6, 0xA3C6, 0x0000, 0x0000, 0x0000}, /* ｆ Ｆ */
    {0xA3E7, 0xA3C7, 0xA3B9, 0xA3B8, 0x0000}, /* ｇ Ｇ９８ */
    {0xA3E8, 0xA3C8, 0xA3EE, 0x0000, 0x0000}, /* ｈ Ｈｎ */
    {0xA3E9, 0xA3C9, 0xA3EC, 0xA3B1, 0x0000}, /* ｉ Ｉｌ１ */
    {0xA3EA, 0xA3CA, 0x0000, 0x0000, 0x0000}, /* ｊ Ｊ */
    {0xA3EB, 0xA3CB, 0x0000, 0x0000, 0x0000}, /* ｋ Ｋ */
    {0xA3EC, 0xA3CC, 0xA3C9, 0xA3E9, 0xA3B1}, /* ｌ ＬＩｉ１ */
    {0xA3ED, 0xA3CD, 0x0000, 0x0000, 0x0000}, /* ｍ Ｍ */
    {0xA3EE, 0xA3CE, 0x0000, 0x0000, 0x0000}, /* ｎ Ｎ */
    {0xA3EF, 0xA3CF, 0xA3B0, 0x0000, 0x0000}, /* ｏ Ｏ０ */
    {0xA3F0, 0xA3D0, 0x0000, 0x0000, 0x0000}, /* ｐ Ｐ */
    {0xA3F1, 0xA3D1, 0xA3E1, 0x0000, 0x0000}, /* ｑ Ｑａ */
    {0xA3F2, 0xA3D2, 0x0000, 0x0000, 0x0000}, /* ｒ Ｒ */
    {0xA3F3, 0xA3D3, 0x0000, 0x0000, 0x0000}, /* ｓ Ｓ */
    {0xA3F4, 0xA3D4, 0xA3F2, 0x0000, 0x0000}, /* ｔ Ｔｒ */
    {0xA3F5, 0xA3D5, 0x0000, 0x0000, 0x0000}, /* ｕ Ｕ */
    {0xA3F6, 0xA3D6, 0x0000, 0x0000, 0x0000}, /* ｖ Ｖ */
    {0xA3F7, 0xA3D7, 0x0000, 0x0000, 0x0000}, /* ｗ Ｗ */
    {0xA3F8, 0xA3D8, 0xABE1, 0x0000, 0x0000}, /* ｘ Ｘメ */
    {0xA3F9, 0xA3D9, 0x0000, 0x0000, 0x0000}, /* ｙ Ｙ */
    {0xA3FA, 0xA3DA, 0x0000, 0x0000, 0x0000}, /* ｚ Ｚ */
    {0xCEFA, 0xFCAF, 0x0000, 0x0000, 0x0000}, /* 九 丸 */
    {0xECA3, 0xABCB, 0x0000, 0x0000, 0x0000}, /* 二 ニ */
    {0xDFB2, 0xABDF, 0x0000, 0x0000, 0x0000}, /* 三 ミ */
    {0xF4B6, 0xCACE, 0x0000, 0x0000, 0x0000}, /* 千 干 */
    {0xF4B9, 0xF1B6, 0x0000, 0x0000, 0x0000}, /* 川 州 */
    {0xD3DE, 0xCCB3, 0xF7BC, 0xDCFD, 0x0000}, /* 大 犬太夫 */
    {0xF1E9, 0xE3E9, 0x0000, 0x0000, 0x0000}, /* 中 申 */
    {0xEFCB, 0xA3D4, 0xA3CA, 0x0000, 0x0000}, /* 丁 ＴＪ */
    {0xF0E0, 0xDEF2, 0x0000, 0x0000, 0x0000}, /* 調 詞 */
    {0xD4B4, 0xF5BE, 0xE9F4, 0x0000, 0x0000}, /* 都 邨郁 */
    {0xF7CF, 0xDECD, 0x0000, 0x0000, 0x0000}, /* 土 士 */
    {0xD4D4, 0xE1D6, 0x0000, 0x0000, 0x0000}, /* 東 束 */
    {0xDBE3, 0xDBE6, 0x0000, 0x0000, 0x0000}, /* 番 蕃 */
    {0xDDBB, 0xE9F4, 0x0000, 0x0000, 0x0000}, /* 部 郁 */
    {0xA3FC, 0xA3B1, 0xA3EC, 0xA3C9, 0xA3E9}, /* ｜ １ｌＩｉ */
    {0xA3A8, 0xA3DB, 0xA1BC, 0xA3FB, 0x0000}, /* （ ［【｛ */
    {0xA3A9, 0xA3DD, 0xA1BD, 0xA3FD, 0x0000}, /* ） ］】｝ */
    {0xA3BC, 0xA1B4, 0xA3A8, 0x0000, 0x0000}, /* ＜ 〈（ */
    {0xA1B4, 0xA3BC, 0xA3A8, 0x0000, 0x0000}, /* 〈 ＜（ */
    {0xA3BE, 0xA1B5, 0xA3A9, 0x0000, 0x0000}, /* ＞ 〉） */
    {0xA1B5, 0xA3BE, 0xA3A9, 0x0000, 0x0000}, /* 〉 ＞） */
};

// 、 。 ， ． 。 ： ； ／ · － 一: the fifth repeats the second, kept so that the places stay
// those the passes name; ／ · － (places 8 to 10) are the dash group.
const uint16_t ksSeparators[11] = {
    0xA1A2, 0xA1A3, 0xA3AC, 0xA3AE, 0xA1A3, 0xA3BA, 0xA3BB, 0xA3AF, 0xA1A4, 0xA3AD, 0xECE9,
};

// A character and the two characters its halves are read as.
const uint16_t ksSplitRows[9][3] = {
    {0xA3F0, 0xA3F2, 0xA3A9}, /* ｐ ｒ） */
    {0xA3F2, 0xA3B1, 0xA1A4}, /* ｒ １· */
    {0xEFCB, 0xA3EA, 0xA1A4}, /* 丁 ｊ· */
    {0xFBFA, 0xFCA2, 0xCFA2}, /* 和 禾口 */
    {0xFCA5, 0xE5EB, 0xE0DF}, /* 話 言舌 */
    {0xD0F8, 0xDFA3, 0xD0F4}, /* 崎 山奇 */
    {0xEFEB, 0xEFA3, 0xEFCB}, /* 町 田丁 */
    {0xF3CE, 0xD9CA, 0xAAB7}, /* 札 木し */
    {0xCEA4, 0xE5EB, 0xCDFD}, /* 課 言果 */
};

// 川 as ｌｌｌ and 日 as １－１.
const uint16_t ksThreePartRows[2][4] = {
    {0xF4B9, 0xA3EC, 0xA3EC, 0xA3EC}, /* 川 ｌｌｌ */
    {0xECED, 0xA3B1, 0xA3AD, 0xA3B1}, /* 日 １－１ */
};

}  // namespace eng

// The helpers in a namespace of their own: the build compiles its sources in unity batches.
namespace ksc_words {
namespace {

using eng::firstCode;

constexpr uint16_t kColon = 0xA3BA;      /* ： */
constexpr uint16_t kSemicolon = 0xA3BB;  /* ； */
constexpr uint16_t kMiddleDot = 0xA1A4;  /* · */
constexpr uint16_t kDigitThree = 0xA3B3; /* ３ */
constexpr uint16_t kFullStop = 0xA3AE;   /* ． */
// Foreign codes (GB ニ and 二) the box-shape rule names beside the colons. No look-alike row of
// this build holds either (its rows hold ニ 0xABCB and 二 0xECA3), so the rule never applies here.
constexpr uint16_t kShapeRuleNi = 0xA5CB;
constexpr uint16_t kShapeRuleTwo = 0xB6FE;
// A foreign code (GB 一) kept out of the separators in vertical writing and out of the marks
// behind a written word (not in this build's separator table, so the exclusion never bites).
constexpr uint16_t kVerticalNonSeparator = 0xD2BB;

// For each code, one more than the number of its first look-alike row (0: none).
static_assert(std::size(eng::ksLookAlikeRows) < 255, "row numbers fit a byte");
const auto kRowOfCode = [] {
    std::array<uint8_t, 65536> rows{};
    for (size_t i = std::size(eng::ksLookAlikeRows); i-- > 0;) {
        rows[eng::ksLookAlikeRows[i][0]] = static_cast<uint8_t>(i + 1);
    }
    return rows;
}();

const uint16_t *lookAlikeRow(uint16_t code) {
    if (code == 0 || kRowOfCode[code] == 0) return nullptr;
    return eng::ksLookAlikeRows[kRowOfCode[code] - 1] + 1;
}

const uint16_t *splitRow(uint16_t code) {
    if (code == 0) return nullptr;
    for (const auto &row : eng::ksSplitRows) {
        if (row[0] == code) return row + 1;
    }
    return nullptr;
}

const uint16_t *threePartRow(uint16_t code) {
    if (code == 0) return nullptr;
    for (const auto &row : eng::ksThreePartRows) {
        if (row[0] == code) return row + 1;
    }
    return nullptr;
}

// Rows 0xA1 to 0xA9: punctuation, full-width ASCII, jamo, Roman and Greek letters, box
// drawing, units.
bool inSymbolRows(uint16_t code) {
    return code >= 0xA0FE && code <= 0xAA3F;
}

bool isColonLike(uint16_t code) {
    return code == kColon || code == kSemicolon;
}

bool isNiLike(uint16_t code) {
    return code == kShapeRuleNi || code == kShapeRuleTwo;
}

bool isPunctuation(uint16_t code) {
    return code == 0xA1A2 || code == 0xA1A3 || code == 0xA3AC || code == kFullStop;
}

const eng::CandSearchForm kKsCandSearch = {
    inSymbolRows, 900,      1200,          lookAlikeRow, splitRow, threePartRow,
    isColonLike,  isNiLike, isPunctuation, kMiddleDot,   nullptr,
};

int separatorIndex(uint16_t code) {
    for (size_t i = 0; i < std::size(eng::ksSeparators); ++i) {
        if (eng::ksSeparators[i] == code) return static_cast<int>(i) + 1;
    }
    return 0;
}

bool isHanja(uint16_t c) {
    return c >= 0xCAA1 && c <= 0xFDFE;
}

bool isDigit(uint16_t c) {
    return eng::ks::isDigit(c);
}

bool isLatinLetter(uint16_t c) {
    return eng::ks::isCapital(c) || eng::ks::isSmallLetter(c);
}

bool isLatinWordCode(uint16_t c) {
    return isLatinLetter(c) || c == kFullStop;
}

bool otherCase(uint16_t a, uint16_t b) {
    return isLatinLetter(a) && isLatinLetter(b) && (a > b ? a - b : b - a) == 0x20;
}

// The misses of a word are counted up to its first matched character outside the separators.
bool endsLead(uint16_t c, bool /*vertical*/) {
    return separatorIndex(c) == 0;
}

bool isColonReadAsDigit(const RECG *t) {
    return t->candCount >= 2 && t->code[0] == kDigitThree && t->code[1] == kColon;
}

bool keepsNoMark(uint16_t) {
    return false;
}

// ㈜ and 株.
bool isCompanyMark(uint16_t c) {
    return c == 0xA2DF || c == 0xF1BB;
}

// A one-code symbol word (no digit, no Latin letter, nothing of the jamo to Greek rows) stands
// on a later candidate without the distance test.
bool oneCodeWordFree(uint16_t code) {
    return inSymbolRows(code) && !isDigit(code) && !isLatinLetter(code) &&
           !(code >= 0xA4A2 && code <= 0xA6D8);
}

// A matched Latin word of covered characters from recg is glued to a Latin letter before or
// after it when that gap is under the larger of half the line height and twice the word's
// mean inner gap.
bool latinWordGlued(LINE_FLD *line, RECG *recg, int covered) {
    const RECG *head = line->Rrp;
    RECG *last = recg;
    int32_t gaps = 0;
    int onLine = 1;
    for (int i = 1; i < covered; ++i) {
        RECG *next = eng::charAfter(last, head);
        if (next == nullptr) break;
        gaps += std::max<int32_t>(0, next->box[0] - last->box[2]);
        last = next;
        ++onLine;
    }
    const int32_t twiceMean = onLine > 1 ? 2 * gaps / (onLine - 1) : 0;
    const int32_t halfHeight = (line->box[3] - line->box[1] + 1) / 2;
    const int32_t least = std::max(halfHeight, twiceMean);
    const RECG *before = eng::charBefore(recg, head);
    if (before != nullptr && isLatinLetter(firstCode(before)) &&
        recg->box[0] - before->box[2] < least) {
        return true;
    }
    const RECG *after = onLine == covered ? eng::charAfter(last, head) : nullptr;
    return after != nullptr && isLatinLetter(firstCode(after)) &&
           after->box[0] - last->box[2] < least;
}

// No department suffix of katakana in this build (code page 949 holds no prolonged sound
// mark): zeros, which no character's code equals.
const uint16_t kNoGroupSuffix[4] = {0, 0, 0, 0};

const eng::WordCodeSet kKsWordCodes = {
    &kKsCandSearch,
    eng::ks::kBlank,
    kFullStop,
    kMiddleDot,
    0xA3AF,  // ／
    // The dash group of the writer's separators: ／ · －.
    kMiddleDot,
    0xA3AD,  // －
    0xA3A9,  // ）
    0xA3F7,  // ｗ
    kColon,
    0xA3B0,  // ０
    kVerticalNonSeparator,
    separatorIndex,
    isHanja,
    isDigit,
    isLatinLetter,
    isLatinWordCode,
    otherCase,
    endsLead,
    isColonReadAsDigit,
    false,
    false,
    keepsNoMark,
    isCompanyMark,
    mergeDashPair,
    kNoGroupSuffix,
    1200,
    oneCodeWordFree,
    latinWordGlued,
    false,
};

}  // namespace
}  // namespace ksc_words

namespace kw = ksc_words;

const eng::WordCodeSet &eng::kscWordCodes() {
    return kw::kKsWordCodes;
}

/* The base name: the searches and the word matcher of this build read KS codes. */
const eng::WordCodeSet &eng::wordCodeSet() {
    return kw::kKsWordCodes;
}

int16_t eng::getCandidateDistance_KSC(const RECG *recg, uint16_t code) {
    return eng::candDistanceIn(kw::kKsCandSearch, recg, code);
}

int eng::getCodeDistanceWithLookalikes_KSC(RECG *recg, uint16_t code, int16_t *dist) {
    return eng::findCandCodeIn(kw::kKsCandSearch, recg, code, dist);
}

int eng::indexOfSeparatorCode_KSC(uint16_t code) {
    return kw::separatorIndex(code);
}

int eng::nextRecgAcrossLines_KSC(FLD *list, FLD **fld, LINE_FLD **lineHead, LINE_FLD **line,
                                 RECG **recgHead, RECG **recg) {
    return ::stepToNextChar(list, fld, lineHead, line, recgHead, recg);
}

int eng::stepToPrevChar_KSC(FLD *list, FLD **fld, LINE_FLD **lineHead, LINE_FLD **line,
                            RECG **recgHead, RECG **recg) {
    return ::stepToPrevChar(list, fld, lineHead, line, recgHead, recg);
}

int eng::matchWordAt_KSC(FLD *list, FLD **fld, LINE_FLD **line, RECG **recg, const uint16_t *word,
                         int maxLength, int *covered, double *score, int *meanDist) {
    return matchWordFrom(list, fld, line, recg, word, maxLength, covered, score, meanDist);
}

int eng::matchKeywordTable_KSC(FLD *list, RECG *recg, const uint16_t *table, int count,
                               int wordLength, int *index, int16_t *dist, int *covered,
                               int latinMode) {
    *index = 0;
    *dist = 0x7FFF;
    *covered = 0;
    return findBestTableWord(list, recg, table, count, wordLength, index, dist, covered, latinMode);
}

/*
 * writeKeywordCodes_KSC
 *   The base writer in write mode 1; its result told as the step that ended the run: the
 *   field and line the cursors stand on against those they started on.
 */
int eng::writeKeywordCodes_KSC(FLD *list, FLD **fld, LINE_FLD **line, RECG **recg,
                               const uint16_t *word, int count, uint8_t kind, int16_t dist,
                               int8_t step) {
    if (fld == nullptr || *fld == nullptr || line == nullptr || recg == nullptr) return 0;
    FLD *const startFld = *fld;
    LINE_FLD *const startLine = *line;
    LINE_FLD *lineHead = (*fld)->Lp;
    if (applyWordAtPosition(list, fld, &lineHead, line, recg, word, count, kind, dist, step, 1) ==
        0) {
        return 0;
    }
    if (*fld != startFld) return 3;
    return *line != startLine ? 2 : 1;
}

int eng::markWordTableMatches_KSC(FLD *list, const uint16_t *table, int count, int wordLength,
                                  uint8_t kind, int writeMode) {
    return markWordTableMatches(list, table, count, wordLength, kind, writeMode);
}

int eng::overwriteRunWithCodes_KSC(FLD *list, const uint16_t *table, int wordLength, int count,
                                   uint8_t kind, int8_t step, int frontMode, int writeMode) {
    return overwriteRunWithCodes(list, table, wordLength, count, kind, step, frontMode, writeMode);
}

/* ---- measureNumberRun_KSC ---- */

namespace ksc_numbers {
namespace {

using eng::firstCode;

constexpr uint16_t kMinus = 0xA3AD;     /* － */
constexpr uint16_t kColon = 0xA3BA;     /* ： */
constexpr uint16_t kSemicolon = 0xA3BB; /* ； */
constexpr uint16_t kLParen = 0xA3A8;    /* （ */
constexpr uint16_t kRParen = 0xA3A9;    /* ） */
constexpr uint16_t kCapC = 0xA3C3;      /* Ｃ */
constexpr uint16_t kSmallC = 0xA3E3;    /* ｃ */
constexpr uint16_t kJamoC = 0xA4AF;     /* the jamo read for an opening bracket */
constexpr uint16_t kSpace = 0xA1A1;     /* the full-width space */
constexpr uint16_t kSpaceInBracket = 0xA1AB;

constexpr int kOne = 1;
constexpr int kIchi = 10;
constexpr int kNi = 11;
constexpr int kJu = 19;

// － ， ． · ： ； （ ） ＋
constexpr uint16_t kSeparators[9] = {0xA3AD, 0xA3AC, 0xA3AE, 0xA1A4, 0xA3BA,
                                     0xA3BB, 0xA3A8, 0xA3A9, 0xA3AB};
// The bracket look-alikes, standing for （ and ）: ＜ ＞ in horizontal writing, Ａ Ｖ in vertical.
constexpr uint16_t kBracketsH[2] = {0xA3BC, 0xA3BE};
constexpr uint16_t kBracketsV[2] = {0xA3C1, 0xA3D6};

enum class RunKind { None, Digits, Hanja };

struct Reading {
    int index = -1;
    int16_t dist = 0x7FFF;
};

bool readAs(RECG *r, const uint16_t *table, int count, Reading *out) {
    Reading got;
    if (matchRecgToCodeTable(r, table, count, &got.index, &got.dist) != 1 || got.index < 0) {
        return false;
    }
    if (out != nullptr) *out = got;
    return true;
}

struct Measure {
    FLD *list;
    RECG *head;
    int mode;
    bool vertical;
    int32_t extent;  // E: the line's height (horizontal) or width (vertical)
    int32_t limit;   // E / 2 horizontal, E / 3 vertical
    int numerals = 20;
    RunKind kind = RunKind::None;
    bool started = false, bracketOpen = false, skipped = false;
    int count = 0;

    const uint16_t *numeralTable() const { return eng::kNumeralTable; }

    bool small(const RECG *r) const {
        return r->box[2] - r->box[0] < limit && r->box[3] - r->box[1] < limit;
    }
    bool readsNumeral(RECG *r, int n, Reading *out = nullptr) const {
        return r != head && r->candCount > 0 && readAs(r, numeralTable(), n, out);
    }
    void write(RECG *r, uint16_t code, int16_t dist) const {
        if (mode != 0) return;
        r->outCode = code;
        r->score = dist;
    }
    // Gap to the previous character along the line.
    int32_t gapBefore(const RECG *r, const RECG *prev) const {
        return vertical ? r->box[1] - prev->box[3] : r->box[0] - prev->box[2];
    }
};

// What the separator step found: the code written and its distance, and whether it opens the
// bracket.
struct Mark {
    uint16_t code = 0;
    int16_t dist = 0;
    bool opens = false;
};

bool separatorStep(Measure &m, RECG *r, RECG *next, Mark *mark) {
    Reading got;
    if (readAs(r, kSeparators, 9, &got)) {
        *mark = {kSeparators[got.index], got.dist, false};
        return true;
    }
    if (readAs(r, m.vertical ? kBracketsV : kBracketsH, 2, &got)) {
        *mark = {got.index == 0 ? kLParen : kRParen, got.dist, false};
        return true;
    }
    if (m.vertical || !m.started || !m.readsNumeral(next, 20)) return false;
    const uint16_t f0 = firstCode(r);
    const int32_t w = eng::recgWidth(r);
    const int32_t h = eng::recgHeight(r);
    if (eng::ks::isLevelStroke(f0) && h < w / 2) {
        // A flat stroke between numerals is the hyphen, whichever stroke was read first.
        *mark = {kMinus, r->dist[0], false};
        return true;
    }
    if (((f0 == kCapC || f0 == kSmallC) && w < h / 3) || f0 == kJamoC) {
        *mark = {kLParen, r->dist[0], true};
        return true;
    }
    return false;
}

}  // namespace
}  // namespace ksc_numbers

/*
 * measureNumberRun_KSC
 *   Walks the line from start: numerals (digits or hanja numerals, never mixed), the marks
 *   between them, brackets and look-alikes standing for them, a hyphen read on a one, and one
 *   unreadable character at a time when a numeral or mark follows it.
 * Notes:
 *   1. In mode 1 nothing is written: the minus CheckMiddleCode gives a hyphen is taken back.
 *   2. The characters examined are those of start's line: the walk ends at the chain head.
 */
int eng::measureNumberRun_KSC(FLD *list, RECG *head, RECG *start, int mode) {
    namespace kn = ksc_numbers;
    using eng::firstCode;
    FLD *fld = nullptr;
    LINE_FLD *line = nullptr;
    if (start == nullptr || head == nullptr || start == head || list == nullptr ||
        findRecgOwner(list, start, &fld, &line) != 1) {
        return 0;
    }
    kn::Measure m{list, head, mode, fld->mode.letterDir == 1, 0, 0};
    m.extent = m.vertical ? line->box[2] - line->box[0] + 1 : line->box[3] - line->box[1] + 1;
    m.limit = m.vertical ? m.extent / 3 : m.extent / 2;

    RECG *prev = nullptr;
    RECG *r = start;
    const auto moveOn = [&](RECG *to) {
        prev = r;
        r = to;
    };
    while (r != head && r != nullptr && r->candCount > 0) {
        if (kindByte(r) != KIND_UNDETERMINED) break;
        RECG *next = r->Np;
        const uint16_t f0 = firstCode(r);
        const int32_t w = eng::recgWidth(r);
        const int32_t h = eng::recgHeight(r);

        kn::Reading num;
        bool toSeparator = m.small(r) || !m.readsNumeral(r, m.numerals, &num);
        if (!toSeparator) {
            const int i = num.index;
            if (i == kn::kNi && f0 == kn::kColon && w < h / 2) {
                m.write(r, f0, r->dist[0]);
                toSeparator = true;
            } else if (i != kn::kIchi && eng::ks::isLevelStroke(f0) && h < w / 2) {
                m.write(r, f0, r->dist[0]);
                toSeparator = true;
            } else if (i == kn::kJu && m.kind != kn::RunKind::Hanja) {
                kn::Reading after;
                if (m.readsNumeral(next, 20, &after) && after.index >= 1 && after.index <= 9) {
                    toSeparator = true;
                }
            }
        }
        if (!toSeparator) {
            const int i = num.index;
            if (r != start && prev != nullptr) {
                // A wide gap before a character that is no numeral, ahead of a letter: the
                // number ended before it.
                bool numeralFirst = false;
                for (int k = 0; k < 20; ++k) numeralFirst |= f0 == eng::kNumeralTable[k];
                if (!numeralFirst && next != head && next->candCount > 0 &&
                    !m.readsNumeral(next, 20) && firstCode(next) > 0xA3C0) {
                    const int lo = m.vertical ? 1 : 0;
                    const int hi = m.vertical ? 3 : 2;
                    const int32_t gapPrev = r->box[lo] - prev->box[hi];
                    const int32_t gapNext = next->box[lo] - r->box[hi];
                    const int32_t centrePrev =
                        (r->box[lo] + r->box[hi]) - (prev->box[lo] + prev->box[hi]);
                    const int32_t centreNext =
                        (next->box[lo] + next->box[hi]) - (r->box[lo] + r->box[hi]);
                    if (gapPrev > 2 * gapNext && centrePrev > 1.2 * centreNext) break;
                }
                if (m.gapBefore(r, prev) > 5 * m.extent) break;
            }
            if (m.started && (i == kn::kOne || i == kn::kIchi)) {
                if (CheckMiddleCode(list, r) == 1) {
                    const uint16_t n0 = next != head ? firstCode(next) : 0;
                    const int32_t along =
                        m.vertical ? r->box[3] - r->box[1] : r->box[2] - r->box[0];
                    const bool numeral = eng::ks::isLevelStroke(n0) && along >= m.extent / 2;
                    if (mode == 1) {
                        r->outCode = 0;
                        r->score = 0;
                    }
                    if (!numeral) {
                        ++m.count;
                        moveOn(next);
                        continue;
                    }
                }
            } else {
                kn::Reading sep;
                if (kn::readAs(r, kn::kSeparators, 9, &sep) && sep.dist < num.dist &&
                    !(i == kn::kNi &&
                      (kn::kSeparators[sep.index] == kn::kColon ||
                       kn::kSeparators[sep.index] == kn::kSemicolon) &&
                      r->box[2] - r->box[0] >= h / 2)) {
                    m.write(r, kn::kSeparators[sep.index], sep.dist);
                    ++m.count;
                    m.skipped = false;
                    moveOn(next);
                    continue;
                }
            }
            // The numeral is taken.
            if (m.kind == kn::RunKind::None) {
                if (i >= 1 && i <= 9) {
                    m.kind = kn::RunKind::Digits;
                    m.numerals = 10;
                } else if (i >= 10) {
                    m.kind = kn::RunKind::Hanja;
                }
            } else if (m.kind == kn::RunKind::Hanja && i >= 1 && i <= 9) {
                break;
            }
            m.write(r, eng::kNumeralTable[i], num.dist);
            ++m.count;
            m.started = true;
            m.skipped = false;
            moveOn(next);
            continue;
        }

        kn::Mark mark;
        if (kn::separatorStep(m, r, next, &mark)) {
            if (m.count == 0 && (mark.code == kn::kColon || mark.code == kn::kSemicolon)) return 0;
            if (m.count > 0 && m.vertical && mark.code == kn::kColon &&
                r->box[2] - r->box[0] >= h / 2) {
                break;
            }
            m.write(r, mark.code, mark.dist);
            if (mark.opens) m.bracketOpen = true;
            ++m.count;
            m.skipped = false;
            moveOn(next);
            continue;
        }

        // One character read as nothing: passed over when a numeral or a mark follows.
        if (next == head || next == nullptr || next->candCount <= 0 || m.count == 0 || m.skipped ||
            r->dist[0] < 1000) {
            break;
        }
        if (!m.bracketOpen && f0 == kn::kJamoC && m.readsNumeral(next, 20)) {
            m.write(r, kn::kLParen, r->dist[0]);
            m.bracketOpen = true;
        } else if (m.bracketOpen && f0 == kn::kSpace) {
            m.write(r, kn::kSpaceInBracket, r->dist[0]);
            m.bracketOpen = false;
        }
        if ((m.small(next) || !m.readsNumeral(next, 20)) &&
            !kn::readAs(next, kn::kSeparators, 9, nullptr)) {
            break;
        }
        ++m.count;
        m.started = true;
        m.skipped = true;
        moveOn(next);
    }
    return m.count;
}
