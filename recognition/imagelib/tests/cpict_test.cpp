/*
 * Exercises the life of a CPict record: the fields are initialised, width, height and depth are
 * set, CreateNewImageToCPictInfo derives cje and allocates zeroed rows, and ClearCPictInfo drops
 * the pixels and resets the record while leaving filename alone. Most tests build their records
 * through newImageRecord and setPalette, then check row padding, deep copying or palette search on
 * them. A record owns its pixels and palette, whereas filename is a borrowed pointer. With fault
 * injection compiled in, a last test makes chosen allocations fail.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "vktimgio.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

namespace {

// A row takes its bits rounded up to a multiple of four bytes: 33 x 1 needs 5 bytes and gets 8, 3
// x 24 needs 9 and gets 12. Depths 2 and 16 give -132, and so does INT32_MAX at 24 bits, whose row
// length would not fit in an int32_t. Width 0 is no error and gives 0.
TEST(CPict, CalculateCje) {
    struct Case {
        int32_t width;
        int16_t depth;
        int32_t cje;
    } cases[] = {{10, 1, 4},           {3, 24, 12}, {5, 4, 4}, {100, 8, 100},  {1, 8, 4},
                 {33, 1, 8},           {7, 32, 28}, {0, 8, 0}, {10, 16, -132}, {10, 2, -132},
                 {INT32_MAX, 24, -132}};
    for (const Case &c : cases) {
        EXPECT_EQ(CalculateCje(c.width, c.depth), c.cje) << c.width << "x" << c.depth;
    }
}

TEST(CPict, InitClearAndCreate) {
    CPict p;
    // The 0x5a fill shows that the values checked below are set by InitCPictInfo and were not
    // there by chance.
    std::memset(&p, 0x5a, sizeof p);
    InitCPictInfo(&p);
    EXPECT_EQ(p.filename, nullptr);
    EXPECT_EQ(p.data, nullptr);
    EXPECT_EQ(p.compression, 1);
    EXPECT_EQ(p.quality, 75);
    EXPECT_EQ(p.level, 6);
    EXPECT_EQ(p.pages, 1);
    EXPECT_EQ(p.page, 1);
    InitCPictInfo(nullptr);
    ClearCPictInfo(nullptr);

    char name[] = "card.jpg";
    p.filename = name;
    ClearCPictInfo(&p);  // no pixels: only the fields are reset
    EXPECT_EQ(p.filename, name);

    // Clearing zeroes the dimensions, so each pass sets them again on the same record. Width 13
    // leaves padding at all three depths: 2 bytes grow to 4, 13 to 16 and 39 to 40.
    for (int16_t depth : {1, 8, 24}) {
        p.width = 13;
        p.height = 3;
        p.depth = depth;
        ASSERT_EQ(CreateNewImageToCPictInfo(&p), VI_OK);
        EXPECT_EQ(p.cje, CalculateCje(13, depth));
        for (int i = 0; i < p.cje * p.height; ++i) ASSERT_EQ(p.data[i], 0);
        EXPECT_EQ(CheckCPictParameter(&p), VI_OK);
        ClearCPictInfo(&p);
        EXPECT_EQ(p.data, nullptr);
        EXPECT_EQ(p.width, 0);
        EXPECT_EQ(p.filename, name);
    }

    p.width = 10;
    p.height = 0;
    p.depth = 8;
    EXPECT_EQ(CreateNewImageToCPictInfo(&p), VI_ERR_PARAM);
    // The height becomes valid again so that depth 16 alone causes the next refusal.
    p.height = 5;
    p.depth = 16;
    EXPECT_EQ(CreateNewImageToCPictInfo(&p), VI_ERR_PARAM);
    EXPECT_EQ(CreateNewImageToCPictInfo(nullptr), VI_ERR_PARAM);
    EXPECT_EQ(CheckCPictParameter(nullptr), VI_ERR_PARAM);
    EXPECT_EQ(CheckCPictParameter(&p), VI_ERR_PARAM);
}

// The record is returned by value, so the caller takes over the pixel pointer and must clear it.
// EXPECT_EQ is used because ASSERT_EQ cannot stand in a function that returns a value.
CPict newImageRecord(int32_t width, int32_t height, int16_t depth) {
    CPict p;
    InitCPictInfo(&p);
    p.width = width;
    p.height = height;
    p.depth = depth;
    EXPECT_EQ(CreateNewImageToCPictInfo(&p), VI_OK);
    return p;
}

// The table is copied into library memory because the vector's storage ends with this call. An
// earlier palette is not released here, so pass a record that has none.
void setPalette(CPict &p, std::vector<PaletteEntry> entries) {
    p.palnum = static_cast<int16_t>(entries.size());
    p.palette = static_cast<PaletteEntry *>(ICALLOC(entries.size(), sizeof(PaletteEntry)));
    std::memcpy(p.palette, entries.data(), entries.size() * sizeof(PaletteEntry));
}

// Thirteen pixels fill byte 0 and the top five bits of byte 1, so an all-ones row must end as ff
// f8 00 00.
TEST(CPict, RowPaddingOneBitWidth13) {
    CPict p = newImageRecord(13, 2, 1);
    std::memset(p.data, 0xff, static_cast<size_t>(p.cje * p.height));
    clearRowPadding(&p);
    for (int y = 0; y < 2; ++y) {
        const unsigned char *row = p.data + y * p.cje;
        EXPECT_EQ(row[0], 0xff);
        EXPECT_EQ(row[1], 0xf8);
        EXPECT_EQ(row[2], 0);
        EXPECT_EQ(row[3], 0);
    }
    ClearCPictInfo(&p);
}

TEST(CPict, RowPaddingByDepth) {
    CPict four = newImageRecord(5, 1, 4);
    std::memset(four.data, 0xab, 4);
    clearRowPadding(&four);
    EXPECT_EQ(four.data[2], 0xa0);
    EXPECT_EQ(four.data[3], 0);
    ClearCPictInfo(&four);

    CPict grey = newImageRecord(5, 2, 8);
    clearRowPadding(&grey);
    EXPECT_EQ(grey.data[4], 0);
    EXPECT_EQ(grey.data[5], 255);
    EXPECT_EQ(grey.data[7], 255);
    // Both white entries match equally well; the padding takes the lower index, 1. Without a
    // palette it was 255, and a palette with no light entry falls back to 255 as well.
    setPalette(grey, {{0, 0, 0}, {255, 255, 255}, {255, 255, 255}});
    clearRowPadding(&grey);
    EXPECT_EQ(grey.data[5], 1);
    EXPECT_EQ(grey.data[8 + 7], 1);
    ClearCPictInfo(&grey);

    CPict dark = newImageRecord(5, 1, 8);
    setPalette(dark, {{0, 0, 0}, {0, 0, 0}});
    clearRowPadding(&dark);
    EXPECT_EQ(dark.data[5], 255);
    ClearCPictInfo(&dark);

    CPict colour = newImageRecord(3, 1, 24);
    clearRowPadding(&colour);
    EXPECT_EQ(colour.data[8], 0);
    EXPECT_EQ(colour.data[9], 255);
    EXPECT_EQ(colour.data[11], 255);
    ClearCPictInfo(&colour);

    CPict empty;
    InitCPictInfo(&empty);
    clearRowPadding(&empty);  // fails CheckCPictParameter: left alone
}

TEST(CPict, CopyIsDeepAndDropsFileName) {
    CPict src = newImageRecord(6, 2, 8);
    char name[] = "in.bmp";
    src.filename = name;
    src.data[3] = 77;
    setPalette(src, {{1, 2, 3}, {4, 5, 6}});
    CPict dst;
    InitCPictInfo(&dst);
    ASSERT_EQ(VICopyCPictToCPict(&src, &dst), VI_OK);
    EXPECT_EQ(dst.filename, nullptr);
    EXPECT_NE(dst.data, src.data);
    EXPECT_EQ(dst.data[3], 77);
    ASSERT_NE(dst.palette, nullptr);
    EXPECT_NE(dst.palette, src.palette);
    EXPECT_EQ(dst.palette[1].blue, 6);
    EXPECT_EQ(dst.palnum, 2);
    ASSERT_EQ(VICopyCPictToCPict(&dst, &dst), VI_OK);  // onto itself: unchanged
    EXPECT_EQ(VICopyCPictToCPict(nullptr, &dst), VI_ERR_PARAM);
    EXPECT_EQ(VICopyCPictToCPict(&src, nullptr), VI_ERR_PARAM);
    EXPECT_EQ(dst.data[3], 77);

    // A 24-bit source keeps palnum but never passes a palette on.
    CPict colour = newImageRecord(2, 2, 24);
    setPalette(colour, {{9, 9, 9}});
    ASSERT_EQ(VICopyCPictToCPict(&colour, &dst), VI_OK);
    EXPECT_EQ(dst.palette, nullptr);
    EXPECT_EQ(dst.palnum, 1);
    ClearCPictInfo(&colour);
    ClearCPictInfo(&dst);
    ClearCPictInfo(&src);
}

TEST(CPict, SearchColorFromPalette) {
    CPict p = newImageRecord(2, 2, 8);
    EXPECT_EQ(VISearchColorFromPalette(&p, 1, 2, 3), VI_ERR_PARAM);
    setPalette(p, {{10, 10, 10}, {20, 20, 20}, {200, 0, 0}});
    EXPECT_EQ(VISearchColorFromPalette(&p, 15, 15, 15), 0);  // a tie: the first wins
    EXPECT_EQ(VISearchColorFromPalette(&p, 19, 20, 21), 1);
    EXPECT_EQ(VISearchColorFromPalette(&p, 0x100 + 190, 0, 0), 2);  // only the low byte counts
    // A negative count is told apart from an empty palette: -1 means nothing was found, while 0 is
    // refused as a parameter error.
    p.palnum = -1;
    EXPECT_EQ(VISearchColorFromPalette(&p, 0, 0, 0), -1);
    p.palnum = 0;
    EXPECT_EQ(VISearchColorFromPalette(&p, 0, 0, 0), VI_ERR_PARAM);
    p.palnum = 3;
    VIFreeMemory(nullptr);
    ClearCPictInfo(&p);
}

#ifdef VQ_FAULT_INJECTION
TEST(CPict, CopyOutOfMemory) {
    CPict src = newImageRecord(4, 4, 8);
    setPalette(src, {{1, 1, 1}});
    for (long allowed : {0L, 1L}) {  // pixels fail, then the palette fails
        CPict dst;
        InitCPictInfo(&dst);
        vktalloc9FailAfter(allowed);
        EXPECT_EQ(VICopyCPictToCPict(&src, &dst), VI_ERR_MEMORY);
        // Failures are switched off before the checks and the clean-up. Even when the pixels were
        // allocated and the palette failed, the copy must end with neither, though its width stays
        // filled in.
        vktalloc9FailAfter(-1);
        EXPECT_EQ(dst.data, nullptr);
        EXPECT_EQ(dst.palette, nullptr);
        EXPECT_EQ(dst.width, 4);
        ClearCPictInfo(&dst);
    }
    CPict fresh;
    InitCPictInfo(&fresh);
    fresh.width = fresh.height = 4;
    fresh.depth = 8;
    vktalloc9FailAfter(0);
    EXPECT_EQ(CreateNewImageToCPictInfo(&fresh), VI_ERR_MEMORY);
    vktalloc9FailAfter(-1);
    ClearCPictInfo(&src);
}
#endif

}  // namespace
