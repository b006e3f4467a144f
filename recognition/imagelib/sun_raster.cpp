/*
 * sun_raster.cpp: the library's little-endian variant of Sun raster files (format code 1).
 *
 *   Header       vi::sunProbe
 *   Whole image  vi::sunRead, vi::sunWrite
 *   Band row 1   vi::sunBandOpen, vi::sunBandSkip, vi::sunBandRead, vi::sunBandClose
 *
 * A 32-byte header of eight little-endian 32-bit words (magic 0x59A66A95, width, height, bits
 * per pixel, data length, type, colour map type, colour map length), an optional colour map
 * (RGB planes: all red bytes, then green, then blue) and rows padded to 16 bits, top-down.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "band_io.h"
#include "format_codecs.h"
#include "gray_level.h"
#include "progress.h"
#include "record_helpers.h"

namespace {

constexpr uint32_t kMagic = 0x59A66A95u;
constexpr int32_t kHeaderBytes = 32;
constexpr int32_t kMaxMapEntries = 256;

enum : int32_t { kMapNone = 0, kMapRgb = 1, kMapRaw = 2 };

struct SunHeader {
    int32_t width;
    int32_t height;
    int32_t depth;
    int32_t type;
    int32_t mapType;
    int32_t mapLength;
};

uint32_t readLe32(const unsigned char *p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void writeLe32(unsigned char *p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Bytes of one file row; 0 for a depth the format does not store.
int32_t fileRowBytes(int32_t width, int32_t depth) {
    int64_t bytes;
    switch (depth) {
        case 1:
            bytes = (static_cast<int64_t>(width) + 7) / 8;
            break;
        case 8:
            bytes = width;
            break;
        case 24:
            bytes = 3 * static_cast<int64_t>(width);
            break;
        case 32:
            return static_cast<int32_t>(4 * static_cast<int64_t>(width));
        default:
            return 0;
    }
    return static_cast<int32_t>((bytes + 1) & ~int64_t{1});
}

// Reads and checks the header: 1, -123 short, -126 wrong magic, -131 refused type, depth,
// size or colour map.
int16_t readHeader(FILE *file, SunHeader &h) {
    unsigned char raw[kHeaderBytes];
    if (std::fread(raw, 1, kHeaderBytes, file) != kHeaderBytes) return VI_ERR_READ;
    if (readLe32(raw) != kMagic) return VI_ERR_MAGIC;
    h.width = static_cast<int32_t>(readLe32(raw + 4));
    h.height = static_cast<int32_t>(readLe32(raw + 8));
    h.depth = static_cast<int32_t>(readLe32(raw + 12));
    h.type = static_cast<int32_t>(readLe32(raw + 20));
    h.mapType = static_cast<int32_t>(readLe32(raw + 24));
    h.mapLength = static_cast<int32_t>(readLe32(raw + 28));
    if (h.type == 2 || h.type > 3 || h.type < 0) return VI_ERR_UNSUPPORTED;
    // Sizes must be positive and a row must fit 32-bit arithmetic; the map holds at most 256
    // entries of three bytes.
    if (h.width <= 0 || h.height <= 0 || h.width > (1 << 28) || h.depth <= 0 || h.depth > 32) {
        return VI_ERR_UNSUPPORTED;
    }
    if (h.mapLength < 0 || h.mapLength > 3 * kMaxMapEntries) return VI_ERR_UNSUPPORTED;
    return VI_OK;
}

void headerToRecord(const SunHeader &h, CPict *pict) {
    pict->format = VI_FORMAT_SUNRASTER;
    pict->pages = 1;
    pict->page = 1;
    pict->depth = static_cast<int16_t>(h.depth);
    pict->width = h.width;
    pict->height = h.height;
    pict->cje = h.depth == 32 ? 4 * h.width : CalculateCje(h.width, pict->depth);
    if (h.mapType == kMapRgb) pict->palnum = static_cast<int16_t>(h.mapLength / 3);
    pict->res = pict->xres;
}

// Reads the RGB planes of the colour map into a new palette of the record.
int16_t readRgbMap(FILE *file, const SunHeader &h, CPict *pict) {
    const int32_t entries = h.mapLength / 3;
    pict->palnum = static_cast<int16_t>(entries);
    if (entries == 0) return VI_OK;
    std::vector<unsigned char> map(static_cast<size_t>(h.mapLength));
    auto *palette = static_cast<PaletteEntry *>(
        vi::imageCalloc(static_cast<size_t>(entries), sizeof(PaletteEntry)));
    if (palette == nullptr) return VI_ERR_MEMORY;
    pict->palette = palette;
    if (std::fread(map.data(), 1, map.size(), file) != map.size()) return VI_ERR_READ;
    for (int32_t i = 0; i < entries; ++i) {
        palette[i].red = map[static_cast<size_t>(i)];
        palette[i].green = map[static_cast<size_t>(entries + i)];
        palette[i].blue = map[static_cast<size_t>(2 * entries + i)];
    }
    return VI_OK;
}

bool isGrayMap(const CPict *pict) {
    for (int i = 0; i < pict->palnum; ++i) {
        const PaletteEntry &e = pict->palette[i];
        if (e.red != e.green || e.green != e.blue) return false;
    }
    return true;
}

// The pixel data the file holds after the header and map must cover every row; a file cut
// short reads as 0 (data ending early) before anything is allocated.
bool holdsRows(FILE *file, int32_t rowBytes, int32_t height) {
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return false;
    const long end = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return end - here >= static_cast<long>(rowBytes) * height;
}

struct RowReader {
    FILE *file;
    std::vector<unsigned char> line;
};

// Reads every row through a working line into the record (converted by `convert`), with
// progress; 1, 0 for a short file, or a progress answer.
template <typename Convert>
int16_t readRows(RowReader &rows, CPict *pict, Convert convert) {
    for (int32_t y = 0; y < pict->height; ++y) {
        if (std::fread(rows.line.data(), 1, rows.line.size(), rows.file) != rows.line.size()) {
            return VI_NOTHING;
        }
        convert(rows.line.data(), vi::rowAt(pict, y));
        const int16_t answer = vi::progressStep(y, pict->height);
        if (answer != VI_OK) return answer;
    }
    return VI_OK;
}

void applyPaletteGray(CPict *pict) {
    if (!vi::hasPalette(pict)) return;
    int16_t table[256];
    makePaletteGrayTable(pict, table);
    const size_t bytes = vi::pixelBytes(pict);
    for (size_t i = 0; i < bytes; ++i)
        pict->data[i] = static_cast<unsigned char>(table[pict->data[i]]);
    vi::imageFree(pict->palette);
    pict->palette = nullptr;
    pict->palnum = 0;
}

int16_t readPixels(FILE *file, const SunHeader &h, CPict *pict, int16_t mode) {
    const bool gray = mode == 1 || mode == 2;
    const int32_t rowBytes = fileRowBytes(h.width, h.depth);
    if (rowBytes == 0 || (h.depth != 1 && h.depth != 8 && h.depth != 24 && h.depth != 32)) {
        return VI_ERR_UNSUPPORTED;
    }
    unsigned char oneBitMap[6] = {0};
    const bool twoEntryMap = h.depth == 1 && h.mapType != kMapNone && h.mapLength == 6;
    if (h.depth == 8 && h.mapType == kMapRgb) {
        const int16_t status = readRgbMap(file, h, pict);
        if (status != VI_OK) return status;
    } else if (twoEntryMap) {
        if (std::fread(oneBitMap, 1, 6, file) != 6) return VI_NOTHING;
    } else if (std::fseek(file, kHeaderBytes + h.mapLength, SEEK_SET) != 0) {
        return VI_NOTHING;
    }
    pict->palnum = vi::hasPalette(pict) ? pict->palnum : 0;
    if ((h.depth == 24 || h.depth == 32) && gray) {
        pict->depth = 8;
        pict->cje = CalculateCje(pict->width, 8);
    } else if (h.depth == 32) {
        pict->depth = 24;
    }
    if (!holdsRows(file, rowBytes, h.height)) {
        vi::progressStart(pict->height);
        vi::progressEnd(pict->height);
        return VI_NOTHING;
    }
    pict->data = vi::allocatePixels(pict->cje, pict->height);
    if (pict->data == nullptr) return VI_ERR_MEMORY;
    int16_t status = vi::progressStart(pict->height);
    if (status != VI_OK) return status;
    RowReader rows{file, std::vector<unsigned char>(static_cast<size_t>(rowBytes))};
    const int32_t copyBytes = std::min(rowBytes, pict->cje);
    auto copy = [copyBytes](const unsigned char *in, unsigned char *out) {
        std::memcpy(out, in, static_cast<size_t>(copyBytes));
    };
    if (h.depth == 1 || h.depth == 8) {
        status = readRows(rows, pict, copy);
    } else {
        const int step = h.depth == 32 ? 4 : 3;
        const bool bgr = h.mapType == kMapRaw && h.type != 3;
        const int32_t width = pict->width;
        status = readRows(rows, pict, [=](const unsigned char *in, unsigned char *out) {
            for (int32_t x = 0; x < width; ++x, in += step) {
                const unsigned char r = bgr ? in[2] : in[0];
                const unsigned char b = bgr ? in[0] : in[2];
                if (gray) {
                    out[x] = vi::grayOf(r, in[1], b);
                } else {
                    out[3 * x] = r;
                    out[3 * x + 1] = in[1];
                    out[3 * x + 2] = b;
                }
            }
        });
    }
    if (status == VI_OK && h.depth == 8) {
        if (vi::hasPalette(pict) && isGrayMap(pict)) {
            if (pict->palette[0].blue == 0) invertRowBytes(pict->data, pict->cje, pict->height);
            vi::imageFree(pict->palette);
            pict->palette = nullptr;
            pict->palnum = 0;
        } else if (!vi::hasPalette(pict)) {
            invertRowBytes(pict->data, pict->cje, pict->height);
        }
        if (gray) applyPaletteGray(pict);
    } else if (status == VI_OK && twoEntryMap) {
        pict->palnum = 0;
        if (oneBitMap[0] == 0) invertRowBytes(pict->data, pict->cje, pict->height);
    }
    vi::progressEnd(pict->height);
    return status;
}

FILE *openNamed(const CPict *pict, const char *how) {
    if (pict == nullptr || pict->filename == nullptr || pict->filename[0] == '\0') return nullptr;
    return std::fopen(pict->filename, how);
}

struct FileCloser {
    FILE *file;
    ~FileCloser() {
        if (file != nullptr) std::fclose(file);
    }
};

int16_t writeAll(FILE *file, const void *bytes, size_t count) {
    return std::fwrite(bytes, 1, count, file) == count ? VI_OK : VI_ERR_WRITE;
}

int16_t writeRasterRows(FILE *file, const CPict *pict, int32_t rowBytes) {
    std::vector<unsigned char> line(2 * static_cast<size_t>(pict->cje));
    for (int32_t y = 0; y < pict->height; ++y) {
        const unsigned char *row = vi::rowAt(pict, y);
        if (pict->depth == 4) {
            for (int32_t i = 0; i < pict->cje; ++i) {
                line[2 * static_cast<size_t>(i)] = row[i] >> 4;
                line[2 * static_cast<size_t>(i) + 1] = row[i] & 0x0F;
            }
            row = line.data();
        }
        if (writeAll(file, row, static_cast<size_t>(rowBytes)) != VI_OK) return VI_ERR_WRITE;
        const int16_t answer = vi::progressStep(y, pict->height);
        if (answer != VI_OK) return answer;
    }
    return VI_OK;
}

// The band state of one open file.
struct SunBand {
    FILE *file;
    int32_t rowBytes;
};

}  // namespace

namespace vi {

/*
 * sunProbe
 *   in/out: pict with filename; receives the header fields, format 1, pages 1, page 1
 *   Return: 1; -121 no name or file not readable; -123 fewer than 32 bytes; -126 wrong magic;
 *           -131 refused type, size, depth or colour map of more than 256 entries
 */
