// Blur estimation from the correlation of the photo's centre with itself, and the restoration
// that pushes every pixel away from its re-blurred value.
#include "blur_restoration.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "photofix.h"
#include "stage_images.h"
#include "vktalloc9.h"

namespace cap {

namespace {

// Success is 0 in this group, while the stage helpers it sits beside use PF_OK, which is 1, so the
// two kinds of status must not be compared with each other's success value.
constexpr int16_t kOk = PF_RESTORE_OK;
constexpr int16_t kBadArgument = PF_RESTORE_BAD_ARGUMENT;
constexpr int16_t kNoMemory = PF_RESTORE_NO_MEMORY;
constexpr int16_t kBadImage = PF_RESTORE_BAD_IMAGE;

// Both sides are widened before the multiplication, so a product such as 50000 x 50000 does not
// overflow a 32-bit signed int.
unsigned long pixelCount(int32_t width, int32_t height) {
    return static_cast<unsigned long>(width) * static_cast<unsigned long>(height);
}

// CIE lightness scaled to 0..1, with the channels taken in the order red, green, blue. Dark values
// use the straight line because the cube root is too steep near black; both branches give about
// 0.08 at the threshold, so the curve has no jump there. White gives 1.0.
double lightnessOf(int r, int g, int b) {
    const double y = (0.212671 * r + 0.71516 * g + 0.072169 * b) / 255.0;
    if (y > 0.008856451679035631) return (116.0 * std::cbrt(y) - 16.0) / 100.0;
    return 9.032962962962963 * y;
}

// The cells start at zero, which filterDiskRunning relies on for the row it does not fill. The
// size is stored only once the allocation has succeeded, since releaseKernel computes the byte
// count from it.
int16_t allocateKernel(int32_t width, int32_t height, Kernel *kernel) {
    kernel->cells = static_cast<double *>(CALLOC(pixelCount(width, height), sizeof(double)));
    if (!kernel->cells) return kNoMemory;
    kernel->width = width;
    kernel->height = height;
    return kOk;
}

// A kernel released when the scope ends.
struct ScopedKernel {
    Kernel k;
    ScopedKernel() = default;
    ~ScopedKernel() { releaseKernel(&k); }
    // Copying is forbidden because two holders of the same cells would both release them.
    ScopedKernel(const ScopedKernel &) = delete;
    ScopedKernel &operator=(const ScopedKernel &) = delete;
};

// One output row of the kernel's rows [firstRow, lastRow] on the clamped image, added to out.
void addFilteredRow(const double *in, int32_t width, int32_t height, const Kernel &kernel,
                    int32_t firstRow, int32_t lastRow, int32_t y, double *out) {
    // The kernel is applied as it lies, without being flipped, and its middle cell sits on the
    // pixel being computed. Results are added to out, so the caller decides whether the row starts
    // from zero or from an earlier result.
    const int32_t cy = kernel.height / 2;
    const int32_t cx = kernel.width / 2;
    for (int32_t i = firstRow; i <= lastRow; ++i) {
        const int32_t sy = std::clamp(y + i - cy, 0, height - 1);
        const double *row = in + static_cast<long>(sy) * width;
        const double *k = kernel.cells + static_cast<long>(i) * kernel.width;
        for (int32_t j = 0; j < kernel.width; ++j) {
            const double w = k[j];
            if (w == 0.0) continue;
            const int32_t dx = j - cx;
            // Columns whose source stays inside, then the clamped ones at both sides.
            const int32_t lo = std::clamp(-dx, 0, width);
            // With width 10 and dx = 3, lo is 0 and hi is 7: columns 0 to 6 read three to the
            // right and columns 7 to 9 repeat the last pixel. With dx = 12 both are 0 and the
            // whole row repeats the last pixel. The clamps keep lo <= hi, so the three loops cover
            // each column once even when the kernel is wider than the image.
            const int32_t hi = std::clamp(width - dx, lo, width);
            for (int32_t x = 0; x < lo; ++x) out[x] += w * row[0];
            for (int32_t x = lo; x < hi; ++x) out[x] += w * row[x + dx];
            for (int32_t x = hi; x < width; ++x) out[x] += w * row[width - 1];
        }
    }
}

}  // namespace

// The byte count comes from the kernel's own size, so width and height must not be changed while
// it holds cells. Resetting the record keeps it from pointing at released memory.
void releaseKernel(Kernel *kernel) {
    FREE(kernel->cells, pixelCount(kernel->width, kernel->height) * sizeof(double));
    *kernel = Kernel{};
}

// The output is packed, width values per row, while the input rows are rowBytes apart and may
// carry padding.
void convertToLightness(const unsigned char *pixels, int32_t width, int32_t height,
                        int32_t rowBytes, double *out) {
    for (int32_t y = 0; y < height; ++y) {
        const unsigned char *p = pixels + static_cast<long>(y) * rowBytes;
        for (int32_t x = 0; x < width; ++x, p += 3) *out++ = lightnessOf(p[0], p[1], p[2]);
    }
}

// Compares small patches of the image with the windows around them. The cell at row sy + h, column
// sx + h of the map gets the lowest normalised correlation that any patch with enough contrast has
// with the window shifted by (sx, sy). Blur makes neighbouring pixels alike, so cells that stay
// high even at their minimum show how far and in which direction the image is smeared. n must be
// odd, so that the shifts -h..h fill exactly n cells.
int16_t makeCorrelationMinimumMap(const double *lightness, int32_t width, int32_t height, int32_t n,
                                  double *map) {
    const int32_t h = n / 2;
    const int32_t cells = n * n;
    std::fill(map, map + cells, DBL_MAX);
    // The least sum of squared deviations a patch or window needs to count, about 0.0856 for n =
    // 9. It keeps flat areas out and the later division away from zero.
    const double g = (cells - 1) * 54.06574394463667 / (cells * 624.0);
    // The patches fill about ten twelfths of each side, less n - 1 pixels. For width 1200 and n =
    // 19 this gives (1000 - 18) / 19 = 51 patches and a margin of (1200 - 969) / 2 = 115. The
    // margin is at least h, so no shifted window leaves the image and the reads below need no
    // bounds check.
    const int32_t kx = static_cast<int32_t>((width * 10.0 / 12.0 - (n - 1)) / n);
    const int32_t ky = static_cast<int32_t>((height * 10.0 / 12.0 - (n - 1)) / n);
    if (kx > 0 && ky > 0) {
        const int32_t mx = (width - kx * n) / 2;
        const int32_t my = (height - ky * n) / 2;
        WorkBuffer<double> patchBuffer(static_cast<unsigned long>(cells));
        if (!patchBuffer.data) return kNoMemory;
        double *const patch = patchBuffer.data;
        for (int32_t py = 0; py < ky; ++py) {
            for (int32_t px = 0; px < kx; ++px) {
                const int32_t x0 = mx + px * n;
                const int32_t y0 = my + py * n;
                double sum = 0.0, squares = 0.0;
                for (int32_t r = 0; r < n; ++r) {
                    const double *row = lightness + static_cast<long>(y0 + r) * width + x0;
                    for (int32_t c = 0; c < n; ++c) {
                        sum += row[c];
                        squares += row[c] * row[c];
                    }
                }
                const double mean = sum / cells;
                // The sum of squared deviations from the mean, obtained from the two running sums
                // without a second pass over the patch.
                const double s = squares - sum * mean;
                if (!(s > g)) continue;
                for (int32_t r = 0; r < n; ++r) {
                    const double *row = lightness + static_cast<long>(y0 + r) * width + x0;
                    for (int32_t c = 0; c < n; ++c) patch[r * n + c] = row[c] - mean;
                }
                const double rootS = std::sqrt(s);
                for (int32_t sy = -h; sy <= h; ++sy) {
                    // The window's sums for sx = -h, then moved one column at a time.
                    double wsum = 0.0, wsquares = 0.0;
                    for (int32_t r = 0; r < n; ++r) {
                        const double *row =
                            lightness + static_cast<long>(y0 + sy + r) * width + x0 - h;
                        for (int32_t c = 0; c < n; ++c) {
                            wsum += row[c];
                            wsquares += row[c] * row[c];
                        }
                    }
                    for (int32_t sx = -h; sx <= h; ++sx) {
                        // The window's sums must move on before either continue below, or the sums
                        // for all later shifts in this row would be wrong. The column that leaves
                        // is row[-1] and the one that enters is row[n - 1].
                        if (sx > -h) {
                            for (int32_t r = 0; r < n; ++r) {
                                const double *row =
                                    lightness + static_cast<long>(y0 + sy + r) * width + x0 + sx;
                                const double out = row[-1], in = row[n - 1];
                                wsum += in - out;
                                wsquares += in * in - out * out;
                            }
                        }
                        double &entry = map[(sy + h) * n + (sx + h)];
                        // A cell at or below zero ends as 0 whatever follows, so the costly
                        // product sum is skipped.
                        if (!(entry > 0.0)) continue;
                        const double t = wsquares - wsum * wsum / cells;
                        if (!(t > g)) continue;
                        // The patch has mean 0, so the window's mean drops out of the sum.
                        double cross = 0.0;
                        for (int32_t r = 0; r < n; ++r) {
                            const double *row =
                                lightness + static_cast<long>(y0 + sy + r) * width + x0 + sx;
                            const double *q = patch + r * n;
                            for (int32_t c = 0; c < n; ++c) cross += row[c] * q[c];
                        }
                        const double correlation = cross / (rootS * std::sqrt(t));
                        if (correlation < entry) entry = correlation;
                    }
                }
            }
        }
    }
    // Cells that no patch reached and negative correlations both become 0. An image too small for
    // a single patch therefore yields an all-zero map, which the following steps turn into a blur
    // of zero.
    for (int32_t i = 0; i < cells; ++i)
        if (map[i] == DBL_MAX || map[i] < 0.0) map[i] = 0.0;
    return kOk;
}

// Treats the map as a weighted shape around its centre cell and describes it by the axes and
// direction of its second moments. Only cells above 0.3 count, with weight v - 0.2, so weak chance
// correlation does not stretch the shape.
void analyzeCorrelationShape(const double *map, int32_t n, double *major, double *minor,
                             double *angle) {
    const int32_t h = n / 2;
    double syy = 0.0, sxx = 0.0, sxy = 0.0, s = 0.0;
    for (int32_t i = -h; i <= h; ++i) {
        for (int32_t j = -h; j <= h; ++j) {
            const double v = map[(i + h) * n + (j + h)];
            if (!(v > 0.3)) continue;
            const double u = v - 0.2;
            syy += i * i * u;
            sxx += j * j * u;
            sxy += i * j * u;
            s += u;
        }
    }
    constexpr double kPi = 3.14159265358979323846;
    bool preferred = true;
    double t = 0.0;
    // The cases with no spread in one direction, or no mixed moment, are settled first, since the
    // general formula divides by sxx - syy. An empty shape, or one of the centre cell alone, also
    // lands here and gets direction 0.
    if (syy == 0.0) {
        t = 0.0;
    } else if (sxx == 0.0) {
        t = -kPi / 2;
    } else if (sxy != 0.0) {
        if (sxx == syy)
            t = sxy > 0.0 ? kPi / 4 : -kPi / 4;  // the limit of the formula from either side
        else
            t = std::atan(2.0 * sxy / (sxx - syy)) / 2.0 - (sxx - syy < 0.0 ? kPi / 2 : 0.0);
    } else if (syy < sxx) {
        t = 0.0;
    } else if (sxx < syy) {
        t = -kPi / 2;
    } else {
        // A spread that is equal both ways has no direction; this is reported as -360, which
        // blurOfCorrelationShape recognises by its sign.
        preferred = false;
    }
    if (s != 0.0) {
        // The sums plus and minus q are twice the two principal moments. A uniform line of length
        // L has variance L x L / 12, so 12 times the moment over the weight, written here as 6
        // times the doubled one, turns the spread back into a length. The clamp at 0 catches tiny
        // negative results of rounding.
        const double q = std::sqrt(4.0 * sxy * sxy + (sxx - syy) * (sxx - syy));
        *major = std::sqrt(std::max(0.0, (syy + sxx + q) * 6.0 / s));
        *minor = (sxy == 0.0 && sxx == syy) ? *major
                                            : std::sqrt(std::max(0.0, (syy + sxx - q) * 6.0 / s));
    } else {
        *major = 0.0;
        *minor = 0.0;
    }
    if (!preferred) {
        *angle = -360.0;
    } else {
        // Map rows grow downwards, so the sign is turned to get an angle counted anticlockwise,
        // then moved into 0..180. A shape falling to the right has t = pi / 4 and comes out as 135
        // degrees.
        double degrees = -t * 57.29577951308232;
        if (degrees < 0.0) degrees += 180.0;
        *angle = degrees;
    }
}

// Chains the estimate: lightness, correlation map, shape of the map, blur of the shape. The pixels
// must be 24-bit, and the outputs are written only when every step has succeeded.
int16_t estimateBlurParameters(const unsigned char *pixels, int32_t width, int32_t height,
                               int32_t rowBytes, double *length, double *angle, double *radius) {
    if (!pixels || !length || !angle || !radius) return kBadArgument;
    if (width < 20 || height < 20) return kBadImage;
    WorkBuffer<double> lightness(pixelCount(width, height));
    if (!lightness.data) return kNoMemory;
    convertToLightness(pixels, width, height, rowBytes, lightness.data);
    // The map grows with the photo, because the same shake covers more pixels in a larger picture:
    // a longer side of 1600 gives c = 12 and n = 25, and 1200 gives n = 19. The size never falls
    // below 9.
    const int32_t c = static_cast<int32_t>(std::max(width, height) / 1600.0 * 24.0 * 0.5);
    const int32_t n = c < 4 ? 9 : 2 * c + 1;
    WorkBuffer<double> map(pixelCount(n, n));
    if (!map.data) return kNoMemory;
    if (makeCorrelationMinimumMap(lightness.data, width, height, n, map.data) != kOk)
        return kNoMemory;
    double major = 0.0, minor = 0.0, a = 0.0;
    analyzeCorrelationShape(map.data, n, &major, &minor, &a);
    blurOfCorrelationShape(major, minor, a, length, angle, radius);
    return kOk;
}

// Reads the narrow axis as defocus, which spreads equally in all directions, and the excess of the
// long axis as motion. Axes of 10 and 4 at 30 degrees give a motion of 6 at 30 degrees and a
// radius of 2. A shape without direction gets no motion at all.
void blurOfCorrelationShape(double major, double minor, double shapeAngle, double *length,
                            double *angle, double *radius) {
    if (shapeAngle < 0.0) {
        *angle = 0.0;
        *length = 0.0;
    } else {
        *angle = shapeAngle;
        *length = major - minor;
    }
    *radius = minor / 2.0;
}

// Draws a soft line of the given length and angle through the kernel's centre. One quadrant is
// computed and mirrored through the centre. Length 3 at angle 0 gives the cells 0.5, 1, 1, 1, 0.5,
// and length 0 gives a single cell, which leaves the image unchanged once normalised. The cells do
// not sum to 1 until normaliseKernel has run.
int16_t makeMotionKernel(double length, double angle, Kernel *kernel) {
    constexpr double kPi = 3.14159265358979323846;
    const double phi = std::fmod(angle, 180.0) / 180.0 * kPi;
    const double half = length / 2.0;
    // A hair's breadth taken off the extents below, so that a line ending exactly on a pixel adds
    // no column of zeros: length 4 at angle 0 gives floor(3 - eps) = 2 and a width of 5 instead of
    // 7.
    const double eps = (length + 1.0) * std::ldexp(1.0, -52);
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);
    const double signCos = cosPhi > 0.0 ? 1.0 : (cosPhi < 0.0 ? -1.0 : 0.0);
    const int32_t fx = static_cast<int32_t>(std::floor(signCos + half * cosPhi - eps));
    const int32_t fy = static_cast<int32_t>(std::floor(half * sinPhi + 1.0 - eps));
    // Undoes the floor for negative extents, so they are cut towards zero like positive ones: -2.4
    // becomes -3 and then 2.
    const int32_t sx = fx < 0 ? std::abs(fx + 1) : fx;
    const int32_t sy = fy < 0 ? std::abs(fy + 1) : fy;
    const double gx = fx < 0 ? -1.0 : 1.0;
    const double gy = fy < 0 ? -1.0 : 1.0;
    if (allocateKernel(2 * sx + 1, 2 * sy + 1, kernel) != kOk) return kNoMemory;
    const int32_t cx = sx, cy = sy;
    auto at = [&](int32_t row, int32_t col) -> double & {
        return kernel->cells[static_cast<long>(row) * kernel->width + col];
    };
    for (int32_t y = 0; y <= sy; ++y) {
        for (int32_t x = 0; x <= sx; ++x) {
            // The signed distance of the pixel from the endless line through the centre.
            double d = y * gy * cosPhi - gx * x * sinPhi;
            // Near or past the end of the segment the distance to its end point counts instead,
            // which rounds the line off. At 90 degrees cosPhi is a tiny non-zero number in
            // floating point, so the division below still works.
            if (std::sqrt(static_cast<double>(x * x + y * y)) >= half && std::fabs(d) < 1.0) {
                const double along = half - std::fabs((x + sinPhi * d) / cosPhi);
                d = std::sqrt(d * d + along * along);
            }
            const double w = std::max(0.0, 1.0000000000000002 - std::fabs(d));
            // Rows grow downwards, so a line below 90 degrees runs from bottom left to top right,
            // and a steeper one from top left to bottom right.
            if (cosPhi > 0.0) {
                at(cy + y, cx - x) = w;
                at(cy - y, cx + x) = w;
            } else {
                at(cy - y, cx - x) = w;
                at(cy + y, cx + x) = w;
            }
        }
    }
    return kOk;
}

