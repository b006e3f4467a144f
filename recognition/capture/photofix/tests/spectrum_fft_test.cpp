// The radix-2 FFT against naive transforms, its messages, and the power spectrum picture.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "camera_photos.h"
#include "fault_runs.h"
#include "spectrum_fft.h"
#include "synthetic_images.h"

namespace {

using vqtest::Pict;
using Complex = std::complex<double>;

// The naive n x n two-dimensional DFT of data (n x n, row by row).
std::vector<Complex> naiveDft2(const std::vector<Complex> &data, int n) {
    // The result takes its size from data, so data must hold n * n values; they are read and
    // written as y * n + x with no gap between rows.
    std::vector<Complex> out(data.size());
    for (int v = 0; v < n; ++v)
        for (int u = 0; u < n; ++u) {
            // Each of the n * n frequencies sums over all n * n samples, so the cost grows as n to
            // the fourth: 65536 terms for n = 16. That is why the tests use this only for small
            // sizes. The negative exponent and the absence of a factor make it the unscaled
            // forward transform, so entry 0 is the plain sum of the data.
            Complex sum = 0.0;
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x)
                    sum += data[y * n + x] * std::polar(1.0, -2.0 * M_PI * (u * x + v * y) / n);
            out[v * n + u] = sum;
        }
    return out;
}

// Runs call with standard error captured; gives the text written.
template <class Call>
std::string stderrOf(Call call) {
    ::testing::internal::CaptureStderr();
    // Googletest allows one stderr capture at a time, so call must not start a capture of its own.
    // Results other than the text leave through what the lambda captures by reference, as status
    // does below.
    call();
    return ::testing::internal::GetCapturedStderr();
}

TEST(Fft, Fft1RefusesBadLengthsWithItsMessagesAndLeavesTheData) {
    std::vector<double> re{1, 2, 3, 4, 5, 6}, im{6, 5, 4, 3, 2, 1};
    const auto re0 = re, im0 = im;
    int16_t status = 0;
    // 1 is 2 ^ 0, so the power-of-two rule alone would let it pass; the separate n < 2 rule gives
    // it its own status, -2.
    EXPECT_EQ(stderrOf([&] { status = cap::fft1(re.data(), im.data(), 1, 0, false); }),
              "Error : n < 2  in fft1()\n");
    EXPECT_EQ(status, -2);
    EXPECT_EQ(stderrOf([&] { status = cap::fft1(re.data(), im.data(), 6, 0, false); }),
              "Error : n != 2 ^ k  in fft1()\n");
    EXPECT_EQ(status, -3);
    // These comparisons must come before the good transform below, which works in place and
    // overwrites the first four values.
    EXPECT_EQ(re, re0);
    EXPECT_EQ(im, im0);
    // A good transform writes nothing.
    EXPECT_EQ(stderrOf([&] { status = cap::fft1(re.data(), im.data(), 4, 2, false); }), "");
    EXPECT_EQ(status, 0);
}

TEST(Fft, Fft1ForwardThenInverseGivesTheSequenceBack) {
    vqtest::Random random(95);
    // 2 is the smallest length accepted, 8 is short enough for each bin to be compared, and 512
    // runs many butterfly stages.
    for (int n : {2, 8, 512}) {
        SCOPED_TRACE(n);
        std::vector<double> re(n), im(n);
        for (int i = 0; i < n; ++i) {
            re[i] = random.unit() * 200 - 100;
            im[i] = random.unit() * 200 - 100;
        }
        // The transforms run on copies, because re and im are needed twice afterwards: as input of
        // the naive sum and as the target of the round trip.
        auto re1 = re, im1 = im;
        ASSERT_EQ(cap::fft1(re1.data(), im1.data(), n, 0, false), 0);
        // The forward transform is the DFT.
        for (int k = 0; k < std::min(n, 8); ++k) {
            Complex sum = 0.0;
            for (int j = 0; j < n; ++j)
                sum += Complex(re[j], im[j]) * std::polar(1.0, -2.0 * M_PI * k * j / n);
            EXPECT_NEAR(re1[k], sum.real(), 1e-9);
            EXPECT_NEAR(im1[k], sum.imag(), 1e-9);
        }
        // The inverse call has to apply the factor 1 / n itself: the forward bins are unscaled
        // sums, and the result is compared with the input without any division here.
        ASSERT_EQ(cap::fft1(re1.data(), im1.data(), n, 0, true), 0);
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(re1[i], re[i], 1e-12);
            EXPECT_NEAR(im1[i], im[i], 1e-12);
        }
    }
}