int16_t sunProbe(CPict *pict) {
    FileCloser f{openNamed(pict, "rb")};
    if (f.file == nullptr) return VI_ERR_OPEN;
    SunHeader h{};
    const int16_t status = readHeader(f.file, h);
    if (status != VI_OK) return status;
    headerToRecord(h, pict);
    return VI_OK;
}

/*
 * sunRead
 *   in/out: pict with filename; receives the image
 *   in:     mode: 0 as stored, 1 and 2 grey; other values act as 0
 *   Return: 1; the probe's failures; 0 for a file cut short; -131 a depth other than 1, 8,
 *           24, 32; -111 no memory; a progress answer other than 1
 * Notes:
 *   1. 8-bit files without a colour map and with a grey map whose first entry is black store
 *      0 as white: their bytes are inverted. A colour map that is not grey stays the palette
 *      (modes 1 and 2 turn it into grey levels).
 *   2. A 1-bit file with a two-entry map whose first red byte is 0 is inverted, so that a set
 *      bit is black.
 *   3. 24- and 32-bit pixels become red, green, blue (32-bit rows keep 4 x width in cje).
 */
int16_t sunRead(CPict *pict, int16_t mode) {
    FileCloser f{openNamed(pict, "rb")};
    if (f.file == nullptr) return VI_ERR_OPEN;
    SunHeader h{};
    int16_t status = readHeader(f.file, h);
    if (status != VI_OK) return status;
    headerToRecord(h, pict);
    pict->palnum = 0;
    pict->palette = nullptr;
    if (mode != 1 && mode != 2) mode = 0;
    return readPixels(f.file, h, pict, mode);
}

