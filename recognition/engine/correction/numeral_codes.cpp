/*
 * numeral_codes.cpp: numerals, hyphens and punctuation read off recognised characters.
 *
 *   kNumeralTable, kPunctuationTable, isFullWidthDigit, CheckNumericCodeAndConcertToNumericChar,
 *   numeralCodeToDigitChar, digitToNumeralCodes, convertRecgRunToDigits, matchPunctuationTable,
 *   CheckMiddleCode, writePostalCodeDigits, convertFldCandsToEuc, digitsToKanjiNumerals,
 *   kanjiNumeralsToDigits, applyPunctuationExchange, fullWidthCandsToAscii,
 *   splitCodeStringAtSpaces
 *
 * A digit on a card may be a full-width digit or a kanji numeral, a hyphen one of several
 * dash-like marks; postcodes, telephone and street numbers are read through these.
 */
#include <stdlib.h>
#include <string.h>

#include <iterator>
#include <vector>

#include "correction.h"
#include "correction_services.h"
#include "enomen_build_profile.h"
#include "enomen_kinds.h"
#include "correction/correction_stage.h"

namespace eng {

// The build's numerals (its profile): ０..９, 一..十 and a 21st entry.
namespace {
constexpr const auto &kProfileNumerals = profile::kNumeralCodes;
// The table below copies the profile's entries one by one, so a profile with fewer or more than 21
// numerals must stop the build here.
static_assert(std::size(kProfileNumerals) == 21, "the numeral table holds 21 entries");
}  // namespace

// The position carries the meaning: a digit 1 to 9 stands at its own index and its kanji nine
// places later. numeralValue, digitToNumeralCodes and both kanji conversions rely on that
// distance, so the order must not change.
const uint16_t kNumeralTable[21] = {
    kProfileNumerals[0],  kProfileNumerals[1],  kProfileNumerals[2],  kProfileNumerals[3],
    kProfileNumerals[4],  kProfileNumerals[5],  kProfileNumerals[6],  kProfileNumerals[7],
    kProfileNumerals[8],  kProfileNumerals[9],  kProfileNumerals[10], kProfileNumerals[11],
    kProfileNumerals[12], kProfileNumerals[13], kProfileNumerals[14], kProfileNumerals[15],
    kProfileNumerals[16], kProfileNumerals[17], kProfileNumerals[18], kProfileNumerals[19],
    kProfileNumerals[20],
};

// matchPunctuationTable passes the length 9 as a plain number, so the two must change together.
const uint16_t kPunctuationTable[9] = {
    0x817C, 0x8143, 0x8144, 0x8145, 0x8146, 0x8147, 0x8169, 0x816A, 0x817B,  // －，．・：；（）＋
};

// Turns a kNumeralTable index into its number: index 7 gives 7, index 16 gives 16 - 9 = 7 and
// index 19 gives 10. The last entry, index 20, counts as 0.
int numeralValue(int index) {
    if (index <= 9) return index;
    if (index <= 19) return index - 9;
    return 0;
}

}  // namespace eng

namespace {

using eng::kNumeralTable;
using eng::kPunctuationTable;
namespace sj = eng::sj;

// The hyphen look-alikes searched and the minus written for them (the build's profile).
constexpr const auto &kHyphenTable = eng::profile::kHyphenLookalikes;
constexpr int kHyphensSearched = static_cast<int>(std::size(kHyphenTable));

// Every candidate code of every character of the field's lines.
template <typename F>
void forEachCandidate(FLD *fld, F change) {
    if (fld == nullptr || fld->Lp == nullptr) return;
    for (LINE_FLD *line = fld->Lp->Np; line != nullptr && line != fld->Lp; line = line->Np) {
        if (line->Rrp == nullptr) continue;
        for (RECG *r = line->Rrp->Np; r != nullptr && r != line->Rrp; r = r->Np) {
            // Each code is replaced by whatever change returns, so a conversion must return the
            // codes it does not handle unchanged. The second bound keeps the loop to ten
            // candidates even when candCount is larger. outCode is not touched.
            for (int i = 0; i < r->candCount && i < 10; ++i) r->code[i] = change(r->code[i]);
        }
    }
}

// The step through unsigned char keeps a negative char from being sign-extended into the high
// byte.
uint16_t ascii(char c) {
    return static_cast<uint16_t>(static_cast<unsigned char>(c));
}

}  // namespace

