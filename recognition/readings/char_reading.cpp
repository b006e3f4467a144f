/*
 * char_reading.cpp: the built-in reading of one kanji.
 *
 *   lookupCharReading
 */
#include "kanji_readings.h"
#include "ruby_internal.h"

namespace wqruby {

/*
 * lookupCharReading
 * Notes:
 *   1. Binary search over the keys (low 0, high count - 1); a reading longer than 6 bytes is
 *      refused; a zero byte ends a reading early.
 */
int lookupCharReading(int kind, uint16_t code, char *out) {
    out[0] = '\0';
    int low = 0;
    int high = kKanjiReadingCount - 1;
    int found = -1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const uint16_t key = static_cast<uint16_t>((kKanjiReadingKeys[2 * mid] << 8) |
                                                   kKanjiReadingKeys[2 * mid + 1]);
        if (key == code) {
            found = mid;
            break;
        }
        if (key < code) {
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    if (found < 0) return 0;
    const uint16_t *starts = kind != 0 ? kFirstNameReadingStarts : kLastNameReadingStarts;
    const uint8_t *bytes = kind != 0 ? kFirstNameReadings : kLastNameReadings;
    const int begin = starts[found];
    const int end = starts[found + 1];
    if (end - begin > 6) return 0;
    int o = 0;
    for (int i = begin; i < end && bytes[i] != 0; ++i) {
        out[o++] = static_cast<char>(0x82);
        out[o++] = static_cast<char>(bytes[i]);
    }
    out[o] = '\0';
    return 1;
}

}  // namespace wqruby
