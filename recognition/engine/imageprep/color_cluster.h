/*
 * color_cluster.h: the colour analysis's working context and its helpers.
 *
 *   Context            ColorClusterContext, colorContext, distinctColors
 *   Histogram planes   BinMatrix, allocBinMatrix, freeBinMatrix
 *   YIQ                YiqTriple, rgbToYiq, yiqToRgb
 *   Set-up             setupColorClusterContext, computePaletteYiqBins, nearestPaletteIndexYiq
 *   Histogram          buildColorCubeHistogram
 *   Clustering         ColorCenter, kmeansColorCube, clusterColorCubeRandomStarts,
 *                      makeRepreListFromCenters
 *   Binarisation       RepreBinSelector, binarizeByRepreColors, findNearestRepreColor
 *   Edge direction     estimateEdgeDirection
 *   Automatic colours  kDefaultMergeFactor, kDefaultPeakFraction, kDefaultPeakScale,
 *                      findColorCubePeaks, sortRepreListByWeight, mergeRepreColors,
 *                      clearBinsNotDarkerThan, extractBackgroundAndTwoInks
 *
 * Every extraction fills the context anew: its rectangle, palette tables and histogram belong
 * to the last image analysed, and the colour binarisation reads them afterwards. The state is
 * unguarded, like the rest of the engine's.
 */
#ifndef ENOMEN_COLOR_CLUSTER_H
#define ENOMEN_COLOR_CLUSTER_H

#include <cstdint>

#include "enomen.h"

