// BMP files: the writer's layout, every header variant the reader takes, and refused headers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "format_codecs.h"
#include "pixels.h"
#include "synthetic_images.h"
#include "vktimgio.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

namespace {

using vqtest::Pict;
using Bytes = std::vector<uint8_t>;

// The low byte goes first, as BMP fields are little-endian, and bits above 16 are dropped. Nothing
// grows the buffer, so b must already reach past at + 1.
void put16(Bytes &b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(Bytes &b, size_t at, uint32_t v) {
    put16(b, at, v);
    put16(b, at + 2, v >> 16);
}
// The top byte is cast before its shift because a uint8_t promotes to int, where a value of 0x80
// or more moved up by 24 would run into the sign bit.
uint32_t get32(const Bytes &b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// A BMP file built byte by byte: headerSize 12 gives an OS/2 header (3-byte palette entries),
// any other a Windows header of that size. rows are the file's rows, bottom row first, each
// padded here to a multiple of 4.
struct BmpSpec {
    // The defaults describe an uncompressed 8-bit Windows file without resolution. The fields are
    // written as given and not checked against each other, so colorsUsed may stay 0 with a full
    // palette, and height need not match the number of rows.
    uint32_t headerSize = 40;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bits = 8;
    uint32_t compression = 0;
    uint32_t ppm = 0;
    uint32_t colorsUsed = 0;
    std::vector<std::array<uint8_t, 3>> palette;  // blue, green, red
    std::vector<Bytes> rows;
};

// Fills the headers and palette at fixed offsets in a zeroed buffer, then appends the padded rows.
// Fields not set here, such as the image size at offset 34, stay 0.
Bytes buildBmp(const BmpSpec &s) {
    const bool os2 = s.headerSize == 12;
    const size_t entry = os2 ? 3 : 4;
    // The pixels follow the 14-byte file header, the info header and the palette: 14 + 40 + 4 *
    // 256 = 1078 for a full 8-bit Windows palette, 14 + 12 + 3 * 256 = 794 for OS/2.
    const size_t dataOffset = 14 + s.headerSize + entry * s.palette.size();
    Bytes b(dataOffset);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 10, static_cast<uint32_t>(dataOffset));
    put32(b, 14, s.headerSize);
    // The OS/2 header holds 16-bit sizes and ends at byte 26, where its palette begins, so the
    // Windows fields would overwrite palette entries.
    if (os2) {
        put16(b, 18, static_cast<uint32_t>(s.width));
        put16(b, 20, static_cast<uint32_t>(s.height));
        put16(b, 22, 1);
        put16(b, 24, s.bits);
    } else {
        put32(b, 18, static_cast<uint32_t>(s.width));
        put32(b, 22, static_cast<uint32_t>(s.height));
        put16(b, 26, 1);
        put16(b, 28, s.bits);
        put32(b, 30, s.compression);
        put32(b, 38, s.ppm);
        put32(b, 42, s.ppm);
        put32(b, 46, s.colorsUsed);
    }
    // The palette starts after the whole header, whatever its length; in the 108 and 124 byte
    // headers the bytes beyond the first 40 stay zero.
    size_t at = 14 + s.headerSize;
    for (const auto &e : s.palette) {
        // Only three bytes are copied; the fourth of a Windows entry stays 0.
        for (int k = 0; k < 3; ++k) b[at + k] = e[k];
        at += entry;
    }
    for (Bytes row : s.rows) {
        // row is a copy, so the spec can be built again unchanged. The padding rounds up with
        // zeros: 5 bytes become 8, 15 become 16.
        row.resize((row.size() + 3) / 4 * 4);
        b.insert(b.end(), row.begin(), row.end());
    }
    // The file size is known only once the rows are appended.
    put32(b, 2, static_cast<uint32_t>(b.size()));
    return b;
}

// Writes bytes to a scratch file and loads it in a mode; the record keeps the file's name.
struct LoadedBmp {
    // The record's filename points into this string, so the string must stay alive and unchanged.
    // Being declared before pict, it is also destroyed after it.
    std::string path;
    Pict pict;
    int16_t status;
    // A failed write is only an EXPECT, since ASSERT cannot be used in a constructor. The load's
    // status is kept for the test to judge, because some tests want a refusal. A test holding two
    // loads passes a second name so that the first file isn't overwritten.
    LoadedBmp(const Bytes &bytes, int16_t mode, const char *name = "in.bmp")
        : path(vqtest::scratchPath(name)) {
        EXPECT_TRUE(vqtest::writeFileBytes(path, bytes));
        pict->filename = path.data();
        status = LoadImageFileProc(pict.get(), mode, 0);
    }
};

// Spreads n greys evenly from 0 to 255: steps of 17 for 16 entries, the index itself for 256. n
// must be at least 2, as n - 1 is the divisor.
std::vector<std::array<uint8_t, 3>> grayEntries(int n) {
    std::vector<std::array<uint8_t, 3>> p;
    for (int i = 0; i < n; ++i) {
        const auto g = static_cast<uint8_t>(i * 255 / (n - 1));
        p.push_back({g, g, g});
    }
    return p;
}

TEST(BmpRead, HeaderVariantsGiveTheSamePixels) {
    // One 5 x 3 image, stored at every depth with both header kinds and the longer Windows
    // headers, whose extra bytes are skipped.
    struct Case {
        const char *name;
        uint32_t headerSize;
        uint16_t bits;
    } cases[] = {{"os2 8", 12, 8},   {"os2 4", 12, 4},   {"os2 24", 12, 24}, {"win 8", 40, 8},
                 {"win 4", 40, 4},   {"win 24", 40, 24}, {"v4 24", 108, 24}, {"v5 32", 124, 32},
                 {"win 32", 40, 32}, {"v5 8", 124, 8}};
    const int32_t w = 5, h = 3;
    // x + 5 * y numbers the 15 pixels 0 to 14, so every pixel has its own level and the largest,
    // 14 * 17 = 238, fits a byte. Multiples of 17 are exactly the levels of a 16-entry grey
    // palette, so 4-bit files can hold the same image.
    auto level = [](int32_t x, int32_t y) { return static_cast<uint8_t>((x + 5 * y) * 17); };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BmpSpec s;
        s.headerSize = c.headerSize;
        s.width = w;
        s.height = h;
        s.bits = c.bits;
        if (c.bits <= 8) s.palette = grayEntries(1 << c.bits);
        for (int32_t fy = 0; fy < h; ++fy) {
            // File rows run bottom up, so the first one built is y = 2.
            const int32_t y = h - 1 - fy;
            Bytes row;
            for (int32_t x = 0; x < w; ++x) {
                const uint8_t v = level(x, y);
                if (c.bits == 8) row.push_back(v);
                // Two pixels share a byte, the even x in the high half. Five pixels take three
                // bytes, and the last low half stays 0.
                if (c.bits == 4) {
                    if (x % 2 == 0)
                        row.push_back(static_cast<uint8_t>((v / 17) << 4));
                    else
                        row.back() |= static_cast<uint8_t>(v / 17);
                }
                // Blue, green and red get different shares of v, so that swapped channels show up:
                // 238 is stored as 119, 79, 238.
                if (c.bits >= 24) row.insert(row.end(), {uint8_t(v / 2), uint8_t(v / 3), v});
                // The fourth byte is filled with a nonzero value, which must not turn up in the
                // pixels read back.
                if (c.bits == 32) row.push_back(0xee);
            }
            s.rows.push_back(row);
        }
        LoadedBmp in(buildBmp(s), 0);
        ASSERT_EQ(in.status, VI_OK);
        const int16_t depth = c.bits == 32 ? 24 : static_cast<int16_t>(c.bits);
        EXPECT_EQ(in.pict->depth, depth);
        EXPECT_EQ(in.pict->cje, CalculateCje(w, depth));
        // colorsUsed is 0 in these files, which stands for the full palette of 16 or 256 entries.
        EXPECT_EQ(in.pict->palnum, c.bits <= 8 ? 1 << c.bits : 0);
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                const uint8_t v = level(x, y);
                // Paletted images are compared by index, so a 4-bit pixel of level 238 is 14.
                // Colour pixels have red on top: 238 gives 0xee4f77.
                const uint32_t want = c.bits == 8   ? v
                                      : c.bits == 4 ? v / 17u
                                                    : (uint32_t{v} << 16 | (v / 3u) << 8 | v / 2u);
                ASSERT_EQ(vqtest::pixelAt(*in.pict, x, y), want) << x << "," << y;
            }
        }
        // Grey: palette levels (or grayFromRgb of the colour) without palette.
        LoadedBmp grey(buildBmp(s), 1, "grey.bmp");
        ASSERT_EQ(grey.status, VI_OK);
        EXPECT_EQ(grey.pict->depth, 8);
        EXPECT_EQ(grey.pict->palnum, 0);
        const uint8_t v = level(3, 2);
        // Level (3 + 5 * 2) * 17 = 221 survives the 4-bit index unchanged: 221 / 17 = 13, and
        // entry 13 is 221 again.
        const uint8_t paletteLevel = c.bits == 8 ? v : static_cast<uint8_t>(v / 17 * 17);
        const uint8_t want = c.bits <= 8 ? grayFromRgb(paletteLevel, paletteLevel, paletteLevel)
                                         : grayFromRgb(v, v / 3, v / 2);
        EXPECT_EQ(vqtest::pixelAt(*grey.pict, 3, 2), want);
    }
}

