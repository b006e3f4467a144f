/*
 * text_cleanup.cpp: the clean-up of phone numbers and mail addresses.
 *
 *   deleteMultiByteChars, trimPhoneNumber, trimToDigits, cleanMailAddress
 */
#include <cstring>

#include "sjis_text.h"
#include "text_cleanup.h"

namespace ocrfront {

namespace {

// Bytes of 0x80 and above fail both comparisons whether char is signed or not.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isAsciiAlnum(char c) {
    return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Removes the leading bytes that startAllowed refuses, then trailing non-digits, in place;
// copies the rest to the destination.
template <class StartAllowed>
size_t trimNumber(char *source, char *destination, size_t destinationSize,
                  StartAllowed startAllowed) {
    size_t start = 0;
    // Scanning single bytes cannot stop inside a two-byte character: trail bytes start at 0x40,
    // above the digits and "(".
    size_t end = std::strlen(source);
    while (start < end && !startAllowed(source[start])) ++start;
    while (end > start && !isDigit(source[end - 1])) --end;
    // The ranges can overlap, hence memmove. "TEL(03)1234-5678 " has start 3 and end 16, so 13
    // bytes move to the front. If no byte is allowed, start meets end and the source becomes
    // empty.
    std::memmove(source, source + start, end - start);
    source[end - start] = '\0';
    TextOut out(destination, destinationSize);
    for (const char *s = source; *s != '\0';) {
        const size_t n = charBytes(s);
        // A short destination ends the copy before a character that does not fit; the source keeps
        // the whole trimmed text.
        if (!out.put(s, n)) break;
        s += n;
    }
    return out.length();
}

}  // namespace

size_t deleteMultiByteChars(const char *source, char *destination, size_t destinationSize) {
    return deleteTwoByteChars(source, destination, destinationSize, charBytes);
}

size_t trimPhoneNumber(char *source, char *destination, size_t destinationSize) {
    return trimNumber(source, destination, destinationSize,
                      [](char c) { return isDigit(c) || c == '('; });
}

size_t trimToDigits(char *source, char *destination, size_t destinationSize) {
    return trimNumber(source, destination, destinationSize, isDigit);
}

size_t cleanMailAddress(const char *source, char *destination, size_t destinationSize) {
    static constexpr char kLocalMarks[] = ".-_!#$%&'*+/=?^`{|}";
    TextOut out(destination, destinationSize);
    // Set at the first "@" and never reset, so a later "@" stays but the stricter domain rule goes
    // on.
    bool domain = false;
    for (const char *s = source; *s != '\0';) {
        const size_t n = charBytes(s);
        const char c = *s;
        // Advancing before the tests lets dropped characters move the loop on too.
        s += n;
        if (n == 2) continue;
        bool keep;
        if (c == '@') {
            keep = true;
            domain = true;
        } else if (domain) {
            keep = isAsciiAlnum(c) || c == '-' || c == '.';
        } else {
            // strchr would also find the terminator of kLocalMarks, but the loop condition keeps a
            // zero byte from getting here.
            keep = isAsciiAlnum(c) || std::strchr(kLocalMarks, c) != nullptr;
        }
        if (keep && !out.putByte(c)) break;
    }
    return out.length();
}

}  // namespace ocrfront
