/*
 * distortion.h: the internals of the distortion correction, the strip edge-angle search and
 * the automatic expansion (perspective_warp.cpp, strip_edge_angles.cpp,
 * distortion_correction.cpp, auto_expand.cpp).
 *
 *   Angles           kRadiansPerDegree
 *   Warp             calcCorrectedRect, sampleRgbBilinear, warpColourRows, nearestSourceIndex
 *   State            PrepState, prepState (correctionWorkImage, the heading extraction's
 *                    two node pools)
 *   Strip search     searchEdgeAnglesByStrips, measureStripEdgeAngles, buildRunCompsOfRect,
 *                    countCompsIn4x4Grid, shearRowProfileEnergy, shearColumnProfileEnergy,
 *                    pickSmoothedPeakAngle
 *   Corner search    binarizeGrayForCorrection, checkCorrectionAngles,
 *                    estimateTextAngleForCorners, searchLineAngleAndAnchor,
 *                    findPeakLineAnchor, buildCornersFromLines
 *   Expansion        expandFactorOfDpi, autoExpandFactor, autoExpandFactorMeasured,
 *                    AutoExpandMeasured, autoExpandInPlace
 *
 * Corners are x[4], y[4]: 0 top left, 1 top right, 2 bottom right, 3 bottom left. Top and
 * bottom edge angles are degrees along x (y grows with x at tan(angle)), left and right ones
 * degrees along y (x grows with y at tan(angle)); -100 is not found.
 */
#ifndef ENOMEN_IMAGEPREP_DISTORTION_H
#define ENOMEN_IMAGEPREP_DISTORTION_H

#include <stddef.h>
#include <stdint.h>

#include "enomen.h"
#include "node_pool.h"
#include "base/run_analysis_stage.h"