// A white-first palette leaves the bits as stored and a black-first one inverts them. Either way
// the record ends up without a palette, so the order must be settled in the bits themselves.
TEST(BmpRead, OneBitPaletteOrderDecidesInversion) {
    for (bool blackFirst : {false, true}) {
        SCOPED_TRACE(blackFirst);
        BmpSpec s;
        // Ten pixels leave six padding bits in the second byte, which an inversion would otherwise
        // set.
        s.width = 10;
        s.height = 2;
        s.bits = 1;
        s.palette = blackFirst ? grayEntries(2)
                               : std::vector<std::array<uint8_t, 3>>{{255, 255, 255}, {0, 0, 0}};
        s.rows = {{0xf0, 0x40}, {0x0f, 0x80}};  // bottom row first
        LoadedBmp in(buildBmp(s), 0);
        ASSERT_EQ(in.status, VI_OK);
        EXPECT_EQ(in.pict->depth, 1);
        EXPECT_EQ(in.pict->palnum, 0);
        EXPECT_EQ(in.pict->palette, nullptr);
        const uint8_t mask = blackFirst ? 0xff : 0x00;
        // The record's first row is the file's second, so 0x0f is expected here, or 0xf0 after
        // inversion.
        EXPECT_EQ(in.pict->data[0], 0x0f ^ mask);
        // With black first, 0x80 inverts to 0x7f and only its top two bits are pixels, leaving
        // 0x40.
        EXPECT_EQ(in.pict->data[1], (0x80 ^ mask) & 0xc0);  // the loader clears the padding
        EXPECT_EQ(in.pict->data[in.pict->cje], 0xf0 ^ mask);
    }
}

