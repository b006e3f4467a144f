/*
 * Checks the light TIFF reader in two ways. Pages of random and long-run bits are written through
 * a raw TIFF writer, loaded by both the general image loader and the light reader, and compared
 * pixel for pixel. Files assembled byte by byte then give exact control over strip data, so that
 * single compression codes and damaged strips can be tested. Refusals are checked by status code,
 * mostly by opening and closing a page without loading its pixels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "light_tiff.h"
#include "pixels.h"
#include "synthetic_images.h"
#include "tiff_support.h"
#include "vktimgio.h"

namespace {

using vqtest::Pict;
using vqtest::scratchPath;

// Random 1-bit rows with long runs (to reach make-up codes) and short ones.
std::vector<uint8_t> bitRows(uint32_t width, uint32_t height, uint32_t seed) {
    Pict noise = vqtest::makeRandomBits(static_cast<int32_t>(width), static_cast<int32_t>(height),
                                        seed, 0.3);
    const size_t line = (width + 7) / 8;
    std::vector<uint8_t> rows;
    for (uint32_t y = 0; y < height; ++y) {
        const unsigned char *row = noise.row(static_cast<int32_t>(y));
        std::vector<uint8_t> bytes(row, row + line);
        // Row 7 meets both conditions, so the order counts: it is cleared first and then gets its
        // left half set, leaving one long run of each colour.
        if (y % 3 == 1) std::fill(bytes.begin(), bytes.end(), 0);  // one long white run
        if (y % 5 == 2)
            std::fill(bytes.begin(), bytes.begin() + line / 2, 0xFF);  // a long black run
        // Clears the padding bits after the last pixel. For a width of 11, 0xFF00 >> 3 is 0x1FE0,
        // whose low byte 0xE0 keeps the top three bits.
        if (width % 8 != 0) bytes.back() &= static_cast<uint8_t>(0xFF00 >> (width % 8));
        rows.insert(rows.end(), bytes.begin(), bytes.end());
    }
    return rows;
}

Pict loadWithLibtiff(const std::string &path) {
    Pict p;
    std::string name = path;
    p->filename = name.data();
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so
    // cannot be used in a function that returns a Pict.
    EXPECT_EQ(LoadImageFileProc(p.get(), 0, 0), VI_OK);
    // The name is a local string, so the returned picture must not keep pointing into it.
    p->filename = nullptr;
    return p;
}

// The light reader agrees pixel for pixel with libtiff on files libtiff wrote with modified
// Huffman and PackBits, in both byte orders, both photometrics and several strip heights.
TEST(LightTiff, AgreesWithLibtiff) {
    for (uint16_t compression : {COMPRESSION_CCITTRLE, COMPRESSION_PACKBITS, COMPRESSION_NONE}) {
        for (const char *order : {"wl", "wb"}) {
            for (uint16_t photometric : {PHOTOMETRIC_MINISWHITE, PHOTOMETRIC_MINISBLACK}) {
                // With 23 rows, 5 rows per strip gives five strips, the last holding only 3 rows;
                // 64 gives a single strip taller than the image.
                for (uint32_t rowsPerStrip : {5u, 64u}) {
                    vqtest::RawTiffPage page;
                    page.width = 3000;
                    page.height = 23;
                    page.compression = compression;
                    page.photometric = photometric;
                    page.rowsPerStrip = rowsPerStrip;
                    // The seed depends only on compression and strip height, so both byte orders
                    // and both photometrics are tested with the same rows.
                    page.rows = bitRows(page.width, page.height, compression + rowsPerStrip);
                    const std::string path = scratchPath("light.tif");
                    ASSERT_TRUE(vqtest::writeRawTiff(path, {page}, order));
                    Pict expected = loadWithLibtiff(path);
                    Pict light;
                    std::string name = path;
                    light->filename = name.data();
                    ASSERT_EQ(vi::lightTiffLoadPage(light.get()), VI_OK) << compression << order;
                    light->filename = nullptr;
                    EXPECT_TRUE(vqtest::samePixels(*expected, *light))
                        << compression << " " << order << " " << photometric << " " << rowsPerStrip;
                    // The two resolutions differ, so swapped axes would show.
                    EXPECT_EQ(light->xres, 300);
                    EXPECT_EQ(light->yres, 200);
                    EXPECT_EQ(light->compression, compression);
                }
            }
        }
    }
}

// Pages count from 1. The reader is closed whatever the open returned, so closing has to work
// after a failed open too.
int16_t openStatus(const std::string &path, int32_t page = 1) {
    vi::LightTiff t;
    const int16_t status = vi::lightTiffOpen(t, path.c_str(), page);
    vi::lightTiffClose(t);
    return status;
}

TEST(LightTiff, RefusesWhatItDoesNotRead) {
    vqtest::RawTiffPage grey;
    grey.width = 4;
    grey.height = 2;
    grey.bits = 8;
    grey.photometric = PHOTOMETRIC_MINISBLACK;
    grey.rows.assign(8, 7);
    std::string path = scratchPath("grey.tif");
    ASSERT_TRUE(vqtest::writeRawTiff(path, {grey}));
    EXPECT_EQ(openStatus(path), VI_ERR_LIGHTTIFF);
    Pict card = vqtest::makeGrayRamp(16, 16);
    std::string jpeg = scratchPath("light.jpg");
    card->filename = jpeg.data();
    card->format = VI_FORMAT_JPEG;
    ASSERT_EQ(SaveImageFileProc(card.get()), VI_OK);
    card->filename = nullptr;
    EXPECT_EQ(openStatus(jpeg), VI_ERR_LIGHTTIFF);
    EXPECT_EQ(openStatus(scratchPath("absent.tif")), VI_ERR_OPEN);
    EXPECT_EQ(openStatus(std::string(140, 'a')), VI_ERR_OPEN);  // longer than the name buffer
    vqtest::RawTiffPage bits;
    bits.width = 8;
    bits.height = 1;
    bits.rows = {0x0F};
    // Overwrites the grey file with a readable one-page bilevel image, so the only reason left to
    // refuse it is the page number.
    ASSERT_TRUE(vqtest::writeRawTiff(path, {bits}));
    EXPECT_EQ(openStatus(path, 2), VI_ERR_READ);  // no second page
}

TEST(LightTiff, ResolutionDefaultsTo300) {
    vqtest::RawTiffPage bits;
    bits.width = 8;
    bits.height = 1;
    bits.resolution = false;
    bits.rows = {0x0F};
    std::string path = scratchPath("nores.tif");
    ASSERT_TRUE(vqtest::writeRawTiff(path, {bits}));
    Pict p;
    p->filename = path.data();
    ASSERT_EQ(vi::lightTiffLoadPage(p.get()), VI_OK);
    EXPECT_EQ(p->xres, 300);
    EXPECT_EQ(p->yres, 300);
    EXPECT_EQ(p->data[0], 0x0F);
    p->filename = nullptr;
}

// A hand-made little-endian page: one strip of the given compression and data.
std::vector<uint8_t> handMade(uint16_t compression, uint32_t width, uint32_t height,
                              const std::vector<uint8_t> &strip) {
    // Little-endian mark, the number 42, and the offset 8 of the directory, which follows the
    // header directly.
    std::vector<uint8_t> f = {'I', 'I', 42, 0, 8, 0, 0, 0};
    struct Entry {
        uint16_t tag, type;
        uint32_t count, value;
    };
    // Header, entry count, seven entries of 12 bytes and the next-directory offset: 8 + 2 + 84 + 4
    // = 98, where the strip starts. Adding an entry means changing the 7 here and in the count
    // written below.
    const uint32_t dataOffset = 8 + 2 + 7 * 12 + 4;
    // TIFF wants entries in ascending tag order. Type 3 is a 16-bit value and 4 a 32-bit one.
    // There is no rows-per-strip tag, so by default the whole image is one strip, and photometric
    // 0 means that zero bits are white.
    const Entry entries[] = {{256, 4, 1, width},
                             {257, 4, 1, height},
                             {258, 3, 1, 1},
                             {259, 3, 1, compression},
                             {262, 3, 1, 0},
                             {273, 4, 1, dataOffset},
                             {279, 4, 1, static_cast<uint32_t>(strip.size())}};
    // Writes the low byte first: put(98, 4) appends 98, 0, 0, 0. That also lets a 16-bit value be
    // written as four bytes, since it lands in the first two bytes of its field.
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) f.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put(7, 2);
    for (const Entry &e : entries) {
        put(e.tag, 2);
        put(e.type, 2);
        put(e.count, 4);
        put(e.value, 4);
    }
    // A next-directory offset of 0 ends the chain: the file has one page.
    put(0, 4);
    f.insert(f.end(), strip.begin(), strip.end());
    return f;
}

// Each strip codes one row of 16 pixels, two bytes once decoded. The expected bytes are compared
// only when the load should succeed, so they are plain zeros in the failing cases.
TEST(LightTiff, PackBitsControlsAndDamagedRuns) {
    struct Case {
        uint16_t compression;
        uint32_t width;
        std::vector<uint8_t> strip;
        int16_t status;
        uint8_t first;
        uint8_t second;
    } cases[] = {
        // -128 is skipped; 1 copies two bytes.
        {32773, 16, {0x80, 0x01, 0xAB, 0xCD}, VI_OK, 0xAB, 0xCD},
        // -1 repeats the next byte twice.
        {32773, 16, {0xFF, 0x5A}, VI_OK, 0x5A, 0x5A},
        // Data ending inside the row.
        {32773, 16, {0x03, 0x11}, VI_ERR_LIGHTTIFF, 0, 0},
        // MH: white 4 (1011), black 4 (011), white 8 (10011): 1011 0111 0011 (padded).
        {2, 16, {0xB7, 0x30}, VI_OK, 0x0F, 0x00},
        // MH: a white run of 64 + 0 on a row of 16 pixels runs past the row.
        {2, 16, {0xD9, 0xAA}, VI_ERR_LIGHTTIFF, 0, 0},
    };
    for (const Case &c : cases) {
        const std::string path = scratchPath("hand.tif");
        ASSERT_TRUE(vqtest::writeFileBytes(path, handMade(c.compression, c.width, 1, c.strip)));
        Pict p;
        // The field takes a non-const pointer, but the string is const, so the loader may only
        // read the name.
        p->filename = const_cast<char *>(path.c_str());
        EXPECT_EQ(vi::lightTiffLoadPage(p.get()), c.status) << c.compression;
        if (c.status == VI_OK) {
            EXPECT_EQ(p->data[0], c.first);
            EXPECT_EQ(p->data[1], c.second);
        }
        p->filename = nullptr;
    }
}

TEST(LightTiff, StripsOutsideTheFileAreRefused) {
    // Four uncompressed rows of two bytes fill the strip exactly. After the cut the file has 103
    // bytes, while the directory still claims 8 bytes from offset 98, of which 5 remain.
    std::vector<uint8_t> bytes = handMade(1, 16, 4, {1, 2, 3, 4, 5, 6, 7, 8});
    bytes.resize(bytes.size() - 3);  // the strip's count reaches past the end
    const std::string path = scratchPath("cut.tif");
    ASSERT_TRUE(vqtest::writeFileBytes(path, bytes));
    // The refusal comes from opening alone, before any pixels are loaded, and as a read error,
    // unlike the damaged runs above.
    EXPECT_EQ(openStatus(path), VI_ERR_READ);
}

}  // namespace
