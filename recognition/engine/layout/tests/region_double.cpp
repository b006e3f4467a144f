// The region classifier as the block steps' tests script it (block_test_support.h).
#include <array>

#include "block_test_support.h"

namespace regiondouble {

Script &script() {
    // One object for the whole program, so what a test sets here is what the classifier below
    // answers with.
    static Script s;
    return s;
}

void reset() {
    // Drops the recorded rectangles together with the scripted answers.
    script() = Script{};
}

}  // namespace regiondouble

extern "C" int classifyRegionType(uint16_t *regionClass, const CPict *, const int32_t *rect,
                                  double *score1, double *score2) {
    auto &s = regiondouble::script();
    const std::array<int32_t, 4> r{rect[0], rect[1], rect[2], rect[3]};
    // Recorded before the status is looked at, so failing calls are listed too.
    s.asked.push_back(r);
    if (s.result != 1) return s.result;
    *regionClass = s.answer ? s.answer(r) : 100;
    if (score1 != nullptr) *score1 = s.score1;
    if (score2 != nullptr) *score2 = 0;
    return 1;
}
