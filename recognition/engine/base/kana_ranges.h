/*
 * kana_ranges.h: the Shift_JIS hiragana row as the line passes and the corrections test it.
 *
 *   eng::isHiragana
 */
#ifndef ENOMEN_KANA_RANGES_H
#define ENOMEN_KANA_RANGES_H

#include <cstdint>

namespace eng {

/* Hiragana, 0x829F..0x82F1. */
inline bool isHiragana(uint16_t c) {
    return c >= 0x829F && c <= 0x82F1;
}

}  // namespace eng

#endif
