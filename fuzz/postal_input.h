// The fuzz input of the postal dictionaries and the name readings:
//
//   byte 0      the text's length t in codes (at most 60)
//   2t bytes    the text: big-endian two-byte codes (one recognised line, or a name)
//   the rest    the dictionary file
#ifndef VQ_FUZZ_POSTAL_INPUT_H
#define VQ_FUZZ_POSTAL_INPUT_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vqfuzz {

struct PostalInput {
    std::vector<uint16_t> text;
    const uint8_t *file = nullptr;
    size_t fileSize = 0;
};

inline bool parsePostalInput(const uint8_t *data, size_t size, PostalInput &in) {
    if (size < 1) return false;
    const size_t t = data[0] > 60 ? 60 : data[0];
    if (size < 1 + 2 * t) return false;
    in.text.clear();
    for (size_t i = 0; i < t; ++i) {
        in.text.push_back(static_cast<uint16_t>(data[1 + 2 * i] << 8 | data[2 + 2 * i]));
    }
    in.file = data + 1 + 2 * t;
    in.fileSize = size - 1 - 2 * t;
    return true;
}

// The input of a text (codes) and a file.
inline std::vector<uint8_t> makePostalInput(const std::vector<uint16_t> &text,
                                            const std::vector<uint8_t> &file) {
    std::vector<uint8_t> out{static_cast<uint8_t>(text.size())};
    for (uint16_t c : text) {
        out.push_back(static_cast<uint8_t>(c >> 8));
        out.push_back(static_cast<uint8_t>(c));
    }
    out.insert(out.end(), file.begin(), file.end());
    return out;
}

}  // namespace vqfuzz

#endif