TEST(Fft, Fft2WithAStrideEqualsTheNaiveDft) {
    vqtest::Random random(7);
    for (int n : {8, 16}) {
        SCOPED_TRACE(n);
        // Three unused values follow each row, so for n = 8 row 1 starts at index 11. Code that
        // took n for the stride would read and write the wrong places.
        const int stride = n + 3;
        // The whole buffer starts at -7, which leaves a known value in the gap for the check at
        // the end.
        std::vector<double> re(static_cast<size_t>(n) * stride, -7.0), im(re.size(), -7.0);
        std::vector<Complex> data(static_cast<size_t>(n) * n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // The compiler may evaluate the two draws in either order. This does not matter,
                // since re and im are copied from data and so agree with it in any case.
                data[y * n + x] = Complex(random.unit() * 255, random.unit() * 10);
                re[y * stride + x] = data[y * n + x].real();
                im[y * stride + x] = data[y * n + x].imag();
            }
        ASSERT_EQ(cap::fft2(re.data(), im.data(), n, stride, false), 0);
        // fft2 has already overwritten re and im, so the reference is computed from data, the
        // compact copy of the input.
        const auto expected = naiveDft2(data, n);
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                EXPECT_NEAR(re[y * stride + x], expected[y * n + x].real(), 1e-9);
                EXPECT_NEAR(im[y * stride + x], expected[y * n + x].imag(), 1e-9);
            }
            for (int x = n; x < stride; ++x) EXPECT_EQ(re[y * stride + x], -7.0);  // gap kept
        }
    }
}

// fft2 gives, bit for bit, what fft1 gives on every column and then on every row: its shared
// twiddle table and its butterflies across the rows change nothing of the arithmetic.
TEST(Fft, Fft2IsFft1OnTheColumnsThenTheRowsExactly) {
    vqtest::Random random(12);
    for (int n : {2, 4, 32, 128}) {
        for (bool inverse : {false, true}) {
            SCOPED_TRACE(testing::Message() << n << (inverse ? " inverse" : " forward"));
            const int stride = n + 1;
            std::vector<double> re(static_cast<size_t>(n) * stride), im(re.size());
            // The loop runs over the whole buffer, so the gap column holds random values too and
            // takes part in the final comparison.
            for (size_t i = 0; i < re.size(); ++i) {
                re[i] = random.unit() * 510 - 255;
                im[i] = random.unit() * 20 - 10;
            }
            // The copies include the gap column, which the reference passes below leave alone.
            // Comparing whole vectors later therefore also demands that fft2 keeps the gap.
            auto wantRe = re, wantIm = im;
            // fft1 takes no stride, so each column is gathered into contiguous buffers,
            // transformed and scattered back.
            std::vector<double> lineRe(n), lineIm(n);
            for (int x = 0; x < n; ++x) {
                for (int y = 0; y < n; ++y) {
                    lineRe[y] = wantRe[y * stride + x];
                    lineIm[y] = wantIm[y * stride + x];
                }
                ASSERT_EQ(cap::fft1(lineRe.data(), lineIm.data(), n, 0, inverse), 0);
                for (int y = 0; y < n; ++y) {
                    wantRe[y * stride + x] = lineRe[y];
                    wantIm[y * stride + x] = lineIm[y];
                }
            }
            // Rows are contiguous and can be transformed in place; length n stops short of the
            // gap. This pass must follow the columns: rows first would give the same transform
            // mathematically, but with different rounding.
            for (int y = 0; y < n; ++y)
                ASSERT_EQ(cap::fft1(&wantRe[y * stride], &wantIm[y * stride], n, 0, inverse), 0);
            ASSERT_EQ(cap::fft2(re.data(), im.data(), n, stride, inverse), 0);
            // Vector equality compares the doubles exactly, with no tolerance, so a reordered
            // addition in fft2 can already fail here.
            EXPECT_EQ(re, wantRe);
            EXPECT_EQ(im, wantIm);
        }
    }
}

