/*
 * bmp_read.cpp: BMP probe and reader (Windows and OS/2 bitmaps, uncompressed).
 *
 *   Header       vi::bmpProbe
 *   Whole image  vi::bmpRead
 *   Band rows    vi::bmpBandOpen, vi::bmpBandRead, vi::bmpBandClose (skip: counted)
 *
 * Every header field is checked before anything is allocated: width and height above 0, at
 * most 2^bits colours for palette depths, a row length and image size that fit, and pixel data
 * that lie inside the file. Rows are stored bottom-up; the record is top-down.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "band_io.h"
#include "bitmap_layout.h"
#include "format_codecs.h"
#include "progress.h"
#include "record_helpers.h"
#include "vector_clones.h"

namespace {

// What the reader needs of the headers beyond the record's fields.
struct BmpLayout {
    int64_t dataOffset = 0;
    int bits = 0;
    int entryBytes = 4;  // palette entry: 3 bytes after an OS/2 header, 4 after a Windows one
    int32_t entries = 0;
    int32_t fileRowBytes = 0;
};

bool readBytes(FILE *f, unsigned char *p, size_t n) {
    return std::fread(p, 1, n, f) == n;
}

// The palette entries an OS/2 header implies, or a Windows header without colours used.
int32_t impliedEntries(int bits) {
    if (bits == 24 || bits == 32) return 0;
    return bits <= 8 ? (1 << bits) : 0;
}

// Parses the headers into the record and layout; the file is left where the palette starts.
int16_t parseHeaders(FILE *f, CPict *pict, BmpLayout &layout) {
    unsigned char h[54];
    if (!readBytes(f, h, 18)) return VI_ERR_READ;
    if (h[0] != 'B' || h[1] != 'M') return VI_ERR_NOT_BMP;
    layout.dataOffset = vi::getLe32(h + 10);
    const uint32_t headerSize = vi::getLe32(h + 14);
    int64_t width, height, ppmX = 0, ppmY = 0;
    if (headerSize == 12) {
        if (!readBytes(f, h + 18, 8)) return VI_ERR_READ;
        width = vi::getLe16(h + 18);
        height = vi::getLe16(h + 20);
        layout.bits = static_cast<int>(vi::getLe16(h + 24));
        layout.entryBytes = 3;
        layout.entries = impliedEntries(layout.bits);
    } else {
        if (!readBytes(f, h + 18, 36)) return VI_ERR_READ;
        width = static_cast<int32_t>(vi::getLe32(h + 18));
        height = static_cast<int32_t>(vi::getLe32(h + 22));
        layout.bits = static_cast<int>(vi::getLe16(h + 28));
        if (vi::getLe32(h + 30) != 0) return VI_ERR_UNSUPPORTED;
        ppmX = static_cast<int32_t>(vi::getLe32(h + 38));
        ppmY = static_cast<int32_t>(vi::getLe32(h + 42));
        const uint32_t used = vi::getLe32(h + 46) & 0xffff;
        layout.entries = used != 0 ? static_cast<int32_t>(used) : impliedEntries(layout.bits);
        if (headerSize > 40 && std::fseek(f, static_cast<long>(headerSize) - 40, SEEK_CUR) != 0) {
            return VI_ERR_READ;
        }
    }
    // Top-down files (negative height) are not supported.
    if (height < 0) return VI_ERR_UNSUPPORTED;
    const int32_t limit = layout.bits <= 8 ? (1 << layout.bits) : INT16_MAX;
    layout.fileRowBytes = vi::bitmapRowBytes(width, layout.bits);
    // The pixel data lie behind the headers and the palette.
    const int64_t paletteEnd = 14 + std::max<int64_t>(headerSize, headerSize == 12 ? 12 : 40) +
                               static_cast<int64_t>(layout.entries) * layout.entryBytes;
    if (width <= 0 || height == 0 || layout.entries > limit || layout.fileRowBytes < 0 ||
        layout.dataOffset < paletteEnd) {
        return VI_ERR_READ;
    }
    pict->format = VI_FORMAT_BMP;
    pict->depth = static_cast<int16_t>(layout.bits);
    pict->width = static_cast<int32_t>(width);
    pict->height = static_cast<int32_t>(height);
    pict->cje = layout.fileRowBytes;
    pict->palnum = static_cast<int16_t>(layout.entries);
    pict->palette = nullptr;
    pict->pages = 1;
    pict->page = 1;
    if (ppmX != 0) pict->xres = vi::dpiFromPelsPerMeter(ppmX);
    if (ppmY != 0) pict->yres = vi::dpiFromPelsPerMeter(ppmY);
    pict->res = pict->xres;
    return VI_OK;
}

int16_t openFile(const CPict *pict, vi::BmpFile &file) {
    if (pict == nullptr || pict->filename == nullptr || pict->filename[0] == '\0') {
        return VI_ERR_OPEN;
    }
    file.reset(std::fopen(pict->filename, "rb"));
    return file ? VI_OK : VI_ERR_OPEN;
}

// True when the pixel data the headers describe lie inside the file.
bool dataFitsFile(FILE *f, const CPict *pict, const BmpLayout &layout) {
    struct stat info;
    if (fstat(fileno(f), &info) != 0) return false;
    const int64_t end =
        layout.dataOffset + static_cast<int64_t>(layout.fileRowBytes) * pict->height;
    return end <= info.st_size;
}

// Reads the 4- or 8-bit palette into the record.
int16_t readPalette(FILE *f, CPict *pict, const BmpLayout &layout) {
    const int16_t count = pict->palnum;
    if (count <= 0) return VI_OK;
    pict->palette = static_cast<PaletteEntry *>(
        vi::imageCalloc(static_cast<size_t>(count), sizeof(PaletteEntry)));
    if (pict->palette == nullptr) return VI_ERR_MEMORY;
    for (int16_t i = 0; i < count; ++i) {
        unsigned char e[4];
        if (!readBytes(f, e, static_cast<size_t>(layout.entryBytes))) return VI_ERR_READ;
        pict->palette[i] = {e[2], e[1], e[0]};
    }
    return VI_OK;
}

// Grey levels of the first entries palette indices (0 beyond palnum).
void paletteGrays(const CPict *pict, unsigned char *table, int entries) {
    for (int i = 0; i < entries; ++i) {
        const PaletteEntry *e = i < pict->palnum ? &pict->palette[i] : nullptr;
        table[i] = e != nullptr ? grayFromRgb(e->red, e->green, e->blue) : 0;
    }
}

// How one file row becomes one record row.
enum class RowForm {
    AsStored,
    NibblesToGray,
    IndexToGray,
    BgrToRgb,
    BgrToGray,
    BgrxToRgb,
    BgrxToGray
};

// Copies count 3-byte pixels exchanging their first and third bytes: a plain loop over separate
// rows, which the compiler turns into byte shuffles.
VI_VECTOR_CLONES void copySwappingRedBlue(const unsigned char *__restrict in,
                                          unsigned char *__restrict out, int32_t count) {
    for (int32_t x = 0; x < count; ++x) {
        out[3 * x] = in[3 * x + 2];
        out[3 * x + 1] = in[3 * x + 1];
        out[3 * x + 2] = in[3 * x];
    }
}

// Turns one file row (rowBytes bytes) into one record row.
void convertRow(RowForm form, const unsigned char *in, unsigned char *out, int32_t width,
                size_t rowBytes, const unsigned char *grays) {
    switch (form) {
        case RowForm::AsStored:
            std::memcpy(out, in, rowBytes);
            break;
        case RowForm::NibblesToGray:
            for (int32_t x = 0; x < width; ++x) {
                const unsigned char b = in[x >> 1];
                out[x] = grays[(x & 1) != 0 ? (b & 0x0f) : (b >> 4)];
            }
            break;
        case RowForm::IndexToGray:
            for (int32_t x = 0; x < width; ++x) out[x] = grays[in[x]];
            break;
        case RowForm::BgrToRgb: {
            // The row keeps the file's padding bytes.
            const size_t pixels = 3 * static_cast<size_t>(width);
            copySwappingRedBlue(in, out, width);
            std::memcpy(out + pixels, in + pixels, rowBytes - pixels);
            break;
        }
        case RowForm::BgrToGray:
        case RowForm::BgrxToGray: {
            const int step = form == RowForm::BgrToGray ? 3 : 4;
            for (int32_t x = 0; x < width; ++x, in += step)
                out[x] = grayFromRgb(in[2], in[1], in[0]);
            break;
        }
        case RowForm::BgrxToRgb:
            for (int32_t x = 0; x < width; ++x, in += 4, out += 3) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
            }
            break;
    }
}

// Chooses the row form and the record's depth for the file's bits and the mode; -123 for a
// bit count or mode the reader does not handle.
int16_t planRows(CPict *pict, int bits, int16_t mode, RowForm &form) {
    const bool gray = mode == 1;
    switch (bits) {
        case 1:
            form = RowForm::AsStored;
            return VI_OK;
        case 4:
            form = gray ? RowForm::NibblesToGray : RowForm::AsStored;
            break;
        case 8:
            form = gray ? RowForm::IndexToGray : RowForm::AsStored;
            break;
        case 24:
            if (mode != 0 && mode != 1) return VI_ERR_READ;
            form = gray ? RowForm::BgrToGray : RowForm::BgrToRgb;
            break;
        case 32:
            if (mode != 0 && mode != 1) return VI_ERR_READ;
            form = gray ? RowForm::BgrxToGray : RowForm::BgrxToRgb;
            break;
        default:
            return VI_ERR_READ;
    }
    if (form != RowForm::AsStored && form != RowForm::BgrToRgb) {
        pict->depth = gray ? 8 : 24;
        pict->cje = CalculateCje(pict->width, pict->depth);
    }
    return VI_OK;
}

// Rows are read from the file a chunk of about this many bytes at a time, so that a load takes
// a few reads from the file rather than one or two per row.
constexpr size_t kChunkBytes = 128 * 1024;

// Reads the rows bottom-up into the top-down record, with progress after each: the file rows of
// a chunk are read at once, then each is turned into its record row and reported. A short read
// reports the whole rows it gave before it fails.
int16_t readRows(FILE *f, CPict *pict, const BmpLayout &layout, RowForm form,
                 const unsigned char *grays) {
    const auto rowBytes = static_cast<size_t>(layout.fileRowBytes);
    const int32_t height = pict->height;
    const auto chunkRows =
        static_cast<int32_t>(std::clamp<size_t>(kChunkBytes / rowBytes, 1, height));
    vi::BmpBuffer chunk(static_cast<unsigned char *>(
        vi::imageCalloc(static_cast<size_t>(chunkRows) * rowBytes, 1)));
    if (!chunk) return VI_ERR_MEMORY;
    for (int32_t done = 0; done < height;) {
        const int32_t want = std::min(chunkRows, height - done);
        const size_t got = std::fread(chunk.get(), 1, static_cast<size_t>(want) * rowBytes, f);
        const auto whole = static_cast<int32_t>(got / rowBytes);
        for (int32_t i = 0; i < whole; ++i) {
            convertRow(form, chunk.get() + static_cast<size_t>(i) * rowBytes,
                       vi::rowAt(pict, height - 1 - (done + i)), pict->width, rowBytes, grays);
            const int16_t answer = vi::progressStep(done + i, height);
            if (answer != VI_OK) return answer;
        }
        if (whole < want) return VI_ERR_READ;
        done += want;
    }
    return VI_OK;
}

int16_t readOpened(FILE *f, CPict *pict, int16_t mode) {
    BmpLayout layout;
    int16_t status = parseHeaders(f, pict, layout);
    if (status != VI_OK) return status;
    RowForm form;
    status = planRows(pict, layout.bits, mode, form);
    if (status != VI_OK) return status;
    if (!dataFitsFile(f, pict, layout)) return VI_ERR_READ;
    unsigned char grays[256] = {};
    bool whiteFirst = true;
    if (layout.bits == 1) {
        // Only the blue byte of each of the two entries is looked at.
        unsigned char e[8];
        if (!readBytes(f, e, static_cast<size_t>(2 * layout.entryBytes))) return VI_ERR_READ;
        whiteFirst = e[0] != 0;
        pict->palnum = 0;
    } else if (layout.bits == 4 || layout.bits == 8) {
        status = readPalette(f, pict, layout);
        if (status != VI_OK) return status;
        if (mode == 1) {
            paletteGrays(pict, grays, 1 << layout.bits);
            freeCPictPalette(pict);
        }
    } else {
        pict->palnum = 0;
    }
    if (std::fseek(f, static_cast<long>(layout.dataOffset), SEEK_SET) != 0) return VI_ERR_READ;
    pict->data = vi::allocatePixels(pict->cje, pict->height);
    if (pict->data == nullptr) return VI_ERR_MEMORY;
    status = vi::progressStart(pict->height);
    if (status != VI_OK) return status;
    status = readRows(f, pict, layout, form, grays);
    vi::progressEnd(pict->height);
    if (status != VI_OK) return status;
    if (layout.bits == 1 && !whiteFirst) invertRowBytes(pict->data, pict->cje, pict->height);
    return VI_OK;
}

}  // namespace

namespace vi {

/*
 * bmpProbe
 *   in/out: pict with filename; receives format 3, depth (the file's bits), width, height,
 *           cje, palnum (palette entries of the file), resolutions (when the file has them),
 *           pages 1, page 1
 *   Return: 1; -121 no name or file not readable; -129 not a BMP file; -131 compressed or
 *           top-down; -123 short or inconsistent headers
 */
