/*
 * light_tiff.cpp: the light TIFF reader's pages and its band row (row 6 of the band-handler
 * table).
 *
 *   Directory     vi::lightTiffOpen, vi::lightTiffHeader, vi::lightTiffClose
 *   Rows          vi::lightTiffReadRows (uncompressed, modified Huffman, PackBits)
 *   Whole page    vi::lightTiffLoadPage
 *   Band row 6    vi::lightTiffBandOpen, vi::lightTiffBandRead, vi::lightTiffBandClose (skip:
 *                 counted; a read decodes from its strip's start)
 *
 * Pages of one 1-bit sample, white-is-zero or black-is-zero. Every strip offset and count is
 * checked against the file, and every run and copy is bounded by its row.
 */
#include "light_tiff.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "band_io.h"
#include "record_helpers.h"

namespace vi {

namespace {

enum : uint16_t {
    kTagSubfileType = 254,
    kTagWidth = 256,
    kTagLength = 257,
    kTagBitsPerSample = 258,
    kTagCompression = 259,
    kTagPhotometric = 262,
    kTagStripOffsets = 273,
    kTagSamplesPerPixel = 277,
    kTagRowsPerStrip = 278,
    kTagStripByteCounts = 279,
    kTagXResolution = 282,
    kTagYResolution = 283,
    kTagPlanar = 284,
    kTagResolutionUnit = 296,
};

enum : uint16_t { kTypeByte = 1, kTypeAscii = 2, kTypeShort = 3, kTypeLong = 4, kTypeRational = 5 };

constexpr int32_t kMaxEntries = static_cast<int32_t>(kLightEntryBytes / 12);

uint32_t get16(const LightTiff &t, const unsigned char *p) {
    return t.bigEndian ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]);
}

uint32_t get32(const LightTiff &t, const unsigned char *p) {
    return t.bigEndian ? (static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3])
                       : (static_cast<uint32_t>(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0]);
}

bool readAt(const LightTiff &t, off_t offset, void *buffer, size_t bytes) {
    if (offset < 0 || offset > t.fileSize || static_cast<off_t>(bytes) > t.fileSize - offset) {
        return false;
    }
    return lightSeekFile(t.slot, offset) == offset &&
           lightReadFile(t.slot, buffer, bytes) == static_cast<ssize_t>(bytes);
}

size_t typeSize(uint32_t type) {
    switch (type) {
        case kTypeByte:
        case kTypeAscii:
            return 1;
        case kTypeShort:
            return 2;
        case kTypeLong:
            return 4;
        case kTypeRational:
            return 8;
        default:
            return 0;
    }
}

// The first entry whose tag is not smaller than the wanted one (directories are sorted);
// null when it is not the tag.
const unsigned char *findEntry(const LightTiff &t, uint16_t tag) {
    for (int32_t i = 0; i < t.entryCount; ++i) {
        const unsigned char *e = t.entries.data() + 12 * static_cast<size_t>(i);
        const uint32_t have = get16(t, e);
        if (have >= tag) return have == tag ? e : nullptr;
    }
    return nullptr;
}

// The values of a BYTE, SHORT or LONG entry (at most `most`): 1, -123 read error or values
// outside the file, 0 for another type.
int16_t entryValues(const LightTiff &t, const unsigned char *e, std::vector<uint32_t> &out,
                    uint32_t most) {
    const uint32_t type = get16(t, e + 2);
    const uint32_t count = get32(t, e + 4);
    const size_t size = typeSize(type);
    if (size == 0 || size > 4 || count == 0) return VI_NOTHING;
    if (count > most) return VI_ERR_READ;
    const size_t bytes = size * count;
    std::vector<unsigned char> raw(bytes);
    if (bytes <= 4) {
        std::memcpy(raw.data(), e + 8, bytes);
    } else if (!readAt(t, static_cast<off_t>(get32(t, e + 8)), raw.data(), bytes)) {
        return VI_ERR_READ;
    }
    out.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const unsigned char *p = raw.data() + size * i;
        out[i] = size == 1 ? p[0] : (size == 2 ? get16(t, p) : get32(t, p));
    }
    return VI_OK;
}

// One value of a tag; `value` keeps its starting value when the tag is absent.
int16_t oneValue(const LightTiff &t, uint16_t tag, int32_t &value) {
    const unsigned char *e = findEntry(t, tag);
    if (e == nullptr) return VI_OK;
    std::vector<uint32_t> v;
    const int16_t status = entryValues(t, e, v, 0xFFFF);
    if (status == VI_OK) value = static_cast<int32_t>(v[0]);
    return status < 0 ? status : static_cast<int16_t>(VI_OK);
}

