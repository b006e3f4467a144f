// The 521-word shift-register random source: seeded draws and one refill of a known state.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "capture_helpers.h"

namespace {

uint64_t fnv1a(const std::vector<uint32_t> &words) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint32_t v : words)
        for (int b = 0; b < 4; ++b) h = (h ^ ((v >> (8 * b)) & 0xFF)) * 0x100000001b3ull;
    return h;
}

TEST(RandomSource, SeededDrawsFollowTheRecurrences) {
    // Values computed once, apart from this code, from the seeding and refill recurrences:
    // some draws and an FNV-1a hash over the little-endian bytes of the first 1,100.
    struct Case {
        uint32_t seed;
        uint32_t d0, d1, d5, d520, d521, d1099;
        uint64_t hash;
    };
    const Case cases[] = {
        {11, 0x5da86a2bu, 0x89e1ce76u, 0xdbd21c69u, 0xafb157d1u, 0x8623d0aeu, 0x88be6aa2u,
         0xec56adcdc3a7ef9aull},
        {121101, 0x94569f5du, 0x3cac9df2u, 0xdb1c5357u, 0xba771e25u, 0x8a294e61u, 0x09a2d07bu,
         0xd1b4257acba81865ull},
    };
    for (const Case &c : cases) {
        engine_common::RandomState state;
        engine_common::seedRandomState(&state, c.seed);
        std::vector<uint32_t> draws;
        for (int i = 0; i < 1100; ++i) draws.push_back(engine_common::drawRandom(&state));
        EXPECT_EQ(draws[0], c.d0) << c.seed;
        EXPECT_EQ(draws[1], c.d1) << c.seed;
        EXPECT_EQ(draws[5], c.d5) << c.seed;
        EXPECT_EQ(draws[520], c.d520) << c.seed;
        EXPECT_EQ(draws[521], c.d521) << c.seed;
        EXPECT_EQ(draws[1099], c.d1099) << c.seed;
        EXPECT_EQ(fnv1a(draws), c.hash) << c.seed;
    }
    // The default seed is the layout's.
    engine_common::RandomState state;
    engine_common::seedRandomState(&state);
    EXPECT_EQ(engine_common::drawRandom(&state), 0x94569f5du);
}

TEST(RandomSource, ARefillOfAKnownState) {
    // Word i = i x 2654435761 (mod 2^32); after one refill, values computed apart.
    engine_common::RandomState state;
    for (uint32_t i = 0; i < engine_common::RANDOM_STATE_WORDS; ++i)
        state.word[i] = i * 2654435761u;
    engine_common::refillRandomState(&state);
    EXPECT_EQ(state.word[0], 0x37f77319u);
    EXPECT_EQ(state.word[31], 0x481893e7u);
    EXPECT_EQ(state.word[32], 0xf1184539u);
    EXPECT_EQ(state.word[63], 0xa7be6168u);
    EXPECT_EQ(state.word[64], 0x7cc62979u);
    EXPECT_EQ(state.word[520], 0x0d6c3729u);
    EXPECT_EQ(fnv1a(std::vector<uint32_t>(state.word, state.word + 521)), 0x06cdf966afb20d8bull);
}

}  // namespace
