/*
 * kanji_readings.h: the built-in table of one default reading per kanji, in two sets (the
 * first-name and the last-name reading) over the same keys.
 *
 *   kKanjiReadingCount, kKanjiReadingKeys, kFirstNameReadingStarts, kLastNameReadingStarts,
 *   kFirstNameReadings, kLastNameReadings
 *
 * Keys: two-byte Shift_JIS kanji, ascending, stored high byte first. Each set is an array of
 * kKanjiReadingCount + 1 start offsets (entry k + 1 ends entry k) into a byte string; a reading
 * is 1 to 4 bytes, each the second byte of a full-width hiragana whose first byte is 0x82
 * (0xA0 "あ" to 0xF1 "ん"). The data is generated (kanji_readings_data.cpp).
 */
#ifndef WQ_KANJI_READINGS_H
#define WQ_KANJI_READINGS_H

#include <cstdint>

namespace wqruby {

extern const int kKanjiReadingCount;
extern const uint8_t kKanjiReadingKeys[];
extern const uint16_t kFirstNameReadingStarts[];
extern const uint16_t kLastNameReadingStarts[];
extern const uint8_t kFirstNameReadings[];
extern const uint8_t kLastNameReadings[];

}  // namespace wqruby

#endif
