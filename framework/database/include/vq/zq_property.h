/*
 * vq/zq_property.h: a record property that threads read and replace whole.
 *
 *   Property          get, set
 *   Property types    OptionalText, OptionalInteger
 *   Accessor pairs    VQ_PROPERTY
 *
 * Records of the framework (device, library, stock and settings records, the card record)
 * are shared between threads: the daemon's controller threads update a device record while
 * the inter-process server reads it. Each property is read and replaced atomically; a record
 * as a whole is not locked. Flags and integers live in a std::atomic, the others behind a
 * lock of their own.
 */
#ifndef VQ_ZQ_PROPERTY_H
#define VQ_ZQ_PROPERTY_H

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/guarded.h"

namespace vq {

/* A text or an integer that may be null (absent or SQL NULL). */
using OptionalText = std::optional<std::string>;
using OptionalInteger = std::optional<int64_t>;

/* Texts, lists and other values: behind a lock of their own (platform::Guarded), copyable. */
template <typename T>
class Property {
public:
    Property() = default;
    Property(T value) { value_.set(std::move(value)); }
    Property(const Property &other) { value_.set(other.get()); }
    Property &operator=(const Property &other) {
        if (this != &other) value_.set(other.get());
        return *this;
    }

    /* get: a copy of the value. */
    T get() const { return value_.get(); }

    /* set: replaces the value. */
    void set(T value) { value_.set(std::move(value)); }

private:
    platform::Guarded<T> value_;
};

/* Flags and integers: one atomic word, no lock. */
template <typename T>
requires(std::is_arithmetic_v<T>) class Property<T> {
public:
    Property() = default;
    Property(T value) : value_(value) {}
    Property(const Property &other) : value_(other.get()) {}
    Property &operator=(const Property &other) {
        set(other.get());
        return *this;
    }

    T get() const { return value_.load(std::memory_order_relaxed); }
    void set(T value) { value_.store(value, std::memory_order_relaxed); }

private:
    std::atomic<T> value_{};
};

}  // namespace vq

/*
 * VQ_PROPERTY(Type, getter, setter): declares, in a class's public part, the property member
 * getter_ (a Property<Type>) with its getter and its setter (a plain store). Records with many
 * plain properties use it; hand-written accessors are spelt out instead.
 */
#define VQ_PROPERTY(Type, getter, setter) \
    Type getter() const {                 \
        return getter##_.get();           \
    }                                     \
    void setter(Type value) {             \
        getter##_.set(std::move(value));  \
    }                                     \
                                          \
private:                                  \
    ::vq::Property<Type> getter##_;       \
                                          \
public:

#endif
