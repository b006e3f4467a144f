// A scratch file of one fuzz process (named after the target), removed at exit.
#ifndef VQ_FUZZ_SCRATCH_FILE_H
#define VQ_FUZZ_SCRATCH_FILE_H

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace vqfuzz {

inline const std::string &scratchFile(const char *target) {
    static const std::string name = [target] {
        std::string pattern = std::string("/tmp/") + target + "_XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd >= 0) close(fd);
        return pattern;
    }();
    static const bool registered = [] {
        std::atexit([] { std::remove(name.c_str()); });
        return true;
    }();
    (void)registered;
    return name;
}

// Writes the input into the scratch file: false when it cannot be written.
inline bool writeScratch(const std::string &path, const uint8_t *data, size_t size) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    // An empty input (a file cut to nothing) writes an empty file; fwrite takes no null.
    const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

}  // namespace vqfuzz

#endif
