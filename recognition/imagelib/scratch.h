/*
 * scratch.h: zero-filled working arrays that live for one operation.
 *
 *   vi::Scratch
 *
 * Working buffers come from the system allocator, or from the image allocator where an
 * operation's callers expect them from there; either way they are released when the
 * array goes out of scope.
 */
#ifndef VKTIMGIO_SCRATCH_H
#define VKTIMGIO_SCRATCH_H

#include <cstddef>
#include <cstdlib>

#include "image_alloc.h"

namespace vi {

enum class Heap { System, Image };

// count zero-filled elements of a trivial type; null (false) when the memory cannot be had or
// count is 0.
template <class T, Heap H = Heap::System>
class Scratch {
public:
    explicit Scratch(size_t count) {
        if (count == 0) return;
        p_ = static_cast<T *>(H == Heap::System ? std::calloc(count, sizeof(T))
                                                : imageCalloc(count, sizeof(T)));
    }
    ~Scratch() {
        if constexpr (H == Heap::System) {
            std::free(p_);
        } else {
            imageFree(p_);
        }
    }
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;

    explicit operator bool() const { return p_ != nullptr; }
    T *get() const { return p_; }
    T &operator[](size_t i) const { return p_[i]; }

private:
    T *p_ = nullptr;
};

}  // namespace vi

#endif
