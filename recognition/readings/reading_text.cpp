/*
 * reading_text.cpp: a reading assembled in a fixed buffer.
 *
 *   ReadingText
 *
 * Every append checks the room first: a reading holds whole characters and its terminator,
 * and once a character does not fit nothing more is appended.
 */
#include "ruby_internal.h"

namespace wqruby {

ReadingText::ReadingText(char *bytes, size_t size) : bytes_(bytes), size_(size) {
    if (size_ == 0) {
        full_ = true;
    } else {
        bytes_[0] = '\0';
    }
}

bool ReadingText::put(const char *character, size_t n) {
    if (full_) return false;
    if (length_ + n + 1 > size_) {
        full_ = true;
        return false;
    }
    for (size_t i = 0; i < n; ++i) bytes_[length_ + i] = character[i];
    length_ += n;
    bytes_[length_] = '\0';
    return true;
}

bool ReadingText::putCode(uint16_t code) {
    const char c[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    return put(c, 2);
}

void ReadingText::putText(const char *text) {
    while (*text != '\0') {
        const size_t n = charBytes(text);
        if (!put(text, n)) return;
        text += n;
    }
}

}  // namespace wqruby
