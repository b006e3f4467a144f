/*
 * postal_codes.cpp: postal labels and postal codes of a line.
 *
 *   findPostalCode, isPostalCodeEnd, markPostalCode, storeLinePostcodes,
 *   normalisePostalDigits
 *
 * A code is read on the characters' digit candidates; when the address of the line named a
 * town, the town's postcodes from "zip.dic" choose the digits the recogniser was unsure of.
 */
#include <cstring>

#include "char_codes.h"
#include "char_tests.h"
#include "line_rules.h"
#include "select_context.h"
#include "select_lookups.h"

namespace wqs {

namespace {

// One of the four readings findPostalCode accepts as the mark after the third digit, next to the
// minus, the kanji one and the long vowel sign.
constexpr uint16_t kSmallR = 0x8292;      // ｒ
constexpr uint16_t kPostOffice = 0x8BC7;  // 局
constexpr uint16_t kTele = 0x9364;        // 電
constexpr uint16_t kSpeech = 0x9862;      // 話
constexpr uint16_t kNumberMark = 0x8D86;  // 号
constexpr uint16_t kWard = 0x8BE6;        // 区

// The labels in the order they are tried.
constexpr uint16_t kPostalLabels[3][6] = {
    {0x9758, 0x95D6, 0x94D4, 0x8D86},  // 郵便番号
    {0x9758, 0x95D6},                  // 郵便
    {0x81A7},                          // 〒
};
// This value and kMarkLabel are row numbers of kPostalLabels and must move with the rows. The
// four-character label stands before its own prefix 郵便, which would otherwise match first and
// leave 番号 where the digits are expected.
constexpr int kShortLabel = 1;  // 郵便, no label when 局 follows
constexpr int kMarkLabel = 2;   // 〒

// Positions at or past n count as no digit, so callers may probe beyond the end of the line. A
// negative i is not caught.
bool digitAt(const SEL_LINE *line, int i, int n) {
    return i < n && digitClassOfCandidates(&line->chars[i]) != 0;
}

// The digit candidate becomes the entry's code and the character's first code.
void takeDigit(SEL_LINE *line, int i, SEL_ENTRY *entries) {
    setDigitEntry(line, i, entries);
    if (entries[i].fixed) setFirstCode(0, line, i, entries[i].code);
}

void clearPositions() {
    LineState &l = context().line;
    l.postalLabelStart = l.postalStart = l.postalEnd = -1;
}

int labelLength(int label) {
    int w = 0;
    while (w < 6 && kPostalLabels[label][w] != 0) ++w;
    return w;
}

}  // namespace

// Looks at the character after the last digit and answers 0 when it suggests that the number goes
// on. The digit test reads the first candidate alone, whereas digitAt accepts a digit among the
// candidates, so a doubtful digit in a lower place does not block the end.
int isPostalCodeEnd(const SEL_LINE *line, int labelFlag, int i, int n) {
    if (i >= n) return 1;
    const SEL_CHAR *c = &line->chars[i];
    if (isFullDigitCode(c->cand[0].code) || hasLatinCandidate(c) ||
        hasCandidateCodeAt(line, i, kMinus))
        return 0;
    // A closing parenthesis followed by a digit or a minus belongs to a longer number, as in
    // "123)45".
    if (i + 1 < n && hasCandidateCodeAt(line, i, kCloseParen) &&
        (digitAt(line, i + 1, n) || hasCandidateCodeAt(line, i + 1, kMinus)))
        return 0;
    if (!labelFlag) return 1;
    return hasCandidateCodeAt(line, i, kOpenParen) || hasCandidateCodeAt(line, i, kNumberMark) ||
                   hasCandidateCodeAt(line, i, kWard)
               ? 0
               : 1;
}

// Returns 1 when a code was accepted, with its first and last index in the line state. With
// labelFlag 0 the code needs a label at pos or a *state of 'O' left by the line before; a non-zero
// labelFlag skips that search. The forms are tried from long to short: digits around a mark, seven
// digits in a row, then three digits.
int findPostalCode(SEL_LINE *line, int labelFlag, int n, int pos, SEL_ENTRY *entries,
                   char *state) {
    clearPositions();
    if (n > line->count || pos < 0 || pos >= n) return 0;
    LineState &ls = context().line;
    int label = -1, length = 0;
    if (!labelFlag) {
        for (int k = 0; k < 3 && label < 0; ++k) {
            const int w = labelLength(k);
            if (pos + w > n) continue;
            bool all = true;
            for (int j = 0; j < w && all; ++j)
                all = hasCandidateCodeAt(line, pos + j, kPostalLabels[k][j]);
            if (!all) continue;
            if (k == kShortLabel && pos + w < n && hasCandidateCodeAt(line, pos + w, kPostOffice))
                continue;
            label = k;
            length = w;
        }
        if (label >= 0) {
            for (int j = 0; j < length; ++j) {
                SEL_ENTRY &e = entries[pos + j];
                if (label != kMarkLabel) {
                    e.kind = '8';
                    e.fixed = 1;
                }
                putCodeBytes(kPostalLabels[label][j], e.code);
            }
            // Reached with pos 0 only, as the label fills the whole line. The 'O' lets the next
            // call accept digits without a label, and that call sets it back to '7'.
            if (length == n) {
                *state = 'O';  // the code is on the next line
                return 0;
            }
        } else if (*state != 'O') {
            return 0;
        }
    }
    *state = '7';
    const int d = pos + length;
    // The label closes a line that has other text before it, for example pos 6, length 4 and n 10,
    // so the wait for the code is noted on the card instead of in *state.
    if (label >= 0 && d == n) {
        context().card.postalPending = 1;
        return 0;
    }
    if (n - pos < 3) return 0;
    if (label >= 0) {
        const bool a = digitAt(line, d, n), b = digitAt(line, d + 1, n), c = digitAt(line, d + 2, n);
        // Two digits out of three are enough to settle the label's entries. This matters for 〒,
        // whose entries were left open above because a single character is weak evidence.
        if ((a && b) || (b && c) || (a && c)) {
            for (int j = pos; j < d; ++j) {
                entries[j].kind = '8';
                entries[j].fixed = 1;
            }
        }
    }
    for (int i = d; i < d + 3 && i < n; ++i) {
        if (!digitAt(line, i, n)) return 0;
    }
    ls.postalLabelStart = label >= 0 ? pos : -1;
    ls.postalStart = d;
    int sevenFrom = d;
    const int h = d + 3;
    if (h < n - 1 &&
        (hasCandidateCodeAt(line, h, kMinus) || hasCandidateCodeAt(line, h, kKanjiOne) ||
         hasCandidateCodeAt(line, h, kLongVowel) || hasCandidateCodeAt(line, h, kSmallR))) {
        int after = 0;
        while (after < 4 && digitAt(line, h + 1 + after, n)) ++after;
        if (after >= 2) {
            // Four digits after the mark give 3+1+4 characters, so with d = 1 the code ends at 8.
            // Two or three give the 3+1+2 form ending at 6, and a third digit then has to pass
            // isPostalCodeEnd as the following character.
            const int end = after == 4 ? d + 7 : d + 5;
            for (int i = d; i <= end; ++i) {
                if (i != h) takeDigit(line, i, entries);
            }
            if (isPostalCodeEnd(line, labelFlag, end + 1, n)) {
                // The accepted mark may have been read as a kanji one or a long vowel, so its
                // replacement becomes a minus, but not before the end test has passed.
                line->chars[h].cand[0].repl = kMinus;
                ls.postalEnd = end;
                return 1;
            }
            clearPositions();
            return 0;
        }
        sevenFrom = d + 2;  // no digit after the mark
    }
    bool seven = true;
    for (int i = sevenFrom; i < sevenFrom + 7 && seven; ++i) seven = digitAt(line, i, n);
    if (seven) {
        for (int i = sevenFrom + 3; i < sevenFrom + 7; ++i) takeDigit(line, i, entries);
        if (isPostalCodeEnd(line, labelFlag, sevenFrom + 7, n)) {
            ls.postalStart = sevenFrom;
            ls.postalEnd = sevenFrom + 6;
            return 1;
        }
    }
    // The short form also catches a seven-digit run whose end test failed; the end is held inside
    // the line.
    const int end = d + 2 < n ? d + 2 : n - 1;
    ls.postalEnd = end;
    if (n - (end + 1) > 2 &&
        (hasCandidateCodeAt(line, end + 1, kTele) || hasCandidateCodeAt(line, end + 2, kSpeech))) {
        // A telephone label right after three digits: the rest is a telephone number.
        setFirstCode(0, line, end + 1, "\x93\x64");
        setFirstCode(0, line, end + 2, "\x98\x62");
        // A local state keeps the telephone pass from changing the caller's *state.
        char phoneState = '7';
        classifyPhoneNumbers(line, 0, n, entries, &phoneState);
        return 1;
    }
    if (isPostalCodeEnd(line, labelFlag, end + 1, n)) return 1;
    clearPositions();
    return 0;
}

// Needs the positions from findPostalCode and the list from storeLinePostcodes; start shifts the
// positions for both the characters and the entries. It returns 1 on each path, also when there is
// nothing to mark.
int markPostalCode(const SEL_LINE *line, int start, SEL_ENTRY *entries) {
    const LineState &ls = context().line;
    if (ls.postalStart < 0 || ls.postalEnd < ls.postalStart) return 1;
    const int from = start + ls.postalStart, to = start + ls.postalEnd;
    const int length = to - from + 1;
    // Lengths 6 and 8 are the forms with a mark, holding 5 and 7 digits; other lengths are taken
    // as digits throughout.
    const bool hyphen = length == 6 || length == 8;
    const int digits = hyphen ? length - 1 : length;
    int best = -1, bestCount = 0;
    for (int p = 0; p < ls.postcodeCount && p < kLinePostcodes; ++p) {
        const char *code = ls.postcodes[p];
        // A digit takes two bytes, so seven digits match only a stored code of 14 bytes.
        if (static_cast<int>(strnlen(code, kPostcodeBytes)) != 2 * digits) continue;
        int count = 0;
        for (int k = 0, j = 0; k < length; ++k) {
            // The mark has no counterpart in the stored code, so j stands still: position 4
            // compares with digit 3.
            if (hyphen && k == 3) continue;
            const uint16_t digit = codeFromBytes(0, code + 2 * j++);
            const SEL_CHAR *c = &line->chars[from + k];
            char bytes[2];
            putCodeBytes(digit, bytes);
            if (c->cand[0].code == digit || hasAnyCandidateCode(0, bytes, c)) ++count;
        }
        // On equal counts the earlier postcode of the list stays chosen.
        if (count > bestCount) {
            bestCount = count;
            best = p;
        }
    }
    if (best >= 0 && bestCount > 1) {
        const char *code = ls.postcodes[best];
        for (int k = 0, j = 0; k < length; ++k) {
            SEL_ENTRY &e = entries[from + k];
            e.kind = 'O';
            e.fixed = 1;
            if (hyphen && k == 3) {
                putCodeBytes(kMinus, e.code);
                continue;
            }
            // Only blank entries take the town's digit; one already settled by takeDigit is kept.
            // j advances either way to stay in step with k.
            if (entryCode(e) == kBlank) std::memcpy(e.code, code + 2 * j, 2);
            ++j;
        }
        return 1;
    }
    bool digits3 = true;
    for (int k = 0; k < 3 && digits3; ++k) {
        digits3 = from + k <= to && digitClassOfCandidates(&line->chars[from + k]) != 0;
    }
    if (digits3) {
        for (int i = from; i <= to; ++i) {
            setEntryCode(entries[i], 'O', line->chars[i].cand[0].code, 0);
        }
    }
    return 1;
}

// The old list is cleared before the lookup, so a failed lookup leaves no postcodes of an earlier
// town. A result of zero or less is passed on; otherwise the return value is the number stored,
// cut to kLinePostcodes.
int storeLinePostcodes(int32_t key) {
    LineState &l = context().line;
    l.postcodeCount = 0;
    std::memset(l.postcodes, 0, sizeof l.postcodes);
    char out[kMaxPostcodes * kPostcodeBytes];
    const int n = lookupPostcodes(key, out);
    if (n <= 0) return n;
    l.postcodeCount = n < kLinePostcodes ? n : kLinePostcodes;
    std::memcpy(l.postcodes, out, static_cast<size_t>(l.postcodeCount) * kPostcodeBytes);
    return l.postcodeCount;
}

void normalisePostalDigits(SEL_LINE *line) {
    const LineState &ls = context().line;
    const int s = ls.postalStart, e = ls.postalEnd;
    if (s < 0 || e < s) return;
    if (e - s + 1 > 3) {
        // For a 3-4 code at 0 to 7 the ranges are 0 to 2 and 4 to 7, which leaves the hyphen at 3
        // untouched.
        normaliseDigitRange(line, s, s + 2);
        normaliseDigitRange(line, s + 4, e);
    } else {
        normaliseDigitRange(line, s, e);
    }
}

}  // namespace wqs
