// The fuzz input of the name-reading library's address side:
//
//   byte 0      the address's length t in codes (at most 60)
//   2t bytes    the address: big-endian two-byte codes
//   then five files, each a 4-byte big-endian length and its bytes (a length past the input's
//   end takes what is left): "NMRDtoshi_b.dic", "NMRDtoshi_mb.dic", "NMRDzip_b.dic",
//   "NMRDaddr_b.dic" and "NMRDbanchi.dic"
#ifndef VQ_FUZZ_ADDRESS_INPUT_H
#define VQ_FUZZ_ADDRESS_INPUT_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "../postal_input.h"

namespace vqfuzz {

constexpr int kAddressFiles = 5;
constexpr const char *kAddressFileNames[kAddressFiles] = {
    "NMRDtoshi_b.dic", "NMRDtoshi_mb.dic", "NMRDzip_b.dic", "NMRDaddr_b.dic", "NMRDbanchi.dic"};

struct AddressInput {
    std::vector<uint16_t> text;
    std::array<std::vector<uint8_t>, kAddressFiles> files;
};

inline bool parseAddressInput(const uint8_t *data, size_t size, AddressInput &in) {
    PostalInput postal;
    if (!parsePostalInput(data, size, postal)) return false;
    in.text = postal.text;
    const uint8_t *at = postal.file;
    size_t left = postal.fileSize;
    for (auto &file : in.files) {
        file.clear();
        if (left < 4) continue;
        size_t n = static_cast<size_t>(at[0]) << 24 | static_cast<size_t>(at[1]) << 16 |
                   static_cast<size_t>(at[2]) << 8 | at[3];
        at += 4;
        left -= 4;
        if (n > left) n = left;
        file.assign(at, at + n);
        at += n;
        left -= n;
    }
    return true;
}

inline std::vector<uint8_t> makeAddressInput(
    const std::vector<uint16_t> &text,
    const std::array<std::vector<uint8_t>, kAddressFiles> &files) {
    std::vector<uint8_t> rest;
    for (const auto &file : files) {
        const size_t n = file.size();
        for (int shift = 24; shift >= 0; shift -= 8) rest.push_back(static_cast<uint8_t>(n >> shift));
        rest.insert(rest.end(), file.begin(), file.end());
    }
    return makePostalInput(text, rest);
}

}  // namespace vqfuzz

#endif
