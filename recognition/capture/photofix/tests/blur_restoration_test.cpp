// Blur estimation and restoration: kernels as tables, the filters against direct filtering, the
// correlation shape on hand-made maps, and the stage on textures and strokes of known blur.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "blur_restoration.h"
#include "camera_photos.h"
#include "fault_runs.h"
#include "synthetic_images.h"

namespace {

using vqtest::Pict;

// A kernel built by make and normalised (or not), as a table of rows.
template <class Make>
std::vector<std::vector<double>> table(Make make, bool normalise = true) {
    // make's status is checked with EXPECT, so the copy below still runs if it is not 0. The cells
    // are read row by row, row r starting at r * width.
    cap::Kernel k;
    EXPECT_EQ(make(&k), 0);
    if (normalise) cap::normaliseKernel(&k);
    std::vector<std::vector<double>> rows(k.height, std::vector<double>(k.width));
    for (int r = 0; r < k.height; ++r)
        for (int c = 0; c < k.width; ++c) rows[r][c] = k.cells[r * k.width + c];
    // The rows hold copies by now, so the kernel can go and callers have nothing to release.
    cap::releaseKernel(&k);
    return rows;
}

auto motion(double length, double angle) {
    return table([=](cap::Kernel *k) { return cap::makeMotionKernel(length, angle, k); });
}
// Without normalising, the raw cell weights stay as the maker wrote them, which the area check in
// DiskKernels needs.
auto disk(double radius, bool normalise = true) {
    return table([=](cap::Kernel *k) { return cap::makeDiskKernel(radius, k); }, normalise);
}

// The sizes are asserted before any cell is read, so a kernel of another shape ends the comparison
// instead of indexing past a row. An ASSERT leaves this helper only; the calling test goes on.
void expectRows(const std::vector<std::vector<double>> &got,
                const std::vector<std::vector<double>> &want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t r = 0; r < got.size(); ++r) {
        ASSERT_EQ(got[r].size(), want[r].size());
        for (size_t c = 0; c < got[r].size(); ++c) EXPECT_NEAR(got[r][c], want[r][c], 1e-12);
    }
}

// Along an axis a motion of length n covers n + 2 cells, the two end cells weighing half of an
// inner one. Length 3 gives 0.5, 1, 1, 1, 0.5 with sum 4, hence 1/8 and 1/4; length 5 has sum 6,
// hence 1/12 and 1/6.
TEST(BlurKernels, MotionKernels) {
    expectRows(motion(0, 0), {{1.0}});
    expectRows(motion(3, 0), {{1 / 8.0, 1 / 4.0, 1 / 4.0, 1 / 4.0, 1 / 8.0}});
    const double e = 1 / 12.0, m = 1 / 6.0;
    expectRows(motion(5, 0), {{e, m, m, m, m, m, e}});
    // At 90 degrees the same weights stand in a single column, so both the values and the swapped
    // width and height are checked.
    expectRows(motion(5, 90), {{e}, {m}, {m}, {m}, {m}, {m}, {e}});
    for (double angle : {45.0, 135.0}) {
        SCOPED_TRACE(angle);
        const auto k = motion(7, angle);
        ASSERT_EQ(k.size(), 7u);
        ASSERT_EQ(k[0].size(), 7u);
        double onDiagonal = 0.0, total = 0.0;
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 7; ++c) {
                total += k[r][c];
                // 45 degrees rises to the right: row r meets column 6 - r.
                if (angle == 45.0 ? r + c == 6 : r == c) onDiagonal += k[r][c];
                EXPECT_NEAR(k[r][c], k[6 - r][6 - c], 1e-15);  // symmetric about the centre
            }
        EXPECT_NEAR(total, 1.0, 1e-12);
        // The slanted line also puts weight on cells beside the diagonal, so the test asks for
        // more than half of the total there and not for all of it.
        EXPECT_GT(onDiagonal, 0.5);
        // The first column tells the two directions apart: at 45 degrees the line ends in the
        // bottom left cell and leaves the top left one at exactly 0, and at 135 degrees it is the
        // other way round.
        const int corner = angle == 45.0 ? 6 : 0;
        EXPECT_GT(k[corner][0], 0.0);
        EXPECT_EQ(angle == 45.0 ? k[0][0] : k[6][0], 0.0);
    }
}

