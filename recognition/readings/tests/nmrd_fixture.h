// What the name-reading library's tests share (nmrd_test.cpp, nmrd_address_test.cpp): Shift_JIS
// codes and bytes of UTF-8 texts, and recognised positions written as the library reads them.
#ifndef NMRD_TESTS_NMRD_FIXTURE_H
#define NMRD_TESTS_NMRD_FIXTURE_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "datafiles/dictionary_writers.h"
#include "platform/text.h"

namespace nmrdtest {

// The Shift_JIS codes of a UTF-8 text.
inline datafiles::Codes sj(const std::string &utf8) {
    return datafiles::sjisCodes(utf8).value();
}

// The Shift_JIS bytes of a UTF-8 text.
inline std::string sjBytes(const std::string &utf8) {
    const auto bytes = platform::text::encode(utf8, platform::text::CodePage::ShiftJis).value();
    return std::string(bytes.begin(), bytes.end());
}

// The UTF-8 text of zero-terminated Shift_JIS bytes ("?" when they do not decode).
inline std::string utf8(const char *sjis) {
    return platform::text::decode(reinterpret_cast<const uint8_t *>(sjis), std::strlen(sjis),
                                  platform::text::CodePage::ShiftJis)
        .value_or("?");
}

// Positions of step candidates each: every inner list is one position's candidates (UTF-8,
// one character each), padded with zeros.
inline std::vector<uint8_t> positions(const std::vector<std::vector<std::string>> &cands,
                                      int step) {
    std::vector<uint8_t> out;
    for (const auto &pos : cands) {
        for (int k = 0; k < step; ++k) {
            const uint16_t code = k < static_cast<int>(pos.size()) ? sj(pos[k])[0] : 0;
            out.push_back(static_cast<uint8_t>(code >> 8));
            out.push_back(static_cast<uint8_t>(code));
        }
    }
    return out;
}

// A plain text as positions of step 1.
inline std::vector<uint8_t> plainText(const std::string &text) {
    std::vector<uint8_t> out;
    for (uint16_t c : sj(text)) {
        out.push_back(static_cast<uint8_t>(c >> 8));
        out.push_back(static_cast<uint8_t>(c));
    }
    return out;
}

}  // namespace nmrdtest

#endif
