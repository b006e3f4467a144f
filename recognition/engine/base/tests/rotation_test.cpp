// Quarter and half turns of 1-bit images, and the 8 x 8 bit transposition, against bit-by-bit
// references.
#include <gtest/gtest.h>

#include <functional>

#include "bit_images.h"
#include "enomen.h"
#include "common_boxes.h"
#include "base/bits_stage.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

using vqtest::bitAt;
using vqtest::Pict;

namespace {

// A target record as a caller prepares it for MRotation: initialised as 1-bit.
Pict turned(int (*turn)(const CPict *, CPict *), const CPict &src) {
    Pict dst;
    // The MRotation functions set the size, row length and resolutions of the target but leave
    // depth as they find it, so the record is made 1-bit before the call.
    dst->depth = 1;
    EXPECT_EQ(turn(&src, dst.get()), ENG_OK);
    return dst;
}

// Every target pixel of the first columns x rows equals the source pixel the rule names.
void expectRule(const CPict &src, const CPict &dst, int32_t columns, int32_t rows,
                const std::function<std::pair<int32_t, int32_t>(int32_t, int32_t)> &rule) {
    for (int32_t y = 0; y < rows; ++y) {
        for (int32_t x = 0; x < columns; ++x) {
            const auto [sx, sy] = rule(x, y);
            // A failed ASSERT leaves only this helper, not the test that called it, so the caller
            // goes on to its next check.
            ASSERT_EQ(bitAt(dst, x, y), bitAt(src, sx, sy)) << "target (" << x << ", " << y << ")";
        }
    }
}

TEST(TransposeBitBlock, BitKOfByteMIsPixelMOfByteK) {
    unsigned char src[8 * 3];
    // The factor 37 is odd, so the 24 bytes all differ modulo 256 and a byte taken from the wrong
    // row cannot pass for the right one.
    for (int i = 0; i < 24; ++i) src[i] = static_cast<unsigned char>(i * 37 + 11);
    unsigned char dst[8 * 5] = {};
    // Unequal strides and offsets catch a mix-up of the two: the source bytes are 1, 4, ... 22 and
    // the target bytes 2, 7, ... 37.
    transposeBitBlock8x8(src + 1, 3, dst + 2, 5);
    for (int m = 0; m < 8; ++m) {
        for (int k = 0; k < 8; ++k) {
            // The target bit is counted from the low end and the source bit from the high end.
            // With pixel 0 in the high bit, source pixel m of row k lands at column 7 - k of row
            // m, which makes the block operation a clockwise quarter turn.
            const bool target = (dst[2 + 5 * m] >> k) & 1;
            const bool source = (src[1 + 3 * k] >> (7 - m)) & 1;
            ASSERT_EQ(target, source) << m << " " << k;
        }
    }
    EXPECT_EQ(dst[0], 0) << "nothing outside the block is written";
    EXPECT_EQ(dst[3], 0);
}

TEST(MRotation, ThreeByTenTurnsAndBack) {
    Pict src = vqtest::makeNoise(3, 10, 4, 0.5);
    // Two opposite corners are set by hand, so that the checks on single pixels below do not
    // depend on what the noise put there.
    vqtest::setBitAt(*src, 0, 0);
    vqtest::setBitAt(*src, 2, 9);
    src->res = 300;
    src->xres = 301;
    src->yres = 302;
    Pict r90 = turned(MRotation90, *src);
    EXPECT_EQ(r90->width, 10);
    EXPECT_EQ(r90->height, 3);
    // Ten pixels need 2 bytes, and the row length is rounded up to a multiple of 4.
    EXPECT_EQ(r90->cje, 4);
    EXPECT_EQ(r90->xres, 301) << "resolutions copied, not exchanged";
    EXPECT_EQ(r90->yres, 302);
    EXPECT_EQ(r90->res, 300);
    EXPECT_EQ(r90->depth, 1) << "other fields as the caller left them";
    // A source pixel (sx, sy) goes to (h - 1 - sy, sx): with h = 10, (0, 0) goes to (9, 0) and (2,
    // 9) to (0, 2).
    EXPECT_TRUE(bitAt(*r90, 9, 0));  // source (0, 0)
    EXPECT_TRUE(bitAt(*r90, 0, 2));  // source (2, 9)
    Pict back = turned(MRotation270, *r90);
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 10);
    EXPECT_TRUE(vqtest::sameBits(*back, *src));
}