// Cell weights are the areas that a circle of radius r + 0.5 covers. For r = 0.5 that is a circle
// of radius 1 and area pi: it covers the centre cell whole, giving 1 / pi = 0.3183, while the four
// sides and four corners are covered in part.
TEST(BlurKernels, DiskKernels) {
    expectRows(disk(0), {{1.0}});
    const auto k = disk(0.5);
    ASSERT_EQ(k.size(), 3u);
    EXPECT_NEAR(k[1][1], 0.3183, 5e-5);
    for (auto [r, c] : {std::pair{0, 1}, {1, 0}, {1, 2}, {2, 1}})
        EXPECT_NEAR(k[r][c], 0.1453, 5e-5);
    for (auto [r, c] : {std::pair{0, 0}, {0, 2}, {2, 0}, {2, 2}})
        EXPECT_NEAR(k[r][c], 0.0251, 5e-5);
    // The raw weights must add up to the area of the circle, for example 9 pi, about 28.27, for r
    // = 2.5. Normalised kernels would hide an error here, as their sum is 1 whatever the areas
    // are.
    for (double r : {0.0, 0.5, 1.0, 2.5}) {
        SCOPED_TRACE(r);
        double sum = 0.0;
        for (const auto &row : disk(r, false))
            for (double v : row) sum += v;
        EXPECT_NEAR(sum, M_PI * (r + 0.5) * (r + 0.5), 1e-6);
    }
}

// Direct filtering with clamped indices.
std::vector<double> direct(const std::vector<double> &in, int w, int h,
                           const std::vector<std::vector<double>> &k) {
    // The kernel is centred on the cell at half its height and width, which is the true middle for
    // odd sizes. It must have at least one row, since k[0] is read for the width.
    const int kh = static_cast<int>(k.size()), kw = static_cast<int>(k[0].size());
    std::vector<double> out(in.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double v = 0.0;
            for (int i = 0; i < kh; ++i)
                for (int j = 0; j < kw; ++j)
                    v += k[i][j] * in[std::clamp(y + i - kh / 2, 0, h - 1) * w +
                                      std::clamp(x + j - kw / 2, 0, w - 1)];
            out[y * w + x] = v;
        }
    return out;
}

// The returned kernel points into cells and owns nothing, so it is valid until cells is refilled
// or destroyed. The callers use up one kernel before they build the next in the same vector, and
// do not release it.
cap::Kernel kernelOf(const std::vector<std::vector<double>> &rows, std::vector<double> &cells) {
    cells.clear();
    for (const auto &r : rows) cells.insert(cells.end(), r.begin(), r.end());
    return cap::Kernel{cells.data(), static_cast<int32_t>(rows[0].size()),
                       static_cast<int32_t>(rows.size())};
}

TEST(BlurFilters, ReplicatedAndRunningDiskFiltersEqualDirectFiltering) {
    vqtest::Random random(3);
    // The 5 x 4 image is smaller than several of the kernels, so a single output pixel can reach
    // past both edges at once. The odd sizes also keep width and height from being swapped
    // unnoticed.
    for (auto [w, h] : {std::pair{23, 17}, {5, 4}, {40, 31}}) {
        std::vector<double> in(static_cast<size_t>(w) * h);
        for (double &v : in) v = random.unit() * 255;
        std::vector<double> cells, out(in.size());
        for (const auto &k : {motion(7, 30), motion(5, 135), motion(9, 0), disk(1.5)}) {
            const cap::Kernel kernel = kernelOf(k, cells);
            cap::filterReplicated(in.data(), w, h, kernel, out.data());
            const auto want = direct(in, w, h, k);
            for (size_t i = 0; i < in.size(); ++i) ASSERT_NEAR(out[i], want[i], 1e-9);
        }
        // Steps of 0.5 are exact in binary, so the loop does reach 6.0 and tests twelve radii,
        // whole and half ones alike.
        for (double r = 0.5; r <= 6.0; r += 0.5) {
            SCOPED_TRACE(r);
            const auto k = disk(r);
            const cap::Kernel kernel = kernelOf(k, cells);
            // The running filter must agree with the plain sum over the whole kernel to 1e-9, so
            // rounding errors carried along a row must stay below that too.
            ASSERT_EQ(cap::filterDiskRunning(in.data(), w, h, kernel, out.data()), 0);
            const auto want = direct(in, w, h, k);
            for (size_t i = 0; i < in.size(); ++i) ASSERT_NEAR(out[i], want[i], 1e-9) << i;
        }
    }
}

