// card_test_files.h: the card-set tests' small files, written and read whole (text as bytes).
#ifndef VQ3_MAKECARD_CARD_TEST_FILES_H
#define VQ3_MAKECARD_CARD_TEST_FILES_H

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace cardtest {

inline void writeText(const std::filesystem::path &path, const std::string &text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string readText(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace cardtest

#endif