/*
 * sunWrite
 *   in:  pict, a valid record with filename
 *   Return: 1; the status of CheckCPictParameter; -121 no name or file not created; -132 a
 *           depth other than 1, 4, 8, 24; -122 a short write; a progress answer other than 1
 * Notes:
 *   1. 4-bit records are written as 8-bit files (one byte per pixel); a palette of a 4- or
 *      8-bit record becomes an RGB colour map of 16 or 256 entries (missing entries black).
 *   2. 24-bit records get type 3 and a raw map of length 0: their bytes stay red, green, blue.
 */
int16_t sunWrite(const CPict *pict) {
    int16_t status = CheckCPictParameter(pict);
    if (status != VI_OK) return status;
    FileCloser f{openNamed(pict, "wb")};
    if (f.file == nullptr) return VI_ERR_OPEN;
    const int16_t depth = pict->depth;
    if (depth != 1 && depth != 4 && depth != 8 && depth != 24) return VI_ERR_PARAM;
    const int32_t fileDepth = depth == 4 ? 8 : depth;
    const int32_t rowBytes = fileRowBytes(pict->width, fileDepth);
    const bool palette = (depth == 4 || depth == 8) && hasPalette(pict);
    const int32_t mapLength = palette ? (depth == 4 ? 48 : 768) : 0;
    unsigned char header[kHeaderBytes];
    writeLe32(header, kMagic);
    writeLe32(header + 4, static_cast<uint32_t>(pict->width));
    writeLe32(header + 8, static_cast<uint32_t>(pict->height));
    writeLe32(header + 12, static_cast<uint32_t>(fileDepth));
    writeLe32(header + 16, static_cast<uint32_t>(static_cast<int64_t>(pict->height) * rowBytes));
    writeLe32(header + 20, depth == 24 ? 3 : 1);
    writeLe32(header + 24, depth == 24 ? kMapRaw : (palette ? kMapRgb : kMapNone));
    writeLe32(header + 28, static_cast<uint32_t>(mapLength));
    if (writeAll(f.file, header, kHeaderBytes) != VI_OK) return VI_ERR_WRITE;
    if (mapLength != 0) {
        const int32_t entries = mapLength / 3;
        std::vector<unsigned char> map(static_cast<size_t>(mapLength), 0);
        for (int32_t i = 0; i < entries && i < pict->palnum; ++i) {
            map[static_cast<size_t>(i)] = static_cast<unsigned char>(pict->palette[i].red);
            map[static_cast<size_t>(entries + i)] =
                static_cast<unsigned char>(pict->palette[i].green);
            map[static_cast<size_t>(2 * entries + i)] =
                static_cast<unsigned char>(pict->palette[i].blue);
        }
        if (writeAll(f.file, map.data(), map.size()) != VI_OK) return VI_ERR_WRITE;
    }
    status = progressStart(pict->height);
    if (status != VI_OK) return status;
    status = writeRasterRows(f.file, pict, rowBytes);
    if (status != VI_OK) return status;
    progressEnd(pict->height);
    FILE *file = f.file;
    f.file = nullptr;
    return std::fclose(file) == 0 ? VI_OK : VI_ERR_WRITE;
}