struct Shape {
    double major, minor, angle;
};
// The map is n x n with the zero shift in its middle cell. The angle comes back in degrees, or as
// -360 when the peak has no direction.
Shape shapeOf(const std::vector<double> &map, int n) {
    Shape s{};
    cap::analyzeCorrelationShape(map.data(), n, &s.major, &s.minor, &s.angle);
    return s;
}

TEST(BlurEstimate, CorrelationShapeOfHandMadeMaps) {
    const int n = 9, h = 4;
    // Takes shifts from the centre, from -4 to 4, instead of indices: at(m, 0, 0) is cell 4 * 9 +
    // 4 = 40.
    auto at = [&](std::vector<double> &m, int i, int j) -> double & {
        return m[(i + h) * n + (j + h)];
    };
    // A lone peak over a low background of 0.1 has no extent: both axes are 0, and the angle is a
    // plain 0 and not the -360 of a round peak.
    std::vector<double> centre(n * n, 0.1);
    at(centre, 0, 0) = 1.0;
    Shape s = shapeOf(centre, n);
    EXPECT_EQ(s.angle, 0.0);
    EXPECT_EQ(s.major, 0.0);
    EXPECT_EQ(s.minor, 0.0);

    // Seven high cells in the middle row make a horizontal ridge: angle 0, some length along the
    // row and exactly no width across it.
    std::vector<double> ridge(n * n, 0.0);
    for (int j = -3; j <= 3; ++j) at(ridge, 0, j) = 0.9;
    s = shapeOf(ridge, n);
    EXPECT_EQ(s.angle, 0.0);
    EXPECT_EQ(s.minor, 0.0);
    EXPECT_GT(s.major, 3.0);

    std::vector<double> column(n * n, 0.0);
    for (int i = -2; i <= 2; ++i) at(column, i, 0) = 0.9;
    EXPECT_NEAR(shapeOf(column, n).angle, 90.0, 1e-12);

    // The eight neighbours are equally high, so no direction wins. The result is -360 with two
    // equal axes, which sets a round peak with some width apart from the lone peak above.
    std::vector<double> round(n * n, 0.0);
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j) at(round, i, j) = i == 0 && j == 0 ? 1.0 : 0.6;
    s = shapeOf(round, n);
    EXPECT_EQ(s.angle, -360.0);
    EXPECT_GT(s.minor, 0.0);
    EXPECT_EQ(s.minor, s.major);

    // A map without any peak must still give finite axes of 0. The angle is left unchecked for it.
    std::vector<double> flat(n * n, 0.0);
    s = shapeOf(flat, n);
    EXPECT_EQ(s.major, 0.0);
    EXPECT_EQ(s.minor, 0.0);
}

