/*
 * hangul_text.h: Hangul text for composed Korean pages (tests, tools' tests, benchmarks).
 *
 *   ksctest::hangulText
 *
 * Syllable k spreads over the initial consonants, vowels and final consonants: initial
 * 7k mod 19, vowel 5k mod 21, and a final 11k mod 28 for odd k (none for even k), so every
 * initial and vowel comes and about half the syllables have a final.
 */
#ifndef KSCTEST_HANGUL_TEXT_H
#define KSCTEST_HANGUL_TEXT_H

#include <string>

namespace ksctest {

/* Syllables first .. first + count - 1 in UTF-8, a space after every spaceEvery-th (0: none). */
inline std::string hangulText(int first, int count, int spaceEvery = 0) {
    std::string text;
    for (int k = first; k < first + count; ++k) {
        const int initial = k * 7 % 19, vowel = k * 5 % 21, final = k % 2 == 0 ? 0 : k * 11 % 28;
        const int c = 0xAC00 + (initial * 21 + vowel) * 28 + final;
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
        if (spaceEvery > 0 && (k - first) % spaceEvery == spaceEvery - 1) text += ' ';
    }
    return text;
}

}  // namespace ksctest

#endif