int16_t rational(const LightTiff &t, uint16_t tag, uint32_t &num, uint32_t &den) {
    const unsigned char *e = findEntry(t, tag);
    if (e == nullptr || get16(t, e + 2) != kTypeRational) return VI_OK;
    unsigned char raw[8];
    if (!readAt(t, static_cast<off_t>(get32(t, e + 8)), raw, 8)) return VI_ERR_READ;
    num = get32(t, raw);
    den = get32(t, raw + 4);
    return VI_OK;
}

// Reads the directory of page `page` and its tags.
int16_t readDirectory(LightTiff &t, int32_t page) {
    unsigned char raw[4];
    if (!readAt(t, 4, raw, 4)) return VI_ERR_READ;
    uint32_t offset = get32(t, raw);
    for (int32_t p = 1; p < page; ++p) {
        unsigned char count[2];
        if (offset == 0 || !readAt(t, offset, count, 2)) return VI_ERR_READ;
        const off_t next =
            static_cast<off_t>(offset) + 2 + 12 * static_cast<off_t>(get16(t, count));
        if (!readAt(t, next, raw, 4)) return VI_ERR_READ;
        offset = get32(t, raw);
    }
    unsigned char count[2];
    if (offset == 0 || !readAt(t, offset, count, 2)) return VI_ERR_READ;
    t.entryCount = static_cast<int32_t>(get16(t, count));
    if (t.entryCount > kMaxEntries) return VI_ERR_READ;
    t.entries.assign(kLightEntryBytes, 0);
    if (!readAt(t, static_cast<off_t>(offset) + 2, t.entries.data(),
                12 * static_cast<size_t>(t.entryCount))) {
        return VI_ERR_READ;
    }
    if (findEntry(t, kTagWidth) == nullptr || findEntry(t, kTagLength) == nullptr ||
        findEntry(t, kTagStripOffsets) == nullptr) {
        return VI_ERR_UNSUPPORTED;
    }
    int32_t subfile = 0;
    int16_t status = VI_OK;
    for (auto [tag, field] :
         {std::pair{kTagWidth, &t.width}, std::pair{kTagLength, &t.height},
          std::pair{kTagCompression, &t.compression}, std::pair{kTagPhotometric, &t.photometric},
          std::pair{kTagSamplesPerPixel, &t.samplesPerPixel},
          std::pair{kTagRowsPerStrip, &t.rowsPerStrip}, std::pair{kTagPlanar, &t.planar},
          std::pair{kTagResolutionUnit, &t.resolutionUnit}, std::pair{kTagSubfileType, &subfile}}) {
        if (status == VI_OK) status = oneValue(t, tag, *field);
    }
    t.subfileType = static_cast<uint32_t>(subfile);
    if (status != VI_OK) return status;
    if (const unsigned char *e = findEntry(t, kTagBitsPerSample)) {
        std::vector<uint32_t> bits;
        status = entryValues(t, e, bits, 10);
        if (status < 0) return status;
        if (status == VI_OK) {
            // Only a sum of 1 is taken; larger sums stay large without overflowing.
            int64_t sum = 0;
            for (uint32_t b : bits) sum += b;
            const int64_t taken = t.planar == 1 ? sum : bits[0];
            t.bitsPerSample = static_cast<int32_t>(std::min<int64_t>(taken, INT32_MAX));
        }
    }
    status = rational(t, kTagXResolution, t.xNum, t.xDen);
    if (status == VI_OK) status = rational(t, kTagYResolution, t.yNum, t.yDen);
    return status;
}