// The estimate's last step on the shapes of hand-made maps: a round peak keeps length and angle
// 0 and gives a radius of half its minor axis; a ridge gives its angle and major - minor.
TEST(BlurEstimate, BlurOfCorrelationShapes) {
    const int n = 9, h = 4;
    std::vector<double> round(n * n, 0.0);
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j) round[(i + h) * n + (j + h)] = i == 0 && j == 0 ? 1.0 : 0.6;
    const Shape s = shapeOf(round, n);
    ASSERT_EQ(s.angle, -360.0);
    // Starting at -1 shows that the zeros expected below were written by the call and not left
    // over.
    double length = -1, angle = -1, radius = -1;
    cap::blurOfCorrelationShape(s.major, s.minor, s.angle, &length, &angle, &radius);
    EXPECT_EQ(length, 0.0);
    EXPECT_EQ(angle, 0.0);
    EXPECT_GT(radius, 0.0);
    EXPECT_EQ(radius, s.minor / 2.0);

    std::vector<double> diagonal(n * n, 0.0);
    // Row and column grow together, so the ridge runs down to the right. With angles counted
    // upwards from the horizontal that is 135 degrees, not 45.
    for (int k = -3; k <= 3; ++k) diagonal[(k + h) * n + (k + h)] = 0.9;
    const Shape d = shapeOf(diagonal, n);
    cap::blurOfCorrelationShape(d.major, d.minor, d.angle, &length, &angle, &radius);
    EXPECT_NEAR(angle, 135.0, 1e-9);
    EXPECT_EQ(length, d.major - d.minor);
    EXPECT_GT(length, 3.0);
    EXPECT_EQ(radius, d.minor / 2.0);

    std::vector<double> centre(n * n, 0.0);
    centre[h * n + h] = 1.0;
    const Shape c = shapeOf(centre, n);
    // The three outputs still hold the values of the diagonal ridge, so the zeros must again come
    // from this call.
    cap::blurOfCorrelationShape(c.major, c.minor, c.angle, &length, &angle, &radius);
    EXPECT_EQ(length, 0.0);
    EXPECT_EQ(angle, 0.0);
    EXPECT_EQ(radius, 0.0);
}

struct Estimate {
    int16_t status;
    double length, angle, radius;
};
// Rows are cje bytes apart, which may be more than the pixels take. The results start at 0, so the
// fields are defined even when the call fails and leaves them alone.
Estimate estimate(const Pict &photo) {
    Estimate e{};
    e.status = cap::estimateBlurParameters(photo->data, photo->width, photo->height, photo->cje,
                                           &e.length, &e.angle, &e.radius);
    return e;
}

TEST(BlurEstimate, SmearedTextureGivesAHorizontalMotion) {
    Pict texture = vqtest::randomTexture(240, 240, 5);
    const Estimate sharp = estimate(texture);
    const Estimate smeared = estimate(vqtest::smearHorizontally(texture, 7));
    ASSERT_EQ(sharp.status, 0);
    ASSERT_EQ(smeared.status, 0);
    // Directions of 0 and 180 degrees are the same line, so a nearly horizontal motion may come
    // out near either end of the range.
    EXPECT_TRUE(smeared.angle <= 10.0 || smeared.angle >= 170.0) << smeared.angle;
    // The estimate need not reach the 7 of the smear: it has to be at least 3 and longer than what
    // the same texture gives unsmeared.
    EXPECT_GE(smeared.length, 3.0);
    EXPECT_GT(smeared.length, sharp.length);
}

TEST(BlurEstimate, SharpStrokesGiveASmallerRadiusThanBlurredOnes) {
    Pict strokes = vqtest::thinStrokes(240, 240, 2);
    const Estimate sharp = estimate(strokes);
    const Estimate blurred = estimate(vqtest::blurWithDisk(strokes, 2.0));
    ASSERT_EQ(sharp.status, 0);
    ASSERT_EQ(blurred.status, 0);
    EXPECT_LT(sharp.radius, blurred.radius);
    // A width of 19 is refused with -5 although the height of 30 would do. Missing pixels give -2
    // instead.
    Pict small = vqtest::randomTexture(19, 30, 1);
    EXPECT_EQ(estimate(small).status, -5);
    double v = 0;
    EXPECT_EQ(cap::estimateBlurParameters(nullptr, 30, 30, 90, &v, &v, &v), -2);
}

int16_t restore(const Pict &src, Pict &dst, double amount = 3.0, double edgeWeight = 0.3) {
    return cap::restoreBlur(src.get(), dst.get(), amount, edgeWeight);
}

// Plain noise must be taken for an unblurred photo. The estimate is zero in all three values, and
// the restoration then succeeds with a copy of the source rather than sharpening the noise.
TEST(BlurRestoration, NoisePassesUnchanged) {
    Pict noise = vqtest::randomTexture(400, 400, 95);
    const Estimate e = estimate(noise);
    EXPECT_EQ(e.length, 0.0);
    EXPECT_EQ(e.angle, 0.0);
    EXPECT_EQ(e.radius, 0.0);
    Pict dst;
    ASSERT_EQ(restore(noise, dst), 0);
    EXPECT_TRUE(vqtest::samePixels(noise, dst));
}