// Fills each cell with the area of its pixel that a circle of radius + 0.5 covers. For radius 1
// the centre is 1, the side cells about 0.972 and the corners about 0.545, which add up to the
// circle's area, 7.07. Using the larger and the smaller offset reduces every cell to one case of
// the symmetric circle.
int16_t makeDiskKernel(double radius, Kernel *kernel) {
    const double rho = radius + 0.5;
    const double rho2 = rho * rho;
    const int32_t c = static_cast<int32_t>(std::ceil(radius));
    if (allocateKernel(2 * c + 1, 2 * c + 1, kernel) != kOk) return kNoMemory;
    auto cell = [&](int32_t row, int32_t col) -> double & {
        return kernel->cells[static_cast<long>(row) * kernel->width + col];
    };
    auto sq = [](double v) { return v * v; };
    for (int32_t row = 0; row <= 2 * c; ++row) {
        for (int32_t col = 0; col <= 2 * c; ++col) {
            const double bigM = std::max(std::abs(row - c), std::abs(col - c));
            const double m = std::min(std::abs(row - c), std::abs(col - c));
            // m1 and m2 bound the stretch of the pixel, along the smaller offset, in which the rim
            // runs through it. Up to m1 the pixel is fully covered; beyond m2 it is not covered at
            // all.
            const double m1 =
                rho2 < sq(bigM + 0.5) + sq(m - 0.5) ? m - 0.5 : std::sqrt(rho2 - sq(bigM + 0.5));
            const double m2 =
                rho2 > sq(bigM - 0.5) + sq(m + 0.5) ? m + 0.5 : std::sqrt(rho2 - sq(bigM - 0.5));
            double area = 0.0;
            const bool crossesCorner =
                sq(bigM + 0.5) + sq(m + 0.5) > rho2 && rho2 > sq(bigM - 0.5) + sq(m - 0.5);
            const bool crossesAxis = m == 0.0 && bigM - 0.5 < rho && rho <= bigM + 0.5;
            if (crossesCorner || crossesAxis) {
                const double a2 = std::asin(m2 / rho), a1 = std::asin(m1 / rho);
                // The area under the arc between m1 and m2, less the part below the pixel's inner
                // side, plus the fully covered strip before m1.
                area = rho2 * (0.5 * (a2 - a1) + 0.25 * (std::sin(2 * a2) - std::sin(2 * a1))) -
                       (bigM - 0.5) * (m2 - m1) + (m1 - m + 0.5);
            }
            if (rho2 > sq(bigM + 0.5) + sq(m + 0.5)) area += 1.0;
            cell(row, col) = area;
        }
    }
    constexpr double kPi = 3.14159265358979323846;
    double &centre = cell(c, c);
    // Replaces the loop's value for the centre. It is capped at 1 only at the end, because for c =
    // 1 the four rim caps are first subtracted from it: radius 0.1 gives 1.131 - 4 x 0.045 =
    // 0.951.
    centre = std::min(kPi * rho2, kPi / 2);
    // A kernel of one cell has no neighbours, so the correction below, which addresses cells
    // beside the centre, must not run.
    if (c == 0) {
        centre = std::min(centre, 1.0);
        return kOk;
    }
    // Here the rim bulges into the four outermost axis cells without reaching their corners. Each
    // of them gets the exact area a of that cap, and the cell next to it loses a, since its own
    // integral had counted the cap as well.
    if (rho > c - 0.5 && rho2 < sq(c - 0.5) + 0.25) {
        const double q = std::sqrt(rho2 - sq(c - 0.5));
        const double t = std::asin(q / rho);
        const double a = 2.0 * (rho2 * (0.5 * t + 0.25 * std::sin(2 * t)) - q * (c - 0.5));
        cell(c, 0) = cell(c, 2 * c) = cell(0, c) = cell(2 * c, c) = a;
        cell(c, 1) -= a;
        cell(c, 2 * c - 1) -= a;
        cell(1, c) -= a;
        cell(2 * c - 1, c) -= a;
    }
    centre = std::min(centre, 1.0);
    return kOk;
}

