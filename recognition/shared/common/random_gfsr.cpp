/*
 * random_gfsr.cpp: the 521-word shift-register random source (capture_helpers.h).
 *
 *   engine_common::seedRandomState, refillRandomState, drawRandom
 */
#include "capture_helpers.h"

namespace engine_common {

namespace {

constexpr int32_t kWords = RANDOM_STATE_WORDS;
constexpr int32_t kLag = 32;  // the second tap

}  // namespace

// Seventeen words of generator top bits start the state; the recurrence extends them to the full
// length.
void seedRandomState(RandomState *state, uint32_t seed) {
    uint32_t *w = state->word;
    uint32_t s = seed;
    uint32_t word = 0;  // carries over from one word to the next
    for (int32_t i = 0; i <= 16; ++i) {
        for (int bit = 0; bit < 32; ++bit) {
            s = s * 1485240501u + 1u;
            word = (word >> 1) | (s & 0x80000000u);
        }
        w[i] = word;
    }
    // Must precede the loop, which reads this word: its low 9 bits move to the top and w[0] fills
    // the other 23.
    w[16] = (w[16] << 23) ^ (w[0] >> 9) ^ w[15];
    for (int32_t k = 17; k < kWords; ++k) w[k] = (w[k - 17] << 23) ^ (w[k - 16] >> 9) ^ w[k - 1];
    for (int i = 0; i < 3; ++i) refillRandomState(state);
    // Makes the first draw refill.
    state->next = kWords;
}

// Works in place and in ascending order: the first 32 words need the old tail, the later ones the
// words already renewed.
void refillRandomState(RandomState *state) {
    uint32_t *w = state->word;
    for (int32_t i = 0; i < kLag; ++i) w[i] ^= w[i + kWords - kLag];
    for (int32_t i = kLag; i < kWords; ++i) w[i] ^= w[i - kLag];
}

uint32_t drawRandom(RandomState *state) {
    if (state->next < 0 || state->next >= kWords) {
        refillRandomState(state);
        state->next = 0;
    }
    return state->word[state->next++];
}

}  // namespace engine_common
