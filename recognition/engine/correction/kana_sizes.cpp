/*
 * kana_sizes.cpp: the katakana size table of the look-alike rules.
 *
 *   eng::kanaRole, eng::kanaPartner, eng::kanaHeight
 */
#include "kana_sizes.h"

namespace eng {
namespace {

constexpr uint16_t kFirst = 0x8340;
constexpr int kCount = 0x8397 - kFirst;
constexpr uint16_t kPartnerBase = 0x833F;

/* Per code from ァ: positive, a small kana whose large partner is 0x833F + value; negative, a
 * large kana whose small partner is 0x833F - value; 0, no partner. */
constexpr int8_t kPartner[kCount] = {
    2, -1, 4,   -3, 6,   -5, 8,   -7, 10, -9, -86, 0, 0,  0,   0, 0, -87, 0, 0, 0,  0,  0,
    0, 0,  0,   0,  0,   0,  0,   0,  0,  0,  0,   0, 36, -35, 0, 0, 0,   0, 0, 0,  0,  0,
    0, 0,  0,   0,  0,   0,  0,   0,  0,  0,  0,   0, 0,  0,   0, 0, 0,   0, 0, 0,  0,  0,
    0, 69, -68, 71, -70, 73, -72, 0,  0,  0,  0,   0, 80, 0,   0, 0, 0,   0, 0, 11, 17,
};

/* The height of each kana against a full character (0x837F is no kana). */
constexpr double kHeight[kCount] = {
    0.59402,  0.761073, 0.648158, 0.823234, 0.660402, 0.836597, 0.451895, 0.576221, 0.648603,
    0.82921,  0.817726, 0.84004,  0.844442, 0.873086, 0.819681, 0.866532, 0.827867, 0.852007,
    0.58624,  0.76555,  0.815175, 0.853159, 0.776371, 0.828795, 0.703207, 0.815242, 0.755818,
    0.801571, 0.751169, 0.854862, 0.825473, 0.860802, 0.81517,  0.846694, 0.577995, 0.744482,
    0.845978, 0.783658, 0.862738, 0.819403, 0.832053, 0.821825, 0.538361, 0.72765,  0.861047,
    0.74917,  0.545157, 0.702481, 0.703624, 0.730881, 0.787116, 0.791185, 0.71422,  0.840043,
    0.839341, 0.507659, 0.649444, 0.634576, 0.821453, 0.851977, 0.857159, 0.621762, 0.773985,
    0.0,      0.740651, 0.772232, 0.692823, 0.632329, 0.821163, 0.442024, 0.559531, 0.524746,
    0.667658, 0.792236, 0.821287, 0.738359, 0.732248, 0.591183, 0.573539, 0.735871, 0.848849,
    0.620756, 0.766938, 0.727526, 0.871456, 0.635414, 0.646222,
};

}  // namespace

KanaRole kanaRole(uint16_t code) {
    if (!isTableKatakana(code)) return KanaRole::None;
    const int8_t v = kPartner[code - kFirst];
    return v > 0 ? KanaRole::Small : v < 0 ? KanaRole::Large : KanaRole::None;
}

uint16_t kanaPartner(uint16_t code) {
    if (!isTableKatakana(code)) return 0;
    const int8_t v = kPartner[code - kFirst];
    if (v == 0) return 0;
    return static_cast<uint16_t>(v > 0 ? kPartnerBase + v : kPartnerBase - v);
}

double kanaHeight(uint16_t code) {
    return isTableKatakana(code) ? kHeight[code - kFirst] : 0.0;
}

}  // namespace eng
