/*
 * candidate_readings.cpp: the successive readings of a range of characters from their
 * candidates, for the dictionary lookups.
 *
 *   nextCandidateReading
 *
 * Reading 0 is the first candidates. The later readings each change what the recogniser may
 * have got wrong: one near candidate of one character at a time, then, in katakana words,
 * the katakana candidates of one or two characters. Where the readings stand is kept in the
 * library's state (ReadingState), so a caller asks for reading 0, 1, 2 ... of one range.
 */
#include "char_codes.h"
#include "char_tests.h"
#include "select_context.h"

namespace wqs {

namespace {

constexpr int kMaxCalls = 200;        // calls after reading 0, the last one giving 0
constexpr uint16_t kEquals = 0x8181;  // ＝

enum Phase { kSingles = 1, kKatakana = 2, kDone = 3 };

void putCode(char *out, int i, uint16_t code) {
    putCodeBytes(code, out + 2 * i);
}

// Whether the first codes hold two or more katakana or "ー" in a row.
bool hasKatakanaRun(const SEL_CHAR *chars, int c) {
    int run = 0;
    for (int i = 0; i < c; ++i) {
        const uint16_t code = chars[i].cand[0].code;
        run = isKatakana(code) || code == kLongVowel ? run + 1 : 0;
        if (run >= 2) return true;
    }
    return false;
}

// The first katakana candidate after the first of a character that reads as katakana or
// "＝", or 0.
int katakanaAlternative(const SEL_CHAR &ch) {
    const uint16_t first = ch.cand[0].code;
    if (!isKatakana(first) && first != kEquals) return 0;
    const int n = nearCandidates(&ch);
    for (int k = 1; k < n; ++k) {
        if (isKatakana(ch.cand[k].code)) return k;
    }
    return 0;
}

// Puts reading `step` of the katakana phase into out: true, or false when none is left.
bool katakanaReading(const SEL_CHAR *chars, int c, int step, char *out, uint8_t *marks) {
    int positions[kMaxLineEntries];
    int m = 0;
    for (int i = 0; i < c && m < kMaxLineEntries; ++i) {
        if (katakanaAlternative(chars[i]) > 0) positions[m++] = i;
    }
    const auto apply = [&](int i) {
        const int k = katakanaAlternative(chars[i]);
        putCode(out, i, chars[i].cand[k].code);
        marks[i] = static_cast<uint8_t>(k);
    };
    if (step < m) {
        apply(positions[step]);
        return true;
    }
    // Pairs (a, b), a < b, in order.
    int pair = step - m;
    for (int a = 0; a < m; ++a) {
        const int later = m - a - 1;
        if (pair < later) {
            apply(positions[a]);
            apply(positions[a + 1 + pair]);
            return true;
        }
        pair -= later;
    }
    return false;
}

}  // namespace

int nextCandidateReading(const SEL_LINE *line, int start, int r, int c, int width, char *out,
                         uint8_t *marks) {
    if (line == nullptr || line->chars == nullptr || c <= 0 || start < 0 ||
        start > line->count - c || width < 2 * c + 1) {
        return 0;
    }
    const SEL_CHAR *chars = line->chars + start;
    for (int i = 0; i < c; ++i) {
        putCode(out, i, chars[i].cand[0].code);
        marks[i] = 0;
    }
    out[2 * c] = '\0';

    ReadingState &s = context().reading;
    if (r == 0) {
        s = ReadingState{0, 0, 0, kSingles, 0, nullptr, 0, 0, 0};
        for (int i = 0; i < c; ++i) s.total += nearCandidates(&chars[i]);
        return 1;
    }
    if (++s.calls >= kMaxCalls) return 0;
    if (s.phase == kSingles) {
        while (s.cursor < s.total) {
            // The cursor's character and candidate.
            int rest = s.cursor++;
            int i = 0;
            while (i < c && rest >= nearCandidates(&chars[i])) rest -= nearCandidates(&chars[i++]);
            if (i == c) break;        // the line changed under the readings
            if (rest == 0) continue;  // a first candidate: reading 0 again
            putCode(out, i, chars[i].cand[rest].code);
            marks[i] = static_cast<uint8_t>(rest);
            return 1;
        }
        s.phase = hasKatakanaRun(chars, c) ? kKatakana : kDone;
        s.step = 0;
    }
    if (s.phase == kKatakana) {
        if (katakanaReading(chars, c, s.step++, out, marks)) return 1;
        s.phase = kDone;
    }
    return 0;
}

}  // namespace wqs