// The page must be one 1-bit sample, white- or black-is-zero, stored uncompressed, with
// modified Huffman or with PackBits; its strips must lie in the file.
int16_t checkPage(LightTiff &t) {
    if (t.samplesPerPixel != 1 || t.bitsPerSample != 1 ||
        (t.photometric != 0 && t.photometric != 1) ||
        (t.compression != 1 && t.compression != 2 && t.compression != 32773)) {
        return VI_ERR_LIGHTTIFF;
    }
    if (t.width <= 0 || t.height <= 0 || t.width > (1 << 24)) return VI_ERR_LIGHTTIFF;
    if (t.rowsPerStrip <= 0 || t.rowsPerStrip > t.height) t.rowsPerStrip = t.height;
    t.bytesPerRow = (t.width + 7) / 8;
    const uint32_t strips = static_cast<uint32_t>(
        (static_cast<int64_t>(t.height) + t.rowsPerStrip - 1) / t.rowsPerStrip);
    if (entryValues(t, findEntry(t, kTagStripOffsets), t.stripOffsets, strips) != VI_OK ||
        t.stripOffsets.size() != strips) {
        return VI_ERR_READ;
    }
    const unsigned char *counts = findEntry(t, kTagStripByteCounts);
    if (counts != nullptr) {
        if (entryValues(t, counts, t.stripCounts, strips) != VI_OK ||
            t.stripCounts.size() != strips) {
            return VI_ERR_READ;
        }
    } else {
        // Without counts a strip reaches the end of the file.
        t.stripCounts.resize(strips);
        for (uint32_t i = 0; i < strips; ++i) {
            t.stripCounts[i] = t.stripOffsets[i] <= t.fileSize
                                   ? static_cast<uint32_t>(t.fileSize - t.stripOffsets[i])
                                   : 0;
        }
    }
    for (uint32_t i = 0; i < strips; ++i) {
        if (t.stripOffsets[i] > t.fileSize || t.stripCounts[i] > t.fileSize - t.stripOffsets[i]) {
            return VI_ERR_READ;
        }
    }
    // A coded row takes at least one byte (MH) or two bytes per 128 (PackBits); a page that
    // claims more rows than its strips could hold is damaged.
    uint64_t total = 0;
    for (uint32_t c : t.stripCounts) total += c;
    const uint64_t minimum = t.compression == 1 ? static_cast<uint64_t>(t.bytesPerRow) * t.height
                                                : static_cast<uint64_t>(t.height);
    if (total < minimum) return VI_ERR_READ;
    return VI_OK;
}

// A bit reader over the strip in hand.
struct Bits {
    const unsigned char *data;
    size_t size;
    size_t bit;
    int next() {
        if ((bit >> 3) >= size) return -1;
        const int v = (data[bit >> 3] >> (7 - (bit & 7))) & 1;
        ++bit;
        return v;
    }
};

void setRun(unsigned char *line, int32_t x0, int32_t x1) {
    for (int32_t x = x0; x < x1; ++x) line[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
}

// Reads one code of the colour: its run, -2 for an end-of-line code, -1 for no code.
int32_t readCode(Bits &bits, bool black) {
    uint32_t value = 0;
    for (int length = 1; length <= kMhMaxCodeBits; ++length) {
        const int b = bits.next();
        if (b < 0) return -1;
        value = (value << 1) | static_cast<uint32_t>(b);
        const int32_t run = mhRunOfCode(black, length, value);
        if (run >= 0) return run;
        if (length >= 11 && value == 0) {
            // Fill bits of an end-of-line code: zeros up to a one.
            for (int guard = 0; guard < 64; ++guard) {
                const int z = bits.next();
                if (z < 0) return -1;
                if (z == 1) return -2;
            }
            return -1;
        }
    }
    return -1;
}

// Decodes one modified Huffman row (starting on a byte boundary): 1 or -127.
int16_t decodeMhRow(LightTiff &t, unsigned char *line) {
    Bits bits{t.stripData.data(), t.stripData.size(), t.stripPos * 8};
    int32_t x = 0;
    bool black = false;
    while (x < t.width) {
        int32_t run = 0;
        for (;;) {
            const int32_t code = readCode(bits, black);
            if (code == -2) continue;
            if (code < 0) return VI_ERR_LIGHTTIFF;
            run += code;
            if (code < 64) break;
        }
        if (run > t.width - x) return VI_ERR_LIGHTTIFF;
        // Rows come out as sample values (black-coded runs are 1), as the uncompressed and
        // PackBits rows do; the page's photometric is applied after, like theirs.
        if (black) setRun(line, x, x + run);
        x += run;
        black = !black;
    }
    t.stripPos = (bits.bit + 7) / 8;
    return VI_OK;
}

// Decodes one PackBits row: 1 or -127 for data that ends inside the row.
int16_t decodePackBitsRow(LightTiff &t, unsigned char *line) {
    const std::vector<unsigned char> &d = t.stripData;
    int32_t x = 0;
    while (x < t.bytesPerRow) {
        if (t.stripPos >= d.size()) return VI_ERR_LIGHTTIFF;
        const int c = static_cast<signed char>(d[t.stripPos++]);
        if (c == -128) continue;
        if (c >= 0) {
            const int32_t n = std::min(c + 1, t.bytesPerRow - x);
            if (t.stripPos + static_cast<size_t>(c + 1) > d.size()) return VI_ERR_LIGHTTIFF;
            std::memcpy(line + x, d.data() + t.stripPos, static_cast<size_t>(n));
            t.stripPos += static_cast<size_t>(c + 1);
            x += n;
        } else {
            if (t.stripPos >= d.size()) return VI_ERR_LIGHTTIFF;
            const int32_t n = std::min(1 - c, t.bytesPerRow - x);
            std::memset(line + x, d[t.stripPos++], static_cast<size_t>(n));
            x += n;
        }
    }
    return VI_OK;
}

// Loads strip s (its bytes) and sets the decoding position to its first row.
int16_t loadStrip(LightTiff &t, int32_t s) {
    const size_t bytes = t.stripCounts[static_cast<size_t>(s)];
    try {
        t.stripData.resize(bytes);
    } catch (const std::bad_alloc &) {
        return VI_ERR_MEMORY;
    }
    if (!readAt(t, static_cast<off_t>(t.stripOffsets[static_cast<size_t>(s)]), t.stripData.data(),
                bytes)) {
        return VI_ERR_READ;
    }
    t.strip = s;
    t.stripPos = 0;
    t.nextRow = s * t.rowsPerStrip;
    return VI_OK;
}

// Decodes the next row of the strip in hand into line (bytesPerRow bytes, cleared first).
int16_t decodeRow(LightTiff &t, unsigned char *line) {
    std::memset(line, 0, static_cast<size_t>(t.bytesPerRow));
    int16_t status = VI_OK;
    if (t.compression == 1) {
        const size_t from =
            static_cast<size_t>(t.nextRow - t.strip * t.rowsPerStrip) * t.bytesPerRow;
        if (from + static_cast<size_t>(t.bytesPerRow) > t.stripData.size()) return VI_ERR_READ;
        std::memcpy(line, t.stripData.data() + from, static_cast<size_t>(t.bytesPerRow));
    } else if (t.compression == 2) {
        status = decodeMhRow(t, line);
    } else {
        status = decodePackBitsRow(t, line);
    }
    if (status == VI_OK) ++t.nextRow;
    return status;
}

struct LightTiffCloser {
    LightTiff *tiff;
    ~LightTiffCloser() {
        if (tiff != nullptr) lightTiffClose(*tiff);
    }
};

}  // namespace