int16_t bmpProbe(CPict *pict) {
    BmpFile file;
    const int16_t status = openFile(pict, file);
    if (status != VI_OK) return status;
    BmpLayout layout;
    return parseHeaders(file.get(), pict, layout);
}

/*
 * bmpRead
 *   in/out: pict with filename; receives the header fields and the pixels
 *   in:     mode: 0 as stored (32-bit files as 24 bits), 1 8-bit grey without palette; other
 *           values read 1-, 4- and 8-bit files as stored and refuse others
 *   Return: 1; the probe's failures; -123 a bit count other than 1, 4, 8, 24, 32, pixel data
 *           beyond the file's end, a short read; -111 no memory; a progress answer other
 *           than 1
 * Notes:
 *   1. 1-bit files keep no palette: when their first colour is black (blue 0) every byte is
 *      inverted, so that a set bit is black.
 *   2. Grey levels come from grayFromRgb; palette indices beyond the palette read 0.
 *   3. On failure the record may keep a partly filled pixel buffer; the loader clears it.
 */
int16_t bmpRead(CPict *pict, int16_t mode) {
    BmpFile file;
    const int16_t status = openFile(pict, file);
    if (status != VI_OK) return status;
    return readOpened(file.get(), pict, mode);
}

}  // namespace vi

