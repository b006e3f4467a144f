/*
 * kanji_readings_main.cpp: vq3-kanji-readings, the build step that writes the per-kanji reading
 * table of the kana readings library from kanjidic. It is vq3-dicgen's readings command alone,
 * linked with nothing but its own two sources, so the table and the library that compiles it
 * do not depend on the engine the dictionary generator links.
 *
 *   vq3-kanji-readings KANJIDIC OUT.cpp
 */
#include <cstdio>
#include <string_view>
#include <vector>

#include "readings_command.h"

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vq3-kanji-readings KANJIDIC OUT.cpp\n");
        return 2;
    }
    const std::vector<std::string_view> args{argv[1], argv[2]};
    return dicgen::runReadings(args);
}
