// vq3-codetable: the two-byte codes of glyphs, for the engine's tables written from glyph
// lists: code page 932 for the base build, 936 for the Chinese build's GB codes, 949 for the
// Korean build's KS X 1001 codes.
//
//   vq3-codetable [--code-page 932|936|949] [file]
//
// Reads UTF-8 text (the file, or standard input) and prints, for every character but ASCII
// white space, its two-byte code as "0xXXXX, // glyph", one a line, in input order. A
// character without a two-byte code in the code page (932: Shift_JIS with the NEC and IBM
// extensions, the default; 936: GBK; 949: Unified Hangul Code) stops the run with its line number
// on standard error and status 1.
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
    const char *usage = "usage: vq3-codetable [--code-page 932|936|949] [file]\n";
    platform::text::CodePage page = platform::text::CodePage::ShiftJis;
    const char *file = nullptr;
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        if (arg == "--code-page" && a + 1 < argc) {
            const std::string number = argv[++a];
            if (number == "932") {
                page = platform::text::CodePage::ShiftJis;
            } else if (number == "936") {
                page = platform::text::CodePage::Gbk;
            } else if (number == "949") {
                page = platform::text::CodePage::Uhc;
            } else {
                std::fprintf(stderr, "vq3-codetable: --code-page takes 932, 936 or 949\n%s", usage);
                return 2;
            }
        } else if (file == nullptr && arg.rfind("--", 0) != 0) {
            file = argv[a];
        } else {
            std::fprintf(stderr, "%s", usage);
            return 2;
        }
    }
    std::string text;
    if (file != nullptr) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "vq3-codetable: cannot read %s\n", file);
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
        const auto bytes = platform::text::encode(glyph, page);
        if (!bytes || bytes->size() != 2) {
            std::fprintf(stderr, "vq3-codetable: line %d: \"%s\" has no two-byte code\n", line,
                         glyph.c_str());
            return 1;
        }
        std::printf("0x%02X%02X, // %s\n", (*bytes)[0], (*bytes)[1], glyph.c_str());
    }
    return 0;
}