// All quarter and half turns against their pixel rules on random images of odd sizes (below
// 8 rows too), and four quarter turns back to the start.
TEST(MRotation, AllTurnsMatchTheirRules) {
    const std::pair<int32_t, int32_t> sizes[] = {{3, 10}, {17, 9}, {8, 8},  {41, 23},
                                                 {1, 1},  {5, 3},  {64, 7}, {33, 65}};
    uint32_t seed = 1;
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        Pict src = vqtest::makeNoise(w, h, seed++, 0.5);
        Pict r90 = turned(MRotation90, *src);
        Pict r270 = turned(MRotation270, *src);
        Pict r180 = turned(MRotation180, *src);
        // Bytes for h pixels, rounded up to whole groups of 4: h = 33 gives 5 bytes and a row
        // length of 8.
        ASSERT_EQ(r90->cje, ((h + 7) / 8 + 3) / 4 * 4);
        expectRule(*src, *r90, h, w, [&](int32_t x, int32_t y) { return std::pair(y, h - 1 - x); });
        expectRule(*src, *r270, h, w,
                   [&](int32_t x, int32_t y) { return std::pair(w - 1 - y, x); });
        // The half turn mirrors whole bytes, padding included. For w = 17, n is 3 and target
        // column 0 takes source column 23, so the comparison runs over 8 * n columns and not over
        // w.
        const int32_t n = (w + 7) / 8;
        expectRule(*src, *r180, 8 * n, h,
                   [&](int32_t x, int32_t y) { return std::pair(8 * n - 1 - x, h - 1 - y); });
        for (int32_t y = 0; y < r90->height; ++y) {  // the low bits past the width stay 0
            for (int32_t x = h; x < r90->cje * 8; ++x) ASSERT_FALSE(bitAt(*r90, x, y));
        }
        // Width and height change places at each step, so only after an even number of turns does
        // the size equal the source's again, and after four the pixels do too.
        Pict a = turned(MRotation90, *src);
        Pict b = turned(MRotation90, *a);
        Pict c = turned(MRotation90, *b);
        Pict d = turned(MRotation90, *c);
        EXPECT_TRUE(vqtest::sameBits(*d, *src));
    }
}

// A width of 12: target pixels 4 to 15 of each row hold source pixels 11 down to 0.
TEST(MRotation, HalfTurnShiftsByThePadding) {
    Pict src = vqtest::makeNoise(12, 5, 3, 0.5);
    Pict r180 = turned(MRotation180, *src);
    // The width is reported unchanged, while source pixels 3 to 0 now lie in columns 12 to 15.
    // Code that reads a half-turned image only up to its width does not meet them.
    EXPECT_EQ(r180->width, 12);
    EXPECT_EQ(r180->cje, 4);
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 0; x < 4; ++x) EXPECT_FALSE(bitAt(*r180, x, y));
        for (int32_t x = 4; x < 16; ++x) EXPECT_EQ(bitAt(*r180, x, y), bitAt(*src, 15 - x, 4 - y));
    }
}

TEST(PaddedTurns, QuarterTurnsOverWholeGroups) {
    const std::pair<int32_t, int32_t> sizes[] = {{20, 20}, {13, 31}, {40, 8}, {9, 5}, {70, 67}};
    uint32_t seed = 11;
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        Pict src = vqtest::makeNoise(w, h, seed++, 0.5, true);
        // The name is a string literal, which must not be released, so it is taken off the source
        // again once both turns have run.
        src->filename = const_cast<char *>("page.tif");
        // These turns work on full rows of s bytes, so the padding columns become target rows as
        // well: a row length of 4 gives a height of 32 whatever the width is.
        const int32_t s = src->cje;
        Pict left;
        ASSERT_EQ(makeRotatedBinImageLeft90(src.get(), left.get()), ENG_OK);
        Pict right;
        ASSERT_EQ(makeRotatedBinImageRight90(src.get(), right.get()), ENG_OK);
        src->filename = nullptr;
        for (const Pict *t : {&left, &right}) {
            EXPECT_EQ((*t)->width, h);
            EXPECT_EQ((*t)->height, 8 * s);
            // Rows of h pixels in whole 32-bit units: h = 67 gives 3 units, or 12 bytes.
            EXPECT_EQ((*t)->cje, 4 * ((h + 31) / 32));
            EXPECT_EQ((*t)->depth, 1);
            EXPECT_EQ((*t)->filename, nullptr) << "no shared file name";
        }
        // Only complete groups of 8 source rows are moved. For h = 31 that is 24 rows, and the
        // last 7 are lost.
        const int32_t kept = 8 * (h / 8);
        expectRule(*src, *left, kept, 8 * s,
                   [&](int32_t x, int32_t y) { return std::pair(8 * s - 1 - y, x); });
        for (int32_t y = 0; y < 8 * s; ++y) {  // the rows past the whole groups are dropped
            for (int32_t x = kept; x < left->cje * 8; ++x) ASSERT_FALSE(bitAt(*left, x, y));
        }
        const int32_t c = right->cje;
        for (int32_t y = 0; y < 8 * s; ++y) {
            for (int32_t x = 0; x < 8 * c; ++x) {
                // The right turn is aligned to the end of the padded row, not to the width. For h
                // = 31 a row has 32 columns: source row 0 lands in column 31, and columns 0 to 7
                // stay white.
                const int32_t sy = 8 * c - 1 - x;
                // The test on sy comes first because sy can lie beyond the source: h = 9 gives 32
                // columns and sy up to 31.
                ASSERT_EQ(bitAt(*right, x, y), sy < kept && bitAt(*src, y, sy)) << x << " " << y;
            }
        }
    }
    // Under 8 rows nothing is moved.
    Pict low = vqtest::makeNoise(30, 7, 2, 0.9);
    Pict t;
    ASSERT_EQ(makeRotatedBinImageLeft90(low.get(), t.get()), ENG_OK);
    EXPECT_EQ(vqtest::countBits(*t), 0);
    Pict u;
    ASSERT_EQ(makeRotatedBinImageRight90(low.get(), u.get()), ENG_OK);
    EXPECT_EQ(vqtest::countBits(*u), 0);
}

