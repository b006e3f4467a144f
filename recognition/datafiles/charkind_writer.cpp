// The character-kind set files (see charkind_writer.h).
#include "datafiles/charkind_writer.h"

#include <algorithm>
#include <cstdio>

namespace datafiles {

// Sorts the codes, drops duplicates and zero, then writes each run of consecutive codes as one
// line. The codes 0x42, 0, 0x41, 0x44 and 0x41 give (0x0041-0x0042) and then (0x0044). An empty
// list gives empty text.
std::string charKindText(std::vector<uint16_t> codes) {
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    codes.erase(std::remove(codes.begin(), codes.end(), uint16_t{0}), codes.end());
    std::string text;
    char line[32];
    for (size_t i = 0; i < codes.size();) {
        size_t j = i;
        while (j + 1 < codes.size() && codes[j + 1] == codes[j] + 1) ++j;
        if (j == i) {
            std::snprintf(line, sizeof line, "(0x%04X)\n", codes[i]);
        } else {
            std::snprintf(line, sizeof line, "(0x%04X-0x%04X)\n", codes[i], codes[j]);
        }
        text += line;
        i = j + 1;
    }
    return text;
}

}  // namespace datafiles