int16_t lightTiffOpen(LightTiff &t, const char *path, int32_t page) {
    if (path == nullptr || std::strlen(path) > kLightNameBytes) return VI_ERR_OPEN;
    std::strcpy(t.name, path);
    t.slot = lightOpenFile(path);
    if (t.slot < 0) return VI_ERR_OPEN;
    LightTiffCloser closer{&t};
    t.fileSize = lightFileSize(t.slot);
    if (t.fileSize < 0) return VI_ERR_READ;
    unsigned char head[4];
    if (!readAt(t, 0, head, 4)) return VI_ERR_LIGHTTIFF;
    if (head[0] == 'I' && head[1] == 'I') {
        t.bigEndian = false;
    } else if (head[0] == 'M' && head[1] == 'M') {
        t.bigEndian = true;
    } else {
        return VI_ERR_LIGHTTIFF;
    }
    if (get16(t, head + 2) != 42) return VI_ERR_LIGHTTIFF;
    int16_t status = readDirectory(t, page < 1 ? 1 : page);
    if (status == VI_OK) status = checkPage(t);
    if (status == VI_OK) closer.tiff = nullptr;
    return status;
}

int16_t lightTiffReadRows(LightTiff &t, int32_t first, int32_t n, unsigned char *lines,
                          size_t stride) {
    if (first < 0 || n < 0 || first + n > t.height) return VI_ERR_READ;
    std::vector<unsigned char> scratch(static_cast<size_t>(t.bytesPerRow));
    const size_t copy = std::min(stride, static_cast<size_t>(t.bytesPerRow));
    for (int32_t row = first; row < first + n; ++row) {
        const int32_t s = row / t.rowsPerStrip;
        // A read that starts inside a strip decodes from the strip start and drops the rows
        // before it.
        if (s != t.strip || row < t.nextRow) {
            const int16_t status = loadStrip(t, s);
            if (status != VI_OK) return status;
        }
        while (t.nextRow < row) {
            const int16_t status = decodeRow(t, scratch.data());
            if (status != VI_OK) return status;
        }
        const int16_t status = decodeRow(t, scratch.data());
        if (status != VI_OK) return status;
        std::memcpy(lines + static_cast<size_t>(row - first) * stride, scratch.data(), copy);
    }
    return VI_OK;
}

