// vq3-codetable: the code-page-932 codes of glyphs, for the engine's tables written from
// glyph lists.
//
//   vq3-codetable [file]
//
// Reads UTF-8 text (the file, or standard input) and prints, for every character but ASCII
// white space, its two-byte code as "0xXXXX, // glyph", one a line, in input order. A
// character without a two-byte code in code page 932 (Shift_JIS with the NEC and IBM
// extensions) stops the run with its line number on standard error and status 1.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "platform/text.h"

namespace {

// The length of the UTF-8 sequence starting with byte b (1 for a stray byte).
size_t sequenceLength(unsigned char b) {
    if (b >= 0xF0) return 4;
    if (b >= 0xE0) return 3;
    if (b >= 0xC0) return 2;
    return 1;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: vq3-codetable [file]\n");
        return 2;
    }
    std::string text;
    if (argc == 2) {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "vq3-codetable: cannot read %s\n", argv[1]);
            return 1;
        }
        text.assign(std::istreambuf_iterator<char>(in), {});
    } else {
        text.assign(std::istreambuf_iterator<char>(std::cin), {});
    }
    int line = 1;
    for (size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b == '\n') ++line;
        if (b == ' ' || b == '\t' || b == '\r' || b == '\n') {
            ++i;
            continue;
        }
        const size_t n = std::min(sequenceLength(b), text.size() - i);
        const std::string glyph = text.substr(i, n);
        i += n;
        const auto bytes = platform::text::encode(glyph, platform::text::CodePage::ShiftJis);
        if (!bytes || bytes->size() != 2) {
            std::fprintf(stderr, "vq3-codetable: line %d: \"%s\" has no two-byte code\n", line,
                         glyph.c_str());
            return 1;
        }
        std::printf("0x%02X%02X, // %s\n", (*bytes)[0], (*bytes)[1], glyph.c_str());
    }
    return 0;
}