/*
 * sunBandOpen (row 1 of the band-handler table)
 *   Opens the record's file, fills its header fields and reads an RGB colour map into its
 *   palette. 1; -132 no record or name; -121 not opened; the header's status; -131 a depth
 *   other than 1, 8, 24, 32; -111; -123 a map or rows beyond the end of the file.
 */
int16_t sunBandOpen(CPict *pict, BandFileContext *ctx) {
    if (pict == nullptr || pict->filename == nullptr || pict->filename[0] == '\0') {
        return VI_ERR_PARAM;
    }
    FileCloser f{std::fopen(pict->filename, "rb")};
    if (f.file == nullptr) return VI_ERR_OPEN;
    SunHeader h{};
    int16_t status = readHeader(f.file, h);
    if (status != VI_OK) return status;
    // Rows of other depths cannot be read (the whole-image reader refuses them too).
    if (fileRowBytes(h.width, h.depth) == 0) return VI_ERR_UNSUPPORTED;
    headerToRecord(h, pict);
    pict->palnum = 0;
    pict->palette = nullptr;
    if (h.mapType == kMapRgb) {
        status = readRgbMap(f.file, h, pict);
        if (status != VI_OK) {
            releasePixels(pict);
            return status;
        }
    }
    // A header that claims more rows than the file holds is damaged: refused before the
    // loader allocates the result.
    if (std::fseek(f.file, kHeaderBytes + h.mapLength, SEEK_SET) != 0 ||
        !holdsRows(f.file, fileRowBytes(h.width, h.depth), h.height)) {
        releasePixels(pict);
        return VI_ERR_READ;
    }
    auto *band = new (std::nothrow) SunBand{f.file, fileRowBytes(h.width, h.depth)};
    if (band == nullptr) return VI_ERR_MEMORY;
    f.file = nullptr;
    ctx->state = band;
    ctx->linesPassed = 0;
    return VI_OK;
}

