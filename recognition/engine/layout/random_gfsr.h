/*
 * random_gfsr.h: a 521-word generalised feedback shift register (taps 521 and 32) with a fixed
 * seed, for samples that must be the same on every run over the same page.
 *
 *   RandomState, seedRandomState, refillRandomState, drawRandom
 *
 * The state record belongs to the caller; nothing here is process-wide and nothing depends on
 * the engine, so the capture library can take the same source.
 */
#ifndef ENOMEN_RANDOM_GFSR_H
#define ENOMEN_RANDOM_GFSR_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { RANDOM_STATE_WORDS = 521 };

typedef struct RandomState {
    uint32_t word[RANDOM_STATE_WORDS];
    int32_t next; /* the word the next draw takes; RANDOM_STATE_WORDS: refill first */
} RandomState;

/*
 * seedRandomState
 *   out: state, seeded from 121101
 * Notes:
 *   1. The linear congruential generator s = s x 1485240501 + 1 (mod 2^32) runs from 121101;
 *      each of words 0 .. 16 takes the top bits of 32 successive states (the word shifted
 *      right by one, the new state's top bit put into bit 31). Then word 16 = (word 16 << 23)
 *      ^ (word 0 >> 9) ^ word 15 and word k = (word k-17 << 23) ^ (word k-16 >> 9) ^ word k-1
 *      for k = 17 .. 520.
 *   2. The state is then refilled three times; the first draw refills once more.
 */
void seedRandomState(RandomState *state);

/* All 521 words regenerated: word i ^= word i+489 for i < 32, then word i ^= word i-32. */
void refillRandomState(RandomState *state);

/* The next word: words 0, 1, ... 520 in turn, the state refilled before word 0. */
uint32_t drawRandom(RandomState *state);

#ifdef __cplusplus
}
#endif

#endif