namespace eng {

/* Degrees to radians, as the border-line and corner searches turn their angles. */
constexpr double kRadiansPerDegree = 0.017453292519943295;

/* ---- Perspective warp (perspective_warp.cpp) ---- */

/*
 * calcCorrectedRect: mode 1 the outer bounds of the corners, mode 2 the rectangle of the
 * middles of the quadrilateral's edges (each half difference rounded down); any other mode
 * leaves rect as given.
 *   Return: 1
 */
int calcCorrectedRect(const int x[4], const int y[4], int rect[4], int16_t mode);
/* The three channels of a 24-bit pixel at (X, Y) into out, p at pixel ((int)X, (int)Y), its
 * right neighbour 3 bytes on and the one below row bytes on; each channel truncated. The
 * fractions are worked out once for the three channels; each channel's arithmetic is that of
 * the grey sampler. Inline, as the warps call it for every output pixel. */
inline void sampleRgbBilinear(const unsigned char *p, int32_t row, double X, double Y,
                              unsigned char *out) {
    const double fx = X - static_cast<int>(X);
    const double fy = Y - static_cast<int>(Y);
    const double gx = 1 - fx, gy = 1 - fy;
    const unsigned char *q = p + row;
    for (int k = 0; k < 3; ++k) {
        const double upper = p[k] * gx + p[k + 3] * fx;
        const double lower = q[k] * gx + q[k + 3] * fx;
        out[k] = static_cast<unsigned char>(static_cast<int>(fy * lower + gy * upper));
    }
}

/* The rows of a 24-bit output of width x height, pixel (j, i) sampled at map(j, i) (a call
 * map(j, i, &X, &Y)); positions outside 0 <= X < W - 1, 0 <= Y < H - 1 of the source give
 * white. */
template <class Map>
void warpColourRows(const CPict *source, CPict *output, int32_t width, int32_t height,
                    const Map &map) {
    const double xLimit = source->width - 1, yLimit = source->height - 1;
    const int32_t cje = source->cje;
    for (int32_t i = 0; i < height; ++i) {
        unsigned char *out = output->data + static_cast<size_t>(i) * output->cje;
        for (int32_t j = 0; j < width; ++j, out += 3) {
            double X, Y;
            map(j, i, &X, &Y);
            if (X < 0 || X >= xLimit || Y < 0 || Y >= yLimit) {
                out[0] = out[1] = out[2] = 255;
                continue;
            }
            const unsigned char *p = source->data +
                                     static_cast<size_t>(static_cast<int32_t>(Y)) * cje +
                                     static_cast<size_t>(static_cast<int32_t>(X)) * 3;
            sampleRgbBilinear(p, cje, X, Y, out);
        }
    }
}

/* The nearest whole coordinate of a palette sample: (int)v + 1 from a fraction of 0.5. */
int32_t nearestSourceIndex(double v);

/* ---- Process-wide state ---- */

struct PrepState {
    /* The 1-bit target of the colour binarisation of a strip, and the 1-bit page the corner
     * search reads when it is handed a grey or colour image. Kept between searches. */
    CPict correctionWorkImage;
    /* The heading-character extraction's pools of link cells and component nodes, set up and
     * released around each extraction (heading_extract.cpp). */
    NodePool<RUN_CELL, &RUN_CELL::next> headLineLinks{{500, 20, 10}};
    NodePool<RUN_COMP, &RUN_COMP::next> headLineComps{{300, 10, 3}};
};
extern PrepState prepState;

/* ---- Strip edge-angle search (strip_edge_angles.cpp) ---- */

/*
 * searchEdgeAnglesByStrips: every angle below -99.9 measured from strips scanned in from its
 * side; a side without a voting strip gets -50. The fifth voting strip of a side moves that
 * side of anchors (left, top, right, bottom) to its edge.
 *   Return: 1
 */
int searchEdgeAnglesByStrips(CPict *image, double *top, double *left, double *bottom, double *right,
                             int32_t minimum, int32_t S, int32_t anchors[4], int32_t R);
/*
 * measureStripEdgeAngles: mode 0 clips the strip, analyses it (a non-1-bit image through the
 * colour binarisation into correctionWorkImage) and answers the occupied cells of its 4 x 4
 * grid (-111 out of memory); modes 1 and 3 write the horizontal angle, 2 and 3 the vertical
 * one, over the whole angles from .. to, and free the analysis (-111 out of memory, else 1).
 */
int measureStripEdgeAngles(CPict *image, int32_t strip[4], double *horizontal, double *vertical,
                           int16_t mode, int32_t from, int32_t to, RunCompStruct *analysis);
/* The run components of the rectangle (clipped in place). 1 or -111 (nothing kept). */
int buildRunCompsOfRect(const CPict *image, int32_t rect[4], RunCompStruct *analysis);
/* The cells of a 4 x 4 grid over rect holding the top-left corner of a component whose
 * width + height (as right - left + bottom - top) lies in 26..100. */
int countCompsIn4x4Grid(const RUN_COMP *components, const int32_t rect[4]);
/*
 * shearRowProfileEnergy: the sum of squared counts of the black pixels of the components
 * binned at (int)(y + offset + (base - x) tan(angle)) over n bins.
 *   Return: 1; 0 an empty list (energy 0); -90 a bin outside 0 .. n - 1; -111
 */
int shearRowProfileEnergy(const RUN_COMP *components, int32_t offset, int32_t n, int32_t base,
                          int32_t *energy, double angle);
/* The same with the axes exchanged: bin (int)(x + offset + (base - y) tan(angle)). */
int shearColumnProfileEnergy(const RUN_COMP *components, int32_t offset, int32_t n, int32_t base,
                             int32_t *energy, double angle);
/* The angle (index - 50) of the first largest table[i-1] + 2 table[i] + table[i+1],
 * i = 2..97; -50 when all are 0. */
int pickSmoothedPeakAngle(const int32_t table[100]);

/* ---- Corner search (distortion_correction.cpp) ---- */

/* binarizeGrayBlockOtsu under the corner search's name. */
int binarizeGrayForCorrection(CPict *grey, CPict *bin);
/* 1 when every angle lies in [-30, 30] and one of them outside (-0.01, 0.01), else 0. */
int checkCorrectionAngles(double top, double bottom, double left, double right);
/*
 * estimateTextAngleForCorners: the angle of the text lines of the first tiles from the top
 * (at most 80 boxes) and a point of the best line.
 *   Return: 1 found; 0 not found; -1 out of memory
 */
int estimateTextAngleForCorners(CPict *bin, int16_t scale, double *angle, int16_t direction,
                                int32_t point[2]);
/*
 * searchLineAngleAndAnchor: the direction from .. to (step added up) along whose normal the
 * points pile up most, as a line angle (direction - 90), and a point of the fullest line.
 *   Return: 1 found; 0 not found (angle 0; fewer than two points: nothing written); -111
 */
int searchLineAngleAndAnchor(double *angle, const VIPoint *points, int32_t n, int32_t point[2],
                             double from, double to, double step);
/* The first point nearest the fullest projection bin at the angle from. 1; 0 fewer than 2
 * points; -111. */
int findPeakLineAnchor(int32_t point[2], const VIPoint *points, int32_t n, double from, double to,
                       double step);
/* The corners of the four lines through the anchors (left, top) and (right, bottom). */
void buildCornersFromLines(double top, double bottom, double left, double right,
                           const int32_t anchors[4], int x[4], int y[4]);

/* ---- Automatic expansion (auto_expand.cpp) ---- */

/* The character-resolution measure of the expansion (getVirtualDpiWithDefaults). */
typedef int (*DpiMeasure)(int16_t *dpi, CPict *image);
/* 1 from a resolution of 250, else min(4, 320 / dpi). */
double expandFactorOfDpi(int16_t dpi);
int autoExpandFactor(CPict *source, double *factor);
int autoExpandFactorMeasured(CPict *source, double *factor, DpiMeasure measure);
int AutoExpandMeasured(CPict *source, CPict *output, double *factor, DpiMeasure measure);
/*
 * autoExpandInPlace: the image enlarged in place to the character resolution 320
 * (scaleImageToVirtualDpi); the factor written.
 *   Return: 1; -132 a depth other than 1, 8 or 24; a failing step's status
 */
int autoExpandInPlace(CPict *image, double *factor);

}  // namespace eng

#endif
