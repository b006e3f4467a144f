// A scratch folder of one fuzz process (named after the target), removed with its files at
// exit.
#ifndef VQ_FUZZ_SCRATCH_FOLDER_H
#define VQ_FUZZ_SCRATCH_FOLDER_H

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vqfuzz {

inline const std::string &scratchFolder(const char *target) {
    static const std::string name = [target] {
        std::string pattern = std::string("/tmp/") + target + "_XXXXXX";
        const char *made = mkdtemp(pattern.data());
        return made != nullptr ? std::string(made) : std::string();
    }();
    static const bool registered = [] {
        std::atexit([] {
            std::error_code ignored;
            if (!name.empty()) std::filesystem::remove_all(name, ignored);
        });
        return true;
    }();
    (void)registered;
    return name;
}

}  // namespace vqfuzz

#endif
