/*
 * bounded_cache.h: a map of values under byte-string keys, emptied whole when it would pass its
 * count of entries or bytes of keys. The classifiers keep what they computed for a box in one
 * (the box's features, its fine list): a line's boxes are read more than once, and a card's
 * boxes fit in a few megabytes.
 *
 * The caller builds the key in key(), then finds or inserts under it.
 */
#ifndef ENOMEN_BOUNDED_CACHE_H
#define ENOMEN_BOUNDED_CACHE_H

#include <cstddef>
#include <string>
#include <unordered_map>

namespace eng {

template <typename Value, size_t MostEntries, size_t MostKeyBytes>
class BoundedCache {
public:
    /* The key of the next find or insert, to be built by the caller. */
    std::string &key() { return key_; }
    /* The value under key(), or null. */
    Value *find() {
        const auto it = values_.find(key_);
        return it == values_.end() ? nullptr : &it->second;
    }
    /* A default value under key(), the cache emptied first when it is full. The reference stays
     * valid until the next insert or clear. */
    Value &insert() {
        if (values_.size() >= MostEntries || keyBytes_ + key_.size() > MostKeyBytes) clear();
        keyBytes_ += key_.size();
        Value &v = values_[key_];
        v = Value{};
        return v;
    }
    void clear() {
        values_.clear();
        keyBytes_ = 0;
    }
    size_t size() const { return values_.size(); }

private:
    std::unordered_map<std::string, Value> values_;
    std::string key_;
    size_t keyBytes_ = 0;
};

}  // namespace eng

#endif
