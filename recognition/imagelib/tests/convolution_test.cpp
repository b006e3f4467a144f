// The 3 x 3 kernel filters, the mean filter, the Gaussian kernels and filters, and the frame
// every neighbourhood filter shares.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "filter_test_images.h"
#include "filters_internal.h"
#include "synthetic_images.h"
#include "vktimgio.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

namespace {

using filtertest::channelOf;
using filtertest::expanded;
using filtertest::Filter;
using filtertest::randomImage;
using filtertest::randomPaletteImage;
using filtertest::samePixels;
using vqtest::makeGray;
using vqtest::makeImage;
using vqtest::Pict;

// Filter is a plain function pointer that takes source and target alone, so filters with more
// parameters need wrappers that fix them. Radius 1 gives a 3 x 3 kernel whatever the sigma.
int16_t blurR1S1(const CPict *s, CPict *d) {
    return VIBlurFilter(s, d, 1, 1);
}
// Radius 0 leaves the size to sigma; sigma 1 gives 7 x 7, the largest window in the table of
// filters.
int16_t blurS1(const CPict *s, CPict *d) {
    return VIBlurFilter(s, d, 0, 1);
}
int16_t sharpenR2(const CPict *s, CPict *d) {
    return VISharpenFilter(s, d, 2, 1.5);
}

struct NamedFilter {
    const char *name;
    Filter filter;
};

// Every neighbourhood filter of the library.
const NamedFilter kFilters[] = {
    {"unsharp", VIUnSharpMaskingFilter},
    {"edge", VIEdgeEmphasisFilter},
    {"average", VIAverageFiltering},
    {"blur r1 s1", blurR1S1},
    {"blur s1", blurS1},
    {"sharpen r2", sharpenR2},
    {"median", VIMedianFilter},
    {"edge-preserving", VIEdgePreservingSmoothingFilter},
};

// Uses EXPECT and not ASSERT because a fatal assertion cannot be used in a function that returns a
// value. After a failure the caller still goes on with the returned image.
Pict run(Filter filter, const Pict &src) {
    Pict dst;
    EXPECT_EQ(filter(src.get(), dst.get()), VI_OK);
    return dst;
}

// The weighted 3 x 3 sum divided and held, for the grey reference.
Pict reference3x3(const Pict &src, const int (&w)[9], int divisor) {
    Pict dst = makeImage(src->width, src->height, 8);
    for (int32_t y = 0; y < src->height; ++y) {
        for (int32_t x = 0; x < src->width; ++x) {
            int v = src.row(y)[x];
            // Pixels without all eight neighbours keep their source value, which is also what the
            // filters do at the border.
            if (y > 0 && y + 1 < src->height && x > 0 && x + 1 < src->width) {
                int sum = 0;
                for (int j = 0; j < 3; ++j) {
                    for (int k = 0; k < 3; ++k) sum += w[j * 3 + k] * src.row(y + j - 1)[x + k - 1];
                }
                // Integer division drops the fraction before the result is held to 0..255. A mean
                // of 37 / 9 gives 4.
                sum /= divisor;
                v = sum < 0 ? 0 : sum > 255 ? 255 : sum;
            }
            dst.row(y)[x] = static_cast<uint8_t>(v);
        }
    }
    return dst;
}

// A grey source gives a grey target with the same resolution fields. A palette source gives 24
// bits, because a filtered colour need not exist in the palette. The first and last rows are
// compared for grey because every window reaches at least one pixel to each side; wider kernels
// leave more rows alone.
TEST(FilterFrame, TargetFieldsAndBordersByKind) {
    Pict grey = randomImage(9, 7, 8, 1);
    grey->xres = 200;
    grey->yres = 300;
    grey->res = 250;
    Pict palette = randomPaletteImage(9, 7, 5, 2);
    for (const NamedFilter &f : kFilters) {
        Pict g = run(f.filter, grey);
        EXPECT_EQ(g->depth, 8) << f.name;
        EXPECT_EQ(g->cje, grey->cje);
        EXPECT_EQ(g->xres, 200);
        EXPECT_EQ(g->yres, 300);
        EXPECT_EQ(g->res, 250);
        EXPECT_EQ(g->palette, nullptr);
        EXPECT_EQ(g->palnum, 0);
        for (int32_t x = 0; x < 9; ++x) {  // the first and last rows keep the source
            EXPECT_EQ(g.row(0)[x], grey.row(0)[x]) << f.name;
            EXPECT_EQ(g.row(6)[x], grey.row(6)[x]) << f.name;
        }
        Pict p = run(f.filter, palette);
        EXPECT_EQ(p->depth, 24) << f.name;
        EXPECT_EQ(p->cje, CalculateCje(9, 24));
        EXPECT_EQ(p->palnum, 0);
        // The bottom right pixel, (8, 6). In the 24-bit target it starts at byte 8 x 3 = 24.
        const PaletteEntry &corner = palette->palette[palette.row(6)[8]];
        EXPECT_EQ(p.row(6)[24], corner.red) << f.name;  // border pixels carry the palette colour
        EXPECT_EQ(p.row(6)[25], corner.green);
        EXPECT_EQ(p.row(6)[26], corner.blue);
    }
}

// Colour is filtered channel by channel with no exchange between them, and this holds for the
// median and the edge-preserving filter too. Splitting the result must equal filtering each
// channel as a grey image of its own.
TEST(FilterFrame, EveryKindOfSourceFilteredAlike) {
    // A palette source filters as its 24-bit expansion; a 24-bit source as its three channels.
    Pict palette = randomPaletteImage(23, 17, 40, 3);
    Pict rgb = randomImage(21, 19, 24, 4);
    for (const NamedFilter &f : kFilters) {
        EXPECT_TRUE(samePixels(*run(f.filter, palette), *run(f.filter, expanded(palette))))
            << f.name;
        Pict out = run(f.filter, rgb);
        for (int c = 0; c < 3; ++c) {
            EXPECT_TRUE(samePixels(*channelOf(*out, c), *run(f.filter, channelOf(*rgb, c))))
                << f.name << " channel " << c;
        }
    }
}

// 1-bit and 4-bit sources are refused by every filter. A 32-bit source is copied unchanged except
// by the mean filter, which refuses it, hence the separate branch below.
TEST(FilterFrame, RefusalsAndOtherDepths) {
    Pict grey = randomImage(8, 8, 8, 5);
    Pict bits = makeImage(16, 4, 1);
    Pict four = makeImage(16, 4, 4);
    Pict wide = makeImage(6, 5, 32);
    // A rising byte pattern, so a copy that is shifted or has the wrong row length does not match.
    for (int i = 0; i < wide->cje * 5; ++i) wide->data[i] = static_cast<uint8_t>(i);
    Pict empty;
    for (const NamedFilter &f : kFilters) {
        Pict dst;
        EXPECT_EQ(f.filter(grey.get(), nullptr), VI_ERR_PARAM) << f.name;
        EXPECT_EQ(f.filter(grey.get(), grey.get()), VI_ERR_PARAM) << f.name;
        EXPECT_EQ(f.filter(bits.get(), dst.get()), VI_ERR_PARAM) << f.name;
        EXPECT_EQ(f.filter(four.get(), dst.get()), VI_ERR_PARAM) << f.name;
        EXPECT_EQ(f.filter(empty.get(), dst.get()), VI_ERR_PARAM) << f.name;
        EXPECT_EQ(f.filter(nullptr, dst.get()), VI_ERR_PARAM) << f.name;
        EXPECT_EQ(dst->data, nullptr);
        if (f.filter == VIAverageFiltering) {
            EXPECT_EQ(f.filter(wide.get(), dst.get()), VI_ERR_PARAM);
        } else {  // other depths of 8 or more are copied
            Pict copy = run(f.filter, wide);
            EXPECT_EQ(copy->depth, 32) << f.name;
            EXPECT_EQ(std::memcmp(copy->data, wide->data, wide->cje * 5), 0) << f.name;
        }
    }
}

// One dimension below the window is enough. The windows are 3 for the mean, unsharp and median
// filters, 5 for the edge-preserving one and 7 for the blur, and each case stays under its own.
// The call still succeeds, so callers cannot tell from the status that nothing was filtered.
TEST(FilterFrame, SmallImagesAreCopied) {
    // Sizes below each filter's window: copied as they are.
    const struct {
        Filter filter;
        int32_t width, height;
    } cases[] = {{VIAverageFiltering, 9, 2},
                 {VIAverageFiltering, 2, 9},
                 {VIUnSharpMaskingFilter, 9, 1},
                 {VIMedianFilter, 2, 5},
                 {VIEdgePreservingSmoothingFilter, 9, 4},
                 {VIEdgePreservingSmoothingFilter, 4, 9},
                 {blurS1, 6, 9}};  // kernel 7 x 7
    for (const auto &c : cases) {
        Pict src = randomImage(c.width, c.height, 8, 6);
        EXPECT_TRUE(samePixels(*run(c.filter, src), *src)) << c.width << "x" << c.height;
    }
}

TEST(Convolution3x3, MatchesTheWeightedSum) {
    // The weights of this kernel and of the next add up to 1, as do nine ones divided by 9, so
    // overall brightness is kept. This one is the identity plus the product of a horizontal and a
    // vertical second difference, 1 -2 1.
    const int unsharp[9] = {1, -2, 1, -2, 5, -2, 1, -2, 1};
    const int edge[9] = {0, -1, 0, -1, 5, -1, 0, -1, 0};
    const int ones[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    for (uint64_t seed = 1; seed <= 3; ++seed) {
        Pict src = randomImage(31, 13, 8, seed);
        EXPECT_TRUE(samePixels(*run(VIUnSharpMaskingFilter, src), *reference3x3(src, unsharp, 1)));
        EXPECT_TRUE(samePixels(*run(VIEdgeEmphasisFilter, src), *reference3x3(src, edge, 1)));
        EXPECT_TRUE(samePixels(*run(VIAverageFiltering, src), *reference3x3(src, ones, 9)));
    }
}

TEST(Convolution3x3, FlatAreasStayAndEdgesOvershoot) {
    Pict flat = makeGray(12, 12, [](int32_t, int32_t) { return 97; });
    EXPECT_TRUE(samePixels(*run(VIUnSharpMaskingFilter, flat), *flat));
    EXPECT_TRUE(samePixels(*run(VIEdgeEmphasisFilter, flat), *flat));

    // A step from 50 to 200 at column 8: the edge emphasis undershoots to 0 before it and
    // overshoots to 255 after it; the unsharp mask (second differences in both directions)
    // leaves a straight step alone and overshoots at a corner.
    Pict step = makeGray(16, 16, [](int32_t x, int32_t) { return x < 8 ? 50 : 200; });
    // Beside the step the sums are 5 x 50 - (3 x 50 + 200) = -100 on the dark side, held at 0, and
    // 5 x 200 - (3 x 200 + 50) = 350 on the bright side, held at 255.
    Pict emphasised = run(VIEdgeEmphasisFilter, step);
    EXPECT_EQ(emphasised.row(5)[7], 0);
    EXPECT_EQ(emphasised.row(5)[8], 255);
    EXPECT_EQ(emphasised.row(5)[3], 50);
    EXPECT_TRUE(samePixels(*run(VIUnSharpMaskingFilter, step), *step));
    Pict corner =
        makeGray(16, 16, [](int32_t x, int32_t y) { return x >= 8 && y >= 8 ? 200 : 50; });
    Pict masked = run(VIUnSharpMaskingFilter, corner);
    EXPECT_EQ(masked.row(8)[8], 255);  // 0 + 500 - 150 = 350, held
    EXPECT_EQ(masked.row(7)[7], 200);  // 0 + 50 + 150 outside the corner
    EXPECT_EQ(masked.row(12)[12], 200);

    // One black pixel on white.
    Pict dot = makeGray(5, 5, [](int32_t x, int32_t y) { return x == 2 && y == 2 ? 0 : 255; });
    Pict ringed = run(VIEdgeEmphasisFilter, dot);
    // The centre sums to 0 - 4 x 255 = -1020 and stays 0. The diagonal neighbour at (1, 1) is
    // unaffected because this kernel has no weight on the diagonals.
    EXPECT_EQ(ringed.row(2)[2], 0);
    EXPECT_EQ(ringed.row(1)[2], 255);  // 5 x 255 - 3 x 255 = 510, held
    EXPECT_EQ(ringed.row(1)[1], 255);
}

TEST(AverageFilter, MeanOfNineTruncated) {
    Pict src = makeGray(3, 3, [](int32_t x, int32_t y) { return x + 3 * y; });  // 0..8, sum 36
    src.row(1)[1] = 5;                                                          // sum 37
    EXPECT_EQ(run(VIAverageFiltering, src).row(1)[1], 4);
    // The middle row uses index 1 and the others index 0, so the window holds six pixels of the
    // first colour and three of the second. The mean is taken over colours; averaging indices
    // would mean nothing.
    Pict palette = makeGray(3, 3, [](int32_t, int32_t y) { return y == 1 ? 1 : 0; });
    vqtest::setPalette(*palette, {{9, 0, 90}, {0, 18, 0}});
    Pict out = run(VIAverageFiltering, palette);
    EXPECT_EQ(out->depth, 24);
    EXPECT_EQ(out.row(1)[3], 6);   // (6 x 9) / 9
    EXPECT_EQ(out.row(1)[4], 6);   // (3 x 18) / 9
    EXPECT_EQ(out.row(1)[5], 60);  // (6 x 90) / 9
    EXPECT_EQ(out.row(0)[2], 90);  // border: the palette colour
}

// A positive radius r gives 2 ceil(r) + 1, so 2.5 gives 7, and sigma has no say. With radius 0 or
// below the size comes from sigma, and a sigma of 0 or less then gives 0. The sharpen and blur
// sizes part for wide sigmas, 113 against 119 at 38, so one function cannot stand in for the
// other. A huge radius is held at the largest 32-bit integer instead of overflowing.
TEST(GaussianKernels, Sizes) {
    struct Case {
        double radius, sigma;
        int32_t sharpen, blur;
    } cases[] = {
        {1, 0.3, 3, 3},    {1, 5, 3, 3},
        {2.5, 1, 7, 7},    {0, 0.5, 3, 3},
        {0, 1, 7, 7},      {0, 2, 11, 11},
        {0, 3, 15, 15},    {-1, 1, 7, 7},
        {0, 0, 0, 0},      {0, -2, 0, 0},
        {0, 38, 113, 119}, {0, 1e6, 253, 255},
        {7, 0, 15, 15},    {1e12, 1, 2147483647, 2147483647},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(vi::calcSharpenKernelSize(c.radius, c.sigma), c.sharpen)
            << c.radius << " " << c.sigma;
        EXPECT_EQ(calcGaussianKernelSize(c.radius, c.sigma), c.blur) << c.radius << " " << c.sigma;
    }
}

// A kernel is n x n doubles stored row by row in memory the caller must release with VIFreeMemory.
// Blur weights add up to 1. Sharpen weights do too, with a centre above 1 balanced by negative
// neighbours, so a flat area keeps its level under either.
TEST(GaussianKernels, NormalisedShapes) {
    int32_t n = 0;
    double *kernel = nullptr;
    ASSERT_EQ(makeGaussianKernel(&n, &kernel, 0, 1), VI_OK);
    ASSERT_EQ(n, 7);
    double sum = 0;
    for (int i = 0; i < n * n; ++i) sum += kernel[i];
    EXPECT_NEAR(sum, 1, 1e-12);
    EXPECT_EQ(kernel[0], kernel[n * n - 1]);  // symmetric
    EXPECT_EQ(kernel[1], kernel[n]);
    EXPECT_GT(kernel[3 * n + 3], kernel[3 * n + 2]);  // peak at the centre
    VIFreeMemory(kernel);

    ASSERT_EQ(vi::makeSharpenKernel(&n, &kernel, 1, 1), VI_OK);
    ASSERT_EQ(n, 3);
    sum = 0;
    for (int i = 0; i < 9; ++i) {
        sum += kernel[i];
        if (i != 4) {
            EXPECT_LT(kernel[i], 0) << i;
        }
    }
    EXPECT_GT(kernel[4], 1);
    EXPECT_NEAR(sum, 1, 1e-12);
    VIFreeMemory(kernel);

    // A zero sigma is refused here although the size function answers for it, so a valid size does
    // not mean that a kernel can be built. A side of 401 is over the limit on the kernel's size.
    EXPECT_EQ(makeGaussianKernel(&n, &kernel, 1, 0), VI_ERR_PARAM);
    EXPECT_EQ(makeGaussianKernel(&n, &kernel, 1, std::nan("")), VI_ERR_PARAM);
    EXPECT_EQ(makeGaussianKernel(&n, &kernel, 200, 1), VI_ERR_PARAM);  // 401 x 401
    EXPECT_EQ(makeGaussianKernel(nullptr, &kernel, 1, 1), VI_ERR_PARAM);
    EXPECT_EQ(vi::makeSharpenKernel(&n, nullptr, 1, 1), VI_ERR_PARAM);
}

// The byte of the kernel's exact window sum, row by row in doubles, as the filters specify.
Pict referenceKernel(const Pict &src, bool sharpen, double radius, double sigma) {
    int32_t n;
    double *k;
    if ((sharpen ? vi::makeSharpenKernel(&n, &k, radius, sigma)
                 : makeGaussianKernel(&n, &k, radius, sigma)) != VI_OK) {
        // The kernel pointer is unset after a failure, and a fatal assertion is not possible in a
        // function with a return value, so the run stops here.
        std::abort();
    }
    const int32_t h = n / 2;
    Pict dst = makeImage(src->width, src->height, 8);
    for (int32_t y = 0; y < src->height; ++y) {
        for (int32_t x = 0; x < src->width; ++x) {
            int out = src.row(y)[x];
            if (x >= h && y >= h && x + h < src->width && y + h < src->height) {
                double v = 0;
                for (int32_t j = 0; j < n; ++j) {
                    for (int32_t c = 0; c < n; ++c) {
                        // The order of the additions matters: floating-point sums depend on it,
                        // and a value beside a half level could round the other way.
                        v += src.row(y - h + j)[x - h + c] * k[j * n + c];
                    }
                }
                // Rounds to nearest by adding 0.5, unlike the 3 x 3 integer filters, which
                // truncate. Values from 0 to 255 reach at most 255.5, so the cast still fits a
                // byte.
                out = v < 0 ? 0 : v > 255 ? 255 : static_cast<int>(v + 0.5);
            }
            dst.row(y)[x] = static_cast<uint8_t>(out);
        }
    }
    VIFreeMemory(k);
    return dst;
}

TEST(GaussianFilters, EqualTheExactWindowSums) {
    // Kernel sizes 3, 7, 11, 15 and one of 41 (the double-precision passes); random pixels,
    // a smooth ramp (many values near a rounding edge) and a hard step.
    struct Case {
        double radius, sigma;
    } cases[] = {{1, 1}, {0, 1}, {0, 2}, {0, 3}, {3, 0.7}, {20, 6}};
    // The smallest side is 44, so even the kernel of 41 has an interior to filter instead of
    // falling back to a plain copy. The ramp peaks at (56 x 9 + 44 x 4) / 3 = 226 and stays within
    // a byte.
    std::vector<Pict> images;
    images.push_back(randomImage(61, 47, 8, 11));
    images.push_back(makeGray(57, 45, [](int32_t x, int32_t y) { return (x * 9 + y * 4) / 3; }));
    images.push_back(makeGray(50, 44, [](int32_t x, int32_t) { return x < 25 ? 10 : 245; }));
    for (const Case &c : cases) {
        for (size_t i = 0; i < images.size(); ++i) {
            SCOPED_TRACE(testing::Message()
                         << "radius " << c.radius << " sigma " << c.sigma << " image " << i);
            Pict blurred, sharpened;
            ASSERT_EQ(VIBlurFilter(images[i].get(), blurred.get(), c.radius, c.sigma), VI_OK);
            ASSERT_EQ(VISharpenFilter(images[i].get(), sharpened.get(), c.radius, c.sigma), VI_OK);
            EXPECT_TRUE(
                samePixels(*blurred, *referenceKernel(images[i], false, c.radius, c.sigma)));
            EXPECT_TRUE(
                samePixels(*sharpened, *referenceKernel(images[i], true, c.radius, c.sigma)));
        }
    }
}

// The 3 x 3 blur decides most bytes in fixed point and takes the exact window sum where the
// value lies near a rounding edge. Windows whose exact sum lies within 10^-4 of a half level
// (inside that margin), laid side by side, must all come out as the exact sums give them.
TEST(GaussianFilters, Blur3x3NearRoundingEdgesTakesTheExactSum) {
    for (double sigma : {1.0, 0.5, 2.7}) {
        SCOPED_TRACE(sigma);
        int32_t n;
        double *k;
        ASSERT_EQ(makeGaussianKernel(&n, &k, 1, sigma), VI_OK);
        ASSERT_EQ(n, 3);
        vqtest::Random random(static_cast<uint64_t>(sigma * 1000));
        std::vector<std::array<uint8_t, 9>> windows;
        // Random windows are kept when their sum lies within 10^-4 of a half level. About one in
        // 5000 does, so 150 of them take some 750,000 draws. The generator is seeded from sigma,
        // which keeps the choice repeatable.
        while (windows.size() < 150) {
            std::array<uint8_t, 9> w;
            for (uint8_t &p : w) p = random.byte();
            double v = 0;
            for (int i = 0; i < 9; ++i) v += w[i] * k[i];
            const double edge = std::floor(v) + 0.5;
            if (std::fabs(v - edge) < 1e-4) windows.push_back(w);
        }
        VIFreeMemory(k);
        const auto count = static_cast<int32_t>(windows.size());
        Pict grey = makeImage(3 * count, 3, 8);
        for (int32_t t = 0; t < count; ++t) {
            // Window t fills columns 3 t to 3 t + 2 of a three-row image, so the middle pixel of
            // each tile sees exactly that window. The other pixels of the middle row see windows
            // that straddle two tiles.
            for (int i = 0; i < 9; ++i) grey.row(i / 3)[3 * t + i % 3] = windows[t][i];
        }
        Pict blurred;
        ASSERT_EQ(VIBlurFilter(grey.get(), blurred.get(), 1, sigma), VI_OK);
        EXPECT_TRUE(samePixels(*blurred, *referenceKernel(grey, false, 1, sigma)));
        // The same windows in each channel of a colour image.
        Pict colour = makeImage(3 * count, 3, 24);
        for (int32_t y = 0; y < 3; ++y) {
            for (int32_t x = 0; x < 3 * count; ++x) {
                for (int ch = 0; ch < 3; ++ch) {
                    // Each channel is shifted by one more tile, wrapping at the end, so a pixel's
                    // three channels hold different windows and a mix-up between them is visible.
                    colour.row(y)[3 * x + ch] = grey.row(y)[(x + ch * 3) % (3 * count)];
                }
            }
        }
        Pict colourBlurred;
        ASSERT_EQ(VIBlurFilter(colour.get(), colourBlurred.get(), 1, sigma), VI_OK);
        for (int ch = 0; ch < 3; ++ch) {
            EXPECT_TRUE(samePixels(*channelOf(*colourBlurred, ch),
                                   *referenceKernel(channelOf(*colour, ch), false, 1, sigma)))
                << "channel " << ch;
        }
    }
}

TEST(GaussianFilters, BandsFlatImagesAndRefusals) {
    Pict src = randomImage(20, 20, 8, 12);
    // Radius 2 gives a 5 x 5 kernel, which leaves a band of two pixels on every side with its
    // source values.
    Pict blurred = run([](const CPict *s, CPict *d) { return VIBlurFilter(s, d, 2, 1); }, src);
    int changedInside = 0;
    for (int32_t y = 0; y < 20; ++y) {
        for (int32_t x = 0; x < 20; ++x) {
            const bool band = x < 2 || y < 2 || x > 17 || y > 17;
            if (band) {
                ASSERT_EQ(blurred.row(y)[x], src.row(y)[x]) << x << "," << y;
            } else {
                changedInside += blurred.row(y)[x] != src.row(y)[x];
            }
        }
    }
    // The interior has 16 x 16 = 256 pixels. Requiring over 200 of them to change keeps a filter
    // that simply copies from passing.
    EXPECT_GT(changedInside, 200);

    // Weights that add up to 1 give 163 back to within rounding error, and rounding to nearest
    // removes that error. Truncating could give 162.
    Pict flat = makeGray(30, 30, [](int32_t, int32_t) { return 163; });
    for (double sigma : {0.5, 1.0, 3.0}) {
        Pict b, s;
        ASSERT_EQ(VIBlurFilter(flat.get(), b.get(), 0, sigma), VI_OK);
        ASSERT_EQ(VISharpenFilter(flat.get(), s.get(), 0, sigma), VI_OK);
        EXPECT_TRUE(samePixels(*b, *flat)) << sigma;
        EXPECT_TRUE(samePixels(*s, *flat)) << sigma;
    }

    Pict dst;
    // NaN compares false with everything, so a check for sigma <= 0 alone would let it through.
    // The square of 1e200 overflows a double.
    for (double sigma : {0.0, -1.0, std::nan(""), 1e200}) {
        EXPECT_EQ(VIBlurFilter(src.get(), dst.get(), 1, sigma), VI_ERR_PARAM) << sigma;
        EXPECT_EQ(VISharpenFilter(src.get(), dst.get(), 1, sigma), VI_ERR_PARAM) << sigma;
    }
    // Larger than the kernel's 281 pixels on purpose: on a smaller image the call would succeed
    // with a plain copy and the limit on the kernel would not be reached.
    Pict large = randomImage(300, 300, 8, 13);
    EXPECT_EQ(VIBlurFilter(large.get(), dst.get(), 140, 1), VI_ERR_PARAM);  // 281 x 281
    EXPECT_EQ(dst->data, nullptr);
    // A kernel wider than the image: nothing to filter, a copy.
    EXPECT_TRUE(samePixels(
        *run([](const CPict *s, CPict *d) { return VIBlurFilter(s, d, 1e9, 1); }, src), *src));
}

#ifdef VQ_FAULT_INJECTION
// A filter does not release a buffer the target already holds, unlike the conversion from 1-bit to
// grey data, so a caller who reuses a target must free it first. After a failed allocation the old
// pointer is still there while the size fields already describe the new image, so the two may no
// longer agree.
TEST(FilterFrame, OutOfMemoryKeepsTheTargetsBuffer) {
    Pict src = randomImage(12, 12, 8, 14);
    for (const NamedFilter &f : kFilters) {
        // A bare record and not a Pict, so that nothing tries to free the array on the stack when
        // the test ends.
        CPict dst;
        InitCPictInfo(&dst);
        unsigned char mine[4] = {};
        dst.data = mine;  // not the filter's to release
        vktalloc9FailAfter(0);
        EXPECT_EQ(f.filter(src.get(), &dst), VI_ERR_MEMORY) << f.name;
        vktalloc9FailAfter(-1);
        EXPECT_EQ(dst.data, mine) << f.name;
        EXPECT_EQ(dst.width, 12) << f.name;  // the fields set before the allocation stay
    }
}
#endif

}  // namespace
