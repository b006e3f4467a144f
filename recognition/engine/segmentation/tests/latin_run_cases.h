// The comparison of a Latin run's two readings: the old records and the new ones (box, code
// in Shift_JIS, distance) and what the comparison answers. Written once for the base build's
// test and read again, with the codes of the same characters in its code set, by another
// build's.
#ifndef ENOMEN_LATIN_RUN_CASES_H
#define ENOMEN_LATIN_RUN_CASES_H

#include <stdint.h>

#include <vector>

namespace latinruns {

// Old and new records as rows {left, top, right, bottom, code, distance}.
struct Row {
    int32_t left, top, right, bottom;
    uint16_t code;
    int16_t dist;
};

struct CompareCase {
    const char *what;
    std::vector<Row> olds, news;
    int replaces;
    uint16_t firstNewAfter;  // the first new record's code afterwards
};

inline const std::vector<CompareCase> &compareCases() {
    constexpr uint16_t kKanji = 0x8ED0;  // 社
    constexpr uint16_t kCapA = 0x8260;
    static const std::vector<CompareCase> cases = {
        {"the same codes", {{10, 10, 39, 49, kCapA, 1400}}, {{10, 10, 39, 49, kCapA, 500}}, 1, kCapA},
        {"a better letter stays new", {{10, 10, 39, 49, 0x8262, 1400}}, {{10, 10, 39, 49, kCapA, 500}}, 1, kCapA},
        {"a worse letter takes the old reading", {{10, 10, 39, 49, 0x8262, 1000}},
         {{10, 10, 39, 49, kCapA, 1800}}, 1, 0x8262},
        {"ｅ against an old ｏ takes the old", {{10, 10, 39, 49, 0x828F, 1400}},
         {{10, 10, 39, 49, 0x8285, 500}}, 1, 0x828F},
        {"two stacked new boxes against one old",
         {{10, 10, 39, 49, kKanji, 1300}},
         {{10, 10, 39, 25, kCapA, 500}, {10, 30, 39, 49, kCapA, 500}}, 0, kCapA},
        {"two new letters for one wide old box",
         {{10, 10, 69, 49, kKanji, 1500}},
         {{10, 10, 38, 49, kCapA, 500}, {41, 10, 69, 49, 0x8261, 500}}, 1, kCapA},
    };
    return cases;
}

}  // namespace latinruns

#endif
