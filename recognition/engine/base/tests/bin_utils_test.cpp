// The image pyramid and the 1-bit utilities: rectangles, pixels, records, byte maps, halving,
// small components, the neighbour fill, chain codes and the local-mean test.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common_boxes.h"
#include "bit_images.h"
#include "test_lists.h"
#include "base/bits_stage.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

using enginetest::PoolScope;
using vqtest::bitAt;
using vqtest::Pict;

namespace {

// An ImageInfo released at the end of a test.
struct Pyramid {
    ImageInfo info;
    explicit Pyramid(int16_t dpi) { InitImageInfo(&info, dpi); }
    ~Pyramid() { ClearImageInfo(&info); }
    // Record 0 is the source page and records 1 to 4 are its successive halvings. The index is not
    // checked.
    CPict &operator[](int i) { return info.pict[i]; }
};

// Gives record 0 a white page of the size and row length (engineCalloc, as the pyramid frees).
void putPage(Pyramid &p, int32_t width, int32_t height, int32_t cje) {
    // Record 0's old data pointer is overwritten, not released, so a page is put into a fresh
    // Pyramid once.
    p[0].width = width;
    p[0].height = height;
    p[0].cje = cje;
    p[0].depth = 1;
    // The cast comes before the product, so cje x height is computed as unsigned long. Zeroed
    // bytes make a white page because a set bit is black.
    p[0].data =
        static_cast<unsigned char *>(engineCalloc(static_cast<unsigned long>(cje) * height, 1));
}

TEST(ImagePyramid, SizesOfAThousandBySixHundredPage) {
    Pyramid p(400);
    putPage(p, 1000, 600, 128);
    ASSERT_EQ(make_shrink_image_all(&p.info), ENG_OK);
    // Heights round up: 75 rows give (75 + 1) / 2 = 38. Widths are 8 x cje, so record 1 is 64 x 8
    // = 512 wide, not the 500 that halving 1000 would give.
    const int cje[] = {64, 32, 16, 8}, height[] = {300, 150, 75, 38}, width[] = {512, 256, 128, 64};
    for (int i = 1; i < 5; ++i) {
        EXPECT_EQ(p[i].cje, cje[i - 1]) << i;
        EXPECT_EQ(p[i].height, height[i - 1]) << i;
        EXPECT_EQ(p[i].width, width[i - 1]) << i;
        // The resolution is the one given to InitImageInfo; it is not halved along with the
        // pixels.
        EXPECT_EQ(p[i].xres, 400) << i;
        EXPECT_EQ(p[i].res, 400) << i;
        EXPECT_EQ(p[i].depth, 0) << "fields but size and pixels stay as InitImageInfo left them";
    }
}

// Every halved pixel is the OR of its 2 x 2 block, on a random page of odd size and row length.
TEST(ImagePyramid, ContentsAreTheOrOfBlocks) {
    // 13 is a row length that is no multiple of 4, and 4 is the length that cannot shrink further:
    // (4 x 4 + 7) / 8 = 2 bytes, rounded up to 4 again.
    for (int32_t cje : {12, 13, 4}) {
        SCOPED_TRACE(cje);
        Pyramid p(300);
        putPage(p, cje * 8 - 3, 37, cje);
        // The noise is copied pixel by pixel, so its row length need not equal cje. The copy stops
        // at the page width, which leaves the last three columns of the row white.
        Pict noise = vqtest::makeNoise(cje * 8, 37, 3, 0.04);
        for (int32_t y = 0; y < 37; ++y) {
            for (int32_t x = 0; x < cje * 8 - 3; ++x) {
                if (bitAt(*noise, x, y)) vqtest::setBitAt(p[0], x, y);
            }
        }
        ASSERT_EQ(make_shrink_image_all(&p.info), ENG_OK);
        for (int i = 1; i < 5; ++i) {
            const CPict &s = p[i - 1];
            const CPict &d = p[i];
            // Half the source row in bytes, rounded up to a multiple of 4. For 13 bytes: 59 / 8 =
            // 7, then 10 / 4 x 4 = 8.
            ASSERT_EQ(d.cje, ((4 * s.cje + 7) / 8 + 3) / 4 * 4);
            ASSERT_EQ(d.height, (s.height + 1) / 2);
            for (int32_t y = 0; y < d.height; ++y) {
                for (int32_t x = 0; x < d.cje * 8; ++x) {
                    bool any = false;
                    for (int dy = 0; dy < 2; ++dy) {
                        for (int dx = 0; dx < 2; ++dx) {
                            const int32_t sx = 2 * x + dx, sy = 2 * y + dy;
                            // Source positions past the row or below the last row count as white.
                            // With 37 rows, target row 18 has only source row 36 to read, and with
                            // cje 4 the target columns from 16 on have no source at all.
                            if (sx < s.cje * 8 && sy < s.height && bitAt(s, sx, sy)) any = true;
                        }
                    }
                    ASSERT_EQ(bitAt(d, x, y), any) << i << " (" << x << ", " << y << ")";
                }
            }
        }
    }
}

TEST(ImagePyramid, OnePixelFiveRowsAndEdges) {
    Pyramid p(200);
    putPage(p, 32, 5, 4);
    // The coordinates halve and round down at each level: (9, 3), (4, 1), (2, 0), (1, 0), (0, 0).
    // The heights run 5, 3, 2, 1, 1, so even a single row still yields a row.
    vqtest::setBitAt(p[0], 9, 3);
    ASSERT_EQ(make_shrink_image_all(&p.info), ENG_OK);
    EXPECT_TRUE(bitAt(p[1], 4, 1));
    EXPECT_TRUE(bitAt(p[2], 2, 0));
    EXPECT_TRUE(bitAt(p[3], 1, 0));
    EXPECT_TRUE(bitAt(p[4], 0, 0));
    EXPECT_EQ(p[1].height, 3);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(vqtest::countBits(p[i]), 1) << i;
    // Source row 4 alone makes the last row of record 1.
    vqtest::setBitAt(p[0], 30, 4);
    // A second run on a filled pyramid has to rebuild the halvings from record 0; the new pixel
    // (30, 4) must show up at (15, 2).
    ASSERT_EQ(make_shrink_image_all(&p.info), ENG_OK);
    EXPECT_TRUE(bitAt(p[1], 15, 2));

    // Without pixels in record 0: 0, and the halvings are left as they were.
    unsigned char *kept = p[1].data;
    engineFree(p[0].data);
    // The null pointer is the state under test, and it also keeps the destructor from releasing
    // the same buffer a second time.
    p[0].data = nullptr;
    EXPECT_EQ(make_shrink_image_all(&p.info), ENG_NOTHING);
    EXPECT_EQ(p[1].data, kept);
    EXPECT_EQ(make_shrink_image_all(nullptr), ENG_NOTHING);
    // These two calls have no result to compare; the test passes if they return on null.
    InitImageInfo(nullptr, 1);
    ClearImageInfo(nullptr);
}

#ifdef VQ_FAULT_INJECTION
TEST(ImagePyramid, OutOfMemoryKeepsTheLevelsBefore) {
    Pyramid p(300);
    putPage(p, 64, 32, 8);
    // Set after putPage, whose own allocation would otherwise count. Two requests succeed and the
    // third is refused; with one buffer per level, records 1 and 2 are filled and record 3 fails.
    vktalloc9FailAfter(2);
    EXPECT_EQ(make_shrink_image_all(&p.info), ENG_ERR_MEMORY);
    vktalloc9FailAfter(-1);
    EXPECT_NE(p[1].data, nullptr);
    EXPECT_NE(p[2].data, nullptr);
    EXPECT_EQ(p[3].data, nullptr);
    EXPECT_EQ(p[4].data, nullptr);
}
#endif

TEST(BinRects, ClearBinRect) {
    // Density 1.0 with the last argument true blackens the whole 8-byte row, the padding after
    // column 39 included, hence the 64 pixels a row counted below.
    Pict a = vqtest::makeNoise(40, 12, 1, 1.0, true);
    Pict b = vqtest::makeNoise(40, 12, 1, 1.0, true);
    const int32_t forward[4] = {3, 2, 5, 9};
    const int32_t backward[4] = {5, 9, 3, 2};
    clearBinRect(a.get(), forward);
    clearBinRect(b.get(), backward);
    EXPECT_TRUE(vqtest::sameBits(*a, *b));
    // The leftmost pixel is the highest bit, so 0xE3 = 1110 0011 has columns 3 to 5 white. Both
    // corners belong to the rectangle: 3 columns by rows 2 to 9 make 24 pixels.
    EXPECT_EQ(a->data[2 * a->cje], 0xE3) << "pixels 3-5 cleared, 0-2 and 6-7 kept";
    EXPECT_EQ(vqtest::countBits(*a), 64 * 12 - 3 * 8);
    // Past the image: clipped to 8 x cje columns, the padding inside cleared too.
    const int32_t beyond[4] = {30, -4, 900, 0};
    // The corners are ordered first, giving rows -4 to 0 and columns 30 to 900; clipping leaves
    // row 0, columns 30 to 63.
    clearBinRect(a.get(), beyond);
    for (int32_t x = 30; x < 64; ++x) EXPECT_FALSE(bitAt(*a, x, 0));
    EXPECT_TRUE(bitAt(*a, 29, 0));

    // Bitwise: nothing when left = right.
    Pict c = vqtest::makeNoise(16, 4, 1, 1.0, true);
    const int32_t line[4] = {4, 0, 4, 3};
    EXPECT_EQ(clearBinRectBitwise(c.get(), line), ENG_OK);
    EXPECT_EQ(vqtest::countBits(*c), 32 * 4);
    // The left side is raised to 0, so columns 0 to 6 of rows 1 and 2 are cleared: 7 x 2 = 14
    // pixels.
    const int32_t box[4] = {-2, 1, 6, 2};
    EXPECT_EQ(clearBinRectBitwise(c.get(), box), ENG_OK);
    EXPECT_EQ(vqtest::countBits(*c), 32 * 4 - 14);
}

TEST(BinRects, ClearBinBorder) {
    Pict p = vqtest::makeNoise(32, 10, 1, 1.0);
    clearBinBorder(p.get(), 2);
    for (int32_t y = 0; y < 10; ++y) {
        for (int32_t x = 0; x < 32; ++x) {
            // The two sides differ for a border of 2: three rows and columns go at the top and
            // left (0 to 2), two at the bottom and right (8 to 9 and 30 to 31).
            const bool border = y <= 2 || y >= 8 || x <= 2 || x >= 30;
            ASSERT_EQ(bitAt(*p, x, y), !border) << x << " " << y;
        }
    }
    Pict empty;
    clearBinBorder(empty.get(), 2);
}

TEST(BinRects, CopyPixelsAndRows) {
    Pict src = vqtest::makeNoise(30, 8, 2, 0.5);
    Pict dst = vqtest::makeNoise(30, 8, 3, 0.5);
    // The same seed as dst gives the same pixels, so this serves as the state of dst before the
    // copy.
    Pict before = vqtest::makeNoise(30, 8, 3, 0.5);
    const int32_t rect[4] = {25, 6, 3, 1};  // ordered, then held to the width
    copyBinRect(src.get(), rect, dst.get());
    for (int32_t y = 0; y < 8; ++y) {
        // The loop runs over the full 32-bit row, so the padding columns 30 and 31 are also
        // checked to be unchanged.
        for (int32_t x = 0; x < 32; ++x) {
            const bool inside = x >= 3 && x <= 25 && y >= 1 && y <= 6;
            ASSERT_EQ(bitAt(*dst, x, y), inside ? bitAt(*src, x, y) : bitAt(*before, x, y));
        }
    }
    // Within one byte only the bits of the rectangle change.
    Pict original = vqtest::makeNoise(30, 8, 3, 0.5);
    // Columns 9 to 12 start and end inside byte 1, so the left and right limits both apply to that
    // byte. The target is before, which is why original holds a fresh copy of the old pixels.
    const int32_t narrow[4] = {9, 0, 12, 7};
    copyBinRect(src.get(), narrow, before.get());
    for (int32_t x = 8; x < 16; ++x) {
        EXPECT_EQ(bitAt(*before, x, 4),
                  x >= 9 && x <= 12 ? bitAt(*src, x, 4) : bitAt(*original, x, 4));
    }

    Pict p = vqtest::makeBits(16, 3);
    setBinPixel(p.get(), 9, 2);
    EXPECT_EQ(getBinPixel(p.get(), 9, 2), 1);
    EXPECT_EQ(testBinPixel(p.get(), 8, 2), 0);
    clearBinPixel(p.get(), 9, 2);
    EXPECT_EQ(vqtest::countBits(*p), 0);

    Pict row = vqtest::makeBits(16, 3);
    vqtest::fillBits(*row, 2, 1, 4, 1);
    unsigned char buffer[40];
    // The filler 9 is neither of the values 0 and 1 written for a pixel, so untouched bytes can be
    // told apart.
    std::memset(buffer, 9, sizeof buffer);
    // x0 is raised to 0 and x1 lowered to 31, so 32 bytes are written; the buffer must hold the
    // clipped span, not just the 16-pixel width.
    EXPECT_EQ(unpackBitRow(buffer, -3, 40, 1, row.get()), ENG_OK);
    EXPECT_EQ(std::vector<int>(buffer, buffer + 7), (std::vector<int>{0, 0, 1, 1, 1, 0, 0}));
    EXPECT_EQ(buffer[31], 0);
    EXPECT_EQ(buffer[32], 9) << "x1 lowered to 8 x cje - 1";
    std::memset(buffer, 9, sizeof buffer);
    EXPECT_EQ(unpackBitRow(buffer, 3, 3, 1, row.get()), ENG_OK);
    EXPECT_EQ(buffer[0], 9) << "nothing when x0 >= x1";
    // Both ends count, so columns 2 to 4 fill three bytes, and column x0 goes to buffer[0]. Row 1
    // would give ones here, so the zeros show that row 2 was read.
    EXPECT_EQ(unpackBitRow(buffer, 2, 4, 99, row.get()), ENG_OK);
    EXPECT_EQ(std::vector<int>(buffer, buffer + 3), (std::vector<int>{0, 0, 0}))
        << "y held to row 2";
}

TEST(BinRecords, CloneCutAndPaste) {
    Pict src = vqtest::makeNoise(50, 9, 4, 0.5, true);
    // The name points at a string literal, which must not be freed, so it is set back to null
    // before src goes out of scope.
    src->filename = const_cast<char *>("card.jpg");
    vqtest::setPalette(*src, {{1, 2, 3}});
    Pict clone;
    ASSERT_EQ(cloneCPict(src.get(), clone.get()), ENG_OK);
    EXPECT_TRUE(vqtest::sameBits(*clone, *src));
    // Pixels and palette are copied into buffers of the clone's own, while the file name is not
    // carried over.
    EXPECT_NE(clone->data, src->data);
    EXPECT_EQ(clone->filename, nullptr);
    ASSERT_NE(clone->palette, nullptr);
    EXPECT_NE(clone->palette, src->palette);
    EXPECT_EQ(clone->palette[0].blue, 3);
    Pict dup;
    ASSERT_EQ(duplicateCPict(src.get(), dup.get()), ENG_OK);
    EXPECT_TRUE(vqtest::sameBits(*dup, *src));
    src->filename = nullptr;

    // Bytes 1 .. 3 of rows 2 .. 5 (x 12 .. 17: (17 + 7) / 8 = 3).
    Pict cut;
    const int32_t rect[4] = {17, 5, 12, 2};
    ASSERT_EQ(cutBinRectBytes(src.get(), rect, cut.get()), ENG_OK);
    EXPECT_EQ(cut->cje, 3);
    EXPECT_EQ(cut->height, 4);
    // The width stays that of the source although the cut rows hold 24 pixels, so code reading a
    // cut has to go by cje.
    EXPECT_EQ(cut->width, 50);
    for (int32_t j = 0; j < 4; ++j) {
        EXPECT_EQ(std::memcmp(cut->data + j * 3, src->data + (2 + j) * src->cje + 1, 3), 0);
    }
    // A rectangle to the right edge takes the bytes up to the row's last, not past it.
    const int32_t edge[4] = {40, 0, 63, 8};
    Pict cutEdge;
    // Columns 40 to 63 start at byte 5, and (63 + 7) / 8 = 8 would be past the 8-byte row; held to
    // byte 7, that leaves three bytes.
    ASSERT_EQ(cutBinRectBytes(src.get(), edge, cutEdge.get()), ENG_OK);
    EXPECT_EQ(cutEdge->cje, 3);

    // Paste: byte-aligned, clipped on every side.
    Pict small = vqtest::makeNoise(16, 3, 6, 1.0, true);
    Pict page = vqtest::makeBits(32, 6);
    EXPECT_EQ(pasteBinImage(small.get(), page.get(), 13, 4), ENG_OK);  // byte 1, rows 4 and 5
    // Bytes 1 to 3 of the page take the first three bytes of a source row, so the black padding
    // after column 15 is pasted like pixels.
    EXPECT_EQ(vqtest::countBits(*page), 2 * 3 * 8);
    EXPECT_TRUE(bitAt(*page, 8, 4));
    EXPECT_FALSE(bitAt(*page, 7, 4));
    Pict page2 = vqtest::makeBits(32, 6);
    // A negative x rounds down to a byte: -9 becomes -2 bytes. Rounding towards zero would give -1
    // byte and 24 black pixels instead of 16.
    EXPECT_EQ(pasteBinImage(small.get(), page2.get(), -9, -2), ENG_OK);  // source row 2, bytes 2-3
    EXPECT_EQ(vqtest::countBits(*page2), 16);
    EXPECT_TRUE(bitAt(*page2, 0, 0));
    EXPECT_TRUE(bitAt(*page2, 15, 0));
    EXPECT_FALSE(bitAt(*page2, 16, 0));
    EXPECT_FALSE(bitAt(*page2, 0, 1));
    // A paste wholly outside the page counts as success and changes nothing; a source without
    // pixels is reported as ENG_NOTHING.
    EXPECT_EQ(pasteBinImage(small.get(), page2.get(), 500, 0), ENG_OK);
    EXPECT_EQ(pasteBinImage(small.get(), page2.get(), 0, -40), ENG_OK);
    EXPECT_EQ(vqtest::countBits(*page2), 16);
    Pict none;
    EXPECT_EQ(pasteBinImage(none.get(), page2.get(), 0, 0), ENG_NOTHING);
}

TEST(BinRecords, ByteMapsAndHalving) {
    Pict src = vqtest::makeBits(16, 4);
    vqtest::setBitAt(*src, 3, 1);
    Pict map;
    const int32_t rect[4] = {-5, 9, 40, 0};  // every corner clamped, then ordered
    ASSERT_EQ(unpackBinRectToBytes(src.get(), rect, map.get()), ENG_OK);
    EXPECT_EQ(map->cje, 32);
    // The map holds one byte for each of the 32 columns, yet its width is 8 x cje = 256, as if the
    // rows were still bits. Columns are counted by cje here.
    EXPECT_EQ(map->width, 256);
    EXPECT_EQ(map->height, 4);
    EXPECT_EQ(map->depth, 1);
    // A black pixel is stored as 0x10, which equals 0x80 >> 3, its mask in the source byte. Code
    // reading the map should test for non-zero, not for 1.
    EXPECT_EQ(map->data[32 + 3], 0x10);
    EXPECT_EQ(map->data[32 + 4], 0);

    // Packing a map 10 bytes wide gives cje 4 and width 32; the pixels come back.
    Pict bytes = vqtest::makeImage(10, 3, 8);
    // The values 7 and 1 both pack to a black pixel, since anything but zero counts as black.
    bytes->data[bytes->cje + 2] = 7;
    bytes->data[2 * bytes->cje + 9] = 1;
    Pict packed;
    const int32_t all[4] = {0, 0, 99, 99};
    ASSERT_EQ(packByteRectToBin(bytes.get(), all, packed.get()), ENG_OK);
    EXPECT_EQ(packed->cje, 4);
    EXPECT_EQ(packed->width, 32);
    EXPECT_EQ(packed->height, 3);
    EXPECT_EQ(vqtest::countBits(*packed), 2);
    EXPECT_TRUE(bitAt(*packed, 2, 1));
    EXPECT_TRUE(bitAt(*packed, 9, 2));
    Pict round;
    const int32_t whole[4] = {0, 0, 15, 3};
    ASSERT_EQ(packByteRectToBin(map.get(), whole, round.get()), ENG_OK);
    EXPECT_TRUE(bitAt(*round, 3, 1));
    EXPECT_EQ(vqtest::countBits(*round), 1);

    // Halving a 5 x 3 image: 3 x 2, target (2, 1) is source (4, 2).
    Pict five = vqtest::makeBits(5, 3);
    // Column 4 and row 2 are the last of odd counts, so their block has no partner column or row;
    // the sizes round up, (5 + 1) / 2 = 3 and (3 + 1) / 2 = 2, to keep it.
    vqtest::setBitAt(*five, 4, 2);
    Pict half = vqtest::makeNoise(40, 40, 1, 0.5);  // released first
    ASSERT_EQ(halveBinImage(five.get(), half.get()), ENG_OK);
    EXPECT_EQ(half->width, 3);
    EXPECT_EQ(half->height, 2);
    EXPECT_EQ(half->cje, 4);
    EXPECT_EQ(vqtest::countBits(*half), 1);
    EXPECT_TRUE(bitAt(*half, 2, 1));
}

TEST(BinCleanup, RemoveSmallComponentsScalesWithResolution) {
    PoolScope pools;
    for (int16_t dpi : {250, 500}) {
        SCOPED_TRACE(dpi);
        Pict p = vqtest::makeBits(64, 40, dpi);
        p->res = dpi;
        vqtest::fillBits(*p, 5, 5, 6, 6);    // size 4
        vqtest::fillBits(*p, 15, 5, 17, 6);  // size 5
        vqtest::fillBits(*p, 25, 5, 28, 8);  // size 8
        vqtest::fillBits(*p, 35, 5, 39, 8);  // size 9
        ASSERT_EQ(removeSmallComponents(p.get(), nullptr, 40), ENG_OK);
        EXPECT_FALSE(bitAt(*p, 5, 5));
        // Size is box width plus height. The limit is 4 at 250 dpi and doubles to 8 at 500, so
        // sizes 5 and 8 survive at 250 only, and size 9 survives at both.
        EXPECT_EQ(bitAt(*p, 15, 5), dpi == 250);
        EXPECT_EQ(bitAt(*p, 25, 5), dpi == 250);
        EXPECT_TRUE(bitAt(*p, 35, 5));
    }
    // A small component whose box reaches into a large one takes the large one's pixels in
    // its box: a diagonal of four pixels (size 8 at 500 dpi) beside a line that starts at its
    // box's corner without touching it.
    Pict p = vqtest::makeBits(64, 40, 500);
    for (int i = 0; i < 4; ++i) vqtest::setBitAt(*p, 20 + i, 20 + i);
    vqtest::fillBits(*p, 23, 20, 40, 20);
    ASSERT_EQ(removeSmallComponents(p.get(), nullptr, 40), ENG_OK);
    EXPECT_FALSE(bitAt(*p, 20, 20));
    EXPECT_FALSE(bitAt(*p, 23, 20));
    EXPECT_TRUE(bitAt(*p, 24, 20));
    // The line has 18 pixels, and the one at (23, 20) lies in the box cleared with the diagonal,
    // which leaves 17.
    EXPECT_EQ(vqtest::countBits(*p), 17);
}

TEST(BinCleanup, NeighbourMajorityFill) {
    Pict p = vqtest::makeBits(16, 8);
    vqtest::fillBits(*p, 2, 2, 4, 4);
    vqtest::setBitAt(*p, 3, 3, false);  // a hole of 8 black neighbours
    vqtest::fillBits(*p, 8, 2, 10, 2);  // a line: the pixels below have 3
    const int32_t all[4] = {0, 0, 15, 7};
    ASSERT_EQ(fillByNeighbourMajority(p.get(), all), ENG_OK);
    EXPECT_TRUE(bitAt(*p, 3, 3));
    EXPECT_FALSE(bitAt(*p, 9, 3));
    // The ring of 8 gains its centre and the line of 3 gains nothing: pixels with three black
    // neighbours stay white.
    EXPECT_EQ(vqtest::countBits(*p), 9 + 3);

    // Changes count for the pixels after them: (3, 1) has four black neighbours until (2, 1)
    // turns black before it; (4, 1) keeps four.
    Pict q = vqtest::makeBits(16, 6);
    vqtest::fillBits(*q, 0, 0, 5, 0);
    vqtest::fillBits(*q, 0, 1, 1, 1);
    vqtest::fillBits(*q, 0, 2, 2, 2);
    // Five black neighbours are enough and four are not. (2, 1) has six and turns first, which
    // gives (3, 1) its fifth. The rectangle reaches row 7 although q ends at row 5, and the call
    // still succeeds.
    ASSERT_EQ(fillByNeighbourMajority(q.get(), all), ENG_OK);
    EXPECT_TRUE(bitAt(*q, 2, 1));
    EXPECT_TRUE(bitAt(*q, 3, 1));
    EXPECT_FALSE(bitAt(*q, 4, 1));
    EXPECT_EQ(vqtest::countBits(*q), 6 + 4 + 3);
    const int32_t thin[4] = {3, 0, 3, 5};
    EXPECT_EQ(fillByNeighbourMajority(q.get(), thin), ENG_OK);
}

TEST(BinCleanup, ChainCodeSteps) {
    // Code 0 steps right and the codes turn counter-clockwise by 45 degrees, with y growing
    // downwards; odd codes are diagonal. The loop also tries -1 and 8, which must leave the point
    // where it is.
    const int dx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    const int dy[8] = {0, -1, -1, -1, 0, 1, 1, 1};
    for (int code = -1; code <= 8; ++code) {
        int32_t x = 10, y = 20;
        stepChainCode(&x, &y, code);
        const bool valid = code >= 0 && code < 8;
        EXPECT_EQ(x, 10 + (valid ? dx[code] : 0)) << code;
        EXPECT_EQ(y, 20 + (valid ? dy[code] : 0)) << code;
    }
}

TEST(BinLocalMean, InsideAndOutsideTheTable) {
    int32_t row0[3] = {100, 200, 300};
    int32_t row1[3] = {400, 500, 600};
    int32_t *rows[2] = {row0, row1};
    // The order of the values matters: the table rows, the level 20 taken off per pixel, 3
    // columns, 2 rows, 9 pixels in a window, the limit 150, 20 x 9 = 180 worked out beforehand,
    // and the border value 255 used outside the table.
    LocalMeanWindow w{rows, 20, 3, 2, 9, 150, 180, 255};
    EXPECT_EQ(pixelExceedsThreshold(&w, 1, 1), 1);   // 500 - 180 > 150
    EXPECT_EQ(pixelExceedsThreshold(&w, 1, 0), 0);   // 200 - 180
    EXPECT_EQ(pixelExceedsThreshold(&w, 2, 0), 0);   // 300 - 180 = 120
    EXPECT_EQ(pixelExceedsThreshold(&w, -1, 0), 1);  // (255 - 20) x 9 > 150
    w.border = 30;
    // Column 3 is the first past the table, so the border value stands in for the window: (30 -
    // 20) x 9 = 90, not over 150.
    EXPECT_EQ(pixelExceedsThreshold(&w, 3, 1), 0);  // 10 x 9 = 90
    EXPECT_EQ(pixelExceedsThreshold(&w, 0, 2), 0);
    EXPECT_EQ(pixelExceedsThreshold(nullptr, 0, 0), 0);
}

#ifdef VQ_FAULT_INJECTION
TEST(BinRecords, NoBufferGivesMinus111) {
    Pict src = vqtest::makeNoise(20, 12, 1, 0.5);
    const int32_t rect[4] = {0, 0, 10, 10};
    // Set after src is made, because src needs a buffer itself; from here on every request is
    // refused until the -1 below.
    vktalloc9FailAfter(0);
    Pict a, b, c, d, e;
    EXPECT_EQ(cloneCPict(src.get(), a.get()), ENG_ERR_MEMORY);
    EXPECT_EQ(cutBinRectBytes(src.get(), rect, b.get()), ENG_ERR_MEMORY);
    EXPECT_EQ(unpackBinRectToBytes(src.get(), rect, c.get()), ENG_ERR_MEMORY);
    EXPECT_EQ(packByteRectToBin(src.get(), rect, d.get()), ENG_ERR_MEMORY);
    EXPECT_EQ(halveBinImage(src.get(), e.get()), ENG_ERR_MEMORY);
    EXPECT_EQ(fillByNeighbourMajority(src.get(), rect), ENG_ERR_MEMORY);
    EXPECT_EQ(allocImageBuffer(10), nullptr);
    vktalloc9FailAfter(-1);
    // A failed call leaves its target without pixels, so a caller finds no half-built image to use
    // or release.
    for (Pict *p : {&a, &b, &c, &d, &e}) EXPECT_EQ((*p)->data, nullptr);
}
#endif

}  // namespace
