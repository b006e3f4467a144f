// Weight tables, position tables, kernels and the enlargement workers, checked against a plain
// per-pixel reference that applies the kernels to each result pixel's window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "pixels.h"
#include "scale_internal.h"
#include "synthetic_images.h"
#include "vktimgio.h"

namespace {

using vi::scale::kernelTables;
using vi::scale::ScaleStep;
using vi::scale::StepTable;
using vqtest::Pict;

TEST(ScaleWeights, CosineProductSpotValues) {
    // The first index is the sample, the second the fraction. Even at fraction 255 a level is
    // lost, as 255 gives 254, and this explains the special treatment of zero fractions further
    // down.
    const auto &t = kernelTables().cosineProduct;
    struct Case {
        int v, f, expected;
    } cases[] = {{255, 64, 37},  {255, 128, 127}, {255, 192, 217}, {255, 255, 254},
                 {200, 128, 99}, {100, 255, 99},  {0, 200, 0},     {255, 0, 0}};
    for (const Case &c : cases) EXPECT_EQ(t[c.v][c.f], c.expected) << c.v << "," << c.f;
    for (int v = 0; v < 256; ++v) {
        for (int f = 0; f < 256; ++f) {
            // The second table holds the same products with the indices exchanged, so a change to
            // one must be made in both.
            ASSERT_EQ(kernelTables().cosineByFraction[f][v], t[v][f]);
        }
    }
}

// The enlargement passes multiply by cosineWeight where the kernel looks up its product table:
// every entry of the table must come out of the multiplier.
TEST(ScaleWeights, CosineMultipliersGiveEveryProduct) {
    const auto &t = kernelTables();
    for (int f = 0; f < 256; ++f) {
        for (int v = 0; v < 256; ++v) {
            // The multiplier is scaled by 65536. All 256 x 256 pairs are tried, because a
            // multiplier that is off by one may fail for only a few samples.
            ASSERT_EQ((v * t.cosineWeight[f]) >> 16, t.cosineProduct[v][f]) << v << "," << f;
        }
    }
}

// Mode 3 keeps its column values in 16 bits. A value is a sample (all three equal) or
// (a w0 + b w1 + c w2) >> 16, linear in the samples, so its extremes lie at the corners of the
// sample cube: checking the eight corners of every fraction covers the whole domain. The sums
// along the row, over column values in that range, stay inside 32 bits the same way.
TEST(ScaleWeights, FixedPointColumnValuesFitSixteenBits) {
    const auto &w = kernelTables().lagrangeFixed;
    // The limits start at 0 and 255 because a column value may also be an unweighted sample.
    int64_t low = 0, high = 255;
    for (int f = 0; f < 256; ++f) {
        // The three bits of corner choose 0 or 255 for each sample, which gives all eight corners
        // of the cube.
        for (int corner = 0; corner < 8; ++corner) {
            const int64_t a = (corner & 4) ? 255 : 0, b = (corner & 2) ? 255 : 0,
                          c = (corner & 1) ? 255 : 0;
            const int64_t v = (a * w[f][0] + b * w[f][1] + c * w[f][2]) >> 16;
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    // The extremes occur around the middle fraction. There the outer weight is about -0.125, so a
    // lone third sample gives -31.9, which the shift rounds down to -32. The other two weights add
    // up to about 1.125, which gives 286.
    EXPECT_EQ(low, -32);
    EXPECT_EQ(high, 286);
    for (int f = 0; f < 256; ++f) {
        for (int corner = 0; corner < 8; ++corner) {
            // The second pass takes the measured limits in place of 0 and 255, since its inputs
            // are column values that may already have overshot.
            const int64_t a = (corner & 4) ? high : low, b = (corner & 2) ? high : low,
                          c = (corner & 1) ? high : low;
            const int64_t sum = a * w[f][0] + b * w[f][1] + c * w[f][2];
            ASSERT_LT(std::abs(sum), int64_t{1} << 31) << f;
        }
    }
}

// The mode 2 passes compare row values by their bits, which differs from comparing doubles
// only for negative zero. A row value is a sample or a0 w0 + a1 w1 + a2 w2 over samples of
// +0 or more: with the middle weight +0 or positive, that sum is never negative zero.
TEST(ScaleWeights, LagrangeMiddleWeightIsNeverNegative) {
    const auto &w = kernelTables().lagrange;
    for (int f = 0; f < 256; ++f) {
        // The sign bit is tested because a comparison with 0 would let negative zero through.
        EXPECT_FALSE(std::signbit(w[f][1])) << f;
        EXPECT_TRUE(std::isfinite(w[f][0]) && std::isfinite(w[f][1]) && std::isfinite(w[f][2]));
    }
}

// The block averages divide a sum of n samples (at most 255 n) by n with a multiplication and a
// shift. The quotient they give never decreases as the sum grows, so it is s / n for every sum
// when it is right at both ends of every quotient's run of sums, q n and q n + n - 1: checked
// here for every block size the multiplication serves.
TEST(ScaleWeights, BlockDividerEqualsDivisionForEveryBlockSum) {
    for (uint64_t n = 1; n < 65536; ++n) {
        const vi::scale::BlockDivider divide(n);
        ASSERT_TRUE(divide.multiplies()) << n;
        // For n = 3 and q = 2 the run of sums is 6 to 8. Testing 6 and 8 is enough, because the
        // quotient cannot fall in between.
        for (uint64_t q = 0; q < 255; ++q) {
            ASSERT_EQ(divide(q * n), q) << n;
            ASSERT_EQ(divide(q * n + n - 1), q) << n;
        }
        // The quotient 255 has a single sum, 255 n, since no sum of n samples can exceed it.
        ASSERT_EQ(divide(255 * n), 255u) << n;
    }
    // Larger blocks divide.
    const vi::scale::BlockDivider large(1u << 20);
    EXPECT_FALSE(large.multiplies());
    // The extra 5 is far less than one block of 1048576, so the quotient must still be 200.
    EXPECT_EQ(large((1u << 20) * 200 + 5), 200u);
}

TEST(ScaleWeights, LagrangeRows) {
    const auto &w = kernelTables().lagrange;
    // Each row lists the fraction and its three weights. Fraction 0 takes the first sample whole
    // and fraction 255 the second. The comparison is exact, so the table must hold these
    // six-decimal values themselves and not a more precise result.
    const double expected[][4] = {
        {0, 1, 0, 0}, {128, 0.373041, 0.751957, -0.124998}, {255, 0, 1, 0}};
    for (const auto &row : expected) {
        for (int k = 0; k < 3; ++k) EXPECT_EQ(w[int(row[0])][k], row[k + 1]) << row[0];
    }
    const auto &fixed = kernelTables().lagrangeFixed;
    // The fixed-point weights are scaled by 65536 and still add up to it: 65150 + 513 - 127 =
    // 65536. If they did not, flat areas could change their level.
    EXPECT_EQ(fixed[1][0], 65150);
    EXPECT_EQ(fixed[1][1], 513);
    EXPECT_EQ(fixed[1][2], -127);
    EXPECT_EQ(fixed[0][0], 65536);
}

TEST(ScaleWeights, PatternRows) {
    const auto &p = kernelTables().pattern;
    // The index is a three-pixel pattern with the leftmost pixel as 4, the next as 2 and the last
    // as 1. Entries add up: pattern 6 is 6112 + 12320 = 18432, and pattern 7 takes off 2048 to
    // give 16384.
    const int32_t row128[8] = {0, -2048, 12320, 10272, 6112, 4064, 18432, 16384};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(p[128][k], row128[k]) << k;
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(p[i][0], 0);
        EXPECT_EQ(p[i][7], 16384) << i;
    }
}

TEST(ScaleTables, FracTablesClampAtTheLastSourceIndex) {
    StepTable t;
    // The arguments are the table, the result length, the source length and the factor. Position
    // 2.5 keeps its fraction although it lies beyond the last sample at 2, because only positions
    // of 3 or more are pulled back.
    ASSERT_EQ(vi::scale::makeFracTable(t, 7, 3, 2.0), VI_OK);
    // s = i / 2: 0, 0.5, 1, 1.5, 2, 2.5, then 3 held at 2.
    const int32_t index[7] = {0, 0, 1, 1, 2, 2, 2};
    const int32_t fraction[7] = {0, 128, 0, 128, 0, 128, 0};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(t[i].index, index[i]) << i;
        EXPECT_EQ(t[i].fraction, fraction[i]) << i;
    }
    ASSERT_EQ(vi::scale::makeRgbFracTable(t, 7, 3, 2.0), VI_OK);
    // Offsets count bytes at three per pixel: entry 3 is source pixel 1 at byte 3, entry 5 is
    // pixel 2 at byte 6.
    EXPECT_EQ(t[3].offset, 3);
    EXPECT_EQ(t[5].offset, 6);
    ASSERT_EQ(vi::scale::makeBitFracTable(t, 40, 20, 2.0), VI_OK);
    // Entry 19 stands at 9.5: pixel 9 is bit 1 of byte 1, counted from the left, and the remaining
    // half is 128.
    EXPECT_EQ(t[19].pixel, 9);
    EXPECT_EQ(t[19].index, 1);
    EXPECT_EQ(t[19].bit, 1);
    EXPECT_EQ(t[19].fraction, 128);
    ASSERT_EQ(vi::scale::makeBitLeftFracTable(t, 40, 20, 2.0), VI_OK);
    // Here byte and bit address the left neighbour while pixel still names the position itself.
    // Pixel 0 has no left neighbour and is held at bit 0.
    EXPECT_EQ(t[0].index, 0);
    EXPECT_EQ(t[0].bit, 0);
    EXPECT_EQ(t[18].pixel, 9);
    EXPECT_EQ(t[18].bit, 0);  // pixel 8, to the left of 9
    EXPECT_EQ(t[18].index, 1);
    ASSERT_EQ(vi::scale::makeFracTableNonNegative(t, 3, 1, 3.0), VI_OK);
    // With a single source pixel the position 2 / 3 has to stay on index 0.
    EXPECT_EQ(t[2].index, 0);
}

TEST(ScaleTables, NearestTablesRoundAndClamp) {
    StepTable t;
    ASSERT_EQ(vi::scale::makeNearestTable(t, 6, 3, 2.0), VI_OK);
    // trunc(i / 2 + 0.5): 0, 1, 1, 2, 2, 3 -> held at 2.
    const int32_t index[6] = {0, 1, 1, 2, 2, 2};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(t[i].index, index[i]) << i;
    ASSERT_EQ(vi::scale::makeRgbNearestTable(t, 6, 3, 2.0), VI_OK);
    // The last entry is held at pixel 2, which starts at byte 6.
    EXPECT_EQ(t[5].offset, 6);
    ASSERT_EQ(vi::scale::makeBitNearestTable(t, 30, 20, 1.5), VI_OK);
    EXPECT_EQ(t[29].pixel, 19);  // trunc(29 / 1.5 + 0.5) = 19
    // Pixel 19 is split into byte 2 and bit 3, since 19 = 2 x 8 + 3.
    EXPECT_EQ(t[29].index, 2);
    EXPECT_EQ(t[29].bit, 3);
}

TEST(ScaleKernels, FlatAreasAndOvershoot) {
    // Equal samples come back unchanged from the Lagrange kernels.
    const int flat[9] = {77, 77, 77, 77, 77, 77, 77, 77, 77};
    // The weights add up to 1 at every fraction, so a flat window must not gain or lose a level in
    // either form.
    EXPECT_EQ(vi::scale::lagrangeKernel(100, 50, flat), 77);
    EXPECT_EQ(vi::scale::lagrangeKernelFixed(100, 50, flat), 77);
    EXPECT_EQ(vi::scale::lagrangeValue3(200, 9, 9, 9), 9);
    // A sharp edge overshoots and is clamped.
    const int edge[9] = {255, 255, 0, 255, 255, 0, 255, 255, 0};
    // The first two weights add up to about 1.125, so the raw value is near 287 and has to be cut
    // to 255. The opposite edge below gives about -32 and is cut to 0.
    EXPECT_EQ(vi::scale::lagrangeKernel(128, 0, edge), 255);
    const int dip[9] = {0, 0, 255, 0, 0, 255, 0, 0, 255};
    EXPECT_EQ(vi::scale::lagrangeKernel(128, 0, dip), 0);
    EXPECT_EQ(vi::scale::lagrangeKernelFixed(128, 0, dip), 0);
    // The one-dimensional form truncates the weighted sum: 0.373041 x 10 + 0.751957 x 20.
    EXPECT_EQ(vi::scale::lagrangeValue3(128, 10, 20, 30), 15);  // 3.73041 + 15.03914 - 3.74994
    // Cosine: T[200][128] = 99 on both rows, then the row weight at fraction 0 costs a level.
    EXPECT_EQ(vi::scale::cosineKernel(128, 0, 0, 200, 0, 200), 98);
    EXPECT_EQ(vi::scale::cosineKernel(0, 0, 100, 0, 0, 0), 98);  // T[T[100][255]][255]
}

// ---- The per-pixel reference ----

// A source sample: channel ch of pixel (r, c), 0 outside the image.
using SampleFn = std::function<int(int32_t r, int32_t c, int ch)>;

struct Position {
    int32_t index;
    int fraction;
};

Position fracPosition(int32_t i, int32_t size, double factor) {
    // This repeats the table rule for one position, so a worker is checked without using the
    // tables it reads. For i = 5, size 3 and factor 2 it gives index 2 and fraction 128.
    double s = i / factor;
    if (s >= size) s = size - 1;
    const auto index = static_cast<int32_t>(s);
    return {index, static_cast<int>((s - index) * 256)};
}

int32_t nearestPosition(int32_t i, int32_t size, double factor) {
    return std::min(static_cast<int32_t>(i / factor + 0.5), size - 1);
}

// The value of one result channel by the kernels on its window.
int referenceValue(const SampleFn &s, int32_t w, int32_t h, int mode, double fx, double fy,
                   int32_t i, int32_t j, int ch) {
    // Rounded positions are held at the last source pixel, so mode 0 never asks for a sample
    // outside the image.
    if (mode == 0) return s(nearestPosition(i, h, fy), nearestPosition(j, w, fx), ch);
    const Position py = fracPosition(i, h, fy), px = fracPosition(j, w, fx);
    // A position exactly on a source pixel returns the sample itself. This must come before the
    // kernels, since the cosine kernel turns a sample of 100 into 98 even when both fractions are
    // 0.
    if (px.fraction == 0 && py.fraction == 0) return s(py.index, px.index, ch);
    if (mode == 1) {
        // At the right and bottom edge the second sample lies outside and reads as 0, so results
        // there blend toward 0 and do not repeat the edge.
        return vi::scale::cosineKernel(px.fraction, py.fraction, s(py.index, px.index, ch),
                                       s(py.index, px.index + 1, ch), s(py.index + 1, px.index, ch),
                                       s(py.index + 1, px.index + 1, ch));
    }
    int p[9];
    for (int dy = 0; dy < 3; ++dy) {
        // The window starts at the position and reaches two pixels right and down. It is stored
        // row by row, the layout both Lagrange kernels expect.
        for (int dx = 0; dx < 3; ++dx) p[3 * dy + dx] = s(py.index + dy, px.index + dx, ch);
    }
    return mode == 2 ? vi::scale::lagrangeKernel(px.fraction, py.fraction, p)
                     : vi::scale::lagrangeKernelFixed(px.fraction, py.fraction, p);
}

SampleFn samplesOf(const CPict &src, std::function<int(uint32_t pixel, int ch)> value) {
    // The image is held by reference and must outlive the returned function, while the conversion
    // is copied in. Only the upper bounds need a check, because positions never go below 0.
    return [&src, value](int32_t r, int32_t c, int ch) {
        if (r >= src.height || c >= src.width) return 0;
        return value(vqtest::pixelAt(src, c, r), ch);
    };
}

struct Factors {
    double fx, fy;
};
// The pairs include unequal factors and a factor of 1 on each axis, where one fraction is always 0
// and only the other direction interpolates.
const Factors kFactors[] = {{1.5, 1.5}, {2.3, 1.7}, {1, 3}, {3.1, 1}, {1.25, 2}, {4, 4}};

TEST(ExpandWorkers, GrayAndColourMatchTheKernelsPixelByPixel) {
    Pict grey = vqtest::makeRandomPixels(13, 9, 8, 5);
    Pict colour = vqtest::makeRandomPixels(11, 7, 24, 6);
    for (int mode = 0; mode <= 3; ++mode) {
        for (const Factors &f : kFactors) {
            Pict g;
            ASSERT_EQ(vi::scale::expandGrayImage(grey.get(), g.get(), mode, f.fx, f.fy), VI_OK);
            const SampleFn gs = samplesOf(*grey, [](uint32_t v, int) { return int(v); });
            for (int32_t i = 0; i < g->height; ++i) {
                for (int32_t j = 0; j < g->width; ++j) {
                    ASSERT_EQ(int(vqtest::pixelAt(*g, j, i)),
                              referenceValue(gs, 13, 9, mode, f.fx, f.fy, i, j, 0))
                        << "grey mode " << mode << " " << f.fx << "x" << f.fy << " at " << j << ","
                        << i;
                }
            }
            Pict c;
            ASSERT_EQ(vi::scale::expandColorImage(colour.get(), c.get(), mode, f.fx, f.fy), VI_OK);
            const SampleFn cs = samplesOf(
                *colour, [](uint32_t v, int ch) { return int(v >> (16 - 8 * ch)) & 255; });
            for (int32_t i = 0; i < c->height; ++i) {
                for (int32_t j = 0; j < c->width; ++j) {
                    for (int ch = 0; ch < 3; ++ch) {
                        ASSERT_EQ(int(vqtest::pixelAt(*c, j, i) >> (16 - 8 * ch)) & 255,
                                  referenceValue(cs, 11, 7, mode, f.fx, f.fy, i, j, ch))
                            << "colour mode " << mode << " at " << j << "," << i;
                    }
                }
            }
        }
    }
}

TEST(ExpandWorkers, PaletteImagesInterpolateThePaletteColours) {
    Pict src = vqtest::makeRandomPixels(9, 6, 8, 7);
    std::vector<PaletteEntry> palette;
    for (int16_t i = 0; i < 200; ++i) {  // indices 200..255 lie past the palette: black
        palette.push_back({static_cast<int16_t>(i), static_cast<int16_t>(255 - i),
                           static_cast<int16_t>((i * 7) % 256)});
    }
    vqtest::setPalette(*src, palette);
    const SampleFn s = samplesOf(*src, [&](uint32_t v, int ch) {
        // Indices from 200 up have no entry and count as black, and this lookup happens before
        // interpolation.
        if (v >= palette.size()) return 0;
        const PaletteEntry &e = palette[v];
        return int(ch == 0 ? e.red : ch == 1 ? e.green : e.blue);
    });
    for (int mode = 0; mode <= 3; ++mode) {
        Pict out;
        ASSERT_EQ(vi::scale::expandPaletteImage(src.get(), out.get(), mode, 2.5, 1.5), VI_OK);
        // Blending the indices would mix unrelated entries, so the colours are blended and the
        // result becomes a 24-bit image.
        ASSERT_EQ(out->depth, 24);
        for (int32_t i = 0; i < out->height; ++i) {
            for (int32_t j = 0; j < out->width; ++j) {
                for (int ch = 0; ch < 3; ++ch) {
                    ASSERT_EQ(int(vqtest::pixelAt(*out, j, i) >> (16 - 8 * ch)) & 255,
                              referenceValue(s, 9, 6, mode, 2.5, 1.5, i, j, ch));
                }
            }
        }
    }
    Pict plain = vqtest::makeRandomPixels(4, 4, 8, 1);
    Pict out;
    // An 8-bit image without a palette is refused here, as there are no colours to look up.
    EXPECT_EQ(vi::scale::expandPaletteImage(plain.get(), out.get(), 1, 2, 2), VI_ERR_PARAM);
}

TEST(ExpandWorkers, BitsToBitsAndToGrayMatchTheKernels) {
    Pict bits = vqtest::makeRandomPixels(21, 8, 1, 9);
    // Results at 1 bit are judged by blackness, where a set bit is 255, whereas grey output uses
    // the opposite scale. Cosine and Lagrange round and clamp, so one cannot simply be derived
    // from the other.
    const SampleFn blackness = samplesOf(*bits, [](uint32_t v, int) { return v ? 255 : 0; });
    const SampleFn grey = samplesOf(*bits, [](uint32_t v, int) { return v ? 0 : 255; });
    for (int mode = 0; mode <= 3; ++mode) {
        for (const Factors &f : kFactors) {
            if (mode != 2) {  // mode 2 of 1-bit results is the pattern method (below)
                for (int16_t threshold : {1, 60, 144, 254}) {
                    Pict out;
                    ASSERT_EQ(vi::scale::expandBinaryImage(bits.get(), out.get(), mode, f.fx, f.fy,
                                                           threshold),
                              VI_OK);
                    for (int32_t i = 0; i < out->height; ++i) {
                        for (int32_t j = 0; j < out->width; ++j) {
                            const int v =
                                referenceValue(blackness, 21, 8, mode, f.fx, f.fy, i, j, 0);
                            // The comparison is strict: a value equal to the threshold stays
                            // white.
                            ASSERT_EQ(vqtest::pixelAt(*out, j, i), v > threshold ? 1u : 0u)
                                << "mode " << mode << " threshold " << threshold << " at " << j
                                << "," << i;
                        }
                    }
                }
            }
            Pict g;
            // These workers fill an image that the caller prepared, so depth, width and height
            // must be set before the pixel buffer is created.
            g->depth = 8;
            ASSERT_TRUE(vi::scale::scaledLength(21, f.fx, g->width));
            ASSERT_TRUE(vi::scale::scaledLength(8, f.fy, g->height));
            ASSERT_EQ(CreateNewImageToCPictInfo(g.get()), VI_OK);
            // The row table points into the pixels of bits, so both must stay alive until the
            // worker returns.
            vi::scale::CBuffer<unsigned char *> rows;
            ASSERT_EQ(vi::scale::makeRowPointers(bits.get(), rows), VI_OK);
            int16_t status = mode == 0 ? vi::scale::expandBinaryToGrayNearest(
                                             bits.get(), rows.get(), g.get(), f.fx, f.fy)
                             : mode == 1 ? vi::scale::expandBinaryToGrayCosine(
                                               bits.get(), rows.get(), g.get(), f.fx, f.fy)
                                         : vi::scale::expandBinaryToGrayLagrange(
                                               bits.get(), rows.get(), g.get(), mode, f.fx, f.fy);
            ASSERT_EQ(status, VI_OK);
            for (int32_t i = 0; i < g->height; ++i) {
                for (int32_t j = 0; j < g->width; ++j) {
                    ASSERT_EQ(int(vqtest::pixelAt(*g, j, i)),
                              referenceValue(grey, 21, 8, mode, f.fx, f.fy, i, j, 0));
                }
            }
        }
    }
}

// The pattern-weight method written out per pixel from its definition.
bool patternReference(const CPict &src, double fx, double fy, int g, int32_t i, int32_t j) {
    const auto &pw = kernelTables().pattern;
    auto entry = [](int32_t k, int32_t size, double f) -> Position {
        // Positions from the scaled length onward are pinned to the last pixel with fraction 0, so
        // they read that pixel without interpolation.
        if (k < static_cast<int32_t>(size * f)) {
            const double s = k / f;
            const auto whole = static_cast<int32_t>(s);
            return {whole, static_cast<int>((s - whole) * 256)};
        }
        return {size - 1, 0};
    };
    auto bit = [&](int32_t y, int32_t x) {
        // Columns past the right edge count as white, just like the rows below the image, which
        // the loop skips.
        return x < src.width ? int(vqtest::pixelAt(src, x, y)) : 0;
    };
    const Position col = entry(j, src.width, fx), row = entry(i, src.height, fy);
    int64_t sum = 0;
    // The row weights are the table entries for a single set pixel: 4 for the first row, 2 for the
    // second and 1 for the third. The same table therefore serves both directions.
    const int weight[3] = {pw[row.fraction][4], pw[row.fraction][2], pw[row.fraction][1]};
    for (int d = 0; d < 3; ++d) {
        const int32_t y = row.index + d;
        if (y >= src.height) continue;
        const int pattern =
            4 * bit(y, col.index) + 2 * bit(y, col.index + 1) + bit(y, col.index + 2);
        sum += int64_t{weight[d]} * pw[col.fraction][pattern];
    }
    // At row fraction 128 an all-black window sums to 16384 x 16384 = 268435456. With threshold
    // 254 the limit is 254 x 1052688 + 1052689 = 268435441, so solid black still comes out black.
    return sum > int64_t{g} * 1052688 + 1052689;
}

TEST(ExpandWorkers, PatternMethodFollowsItsDefinition) {
    Pict bits = vqtest::makeRandomPixels(19, 11, 1, 3);
    for (const Factors &f : kFactors) {
        for (int16_t threshold : {1, 100, 144, 254}) {
            Pict out;
            ASSERT_EQ(vi::scale::expandBinaryImage(bits.get(), out.get(), 2, f.fx, f.fy, threshold),
                      VI_OK);
            for (int32_t i = 0; i < out->height; ++i) {
                for (int32_t j = 0; j < out->width; ++j) {
                    ASSERT_EQ(vqtest::pixelAt(*out, j, i) == 1,
                              patternReference(*bits, f.fx, f.fy, threshold, i, j))
                        << f.fx << "x" << f.fy << " threshold " << threshold << " at " << j << ","
                        << i;
                }
            }
        }
    }
}

TEST(ExpandWorkers, FourBitWindowsStayInsideTheImage) {
    Pict src = vqtest::makeRandomPixels(7, 5, 4, 12);
    std::vector<PaletteEntry> palette;
    for (int16_t i = 0; i < 12; ++i) palette.push_back({int16_t(i * 20), int16_t(250 - i * 20), 9});
    vqtest::setPalette(*src, palette);
    auto colour = [&](int32_t r, int32_t c, int ch) {
        const uint32_t v = vqtest::pixelAt(*src, c, r);
        // Only 12 of the 16 possible indices have an entry, and the rest count as black. There is
        // no bounds check on the position, because the window is kept inside the image.
        if (v >= palette.size()) return 0;
        return int(ch == 0 ? palette[v].red : ch == 1 ? palette[v].green : palette[v].blue);
    };
    for (int mode = 0; mode <= 3; ++mode) {
        Pict out;
        ASSERT_EQ(vi::scale::expand4BitImage(src.get(), out.get(), mode, 2.2, 1.6), VI_OK);
        // 7 x 2.2 = 15.4 is cut to 15 columns, and 5 x 1.6 gives 8 rows.
        ASSERT_EQ(out->width, 15);
        ASSERT_EQ(out->height, 8);
        const int span = mode == 0 ? 1 : mode == 1 ? 2 : 3;
        for (int32_t i = 0; i < out->height; ++i) {
            for (int32_t j = 0; j < out->width; ++j) {
                for (int ch = 0; ch < 3; ++ch) {
                    int expected;
                    if (mode == 0) {
                        expected = colour(std::min(int32_t(i / 1.6 + 0.5), 4),
                                          std::min(int32_t(j / 2.2 + 0.5), 6), ch);
                    } else {
                        // The start of the window is limited so that the whole window fits, unlike
                        // the 8-bit workers, which read 0 past the edge. In mode 1 row 7 stands at
                        // 4.375 and is held at 3, with fraction 0.
                        const double y = std::min<double>(5 - span, i / 1.6);
                        const double x = std::min<double>(7 - span, j / 2.2);
                        const auto r = int32_t(y), c = int32_t(x);
                        const int fx = int(256 * (x - c)), fy = int(256 * (y - r));
                        int p[9];
                        for (int d = 0; d < span * span; ++d)
                            p[d] = colour(r + d / span, c + d % span, ch);
                        // The exact test uses the limited position, so held rows and columns that
                        // meet also copy the sample directly.
                        expected = (y == r && x == c) ? colour(r, c, ch)
                                   : mode == 1
                                       ? vi::scale::cosineKernel(fx, fy, p[0], p[1], p[2], p[3])
                                   : mode == 2 ? vi::scale::lagrangeKernel(fx, fy, p)
                                               : vi::scale::lagrangeKernelFixed(fx, fy, p);
                    }
                    ASSERT_EQ(int(vqtest::pixelAt(*out, j, i) >> (16 - 8 * ch)) & 255, expected)
                        << "mode " << mode << " at " << j << "," << i;
                }
            }
        }
    }
    // Too small for the window: nearest neighbour, nothing read before the row.
    Pict thin = vqtest::makePixels(1, 2, 4, [](int32_t, int32_t y) { return uint32_t(y * 3); });
    vqtest::setPalette(*thin, palette);
    for (int mode = 1; mode <= 3; ++mode) {
        Pict out;
        ASSERT_EQ(vi::scale::expand4BitImage(thin.get(), out.get(), mode, 3, 3), VI_OK);
        // Pixel (2,5) rounds to column 1 and row 2, and both are held at the last source pixel
        // (0,1). Its index is 3, which is colour (60, 190, 9).
        EXPECT_EQ(vqtest::pixelAt(*out, 2, 5),
                  uint32_t(palette[3].red << 16 | palette[3].green << 8 | 9));
    }
    Pict bare = vqtest::makeRandomPixels(4, 4, 4, 1);
    Pict out;
    EXPECT_EQ(vi::scale::expand4BitImage(bare.get(), out.get(), 1, 2, 2), VI_ERR_PARAM);
    EXPECT_EQ(out->data, nullptr);
}

TEST(ExpandWorkers, UnknownModeLeavesNoPixels) {
    Pict grey = vqtest::makeRandomPixels(5, 5, 8, 1);
    // One value above and one below the valid range are tried, since a check on the upper limit
    // alone would miss -1.
    for (int16_t mode : {4, -1}) {
        Pict out;
        EXPECT_EQ(vi::scale::expandGrayImage(grey.get(), out.get(), mode, 2, 2), VI_ERR_PARAM);
        // The pixels must be released on failure, although the size fields remain filled in.
        EXPECT_EQ(out->data, nullptr);
        EXPECT_EQ(out->width, 10);  // the frame of the result that was being built
    }
}

}  // namespace
