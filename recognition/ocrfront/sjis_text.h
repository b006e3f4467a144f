/*
 * sjis_text.h: Shift_JIS characters and bounded output for the front end's text operations.
 *
 *   Characters     isLeadByte, isTrailByte, charBytes, codeAt
 *   Output         TextOut
 *   Clean-up       deleteTwoByteChars
 *
 * A two-byte character is a lead byte 0x81-0x9F or 0xE0-0xFC followed by a trail byte
 * 0x40-0x7E or 0x80-0xFC; every other byte is a character of its own.
 */
#ifndef OCRFRONT_SJIS_TEXT_H
#define OCRFRONT_SJIS_TEXT_H

#include <cstddef>
#include <cstdint>

namespace ocrfront {

constexpr bool isLeadByte(uint8_t b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

constexpr bool isTrailByte(uint8_t b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

/* The bytes of the character at text: 2 for a lead byte and a trail byte, else 1. */
inline size_t charBytes(const char *text) {
    const auto *t = reinterpret_cast<const uint8_t *>(text);
    return isLeadByte(t[0]) && isTrailByte(t[1]) ? 2 : 1;
}

/* The code of the two-byte character at text, lead byte high. */
inline uint16_t codeAt(const char *text) {
    const auto *t = reinterpret_cast<const uint8_t *>(text);
    return static_cast<uint16_t>((t[0] << 8) | t[1]);
}

/*
 * TextOut: a text written into a destination of a given size, always terminated (when the
 * size is not 0). A character is written only when it fits with the terminator; the first one
 * that does not ends the text, so a text is never cut inside a character.
 */
class TextOut {
public:
    TextOut(char *destination, size_t size) : out_(destination), size_(size) {
        if (size_ == 0) {
            stopped_ = true;
        } else {
            out_[0] = '\0';
        }
    }

    /* Writes n bytes (one character); false when they did not fit. */
    bool put(const char *bytes, size_t n) {
        if (stopped_ || length_ + n + 1 > size_) {
            stopped_ = true;
            return false;
        }
        for (size_t i = 0; i < n; ++i) out_[length_ + i] = bytes[i];
        length_ += n;
        out_[length_] = '\0';
        return true;
    }
    bool putByte(char c) { return put(&c, 1); }
    bool putCode(uint16_t code) {
        const char c[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        return put(c, 2);
    }
    /* Removes the last byte (the caller knows it is a character of its own). */
    void dropLast() {
        if (length_ == 0) return;
        out_[--length_] = '\0';
    }

    size_t length() const { return length_; }
    bool stopped() const { return stopped_; }
    char last() const { return length_ == 0 ? '\0' : out_[length_ - 1]; }

private:
    char *out_;
    size_t size_;
    size_t length_ = 0;
    bool stopped_ = false;
};

/*
 * deleteTwoByteChars: deleteMultiByteChars by a character rule (charBytesAt gives 2 for a
 * two-byte character at a position): every two-byte character is deleted, with a "(" directly
 * before it and then a ")" directly after it; the next character is examined at once, so the
 * brackets around consecutive deleted characters go with them.
 */
template <class CharBytesAt>
size_t deleteTwoByteChars(const char *source, char *destination, size_t destinationSize,
                          CharBytesAt charBytesAt) {
    TextOut out(destination, destinationSize);
    const char *s = source;
    while (*s != '\0') {
        if (charBytesAt(s) == 2) {
            s += 2;
            if (out.last() == '(') out.dropLast();
            if (*s == ')') ++s;
            continue;
        }
        if (!out.put(s, 1)) break;
        ++s;
    }
    return out.length();
}

}  // namespace ocrfront

#endif
