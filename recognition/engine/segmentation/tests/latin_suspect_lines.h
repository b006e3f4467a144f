// Lines that may read as Latin text where kanji and kana were expected: the boxes of a result
// chain (code in Shift_JIS, distance, width; left to right, 2 pixels apart, 40 high) and
// whether isLineLatinSuspect says so. Written once for the base build's test and read again,
// with the codes of the same characters in its code set, by another build's.
#ifndef ENOMEN_LATIN_SUSPECT_LINES_H
#define ENOMEN_LATIN_SUSPECT_LINES_H

#include <stdint.h>

#include <tuple>
#include <vector>

namespace linerules {

struct SuspectLine {
    const char *name;
    std::vector<std::tuple<uint16_t, int16_t, int>> boxes;  // code, distance, width
    int suspect;
};

inline const std::vector<SuspectLine> &latinSuspectLines() {
    using Box = std::tuple<uint16_t, int16_t, int>;
    auto latin = [](int n) { return std::vector<Box>(n, {0x8260, 500, 20}); };
    auto with = [](std::vector<Box> v, Box box) {
        v.insert(v.begin(), box);
        return v;
    };
    static const std::vector<SuspectLine> rows = {
        {"empty", {}, 0},
        {"all Latin", latin(3), 1},
        {"one kanji in eight", with(latin(7), {0x889F, 1600, 20}), 0},
        {"one poor kanji in nine", with(latin(8), {0x889F, 1600, 20}), 1},
        {"one doubtful narrow kanji", with(latin(8), {0x889F, 1000, 20}), 1},
        {"one good kanji", with(latin(8), {0x889F, 900, 20}), 0},
        {"one doubtful wide kanji", with(latin(8), {0x889F, 1000, 40}), 0},
    };
    return rows;
}

}  // namespace linerules

#endif