TEST(BmpRead, ResolutionsAndPartialPalettes) {
    BmpSpec s;
    s.width = 2;
    s.height = 1;
    s.bits = 8;
    // 11811 pixels per metre is 299.9994 per inch, so the expected 300 needs rounding, not
    // truncation.
    s.ppm = 11811;
    s.colorsUsed = 3;
    s.palette = {{0, 0, 0}, {0, 0, 255}, {255, 255, 255}};
    s.rows = {{1, 7}};  // index 7 lies beyond the three entries
    LoadedBmp in(buildBmp(s), 0);
    ASSERT_EQ(in.status, VI_OK);
    EXPECT_EQ(in.pict->xres, 300);
    EXPECT_EQ(in.pict->yres, 300);
    EXPECT_EQ(in.pict->res, 300);
    ASSERT_EQ(in.pict->palnum, 3);
    // The file entry {0, 0, 255} is blue, green, red, so it must come back as pure red.
    EXPECT_EQ(in.pict->palette[1].red, 255);
    EXPECT_EQ(in.pict->palette[1].blue, 0);
    LoadedBmp grey(buildBmp(s), 1, "g.bmp");
    ASSERT_EQ(grey.status, VI_OK);
    EXPECT_EQ(grey.pict->data[0], grayFromRgb(255, 0, 0));
    // In grey mode an index without an entry becomes 0 instead of reading past the palette.
    EXPECT_EQ(grey.pict->data[1], 0);  // beyond palnum
}

