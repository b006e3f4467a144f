// One-bit helpers of the run-length analysis: spans, rectangles, lines, residuals, thinning,
// turning by an angle, and line-candidate painting.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "bit_images.h"
#include "run_test_support.h"
#include "base/bits_stage.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#include "base/run_analysis_stage.h"
#endif

using enginetest::addCand;
using enginetest::Context;
using vqtest::bitAt;
using vqtest::Pict;

namespace {

// The byte count is p's own, so makeBits must give the copy the same bytes per line. Whole rows
// are copied, which carries the padding bits along for the tests that compare past the width.
Pict copyOf(const Pict &p) {
    Pict c = vqtest::makeBits(p->width, p->height, p->xres);
    std::memcpy(c->data, p->data, static_cast<size_t>(p->cje) * p->height);
    return c;
}

TEST(BinSpans, FillAndErase) {
    Pict page = vqtest::makeBits(20, 6, 300);  // cje 4: columns 0..31
    fillBinSpan(page.get(), 2, 5, 1, 1);
    fillBinSpan(page.get(), 6, 29, 2, 3);  // beyond the width, into the padding
    // The loop runs to 32 and not to the width of 20, so the padding bits of the 4-byte row are
    // checked as well.
    for (int32_t x = 0; x < 32; ++x) {
        EXPECT_EQ(bitAt(*page, x, 1), x >= 2 && x <= 5) << x;
        EXPECT_EQ(bitAt(*page, x, 2), x >= 6 && x <= 29) << x;
        EXPECT_EQ(bitAt(*page, x, 3), x >= 6 && x <= 29) << x;
    }
    const int64_t before = vqtest::countBits(*page);
    // Each of these is ignored as a whole.
    fillBinSpan(page.get(), 10, 32, 0, 0);
    fillBinSpan(page.get(), -1, 3, 0, 0);
    fillBinSpan(page.get(), 5, 4, 0, 0);
    // The last row is 5, so rows 4..6 reach one too far. Rows 4 and 5 must stay untouched too: a
    // span that does not fit is refused, not clipped.
    fillBinSpan(page.get(), 0, 3, 4, 6);
    fillBinSpan(page.get(), 0, 3, 3, 2);
    fillBinSpan(nullptr, 0, 3, 0, 0);
    EXPECT_EQ(vqtest::countBits(*page), before);
    // Both ends are inclusive: erasing 7..28 out of 6..29 must leave exactly the pixels 6 and 29,
    // each of which shares a byte with erased ones.
    eraseBinSpan(page.get(), 7, 28, 2, 2);
    for (int32_t x = 0; x < 32; ++x) EXPECT_EQ(bitAt(*page, x, 2), x == 6 || x == 29) << x;
    eraseBinSpan(page.get(), 0, 40, 1, 1);
    EXPECT_TRUE(bitAt(*page, 3, 1)) << "ignored: x1 beyond the row";
}

TEST(BinSpans, NormalizeRect) {
    Pict page = vqtest::makeBits(50, 30, 300);
    struct Case {
        int32_t in[4], out[4];
    };
    // Ends are ordered first, then the low ends are raised to 0 and the high ends cut to 49 and
    // 29. {-5,-5,0,0} becomes all zero that way and so means the whole page, like the first case.
    // A rectangle right of the page keeps its left of 60 and gets a right of 49, so a caller can
    // get back left > right.
    const Case cases[] = {
        {{0, 0, 0, 0}, {0, 0, 49, 29}},     {{5, 5, 5, 5}, {5, 5, 5, 5}},
        {{40, 20, -3, -8}, {0, 0, 40, 20}}, {{10, 12, 80, 90}, {10, 12, 49, 29}},
        {{-5, -5, 0, 0}, {0, 0, 49, 29}},   {{60, 2, 70, 3}, {60, 2, 49, 3}},
    };
    for (const Case &k : cases) {
        int32_t r[4] = {k.in[0], k.in[1], k.in[2], k.in[3]};
        normalizeRectToImage(page.get(), r);
        EXPECT_EQ(std::vector<int32_t>(r, r + 4), std::vector<int32_t>(k.out, k.out + 4))
            << k.in[0] << "," << k.in[1] << "," << k.in[2] << "," << k.in[3];
    }
}

TEST(BinSpans, PasteAndXorRectangles) {
    Pict src = vqtest::makeNoise(45, 20, 3, 0.5, true);
    Pict dst = vqtest::makeNoise(45, 20, 4, 0.5, true);
    const Pict before = copyOf(dst);
    const int32_t rect[4] = {50, 15, 3, 2};  // ordered: columns 3..50, rows 2..15
    pasteBinRect(src.get(), rect, dst.get());
    // The XOR starts from the untouched copy because dst already holds the pasted pixels by now.
    Pict x = copyOf(before);
    xorBinRect(src.get(), rect, x.get());
    for (int32_t y = 0; y < 20; ++y) {
        // A row of 45 pixels takes 8 bytes, hence 64 columns. The rectangle's right end of 50 lies
        // past the width but inside the row, and both operations must reach it there.
        for (int32_t c = 0; c < 64; ++c) {
            const bool inside = c >= 3 && c <= 50 && y >= 2 && y <= 15;
            ASSERT_EQ(bitAt(*dst, c, y), inside ? bitAt(*src, c, y) : bitAt(*before, c, y))
                << c << "," << y;
            ASSERT_EQ(bitAt(*x, c, y),
                      inside ? bitAt(*src, c, y) != bitAt(*before, c, y) : bitAt(*before, c, y));
        }
    }
    // 30 pixels take 4 bytes per line against the 8 of src.
    Pict narrow = vqtest::makeBits(30, 20, 300);
    pasteBinRect(src.get(), rect, narrow.get());
    EXPECT_EQ(vqtest::countBits(*narrow), 0) << "different bytes per line: nothing";
}

TEST(BinSpans, CreateBinImageLike) {
    Pict src = vqtest::makeNoise(37, 11, 1, 0.5);
    src->xres = 250;
    CPict target;
    InitCPictInfo(&target);
    // A depth other than 1 is set beforehand, so the check for 1 below proves that the call writes
    // the field.
    target.depth = 8;
    ASSERT_EQ(createBinImageLike(src.get(), &target), ENG_OK);
    EXPECT_EQ(target.width, 37);
    EXPECT_EQ(target.height, 11);
    EXPECT_EQ(target.depth, 1);
    EXPECT_EQ(target.xres, 250);
    // 37 pixels need 5 bytes, rounded up to a multiple of 4.
    EXPECT_EQ(target.cje, 8);
    EXPECT_EQ(target.palette, nullptr);
    for (int32_t i = 0; i < target.cje * target.height; ++i) ASSERT_EQ(target.data[i], 0);
    ClearCPictInfo(&target);
}

// Reference of the line drawing: the row (column) of each step, stretches painted one step into
// the next one.
std::vector<std::tuple<int32_t, int32_t, int32_t>> lineSpans(int32_t ua, int32_t va, int32_t ub,
                                                             int32_t vb, int32_t uMax) {
    std::vector<std::tuple<int32_t, int32_t, int32_t>> out;
    // The line's value at u, truncated toward zero; ub must differ from ua. For (-5,3) to (70,20)
    // the slope is 17/75 and the intercept 310/75: u = 3 gives 4.81, so 4, and u = 4 gives 5.04,
    // so 5.
    auto at = [&](int32_t u) {
        return static_cast<int32_t>(std::trunc(static_cast<double>(u) * (vb - va) / (ub - ua) +
                                               static_cast<double>(ub * va - ua * vb) / (ub - ua)));
    };
    // Only the drawn range is clipped. The slope and intercept still come from the unclipped ends,
    // so clipping does not bend the line.
    int32_t start = std::max(ua, 0);
    const int32_t last = std::min(ub, uMax);
    int32_t v = at(start);
    for (int32_t u = start + 1; u <= last; ++u) {
        if (at(u) == v) continue;
        // The stretch ends at u, where the next one starts, so both cover that column. In the
        // example above the first is 0..4 at 4 and the next begins at column 4 with 5.
        out.emplace_back(start, u, v);
        start = u;
        v = at(u);
    }
    out.emplace_back(start, last, v);
    return out;
}

TEST(BinSpans, LinesByColumnsAndRows) {
    Pict page = vqtest::makeBits(64, 40, 300);
    drawBinLineByColumns(1, page.get(), -5, 3, 70, 20);
    Pict want = vqtest::makeBits(64, 40, 300);
    for (auto [from, to, y] : lineSpans(-5, 3, 70, 20, 63)) vqtest::fillBits(*want, from, y, to, y);
    EXPECT_TRUE(vqtest::sameBits(*page, *want));
    // Drawing the same line with value 0 must remove each pixel it set. The empty page is also
    // needed by the comparison that follows.
    drawBinLineByColumns(0, page.get(), -5, 3, 70, 20);
    EXPECT_EQ(vqtest::countBits(*page), 0);

    drawBinLineByRows(1, page.get(), 10, 0, 30, 39);
    Pict rows = vqtest::makeBits(64, 40, 300);
    // By rows the roles swap: u is the row and v the column, so the points go in as (0,10) and
    // (39,30), and the limit 39 is the last row.
    for (auto [from, to, x] : lineSpans(0, 10, 39, 30, 39)) vqtest::fillBits(*rows, x, from, x, to);
    EXPECT_TRUE(vqtest::sameBits(*page, *rows));

    Pict one = vqtest::makeBits(64, 40, 300);
    // With equal columns there is no slope to follow, so one pixel at the first point is expected,
    // not a vertical stroke from 7 to 30.
    drawBinLineByColumns(1, one.get(), 12, 7, 12, 30);
    EXPECT_EQ(vqtest::countBits(*one), 1) << "equal ends: one span";
    EXPECT_TRUE(bitAt(*one, 12, 7));
    drawBinLineByRows(1, one.get(), 20, 9, 40, 9);
    EXPECT_EQ(vqtest::countBits(*one), 2);
    EXPECT_TRUE(bitAt(*one, 20, 9));
    drawBinLineByColumns(1, one.get(), 30, 7, 29, 30);
    drawBinLineByRows(1, one.get(), 30, 7, 29, 6);
    EXPECT_EQ(vqtest::countBits(*one), 2) << "reversed ends: nothing";
}

TEST(BinSpans, Residuals) {
    double r1 = 0, r2 = 0;
    // At x = 10 the line is at 5, so 7 leaves 2; at x = 20 it is at 10, so 0 leaves -10.
    lineResidualsAtPoints(&r1, &r2, 10, 7, 20, 0, 0, 0, 10, 5);  // y = x / 2
    EXPECT_DOUBLE_EQ(r1, 2);
    EXPECT_DOUBLE_EQ(r2, -10);
    // The same numbers with x and y exchanged, so both functions must return the same residuals.
    lineResidualsAtPointsByRows(&r1, &r2, 7, 10, 0, 20, 0, 0, 5, 10);  // x = y / 2
    EXPECT_DOUBLE_EQ(r1, 2);
    EXPECT_DOUBLE_EQ(r2, -10);
}

// Only direct neighbours that are 0 can count. For corner, position 6 alone does: it is 0 and the
// one two further on, wrapping to position 0, is 255. The bridge counts at 2 and 6, and thinning
// keeps such a cell because its number is not 1. The cross gives 0 since it has no direct
// neighbour that is 0.
TEST(Thinning, ConnectivityNumber) {
    const uint8_t isolated[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    const uint8_t end[8] = {255, 0, 0, 0, 0, 0, 0, 0};
    const uint8_t bridge[8] = {255, 0, 0, 0, 255, 0, 0, 0};
    const uint8_t corner[8] = {255, 255, 255, 0, 0, 0, 0, 0};
    const uint8_t cross[8] = {255, 0, 255, 0, 255, 0, 255, 0};
    const uint8_t diagonals[8] = {0, 255, 0, 255, 0, 255, 0, 255};
    EXPECT_EQ(connectivityNumber(isolated), 0);
    EXPECT_EQ(connectivityNumber(end), 1);
    EXPECT_EQ(connectivityNumber(bridge), 2);
    EXPECT_EQ(connectivityNumber(corner), 1);
    EXPECT_EQ(connectivityNumber(cross), 0);
    EXPECT_EQ(connectivityNumber(diagonals), 4);
}

// A bar 5 pixels thick thins to a line 1 pixel thick along it, and only the cells of value 2
// count.
TEST(Thinning, FivePixelBarThinsToOnePixel) {
    ByteMatrix *m = allocByteMatrix(11, 40);
    ASSERT_NE(m, nullptr);
    for (int r = 3; r <= 7; ++r) {
        for (int c = 4; c <= 35; ++c) m->rowTable[r][c] = 2;
    }
    m->rowTable[0][0] = 1;  // not foreground
    ByteMatrix *t = thinByteMatrix(m);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rows, 11);
    EXPECT_EQ(t->cols, 40);
    int total = 0;
    for (int c = 0; c < 40; ++c) {
        int column = 0;
        for (int r = 0; r < 11; ++r) {
            ASSERT_TRUE(t->rowTable[r][c] == 0 || t->rowTable[r][c] == 255);
            column += t->rowTable[r][c] == 255;
        }
        total += column;
        // The four columns at each end of the bar are left out, as thinning from the ends may
        // shorten or bend the line there.
        if (c >= 8 && c <= 31) {
            EXPECT_EQ(column, 1) << c;
            EXPECT_EQ(t->rowTable[5][c], 255) << "the middle row " << c;
        }
    }
    // The 24 inner columns with one pixel each give the lower bound; the upper one leaves 16
    // pixels for the two ends.
    EXPECT_GE(total, 24);
    EXPECT_LE(total, 40);
    // A lone foreground cell would survive, because thinning keeps a cell with at most one
    // foreground neighbour. A 0 here therefore shows that the value 1 was read as background.
    EXPECT_EQ(t->rowTable[0][0], 0);
    freeByteMatrix(t);
    freeByteMatrix(m);
    EXPECT_EQ(thinByteMatrix(nullptr), nullptr);
}

// The turn by an angle against the same mapping done pixel by pixel here.
TEST(RotateByAngle, MatchesTheMapping) {
    Pict src = vqtest::makeNoise(50, 33, 6, 0.4, true);
    for (double angle : {0.0, 17.0, -90.0}) {
        SCOPED_TRACE(angle);
        CPict dst;
        InitCPictInfo(&dst);
        // The turn prints a line of its sizes to standard output. It is captured and compared as a
        // whole, so a change to that text breaks this test.
        testing::internal::CaptureStdout();
        ASSERT_EQ(rotateBinImageByAngle(&dst, src.get(), angle), ENG_OK);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  " cje[   8] je[  64] ie[33] mid_x[32] mid_y[16]\n");
        EXPECT_EQ(dst.cje, 8);
        EXPECT_EQ(dst.height, 33);
        // Pi is cut to 3.141592 here. Another precision could move a coordinate across a
        // truncation edge and select a neighbouring source pixel.
        const double c = std::cos(angle * 3.141592 / 180), s = std::sin(angle * 3.141592 / 180);
        int black = 0;
        for (int32_t i = 0; i < 33; ++i) {
            for (int32_t k = 0; k < 64; ++k) {
                const double x = k + 1 - 32, y = i + 1 - 16;
                // Adding 0.5 and truncating toward zero is not symmetric about the centre. At
                // angle 0, k = 30 gives -0.5 and k = 31 gives 0.5; both truncate to 0 and read
                // source column 32.
                const int32_t sx = 32 + static_cast<int32_t>(std::trunc(x * c - y * s + 0.5));
                const int32_t sy = 16 + static_cast<int32_t>(std::trunc(x * s + y * c + 0.5));
                // Source columns up to 63 count, padding included; whatever maps outside the rows
                // or columns is white.
                const bool want = sx >= 0 && sx < 64 && sy >= 0 && sy < 33 && bitAt(*src, sx, sy);
                ASSERT_EQ(bitAt(dst, k, i), want) << k << "," << i;
                black += want;
            }
        }
        // Guards against a match between two nearly blank images.
        EXPECT_GT(black, 100);
        ClearCPictInfo(&dst);
    }
    Pict grey = vqtest::makeImage(10, 10, 8);
    CPict dst;
    InitCPictInfo(&dst);
    EXPECT_EQ(rotateBinImageByAngle(&dst, grey.get(), 3), ENG_ERR_PARAM);
}

