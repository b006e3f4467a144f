/*
 * Checks the binarisation done while a file is loaded in bands. A synthetic page is written to a
 * scratch TIFF file, loaded again in binary mode, and compared with the in-memory block
 * binarisation or with the page's known ink and paper. A last test shrinks a 1-bit file by
 * averaging. File names are borrowed from strings, so each record's pointer is cleared once its
 * call is done.
 */
#include <gtest/gtest.h>

#include <string>

#include "bit_images.h"
#include "lit_pages.h"
#include "synthetic_images.h"
#include "vktimgio.h"

namespace {

using vqtest::Pict;

// Writes the grey page as an uncompressed TIFF file.
std::string saveTiff(const CPict &grey, const char *name) {
    const std::string path = vqtest::scratchPath(name);
    // The name and format have to be written into the record, and the argument is const, so a copy
    // is saved.
    Pict copy;
    EXPECT_EQ(VICopyCPictToCPict(&grey, copy.get()), VI_OK);
    copy->filename = const_cast<char *>(path.c_str());
    copy->format = VI_FORMAT_TIFF;
    EXPECT_EQ(SaveImageFileProc(copy.get()), VI_OK);
    copy->filename = nullptr;
    return path;
}

Pict loadBinary(const std::string &path, int16_t parameter, int16_t order) {
    Pict out;
    out->filename = const_cast<char *>(path.c_str());
    ImageOperateSet set;
    InitImageOperateSet(&set);
    set.mode = VI_OPERATE_BINARY;
    // 37 does not divide the 840 rows: 22 full bands leave a short one of 26. Bands therefore do
    // not line up with the threshold blocks.
    set.bandHeight = 37;
    set.order = order;
    set.binParameter = parameter;
    EXPECT_EQ(LoadImageFileWithOperate(out.get(), &set), VI_OK);
    out->filename = nullptr;
    return out;
}

TEST(BandBinarization, SameAsTheWholeImageForm) {
    // Unknown resolutions in both: blocks of 320 x 240. The band-wise parameter adjusts the
    // inverted thresholds, the whole-image offset the grey ones.
    vqtest::LitPage page = vqtest::makeLitPage(1400, 840, 400, 11);
    page.grey->xres = page.grey->yres = page.grey->res = 0;
    const std::string path = saveTiff(*page.grey, "lit.tif");
    for (int16_t parameter : {0, 12}) {
        Pict whole;
        // The sign is turned because the two scales run against each other: a parameter of 12
        // raises an inverted threshold by 12, which lowers the grey threshold by 12, the same as
        // an offset of -12.
        ASSERT_EQ(MakeBinDataFromGrayscaleData(page.grey.get(), whole.get(),
                                               static_cast<int16_t>(-parameter), 0),
                  VI_OK);
        Pict band = loadBinary(path, parameter, 0);
        ASSERT_EQ(band->depth, 1);
        EXPECT_TRUE(vqtest::sameBits(*whole, *band)) << parameter;
    }
    // Order 1 stores the rows bottom-up.
    Pict whole;
    ASSERT_EQ(MakeBinDataFromGrayscaleData(page.grey.get(), whole.get(), 0, 0), VI_OK);
    Pict flipped = loadBinary(path, 0, 1);
    bool same = true;
    for (int32_t y = 0; y < 840 && same; ++y) {
        // Whole rows of cje bytes are compared, padding included, with row 0 against row 839.
        same = std::equal(whole.row(y), whole.row(y) + whole->cje, flipped.row(839 - y));
    }
    EXPECT_TRUE(same);
}

TEST(BandBinarization, UnevenlyLitFileComesOutClean) {
    const vqtest::LitPage page = vqtest::makeLitPage(1400, 840, 400, 12);
    const std::string path = saveTiff(*page.grey, "lit2.tif");
    Pict band = loadBinary(path, 0, 0);
    int64_t paperBlack = 0, ink = 0, inkFound = 0;
    for (int32_t y = 0; y < 840; ++y) {
        for (int32_t x = 0; x < 1400; ++x) {
            const uint8_t kind = page.kind[static_cast<size_t>(y) * 1400 + x];
            const bool black = vqtest::bitAt(*band, x, y);
            paperBlack += kind == vqtest::kPaper && black;
            ink += kind == vqtest::kInk;
            inkFound += kind == vqtest::kInk && black;
        }
    }
    EXPECT_LT(paperBlack, page.paperPixels() / 1000);
    EXPECT_GT(inkFound, ink * 9 / 10);
}

TEST(BandBinarization, AveragedShrinkOfABinaryFile) {
    // A 1-bit file shrunk by averaging comes out 1-bit: solid black squares stay black.
    Pict bits = vqtest::makeBits(1600, 1200, 400);
    // At half size the squares cover 100 to 299 in both directions, and columns 500 to 699 of rows
    // 300 to 499. The first two probes below lie inside them, the last two on white.
    vqtest::fillBits(*bits, 200, 200, 599, 599);
    vqtest::fillBits(*bits, 1000, 600, 1399, 999);
    const std::string path = vqtest::scratchPath("bits.tif");
    bits->filename = const_cast<char *>(path.c_str());
    bits->format = VI_FORMAT_TIFF;
    ASSERT_EQ(SaveImageFileProc(bits.get()), VI_OK);
    bits->filename = nullptr;
    Pict out;
    out->filename = const_cast<char *>(path.c_str());
    ImageOperateSet set;
    InitImageOperateSet(&set);
    set.hScale = set.vScale = 0.5;
    set.reduceMethod = 10;
    ASSERT_EQ(LoadImageFileWithOperate(out.get(), &set), VI_OK);
    out->filename = nullptr;
    EXPECT_EQ(out->depth, 1);
    EXPECT_EQ(out->width, 800);
    EXPECT_EQ(out->height, 600);
    EXPECT_TRUE(vqtest::bitAt(*out, 200, 200));
    EXPECT_TRUE(vqtest::bitAt(*out, 600, 400));
    EXPECT_FALSE(vqtest::bitAt(*out, 50, 50));
    EXPECT_FALSE(vqtest::bitAt(*out, 700, 100));
}

}  // namespace