// Each case damages a copy of one small file of 54 + 24 = 78 bytes and is tried on the reader in
// both modes, then through the loader.
TEST(BmpRead, RefusedHeaders) {
    BmpSpec good;
    good.width = 4;
    good.height = 2;
    good.bits = 24;
    good.rows = {Bytes(12, 1), Bytes(12, 2)};
    const Bytes file = buildBmp(good);
    auto changed = [&](auto edit) {
        Bytes b = file;
        edit(b);
        return b;
    };
    // The expected status is the reader's own and separates a wrong signature, a form it doesn't
    // support and unreadable contents. Cutting a single byte is enough for a refusal, as the last
    // row then ends at 78 in a file of 77.
    struct Case {
        const char *name;
        Bytes bytes;
        int16_t status;
    } cases[] = {
        {"not BM", changed([](Bytes &b) { b[1] = 'X'; }), VI_ERR_NOT_BMP},
        {"RLE", changed([](Bytes &b) { put32(b, 30, 1); }), VI_ERR_UNSUPPORTED},
        {"16 bits", changed([](Bytes &b) { put16(b, 28, 16); }), VI_ERR_READ},
        {"negative height", changed([](Bytes &b) { put32(b, 22, static_cast<uint32_t>(-2)); }),
         VI_ERR_UNSUPPORTED},
        {"zero width", changed([](Bytes &b) { put32(b, 18, 0); }), VI_ERR_READ},
        {"huge size", changed([](Bytes &b) {
             // At 24 bits a pixel, this width alone overflows a 32-bit row size, before the height
             // is multiplied in.
             put32(b, 18, 0x7fffffff);
             put32(b, 22, 0x7fffffff);
         }),
         VI_ERR_READ},
        {"rows past the end", changed([](Bytes &b) { b.resize(b.size() - 1); }), VI_ERR_READ},
        {"data offset past the end", changed([](Bytes &b) { put32(b, 10, 0xfffffff0); }),
         VI_ERR_READ},
        {"truncated header", Bytes(file.begin(), file.begin() + 30), VI_ERR_READ},
        {"too many colours", changed([](Bytes &b) {
             // The depth has to change too: one bit can address only two colours, so a count of 3
             // contradicts it.
             put16(b, 28, 1);
             put32(b, 46, 3);
         }),
         VI_ERR_READ},
        {"endless header", changed([](Bytes &b) { put32(b, 14, 0xfffffff0); }), VI_ERR_READ},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = vqtest::scratchPath("bad.bmp");
        ASSERT_TRUE(vqtest::writeFileBytes(path, c.bytes));
        for (int16_t mode : {0, 1}) {
            Pict direct;
            direct->filename = path.data();
            EXPECT_EQ(vi::bmpRead(direct.get(), mode), c.status);
            EXPECT_EQ(direct->data, nullptr);
            direct->filename = nullptr;
        }
        // The loader refuses it too and leaves no pixels.
        LoadedBmp in(c.bytes, 0);
        // Only the sign is checked here, so the loader's exact code is left open.
        EXPECT_LT(in.status, 0);
        EXPECT_EQ(in.pict->data, nullptr);
    }
    Pict unnamed;
    EXPECT_EQ(vi::bmpProbe(unnamed.get()), VI_ERR_OPEN);
}

// Saves a record as BMP and reads the file's bytes.
Bytes saveBmp(CPict &pict, const char *name, int16_t format = VI_FORMAT_BMP) {
    std::string path = vqtest::scratchPath(name);
    pict.filename = path.data();
    pict.format = format;
    EXPECT_EQ(SaveImageFileProc(&pict), VI_OK);
    // path ends with this function, so the pointer would dangle in the caller's record.
    pict.filename = nullptr;
    return vqtest::readFileBytes(path);
}

