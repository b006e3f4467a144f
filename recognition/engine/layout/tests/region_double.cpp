// The region classifier as the layout's tests script it (region_double.h).
#include "region_double.h"

#include "enomen.h"

namespace regiondouble {

Script &script() {
    static Script s;
    return s;
}

void reset() {
    script() = Script{};
}

}  // namespace regiondouble

extern "C" int classifyRegionType(uint16_t *regionClass, const CPict *, const int32_t *rect,
                                  double *score1, double *score2) {
    auto &s = regiondouble::script();
    const std::array<int32_t, 4> r{rect[0], rect[1], rect[2], rect[3]};
    s.asked.push_back(r);
    if (s.result != 1) return s.result;
    *regionClass = s.answer ? s.answer(r) : 100;
    const std::pair<double, double> sc = s.scores ? s.scores(r) : std::pair{0.0, 0.0};
    if (score1 != nullptr) *score1 = sc.first;
    if (score2 != nullptr) *score2 = sc.second;
    return 1;
}
