/*
 * readings_command.cpp: vq3-dicgen readings KANJIDIC OUT.cpp, the per-kanji reading table of
 * the kana readings library as its C++ source, made from kanjidic.
 *
 *   runReadings
 */
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "readings_command.h"

#include "kanji_readings.h"

namespace dicgen {

int runReadings(const std::vector<std::string_view> &args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: vq3-dicgen readings KANJIDIC OUT.cpp\n");
        return 2;
    }
    const std::string in(args[0]), out(args[1]);
    std::ifstream file(in, std::ios::binary);
    std::stringstream text;
    if (!file || !(text << file.rdbuf())) {
        std::fprintf(stderr, "vq3-dicgen: %s cannot be read\n", in.c_str());
        return 1;
    }
    std::string error;
    const auto rows = kanjiReadingsFromKanjidic(text.str(), &error);
    if (!rows) {
        std::fprintf(stderr, "vq3-dicgen: %s: %s\n", in.c_str(), error.c_str());
        return 1;
    }
    /* Written beside the target and renamed, so a build never sees half a file. */
    const std::string source = kanjiReadingsSource(*rows);
    const std::string partial = out + ".tmp";
    std::ofstream result(partial, std::ios::binary | std::ios::trunc);
    result << source;
    result.close();
    if (!result || std::rename(partial.c_str(), out.c_str()) != 0) {
        std::remove(partial.c_str());
        std::fprintf(stderr, "vq3-dicgen: %s cannot be written\n", out.c_str());
        return 1;
    }
    std::printf("wrote %s: %zu kanji\n", out.c_str(), rows->size());
    return 0;
}

}  // namespace dicgen
