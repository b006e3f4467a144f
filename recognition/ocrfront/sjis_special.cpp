/*
 * sjis_special.cpp: the Shift_JIS codes that convert to UTF-8 by fixed rules, whatever the
 * "codeconv" table holds.
 *
 *   sjisSpecialToUtf8
 *
 * The one-byte codes 0xB1 and 0xD7 stand for the plus-minus and multiplication signs; the
 * NEC special characters of row 13 of code page 932 (circled numbers, unit symbols, circled
 * and parenthesised ideographs) have rules of their own. The rest of row 13 (0x8754-0x875E,
 * 0x8776-0x8784) goes through the table.
 */
#include "code_conversion.h"

namespace ocrfront {

namespace {

// 0x875F-0x8775: the unit symbols in code order.
constexpr uint16_t kUnitSymbols[] = {0x3349, 0x3314, 0x3322, 0x334D, 0x3318, 0x3327, 0x3303, 0x3336,
                                     0x3351, 0x3357, 0x330D, 0x3326, 0x3323, 0x332B, 0x334A, 0x333B,
                                     0x339C, 0x339D, 0x339E, 0x338E, 0x338F, 0x33C4, 0x33A1};
static_assert(sizeof kUnitSymbols / sizeof kUnitSymbols[0] == 0x8775 - 0x875F + 1);

// 0x8785-0x878C: circled and parenthesised ideographs.
constexpr uint16_t kIdeographs[] = {0x32A4, 0x32A5, 0x32A6, 0x32A7, 0x32A8, 0x3231, 0x3232, 0x3239};
static_assert(sizeof kIdeographs / sizeof kIdeographs[0] == 0x878C - 0x8785 + 1);

}  // namespace

int sjisSpecialToUtf8(uint16_t code, char *out) {
    uint16_t codePoint = 0;
    if (code == 0xB1) {
        codePoint = 0x00B1;
    } else if (code == 0xD7) {
        codePoint = 0x00D7;
    } else if (code >= 0x8740 && code <= 0x8753) {
        codePoint = static_cast<uint16_t>(0x2460 + (code - 0x8740));
    } else if (code >= 0x875F && code <= 0x8775) {
        codePoint = kUnitSymbols[code - 0x875F];
    } else if (code >= 0x8785 && code <= 0x878C) {
        codePoint = kIdeographs[code - 0x8785];
    } else {
        out[0] = '\0';
        return 0;
    }
    return encodeUtf8(codePoint, out);
}

}  // namespace ocrfront
