// The GB code of the character a Shift_JIS code stands for, found through the code-page
// converter, for tests that read the base build's test lines again in GB codes.
#ifndef ENOMEN_CHN_SAME_CHAR_H
#define ENOMEN_CHN_SAME_CHAR_H

#include <stdint.h>

#include <vector>

#include "platform/text.h"

namespace chntest {

// The base's middle dot ・, which GB lacks, is GB's ·. 0 when either code page lacks the
// character.
inline uint16_t gbOfSameChar(uint16_t shiftJis) {
    if (shiftJis == 0x8145) return 0xA1A4;
    const uint8_t bytes[2] = {static_cast<uint8_t>(shiftJis >> 8),
                              static_cast<uint8_t>(shiftJis & 0xFF)};
    using platform::text::CodePage;
    const auto text = platform::text::decode(bytes, 2, CodePage::ShiftJis);
    if (!text) return 0;
    const auto gb = platform::text::encode(*text, CodePage::Gbk);
    if (!gb || gb->size() != 2) return 0;
    return static_cast<uint16_t>((*gb)[0] << 8 | (*gb)[1]);
}

inline std::vector<uint16_t> gbOfSameChars(const std::vector<uint16_t> &codes) {
    std::vector<uint16_t> out;
    for (uint16_t c : codes) out.push_back(gbOfSameChar(c));
    return out;
}

}  // namespace chntest

#endif
