// The image savers and the resolution estimate: formats by extension, a 1-bit TIFF with CCITT
// group 4 (read back with libtiff), the colour image saved upright by every call after a run
// that turned the card, a failed write, and the resolution of files with and without one.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstring>
#include <string>

#include "front_state.h"
#include "ocrfront14.h"
#include "scripted_build.h"
#include "synthetic_images.h"

namespace {

using ocrtest::script;

// Saves a record in a format; the resolution stated in the file is dpi (0: none).
std::string save(CPict &image, const std::string &name, int16_t format, int16_t dpi) {
    const std::string path = vqtest::scratchPath(name);
    // The resolution is written into the caller's own record and stays there, so a card saved
    // several times carries the dpi of its latest save.
    image.xres = image.yres = image.res = dpi;
    image.filename = const_cast<char *>(path.c_str());
    image.format = format;
    EXPECT_EQ(SaveImageFileProc(&image), 1);
    // The record only borrows the buffer of path and may outlive it, so the pointer is dropped
    // before the function returns.
    image.filename = nullptr;
    return path;
}

// A file loaded as stored.
vqtest::Pict load(const std::string &path) {
    vqtest::Pict image;
    image->filename = const_cast<char *>(path.c_str());
    // The header is looked up first, with the same file name still set; the pixel load below then
    // fills the same record.
    EXPECT_GT(LookImageInfo(image.get()), 0) << path;
    EXPECT_EQ(LoadImageFileProc(image.get(), 0, 0), 1) << path;
    image->filename = nullptr;
    return image;
}

// Returns 0 when the file does not open or its tag cannot be read. No TIFF scheme has the number 0
// (uncompressed is 1), so such a failure cannot pass for an expected compression.
uint16_t tiffCompression(const std::string &path) {
    TIFF *tif = TIFFOpen(path.c_str(), "r");
    if (tif == nullptr) return 0;
    uint16_t compression = 0;
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFClose(tif);
    return compression;
}

std::string head(const std::string &path, size_t n) {
    const std::vector<uint8_t> bytes = vqtest::readFileBytes(path);
    // The count is cut to the file's size: a file shorter than n gives a shorter string and a
    // failed comparison, not a read past the end.
    return std::string(bytes.begin(), bytes.begin() + static_cast<long>(std::min(n, bytes.size())));
}

class ImageSavers : public ocrtest::FrontTest {};

TEST_F(ImageSavers, ResolutionOfFiles) {
    vqtest::Pict card = vqtest::makeColorCard(1075, 650, 300, 3);
    struct Case {
        int16_t stated;
        int expected;
    };
    // 400 and 1200 come back as stated, while 200 and a file stating none both give 300.
    for (const Case c : {Case{0, 300}, Case{400, 400}, Case{200, 300}, Case{1200, 1200}}) {
        const std::string path =
            save(*card, "r" + std::to_string(c.stated) + ".png", VI_FORMAT_PNG, c.stated);
        // Starts at a value no case expects, so a call that returns 0 without setting the result
        // still fails.
        int resolution = -1;
        EXPECT_EQ(calcOCRImageResolution(path.c_str(), &resolution), 0) << c.stated;
        EXPECT_EQ(resolution, c.expected) << c.stated;
    }
    int resolution = 0;
    EXPECT_EQ(calcOCRImageResolution(vqtest::scratchPath("absent.png").c_str(), &resolution), -1);
    EXPECT_EQ(calcOCRImageResolution(nullptr, &resolution), -1);
    const std::string text = vqtest::scratchPath("card.txt");
    vqtest::writeFileBytes(text, {'n', 'o', '\n'});
    // A file that exists but holds no image has its own status, apart from the -1 of an absent or
    // null path.
    EXPECT_EQ(calcOCRImageResolution(text.c_str(), &resolution), -7);
}

TEST_F(ImageSavers, FormatsByExtension) {
    EXPECT_EQ(saveOCRImage("card.png"), -255);  // before the first initOCR
    ASSERT_EQ(start(), 0);
    // The savers take only a path; what they write comes from this run.
    ASSERT_EQ(doOCR(cardFile("card.png").c_str()), 0);
    EXPECT_EQ(saveOCRImage(nullptr), -1);
    EXPECT_EQ(saveOCRImageBW(nullptr), -1);
    // Mixed case is refused although PNG and BMP in capitals pass below, and only the last
    // extension counts.
    for (const char *bad : {"card.Png", "card", "card.gif", "card.png.x"}) {
        EXPECT_EQ(saveOCRImage(vqtest::scratchPath(bad).c_str()), -1) << bad;
        EXPECT_EQ(saveOCRImageBW(vqtest::scratchPath(bad).c_str()), -1) << bad;
    }
    const std::string png = vqtest::scratchPath("saved.PNG");
    ASSERT_EQ(saveOCRImage(png.c_str()), 0);
    // The hex escape ends at P, which is no hex digit, so the literal is the four bytes of the PNG
    // signature's start.
    EXPECT_EQ(head(png, 4), "\x89PNG");
    const std::string jpeg = vqtest::scratchPath("saved.jpeg");
    ASSERT_EQ(saveOCRImage(jpeg.c_str()), 0);
    EXPECT_EQ(head(jpeg, 2), "\xFF\xD8");
    const std::string bmp = vqtest::scratchPath("saved.BMP");
    ASSERT_EQ(saveOCRImageBW(bmp.c_str()), 0);
    EXPECT_EQ(head(bmp, 2), "BM");
    const std::string tif = vqtest::scratchPath("colour.tiff");
    ASSERT_EQ(saveOCRImage(tif.c_str()), 0);
    EXPECT_EQ(tiffCompression(tif), 5);  // LZW for the colour image
    // A write into a missing folder reports its failure.
    EXPECT_EQ(saveOCRImage(vqtest::scratchPath("absent/saved.png").c_str()), -5);
    // The extension is valid here, so the call gets past the -1 for bad names and fails at the
    // write.
    EXPECT_EQ(saveOCRImageBW(vqtest::scratchPath("absent/saved.png").c_str()), -5);
}

TEST_F(ImageSavers, OneBitTiffIsGroup4) {
    ASSERT_EQ(start(), 0);
    vqtest::Pict bits = vqtest::makeImage(320, 200, 1, 300);
    // Byte 3 of a 1-bit row holds columns 24 to 31, so this sets a block 8 pixels wide and 40 rows
    // high.
    for (int y = 20; y < 60; ++y) bits.row(y)[3] = 0xFF;
    ASSERT_EQ(doOCR(save(*bits, "bits.bmp", VI_FORMAT_BMP, 300).c_str()), 0);
    const std::string bw = vqtest::scratchPath("bw.tif");
    ASSERT_EQ(saveOCRImageBW(bw.c_str()), 0);
    EXPECT_EQ(tiffCompression(bw), COMPRESSION_CCITTFAX4);
    const std::string colour = vqtest::scratchPath("colour.TIF");
    ASSERT_EQ(saveOCRImage(colour.c_str()), 0);
    // The colour saver follows the depth of the page: this 1-bit scan gets group 4, where the
    // colour card above got LZW.
    EXPECT_EQ(tiffCompression(colour), COMPRESSION_CCITTFAX4);
    vqtest::Pict back = load(colour);
    // Group 4 is lossless, so the rows must return byte for byte.
    EXPECT_EQ(std::memcmp(back->data, bits->data, static_cast<size_t>(bits->cje) * 200), 0);
}

TEST_F(ImageSavers, EveryCallSavesTheSameUprightImage) {
    ASSERT_EQ(start(), 0);
    vqtest::Pict card = vqtest::makeColorCard(300, 200, 300, 5);
    vqtest::Pict upsideDown;
    ASSERT_EQ(Copy180DegreeRotatedImage(card.get(), upsideDown.get()), 1);
    const std::string path = save(*upsideDown, "turned.bmp", VI_FORMAT_BMP, 300);
    setOCRAutoRotate(1);
    script().rotateStatus = 2;
    // The scripted angle matches the half turn given to the input, so the upright result should
    // equal the original card.
    script().rotation = 180;
    ASSERT_EQ(doOCR(path.c_str()), 0);
    // Two saves after one run: a saver that turned its stored image in place at each call would
    // write the second file upside down.
    for (const char *name : {"first.bmp", "second.bmp"}) {
        const std::string saved = vqtest::scratchPath(name);
        ASSERT_EQ(saveOCRImage(saved.c_str()), 0);
        vqtest::Pict back = load(saved);
        // The size is asserted before the comparison, whose length comes from the original card
        // and would overrun a smaller image.
        ASSERT_EQ(back->width, 300);
        ASSERT_EQ(back->height, 200);
        EXPECT_EQ(std::memcmp(back->data, card->data, static_cast<size_t>(card->cje) * 200), 0)
            << name;
    }
}

}  // namespace