TEST(Fft, Fft2RefusesBadSizesAndMemoryFailuresWithItsMessages) {
    std::vector<double> re(64, 1.5), im(64, 2.5);
    int16_t status = 0;
    EXPECT_EQ(stderrOf([&] { status = cap::fft2(re.data(), im.data(), 1, 8, false); }),
              "Error : Illegal parameter in fft2()\n");
    EXPECT_EQ(status, -2);
    // The captured text must be this one line, so no second message, such as one from fft1, may
    // come with it.
    EXPECT_EQ(stderrOf([&] { status = cap::fft2(re.data(), im.data(), 3, 8, false); }),
              "Error : n != 2 ^ k  in fft2()\n");
    EXPECT_EQ(status, -3);
#ifdef VQ_FAULT_INJECTION
    // Both refusals print the same message, so only the status, -4 or -5, tells which one was hit.
    for (long refuseAfter : {0L, 1L}) {
        vktalloc9FailAfter(refuseAfter);
        const std::string text =
            stderrOf([&] { status = cap::fft2(re.data(), im.data(), 8, 8, false); });
        // The refusal is switched off before the checks, so that it does not reach beyond this one
        // call.
        vktalloc9FailAfter(-1);
        EXPECT_EQ(text, "Error : Out of memory  in fft2()\n");
        EXPECT_EQ(status, refuseAfter == 0 ? -4 : -5);
    }
#endif
    // Status and message are not enough: after each of the refusals above, both arrays must still
    // hold their starting constants.
    for (double v : re) EXPECT_EQ(v, 1.5);
    for (double v : im) EXPECT_EQ(v, 2.5);
}

// The check is an EXPECT because googletest's ASSERT macros return without a value and cannot be
// used in a function that returns one. Tests of refusals pass the status they want.
Pict spectrumOf(const Pict &window, int16_t expected = 1) {
    Pict spectrum;
    EXPECT_EQ(cap::makePowerSpectrumImage(window.get(), spectrum.get()), expected);
    return spectrum;
}

TEST(PowerSpectrum, UniformAndBlackWindows) {
    for (int side : {256, 512}) {
        SCOPED_TRACE(side);
        Pict grey = spectrumOf(vqtest::uniformWindow(side, 100));
        // Width and height are asserted, since the loops below index rows and columns up to side
        // and would leave a smaller picture.
        ASSERT_EQ(grey->width, side);
        ASSERT_EQ(grey->height, side);
        EXPECT_EQ(grey->depth, 8);
        EXPECT_EQ(grey->cje, CalculateCje(side, 8));
        // A uniform window has power only at frequency 0, which the picture shows at its centre,
        // (128, 128) for side 256. Being the largest level, it is scaled to 255.
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                ASSERT_EQ(grey.row(y)[x], x == side / 2 && y == side / 2 ? 255 : 0)
                    << x << "," << y;
        // With no power anywhere the largest level is 0, so there is nothing to scale by; the
        // picture must still come out black.
        Pict black = spectrumOf(vqtest::uniformWindow(side, 0));
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) ASSERT_EQ(black.row(y)[x], 0);
    }
}

TEST(PowerSpectrum, StripesOfPeriodFourPeakOnTheCentreRow) {
    const int side = 256;
    Pict spectrum = spectrumOf(vqtest::stripeWindow(side, 4));
    // -1 lies under any pixel value, so the first pixel visited starts the list. A brighter pixel
    // then empties it and an equal one joins it.
    int best = -1;
    std::vector<std::pair<int, int>> brightest;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            if (x == side / 2 && y == side / 2) continue;  // the mean
            const int v = spectrum.row(y)[x];
            if (v > best) brightest.clear();
            if (v >= best) {
                best = v;
                brightest.emplace_back(x, y);
            }
        }
    // On a picture black outside the centre, each pixel would tie at 0; this separates that
    // failure from a misplaced peak.
    EXPECT_GT(best, 0);
    // Period 4 on 256 columns is frequency 64, with its mirror at 192. Moving frequency 0 to
    // column 128 puts them at 192 and (192 + 128) % 256 = 64. The row scan meets column 64 first,
    // hence this order.
    const std::vector<std::pair<int, int>> expected{{side / 4, side / 2},
                                                    {side / 2 + side / 4, side / 2}};
    EXPECT_EQ(brightest, expected);
}

