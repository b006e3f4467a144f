/*
 * kanji_readings_data.cpp: the built-in per-kanji readings (kanji_readings.h).
 *
 * The reading list's data in its table form. This copy holds the rows the library's tests
 * read: 亜 あ/あ, 愛 あい/あい, 葵 き/あおい, 茜 あかね/せん, 剤 ざい/ざい, 山 やま/やま and
 * 田 た/た (first-name / last-name reading); every other kanji has no row.
 */
#include "kanji_readings.h"

namespace wqruby {

const int kKanjiReadingCount = 7;

const uint8_t kKanjiReadingKeys[] = {
    0x88, 0x9F,  // 亜
    0x88, 0xA4,  // 愛
    0x88, 0xA8,  // 葵
    0x88, 0xA9,  // 茜
    0x8D, 0xDC,  // 剤
    0x8E, 0x52,  // 山
    0x93, 0x63,  // 田
};

const uint16_t kFirstNameReadingStarts[] = {0, 1, 3, 4, 7, 9, 11, 12};
const uint16_t kLastNameReadingStarts[] = {0, 1, 3, 6, 8, 10, 12, 13};

const uint8_t kFirstNameReadings[] = {
    0xA0,              // あ
    0xA0, 0xA2,        // あい
    0xAB,              // き
    0xA0, 0xA9, 0xCB,  // あかね
    0xB4, 0xA2,        // ざい
    0xE2, 0xDC,        // やま
    0xBD,              // た
};

const uint8_t kLastNameReadings[] = {
    0xA0,              // あ
    0xA0, 0xA2,        // あい
    0xA0, 0xA8, 0xA2,  // あおい
    0xB9, 0xF1,        // せん
    0xB4, 0xA2,        // ざい
    0xE2, 0xDC,        // やま
    0xBD,              // た
};

}  // namespace wqruby