TEST(BmpWrite, HeadersByDepth) {
    // The offset is 54 plus 4 bytes an entry: 5 entries give 74, and 8 bits without a palette
    // still gets 256 greys, 1078. colorsUsed is nonzero only for a palette shorter than the depth
    // allows.
    struct Case {
        int16_t depth;
        int palette;  // entries of the record's palette
        uint32_t dataOffset, colorsUsed;
    } cases[] = {{1, 0, 62, 0},     {4, 16, 118, 0}, {4, 5, 74, 5}, {8, 0, 1078, 0},
                 {8, 256, 1078, 0}, {8, 7, 82, 7},   {24, 0, 54, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << " bits, palette " << c.palette);
        Pict p = vqtest::makeRandomPixels(13, 4, c.depth, 7);
        p->xres = 300;
        p->yres = 200;
        if (c.palette > 0) {
            std::vector<PaletteEntry> entries;
            for (int i = 0; i < c.palette; ++i)
                entries.push_back({int16_t(i), int16_t(2 * i), int16_t(3 * i)});
            vqtest::setPalette(*p, entries);
            // The random 4-bit pixels are replaced by indices below the palette's size; with 5
            // entries they cycle through 0 to 4.
            if (c.depth == 4) {
                for (int32_t y = 0; y < 4; ++y)
                    for (int32_t x = 0; x < 13; ++x)
                        vqtest::setPixel(*p, x, y, (x + y) % c.palette);
            }
        }
        clearRowPadding(p.get());  // as the loader leaves it, so that the files compare whole
        const Bytes b = saveBmp(*p, "out.bmp");
        ASSERT_GE(b.size(), 54u);
        EXPECT_EQ(b[0], 'B');
        EXPECT_EQ(b[1], 'M');
        EXPECT_EQ(get32(b, 10), c.dataOffset);
        // The file's rows are as long as the record's, so size and offset differ by four times
        // cje. At 24 bits, 13 pixels take 39 bytes, padded to 40, and the file has 54 + 160 = 214.
        EXPECT_EQ(get32(b, 2), c.dataOffset + 4u * p->cje);
        EXPECT_EQ(b.size(), get32(b, 2));
        EXPECT_EQ(get32(b, 14), 40u);
        EXPECT_EQ(get32(b, 18), 13u);
        EXPECT_EQ(get32(b, 22), 4u);
        EXPECT_EQ(b[28], c.depth);
        EXPECT_EQ(get32(b, 34), 4u * p->cje);
        // 300 per inch is 300 / 0.0254 = 11811.02 per metre, and 200 is 7874.02; both are stored
        // rounded.
        EXPECT_EQ(get32(b, 38), 11811u);
        EXPECT_EQ(get32(b, 42), 7874u);
        EXPECT_EQ(get32(b, 46), c.colorsUsed);
        if (c.depth == 1) {
            // White comes first, the order the reader takes without inverting the bits.
            EXPECT_EQ(Bytes(b.begin() + 54, b.begin() + 62), (Bytes{255, 255, 255, 0, 0, 0, 0, 0}));
        }
        if (c.depth == 8 && c.palette == 0) {
            EXPECT_EQ(Bytes(b.begin() + 54 + 4 * 9, b.begin() + 58 + 4 * 9), (Bytes{9, 9, 9, 0}));
        }
        // The last record row comes first in the file.
        const size_t last = static_cast<size_t>(p->cje) * 3;
        if (c.depth != 24) {
            EXPECT_TRUE(
                std::equal(p->data + last, p->data + last + p->cje, b.begin() + c.dataOffset));
        } else {
            // A 24-bit record holds red first and the file blue first, so bytes 0 and 2 of the
            // pixel change places.
            EXPECT_EQ(b[c.dataOffset], p->data[last + 2]);
            EXPECT_EQ(b[c.dataOffset + 2], p->data[last]);
        }
        // Read back: the same pixels, palette and resolutions.
        std::string path = vqtest::scratchPath("out.bmp");
        Pict back;
        back->filename = path.data();
        ASSERT_EQ(LoadImageFileProc(back.get(), 0, 0), VI_OK);
        EXPECT_TRUE(vqtest::buffersEqual(*back, *p));
        EXPECT_EQ(back->xres, 300);
        EXPECT_EQ(back->yres, 200);
        // An 8-bit record saved without a palette comes back with 256 entries, because the writer
        // stored the grey ones. At 1 and 24 bits the record has none.
        const int palnum = c.depth == 1 || c.depth == 24 ? 0 : (c.palette ? c.palette : 256);
        EXPECT_EQ(back->palnum, palnum);
        // And written again, byte for byte the same file.
        EXPECT_EQ(saveBmp(*back, "again.bmp"), b);
    }
}

TEST(BmpWrite, RefusalsAndFailures) {
    Pict four = vqtest::makeImage(4, 4, 4);
    std::string path = vqtest::scratchPath("f.bmp");
    four->filename = path.data();
    four->format = VI_FORMAT_BMP;
    EXPECT_EQ(SaveImageFileProc(four.get()), VI_ERR_UNSUPPORTED);  // 4 bits need a palette
    four->filename = nullptr;
    EXPECT_EQ(SaveImageFileProc(four.get()), VI_ERR_PARAM);
    Pict grey = vqtest::makeImage(4, 4, 8);
    // The folders in this path don't exist, so the file can't be created.
    std::string folder = vqtest::scratchPath("no/such/folder.bmp");
    grey->filename = folder.data();
    grey->format = VI_FORMAT_BMP;
    EXPECT_EQ(SaveImageFileProc(grey.get()), VI_ERR_OPEN);
    grey->filename = nullptr;
}

