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
 * codes.
 */
#include "lookalikes_ksc.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "correction/correction.h"
#include "enomen_ksc.h"
#include "enomen_kinds.h"
#include "ksc_code_classes.h"

namespace {

constexpr uint16_t kSoftHyphen = 0xA1A9;  /* ­ */
constexpr uint16_t kMiddleDot = 0xA1A4;   /* · */
constexpr uint16_t kMinus = 0xA3AD;       /* － */
constexpr uint16_t kFullStop = 0xA3AE;    /* ． */
constexpr uint16_t kInvertedBang = 0xA2AE; /* ¡ */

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

// The Latin reading of a look-alike: its twin, else its best Latin letter candidate, else 0.
uint16_t latinReading(const RECG *r) {
    if (const uint16_t twin = eng::latinTwinOf_KSC(firstCodeOf(r)); twin != 0) return twin;
    for (int i = 1; i < std::min<int>(r->candCount, 10); ++i) {
        if (isLatinLetter(r->code[i])) return r->code[i];
    }
    return 0;
}

bool alphanumericAt(const RECG *r) {
    return r != nullptr && eng::ks::isAlphanumeric(firstCodeOf(r));
}

// A middle dot between two Latin letters or digits whose centre lies near their baseline.
bool dotOnBaseline(const RECG *r, const RECG *before, const RECG *after) {
    if (!alphanumericAt(before) || !alphanumericAt(after)) return false;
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

}  // namespace

uint16_t eng::latinTwinOf_KSC(uint16_t code) {
    const auto it = std::lower_bound(std::begin(kTwins), std::end(kTwins), code,
                                     [](const Twin &t, uint16_t c) { return t.code < c; });
    return it != std::end(kTwins) && it->code == code ? it->latin : 0;
}

bool eng::isForeignLookalike_KSC(uint16_t code) {
    return code == kInvertedBang || (code >= 0xA5A1 && code <= 0xA5AA) ||
           (code >= 0xA5B0 && code <= 0xA5B9) || (code >= 0xA5C1 && code <= 0xA5D8) ||
           (code >= 0xA5E1 && code <= 0xA5F8) || (code >= 0xACA1 && code <= 0xACC1) ||
           (code >= 0xACD1 && code <= 0xACF1);
}

void eng::settleLatinLookalikes_KSC(LINE_FLD *line, int vertical) {
    if (line == nullptr || line->Rrp == nullptr) return;
    RECG *head = line->Rrp;
    for (RECG *r = head->Np; r != head && r != nullptr; r = r->Np) {
        const uint16_t c = firstCodeOf(r);
        if (c == 0) continue;
        if (lookalikeAt(r)) {
            // The whole run is judged by the characters around it, before any of it changes.
            RECG *last = r;
            while (lookalikeAt(charAfter(last, head))) last = last->Np;
            const RECG *before = charBefore(r, head);
            const RECG *after = charAfter(last, head);
            const bool latin = (before != nullptr && isLatinLetter(firstCodeOf(before))) ||
                               (after != nullptr && isLatinLetter(firstCodeOf(after)));
            for (RECG *k = r;; k = k->Np) {
                if (const uint16_t l = latin ? latinReading(k) : 0; l != 0) SetCand(k, l);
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
        } else if (c == kMiddleDot && dotOnBaseline(r, charBefore(r, head), charAfter(r, head))) {
            SetCand(r, kFullStop);
        }
    }
    if (vertical == 0) settleCaseBySize(head);
}