int16_t sunBandSkip(BandFileContext *ctx, BandReader *reader, int32_t n) {
    auto *band = static_cast<SunBand *>(ctx->state);
    if (reader->remaining < n || band->rowBytes == 0) return VI_NOTHING;
    if (std::fseek(band->file, static_cast<long>(n) * band->rowBytes, SEEK_CUR) != 0) {
        return VI_NOTHING;
    }
    notePassedLines(ctx, reader, n);
    return VI_OK;
}

int16_t sunBandRead(BandFileContext *ctx, BandReader *reader, int32_t most) {
    auto *band = static_cast<SunBand *>(ctx->state);
    const int32_t n = std::min(reader->remaining, most);
    const size_t bytes = static_cast<size_t>(std::min(band->rowBytes, reader->srcCje));
    for (int32_t i = 0; i < n; ++i) {
        unsigned char *line = reader->bandBuffer + static_cast<size_t>(i) * reader->srcCje;
        reader->bandLines[i] = line;
        if (std::fread(line, 1, bytes, band->file) != bytes) return VI_ERR_READ;
        if (static_cast<size_t>(band->rowBytes) > bytes) {
            std::fseek(band->file, band->rowBytes - static_cast<long>(bytes), SEEK_CUR);
        }
    }
    noteReadLines(ctx, reader, n);
    return VI_OK;
}

void sunBandClose(BandFileContext *ctx) {
    auto *band = static_cast<SunBand *>(ctx->state);
    if (band == nullptr) return;
    std::fclose(band->file);
    delete band;
    ctx->state = nullptr;
}

}  // namespace vi
