/*
 * second_opinion_flags.cpp: the second-opinion table's flags of one read-back.
 *
 *   flagReadBack, flagClasses
 */
#include "second_opinion_flags.h"

namespace dicgen {

ReadBack flagReadBack(uint16_t drawn, const uint16_t *codes, const int16_t *dists, int32_t count,
                      std::vector<uint8_t> *table) {
    auto flag = [&](uint16_t code) {
        if (code < table->size()) (*table)[code] = 1;
    };
    if (count <= 0) return ReadBack::Wrong;
    if (codes[0] != drawn) {
        flag(drawn);
        flag(codes[0]);
        return ReadBack::Wrong;
    }
    /* The next other code: a code may stand twice (templates of several fonts). */
    for (int32_t i = 1; i < count; ++i) {
        if (codes[i] == drawn) continue;
        if (dists[i] - dists[0] >= kNearTieGap) break;
        flag(drawn);
        flag(codes[i]);
        return ReadBack::NearTie;
    }
    return ReadBack::Right;
}

void flagClasses(const std::vector<uint16_t> &classes, std::vector<uint8_t> *table) {
    for (const uint16_t code : classes) {
        if (code < table->size()) (*table)[code] = 1;
    }
}

}  // namespace dicgen
