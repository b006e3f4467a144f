/*
 * telegram_bytes.h: telegram bytes by hand, for tests and the simulated scanner.
 *
 *   Hexadecimal       bytesOf, hexOf
 *   Building          Telegram (u8, u16, i32, text, raw, ip, date, bytes)
 *
 * The framework writes requests and reads replies; replies are written only on the test side
 * (telegram tests, the simulated scanner), with this builder.
 */
#ifndef VQTEST_TELEGRAM_BYTES_H
#define VQTEST_TELEGRAM_BYTES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vqtest {

// The bytes of hexadecimal text; blanks between the digits are ignored.
inline std::vector<uint8_t> bytesOf(std::string_view hex) {
    std::vector<uint8_t> bytes;
    int high = -1;
    for (char c : hex) {
        int value = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (value < 0) continue;
        if (high < 0) {
            high = value;
        } else {
            bytes.push_back(static_cast<uint8_t>(high * 16 + value));
            high = -1;
        }
    }
    return bytes;
}

// Bytes as lower-case hexadecimal pairs separated by blanks.
inline std::string hexOf(const std::vector<uint8_t> &bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t b : bytes) {
        if (!text.empty()) text += ' ';
        text += digits[b >> 4];
        text += digits[b & 0x0F];
    }
    return text;
}

// Builds a telegram: "XR", the number, the body size of what was added, then the body.
class Telegram {
public:
    explicit Telegram(std::string_view number) : number_(number) {}

    Telegram &u8(uint8_t v) { return add(v, 1); }
    Telegram &u16(uint16_t v) { return add(v, 2); }
    Telegram &i32(int64_t v) { return add(static_cast<uint64_t>(v), 4); }
    Telegram &text(std::string_view s, size_t width) {
        for (size_t i = 0; i < width; ++i) {
            body_.push_back(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
        }
        return *this;
    }
    Telegram &raw(const std::vector<uint8_t> &bytes) {
        body_.insert(body_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    Telegram &ip(uint8_t a, uint8_t b, uint8_t c, uint8_t d) { return u8(a).u8(b).u8(c).u8(d); }
    Telegram &date(uint16_t y, uint16_t mo, uint16_t d, uint16_t h, uint16_t mi, uint16_t s) {
        return u16(y).u16(mo).u16(d).u16(h).u16(mi).u16(s);
    }

    // The telegram, its header announcing the body added.
    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> all = {'X', 'R', static_cast<uint8_t>(number_[0]),
                                    static_cast<uint8_t>(number_[1])};
        uint32_t size = static_cast<uint32_t>(body_.size());
        for (int i = 0; i < 4; ++i) all.push_back(static_cast<uint8_t>(size >> (8 * i)));
        all.insert(all.end(), body_.begin(), body_.end());
        return all;
    }

private:
    Telegram &add(uint64_t v, int width) {
        for (int i = 0; i < width; ++i) body_.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }

    std::string number_;
    std::vector<uint8_t> body_;
};

}  // namespace vqtest

#endif
