/*
 * replay_main.cpp: runs a fuzz target's entry point once over each input it is given.
 *
 *   main   each argument is a file, or a folder whose files are read in name order
 *
 * The test configuration links every fuzz target with this in place of libFuzzer's driver, so
 * the seeds are replayed under the test build's sanitizers. A crash, a trap or a sanitizer
 * report ends the process with a failure; otherwise it prints how many inputs ran.
 */
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

// The files named by one argument: the file itself, or a folder's regular files by name.
std::vector<std::filesystem::path> inputsOf(const std::filesystem::path &argument) {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    if (!std::filesystem::is_directory(argument, error)) {
        found.push_back(argument);
        return found;
    }
    for (const auto &entry : std::filesystem::directory_iterator(argument, error)) {
        if (entry.is_regular_file(error)) found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s INPUT|FOLDER ...\n", argv[0]);
        return 2;
    }
    int ran = 0;
    for (int i = 1; i < argc; ++i) {
        for (const std::filesystem::path &path : inputsOf(argv[i])) {
            std::ifstream in(path, std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "%s: cannot read\n", path.c_str());
                return 1;
            }
            std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                       std::istreambuf_iterator<char>()};
            // libFuzzer hands an empty input a valid pointer too.
            static const uint8_t none = 0;
            LLVMFuzzerTestOneInput(bytes.empty() ? &none : bytes.data(), bytes.size());
            ++ran;
        }
    }
    if (ran == 0) {
        std::fprintf(stderr, "no inputs\n");
        return 1;
    }
    std::printf("%d inputs passed\n", ran);
    return 0;
}
