// UTF-8 test text as the Shift_JIS bytes the front end reads and writes.
#ifndef OCRFRONT_TESTS_SJIS_TEXT_H
#define OCRFRONT_TESTS_SJIS_TEXT_H

#include <gtest/gtest.h>

#include <string>

#include "platform/text.h"

namespace ocrtest {

// The Shift_JIS bytes of the text; a text Shift_JIS cannot hold fails the test and gives "".
inline std::string sjis(const std::string &utf8) {
    const auto bytes = platform::text::encode(utf8, platform::text::CodePage::ShiftJis);
    EXPECT_TRUE(bytes) << utf8;
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

}  // namespace ocrtest

#endif