TEST(BmpWrite, ProgressAnswerStopsTheWrite) {
    // The callback is passed as a plain function pointer, so its lambda can't capture; a static
    // can be used without capture. It is reset on the next line because it keeps its value if the
    // test runs again in the same process.
    static int steps;
    steps = 0;
    VISetProgressCallback(
        [](int32_t phase, int32_t current, int32_t total) {
            if (phase == VI_PROGRESS_STEP) {
                EXPECT_EQ(current, steps);
                EXPECT_EQ(total, 6);
                // One step is reported for each of the 6 rows, counted from 0. An answer of 1 goes
                // on; the 7 given at the second step ends the write and becomes the status of the
                // save.
                return ++steps == 2 ? 7 : 1;
            }
            return 1;
        },
        nullptr);
    Pict p = vqtest::makeImage(8, 6, 8);
    std::string path = vqtest::scratchPath("p.bmp");
    p->filename = path.data();
    p->format = VI_FORMAT_BMP;
    EXPECT_EQ(SaveImageFileProc(p.get()), 7);
    p->filename = nullptr;
    // The callback is global, and left in place it would also be called in later tests.
    VIResetProgressCallback();
    EXPECT_EQ(steps, 2);
}

TEST(DibFile, FormatFiveWritesRowsInMemoryOrder) {
    Pict p = vqtest::makeRandomPixels(7, 3, 24, 3);
    clearRowPadding(p.get());
    // The conversion rearranges the record itself, so the original is copied first for the
    // comparison at the end.
    Pict original = vqtest::copyOf(*p);
    VIDIBHeader *header = nullptr;
    ASSERT_EQ(ConvertCPictToDIB(p.get(), &header, nullptr), VI_OK);
    VIClearDIBHeader(header);
    const Bytes b = saveBmp(*p, "dib.bmp", VI_FORMAT_DIB);
    EXPECT_EQ(get32(b, 10), 54u);
    EXPECT_EQ(b.size(), 54u + 3u * p->cje);
    // The converted pixels go to the file as they lie in memory, with no reordering of rows or
    // channels. The read below shows that they were already in BMP order.
    EXPECT_TRUE(std::equal(p->data, p->data + 3 * p->cje, b.begin() + 54));
    // Read as an ordinary BMP it is the original image.
    std::string path = vqtest::scratchPath("dib.bmp");
    Pict back;
    back->filename = path.data();
    ASSERT_EQ(LoadImageFileProc(back.get(), 0, 0), VI_OK);
    EXPECT_TRUE(vqtest::buffersEqual(*back, *original));
}

#ifdef VQ_FAULT_INJECTION
TEST(BmpRead, NoMemoryGivesMinus111AndNoPixels) {
    // A 4-bit file read as grey allocates a palette, the pixels and a working line.
    Pict p = vqtest::makeRandomPixels(9, 5, 4, 8);
    std::vector<PaletteEntry> entries;
    for (int i = 0; i < 16; ++i) entries.push_back({int16_t(16 * i), 0, 0});
    // Without a palette the writer would refuse a 4-bit record.
    vqtest::setPalette(*p, entries);
    saveBmp(*p, "mem.bmp");
    std::string path = vqtest::scratchPath("mem.bmp");
    // Each of the three allocations is made to fail in turn. The bound must match their number,
    // since a run in which nothing fails would load the file and break the expectations.
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        Pict back;
        back->filename = path.data();
        vktalloc9FailAfter(n);
        const int16_t status = LoadImageFileProc(back.get(), 1, 0);
        // Failing is switched off before the checks, so that only the load is affected; the status
        // is held in a variable for that reason.
        vktalloc9FailAfter(-1);
        EXPECT_EQ(status, VI_ERR_MEMORY);
        EXPECT_EQ(back->data, nullptr);
        EXPECT_EQ(back->palette, nullptr);
    }
}
#endif

}  // namespace