TEST(CandPainting, StraightAndTurned) {
    Pict page = vqtest::makeBits(100, 60, 300);
    Context ctx;
    RUN_NODE a{}, b{};
    a.x0 = 10;
    a.x1 = 50;
    a.y0 = a.y1 = 20;
    b.x0 = 30;
    b.x1 = 40;
    b.y0 = 21;
    b.y1 = 22;
    LINE_CAND *c = addCand(ctx.ctx, 10, 50, 20, 22);
    ASSERT_EQ(addRunToLineCand(&a, c), ENG_OK);
    ASSERT_EQ(addRunToLineCand(&b, c), ENG_OK);
    drawLineCandRuns(page.get(), ctx.get());
    // Run a covers columns 10..50 of one row, 41 pixels; run b covers 11 columns of two rows, 22
    // pixels.
    EXPECT_EQ(vqtest::countBits(*page), 41 + 22);
    eraseLineCandRuns(page.get(), ctx.get());
    EXPECT_EQ(vqtest::countBits(*page), 0);
    // A turned context over the page: imageWidth is the page height.
    Context twin;
    twin->imageWidth = 60;
    RUN_NODE t{};
    t.x0 = 5;  // page rows 60 - 1 - 9 = 50 .. 54
    t.x1 = 9;
    t.y0 = t.y1 = 70;  // page column 70
    LINE_CAND *v = addCand(twin.ctx, 5, 9, 70, 70);
    ASSERT_EQ(addRunToLineCand(&t, v), ENG_OK);
    drawLineCandRunsRotated(page.get(), twin.get());
    EXPECT_EQ(vqtest::countBits(*page), 5);
    for (int32_t y = 50; y <= 54; ++y) EXPECT_TRUE(bitAt(*page, 70, y));
    eraseLineCandRunsRotated(page.get(), twin.get());
    EXPECT_EQ(vqtest::countBits(*page), 0);
}