// A sum of 1 keeps flat areas at their brightness. A kernel that sums to zero is left alone rather
// than divided by zero.
void normaliseKernel(Kernel *kernel) {
    const long cells = static_cast<long>(kernel->width) * kernel->height;
    double sum = 0.0;
    for (long i = 0; i < cells; ++i) sum += kernel->cells[i];
    if (sum == 0.0) return;
    for (long i = 0; i < cells; ++i) kernel->cells[i] /= sum;
}

// out must not be the input, because later rows still read the original values of earlier ones.
void filterReplicated(const double *in, int32_t width, int32_t height, const Kernel &kernel,
                      double *out) {
    for (int32_t y = 0; y < height; ++y) {
        double *row = out + static_cast<long>(y) * width;
        std::fill(row, row + width, 0.0);
        addFilteredRow(in, width, height, kernel, 0, kernel.height - 1, y, row);
    }
}

int16_t filterDiskRunning(const double *in, int32_t width, int32_t height, const Kernel &disk,
                          double *out) {
    // Difference kernel: row r is disk row r minus disk row r + 1, for the offsets -c - 1..c
    // (2c + 2 rows, centred on row c + 1); out(y) = out(y - 1) + difference filter at y.
    const int32_t c = disk.height / 2;
    // Inner cells of the disk have equal values, so their differences vanish and addFilteredRow
    // skips them. The work per row then follows the disk's rim and not its whole area.
    ScopedKernel difference;
    if (allocateKernel(disk.width, 2 * c + 3, &difference.k) != kOk) return kNoMemory;
    auto diskAt = [&](int32_t r, int32_t col) {
        return r < 0 || r >= disk.height ? 0.0
                                         : disk.cells[static_cast<long>(r) * disk.width + col];
    };
    // Row index i of the difference kernel (centre c + 1) is offset i - c - 1; its value is
    // k(offset) - k(offset + 1) = disk row (i - 1) minus disk row i. The last row stays 0.
    for (int32_t i = 0; i <= 2 * c + 1; ++i)
        for (int32_t col = 0; col < disk.width; ++col)
            difference.k.cells[static_cast<long>(i) * disk.width + col] =
                diskAt(i - 1, col) - diskAt(i, col);
    // The first row needs the clamped rows below it too: filter it directly on the whole image.
    if (height > 0) {
        std::fill(out, out + width, 0.0);
        addFilteredRow(in, width, height, disk, 0, disk.height - 1, 0, out);
    }
    for (int32_t y = 1; y < height; ++y) {
        double *row = out + static_cast<long>(y) * width;
        // Each row starts from the finished row above it, so the rows must be computed in order
        // from the top.
        std::copy(row - width, row, row);
        addFilteredRow(in, width, height, difference.k, 0, difference.k.height - 1, y, row);
    }
    return kOk;
}

