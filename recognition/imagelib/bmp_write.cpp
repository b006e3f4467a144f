/*
 * bmp_write.cpp: BMP writers.
 *
 *   Format 3 (ordinary records)         vi::bmpWrite
 *   Format 5 (records in DIB layout)    vi::dibWrite
 *
 * Both write a 14-byte file header, a 40-byte Windows information header, the colour table
 * (4 bytes an entry) and uncompressed rows whose length is a multiple of 4.
 */
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "bitmap_layout.h"
#include "format_codecs.h"
#include "progress.h"
#include "record_helpers.h"

namespace {

constexpr int32_t kHeadersBytes = 54;

// The file header and the fields of an information header.
void putHeaders(unsigned char *h, const VIDIBHeader &info, int32_t entries) {
    const int64_t dataOffset = kHeadersBytes + 4 * static_cast<int64_t>(entries);
    h[0] = 'B';
    h[1] = 'M';
    vi::putLe32(h + 2, static_cast<uint32_t>(dataOffset + info.sizeImage));
    vi::putLe32(h + 6, 0);
    vi::putLe32(h + 10, static_cast<uint32_t>(dataOffset));
    vi::putLe32(h + 14, info.size);
    vi::putLe32(h + 18, static_cast<uint32_t>(info.width));
    vi::putLe32(h + 22, static_cast<uint32_t>(info.height));
    vi::putLe16(h + 26, info.planes);
    vi::putLe16(h + 28, info.bitCount);
    vi::putLe32(h + 30, info.compression);
    vi::putLe32(h + 34, info.sizeImage);
    vi::putLe32(h + 38, static_cast<uint32_t>(info.xPelsPerMeter));
    vi::putLe32(h + 42, static_cast<uint32_t>(info.yPelsPerMeter));
    vi::putLe32(h + 46, info.clrUsed);
    vi::putLe32(h + 50, info.clrImportant);
}

// Checks the record and creates its file: 1, -132 invalid record, -121 no name or not created.
int16_t createFile(const CPict *pict, vi::BmpFile &file) {
    const int16_t status = CheckCPictParameter(pict);
    if (status != VI_OK) return status;
    if (pict->filename == nullptr || pict->filename[0] == '\0') return VI_ERR_OPEN;
    file.reset(std::fopen(pict->filename, "wb"));
    return file ? VI_OK : VI_ERR_OPEN;
}

// Writes the rows with progress: rowOf(i) gives the i-th row written. 1, -122 on a file error,
// or the progress answer that stopped it.
template <class RowOf>
int16_t writeRows(FILE *f, const CPict *pict, RowOf rowOf) {
    int16_t answer = vi::progressStart(pict->height);
    if (answer != VI_OK) return answer;
    const auto cje = static_cast<size_t>(pict->cje);
    for (int32_t done = 1; done <= pict->height; ++done) {
        const unsigned char *row = rowOf(done - 1);
        if (std::fwrite(row, 1, cje, f) != cje || std::ferror(f) != 0) {
            answer = VI_ERR_WRITE;
            break;
        }
        answer = vi::progressStep(done - 1, pict->height);
        if (answer != VI_OK) break;
    }
    vi::progressEnd(pict->height);
    return answer;
}

// Closes the file; a failed close turns success into -122.
int16_t finish(vi::BmpFile &file, int16_t status) {
    if (std::fclose(file.release()) != 0 && status == VI_OK) return VI_ERR_WRITE;
    return status;
}

// The palette entries written for a record: the palette (at most 2^depth entries) for 4 and 8
// bits, the 256 grey ramp for 8 bits without one, white and black for 1 bit, none for 24.
int32_t paletteEntriesOf(const CPict *pict) {
    switch (pict->depth) {
        case 1:
            return 2;
        case 4:
        case 8:
            return vi::hasPalette(pict) ? std::min<int32_t>(pict->palnum, 1 << pict->depth) : 256;
        default:
            return 0;
    }
}

void putEntry(unsigned char *p, int blue, int green, int red) {
    p[0] = static_cast<unsigned char>(blue);
    p[1] = static_cast<unsigned char>(green);
    p[2] = static_cast<unsigned char>(red);
    p[3] = 0;
}

}  // namespace

