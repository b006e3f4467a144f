/*
 * edge_preparation.cpp: the clean edge pixels of the corner search (edge_lines.h).
 *
 *   Local threshold   cap::binarizeByLocalDeviation
 *   Blob removal      cap::traceDarkComponent, cap::removeSmallDarkBlobs
 *   Colour test       cap::isColourfulImage
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "capture_helpers.h"
#include "edge_lines.h"
#include "scratch_block.h"

namespace cap {

namespace {

// The window [first, last) of 2u pixels about a grid point g, moved inward at the sides and cut
// to the image where it is still larger.
void windowAbout(int g, int u, int size, int *first, int *last) {
    // For size 100 and u 7, g 3 gives 3 to 17, g 50 gives 43 to 57 and g 98 gives 85 to 99, each
    // 14 pixels. The final cut still leaves at least the grid point itself.
    if (g < u) {
        *first = g;
        *last = g + 2 * u;
    } else if (g > size - u) {
        *first = g - 2 * u + 1;
        *last = g + 1;
    } else {
        *first = g - u;
        *last = g + u;
    }
    *first = std::max(*first, 0);
    *last = std::min(*last, size);
}

// The clockwise neighbour steps and where the search restarts after each.
constexpr int kStepX[8] = {1, 1, 1, 0, -1, -1, -1, 0};
constexpr int kStepY[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
// Each restart lies just past the neighbour directly on the outer side. After a step right (1) the
// pixel above (7) is passed over and the search begins at 0, which keeps the walk on the outside
// of the component.
constexpr int kRestart[8] = {6, 0, 0, 2, 2, 4, 4, 6};

}  // namespace

// A resolution of 300 gives step 6 and a half window of 10, held to 7. The lower bound of 51 keeps
// the step at 1 or more, so the divisions by it are defined.
void localDeviationGrid(const CPict *src, int *step, int *half) {
    const int r = src->xres;
    int d;
    if (51 <= r && r <= 1199) {
        *step = r / 50;
        d = r / 30;
    } else {
        *step = 20;
        d = std::max(src->width, src->height) / 20;
    }
    *half = std::clamp(d, 1, 7);
}

int binarizeByLocalDeviation(const CPict *src, CPict *dst, double k, double R) {
    if (!src || src->depth != 8 || !src->data || src->width <= 0 || src->height <= 0) return 0;
    const int width = src->width, height = src->height;

    const bool created = dst->data == nullptr;
    if (created) {
        dst->width = width;
        dst->height = height;
        dst->depth = 1;
        dst->xres = src->xres;
        dst->yres = src->yres;
        dst->res = src->res;
        const int status = CreateNewImageToCPictInfo(dst);
        if (status != VI_OK) return VI_ERR_MEMORY;
    } else {
        if (dst->depth != 1 || dst->width < width || dst->height < height ||
            dst->cje < CalculateCje(width, 1))
            return VI_ERR_MEMORY;
        // The final loop only sets bits, so marks left in a reused buffer would otherwise show up
        // as dark pixels.
        std::memset(dst->data, 0, static_cast<size_t>(dst->cje) * static_cast<size_t>(dst->height));
    }

    int step, u;
    localDeviationGrid(src, &step, &u);

    vkt::OwnedPict grid;
    grid.pict.width = (width + step - 1) / step;
    grid.pict.height = (height + step - 1) / step;
    grid.pict.depth = 8;
    // A destination made here is released again when the work fails.
    auto fail = [dst, created] {
        if (created) ClearCPictInfo(dst);
        return VI_ERR_MEMORY;
    };
    if (CreateNewImageToCPictInfo(&grid.pict) != VI_OK) return fail();

    // The grid point is the last pixel of its step: with step 6 the rows 5, 11, 17 and so on are
    // measured.
    for (int gy = step - 1, cy = 0; gy < height; gy += step, ++cy) {
        int top, bottom;
        windowAbout(gy, u, height, &top, &bottom);
        unsigned char *cell = grid.pict.data + static_cast<long>(cy) * grid.pict.cje;
        for (int gx = step - 1, cx = 0; gx < width; gx += step, ++cx) {
            int left, right;
            windowAbout(gx, u, width, &left, &right);
            // Sum and sum of squares are enough for mean and deviation in one pass. Pixels 10 and
            // 20 give s 30, q 500 and n 2, so the variance is (1000 - 900) / 2 = 50. The integer
            // numerator cannot go below 0, which keeps the root valid.
            int64_t s = 0, q = 0;
            for (int y = top; y < bottom; ++y) {
                const unsigned char *row = src->data + static_cast<long>(y) * src->cje;
                for (int x = left; x < right; ++x) {
                    s += row[x];
                    q += int64_t(row[x]) * row[x];
                }
            }
            const int64_t n = int64_t(right - left) * (bottom - top);
            const double mean = double(s) / double(n);
            const double sigma =
                n > 1 ? std::sqrt(double(q * n - s * s) / (double(n - 1) * double(n))) : 0.0;
            // With k -0.04 and R 100, a flat window of mean 200 gets 192, so its own pixels stay
            // light. A deviation of 50 raises the threshold to 196.
            const int threshold = static_cast<int>((k * (1.0 - sigma / R) + 1.0) * mean);
            cell[cx] = static_cast<unsigned char>(std::clamp(threshold, 0, 255));
        }
    }

    // The grid enlarged to full size; a factor of 1 (step 1) cannot be enlarged and the grid
    // serves as it is. A shortage of memory is not hidden behind the coarse grid.
    vkt::OwnedPict enlarged;
    const CPict *levels = &grid.pict;
    const int16_t status =
        MakeExpandImageFromPict(&grid.pict, &enlarged.pict, 1, 0, double(width) / grid.pict.width);
    if (status == VI_ERR_MEMORY) return fail();
    if (status == VI_OK) levels = &enlarged.pict;

    // The enlarged grid may differ from the source by rounding, so only the area both cover is
    // compared; pixels outside it stay clear.
    const int rows = std::min(height, levels->height);
    const int columns = std::min(width, levels->width);
    for (int y = 0; y < rows; ++y) {
        const unsigned char *s = src->data + static_cast<long>(y) * src->cje;
        const unsigned char *t = levels->data + static_cast<long>(y) * levels->cje;
        unsigned char *d = dst->data + static_cast<long>(y) * dst->cje;
        // The leftmost pixel takes the highest bit of a byte: x 10 sets 0x20 in byte 1. A pixel
        // equal to its threshold stays light.
        for (int x = 0; x < columns; ++x)
            if (s[x] < t[x]) d[x >> 3] |= static_cast<unsigned char>(0x80u >> (x & 7));
    }
    return VI_OK;
}

int traceDarkComponent(const CPict *image, int x, int y, int dark, VIPoint *contour, int capacity,
                       DarkComponent *found) {
    const int width = image->width, height = image->height;
    auto isDark = [&](int px, int py) {
        return px >= 0 && py >= 0 && px < width && py < height &&
               image->data[static_cast<long>(py) * image->cje + px] < dark;
    };
    int sx = -1, sy = -1;
    // Only the first row starts at x; the following rows are scanned from column 0.
    for (int row = std::max(y, 0); row < height && sx < 0; ++row) {
        const unsigned char *p = image->data + static_cast<long>(row) * image->cje;
        for (int col = row == y ? std::max(x, 0) : 0; col < width; ++col) {
            if (p[col] < dark) {
                sx = col;
                sy = row;
                break;
            }
        }
    }
    if (sx < 0) return 0;

    found->start = VIPoint{sx, sy};
    found->box = VIRect{sx, sy, sx, sy};
    int points = 0;
    if (capacity > 0) contour[points++] = found->start;
    int cx = sx, cy = sy, from = 1;
    while (points < capacity) {
        int d = -1;
        for (int i = 0; i < 8; ++i) {
            const int e = (from + i) & 7;
            if (isDark(cx + kStepX[e], cy + kStepY[e])) {
                d = e;
                break;
            }
        }
        if (d < 0) break;  // an isolated pixel
        cx += kStepX[d];
        cy += kStepY[d];
        // The start pixel is already stored, so it is not added a second time. A full contour also
        // ends the walk, and the box then covers just the points visited so far.
        if (cx == sx && cy == sy) break;
        contour[points++] = VIPoint{cx, cy};
        found->box.left = std::min(found->box.left, cx);
        found->box.right = std::max(found->box.right, cx);
        found->box.top = std::min(found->box.top, cy);
        found->box.bottom = std::max(found->box.bottom, cy);
        from = kRestart[d];
    }
    found->points = points;
    return 1;
}

// The scan and the tracing use the copy, while the image itself changes only where a blob is
// erased. A shortage of memory midway leaves the blobs erased up to then erased.
int removeSmallDarkBlobs(CPict *image, int minWidth, int maxWidth, int minHeight, int maxHeight,
                         int dark) {
    if (!image || image->depth != 8 || !image->data) return -1;
    vkt::OwnedPict copy;
    if (VICopyCPictToCPict(image, &copy.pict) != VI_OK) return 5;
    const int width = image->width, height = image->height;
    // Room for the border of any component; at least the first point of a trace.
    const long capacity = std::max(1L, long(width) * height / 2);
    ScratchBlock<VIPoint> contour(capacity);
    if (!contour.get()) return VI_ERR_MEMORY;

    int x = 0, y = 0;
    DarkComponent c;
    while (y < height &&
           traceDarkComponent(&copy.pict, x, y, dark, contour.get(), int(capacity), &c) == 1) {
        // The component must leave the copy before the scan goes on, whether or not its size
        // qualifies, or the same pixels would be found again.
        if (engine_common::floodFillImage(&copy.pict, c.start.x, c.start.y, 255) != VI_OK)
            return VI_ERR_MEMORY;
        // These are differences, so a single pixel has w 0. Columns 10 to 14 give w 4, which
        // passes a maxWidth of 6 but not one of 5; a minWidth of 1 spares blobs one pixel wide.
        const int w = c.box.right - c.box.left, h = c.box.bottom - c.box.top;
        if (w >= minWidth && w + 1 < maxWidth && h >= minHeight && h + 1 < maxHeight) {
            if (engine_common::floodFillImage(image, c.start.x, c.start.y, 255) != VI_OK)
                return VI_ERR_MEMORY;
        }
        // The scan resumes beside the left side of the box, which can be left of the start pixel:
        // with the left side at 4 and the start at 9 it goes on from column 5.
        x = c.box.left + 1;
        y = c.box.top;
        if (x > width - 1) {
            x = 0;
            ++y;
        }
    }
    return VI_OK;
}

// A return of 1 with a mean of 0 means that the image was too small to sample; other images need a
// mean of 10.
int isColourfulImage(const CPict *image, double *meanChroma) {
    *meanChroma = 0.0;
    if (!image || image->depth != 24 || !image->data) return 0;
    double sum = 0.0;
    long samples = 0;
    if (image->height > 10) {
        for (int y = 10; y < image->height; y += 10) {
            const unsigned char *row = image->data + static_cast<long>(y) * image->cje;
            for (int x = 10; x < image->width; x += 10) {
                const unsigned char *p = row + 3L * x;
                const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
                // Only the largest and smallest channel count, so the channel order does not
                // matter. Values 200, 150 and 100 give 100 / 200 x 100 = 50, and black is set to 0
                // to avoid dividing by zero.
                sum += hi == 0 ? 0.0 : std::min(255.0, double(hi - lo) / hi * 100.0);
                ++samples;
            }
        }
    }
    if (samples == 0) return 1;
    *meanChroma = sum / samples;
    return *meanChroma >= 10.0 ? 1 : 0;
}

}  // namespace cap