TEST(BlurRestoration, SizesAndDepths) {
    // The limit for restoring lies between 39 and 40 pixels a side, higher than the 30 x 30 and
    // smaller sizes used with the estimate alone.
    Pict small = vqtest::randomTexture(39, 39, 1);
    Pict dst;
    EXPECT_EQ(restore(small, dst), -5);
    Pict enough = vqtest::randomTexture(40, 40, 1);
    EXPECT_EQ(restore(enough, dst), 0);
    // At 60 x 60 the size is sufficient, so the -5 here is due to the 8-bit depth.
    Pict grey = vqtest::makeGray(60, 60, [](int32_t x, int32_t) { return uint8_t(x); });
    EXPECT_EQ(restore(grey, dst), -5);
    // Thirty bytes hold 2 x 5 pixels in rows of 6 bytes. Each call below spoils one argument: a
    // negative length, an edge weight above 1, no source, and a width of 0, which alone gives -5.
    std::vector<unsigned char> pixels(30);
    EXPECT_EQ(cap::restoreWithKernels(pixels.data(), pixels.data(), 2, 5, 6, -1, 0, 0, 3, 0.3), -2);
    EXPECT_EQ(cap::restoreWithKernels(pixels.data(), pixels.data(), 2, 5, 6, 1, 0, 0, 3, 1.5), -2);
    EXPECT_EQ(cap::restoreWithKernels(nullptr, pixels.data(), 2, 5, 6, 1, 0, 0, 3, 0.3), -2);
    EXPECT_EQ(cap::restoreWithKernels(pixels.data(), pixels.data(), 0, 5, 6, 1, 0, 0, 3, 0.3), -5);
}

// The restoration's result and the re-blurred photo it pushed away from.
struct Restored {
    Pict out, reblurred;
};
// Skips the estimate, so the blur is known exactly. The same length, angle and radius then build
// the kernels for a separate re-blur, against which a test can work out the correction pixel by
// pixel.
Restored restoreDirectly(const Pict &src, double length, double angle, double radius, double amount,
                         double edgeWeight) {
    Restored r;
    // Both functions write into buffers the caller provides, so the images need the size of the
    // source beforehand.
    r.out = vqtest::colourImage(src->width, src->height, [](int32_t, int32_t, int) { return 0; });
    r.reblurred =
        vqtest::colourImage(src->width, src->height, [](int32_t, int32_t, int) { return 0; });
    EXPECT_EQ(cap::restoreWithKernels(src->data, r.out->data, src->width, src->height, src->cje,
                                      length, angle, radius, amount, edgeWeight),
              0);
    cap::Kernel m, d;
    EXPECT_EQ(cap::makeMotionKernel(length, angle, &m), 0);
    EXPECT_EQ(cap::makeDiskKernel(radius, &d), 0);
    // Weights that sum to 1 keep the brightness of flat areas. Otherwise the re-blurred photo
    // would differ from the source even where there is nothing to sharpen.
    cap::normaliseKernel(&m);
    cap::normaliseKernel(&d);
    EXPECT_EQ(
        cap::reblurImage(src->data, r.reblurred->data, src->width, src->height, src->cje, m, d), 0);
    cap::releaseKernel(&m);
    cap::releaseKernel(&d);
    return r;
}

