/*
 * kanji_numerals.cpp: kanji numerals as full-width digits.
 *
 *   kanjiNumeralsToDigits
 *
 * A run of numerals keeps a total (十 百 千 add 10, 100, 1000; a digit directly before one of
 * them adds digit times it) and a current value (every other digit: current x 10 + digit). The
 * run ends at any other two-byte character and at the end of the text, and its value, total +
 * current, is written in full-width digits unless it is 0. Single bytes do not end a run.
 */
#include <cstdint>

#include "sjis_text.h"
#include "text_cleanup.h"

namespace ocrfront {

namespace {

constexpr uint16_t kDigitZero = 0x824F;  // ０

// The digit of a kanji numeral ○ 一 ... 九, or -1.
int digitOf(uint16_t code) {
    switch (code) {
        case 0x819B:
            return 0;  // ○
        case 0x88EA:
            return 1;  // 一
        case 0x93F1:
            return 2;  // 二
        case 0x8E4F:
            return 3;  // 三
        case 0x8E6C:
            return 4;  // 四
        case 0x8CDC:
            return 5;  // 五
        case 0x985A:
            return 6;  // 六
        case 0x8EB5:
            return 7;  // 七
        case 0x94AA:
            return 8;  // 八
        case 0x8BE3:
            return 9;  // 九
        default:
            return -1;
    }
}

// The value of 十 百 千, or 0.
int unitOf(uint16_t code) {
    switch (code) {
        case 0x8F5C:
            return 10;  // 十
        case 0x9553:
            return 100;  // 百
        case 0x90E7:
            return 1000;  // 千
        default:
            return 0;
    }
}

// The value of a run: the current value as decimal digits (most significant first, no leading
// zeros) and the total as a number; a run of any length stays exact.
class RunValue {
public:
    bool empty() const { return total_ == 0 && length_ == 0; }
    void addTotal(uint32_t n) { total_ += n; }
    void appendDigit(int d) {
        if (length_ == 0 && d == 0) return;  // leading zeros do not count
        if (length_ < sizeof digits_) digits_[length_++] = static_cast<uint8_t>(d);
    }
    // Writes total + current in full-width digits, then starts a new run. False when a digit
    // did not fit.
    bool flush(TextOut &out) {
        if (empty()) return true;
        // Add the total into the current value's digits from the right.
        uint8_t sum[sizeof digits_ + 12];
        size_t n = 0;
        uint64_t carry = total_;
        for (size_t i = length_; i > 0; --i) {
            const uint64_t d = digits_[i - 1] + carry % 10;
            carry /= 10;
            sum[n++] = static_cast<uint8_t>(d % 10);
            carry += d / 10;
        }
        while (carry != 0) {
            sum[n++] = static_cast<uint8_t>(carry % 10);
            carry /= 10;
        }
        while (n > 1 && sum[n - 1] == 0) --n;
        total_ = 0;
        length_ = 0;
        if (n == 1 && sum[0] == 0) return true;
        for (size_t i = n; i > 0; --i) {
            if (!out.putCode(static_cast<uint16_t>(kDigitZero + sum[i - 1]))) return false;
        }
        return true;
    }

private:
    uint64_t total_ = 0;
    uint8_t digits_[kTextBytes];
    size_t length_ = 0;
};

}  // namespace

size_t kanjiNumeralsToDigits(const char *source, char *destination, size_t destinationSize) {
    TextOut out(destination, destinationSize);
    RunValue run;
    const char *s = source;
    while (*s != '\0' && !out.stopped()) {
        const size_t n = charBytes(s);
        if (n == 1) {
            out.put(s, 1);
            ++s;
            continue;
        }
        const uint16_t code = codeAt(s);
        if (const int unit = unitOf(code); unit != 0) {
            run.addTotal(static_cast<uint32_t>(unit));
            s += 2;
            continue;
        }
        if (const int digit = digitOf(code); digit >= 0) {
            if (charBytes(s + 2) == 2 && unitOf(codeAt(s + 2)) != 0) {
                run.addTotal(static_cast<uint32_t>(digit * unitOf(codeAt(s + 2))));
                s += 4;
            } else {
                run.appendDigit(digit);
                s += 2;
            }
            continue;
        }
        if (!run.flush(out)) break;
        out.put(s, 2);
        s += 2;
    }
    run.flush(out);
    return out.length();
}

}  // namespace ocrfront
