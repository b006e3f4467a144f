/*
 * scratch_block.h: a block of n elements from MALLOC, freed when it goes out of scope.
 *
 *   ScratchBlock   n elements from MALLOC
 *
 * Image records held for a scope are vkt::OwnedPict (vkt_owned_pict.h).
 */
#ifndef WARPCROP_SCRATCH_BLOCK_H
#define WARPCROP_SCRATCH_BLOCK_H

#include <cstddef>

#include "vktalloc9.h"
#include "vkt_owned_pict.h"
#include "vktimgio.h"

namespace cap {

template <class T>
class ScratchBlock {
public:
    /* n elements, uninitialised; get() is null when none could be had (n <= 0 takes one). */
    explicit ScratchBlock(long n) : bytes_(sizeof(T) * static_cast<unsigned long>(n > 0 ? n : 1)) {
        p_ = static_cast<T *>(MALLOC(bytes_));
    }
    ScratchBlock(const ScratchBlock &) = delete;
    ScratchBlock &operator=(const ScratchBlock &) = delete;
    ~ScratchBlock() {
        if (p_) FREE(p_, bytes_);
    }
    T *get() const { return p_; }
    T &operator[](long i) const { return p_[i]; }

private:
    unsigned long bytes_;
    T *p_ = nullptr;
};

}  // namespace cap

#endif