void lightTiffClose(LightTiff &t) {
    if (t.slot >= 0) lightCloseFile(t.slot);
    t.slot = -1;
    t.stripData.clear();
    t.strip = -1;
}

void lightTiffHeader(const LightTiff &t, CPict *pict) {
    pict->width = t.width;
    pict->height = t.height;
    pict->depth = 1;
    pict->cje = CalculateCje(t.width, 1);
    pict->compression = static_cast<uint16_t>(t.compression);
    pict->format = VI_FORMAT_TIFF;
    auto resolution = [&](uint32_t num, uint32_t den, int16_t &out) {
        if (num == 0 || den == 0 || num > 0x7FFFFFFFu) return;
        // Resolutions above what the record holds are kept at its largest value.
        const double dpi =
            t.resolutionUnit == 3 ? num * 2.54 / den : static_cast<double>(num / den);
        out = static_cast<int16_t>(std::min(dpi, static_cast<double>(INT16_MAX)));
    };
    resolution(t.xNum, t.xDen, pict->xres);
    resolution(t.yNum, t.yDen, pict->yres);
    pict->res = pict->xres;
}

/*
 * lightTiffLoadPage
 *   in/out: pict with filename and page; receives the 1-bit page (set bits are the file's
 *           black) and its header fields
 *   Return: 1; -132 no record or name; the statuses of lightTiffOpen and lightTiffReadRows;
 *           -111
 */
int16_t lightTiffLoadPage(CPict *pict) {
    if (pict == nullptr || pict->filename == nullptr || pict->filename[0] == '\0')
        return VI_ERR_PARAM;
    LightTiff t;
    int16_t status = lightTiffOpen(t, pict->filename, pict->page);
    if (status != VI_OK) return status;
    lightTiffHeader(t, pict);
    pict->data = allocatePixels(pict->cje, pict->height);
    status = pict->data == nullptr
                 ? static_cast<int16_t>(VI_ERR_MEMORY)
                 : lightTiffReadRows(t, 0, t.height, pict->data, static_cast<size_t>(pict->cje));
    if (status == VI_OK && t.photometric == 1) invertRowBytes(pict->data, pict->cje, pict->height);
    if (status != VI_OK) releasePixels(pict);
    lightTiffClose(t);
    return status;
}

/*
 * lightTiffBandOpen
 *   Opens the record's file at its page through the light reader. 1; -132 no record or name;
 *   -111; the statuses of lightTiffOpen. A black-is-zero page sets the zero-is-black flag.
 */
int16_t lightTiffBandOpen(CPict *pict, BandFileContext *ctx) {
    if (pict == nullptr || pict->filename == nullptr || pict->filename[0] == '\0')
        return VI_ERR_PARAM;
    auto *t = new (std::nothrow) LightTiff;
    if (t == nullptr) return VI_ERR_MEMORY;
    const int16_t status = lightTiffOpen(*t, pict->filename, pict->page);
    if (status != VI_OK) {
        delete t;
        return status;
    }
    lightTiffHeader(*t, pict);
    pict->palette = nullptr;
    pict->palnum = 0;
    if (t->photometric == 1) ctx->zeroIsBlack = 1;
    ctx->state = t;
    ctx->linesPassed = 0;
    return VI_OK;
}

int16_t lightTiffBandRead(BandFileContext *ctx, BandReader *reader, int32_t most) {
    auto *t = static_cast<LightTiff *>(ctx->state);
    const int32_t n = std::min(reader->remaining, most);
    const size_t stride = static_cast<size_t>(reader->srcCje);
    std::memset(reader->bandBuffer, 0, stride * static_cast<size_t>(std::max(n, 0)));
    const int16_t status = lightTiffReadRows(*t, ctx->linesPassed, n, reader->bandBuffer, stride);
    if (status != VI_OK) return VI_ERR_READ;
    for (int32_t i = 0; i < n; ++i)
        reader->bandLines[i] = reader->bandBuffer + static_cast<size_t>(i) * stride;
    noteReadLines(ctx, reader, n);
    return VI_OK;
}

void lightTiffBandClose(BandFileContext *ctx) {
    auto *t = static_cast<LightTiff *>(ctx->state);
    if (t == nullptr) return;
    lightTiffClose(*t);
    delete t;
    ctx->state = nullptr;
}

}  // namespace vi
