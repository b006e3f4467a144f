// Memo blocks for tests: 16,384 bytes of little-endian words written stroke by stroke.
#ifndef VQ_MEMO_BLOCK_H
#define VQ_MEMO_BLOCK_H

#include <cstdint>
#include <utility>
#include <vector>

namespace vqtest {

class MemoBlock {
public:
    MemoBlock() : bytes_(16384, 0) {}

    // word: the 16-bit value at the offset, little-endian.
    MemoBlock &word(size_t offset, uint16_t value) {
        bytes_[offset] = uint8_t(value);
        bytes_[offset + 1] = uint8_t(value >> 8);
        return *this;
    }

    // stroke: appends a stroke (draw mode, width code, RGB565 colour, points) and counts it.
    MemoBlock &stroke(int drawMode, int widthCode, uint16_t color,
                      const std::vector<std::pair<int, int>> &points) {
        word(at_, uint16_t(drawMode << 15 | widthCode << 13 | points.size()));
        word(at_ + 2, color);
        at_ += 4;
        for (const auto &[x, y] : points) {
            word(at_, uint16_t(x)).word(at_ + 2, uint16_t(y));
            at_ += 4;
        }
        ++count_;
        return word(2, uint16_t((header_ & 0xC000) | count_));
    }

    // background: the mode in the header's top bits.
    MemoBlock &background(int mode) {
        header_ = uint16_t(mode << 14);
        return word(2, uint16_t(header_ | count_));
    }

    const std::vector<uint8_t> &bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    size_t at_ = 4;
    uint16_t count_ = 0;
    uint16_t header_ = 0;
};

}  // namespace vqtest

#endif