int16_t reblurImage(const unsigned char *src, unsigned char *dst, int32_t width, int32_t height,
                    int32_t rowBytes, const Kernel &motion, const Kernel &disk) {
    const unsigned long count = pixelCount(width, height);
    WorkBuffer<double> channel(count), moved(count), blurred(count);
    if (!channel.data || !moved.data || !blurred.data) return kNoMemory;
    // Each channel is copied out, smeared along the motion line, then blurred by the disk, and
    // written back to its own place among the interleaved bytes.
    for (int k = 0; k < 3; ++k) {
        for (int32_t y = 0; y < height; ++y) {
            const unsigned char *p = src + static_cast<long>(y) * rowBytes + k;
            double *c = channel.data + static_cast<long>(y) * width;
            for (int32_t x = 0; x < width; ++x) c[x] = p[3 * x];
        }
        filterReplicated(channel.data, width, height, motion, moved.data);
        if (filterDiskRunning(moved.data, width, height, disk, blurred.data) != kOk)
            return kNoMemory;
        for (int32_t y = 0; y < height; ++y) {
            unsigned char *p = dst + static_cast<long>(y) * rowBytes + k;
            const double *b = blurred.data + static_cast<long>(y) * width;
            for (int32_t x = 0; x < width; ++x)
                p[3 * x] = static_cast<unsigned char>(std::clamp(static_cast<int>(b[x]), 0, 255));
        }
    }
    return kOk;
}