namespace eng {

/* Bins per axis of the YIQ histogram. */
constexpr int16_t kColorCubeAxis = 16;

/* An int32 matrix with a one-cell border that stays 0, so that a neighbour search may read one
 * cell beyond each edge: valid rows -1..rows, columns -1..columns. */
struct BinMatrix {
    int16_t columns;
    int16_t rows;
    int32_t *cells;        /* (rows + 2) x (columns + 2), zero-filled */
    int32_t **rowPointers; /* rowPointers[r] is column 0 of row r, r from -1 to rows */
};

/* A zero-filled matrix; null when memory is short. */
BinMatrix *allocBinMatrix(int16_t rows, int16_t columns);
/* Null is ignored. */
void freeBinMatrix(BinMatrix *matrix, int16_t rows, int16_t columns);

struct YiqTriple {
    int16_t y, i, q;
};

struct ColorClusterContext {
    int16_t xmin, xmax, ymin, ymax;    /* the rectangle analysed, inclusive */
    int16_t axis;                      /* 16 once a histogram was built */
    BinMatrix **cube;                  /* the 16 planes: plane Y bin, row I bin, column Q bin */
    int32_t channelHistograms[3][256]; /* counts of the R, G and B levels */
    PaletteEntry palette[256];
    YiqTriple paletteYiq[256];
    YiqTriple paletteBins[256];
    YiqTriple yiqMin, yiqMax, binWidth;
    /* The value-run blobs' row table (blobRowCount rows), run-length histogram
     * (blobHistogramSize counters) and label counter; releaseBlobRows, set by the build,
     * releases the first two when the context is reset. */
    void *blobRows;
    int32_t *blobRunHistogram;
    int32_t blobLabelCounter;
    int32_t blobRowCount;
    int32_t blobHistogramSize;
    void (*releaseBlobRows)(void);
    int16_t paletteCount;  /* of the last image set up */
    int16_t distinctCount; /* entries of distinctColors */
};

extern ColorClusterContext colorContext;
/* The palette indices the last histogram of a palette image met, in index order. */
extern int16_t distinctColors[256];

/* The 16 planes of one extraction, released (and the context's pointer cleared) with it. */
struct Planes {
    BinMatrix *planes[kColorCubeAxis] = {};
    bool allocate();
    ~Planes();
};

/* Each component r * coefficients, plus 0.5, truncated toward zero. */
/* Zeroes every plane of a colour cube (null planes are skipped). */
void clearColorCube(BinMatrix *const *planes);

/* Adds count to the cube cell of bins (y plane, i row, q column). */
inline void addToColorCube(BinMatrix *const *planes, const YiqTriple &bins, int32_t count) {
    planes[bins.y]->rowPointers[bins.i][bins.q] += count;
}

YiqTriple rgbToYiq(int16_t r, int16_t g, int16_t b);
void yiqToRgb(int16_t y, int16_t i, int16_t q, int16_t *r, int16_t *g, int16_t *b);

/*
 * setupColorClusterContext: the rectangle (left, top, right, bottom, in either order) ordered
 * and clipped into the context (all four 0 after clipping: the whole image); the palette
 * count taken and, for 4 and 8 bits, the palette copied.
 *   Return: 1; -132 no image, no pixels, no rectangle, or both x (or both y) values left of
 *           (above) the image or beyond its width (height)
 */
int setupColorClusterContext(const CPict *image, const int32_t rect[4],
                             ColorClusterContext &context);

/* Whether a rectangle (either corner order) lies wholly beside, above or below the image: the
 * extractions refuse it rather than clip it to a line along the edge. */
bool rectMissesImage(const CPict *image, const int32_t rect[4]);

/* For 4- and 8-bit images: the palette's YIQ table, its range and bin widths, and each entry's
 * bins. Entries with a component outside 0..255 leave the range alone; their YIQ is that of the
 * entry clamped, their bins are kept within 0..15. */
void computePaletteYiqBins(const CPict *image, ColorClusterContext &context);

/* The palette entry of least L1 YIQ distance (the first of equals); 0 for fewer than 2. */
uint8_t nearestPaletteIndexYiq(int16_t y, int16_t i, int16_t q, const ColorClusterContext &context);

/*
 * buildColorCubeHistogram: the 16 planes and the channel histograms filled from the ordered
 * rectangle (left, top, right, bottom) of an 8-bit (palette or grey), 4-bit or 24-bit image;
 * other depths are only cleared. A 24-bit image sets the context's YIQ range and widths from
 * its 32 x 32 x 32 colour cells of more than 5 pixels (flag 0). Palette images use the bins
 * of computePaletteYiqBins; pixels whose index is not below the palette count are not counted.
 *   Return: 1
 */
int buildColorCubeHistogram(const CPict *image, const int32_t rect[4], BinMatrix **planes,
                            int32_t histograms[3][256], int flag, ColorClusterContext &context);

/* The 32 x 32 x 32 colour cells of a 24-bit histogram; cells of this many pixels or fewer are
 * grain and set no range. */
constexpr int kRgbCells = 32 * 32 * 32;
constexpr int32_t kRgbGrainPixels = 5;
/* The cell of an RGB pixel. */
inline int rgbCellOf(const unsigned char *p) {
    return ((p[0] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[2] >> 3);
}
/* The YIQ of the lower corner of a colour cell of the 32 x 32 x 32 RGB cube (5 bits each). */
YiqTriple rgbCellYiq(int cell);
/* The context's YIQ range and bin widths from the colour cells of more than 5 pixels of a
 * 32 x 32 x 32 count table (Y widths at least 10, I widths at least 8). */
void setRgbRangeFromCells(const int32_t *cells, ColorClusterContext &context);
/* The bin of a value from the minimum and width, unclamped (may fall outside 0..15); -1 for a
 * width of 0 or less. */
inline int16_t binOfValue(int16_t v, int16_t lo, int16_t width) {
    return width <= 0 ? int16_t{-1} : static_cast<int16_t>((v - lo) / width);
}

/* One cluster while clustering: its population (while drawing starts, the palette index it
 * came from) and its centre in histogram bin units. */
struct ColorCenter {
    int32_t population;
    double y, i, q;
    int32_t spare;
};

/* Pulls beyond this many start draws that complete no trial end the random starts. */
constexpr int32_t kMaxFruitlessDraws = 1000;

/*
 * kmeansColorCube: k-means over the occupied cells of the 16 planes from the given centres.
 *   Return: 1 converged; -901 a cluster lost all its cells; -301 the centres kept
 *           oscillating between two states; -201 no convergence in 4097 passes
 *   out: cost, the summed distances of every occupied cell to its centre over all passes
 */
int kmeansColorCube(int16_t k, BinMatrix *const *planes, ColorCenter *centres, int32_t *cost);

/*
 * clusterColorCubeRandomStarts: 10 k-means trials from random distinct colours (50 when the
 * first 10 are not compact and well separated), the cheapest kept; the generator is the
 * engine's own, seeded alike on every call, so equal input gives equal colours.
 *   Return: 1; -901 no run succeeded (also once kMaxFruitlessDraws draws completed none)
 */
int clusterColorCubeRandomStarts(int16_t k, int16_t n, ColorCenter *centres, int32_t *cost,
                                 const ColorClusterContext &context);

/* The centres sorted by population (stable, largest first) into a new list: kind 0 then 1,
 * YIQ from the bins, the nearest palette entry's colour. 1; -132 no list pointer; -111. */
int makeRepreListFromCenters(int16_t k, const ColorClusterContext &context, ColorCenter *centres,
                             repre_info **list);

/* Which pixels binarizeByRepreColors makes black. */
struct RepreBinSelector {
    int16_t code;          /* 1-based list position of the target colour, or 300 for the list
                              colour nearest to r, g, b; negative: the same target, every other
                              class black */
    int16_t r, g, b;       /* the colour code +-300 refers to */
    int16_t outputPresent; /* 1 when the caller made the 1-bit output */
};

/* The selector code that means "the list colour nearest to the selector's colour". */
constexpr int16_t kNearestToColour = 300;

/*
 * binarizeByRepreColors: the rectangle (ordered and clipped in place) of bin cleared, then each
 * pixel of an 8-bit image black whose nearest list colour (by the context's palette YIQ table,
 * the first colour's radius taken first) is the target (direct) or is not (inverted). A pixel
 * whose index is not below the palette count stays white. Other depths leave the rectangle
 * white.
 *   in/out: sel, a negative code made positive
 *   in/out: bin, a 1-bit image at least the image's size, or an empty record made white
 *   Return: 1; -111 out of memory; -132 no image, rectangle, selector or bin, or a bin that
 *           is not 1-bit or smaller than the image
 */
int binarizeByRepreColors(const CPict *image, int32_t rect[4], CPict *bin, RepreBinSelector *sel,
                          repre_info **list);

/* The list position a colour (YIQ) belongs to: 0 inside the first colour's radius, else the
 * first nearest colour by squared YIQ distance. The list must hold a colour. */
int16_t repreClassOf(const YiqTriple &c, const repre_info *list);

/* The selector decoded (a negative code made positive in sel) into the bit of each palette
 * index: black when the index's class (the first colour's radius taken first, then the nearest
 * colour by squared YIQ distance) is the target, or is not when inverted. All white for no list,
 * an empty one or indices at or above the palette count. */
void decodeRepreSelector(RepreBinSelector *sel, repre_info **list, bool black[256]);

/* The 0-based position of the list colour nearest to colour (R, G, B, squared distance over
 * the nodes' palette colour; the first of equals); position untouched for no list or an empty
 * one. Return: 1. */
int findNearestRepreColor(repre_info **list, const int16_t colour[3], int16_t *position);

/*
 * estimateEdgeDirection: the 5 x 5 gradient magnitude of a grey image (x 0.0625, held at 255)
 * and the dominant direction of its edges stronger than 10 (the first fullest of 2.8 counters
 * a degree, kept in the context's first channel histogram).
 *   out: edge, an empty record that becomes the 8-bit magnitude image
 *   out: angle, degrees 0 (edges across x: vertical lines) .. 90 (horizontal lines)
 *   Return: 1 (nothing written for fewer than 3 rows, no pixels or another depth); -111
 */
int estimateEdgeDirection(const CPict *grey, CPict *edge, double *angle);

/* The peak parameters of the automatic colours when the caller gives none: merge factor, peak
 * fraction and peak scale. */
constexpr double kDefaultMergeFactor = 0.66;
constexpr double kDefaultPeakFraction = 0.1;
constexpr int16_t kDefaultPeakScale = 5;

/* Every local maximum of the 16 planes at least threshold and above its 26 neighbours as a
 * node (kind 1, weight its count, Y, I, Q its bins) of a new list in *list; the first largest
 * cell (bins 0, 0, 0 and weight 0 when all are empty) when none is. Return: 1; -111. */
int findColorCubePeaks(BinMatrix *const *planes, repre_info **list, double threshold);

/* Heaviest first by insertion: among equal weights the later node ends first. */
void sortRepreListByWeight(repre_info *list);

/* Sorts the peaks, drops those within 16 x factor bins (summed index distance) of a heavier
 * one, turns the rest into colours (24-bit: bin centres and their RGB; else the lower corner
 * and its nearest palette entry) and sets the first one's radius. Return: 1. */
int mergeRepreColors(repre_info **list, int16_t depth, double factor);

/* Empties every cell whose nearest palette colour is no darker than colour by more than
 * tolerance in any channel. */
void clearBinsNotDarkerThan(BinMatrix *const *planes, int tolerance, repre_color colour,
                            const ColorClusterContext &context);

/*
 * extractBackgroundAndTwoInks: the dominant colour of the rectangle, then the remaining
 * colours darker than it by more than 30 in some channel clustered into two (kinds 1 and 2).
 *   Arguments as RepresentativeColorExtranctionAuto.
 *   Return: 1; -132 bad image or rectangle; -111; -901 the two inks could not be clustered
 */
int extractBackgroundAndTwoInks(CPict *image, int32_t *rect, int16_t *count,
                                const RepreAutoParams *params, repre_info **list);

}  // namespace eng

#endif