// The checked erasing keeps a row where the page goes on in solid black bytes from the run's
// column.
TEST(CandPainting, CheckedErasingKeepsSolidRows) {
    Pict page = vqtest::makeBits(200, 40, 300);
    vqtest::fillBits(*page, 16, 10, 199, 10);  // row 10: solid from column 16 on (23 bytes)
    vqtest::fillBits(*page, 16, 11, 40, 11);   // row 11: 25 pixels, then white
    vqtest::fillBits(*page, 16, 12, 17, 12);   // row 12: 2 pixels
    Context ctx, twin;
    ctx->refLength = 64;  // n = 4 bytes of 254 or 255
    twin->imageWidth = 40;
    RUN_NODE t{};
    // Turned coordinates run against the page rows: row = imageWidth - 1 - x, so row 12 becomes
    // the smaller x, 27, and row 10 the larger, 29.
    t.x0 = 40 - 1 - 12;  // page rows 10..12
    t.x1 = 40 - 1 - 10;
    t.y0 = 16;
    t.y1 = 17;  // page columns 16..17
    LINE_CAND *v = addCand(twin.ctx, t.x0, t.x1, 16, 17);
    ASSERT_EQ(addRunToLineCand(&t, v), ENG_OK);
    eraseLineCandRunsRotatedChecked(page.get(), ctx.get(), twin.get());
    EXPECT_TRUE(bitAt(*page, 16, 10)) << "row 10 continues in solid black";
    // Columns 16..40 fill bytes 2 to 4, but byte 5 holds only its top bit. That is one solid byte
    // short of the four needed, so the run's two columns are erased and column 18 stays.
    EXPECT_FALSE(bitAt(*page, 16, 11)) << "three solid bytes only";
    EXPECT_TRUE(bitAt(*page, 18, 11));
    EXPECT_FALSE(bitAt(*page, 17, 12));
    // Without a reference length the look-ahead is off, so row 10, kept a moment ago, now loses
    // the run's columns.
    ctx->refLength = 0;
    vqtest::fillBits(*page, 16, 10, 17, 10);
    eraseLineCandRunsRotatedChecked(page.get(), ctx.get(), twin.get());
    EXPECT_FALSE(bitAt(*page, 16, 10)) << "n not above 0 erases";
}

