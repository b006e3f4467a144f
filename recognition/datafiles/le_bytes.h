/*
 * le_bytes.h: a growing buffer of little-endian values, the common tool of the binary writers.
 *
 *   LeBytes
 */
#ifndef DATAFILES_LE_BYTES_H
#define DATAFILES_LE_BYTES_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace datafiles {

class LeBytes {
public:
    template <class T>
    void put(T value) {
        static_assert(std::endian::native == std::endian::little, "files are little-endian");
        uint8_t raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof raw);
        out_.insert(out_.end(), raw, raw + sizeof raw);
    }
    void zeros(size_t n) { out_.insert(out_.end(), n, 0); }
    void raw(const uint8_t *data, size_t n) { out_.insert(out_.end(), data, data + n); }
    /* The first n values, padded with zeros when there are fewer. */
    template <class T>
    void values(const std::vector<T> &v, size_t n) {
        static_assert(std::endian::native == std::endian::little, "files are little-endian");
        const size_t have = v.size() < n ? v.size() : n;
        const auto *bytes = reinterpret_cast<const uint8_t *>(v.data());
        out_.insert(out_.end(), bytes, bytes + have * sizeof(T));
        zeros((n - have) * sizeof(T));
    }
    size_t size() const { return out_.size(); }
    std::vector<uint8_t> take() { return std::move(out_); }

private:
    std::vector<uint8_t> out_;
};

}  // namespace datafiles

#endif
