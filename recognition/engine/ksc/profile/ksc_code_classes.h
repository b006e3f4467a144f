/*
 * ksc_code_classes.h: the KS X 1001 codes the Korean build names: the blank, the full-width
 * digits and Latin letters of row 3, the level strokes, the kana of property value 1.
 *
 * Header only, free of the profile guard: tests and tools include it too.
 */
#ifndef ENOMEN_KSC_CODE_CLASSES_H
#define ENOMEN_KSC_CODE_CLASSES_H

#include <stdint.h>

namespace eng::ks {

/* The blank candidate code (the ideographic space). */
inline constexpr uint16_t kBlank = 0xA1A1;

/* Row 3: full-width digits, capitals and small letters. */
inline constexpr bool isDigit(uint16_t c) {
    return c >= 0xA3B0 && c <= 0xA3B9;
}
inline constexpr bool isCapital(uint16_t c) {
    return c >= 0xA3C1 && c <= 0xA3DA;
}
inline constexpr bool isSmallLetter(uint16_t c) {
    return c >= 0xA3E1 && c <= 0xA3FA;
}
inline constexpr bool isAlphanumeric(uint16_t c) {
    return isDigit(c) || isCapital(c) || isSmallLetter(c);
}

/* The level strokes a dash is read as: the minus －, the bar ―, the box-drawing ─ and ━, the
 * vowel ㅡ and the hanja 一. The classifier ranks them side by side for one flat stroke, and
 * the candidate fold keeps one code of each shape, so the first code of a dash between digits
 * may be any of them. */
inline constexpr bool isLevelStroke(uint16_t c) {
    return c == 0xA3AD || c == 0xA1AA || c == 0xA6A1 || c == 0xA6AC || c == 0xA4D1 || c == 0xECE9;
}

/* The kana with voicing marks and the small kana (hiragana row 10, katakana row 11), in the
 * order of the other builds' lists. */
inline constexpr uint16_t kSmallKana[] = {
    0xAAAC, 0xAAAE, 0xAAB0, 0xAAB2, 0xAAB4, 0xAAB6, 0xAAB8, 0xAABA,
    0xAABC, 0xAABE, 0xAAC0, 0xAAC2, 0xAAC3, 0xAAC5, 0xAAC7, 0xAAC9,
    0xAAD0, 0xAAD1, 0xAAD3, 0xAAD4, 0xAAD6, 0xAAD7, 0xAAD9, 0xAADA,
    0xAADC, 0xAADD, 0xAAE3, 0xAAE5, 0xAAE7, 0xABA1, 0xABA3, 0xABA5,
    0xABA7, 0xABA9, 0xABAC, 0xABAE, 0xABB0, 0xABB2, 0xABB4, 0xABB6,
    0xABB8, 0xABBA, 0xABBC, 0xABBE, 0xABC0, 0xABC2, 0xABC3, 0xABC5,
    0xABC7, 0xABC9, 0xABD0, 0xABD1, 0xABD3, 0xABD4, 0xABD6, 0xABD7,
    0xABD9, 0xABDA, 0xABDC, 0xABDD, 0xABE3, 0xABE5, 0xABE7, 0xABF5,
    0xABF6,
};

}  // namespace eng::ks

#endif
