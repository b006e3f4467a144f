// The file mutation of the classifier-set targets: a data file of a writer-made set is cut,
// overwritten in a region or replaced, as the fuzzed input says.
#ifndef VQ_FUZZ_SET_FILE_MUTATION_H
#define VQ_FUZZ_SET_FILE_MUTATION_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace vqfuzz {

inline uint32_t le32(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A file's bytes (none when it cannot be read).
inline std::vector<uint8_t> fileBytes(const std::string &path) {
    std::vector<uint8_t> bytes;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        uint8_t chunk[65536];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
            bytes.insert(bytes.end(), chunk, chunk + n);
        std::fclose(f);
    }
    return bytes;
}

// The input data[0 .. size) (size >= 2; data[0] chose the file) applied to original: for a
// binary file with at least six bytes of input the second byte chooses a cut (a little-endian
// uint32 count of bytes taken from the end) or an overwrite (a little-endian uint32 position,
// modulo the size, and the rest of the input written there); otherwise the file is replaced by
// the input after its second byte.
inline std::vector<uint8_t> mutatedFile(const std::vector<uint8_t> &original, bool binary,
                                        const uint8_t *data, size_t size) {
    std::vector<uint8_t> file;
    if (binary && size >= 6) {
        file = original;
        const uint32_t value = le32(data + 2);
        if (data[1] % 2 == 0) {
            file.resize(file.size() - std::min<size_t>(value, file.size()));
        } else if (!file.empty()) {
            const size_t position = value % file.size();
            const size_t fits = std::min(size - 6, file.size() - position);
            std::memcpy(file.data() + position, data + 6, fits);
        }
    } else {
        file.assign(data + 2, data + size);
    }
    return file;
}

}  // namespace vqfuzz

#endif