namespace {

// The band state of one open BMP file: rows are read by their place in the bottom-up file.
struct BmpBand {
    vi::BmpFile file;
    int64_t dataOffset = 0;
    int32_t rowBytes = 0;
    int32_t height = 0;
};

}  // namespace

namespace vi {

/*
 * bmpBandOpen (rows 3 and 5 of the band-handler table)
 *   Parses the headers into the record and reads its palette (two entries for 1-bit files,
 *   which the loader looks at for the colour of 0). 1; -132 no record or name; -121 not
 *   opened; the header's status; -123 pixel data beyond the file; -111.
 */
int16_t bmpBandOpen(CPict *pict, BandFileContext *ctx) {
    if (pict == nullptr || pict->filename == nullptr || pict->filename[0] == '\0') {
        return VI_ERR_PARAM;
    }
    auto band = std::make_unique<BmpBand>();
    int16_t status = openFile(pict, band->file);
    if (status != VI_OK) return status;
    BmpLayout layout;
    status = parseHeaders(band->file.get(), pict, layout);
    if (status != VI_OK) return status;
    if (!dataFitsFile(band->file.get(), pict, layout)) return VI_ERR_READ;
    status = readPalette(band->file.get(), pict, layout);
    if (status != VI_OK) {
        freeCPictPalette(pict);
        return status;
    }
    band->dataOffset = layout.dataOffset;
    band->rowBytes = layout.fileRowBytes;
    band->height = pict->height;
    ctx->state = band.release();
    ctx->linesPassed = 0;
    return VI_OK;
}

// The next n image rows lie together in the file, the lowest first: one read, handed out
// top-down. Lines are as stored (24-bit lines blue, green, red).
int16_t bmpBandRead(BandFileContext *ctx, BandReader *reader, int32_t most) {
    auto *band = static_cast<BmpBand *>(ctx->state);
    const int32_t n = std::min(reader->remaining, most);
    if (n <= 0) {
        reader->lastRead = 0;
        return VI_OK;
    }
    const int64_t first = band->height - ctx->linesPassed - n;
    if (first < 0 ||
        std::fseek(band->file.get(), static_cast<long>(band->dataOffset + first * band->rowBytes),
                   SEEK_SET) != 0) {
        return VI_NOTHING;
    }
    const size_t stride = static_cast<size_t>(reader->srcCje);
    for (int32_t i = n - 1; i >= 0; --i) {
        unsigned char *line = reader->bandBuffer + static_cast<size_t>(i) * stride;
        reader->bandLines[i] = line;
        if (!readBytes(band->file.get(), line, static_cast<size_t>(band->rowBytes)))
            return VI_ERR_READ;
    }
    noteReadLines(ctx, reader, n);
    return VI_OK;
}

void bmpBandClose(BandFileContext *ctx) {
    delete static_cast<BmpBand *>(ctx->state);
    ctx->state = nullptr;
}

}  // namespace vi
