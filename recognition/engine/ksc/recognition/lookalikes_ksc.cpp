/*
 * lookalikes_ksc.cpp: characters read as a look-alike of another script inside Latin text.
 *
 *   latinTwinOf_KSC, isForeignLookalike_KSC, settleLatinLookalikes_KSC
 *
 * The Korean classifier knows the Greek and Cyrillic rows, the roman numerals and the marks of
 * rows 1 and 2 as classes of their own; many are drawn stroke for stroke like a Latin letter
 * (с c, ρ p, ¡ i, Ⅹ X) or like the hyphen (the soft hyphen), and the closer reading of a box
 * can fall on either. A card's Latin words hold none of them, so where the neighbours are
 * Latin the Latin reading is taken; a word of those scripts (no Latin neighbour) keeps its
 * codes. Digits are drawn like some of them too (З ３, θ ９, Б ５, ¹ １): inside a number the
 * digit the candidates offer is taken, before the Latin rule looks at the line.
 */
#include "lookalikes_ksc.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <iterator>

#include "correction/correction.h"
#include "enomen_ksc.h"
#include "enomen_kinds.h"
#include "enomen_lists.h"
#include "ksc_code_classes.h"

namespace {

constexpr uint16_t kSoftHyphen = 0xA1A9;  /* ­ */
constexpr uint16_t kMiddleDot = 0xA1A4;   /* · */
constexpr uint16_t kDotAbove = 0xA2AB;    /* ˙ */
constexpr uint16_t kMinus = 0xA3AD;       /* － */
constexpr uint16_t kComma = 0xA3AC;       /* ， */
constexpr uint16_t kFullStop = 0xA3AE;    /* ． */
constexpr uint16_t kInvertedBang = 0xA2AE; /* ¡ */
constexpr uint16_t kLightBar = 0xA6A2;    /* │ */
constexpr uint16_t kHeavyBar = 0xA6AD;    /* ┃ */
constexpr uint16_t kCapitalI = 0xA3C9;    /* Ｉ */
constexpr uint16_t kSmallL = 0xA3EC;      /* ｌ */
constexpr uint16_t kDegree = 0xA1C6;      /* ° */
constexpr uint16_t kBlackCircle = 0xA1DC; /* ● */
constexpr uint16_t kSmallO = 0xA3EF;      /* ｏ */
constexpr uint16_t kVowelA = 0xA4BF;      /* ㅏ, the first vowel letter */
constexpr uint16_t kVowelYe = 0xA4C6;     /* ㅖ, the last one standing right of its consonant */

struct Twin {
    uint16_t code, latin;
};
// Ascending by code: roman numerals, Greek, Cyrillic letters drawn as a Latin letter.
constexpr Twin kTwins[] = {
    {0xA2AE, 0xA3E9},  // ¡ i
    {0xA5A1, 0xA3E9}, {0xA5A5, 0xA3F6}, {0xA5AA, 0xA3F8},  // ⅰ ⅴ ⅹ
    {0xA5B0, 0xA3C9}, {0xA5B4, 0xA3D6}, {0xA5B9, 0xA3D8},  // Ⅰ Ⅴ Ⅹ
    {0xA5C1, 0xA3C1}, {0xA5C2, 0xA3C2}, {0xA5C5, 0xA3C5}, {0xA5C6, 0xA3DA},  // Α Β Ε Ζ
    {0xA5C7, 0xA3C8}, {0xA5C9, 0xA3C9}, {0xA5CA, 0xA3CB}, {0xA5CC, 0xA3CD},  // Η Ι Κ Μ
    {0xA5CD, 0xA3CE}, {0xA5CF, 0xA3CF}, {0xA5D1, 0xA3D0}, {0xA5D3, 0xA3D4},  // Ν Ο Ρ Τ
    {0xA5D4, 0xA3D9}, {0xA5D6, 0xA3D8},                                      // Υ Χ
    {0xA5ED, 0xA3F6}, {0xA5EF, 0xA3EF}, {0xA5F1, 0xA3F0},                    // ν ο ρ
    {0xACA1, 0xA3C1}, {0xACA3, 0xA3C2}, {0xACA6, 0xA3C5}, {0xACAC, 0xA3CB},  // А В Е К
    {0xACAE, 0xA3CD}, {0xACAF, 0xA3C8}, {0xACB0, 0xA3CF}, {0xACB2, 0xA3D0},  // М Н О Р
    {0xACB3, 0xA3C3}, {0xACB4, 0xA3D4}, {0xACB7, 0xA3D8},                    // С Т Х
    {0xACD1, 0xA3E1}, {0xACD6, 0xA3E5}, {0xACE0, 0xA3EF}, {0xACE2, 0xA3F0},  // а е о р
    {0xACE3, 0xA3E3}, {0xACE5, 0xA3F9}, {0xACE7, 0xA3F8},                    // с у х
};

bool isLatinLetter(uint16_t c) {
    return eng::ks::isCapital(c) || eng::ks::isSmallLetter(c);
}

uint16_t firstCodeOf(const RECG *r) {
    return r->candCount > 0 ? r->code[0] : 0;
}

bool lookalikeAt(const RECG *r) {
    return r != nullptr && eng::isForeignLookalike_KSC(firstCodeOf(r));
}

// The Latin reading of a look-alike: its twin; for a box-drawing bar the capital I in a word
// of capitals and the small l otherwise; else, with Latin letters on both sides (inside), its
// best Latin letter candidate; else 0.
uint16_t latinReading(const RECG *r, bool capitals, bool inside) {
    const uint16_t c = firstCodeOf(r);
    if (const uint16_t twin = eng::latinTwinOf_KSC(c); twin != 0) return twin;
    // I and l are drawn alike: the case around tells them apart, not the candidates.
    if (c == kLightBar || c == kHeavyBar) return capitals ? kCapitalI : kSmallL;
    // A letter of a shape of its own (μ of μm) is changed only inside a Latin word.
    if (!inside) return 0;
    for (int i = 1; i < std::min<int>(r->candCount, 10); ++i) {
        if (isLatinLetter(r->code[i])) return r->code[i];
    }
    return 0;
}

bool alphanumericAt(const RECG *r) {
    return r != nullptr && eng::ks::isAlphanumeric(firstCodeOf(r));
}

// A dot after a Latin letter or digit, with none or another one after it, whose centre lies
// near their baseline.
bool dotOnBaseline(const RECG *r, const RECG *before, const RECG *after) {
    // After it: nothing, a letter or digit, or a comma (Co., Ltd.).
    if (!alphanumericAt(before) ||
        (after != nullptr && !alphanumericAt(after) && firstCodeOf(after) != kComma)) {
        return false;
    }
    if (!alphanumericAt(after)) after = before;
    // The higher bottom of the two: a letter with a descender does not lower the baseline.
    const int32_t baseline = std::min(before->box[3], after->box[3]);
    const int32_t height = std::min(before->box[3] - before->box[1], after->box[3] - after->box[1]) + 1;
    const int32_t centre2 = r->box[1] + r->box[3];  // twice the centre
    return 3 * (2 * baseline - centre2) < 2 * height;
}


// Latin letters whose small form is the capital drawn smaller (Ｃ ｃ, Ｗ ｗ): only the height
// in the line tells them apart.
bool isCaseTwin(uint16_t c) {
    const uint16_t capital = eng::ks::isSmallLetter(c) ? static_cast<uint16_t>(c - 0x20) : c;
    switch (capital) {
        case 0xA3C3: case 0xA3CF: case 0xA3D3: case 0xA3D6: case 0xA3D7: case 0xA3D8:
        case 0xA3DA:  // C O S V W X Z
            return true;
        default:
            return false;
    }
}

// Small letters of x-height alone (a e m n r u) and letters of full height (capitals other than
// the twins, b d f h k l).
bool isXHeightLetter(uint16_t c) {
    switch (c) {
        case 0xA3E1: case 0xA3E5: case 0xA3ED: case 0xA3EE: case 0xA3F2: case 0xA3F5:
            return true;
        default:
            return false;
    }
}
bool isFullHeightLetter(uint16_t c) {
    switch (c) {
        case 0xA3E2: case 0xA3E4: case 0xA3E6: case 0xA3E8: case 0xA3EB: case 0xA3EC:
            return true;
        default:
            return eng::ks::isCapital(c) && !isCaseTwin(c);
    }
}

int32_t heightOf(const RECG *r) {
    return r->box[3] - r->box[1] + 1;
}

// The median of the heights of the line's characters that pass the test, 0 when none does.
template <typename Test>
int32_t medianHeight(const RECG *head, Test test) {
    int32_t heights[64];
    int n = 0;
    for (const RECG *r = head->Np; r != head && r != nullptr && n < 64; r = r->Np) {
        if (r->candCount > 0 && test(r->code[0])) heights[n++] = heightOf(r);
    }
    if (n == 0) return 0;
    std::nth_element(heights, heights + n / 2, heights + n);
    return heights[n / 2];
}

// A case twin takes the case its height gives against the line's x-height and full-height
// letters (nothing when the two are within 15 % of each other); with one of the two heights
// alone, the small letter is at most 1.2 x-heights high and the capital at least 0.85 of the
// full height.
void settleCaseBySize(RECG *head) {
    const int32_t xHeight = medianHeight(head, isXHeightLetter);
    const int32_t fullHeight = medianHeight(head, isFullHeightLetter);
    if (xHeight == 0 && fullHeight == 0) return;
    // Both kinds of letter at about one height: the heights tell no case.
    if (xHeight != 0 && fullHeight != 0 && 20 * fullHeight < 23 * xHeight) return;
    for (RECG *r = head->Np; r != head && r != nullptr; r = r->Np) {
        if (r->candCount <= 0 || !isCaseTwin(r->code[0])) continue;
        // Mail and web characters: the post-correction's own size rule decides.
        if (kindByte(r) == KIND_MAIL || kindByte(r) == KIND_URL) continue;
        const int32_t h = heightOf(r);
        bool small;
        if (xHeight != 0 && fullHeight != 0) {
            small = std::abs(h - xHeight) < std::abs(fullHeight - h);
        } else if (xHeight != 0) {
            small = 5 * h <= 6 * xHeight;
        } else {
            small = 20 * h < 17 * fullHeight;
        }
        const uint16_t c = r->code[0];
        const bool isSmall = eng::ks::isSmallLetter(c);
        if (small != isSmall) SetCand(r, static_cast<uint16_t>(small ? c + 0x20 : c - 0x20));
    }
}

// The Hangul syllables KS X 1001 encodes: bit i (byte i / 8, bit i % 8) for U+AC00 + i. They
// lie at 0xB0A1 onwards in the order of their syllable numbers, 94 a row.
constexpr uint8_t kKsSyllables[1397] = {
    0x93, 0x07, 0xFF, 0x3E, 0x11, 0xB0, 0x03, 0x13, 0x01, 0x28, 0x10, 0x11, 0x00, 0x00, 0x93, 0x05,
    0x7B, 0x1E, 0x11, 0xB0, 0x03, 0x97, 0x01, 0x3B, 0x12, 0x11, 0xA0, 0x00, 0x93, 0x95, 0x6B, 0x30,
    0x51, 0xB0, 0x02, 0x11, 0x01, 0x32, 0x30, 0x11, 0xB0, 0x02, 0x11, 0x01, 0x0A, 0x30, 0x79, 0xB8,
    0x06, 0x13, 0x01, 0x30, 0x10, 0x00, 0x80, 0x00, 0x13, 0x01, 0x0B, 0x10, 0x11, 0x00, 0x00, 0x93,
    0x03, 0x2B, 0x10, 0x00, 0x00, 0x00, 0x93, 0x05, 0x6B, 0x74, 0x51, 0xB0, 0x23, 0x13, 0x01, 0x3B,
    0x30, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x70, 0x11, 0xB0, 0x03, 0x13, 0x00, 0x29, 0x10, 0x11,
    0x80, 0x21, 0x01, 0x00, 0x00, 0x30, 0x15, 0xB0, 0x0E, 0x03, 0x01, 0x30, 0x30, 0x00, 0x00, 0x02,
    0x11, 0x01, 0x23, 0x10, 0x00, 0x00, 0x00, 0x13, 0x81, 0x6B, 0x10, 0x10, 0x00, 0x03, 0x13, 0x01,
    0x13, 0x10, 0x11, 0x30, 0x00, 0x01, 0x00, 0x00, 0x30, 0x55, 0xB8, 0x22, 0x00, 0x00, 0x00, 0x30,
    0x11, 0xB0, 0x02, 0x97, 0x07, 0xFB, 0x3A, 0x11, 0xB0, 0x03, 0x13, 0x01, 0x21, 0x00, 0x00, 0x00,
    0x00, 0x1B, 0x0D, 0x3B, 0x38, 0x11, 0xB0, 0x03, 0x13, 0x01, 0x33, 0x11, 0x01, 0x00, 0x00, 0x13,
    0x05, 0x2B, 0x1C, 0x11, 0x00, 0x01, 0x00, 0x00, 0x00, 0x10, 0x11, 0xB0, 0x00, 0x13, 0x01, 0x2A,
    0x30, 0x19, 0xB0, 0x02, 0x01, 0x00, 0x10, 0x10, 0x00, 0x00, 0x00, 0x11, 0x01, 0x03, 0x30, 0x10,
    0x30, 0x02, 0x13, 0x07, 0x6B, 0x14, 0x11, 0x00, 0x00, 0x13, 0x05, 0x2B, 0x74, 0xF9, 0xB8, 0x8F,
    0x13, 0x01, 0x3B, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x70, 0xD9, 0xB0, 0x4A, 0x13, 0x01,
    0x3B, 0x10, 0x11, 0x00, 0x03, 0x11, 0x00, 0x00, 0x30, 0x59, 0xB1, 0x2A, 0x11, 0x01, 0x00, 0x10,
    0x00, 0x00, 0x01, 0x11, 0x01, 0x0B, 0x10, 0x00, 0x00, 0x00, 0x13, 0x01, 0x2B, 0x10, 0x00, 0x00,
    0x01, 0x01, 0x00, 0x20, 0x10, 0x11, 0xA0, 0x02, 0x11, 0x01, 0x21, 0x30, 0x59, 0xB0, 0x02, 0x01,
    0x00, 0x00, 0x30, 0x19, 0xB0, 0x07, 0x13, 0x01, 0x3B, 0x38, 0x11, 0xB0, 0x03, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x13, 0x0D, 0x3B, 0x38, 0x11, 0xB0, 0x03, 0x01, 0x00, 0x10, 0x00, 0x00,
    0x00, 0x00, 0x13, 0x01, 0x20, 0x10, 0x10, 0x00, 0x00, 0x01, 0x00, 0x00, 0x10, 0x01, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x30, 0x11, 0x18, 0x02, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x11, 0x01,
    0x23, 0x00, 0x00, 0x00, 0x00, 0x93, 0x01, 0x0B, 0x10, 0x11, 0x30, 0x00, 0x11, 0x01, 0x2B, 0x30,
    0x11, 0xB0, 0xC7, 0x13, 0x01, 0x3B, 0x30, 0x01, 0x80, 0x02, 0x00, 0x00, 0x00, 0x30, 0x11, 0xB0,
    0x83, 0x13, 0x01, 0x2B, 0x30, 0x11, 0xB0, 0x03, 0x11, 0x00, 0x0A, 0x30, 0x11, 0xB0, 0x02, 0x11,
    0x00, 0x20, 0x00, 0x00, 0x00, 0x01, 0x11, 0x01, 0x2B, 0x10, 0x11, 0xA0, 0x02, 0x13, 0x01, 0x2B,
    0x10, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x30, 0x11, 0x90, 0x02, 0x13, 0x01, 0x2B, 0x30, 0x11,
    0xB0, 0x66, 0x00, 0x00, 0x00, 0x30, 0x11, 0xB0, 0x02, 0xD3, 0x07, 0x6B, 0x3A, 0x11, 0xB0, 0x07,
    0x03, 0x01, 0x20, 0x00, 0x00, 0x00, 0x00, 0x13, 0x05, 0x6B, 0x38, 0x11, 0xB0, 0x03, 0x13, 0x01,
    0xB8, 0x10, 0x00, 0x00, 0x00, 0x1B, 0x05, 0x2B, 0x10, 0x01, 0x00, 0x03, 0x00, 0x00, 0x00, 0x10,
    0x11, 0xA0, 0x02, 0x11, 0x01, 0x0A, 0x70, 0x79, 0xB0, 0xA2, 0x11, 0x01, 0x0A, 0x10, 0x00, 0x00,
    0x00, 0x11, 0x01, 0x00, 0x10, 0x11, 0x90, 0x00, 0x11, 0x01, 0x09, 0x00, 0x00, 0x00, 0x00, 0x93,
    0x05, 0xBB, 0xF2, 0xF9, 0xB0, 0x22, 0x13, 0x01, 0x3B, 0x32, 0x01, 0x20, 0x00, 0x00, 0x00, 0x00,
    0x30, 0x59, 0xB0, 0x06, 0x93, 0x01, 0x3B, 0x30, 0x11, 0xA0, 0x23, 0x11, 0x00, 0x00, 0x70, 0x11,
    0xB0, 0x02, 0x11, 0x00, 0x10, 0x10, 0x00, 0x00, 0x01, 0x13, 0x01, 0x03, 0x10, 0x01, 0x00, 0x00,
    0x93, 0x07, 0x2B, 0x16, 0x10, 0x00, 0x01, 0x01, 0x00, 0x00, 0x30, 0x11, 0x00, 0x02, 0x11, 0x01,
    0x29, 0x30, 0x11, 0xB0, 0x00, 0x00, 0x00, 0x00, 0x30, 0x51, 0xB0, 0x0E, 0x13, 0x05, 0x3B, 0x38,
    0x11, 0xB0, 0x03, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x93, 0x01, 0x39, 0x10, 0x00, 0x00,
    0x02, 0x03, 0x00, 0x3B, 0x00, 0x00, 0x00, 0x00, 0x13, 0x01, 0x23, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x20, 0x30, 0x11, 0x90, 0x02, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x02, 0x11, 0x01, 0x03, 0x00, 0x00,
    0x00, 0x00, 0x13, 0x01, 0x2B, 0xB0, 0x79, 0xB0, 0x23, 0x13, 0x01, 0x3B, 0x30, 0x11, 0xB0, 0x02,
    0x11, 0x01, 0x21, 0xF0, 0xD9, 0xB0, 0x43, 0x13, 0x01, 0x3B, 0x30, 0x11, 0xB0, 0x03, 0x11, 0x01,
    0x20, 0x70, 0x51, 0xB0, 0x22, 0x13, 0x01, 0x20, 0x10, 0x11, 0x90, 0x01, 0x11, 0x01, 0x0B, 0x30,
    0x11, 0xB0, 0x02, 0x93, 0x01, 0xAB, 0x16, 0x00, 0x00, 0x01, 0x13, 0x01, 0x21, 0x30, 0x11, 0xB0,
    0x02, 0x03, 0x01, 0x29, 0x30, 0x31, 0xB0, 0x02, 0x00, 0x00, 0x00, 0x30, 0x19, 0xB8, 0x42, 0x1B,
    0x01, 0x33, 0x38, 0x11, 0x30, 0x03, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x13, 0x05, 0x33,
    0x10, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x93, 0x05, 0x23, 0x30, 0x01,
    0x00, 0x01, 0x01, 0x00, 0x10, 0x10, 0x11, 0x30, 0x00, 0x01, 0x00, 0x00, 0x30, 0x11, 0x30, 0x02,
    0x01, 0x00, 0x10, 0x10, 0x00, 0x00, 0x00, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x13, 0x85,
    0x03, 0x10, 0x11, 0x10, 0x00, 0x13, 0x01, 0x2B, 0x30, 0x77, 0xB8, 0x63, 0x13, 0x01, 0x3B, 0x30,
    0x91, 0xB0, 0xA2, 0x11, 0x01, 0x02, 0x30, 0x7B, 0xF0, 0x57, 0x13, 0x01, 0x2B, 0x70, 0xD1, 0xF0,
    0xE3, 0x11, 0x01, 0x1B, 0x30, 0x71, 0xB9, 0x0A, 0x13, 0x01, 0x3B, 0x30, 0x01, 0x90, 0x02, 0x13,
    0x01, 0x2B, 0x30, 0x11, 0xB0, 0x02, 0x13, 0x07, 0x2B, 0x30, 0x11, 0x30, 0x03, 0x13, 0x01, 0x23,
    0x30, 0x11, 0xB0, 0x02, 0x13, 0x01, 0xAB, 0x30, 0x11, 0xB4, 0xFE, 0x11, 0x01, 0x09, 0x30, 0x71,
    0xB8, 0x47, 0xD3, 0x05, 0x7B, 0x30, 0x11, 0xB0, 0x03, 0x53, 0x01, 0x21, 0x10, 0x11, 0x00, 0x00,
    0x13, 0x05, 0x6B, 0x30, 0x11, 0xB0, 0x02, 0x11, 0x01, 0x33, 0x10, 0x00, 0x00, 0x00, 0x13, 0x05,
    0xEB, 0x38, 0x10, 0xA0, 0x02, 0x01, 0x00, 0x30, 0x10, 0x11, 0xB0, 0x02, 0x13, 0x00, 0x20, 0x30,
    0x71, 0xB0, 0x02, 0x01, 0x00, 0x10, 0x10, 0x00, 0x00, 0x00, 0x13, 0x01, 0x0B, 0x10, 0x11, 0x10,
    0x00, 0x13, 0x01, 0x2B, 0x00, 0x00, 0x00, 0x00, 0x93, 0x05, 0x6B, 0x36, 0x95, 0xB0, 0x03, 0x13,
    0x01, 0x3B, 0x10, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x30, 0x11, 0xB0, 0x03, 0x01, 0x00, 0x20,
    0x10, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x30, 0x11, 0xB0, 0x0A, 0x03, 0x01, 0x10, 0x10, 0x00,
    0x00, 0x01, 0x11, 0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0x13, 0x01, 0x23, 0x10, 0x00, 0x00, 0x03,
    0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x10, 0x00, 0x90, 0x02, 0x00, 0x00,
    0x00, 0x30, 0x11, 0x30, 0x86, 0x53, 0x01, 0x7B, 0x30, 0x11, 0xB0, 0x03, 0x51, 0x01, 0x21, 0x00,
    0x00, 0x00, 0x00, 0x13, 0x01, 0x3B, 0x30, 0x11, 0xB0, 0x02, 0x11, 0x00, 0x10, 0x10, 0x01, 0x00,
    0x02, 0x13, 0x01, 0x2B, 0x10, 0x11, 0x00, 0x02, 0x00, 0x00, 0x00, 0x10, 0x11, 0xB0, 0x02, 0x01,
    0x00, 0x01, 0x30, 0x11, 0xB0, 0x02, 0x01, 0x00, 0x10, 0x10, 0x01, 0x00, 0x00, 0x11, 0x01, 0x2B,
    0x10, 0x11, 0x10, 0x02, 0x13, 0x01, 0x2B, 0x00, 0x00, 0x00, 0x00, 0x93, 0x03, 0x2B, 0x30, 0x11,
    0xB0, 0x02, 0x13, 0x01, 0x3B, 0x30, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x30, 0x19, 0xB0, 0x03,
    0x13, 0x01, 0x2B, 0x10, 0x11, 0xB0, 0x03, 0x01, 0x00, 0x00, 0x30, 0x11, 0xB0, 0x02, 0x13, 0x01,
    0x21, 0x10, 0x00, 0x00, 0x02, 0x01, 0x01, 0x00, 0x10, 0x00, 0x00, 0x00, 0x13, 0x01, 0x2B, 0x10,
    0x11, 0x00, 0x02, 0x01, 0x00, 0x20, 0x30, 0x11, 0xB0, 0x02, 0x11, 0x01, 0x01, 0x30, 0x11, 0x30,
    0x02, 0x00, 0x00, 0x00, 0x30, 0x11, 0xB0, 0x02, 0x13, 0x03, 0x3B, 0x30, 0x11, 0xB0, 0x03, 0x01,
    0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x13, 0x05, 0x3B, 0x30, 0x11, 0xB0, 0x02, 0x11, 0x00, 0x10,
    0x10, 0x01, 0x00, 0x00, 0x13, 0x01, 0x2B, 0x14, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x10, 0x01,
    0x80, 0x02, 0x01, 0x00, 0x00, 0x30, 0x11, 0xB0, 0x02, 0x01, 0x00, 0x10, 0x10, 0x00, 0x00, 0x00,
    0x13, 0x01, 0x23, 0x10, 0x11, 0x10, 0x02, 0x93, 0x05, 0x0B, 0x10, 0x11, 0x30, 0x00, 0x13, 0x01,
    0x2B, 0x70, 0x51, 0xB0, 0x23, 0x13, 0x01, 0x3B, 0x30, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x30,
    0x11, 0xB0, 0x03, 0x13, 0x01, 0x2B, 0x10, 0x11, 0x30, 0x03, 0x01, 0x01, 0x0A, 0x30, 0x11, 0xB0,
    0x02, 0x01, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x11, 0x00, 0x00, 0x10, 0x11, 0xA0, 0x00, 0x93,
    0x05, 0x2B, 0x10, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x10, 0x11, 0x90, 0x00, 0x11, 0x01, 0x29,
    0x10, 0x11, 0xB0, 0x00, 0x00, 0x00, 0x00, 0x30, 0x11, 0xB0, 0x02, 0x13, 0x21, 0x2B, 0x30, 0x11,
    0xB0, 0x03, 0x01, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x13, 0x05, 0x2B, 0x30, 0x11, 0xB0, 0x02,
    0x13, 0x01, 0x3B, 0x10, 0x11, 0x20, 0x00, 0x13, 0x21, 0x2B, 0x32, 0x11, 0x80, 0x02, 0x13, 0x00,
    0x28, 0x30, 0x11, 0xA0, 0x02, 0x11, 0x01, 0x0A, 0x30, 0x11, 0x92, 0x02, 0x11, 0x01, 0x21, 0x30,
    0x11, 0x00, 0x02, 0x13, 0x01, 0x2B, 0x30, 0x11, 0x90, 0x02, 0xD3, 0x03, 0x2B, 0x12, 0x11, 0x30,
    0x02, 0x13, 0x01, 0x2B, 0x00,
};

// The number of KS syllables before byte i of the bit table.
const std::array<uint16_t, 1398> &syllablesBefore() {
    static const std::array<uint16_t, 1398> counts = [] {
        std::array<uint16_t, 1398> out{};
        for (size_t i = 0; i < 1397; ++i) {
            out[i + 1] = static_cast<uint16_t>(out[i] + std::popcount(kKsSyllables[i]));
        }
        return out;
    }();
    return counts;
}

// The syllable number (U+AC00 + n) of a KS syllable code, -1 for another code.
int32_t syllableOf(uint16_t code) {
    const int hi = code >> 8, lo = code & 0xFF;
    if (hi < 0xB0 || hi > 0xC8 || lo < 0xA1 || lo > 0xFE) return -1;
    const int32_t rank = (hi - 0xB0) * 94 + (lo - 0xA1);
    const auto &before = syllablesBefore();
    const size_t byte = static_cast<size_t>(
        std::upper_bound(before.begin(), before.end(), rank) - before.begin() - 1);
    int32_t left = rank - before[byte];
    for (int bit = 0; bit < 8; ++bit) {
        if ((kKsSyllables[byte] >> bit & 1) != 0 && left-- == 0) {
            return static_cast<int32_t>(byte * 8) + bit;
        }
    }
    return -1;
}

// The KS code of syllable number n, 0 when KS X 1001 does not encode it.
uint16_t codeOfSyllable(int32_t n) {
    if (n < 0 || n >= 11172 || (kKsSyllables[n >> 3] >> (n & 7) & 1) == 0) return 0;
    const int32_t rank = syllablesBefore()[static_cast<size_t>(n >> 3)] +
                         std::popcount(static_cast<uint8_t>(kKsSyllables[n >> 3] & ((1u << (n & 7)) - 1)));
    return static_cast<uint16_t>((0xB0 + rank / 94) << 8 | (0xA1 + rank % 94));
}

// Katakana, hanja or capitals drawn as a consonant letter (ロ ㅁ, ス ㅈ, フ ㄱ, 人 ㅅ, Ｅ Ε ㄷ):
// the letter, else the code itself.
uint16_t consonantOfKana(uint16_t code) {
    if (code == 0xABED) return 0xA4B1;
    if (code == 0xABB9) return 0xA4B8;
    if (code == 0xABD5) return 0xA4A1;
    if (code == 0xECD1) return 0xA4B5;
    if (code == 0xA3C5 || code == 0xA5C5) return 0xA4A7;
    return code;
}

// The syllable number that a piece read as code makes with a ㅣ stroke on its right (vowel
// 20; 0 to 7 for the vowel letters ㅏ to ㅖ), -1 when none: a syllable without final consonant whose vowel takes
// the ㅣ stroke (초 최, 겨 계, 흐 희), an initial consonant letter or its katakana look-alike
// (ㅎ 히, ス 지), or a ring read as a letter or mark (ㅇ: 이, ° 이).

int32_t withRightStroke(uint16_t code, int32_t vowel = 20) {
    static constexpr uint16_t kRings[] = {0xA1C6, 0xA1DB, 0xA3B0, 0xA3CF, 0xA3EF, 0xA5CF,
                                          0xA5EF, 0xACB0, 0xACE0, 0xA4B7};
    // Compatibility consonant letters 0xA4A1.. in the order of the initial consonants (0 for
    // the letters that begin no syllable).
    static constexpr int8_t kInitial[30] = {1,  2,  0,  3, 0,  0,  4,  5,  6,  0,
                                            0,  0,  0,  0, 0,  0,  7,  8,  9,  0,
                                            10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    if (std::find(std::begin(kRings), std::end(kRings), code) != std::end(kRings)) {
        return (11 * 21 + vowel) * 28;  // 이 (아)
    }
    code = consonantOfKana(code);
    if (code >= 0xA4A1 && code <= 0xA4BE && kInitial[code - 0xA4A1] != 0) {
        return ((kInitial[code - 0xA4A1] - 1) * 21 + vowel) * 28;
    }
    // A vowel letter joins a consonant only: a syllable already has its vowel.
    if (vowel != 20) return -1;
    const int32_t n = syllableOf(code);
    if (n < 0 || n % 28 != 0) return -1;
    const int32_t own = n / 28 % 21;
    // ㅏ ㅐ, ㅑ ㅒ, ㅓ ㅔ, ㅕ ㅖ, ㅗ ㅚ, ㅘ ㅙ, ㅜ ㅟ, ㅝ ㅞ, ㅡ ㅢ.
    static constexpr int8_t kJoined[21] = {1,  -1, 3,  -1, 5,  -1, 7,  -1, 11, 10, -1,
                                           -1, -1, 16, 15, -1, -1, -1, 19, -1, -1};
    return kJoined[own] < 0 ? -1 : n - own * 28 + kJoined[own] * 28;
}

bool isStrokeLookalike(uint16_t code) {
    static constexpr uint16_t kStrokes[] = {0xA3FC, kHeavyBar, kLightBar, 0xA4D3, kSmallL, kCapitalI};
    return std::find(std::begin(kStrokes), std::end(kStrokes), code) != std::end(kStrokes);
}

bool hangulAt(const RECG *r) {
    return r != nullptr && syllableOf(firstCodeOf(r)) >= 0;
}

// A syllable's right ㅣ stroke cut off and read as a bar (최 as 초 and ┃, 이 as Ο and ｜):
// the two join where the stroke runs the pair's height, the white between them is at most a
// quarter of that height, the pair is about square (at most 1.2 times as wide as high), 0.8 to 1.4 times the median height of the line's syllables
// (those with a final consonant stand higher), and no Latin letter or digit stands beside it.
void joinRightStrokes(RECG *head) {
    const int32_t syllableHeight = medianHeight(head, [](uint16_t c) { return syllableOf(c) >= 0; });
    if (syllableHeight == 0) return;
    for (RECG *a = head->Np; a != head && a != nullptr; a = a->Np) {
        RECG *b = eng::charAfter(a, head);
        if (a->candCount <= 0 || b == nullptr) continue;
        // The stroke: ㅣ (or a bar like it), or a vowel letter ㅏ to ㅖ beside a consonant
        // letter (ス ㅏ: 자, Ｅ ㅐ: 대).
        const bool stroke = isStrokeLookalike(firstCodeOf(b));
        const uint16_t cb = firstCodeOf(b);
        if (!stroke && (cb < kVowelA || cb > kVowelYe)) continue;
        const int32_t n = withRightStroke(firstCodeOf(a), stroke ? 20 : cb - kVowelA);
        const uint16_t joined = codeOfSyllable(n);
        if (joined == 0) continue;
        const RECG *before = eng::charBefore(a, head);
        const RECG *after = eng::charAfter(b, head);
        // A consonant letter (or its kana or hanja look-alike) ending a Hangul word may stand
        // right before a Latin one (홈페이지www: ス and ㅣ).
        const uint16_t first = consonantOfKana(firstCodeOf(a));
        const bool consonantEndingWord = first >= 0xA4A1 && first <= 0xA4BE &&
                                         !isLatinLetter(firstCodeOf(a)) &&
                                         !eng::isForeignLookalike_KSC(firstCodeOf(a)) &&
                                         hangulAt(before);
        if (alphanumericAt(before) || (alphanumericAt(after) && !consonantEndingWord)) continue;
        if (!hangulAt(a) && !hangulAt(before) && !hangulAt(after)) continue;
        const int32_t top = std::min(a->box[1], b->box[1]);
        const int32_t bottom = std::max(a->box[3], b->box[3]);
        const int32_t left = std::min(a->box[0], b->box[0]);
        const int32_t right = std::max(a->box[2], b->box[2]);
        const int32_t h = bottom - top + 1, w = right - left + 1;
        if (10 * heightOf(b) < 7 * h || 5 * w > 6 * h || 5 * h < 4 * syllableHeight ||
            5 * h > 7 * syllableHeight || b->box[0] - a->box[2] > h / 4) {
            continue;
        }
        a->box[0] = left, a->box[1] = top, a->box[2] = right, a->box[3] = bottom;
        SetCand(a, joined);
        deleteRecg(b);
    }
}

// ---- Digits read as a mark or letter of another script ----

constexpr uint16_t kOpenBracket = 0xA3A8;   /* （ */
constexpr uint16_t kCloseBracket = 0xA3A9;  /* ） */

// What stands between the digits of a number: a level stroke (the dash), the full stop, the
// comma, the middle dot, the brackets, the blank.
bool isNumberMark(uint16_t c) {
    return eng::ks::isLevelStroke(c) || c == kFullStop || c == kComma || c == kMiddleDot ||
           c == kOpenBracket || c == kCloseBracket || c == eng::ks::kBlank;
}

// A code of the symbol rows (marks, jamo, roman numerals, Greek, box drawing, units, enclosed
// and raised forms, kana, Cyrillic) that is no digit, Latin letter or number mark: a shape the
// classifier may put first for a digit (З ３, θ ９, ¹ １, Б ５). Hangul syllables, hanja and the
// Latin letters are words of their own and are never taken for one.
bool isDigitStandIn(uint16_t c) {
    return c >= 0xA1A1 && c <= 0xACFE && !eng::ks::isAlphanumeric(c) && !isNumberMark(c);
}

// The first digit among the candidates after the first (up to ten), 0 when none is offered.
uint16_t offeredDigit(const RECG *r) {
    for (int i = 1; i < std::min<int>(r->candCount, 10); ++i) {
        if (eng::ks::isDigit(r->code[i])) return r->code[i];
    }
    return 0;
}

// The digit a code is drawn as: the raised and lowered one to four, the Cyrillic ze (З з, a
// three), the upward arrow (a one with its flag); 0 for another code. (The small be б is a five in some faces and a six in others:
// its candidates decide.)
uint16_t digitTwinOf(uint16_t c) {
    if (c >= 0xA9F6 && c <= 0xA9F9) return static_cast<uint16_t>(0xA3B1 + (c - 0xA9F6));  // ¹..⁴
    if (c >= 0xA9FB && c <= 0xA9FE) return static_cast<uint16_t>(0xA3B1 + (c - 0xA9FB));  // ₁..₄
    if (c == 0xACA9 || c == 0xACD9) return 0xA3B3;  // З з
    if (c == 0xA1E8) return 0xA3B1;                 // ↑
    return 0;
}

// The two digits a code is drawn as when it stands two characters long: Ю ю (a bar and a
// ring) 10; ＂ ″ ∥ (two bars) 11; ⒧ (two arcs about a bar, the outer sides of two rings) 00.
struct DigitPair {
    uint16_t first = 0, second = 0;
};
DigitPair digitPairOf(uint16_t c) {
    if (c == 0xACC0 || c == 0xACF0) return {0xA3B1, 0xA3B0};
    if (c == 0xA3A2 || c == 0xA1C8 || c == 0xA1AB) return {0xA3B1, 0xA3B1};
    if (c == 0xA9D8) return {0xA3B0, 0xA3B0};
    return {};
}

// The digit a stand-in reads as: its twin, else the first digit its candidates offer, 0 none.
uint16_t digitReading(const RECG *r) {
    const uint16_t twin = digitTwinOf(firstCodeOf(r));
    return twin != 0 ? twin : offeredDigit(r);
}

// Whether a character of the run from first to last reads digit first at under half the
// distance the stand-in r gives it: the face draws that digit otherwise.
bool drawnOtherwise(const RECG *r, uint16_t digit, int16_t dist, const RECG *first,
                    const RECG *last) {
    for (const RECG *k = first;; k = k->Np) {
        if (k != r && firstCodeOf(k) == digit && 2 * k->dist[0] < dist) return true;
        if (k == last) return false;
    }
}

// The digit the stand-in r of the run from first to last reads as: its twin; else the first
// digit its candidates offer that the run does not show drawn otherwise (a θ offering ０ and ９
// beside zeros read well is a nine); else the first digit offered.
uint16_t digitInRun(const RECG *r, const RECG *first, const RECG *last) {
    if (const uint16_t twin = digitTwinOf(firstCodeOf(r)); twin != 0) return twin;
    for (int i = 1; i < std::min<int>(r->candCount, 10); ++i) {
        if (eng::ks::isDigit(r->code[i]) && !drawnOtherwise(r, r->code[i], r->dist[i], first, last)) {
            return r->code[i];
        }
    }
    return offeredDigit(r);
}

// The box split at its middle into the pair's first digit and a copy reading its second behind
// it; false when the copy cannot be made (the character keeps its code).
bool splitIntoPair(RECG *r, DigitPair pair) {
    RECG *copy = r;
    if (insertRecgCopyWithCode(&copy, pair.second) != ENG_OK || copy == r) return false;
    SetCand(r, pair.first);
    r->box[2] = (r->box[0] + r->box[2]) / 2;
    copy->box[0] = r->box[2] + 1;
    return true;
}

enum class NumberPart { None, Digit, Mark, StandIn };

NumberPart numberPartOf(const RECG *r) {
    const uint16_t c = firstCodeOf(r);
    if (eng::ks::isDigit(c)) return NumberPart::Digit;
    if (isNumberMark(c)) return NumberPart::Mark;
    if (isDigitStandIn(c) && (digitReading(r) != 0 || digitPairOf(c).first != 0)) {
        return NumberPart::StandIn;
    }
    return NumberPart::None;
}

int32_t alongLine(const RECG *r, bool vertical) {
    return vertical ? r->box[3] - r->box[1] + 1 : r->box[2] - r->box[0] + 1;
}
int32_t acrossLine(const RECG *r, bool vertical) {
    return vertical ? r->box[2] - r->box[0] + 1 : r->box[3] - r->box[1] + 1;
}

// Inside a run that holds only digits, number marks and stand-ins (a twin of a digit, a code
// offering a digit among its candidates, a code drawn as two digits), with two digits or more,
// each stand-in takes its twin, else the digit its candidates offer. One under 0.6 of the
// tallest digit across the line is a mark (a degree ring) and keeps its code. One half as long
// again along the line as the run's widest digit covers two characters: in horizontal writing
// a code drawn as two digits (Ю for 10, ＂ for 11, ⒧ for 00) is split into them, another keeps its code.
// The digits are judged as read, before any stand-in changes.
void settleDigitStandIns(RECG *head, bool vertical) {
    for (RECG *r = head->Np; r != head && r != nullptr; r = r->Np) {
        if (numberPartOf(r) == NumberPart::None) continue;
        RECG *last = r;
        int digits = 0, standIns = 0;
        int32_t widest = 0, tallest = 0;
        for (RECG *k = r;; k = k->Np) {
            const NumberPart part = numberPartOf(k);
            if (part == NumberPart::Digit) {
                ++digits;
                widest = std::max(widest, alongLine(k, vertical));
                tallest = std::max(tallest, acrossLine(k, vertical));
            }
            standIns += part == NumberPart::StandIn;
            last = k;
            RECG *next = eng::charAfter(k, head);
            if (next == nullptr || numberPartOf(next) == NumberPart::None) break;
        }
        if (digits >= 2 && standIns > 0) {
            for (RECG *k = r;; k = k->Np) {
                const bool standIn = numberPartOf(k) == NumberPart::StandIn;
                const bool full = 5 * acrossLine(k, vertical) >= 3 * tallest;
                const bool pairLong = 2 * alongLine(k, vertical) >= 3 * widest;
                if (standIn && full && !pairLong && digitReading(k) != 0) {
                    SetCand(k, digitInRun(k, r, last));
                } else if (standIn && full && pairLong && !vertical &&
                           digitPairOf(firstCodeOf(k)).first != 0) {
                    // Two characters long and drawn as two digits: one and its second digit.
                    const bool end = k == last;
                    if (splitIntoPair(k, digitPairOf(firstCodeOf(k)))) k = k->Np;
                    if (end) last = k;
                }
                if (k == last) break;
            }
        }
        r = last;
    }
}

}  // namespace

uint16_t eng::latinTwinOf_KSC(uint16_t code) {
    const auto it = std::lower_bound(std::begin(kTwins), std::end(kTwins), code,
                                     [](const Twin &t, uint16_t c) { return t.code < c; });
    return it != std::end(kTwins) && it->code == code ? it->latin : 0;
}

bool eng::isForeignLookalike_KSC(uint16_t code) {
    return code == kInvertedBang || code == kLightBar || code == kHeavyBar || (code >= 0xA5A1 && code <= 0xA5AA) ||
           (code >= 0xA5B0 && code <= 0xA5B9) || (code >= 0xA5C1 && code <= 0xA5D8) ||
           (code >= 0xA5E1 && code <= 0xA5F8) || (code >= 0xACA1 && code <= 0xACC1) ||
           (code >= 0xACD1 && code <= 0xACF1);
}

void eng::settleLatinLookalikes_KSC(LINE_FLD *line, int vertical) {
    if (line == nullptr || line->Rrp == nullptr) return;
    RECG *head = line->Rrp;
    // Digits first: a Greek or Cyrillic letter inside a number is no Latin letter.
    settleDigitStandIns(head, vertical != 0);
    // The case of the Latin letters read so far first: a bar between them is I or l by it.
    if (vertical == 0) settleCaseBySize(head);
    for (RECG *r = head->Np; r != head && r != nullptr; r = r->Np) {
        const uint16_t c = firstCodeOf(r);
        if (c == 0) continue;
        if (lookalikeAt(r)) {
            // The whole run is judged by the characters around it, before any of it changes.
            RECG *last = r;
            while (lookalikeAt(charAfter(last, head))) last = last->Np;
            const RECG *before = charBefore(r, head);
            const RECG *after = charAfter(last, head);
            const bool latinBefore = before != nullptr && isLatinLetter(firstCodeOf(before));
            const bool latinAfter = after != nullptr && isLatinLetter(firstCodeOf(after));
            const bool latin = latinBefore || latinAfter;
            // The case of the word: the letter before the run, else the one after it.
            const bool capitals = before != nullptr && isLatinLetter(firstCodeOf(before))
                                      ? eng::ks::isCapital(firstCodeOf(before))
                                      : after != nullptr && eng::ks::isCapital(firstCodeOf(after));
            for (RECG *k = r;; k = k->Np) {
                if (const uint16_t l = latin ? latinReading(k, capitals, latinBefore && latinAfter) : 0; l != 0) SetCand(k, l);
                if (k == last) break;
            }
            r = last;
        }
    }
    // The marks are judged once the look-alike letters around them are Latin.
    for (RECG *r = head->Np; r != head && r != nullptr; r = r->Np) {
        const uint16_t c = firstCodeOf(r);
        if (c == kSoftHyphen) {
            SetCand(r, kMinus);
        } else if ((c == kMiddleDot || c == kDotAbove || c == kBlackCircle) &&
                   dotOnBaseline(r, charBefore(r, head), charAfter(r, head))) {
            SetCand(r, kFullStop);
        } else if (c == kDegree && charBefore(r, head) != nullptr &&
                   eng::ks::isSmallLetter(firstCodeOf(charBefore(r, head)))) {
            // A ring after a small letter is the letter o (a degree follows a number).
            SetCand(r, kSmallO);
        }
    }
    if (vertical == 0) {
        joinRightStrokes(head);
        settleCaseBySize(head);
    }
}
