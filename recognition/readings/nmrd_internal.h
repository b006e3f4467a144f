/*
 * nmrd_internal.h: what the name-reading library's sources share (namespace nmrd).
 *
 *   State        NmrdState, state
 *   Memory       nmrdCalloc, nmrdRealloc, nmrdFree
 *   Tables       kLookAlikes, kSplitChars, kThreePieceChars and their lookups
 *   Matching     Positions, matchKeyChar, RubyCand, walkRubyTrie, freeRubyCands
 */
#ifndef NMRD_INTERNAL_H
#define NMRD_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "nmrd_ruby.h"

namespace nmrd {

/* The reading dictionary and its open flag (1 while open). */
struct NmrdState {
    FILE *rubyDic = nullptr;
    int16_t open = 0;
};
NmrdState &state();

/* A zero-filled block, null when count x size is 0 or no memory is left. */
void *nmrdCalloc(size_t count, size_t size);
void *nmrdRealloc(void *block, size_t size);
void nmrdFree(void *block);

/* Look-alike rows: a code and up to four look-alikes (0 ends a row). Row 0 is 、. */
constexpr int kLookAlikeRows = 220;
extern const uint16_t kLookAlikes[kLookAlikeRows][5];
/* Split rows: a character and the two pieces recognition may make of it. Row 0 is ｐ. */
constexpr int kSplitRows = 18;
extern const uint16_t kSplitChars[kSplitRows][3];
/* Three-piece rows: 川 and 日. */
constexpr int kThreePieceRows = 2;
extern const uint16_t kThreePieceChars[kThreePieceRows][4];

/* The row of code (its look-alikes at 1..4), null when none. */
const uint16_t *lookAlikeRow(uint16_t code);
/* The split row of code (pieces at 1 and 2), null when none. */
const uint16_t *splitRow(uint16_t code);
/* The three-piece row of code (pieces at 1..3), null when none. */
const uint16_t *threePieceRow(uint16_t code);

/* The input: count positions of step codes, big-endian bytes. */
struct Positions {
    const uint8_t *bytes;
    int count;
    int step;

    /* Candidate k of position p (0 for p outside the input). */
    uint16_t code(int p, int k = 0) const {
        if (p < 0 || p >= count || k < 0 || k >= step) return 0;
        const uint8_t *at = bytes + (static_cast<size_t>(p) * step + k) * 2;
        return static_cast<uint16_t>(at[0] << 8 | at[1]);
    }
};

/*
 * matchKeyChar
 *   in:  positions, from p on (remaining positions p..count-1); key, a dictionary character
 *   out: score, the match's score (lower is better), 0 when none
 *   Return: positions the key covers: 1 direct or look-alike, 2 split in two, 3 in three; 0
 */
int matchKeyChar(const Positions &positions, int p, uint16_t key, int16_t *score);

/* A reading candidate of the walk. */
struct RubyCand {
    char *reading; /* zero-terminated Shift_JIS */
    int matched;   /* positions matched when it was found */
    int meanScore; /* the path's total score over matched */
    RubyCand *next;
};

/*
 * walkRubyTrie
 *   in:  positions from p on; dic, the reading dictionary
 *   out: list, candidates pushed at the head (the deepest match's first)
 *   Return: 1; -111 when a candidate cannot be allocated (the list so far stays)
 * Notes:
 *   1. At each node the entry matching the current position with the least score (the first
 *      of equals); an unreadable or malformed node ends the walk.
 */
int walkRubyTrie(const Positions &positions, int p, FILE *dic, RubyCand **list);
void freeRubyCands(RubyCand **list);

}  // namespace nmrd

#endif