TEST(PaddedTurns, HalfTurnKeepsTwoByTwoAlignment) {
    for (int32_t h : {7, 8, 1, 2}) {
        SCOPED_TRACE(h);
        Pict src = vqtest::makeNoise(21, h, 5 + h, 0.5, true);
        Pict once;
        ASSERT_EQ(makeRotatedBinImage180(src.get(), once.get()), ENG_OK);
        EXPECT_EQ(once->width, 21);
        EXPECT_EQ(once->height, h);
        EXPECT_EQ(once->cje, src->cje);
        // An odd last row is left out, so h = 7 turns rows 0 to 5. Rows 0 and 1 then land on 5 and
        // 4, which is again a pair starting on an even row; for h = 1 nothing is moved.
        const int32_t even = h & ~1;
        const int32_t s8 = 8 * src->cje;
        expectRule(*src, *once, s8, even,
                   [&](int32_t x, int32_t y) { return std::pair(s8 - 1 - x, even - 1 - y); });
        if (h % 2 != 0) {
            for (int32_t x = 0; x < s8; ++x) ASSERT_FALSE(bitAt(*once, x, h - 1));
        }
        Pict twice;
        ASSERT_EQ(makeRotatedBinImage180(once.get(), twice.get()), ENG_OK);
        // The second turn restores the even part only, since an odd last row was already dropped
        // by the first.
        for (int32_t y = 0; y < even; ++y) {
            for (int32_t x = 0; x < s8; ++x) ASSERT_EQ(bitAt(*twice, x, y), bitAt(*src, x, y));
        }
    }
}

// A clone carries its own copy of the source's palette.
TEST(PaddedTurns, PaletteIsCopiedNotShared) {
    Pict src = vqtest::makeNoise(16, 16, 1, 0.5);
    vqtest::setPalette(*src, {{0, 0, 0}, {255, 255, 255}});
    Pict dst;
    ASSERT_EQ(makeRotatedBinImage180(src.get(), dst.get()), ENG_OK);
    ASSERT_NE(dst->palette, nullptr);
    // Different pointers with equal contents mean that changing or releasing the palette of one
    // record cannot reach the other.
    EXPECT_NE(dst->palette, src->palette);
    EXPECT_EQ(dst->palnum, 2);
    EXPECT_EQ(dst->palette[1].green, 255);
}

#ifdef VQ_FAULT_INJECTION
TEST(MRotation, NoBufferGivesMinus111) {
    Pict src = vqtest::makeNoise(20, 12, 1, 0.5);
    using Turn = int (*)(const CPict *, CPict *);
    for (Turn turn : {Turn(MRotation90), Turn(MRotation180), Turn(MRotation270),
                      Turn(makeRotatedBinImageLeft90), Turn(makeRotatedBinImageRight90),
                      Turn(makeRotatedBinImage180)}) {
        Pict dst;
        // 0 refuses the next allocation and -1 ends the refusals. The reset comes before the
        // checks, so that nothing allocated later is hit.
        vktalloc9FailAfter(0);
        EXPECT_EQ(turn(src.get(), dst.get()), ENG_ERR_MEMORY);
        vktalloc9FailAfter(-1);
        EXPECT_EQ(dst->data, nullptr);
        EXPECT_GT(dst->height, 0) << "the geometry set before the allocation stays";
    }
}
#endif

}  // namespace