TEST(CandPainting, CellSeparators) {
    Pict page = vqtest::makeBits(300, 100, 254);  // 0.2 mm = 2.000001 pixels
    Context ctx;
    ctx->resolution = 254;
    ctx->frameKind = FRAME_CELLS;
    ctx->frameFlags = 0x10;
    // Three cells over 240 columns are 80 wide, which gives two inner borders. The frame's own
    // sides at 10 and 250 are not painted, as the pixel count shows.
    ctx->cellCount = 3;
    ctx->frameX0 = 10;
    ctx->frameX1 = 250;
    ctx->frameY0 = 20;
    ctx->frameY1 = 80;
    EXPECT_EQ(paintCellSeparators(page.get(), ctx.get()), ENG_OK);
    // Borders at 90 and 170: columns trunc(87.999999)..92 and 167..172 over rows 20..80.
    EXPECT_EQ(vqtest::countBits(*page), 2 * 6 * 61);
    EXPECT_TRUE(bitAt(*page, 87, 20));
    EXPECT_TRUE(bitAt(*page, 172, 80));
    EXPECT_FALSE(bitAt(*page, 93, 50));
    EXPECT_FALSE(bitAt(*page, 86, 50));
    ctx->frameFlags = 0;
    EXPECT_EQ(paintCellSeparators(page.get(), ctx.get()), ENG_NOTHING);
    ctx->frameFlags = 0x10;
    // A single cell has no inner border, so there is nothing to paint even with the flag set.
    ctx->cellCount = 1;
    EXPECT_EQ(paintCellSeparators(page.get(), ctx.get()), ENG_NOTHING);
}

#ifdef VQ_FAULT_INJECTION
TEST(BinSpans, OutOfMemory) {
    Pict src = vqtest::makeNoise(40, 20, 1, 0.5);
    CPict dst;
    InitCPictInfo(&dst);
    // From here the first allocation of each call fails, and this stays in force over the turn,
    // the image creation and the matrix until it is switched off with -1.
    vktalloc9FailAfter(0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(rotateBinImageByAngle(&dst, src.get(), 10), ENG_ERR_MEMORY);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(createBinImageLike(src.get(), &dst), ENG_ERR_MEMORY);
    ByteMatrix *m = allocByteMatrix(5, 5);
    vktalloc9FailAfter(-1);
    EXPECT_EQ(m, nullptr);
    m = allocByteMatrix(5, 5);
    m->rowTable[2][2] = 2;
    // n allocations succeed before one fails. With 0 the working cells fail; with 1 to 3 the
    // failure falls inside the output matrix, after the working cells exist and have to be
    // released.
    for (long n = 0; n < 4; ++n) {
        vktalloc9FailAfter(n);
        EXPECT_EQ(thinByteMatrix(m), nullptr) << n;
        vktalloc9FailAfter(-1);
    }
    freeByteMatrix(m);
}
#endif

}  // namespace