// Blurs src once more into dst, then uses the difference between the two to sharpen: what the
// extra blur took away is added to the original. src must stay unchanged throughout and therefore
// may not share its buffer with dst. Both buffers are walked with the same rowBytes.
int16_t restoreWithKernels(const unsigned char *src, unsigned char *dst, int32_t width,
                           int32_t height, int32_t rowBytes, double length, double angle,
                           double radius, double amount, double edgeWeight) {
    if (!src || !dst) return kBadArgument;
    if (width < 1 || height < 1) return kBadImage;
    // The comparisons are written as negated conditions so that NaN is refused too.
    if (!(length >= 0.0) || !(angle >= 0.0) || !(radius >= 0.0) || !(amount >= 0.0) ||
        !(edgeWeight >= 0.0 && edgeWeight <= 1.0))
        return kBadArgument;
    ScopedKernel motion, disk;
    if (makeMotionKernel(length, angle, &motion.k) != kOk || makeDiskKernel(radius, &disk.k) != kOk)
        return kNoMemory;
    normaliseKernel(&motion.k);
    normaliseKernel(&disk.k);
    if (reblurImage(src, dst, width, height, rowBytes, motion.k, disk.k) != kOk) return kNoMemory;

    const unsigned long count = pixelCount(width, height);
    WorkBuffer<double> edges(count);
    if (!edges.data) return kNoMemory;
    // A weight this small means uniform strength; it also keeps the division by edgeWeight below
    // away from zero.
    if (edgeWeight <= 0.01) {
        std::fill(edges.data, edges.data + count, 1.0);
    } else {
        WorkBuffer<double> lightness(count), gx(count);
        ScopedKernel sobelX, sobelY;
        if (!lightness.data || !gx.data || allocateKernel(3, 3, &sobelX.k) != kOk ||
            allocateKernel(3, 3, &sobelY.k) != kOk)
            return kNoMemory;
        static const double kX[9] = {1, 0, -1, 2, 0, -2, 1, 0, -1};
        static const double kY[9] = {-1, -2, -1, 0, 0, 0, 1, 2, 1};
        std::copy(kX, kX + 9, sobelX.k.cells);
        std::copy(kY, kY + 9, sobelY.k.cells);
        convertToLightness(src, width, height, rowBytes, lightness.data);
        filterReplicated(lightness.data, width, height, sobelX.k, gx.data);
        filterReplicated(lightness.data, width, height, sobelY.k, edges.data);
        double largest = 0.0;
        for (unsigned long i = 0; i < count; ++i) {
            // edges holds the vertical gradient up to here and is overwritten in place with the
            // gradient's magnitude.
            edges.data[i] = std::sqrt(gx.data[i] * gx.data[i] + edges.data[i] * edges.data[i]);
            largest = std::max(largest, edges.data[i]);
        }
        // The formula amounts to 1 - edgeWeight + edgeWeight x m. With edgeWeight 0.25, k is 3: a
        // flat pixel gets 0.75 of the correction and the strongest edge all of it. An image
        // without gradients has m = 0 throughout.
        const double k = (1.0 - edgeWeight) / edgeWeight;
        for (unsigned long i = 0; i < count; ++i) {
            const double m = largest > 0.0 ? edges.data[i] / largest : 0.0;
            edges.data[i] = (m + k) / (1.0 + k);
        }
    }

    for (int32_t y = 0; y < height; ++y) {
        const unsigned char *s = src + static_cast<long>(y) * rowBytes;
        unsigned char *d = dst + static_cast<long>(y) * rowBytes;
        const double *e = edges.data + static_cast<long>(y) * width;
        for (int32_t x = 0; x < width; ++x, s += 3, d += 3) {
            const int r = s[0], g = s[1], b = s[2];
            const int dr = r - d[0], dg = g - d[1], db = b - d[2];
            // The channel that changed most decides one correction for all three, which keeps the
            // differences between them and avoids colour fringes. Equal magnitudes favour green,
            // then red.
            int dominant = dg;
            if (std::abs(dr) > std::abs(dominant)) dominant = dr;
            if (std::abs(db) > std::abs(dominant)) dominant = db;
            // Limits a brightening so the brightest channel stops at 255; a darkening is stopped
            // at 0 per channel below. For the pixel 100, 90, 80 re-blurred to 110, 95, 84, amount
            // 0.5 and full edge weight, dominant is -10 and the result 95, 85, 75.
            const double headroom = 255 - std::max({r, g, b});
            const int correction = static_cast<int>(e[x] * std::min(headroom, amount * dominant));
            d[0] = static_cast<unsigned char>(std::max(0, r + correction));
            d[1] = static_cast<unsigned char>(std::max(0, g + correction));
            d[2] = static_cast<unsigned char>(std::max(0, b + correction));
        }
    }
    return kOk;
}