int isFullWidthDigit(uint16_t code) {
    return eng::isFullDigit(code) ? 1 : 0;
}

// Searches all 21 entries, so the result runs from 0 to 10 and need not be a single digit. A null
// character or no match gives -1, since 0 is a real value.
int CheckNumericCodeAndConcertToNumericChar(RECG *recg) {
    if (recg == nullptr) return -1;
    int index = -1;
    int16_t dist = 0;
    if (matchRecgToCodeTable(recg, kNumeralTable, 21, &index, &dist) != 1 || index < 0) return -1;
    return eng::numeralValue(index);
}

char numeralCodeToDigitChar(uint16_t code) {
    for (int i = 0; i < 20; ++i) {
        if (kNumeralTable[i] == code) return static_cast<char>('0' + eng::numeralValue(i));
    }
    return ' ';
}

// Gives both written forms of a digit: '7' yields entries 7 and 16. The kanji part of the table
// begins at one, so '0' yields entry 0 for both. Any other character returns 0 and leaves the
// outputs unwritten.
int digitToNumeralCodes(char c, uint16_t *fullWidth, uint16_t *kanji) {
    if (c < '0' || c > '9') return 0;
    const int digit = c - '0';
    *fullWidth = kNumeralTable[digit];
    *kanji = digit == 0 ? kNumeralTable[0] : kNumeralTable[digit + 9];
    return 1;
}

// Reads numerals from start up to but not including end; note that end comes first in the
// parameters. Each accepted character gets its outCode and score at once, and the count of them is
// returned. The run stops at a character without candidates or without a match among the first 20
// entries.
int convertRecgRunToDigits(FLD *list, RECG *end, RECG *start, int *kanjiFlag) {
    (void)list;
    *kanjiFlag = 0;
    if (start == nullptr || end == nullptr || start == end) return 0;
    int count = 0;
    bool sawDigit = false, sawKanji = false, lastKanji = false;
    for (RECG *r = start; r != nullptr && r != end && r->candCount > 0; r = r->Np) {
        int index = -1;
        int16_t dist = 0;
        if (matchRecgToCodeTable(r, kNumeralTable, 20, &index, &dist) != 1 || index < 0) break;
        const bool digit = index >= 1 && index <= 9;
        const bool kanji = index >= 10;
        // A change of form ends the run before the new character is written. For 二, ０, ３ the count
        // is 2 and the flag 1: the zero belongs to neither form, so it neither ends a run nor sets
        // its form.
        if (digit && sawKanji) {
            *kanjiFlag = 1;
            return count;
        }
        if (kanji && sawDigit) {
            *kanjiFlag = 0;
            return count;
        }
        sawDigit = sawDigit || digit;
        sawKanji = sawKanji || kanji;
        // A zero leaves the form as it was, so 二 followed by ０ still reports kanji, while a run of
        // zeros alone reports 0.
        if (index != 0) lastKanji = kanji;
        r->outCode = kNumeralTable[index];
        r->score = dist;
        ++count;
    }
    *kanjiFlag = lastKanji ? 1 : 0;
    return count;
}

namespace {

// A one-code table word standing at recg: its code and distance become the replacement.
int matchOneCodeTable(FLD *list, RECG *recg, const uint16_t *table, int count, uint16_t written) {
    // A written code of 0 asks for the matched table entry itself; any other value replaces every
    // match, which is how the various hyphens become one minus. Without a match the character
    // stays unchanged.
    int index = 0, covered = 0;
    int16_t dist = 0x7FFF;
    if (findBestTableWord(list, recg, table, count, 1, &index, &dist, &covered, 0) <= 0 ||
        covered < 1) {
        return 0;
    }
    recg->outCode = written != 0 ? written : table[index];
    recg->score = dist;
    return 1;
}

}  // namespace

