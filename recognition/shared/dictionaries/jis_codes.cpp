/*
 * jis_codes.cpp: JIS X 0208 between Shift_JIS and EUC-JP.
 *
 *   sjisToEucCode, eucToSjisCode
 *
 * Shift_JIS packs two rows of the table into one lead byte (rows 1-62 from 0x81, 63-94 from
 * 0xE0); the trail byte 0x40-0x9E holds the odd row's cells (0x7F skipped), 0x9F-0xFC the even
 * row's. EUC-JP sets the high bit of the row and the cell, each counted from 0x21.
 */
#include "jis_codes.h"

namespace wqdic {

uint16_t sjisToEucCode(uint16_t code) {
    const int lead = code >> 8;
    const int trail = code & 0xFF;
    int pair;  // the index of the row pair, 0 for rows 1 and 2
    if (lead >= 0x81 && lead <= 0x9F) {
        pair = lead - 0x81;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        pair = lead - 0xC1;
    } else {
        return code;
    }
    if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return code;
    int row = 2 * pair + 1;  // 1-based
    int cell;
    if (trail >= 0x9F) {
        ++row;
        cell = trail - 0x9E;
    } else {
        cell = trail - 0x3F - (trail > 0x7F ? 1 : 0);
    }
    return static_cast<uint16_t>(((row + 0xA0) << 8) | (cell + 0xA0));
}

uint16_t eucToSjisCode(uint16_t code) {
    const int hi = code >> 8;
    const int lo = code & 0xFF;
    if (hi < 0xA1 || hi > 0xFE || lo < 0xA1 || lo > 0xFE) return code;
    const int row = hi - 0xA0;  // 1 to 94
    const int cell = lo - 0xA0;
    const int pair = (row - 1) / 2;
    const int lead = pair < 31 ? 0x81 + pair : 0xC1 + pair;
    int trail;
    if (row % 2 == 0) {
        trail = cell + 0x9E;
    } else {
        trail = cell + 0x3F;
        if (trail >= 0x7F) ++trail;
    }
    return static_cast<uint16_t>((lead << 8) | trail);
}

}  // namespace wqdic