// dst first becomes a plain copy of src and is then overwritten with the restored pixels, so a
// failure after the copy leaves it holding the photo unrestored.
int16_t restoreBlur(const CPict *src, CPict *dst, double amount, double edgeWeight) {
    if (!src || !dst || !src->data) return kBadArgument;
    if (src->depth != 24) return kBadImage;
    // Work from a copy when src is dst, so the restoration reads the unchanged photo.
    WorkImage own;
    const CPict *source = src;
    if (src == dst) {
        if (VICopyCPictToCPict(src, &own.pict) != VI_OK) return kNoMemory;
        source = &own.pict;
    } else {
        if (dst->data &&
            (dst->width != src->width || dst->height != src->height || dst->depth != src->depth))
            ClearCPictInfo(dst);
        const int16_t copied = VICopyCPictToCPict(src, dst);
        if (copied == VI_ERR_MEMORY) return kNoMemory;
        if (copied != VI_OK) return kBadArgument;
    }
    WorkImage centre;
    // The blur is estimated from the middle half of each side, for 1600 x 1200 the area from 400,
    // 300 to 1200, 900. The 20-pixel minimum of the estimate applies to this cut, so the photo
    // itself needs about twice that.
    VIRect rect{src->width / 4, src->height / 4, (src->width / 4) * 3, (src->height / 4) * 3};
    const int16_t cut = MakeSubPictImageFromPict(source, &rect, &centre.pict);
    if (cut == VI_ERR_MEMORY) return kNoMemory;
    if (cut != VI_OK) return kBadImage;
    double length = 0.0, angle = 0.0, radius = 0.0;
    const int16_t estimated =
        estimateBlurParameters(centre.pict.data, centre.pict.width, centre.pict.height,
                               centre.pict.cje, &length, &angle, &radius);
    // The cut serves only the estimate, so it is dropped before the restoration allocates its own
    // full-size buffers.
    ClearCPictInfo(&centre.pict);
    if (estimated != kOk) return estimated;
    // No measurable blur counts as success, and dst stays the copy made above.
    if (length == 0.0 && angle == 0.0 && radius == 0.0) return kOk;
    return restoreWithKernels(source->data, dst->data, source->width, source->height, source->cje,
                              length, angle, radius, amount, edgeWeight);
}

}  // namespace cap