int matchPunctuationTable(FLD *list, RECG *recg) {
    return matchOneCodeTable(list, recg, kPunctuationTable, 9, 0);
}

// Tests the shape before the code, because a hyphen is flat compared with its line. The line's box
// is needed for that, so a character without an owner in the list is refused.
int CheckMiddleCode(FLD *list, RECG *recg) {
    FLD *fld = nullptr;
    LINE_FLD *line = nullptr;
    if (list == nullptr || recg == nullptr || findRecgOwner(list, recg, &fld, &line) != 1) {
        return 0;
    }
    const int32_t w = eng::recgWidth(recg);
    const int32_t h = eng::recgHeight(recg);
    if (fld->mode.letterDir != 1 || recg->PASS == 10) {
        if (!(h <= (6 * (line->box[3] - line->box[1]) + 6) / 10 && w >= h / 2)) return 0;
    } else {
        if (!(w <= (6 * (line->box[2] - line->box[0]) + 6) / 10 && h >= w / 2)) return 0;
    }
    return matchOneCodeTable(list, recg, kHyphenTable, kHyphensSearched,
                             eng::profile::kHyphenMinus);
}

// Takes three to seven characters and uses the digits before the first other character. The
// full-width form is tried first and the kanji form only when that is not written.
int writePostalCodeDigits(FLD *list, const char *text, int8_t step) {
    if (list == nullptr || text == nullptr) return 0;
    const size_t length = strlen(text);
    if (length < 3 || length > 7) return 0;
    uint16_t full[9] = {0}, kanji[9] = {0};
    int n = 0;
    for (size_t i = 0; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
        // The minus goes in only when a fourth digit exists: "1234567" becomes eight codes,
        // 123－4567, which fit the nine places, while "123" stays three.
        if (i == 3) {
            full[n] = sj::kMinus;
            kanji[n] = sj::kMinus;
            ++n;
        }
        digitToNumeralCodes(text[i], &full[n], &kanji[n]);
        ++n;
    }
    if (n == 0) return 0;
    const int mode = GetPostalDicSts() == 1 ? 1 : 0;
    if (overwriteRunWithCodes(list, full, n, 1, KIND_POSTCODE, step, 0, mode) == 1) return 1;
    return overwriteRunWithCodes(list, kanji, n, 1, KIND_POSTCODE, step, 0, mode);
}

// Splits each code into high and low byte for the converter. The output starts as a copy of the
// input, so a character the converter does not write keeps its code. The other conversions here
// compare with Shift JIS codes and must therefore run before this one.
void convertFldCandsToEuc(FLD *fld) {
    forEachCandidate(fld, [](uint16_t code) {
        const uint8_t in[2] = {static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code)};
        uint8_t out[2] = {in[0], in[1]};
        eng::correctionServices().sjisToEucChar(out, in, 0);
        return static_cast<uint16_t>(out[0] << 8 | out[1]);
    });
}

void digitsToKanjiNumerals(FLD *fld) {
    forEachCandidate(fld, [](uint16_t code) {
        if (!eng::isFullDigit(code)) return code;
        const int digit = code - sj::kDigit0;
        // Zero needs its own case: digit + 9 would pick entry 9, the full-width ９.
        return digit == 0 ? sj::kMaru : kNumeralTable[digit + 9];
    });
}

void kanjiNumeralsToDigits(FLD *fld) {
    forEachCandidate(fld, [](uint16_t code) {
        if (code == sj::kMaru) return sj::kDigit0;
        // Stops before entry 19, because 十 has no single digit to stand for it and is left alone.
        // 五 at entry 14 becomes entry 5.
        for (int i = 10; i < 19; ++i) {
            if (kNumeralTable[i] == code) return kNumeralTable[i - 9];
        }
        return code;
    });
}

