// Fuzz target: the first byte chooses the input kind, the rest is the input.
//   even: a BMP file, probed, loaded as stored and as grey, and written again (formats 3, 5)
//   odd:  a DIB in memory (40-byte header, colour table, rows) turned into a record
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "vktimgio.h"

namespace {

// A scratch file of this process, removed at exit.
const std::string &scratch(const char *suffix) {
    static std::string base = [] {
        char name[] = "/tmp/fuzz_bitmap_XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0) close(fd);
        std::atexit([] {
            std::remove(scratch("").c_str());
            std::remove(scratch(".out").c_str());
        });
        return std::string(name);
    }();
    static std::string out = base + ".out";
    return suffix[0] == '\0' ? base : out;
}

void fuzzFile(const uint8_t *data, size_t size) {
    FILE *f = std::fopen(scratch("").c_str(), "wb");
    if (f == nullptr) return;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    std::string in = scratch(""), out = scratch(".out");
    for (int16_t mode : {0, 1}) {
        CPict pict;
        InitCPictInfo(&pict);
        pict.filename = in.data();
        if (LookImageInfo(&pict) == VI_FORMAT_BMP && LoadImageFileProc(&pict, mode, 0) == VI_OK) {
            pict.filename = out.data();
            pict.format = VI_FORMAT_BMP;
            SaveImageFileProc(&pict);
            pict.format = VI_FORMAT_DIB;
            SaveImageFileProc(&pict);
        }
        ClearCPictInfo(&pict);
    }
}

void fuzzDib(const uint8_t *data, size_t size) {
    if (size < sizeof(VIDIBHeader)) return;
    // Aligned, with room for a whole colour table behind the header.
    const size_t tableEnd = sizeof(VIDIBHeader) + 256 * sizeof(VIRgbQuad);
    std::vector<uint32_t> block((std::max(size, tableEnd) + 3) / 4);
    std::memcpy(block.data(), data, size);
    const auto *header = reinterpret_cast<const VIDIBHeader *>(block.data());
    // Pixels only when the input holds every row the header describes.
    const size_t tableBytes = std::min<uint32_t>(header->clrUsed, 256) * sizeof(VIRgbQuad);
    const int64_t rowBytes = (static_cast<int64_t>(header->width) * header->bitCount + 31) / 32 * 4;
    const int64_t rows = header->height;
    const auto *bytes = reinterpret_cast<const unsigned char *>(block.data());
    const unsigned char *bits = nullptr;
    const int64_t room =
        static_cast<int64_t>(size - sizeof(VIDIBHeader)) - static_cast<int64_t>(tableBytes);
    if (header->width > 0 && rows > 0 && rowBytes > 0 && rowBytes <= room && rows <= room &&
        rowBytes * rows <= room) {
        bits = bytes + sizeof(VIDIBHeader) + tableBytes;
    }
    CPict pict;
    InitCPictInfo(&pict);
    if (ConvertDIBToCPict(&pict, header, bits) == VI_OK && pict.data != nullptr) {
        VIDIBHeader *back = nullptr;
        ConvertCPictToDIB(&pict, &back, nullptr);
        VIClearDIBHeader(back);
    }
    ClearCPictInfo(&pict);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    if ((data[0] & 1) == 0) {
        fuzzFile(data + 1, size - 1);
    } else {
        fuzzDib(data + 1, size - 1);
    }
    return 0;
}
