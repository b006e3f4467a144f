/*
 * kana_sizes.h: the katakana size table of the look-alike rules.
 *
 *   eng::kanaRole, eng::kanaPartner, eng::kanaHeight, eng::isTableKatakana
 *
 * Every katakana from 0x8340 (ァ) to 0x8396 (ヶ) has a partner role (a small kana names its
 * large partner, a large kana its small partner, the others none) and the height of the kana
 * as a fraction of a full character, measured on printed cards. The rules that tell small and
 * large kana apart compare a character's height against these.
 */
#ifndef ENOMEN_KANA_SIZES_H
#define ENOMEN_KANA_SIZES_H

#include <stdint.h>

namespace eng {

enum class KanaRole { None, Small, Large };

/* 1 for the codes of the table, 0x8340 .. 0x8396. */
inline bool isTableKatakana(uint16_t code) {
    return code >= 0x8340 && code <= 0x8396;
}
/* The partner role of a code (None outside the table). */
KanaRole kanaRole(uint16_t code);
/* The small or large partner of a code, 0 when it has none. */
uint16_t kanaPartner(uint16_t code);
/* The relative height of a code, 0 outside the table. */
double kanaHeight(uint16_t code);

}  // namespace eng

#endif
