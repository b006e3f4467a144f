/*
 * datafiles/latin_writer.h: the writer of the Latin classifier's dictionary
 * "quorv10english.lin".
 *
 *   LatinClass, LatinDictionary, kLatinFeatureSize, latinDictionaryBytes
 *
 * Little-endian without padding: h0, h1 (float), D, S, L (s16), D projection rows of L floats,
 * the class count N (s32), A, B (float), N class records (code, kind, attribute, reserved,
 * parameter 1, parameter 2, norm, D floats), then E and C (float).
 */
#ifndef DATAFILES_LATIN_WRITER_H
#define DATAFILES_LATIN_WRITER_H

#include <cstdint>
#include <vector>

namespace datafiles {

/* Values of the Latin feature, the bound of D, S and L. */
constexpr int kLatinFeatureSize = 457;

/* One class: kind 0 takes no part in recognition; attribute bit 0x20 marks a sequence code. */
struct LatinClass {
    uint16_t code = 0;
    uint8_t kind = 1;
    uint8_t attribute = 0;
    uint32_t reserved = 0;
    float parameter1 = 0;
    float parameter2 = 0;
    float norm = 0;         /* 0: computed when loaded */
    std::vector<float> vec; /* D values */
};

struct LatinDictionary {
    float h0 = 1, h1 = 1; /* divisors of the two power tables */
    uint16_t D = 0, S = 0, L = 0;
    std::vector<std::vector<float>> projection; /* D rows of L values */
    float A = 0, B = 1, C = 1, E = 0;           /* the distance scale */
    std::vector<LatinClass> classes;
};

/* The file's bytes; rows and class vectors are written as given, padded with 0 or cut to L and
 * D values. */
std::vector<uint8_t> latinDictionaryBytes(const LatinDictionary &dic);

/* The identity projection of size n (D = L = n, S = 0). */
std::vector<std::vector<float>> identityProjection(int n);

}  // namespace datafiles

#endif
