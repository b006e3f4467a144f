// The second-opinion table's flags: what one level-2 read-back flags, and the classes flagged
// whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "second_opinion_flags.h"

namespace {

constexpr uint16_t kThree = 0x8252;  // ３
constexpr uint16_t kFive = 0x8254;   // ５
constexpr uint16_t kEight = 0x8257;  // ８
constexpr uint16_t kNine = 0x8258;   // ９

struct ReadCase {
    const char *what;
    std::vector<uint16_t> codes;
    std::vector<int16_t> dists;
    dicgen::ReadBack expected;
    std::vector<uint16_t> flagged;
};

TEST(DicgenSecondOpinionFlags, AReadBackFlagsMisreadsAndNearTiesOnly) {
    using dicgen::ReadBack;
    const int16_t gap = dicgen::kNearTieGap;
    const ReadCase cases[] = {
        {"nothing read", {}, {}, ReadBack::Wrong, {}},
        {"read as another", {kFive, kThree}, {1400, 1420}, ReadBack::Wrong, {kThree, kFive}},
        {"right, the next far", {kThree, kFive}, {1400, static_cast<int16_t>(1400 + gap)},
         ReadBack::Right, {}},
        {"right, the next just within", {kThree, kFive},
         {1400, static_cast<int16_t>(1400 + gap - 1)}, ReadBack::NearTie, {kThree, kFive}},
        {"right alone", {kThree}, {1400}, ReadBack::Right, {}},
        // A second template of the same code is no rival: the next other code decides.
        {"right twice, then a near other", {kThree, kThree, kEight}, {1400, 1401, 1420},
         ReadBack::NearTie, {kThree, kEight}},
        {"right twice, then a far other", {kThree, kThree, kEight}, {1400, 1401, 1900},
         ReadBack::Right, {}},
        // Only the first other code counts, not a later one within the gap of the first.
        {"right, a far other, then a near-looking later one", {kThree, kFive, kNine},
         {1400, 1500, 1420}, ReadBack::Right, {}},
    };
    for (const ReadCase &c : cases) {
        std::vector<uint8_t> table(65535, 0);
        const ReadBack read =
            dicgen::flagReadBack(kThree, c.codes.data(), c.dists.data(),
                                 static_cast<int32_t>(c.codes.size()), &table);
        EXPECT_EQ(read, c.expected) << c.what;
        std::vector<uint16_t> flagged;
        for (size_t code = 0; code < table.size(); ++code) {
            if (table[code] != 0) flagged.push_back(static_cast<uint16_t>(code));
        }
        EXPECT_EQ(flagged, c.flagged) << c.what;
    }
}

TEST(DicgenSecondOpinionFlags, FlagsAddUpAndStayWithinTheTable) {
    std::vector<uint8_t> table(65535, 0);
    const uint16_t codes[] = {kFive, kThree};
    const int16_t dists[] = {1400, 1420};
    dicgen::flagReadBack(kNine, codes, dists, 2, &table);  // ９ read as ５
    dicgen::flagClasses({kEight, 0xFFFF}, &table);          // the last code lies beyond it
    EXPECT_EQ(std::count(table.begin(), table.end(), 1), 3);
    EXPECT_EQ(table[kNine], 1);
    EXPECT_EQ(table[kFive], 1);
    EXPECT_EQ(table[kEight], 1);
    EXPECT_EQ(table[kThree], 0);  // the runner-up of a misread is not flagged
    // A short table: a code beyond it is skipped, not written past the end.
    std::vector<uint8_t> shortTable(0x8253, 0);
    dicgen::flagReadBack(kThree, codes, dists, 2, &shortTable);
    EXPECT_EQ(shortTable[kThree], 1);
    EXPECT_EQ(std::count(shortTable.begin(), shortTable.end(), 1), 1);
}

}  // namespace
