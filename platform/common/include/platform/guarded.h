/*
 * platform/guarded.h: a value shared by threads behind its own lock.
 *
 *   Guarded           get, set
 *
 * The process-wide settings of the layers and the framework (a replaceable clock, a
 * registered handler, a chosen path) are read and replaced from any thread through it.
 */
#ifndef PLATFORM_GUARDED_H
#define PLATFORM_GUARDED_H

#include <mutex>
#include <utility>

namespace platform {

template <typename T>
class Guarded {
public:
    /* get: a copy of the value. */
    T get() const {
        std::lock_guard<std::mutex> hold(lock_);
        return value_;
    }

    /* set: replaces the value. */
    void set(T value) {
        std::lock_guard<std::mutex> hold(lock_);
        value_ = std::move(value);
    }

private:
    mutable std::mutex lock_;
    T value_{};
};

}  // namespace platform

#endif