namespace vi {

/*
 * bmpWrite
 *   in:  pict, a valid record of depth 1, 4 (with palette), 8 or 24, with filename
 *   Return: 1; -132 invalid record or another depth; -121 no name or file not created; -131
 *           4 bits without palette; -111 no memory; -122 write failed; a progress answer
 *           other than 1 (the file then ends early)
 * Notes:
 *   1. Rows are written bottom-up; 24-bit pixels as blue, green, red.
 *   2. 1-bit files get the palette white, black, so that a set bit is black.
 *   3. The header counts the palette written: 2 entries for 1 bit and none for 24 bits whatever
 *      palnum holds; a 4- or 8-bit palette is cut to 2^depth entries. Colours used is the
 *      entry count when it is not 2^depth, else 0.
 *   4. The vertical resolution is xres when yres is 0.
 */
int16_t bmpWrite(const CPict *pict) {
    int16_t status = CheckCPictParameter(pict);
    if (status != VI_OK) return status;
    if (pict->filename == nullptr || pict->filename[0] == '\0') return VI_ERR_OPEN;
    if (pict->depth == 4 && !hasPalette(pict)) return VI_ERR_UNSUPPORTED;
    // Checked before the file is created, so that an existing file is not emptied.
    if (pict->depth != 1 && pict->depth != 4 && pict->depth != 8 && pict->depth != 24) {
        return VI_ERR_PARAM;
    }
    BmpBuffer line;
    if (pict->depth == 24) {
        line.reset(static_cast<unsigned char *>(imageCalloc(static_cast<size_t>(pict->cje), 1)));
        if (!line) return VI_ERR_MEMORY;
    }
    BmpFile file;
    status = createFile(pict, file);
    if (status != VI_OK) return status;

    const int32_t entries = paletteEntriesOf(pict);
    VIDIBHeader info{};
    info.size = 40;
    info.width = pict->width;
    info.height = pict->height;
    info.planes = 1;
    info.bitCount = static_cast<uint16_t>(pict->depth);
    info.sizeImage = static_cast<uint32_t>(pixelBytes(pict));
    info.xPelsPerMeter = pelsPerMeterFromDpi(pict->xres);
    info.yPelsPerMeter = pelsPerMeterFromDpi(pict->yres != 0 ? pict->yres : pict->xres);
    const bool partial = (pict->depth == 4 || pict->depth == 8) && entries != (1 << pict->depth);
    info.clrUsed = partial ? static_cast<uint32_t>(entries) : 0;
    unsigned char header[kHeadersBytes];
    putHeaders(header, info, entries);
    bool ok = std::fwrite(header, 1, sizeof header, file.get()) == sizeof header;
    for (int32_t i = 0; i < entries && ok; ++i) {
        unsigned char e[4];
        if (pict->depth == 1) {
            const int level = i == 0 ? 255 : 0;
            putEntry(e, level, level, level);
        } else if (hasPalette(pict)) {
            const PaletteEntry &p = pict->palette[i];
            putEntry(e, p.blue, p.green, p.red);
        } else {
            putEntry(e, i, i, i);
        }
        ok = std::fwrite(e, 1, 4, file.get()) == 4;
    }
    if (!ok) return finish(file, VI_ERR_WRITE);
    status = writeRows(file.get(), pict, [&](int32_t i) -> const unsigned char * {
        const unsigned char *row = rowAt(pict, pict->height - 1 - i);
        if (!line) return row;
        std::copy(row, row + pict->cje, line.get());
        swapRedBlue(line.get(), pict->width);
        return line.get();
    });
    return finish(file, status);
}

/*
 * dibWrite
 *   in:  pict, a valid record of depth 1, 4, 8 or 24 whose pixels are in DIB layout (rows
 *        bottom-up, 24-bit pixels blue, green, red), with filename
 *   Return: 1; -132 invalid record or depth; -121 no name or file not created; -111 no
 *           memory; -122 write failed; a progress answer other than 1
 * Notes:
 *   1. The headers and colour table are those of ConvertCPictToDIBHeader; the rows are
 *      written in memory order.
 */
int16_t dibWrite(const CPict *pict) {
    int16_t status = CheckCPictParameter(pict);
    if (status != VI_OK) return status;
    VIDIBHeader *info = nullptr;
    int32_t size = 0;
    status = ConvertCPictToDIBHeader(pict, &info, &size);
    if (status != VI_OK) return status;
    std::unique_ptr<VIDIBHeader, decltype(&VIClearDIBHeader)> held(info, VIClearDIBHeader);
    BmpFile file;
    status = createFile(pict, file);
    if (status != VI_OK) return status;
    const auto tableBytes = static_cast<size_t>(info->clrUsed) * 4;
    unsigned char header[kHeadersBytes];
    putHeaders(header, *info, static_cast<int32_t>(info->clrUsed));
    if (std::fwrite(header, 1, sizeof header, file.get()) != sizeof header ||
        std::fwrite(VIDIBColors(info), 1, tableBytes, file.get()) != tableBytes) {
        return finish(file, VI_ERR_WRITE);
    }
    status = writeRows(file.get(), pict, [&](int32_t i) { return rowAt(pict, i); });
    return finish(file, status);
}

}  // namespace vi
