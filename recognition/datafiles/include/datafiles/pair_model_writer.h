/*
 * datafiles/pair_model_writer.h: the writer of the company-name character-pair model
 * "bigram.data".
 *
 *   CharacterPairs, characterPairBytes
 *
 * Little-endian without padding: N (s32); the model index of every two-byte code (65,536
 * u16, 0xFFFF for a code not in the model); the (N + 1) x (N + 1) pair counts (s32, row =
 * first character); the N character counts (s32); the N codes (u16); the N + 1 texts of three
 * bytes (lead byte, trail byte, 0; the last all zero).
 */
#ifndef DATAFILES_PAIR_MODEL_WRITER_H
#define DATAFILES_PAIR_MODEL_WRITER_H

#include <cstdint>
#include <tuple>
#include <vector>

namespace datafiles {

struct CharacterPairs {
    std::vector<uint16_t> codes; /* model characters; the position is the index */
    std::vector<int32_t> counts; /* occurrences of each */
    std::vector<std::tuple<uint16_t, uint16_t, int32_t>> pairs; /* first, second code, count */

    /* Adds a character (once) and returns its index. */
    int add(uint16_t code, int32_t count);
    /* The count of code a followed by code b; both are added when missing (count 0). */
    void pair(uint16_t a, uint16_t b, int32_t count);
};

std::vector<uint8_t> characterPairBytes(const CharacterPairs &model);

}  // namespace datafiles

#endif
