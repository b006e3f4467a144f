/*
 * perspective_warps.cpp: the canvas, aspect-canvas and cropped warps of a card photo.
 *
 *   cap::imageSizeFits, cap::perspectiveWarpCanvas, cap::perspectiveWarpAspectCanvas,
 *   cap::perspectiveWarpCropped
 */
#include "perspective_warps.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "capture_helpers.h"
#include "vktalloc9.h"

namespace cap {

namespace {

// Source positions times 256 fit 32 bits below this.
constexpr double kPositionLimit = 8388607.0;

bool hasPalette(const CPict *p) {
    return p->palnum > 0 && p->palette != nullptr;
}

// The source and its range: a point (u, v) is inside when 0 <= u < uEnd and 0 <= v < vEnd.
struct Source {
    const CPict *pict;
    const unsigned char *data;
    int32_t cje;
    int32_t bytes;  // per pixel
    double uEnd, vEnd;
    uint8_t outside;  // 8-bit value of a point outside

    explicit Source(const CPict *p)
        : pict(p),
          data(p->data),
          cje(p->cje),
          bytes(p->depth / 8),
          uEnd(p->width - 1.0),
          vEnd(p->height - 1.0),
          outside(static_cast<uint8_t>(hasPalette(p) ? p->palnum - 1 : 255)) {}
    bool inside(double u, double v) const { return u >= 0 && u < uEnd && v >= 0 && v < vEnd; }
    const unsigned char *at(int32_t x, int32_t y) const {
        return data + static_cast<size_t>(y) * cje + static_cast<size_t>(x) * bytes;
    }
};

// The source point of each output pixel along a row: evaluated anew at every pixel, or
// stepped by c0, c3 and c6 from the row's first pixel.
class RowMapping {
public:
    RowMapping(const double c[8], double x0, double y, bool stepped)
        : c_(c), x_(x0), y_(y), stepped_(stepped) {
        nx_ = c[0] * x0 + c[1] * y + c[2];
        ny_ = c[3] * x0 + c[4] * y + c[5];
        d_ = c[6] * x0 + c[7] * y + 1;
    }
    void point(double *u, double *v) const {
        if (stepped_) {
            const double inverse = 1 / d_;
            *u = nx_ * inverse;
            *v = ny_ * inverse;
        } else {
            engine_common::applyPerspectiveTransform(c_, u, v, x_, y_);
        }
    }
    void next() {
        x_ += 1;
        nx_ += c_[0];
        ny_ += c_[3];
        d_ += c_[6];
    }

private:
    const double *c_;
    double x_, y_;
    bool stepped_;
    double nx_, ny_, d_;
};

// An 8-bit value: bilinear grey, or the nearest palette index (the next column or row when
// its fraction is at least one half).
inline uint8_t sample8(const Source &s, bool palette, double u, double v) {
    if (!s.inside(u, v)) return s.outside;
    const auto ix = static_cast<int32_t>(u);
    const auto iy = static_cast<int32_t>(v);
    if (palette) {
        const int32_t nx = ix + (u - ix >= 0.5 ? 1 : 0);
        const int32_t ny = iy + (v - iy >= 0.5 ? 1 : 0);
        return *s.at(nx, ny);
    }
    return static_cast<uint8_t>(
        engine_common::interpolateGray8Bilinear(s.pict, s.at(ix, iy), u, v));
}

// A 24-bit pixel mixed with double weights, each channel truncated.
inline void sample24Double(const Source &s, double u, double v, unsigned char *out) {
    if (!s.inside(u, v)) {
        out[0] = out[1] = out[2] = 255;
        return;
    }
    const auto ix = static_cast<int32_t>(u);
    const auto iy = static_cast<int32_t>(v);
    const double fx = u - ix, fy = v - iy;
    const double w00 = 1 - fx - fy + fx * fy, w10 = fx - fx * fy, w01 = fy - fx * fy, w11 = fx * fy;
    const unsigned char *p = s.at(ix, iy);
    const unsigned char *q = p + s.cje;
    for (int k = 0; k < 3; ++k) {
        out[k] =
            static_cast<unsigned char>(w00 * p[k] + w10 * p[3 + k] + w01 * q[k] + w11 * q[3 + k]);
    }
}

// A 24-bit pixel mixed with weights in 1/256 steps of each fraction. The whole and fraction
// parts come from one truncation of the position times 256: for 0 <= u the fraction u - (int)u
// is exact, so (int)((u - (int)u) x 256) is the low byte of (int)(u x 256).
inline void sample24Fixed(const Source &s, double u, double v, unsigned char *out) {
    if (!s.inside(u, v)) {
        out[0] = out[1] = out[2] = 255;
        return;
    }
    const auto U = static_cast<int64_t>(u * 256);
    const auto V = static_cast<int64_t>(v * 256);
    const auto fx = static_cast<int32_t>(U & 255);
    const auto fy = static_cast<int32_t>(V & 255);
    const int32_t w00 = 65536 - 256 * fx - 256 * fy + fx * fy, w10 = 256 * fx - fx * fy,
                  w01 = 256 * fy - fx * fy, w11 = fx * fy;
    const unsigned char *p = s.at(static_cast<int32_t>(U >> 8), static_cast<int32_t>(V >> 8));
    const unsigned char *q = p + s.cje;
    for (int k = 0; k < 3; ++k) {
        out[k] = static_cast<unsigned char>(
            (w00 * p[k] + w10 * p[3 + k] + w01 * q[k] + w11 * q[3 + k]) >> 16);
    }
}

// The 24-bit rows of the aspect warps in two passes a row: first every pixel's source position
// times 256, truncated (-1 for a point outside the source), evaluated at x0 + j from the row's
// numerators and denominator (a loop the compiler can run several pixels at a time); then the
// fixed-point mixing (see sample24Fixed). A source too wide or high for positions times 256 in
// 32 bits takes the one-pass loop.
void warpRows24Fixed(const Source &s, const double c[8], CPict *image, int32_t first, int32_t last,
                     int32_t from, int32_t to, double originX, double originY,
                     std::vector<int32_t> &positions) {
    const auto n = static_cast<size_t>(to - from + 1);
    positions.resize(2 * n);
    int32_t *const pos = positions.data();
    const double uEnd = s.uEnd, vEnd = s.vEnd;
    for (int32_t i = first; i <= last; ++i) {
        const double x0 = originX + from, y = originY + i;
        const double nx = c[0] * x0 + c[1] * y + c[2];
        const double ny = c[3] * x0 + c[4] * y + c[5];
        const double d = c[6] * x0 + c[7] * y + 1;
        for (size_t j = 0; j < n; ++j) {
            const double t = static_cast<double>(j);
            const double inverse = 1 / (d + t * c[6]);
            const double u = (nx + t * c[0]) * inverse, v = (ny + t * c[3]) * inverse;
            const bool inside = u >= 0 && u < uEnd && v >= 0 && v < vEnd;
            pos[2 * j] = inside ? static_cast<int32_t>(u * 256) : -1;
            pos[2 * j + 1] = inside ? static_cast<int32_t>(v * 256) : 0;
        }
        unsigned char *out = image->data + static_cast<size_t>(i) * image->cje + 3 * size_t(from);
        for (size_t j = 0; j < n; ++j, out += 3) {
            const int32_t U = pos[2 * j], V = pos[2 * j + 1];
            if (U < 0) {
                out[0] = out[1] = out[2] = 255;
                continue;
            }
            const int32_t fx = U & 255, fy = V & 255;
            const int32_t w00 = 65536 - 256 * fx - 256 * fy + fx * fy, w10 = 256 * fx - fx * fy,
                          w01 = 256 * fy - fx * fy, w11 = fx * fy;
            const unsigned char *p = s.at(U >> 8, V >> 8);
            const unsigned char *q = p + s.cje;
            for (int k = 0; k < 3; ++k) {
                out[k] = static_cast<unsigned char>(
                    (w00 * p[k] + w10 * p[3 + k] + w01 * q[k] + w11 * q[3 + k]) >> 16);
            }
        }
    }
}

// Output rows first .. last of image, columns from .. to of each (bytes of an 8-bit row,
// pixels of a 24-bit one), sampling target point (originX + column, originY + row).
void warpRows(const Source &s, const double c[8], CPict *image, int32_t first, int32_t last,
              int32_t from, int32_t to, double originX, double originY, bool stepped,
              bool fixedWeights) {
    const bool palette = hasPalette(s.pict);
    std::vector<int32_t> positions;
    std::vector<double> points;
    for (int32_t i = first; i <= last; ++i) {
        unsigned char *row = image->data + static_cast<size_t>(i) * image->cje;
        RowMapping m(c, originX + from, originY + i, stepped);
        double u, v;
        if (image->depth == 8 && stepped) {
            // The row's source points first (several at a time), then the sampling.
            const auto n = static_cast<size_t>(to - from + 1);
            points.resize(2 * n);
            double *const p = points.data();
            const double x0 = originX + from, y = originY + i;
            const double nx = c[0] * x0 + c[1] * y + c[2], ny = c[3] * x0 + c[4] * y + c[5];
            const double d = c[6] * x0 + c[7] * y + 1;
            for (size_t j = 0; j < n; ++j) {
                const double t = static_cast<double>(j);
                const double inverse = 1 / (d + t * c[6]);
                p[2 * j] = (nx + t * c[0]) * inverse;
                p[2 * j + 1] = (ny + t * c[3]) * inverse;
            }
            for (size_t j = 0; j < n; ++j)
                row[from + j] = sample8(s, palette, p[2 * j], p[2 * j + 1]);
        } else if (image->depth == 8) {
            for (int32_t j = from; j <= to; ++j, m.next()) {
                m.point(&u, &v);
                row[j] = sample8(s, palette, u, v);
            }
        } else if (fixedWeights && stepped && s.uEnd < kPositionLimit && s.vEnd < kPositionLimit) {
            warpRows24Fixed(s, c, image, i, last, from, to, originX, originY, positions);
            return;
        } else if (fixedWeights) {
            for (int32_t j = from; j <= to; ++j, m.next()) {
                m.point(&u, &v);
                sample24Fixed(s, u, v, row + 3 * static_cast<size_t>(j));
            }
        } else {
            for (int32_t j = from; j <= to; ++j, m.next()) {
                m.point(&u, &v);
                sample24Double(s, u, v, row + 3 * static_cast<size_t>(j));
            }
        }
    }
}

// The depth and record checks every warp starts with.
int checkSource(const CPict *src) {
    const int status = CheckCPictParameter(src);
    if (status != VI_OK) return status;
    if (src->depth != 8 && src->depth != 24) return VI_ERR_PARAM;
    if (src->width < 1 || src->height < 1 || src->data == nullptr) return VI_ERR_PARAM;
    return VI_OK;
}

// The target corners (top left, top right, bottom right, bottom left) of a rectangle.
void rectangleCorners(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t u[4],
                      int32_t v[4]) {
    u[0] = u[3] = left;
    u[1] = u[2] = right;
    v[0] = v[1] = top;
    v[2] = v[3] = bottom;
}

bool fitsInt32(double value) {
    return value >= INT32_MIN && value <= INT32_MAX;
}

// The coefficients and mapped corners of the aspect target (see perspectiveWarpAspectCanvas).
int solveAspectTarget(const int32_t x[4], const int32_t y[4], const QuadRect &box, double aspect,
                      double c[8], int64_t mappedX[4], int64_t mappedY[4]) {
    if (!(aspect > 0) || !std::isfinite(aspect)) return VI_ERR_PARAM;
    const auto W = static_cast<double>(box.width()), H = static_cast<double>(box.height());
    const double r = W / H;
    double right = static_cast<double>(box.right), bottom = static_cast<double>(box.bottom);
    if (aspect < r) {
        bottom = std::trunc(W / aspect + static_cast<double>(box.top));
    } else {
        right = std::trunc(H * aspect + static_cast<double>(box.left));
    }
    if (!fitsInt32(right) || !fitsInt32(bottom)) return VI_ERR_PARAM;
    int32_t u[4], v[4];
    rectangleCorners(static_cast<int32_t>(box.left), static_cast<int32_t>(box.top),
                     static_cast<int32_t>(right), static_cast<int32_t>(bottom), u, v);
    engine_common::solvePerspectiveCoefficients(u, v, x, y, c);
    if (!invertPerspectiveTransform(c, x, y, mappedX, mappedY)) return VI_ERR_PARAM;
    return VI_OK;
}

// A new record of src's header at the given size, with its own copy of src's palette and
// every byte the last palette index (0 without a palette). With overwritten, the caller writes
// every pixel itself and the buffer is left as allocated.
int makeLike(const CPict *src, CPict *image, int32_t width, int32_t height, char *filename,
             bool overwritten) {
    *image = *src;
    image->filename = filename;
    image->data = nullptr;
    image->palette = nullptr;
    image->palnum = 0;
    image->width = width;
    image->height = height;
    if (overwritten) {
        image->cje = CalculateCje(width, image->depth);
        image->data = static_cast<unsigned char *>(
            IMALLOC(static_cast<unsigned long>(image->cje) * static_cast<unsigned long>(height)));
        if (image->data == nullptr) return VI_ERR_MEMORY;
    } else {
        const int status = CreateNewImageToCPictInfo(image);
        if (status != VI_OK) return status;
    }
    if (src->depth == 8 && hasPalette(src)) {
        const size_t bytes = sizeof(PaletteEntry) * static_cast<size_t>(src->palnum);
        image->palette = static_cast<PaletteEntry *>(IMALLOC(bytes));
        if (image->palette == nullptr) {
            ClearCPictInfo(image);
            return VI_ERR_MEMORY;
        }
        std::memcpy(image->palette, src->palette, bytes);
        image->palnum = src->palnum;
        if (!overwritten) {
            std::memset(image->data, src->palnum - 1,
                        static_cast<size_t>(image->cje) * static_cast<size_t>(height));
        }
    }
    return VI_OK;
}

}  // namespace

bool imageSizeFits(int64_t width, int64_t height, int16_t depth) {
    if (width < 1 || height < 1 || width > INT32_MAX || height > INT32_MAX) return false;
    const int64_t bytes = depth == 24 ? 3 * width : width;
    const int64_t cje = (bytes + 3) / 4 * 4;
    return cje <= INT32_MAX / height;
}

/*
 * perspectiveWarpCanvas
 * Notes:
 *   1. The canvas starts as a full copy of the source, so its header, palette and the padding
 *      of 24-bit rows are the source's.
 */
int perspectiveWarpCanvas(const CPict *src, CPict *canvas, const int32_t x[4], const int32_t y[4],
                          const QuadRect &box, int64_t mappedX[4], int64_t mappedY[4]) {
    int status = checkSource(src);
    if (status != VI_OK) return status;
    int32_t u[4], v[4];
    rectangleCorners(static_cast<int32_t>(box.left), static_cast<int32_t>(box.top),
                     static_cast<int32_t>(box.right), static_cast<int32_t>(box.bottom), u, v);
    double c[8];
    engine_common::solvePerspectiveCoefficients(u, v, x, y, c);
    if (!invertPerspectiveTransform(c, x, y, mappedX, mappedY)) return VI_ERR_PARAM;
    status = VICopyCPictToCPict(src, canvas);
    if (status != VI_OK) {
        ClearCPictInfo(canvas);
        return status;
    }
    const Source s(src);
    const int32_t lastColumn = src->depth == 8 ? canvas->cje - 1 : canvas->width - 1;
    warpRows(s, c, canvas, 0, canvas->height - 1, 0, lastColumn, 0, 0, false, false);
    return VI_OK;
}

/*
 * perspectiveWarpAspectCanvas
 * Notes:
 *   1. Every size is checked in 64 bits before anything is allocated.
 */
int perspectiveWarpAspectCanvas(const CPict *src, CPict *canvas, const int32_t x[4],
                                const int32_t y[4], const QuadRect &box, double aspect,
                                int64_t mappedX[4], int64_t mappedY[4]) {
    int status = checkSource(src);
    if (status != VI_OK) return status;
    double c[8];
    status = solveAspectTarget(x, y, box, aspect, c, mappedX, mappedY);
    if (status != VI_OK) return status;
    const double r = static_cast<double>(box.width()) / static_cast<double>(box.height());
    double width = src->width, height = src->height;
    if (r <= aspect) {
        width = std::trunc(aspect / r * src->width);
    } else {
        height = std::trunc(r / aspect * src->height);
    }
    if (!(width <= INT32_MAX) || !(height <= INT32_MAX) ||
        !imageSizeFits(static_cast<int64_t>(width), static_cast<int64_t>(height), src->depth)) {
        return VI_ERR_PARAM;
    }
    status = makeLike(src, canvas, static_cast<int32_t>(width), static_cast<int32_t>(height),
                      nullptr, false);
    if (status != VI_OK) {
        ClearCPictInfo(canvas);
        return status;
    }
    const Source s(src);
    if (src->depth == 8) {
        warpRows(s, c, canvas, 0, canvas->height - 1, 0, canvas->cje - 1, 0, 0, true, true);
        return VI_OK;
    }
    const int64_t left = std::max<int64_t>(mappedX[0], 0);
    const int64_t top = std::max<int64_t>(mappedY[0], 0);
    const int64_t right = std::min<int64_t>(mappedX[2], canvas->width - 1);
    const int64_t bottom = std::min<int64_t>(mappedY[2], canvas->height - 1);
    if (left <= right && top <= bottom) {
        warpRows(s, c, canvas, static_cast<int32_t>(top), static_cast<int32_t>(bottom),
                 static_cast<int32_t>(left), static_cast<int32_t>(right), 0, 0, true, true);
    }
    return VI_OK;
}

/*
 * perspectiveWarpCropped
 * Notes:
 *   1. Output pixel (j, i) samples target point (mappedX[0] + j, mappedY[0] + i).
 *   2. Every pixel is written, so the buffer is not cleared first: the result is that of a
 *      zero-filled one (24-bit row padding 0).
 */
int perspectiveWarpCropped(const CPict *src, CPict *dst, const int32_t x[4], const int32_t y[4],
                           const QuadRect &box, double aspect) {
    int status = checkSource(src);
    if (status != VI_OK) return status;
    double c[8];
    int64_t mappedX[4], mappedY[4];
    status = solveAspectTarget(x, y, box, aspect, c, mappedX, mappedY);
    if (status != VI_OK) return status;
    const int64_t width = mappedX[2] - mappedX[0] + 1;
    const int64_t height = mappedY[2] - mappedY[0] + 1;
    if (!imageSizeFits(width, height, src->depth)) return VI_ERR_PARAM;
    CPict out;
    status = makeLike(src, &out, static_cast<int32_t>(width), static_cast<int32_t>(height),
                      src->filename, true);
    if (status != VI_OK) {
        ClearCPictInfo(&out);
        return status;
    }
    const Source s(src);
    const int32_t lastColumn = src->depth == 8 ? out.cje - 1 : out.width - 1;
    warpRows(s, c, &out, 0, out.height - 1, 0, lastColumn, static_cast<double>(mappedX[0]),
             static_cast<double>(mappedY[0]), true, true);
    // Every byte of an 8-bit row is warped; a 24-bit row's padding is set apart.
    if (out.depth == 24) clearRowPadding(&out);
    ClearCPictInfo(dst);
    *dst = out;
    return VI_OK;
}

}  // namespace cap
