/*
 * result_hash.h: a hash of everything an image operation's result record holds, so that tests
 * and benchmarks can compare a result with one recorded earlier.
 *
 *   vqtest::Fnv1a        FNV-1a, 64 bits
 *   vqtest::resultHash   the status and, on success, size, depth, resolutions, palette and every
 *                        row byte (padding included)
 */
#ifndef VQTEST_RESULT_HASH_H
#define VQTEST_RESULT_HASH_H

#include <cstddef>
#include <cstdint>

#include "vktimgio.h"

namespace vqtest {

class Fnv1a {
public:
    void bytes(const void *p, size_t n) {
        const auto *b = static_cast<const unsigned char *>(p);
        for (size_t i = 0; i < n; ++i) {
            h_ ^= b[i];
            h_ *= 0x100000001b3ULL;
        }
    }
    template <class T>
    void value(T v) {
        bytes(&v, sizeof v);
    }
    uint64_t get() const { return h_; }

private:
    uint64_t h_ = 0xcbf29ce484222325ULL;
};

inline uint64_t resultHash(int16_t status, const CPict &p) {
    Fnv1a h;
    h.value(status);
    if (status != VI_OK) return h.get();
    h.value(p.depth);
    h.value(p.width);
    h.value(p.height);
    h.value(p.cje);
    h.value(p.xres);
    h.value(p.yres);
    h.value(p.res);
    h.value(p.palnum);
    for (int16_t i = 0; i < p.palnum && p.palette != nullptr; ++i) {
        h.value(p.palette[i].red);
        h.value(p.palette[i].green);
        h.value(p.palette[i].blue);
    }
    if (p.data != nullptr) h.bytes(p.data, static_cast<size_t>(p.cje) * p.height);
    return h.get();
}

}  // namespace vqtest

#endif