TEST(BlurRestoration, CorrectionFollowsTheDominantDifference) {
    Pict strokes = vqtest::blurWithDisk(vqtest::thinStrokes(80, 80, 4), 1.0);
    for (double edgeWeight : {0.3, 0.01}) {
        SCOPED_TRACE(edgeWeight);
        const Restored r = restoreDirectly(strokes, 2.0, 30.0, 1.5, 3.0, edgeWeight);
        int darker = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x) {
                const unsigned char *s = strokes.row(y) + 3 * x;
                const unsigned char *b = r.reblurred.row(y) + 3 * x;
                const unsigned char *o = r.out.row(y) + 3 * x;
                // The dominant difference is the signed one of largest size, the middle channel
                // winning ties. For s = (100, 110, 120) and b = (90, 95, 110) the differences are
                // 10, 15 and 10, so it is 15.
                int dominant = s[1] - b[1];
                if (std::abs(s[0] - b[0]) > std::abs(dominant)) dominant = s[0] - b[0];
                if (std::abs(s[2] - b[2]) > std::abs(dominant)) dominant = s[2] - b[2];
                // One shift serves all three channels, so it is limited by the brightest: (100,
                // 110, 120) has headroom 135, and 3 x 15 = 45 fits, giving (145, 155, 165). The
                // limit acts upwards; a negative shift passes through min unchanged.
                const int headroom = 255 - std::max({s[0], s[1], s[2]});
                const int full = static_cast<int>(std::min<double>(headroom, 3.0 * dominant));
                for (int c = 0; c < 3; ++c) {
                    const int moved = o[c] - s[c];
                    EXPECT_LE(std::abs(moved), 3 * std::abs(dominant));
                    // With the tiny edge weight the full shift is expected at each pixel, held at
                    // 0 from below. With 0.3 the test asks just for the bound and the direction.
                    if (edgeWeight <= 0.01) {
                        EXPECT_EQ(o[c], std::max(0, s[c] + full));
                    }
                    if (dominant < 0) {
                        EXPECT_TRUE(o[c] < s[c] || o[c] == 0);
                        darker += o[c] == 0 && s[c] > 0;
                    }
                }
            }
        (void)darker;
    }
}

TEST(BlurRestoration, DarkerPixelsStopAtZero) {
    // A dark dot on white: the dot is far darker than its re-blurred value.
    Pict dot = vqtest::colourImage(41, 41, [](int32_t x, int32_t y, int c) {
        return x == 20 && y == 20 ? uint8_t(10 + c) : uint8_t(250);
    });
    // The centre weight of this disk is 1 / (6.25 pi), about 0.05, so the dot re-blurs to about
    // 238. Three times the difference of about -228 lies far below zero, and the channels must
    // stop at 0 instead of wrapping round.
    const Restored r = restoreDirectly(dot, 0.0, 0.0, 2.0, 3.0, 0.01);
    // Column 20 starts at byte 3 x 20 = 60 of its row.
    for (int c = 0; c < 3; ++c) EXPECT_EQ(r.out.row(20)[60 + c], 0);
}

TEST(BlurRestoration, StrokesStayWithinTheirLimits) {
    Pict blurred = vqtest::blurWithDisk(vqtest::thinStrokes(200, 200, 9), 2.0);
    Pict dst;
    ASSERT_EQ(restore(blurred, dst), 0);
    EXPECT_FALSE(vqtest::samePixels(blurred, dst));
    // restoreBlur onto its own source gives the same result.
    Pict same = vqtest::blurWithDisk(vqtest::thinStrokes(200, 200, 9), 2.0);
    // With source and destination the same record, pixels read after they were overwritten would
    // change the result. Comparing with the separate run above catches that.
    ASSERT_EQ(cap::restoreBlur(same.get(), same.get(), 3.0, 0.3), 0);
    EXPECT_TRUE(vqtest::samePixels(same, dst));
}

#ifdef VQ_FAULT_INJECTION
// The photo is built outside the repeated body, so the runs repeat just the restoration and its
// output. A run with a refused allocation must end with -4, and the closing run without one with
// 0.
TEST(BlurRestoration, EveryRefusedAllocationGivesNoMemory) {
    Pict blurred = vqtest::blurWithDisk(vqtest::thinStrokes(60, 60, 9), 2.0);
    auto check = [](int16_t status, long n) { EXPECT_EQ(status, -4) << n; };
    EXPECT_EQ(vqtest::runUntilNoRefusal(
                  40, 1,
                  [&] {
                      // A fresh destination for each run keeps the outcome of one run from
                      // reaching the next.
                      Pict dst;
                      return cap::restoreBlur(blurred.get(), dst.get(), 3.0, 0.3);
                  },
                  check),
              0);
}
#endif

}  // namespace
