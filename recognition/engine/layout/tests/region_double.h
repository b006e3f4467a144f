// The region classifier scripted per rectangle (region_double.cpp), linked into a layout test
// in place of the real classifyRegionType: the class and the two scores it answers for a
// rectangle, the status it returns, and the rectangles it was asked about.
#ifndef ENOMEN_REGION_DOUBLE_H
#define ENOMEN_REGION_DOUBLE_H

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace regiondouble {

using Rect = std::array<int32_t, 4>;

struct Script {
    std::function<uint16_t(const Rect &)> answer;                   // default: 100, text
    std::function<std::pair<double, double>(const Rect &)> scores;  // default: 0 and 0
    int result = 1;
    std::vector<Rect> asked;
};
Script &script();
void reset();

}  // namespace regiondouble

#endif