TEST(PowerSpectrum, EveryPixelIsTheScaledDecibelLevelOfTheNaiveDft) {
    const int n = 16;
    vqtest::Random random(16);
    Pict window = vqtest::makeGray(n, n, [&](int32_t, int32_t) { return random.byte(); });
    std::vector<Complex> data(n * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) data[y * n + x] = window.row(y)[x];
    const auto f = naiveDft2(data, n);
    std::vector<double> level(n * n);
    double largest = 0.0;
    for (int i = 0; i < n * n; ++i) {
        // A magnitude of 256 gives power 1 and 0 dB, one of 2560 gives 100 and 20 dB. Weaker bins
        // would be negative and are raised to 0.
        const double p = std::norm(f[i]) / 65536.0;
        level[i] = p > 0 ? std::max(0.0, 10 * std::log10(p)) : 0.0;
        largest = std::max(largest, level[i]);
    }
    Pict spectrum = spectrumOf(window);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // The picture has frequency 0 in the middle: for n = 16, column 8 shows frequency 0
            // and column 0 shows frequency 8.
            const int fx = (x + n / 2) % n, fy = (y + n / 2) % n;
            // The strongest bin becomes 255 and the rest keep their ratio to it. The picture cuts
            // the fraction off, so an exact 99.7 must appear as 99.
            const double exact = level[fy * n + fx] * 255 / largest;
            const int got = spectrum.row(y)[x];
            // Off by one only where the exact value sits on a whole level.
            if (std::fabs(exact - std::round(exact)) > 1e-6)
                EXPECT_EQ(got, static_cast<int>(exact)) << x << "," << y;
            else
                EXPECT_NEAR(got, exact, 1.0) << x << "," << y;
        }
}

TEST(PowerSpectrum, RefusesWindowsItCannotTransform) {
    // Both sides are powers of two, so only the unequal sides can cause this refusal.
    Pict wide = vqtest::makeGray(256, 128, [](int32_t, int32_t) { return uint8_t(9); });
    spectrumOf(wide, -132);
    // Square, but 12 is not a power of two.
    Pict odd = vqtest::makeGray(12, 12, [](int32_t, int32_t) { return uint8_t(9); });
    spectrumOf(odd, -132);
    Pict one = vqtest::makeGray(1, 1, [](int32_t, int32_t) { return uint8_t(9); });
    spectrumOf(one, -132);
    // The size would do, so the refusal comes from the colour depth.
    Pict colour = vqtest::colourImage(8, 8, [](int32_t, int32_t, int) { return uint8_t(9); });
    spectrumOf(colour, -132);
#ifdef VQ_FAULT_INJECTION
    Pict window = vqtest::stripeWindow(16, 4);
    auto check = [](int16_t status, long n) { EXPECT_EQ(status, -111) << n; };
    ::testing::internal::CaptureStderr();
    // Refused runs must give -111, which check verifies, and the run that gets its memory must
    // give 1. Standard error is captured around them and dropped, which keeps messages of refused
    // runs out of the test output.
    EXPECT_EQ(vqtest::runUntilNoRefusal(
                  12, 1,
                  [&] {
                      // A new picture for each run, so the null data checked after a failure
                      // cannot be the effect of an earlier run.
                      Pict spectrum;
                      const int16_t status =
                          cap::makePowerSpectrumImage(window.get(), spectrum.get());
                      if (status != 1) {
                          EXPECT_EQ(spectrum->data, nullptr);
                      }
                      return status;
                  },
                  check),
              1);
    ::testing::internal::GetCapturedStderr();
#endif
}

}  // namespace