void applyPunctuationExchange(FLD *fld) {
    if (fld == nullptr) return;
    const int bits = fld->mode.punctuationExchange;
    // The tests run in turn on the same code, so a later bit sees the result of an earlier one:
    // with bits 1 and 2 both set, either comma ends as kFwComma.
    forEachCandidate(fld, [bits](uint16_t code) {
        if ((bits & 1) && code == sj::kFwComma) code = sj::kComma;
        if ((bits & 2) && code == sj::kComma) code = sj::kFwComma;
        if ((bits & 4) && code == sj::kPeriod) code = sj::kFullStop;
        if ((bits & 8) && code == sj::kFullStop) code = sj::kPeriod;
        return code;
    });
}

void fullWidthCandsToAscii(FLD *fld) {
    static constexpr struct {
        uint16_t code;
        char ascii;
    } kSymbols[] = {
        {0x8140, ' '}, {0x8143, ','},  {0x8144, '.'}, {0x8146, ':'},  {0x8147, ';'},
        {0x8148, '?'}, {0x8149, '!'},  {0x815B, '-'}, {0x817C, '-'},  {0x815E, '/'},
        {0x815F, '\\'}, {0x818F, '\\'}, {0x8165, '\''}, {0x8166, '\''}, {0x8167, '"'},
        {0x8168, '"'}, {0x8169, '('},  {0x816A, ')'}, {0x816B, '['},  {0x816D, '['},
        {0x8179, '['}, {0x816C, ']'},  {0x816E, ']'}, {0x817A, ']'},  {0x816F, '{'},
        {0x8170, '}'}, {0x8171, '<'},  {0x8173, '<'}, {0x8172, '>'},  {0x8174, '>'},
        {0x817B, '+'}, {0x8190, '$'},  {0x8193, '%'}, {0x8194, '#'},  {0x8195, '&'},
        {0x8196, '*'}, {0x8197, '@'},
    };
    // Several marks share one ASCII character, such as 0x815B and 0x817C for '-', so the change
    // cannot be undone. Codes found nowhere stay double-byte, and a field may hold both kinds
    // afterwards.
    forEachCandidate(fld, [](uint16_t code) {
        if (eng::isFullDigit(code)) return ascii(static_cast<char>('0' + (code - sj::kDigit0)));
        if (code >= sj::kCapA && code <= sj::kCapZ) {
            return ascii(static_cast<char>('A' + (code - sj::kCapA)));
        }
        if (code >= sj::kSmallA && code <= sj::kSmallZ) {
            return ascii(static_cast<char>('a' + (code - sj::kSmallA)));
        }
        for (const auto &s : kSymbols) {
            if (s.code == code) return ascii(s.ascii);
        }
        return code;
    });
}

// Returns one zeroed block of spaces + 1 rows, each n codes wide, which the caller takes over.
// Without a space, or when memory runs out, the result is 0 and *rows stays null. Every row leaves
// out at least one space, so a zero always follows its last code.
int splitCodeStringAtSpaces(const uint16_t *codes, int n, uint16_t **rows) {
    *rows = nullptr;
    if (codes == nullptr || n <= 0) return 0;
    int spaces = 0;
    for (int i = 0; i < n; ++i) spaces += codes[i] == sj::kSpace;
    if (spaces == 0) return 0;
    uint16_t *out = static_cast<uint16_t *>(calloc(static_cast<size_t>(spaces + 1) * n, 2));
    if (out == nullptr) return 0;
    int firstLength = 0;
    while (firstLength < n && codes[firstLength] != sj::kSpace) {
        out[firstLength] = codes[firstLength];
        ++firstLength;
    }
    int seen = 0;
    std::vector<uint16_t> running;
    for (int i = 0; i < n && seen < spaces; ++i) {
        if (codes[i] == sj::kSpace) {
            ++seen;
            // running is not cleared at a space, so row k holds all codes before the k-th space,
            // without the spaces.
            std::copy(running.begin(), running.end(), out + static_cast<size_t>(seen) * n);
        } else {
            running.push_back(codes[i]);
        }
    }
    *rows = out;
    return 1;
}
