/*
 * gold_classifier.h: the second-opinion ("gold") classifier: 3,807 character classes, a glyph
 * described by 574 feature bytes on a 96 x 96 grid, projected to 150 values and searched in a
 * coarse and a fine stage.
 *
 *   Status codes   GOLD_ERR_...
 *   Entries        setGoldDicFolder, initGoldClassifier, recogGoldCandidates
 *   Sizes          kGoldGridSide, kGoldFeatureBytes, kGoldClasses, kGoldAxes, kGoldCoarseWords,
 *                  kGoldCandidates, kGoldSelected
 *   Glyph          GoldFeatureParams, kGoldFeatureParams, kCjkFeatureParams, goldPlaceFactor,
 *                  goldFeaturesOfRect,
 *                  unpackBitsToGrid, extractGoldFeatures, extractCjkFeatures,
 *                  extractGridFeatures, thickenGridInk
 *   Feature steps  GoldInkBox, GoldMoments, GoldMaps, GoldPoint, GoldContours,
 *                  findGridInkBounds, widenThinGridInk, heightenThinGridInk,
 *                  computeGridMoments, sampleGridToMeshCells, traceGridContours,
 *                  classifyContourPoints, accumulateDirectionFeatures, countStepDirections,
 *                  accumulateCrossingFeatures
 *   Tables         prepareGoldFeatureTables, goldMeshCell, goldAngleCode
 *   Model          GoldModel, packCoarseWord, projectGoldFeatures, goldModel,
 *                  resetGoldClassifierForTests
 *   CJK values     kCjkProjectedAxes, projectCjkValues
 *
 * Grid coordinates are column x and row y (y growing downward) of the 96 x 96 byte grid, 0
 * white and 1 ink, with rows 0 and 95 and columns 0 and 95 always white; normalised
 * coordinates run from 0 to 63. The model is loaded once per process and kept until exit.
 */
#ifndef ENOMEN_GOLD_CLASSIFIER_H
#define ENOMEN_GOLD_CLASSIFIER_H

#include <cstdint>

/* The classifier's own statuses. */
#define GOLD_ERR_FILE (-101)       /* "quorv10gold.lin" not opened, short or malformed */
#define GOLD_ERR_RECT (-103)       /* empty rectangle, or one outside the rows given */
#define GOLD_ERR_NO_BLACK (-201)   /* no ink on the grid */
#define GOLD_ERR_NO_MOMENTS (-202) /* no ink for the moments */
#define GOLD_ERR_NO_CONTOUR (-203) /* no usable contour */
#define GOLD_ERR_PROJECTION (-211) /* the projection section unreadable */
#define GOLD_ERR_MEMORY (-501)     /* out of memory */

extern "C" {

/* The folder of "quorv10gold.lin" (a "/" is put between the two when missing). */
void setGoldDicFolder(const char *folder);
/* Loads the model once: 0 (also every later call), or a negative status; a failed load is
 * tried again from the start by the next call. */
int initGoldClassifier(void);
/*
 * recogGoldCandidates: the classes nearest the rectangle of a 1-bit page.
 *   in:  firstRow, the page's first pixel row; left, top, right, bottom the rectangle
 *        (inclusive); bytesPerRow of the page; filter, 65536 flags (1 = code allowed) or null;
 *        direction 1 horizontal, 2 vertical, 3 both
 *   out: codes (room for 50), dists (room for 50): best first, distances / 256; the distance
 *        places beyond the count hold -1
 *   Return: the number of candidates (0 .. 50), or a negative status (outputs untouched)
 * Notes:
 *   1. Needs a successful initGoldClassifier.
 *   2. A rectangle with right < left, bottom < top, a negative edge or its right column
 *      beyond the bytes per row gives GOLD_ERR_RECT.
 */
int recogGoldCandidates(const uint8_t *firstRow, int32_t left, int32_t top, int32_t right,
                        int32_t bottom, int32_t bytesPerRow, uint16_t *codes, int32_t *dists,
                        const uint8_t *filter, int16_t direction);
}

namespace eng {

constexpr int32_t kGoldGridSide = 96;
constexpr int32_t kGoldGridBytes = kGoldGridSide * kGoldGridSide;
constexpr int32_t kGoldFeatureBytes = 574;
constexpr int32_t kGoldClasses = 3807;
constexpr int32_t kGoldAxes = 150;
constexpr int32_t kGoldFileAxes = 300; /* a projection row of the file; the first 150 used */
constexpr int32_t kGoldCoarseWords = 15;
constexpr int32_t kGoldCodeTable = 65535;
constexpr int32_t kGoldCandidates = 50;
constexpr int32_t kGoldSelected = 200;
constexpr int32_t kGoldMaxContours = 38;
constexpr int32_t kGoldMaxPoints = 4096;
/* The largest size a glyph keeps on the grid; larger ones are shrunk to it. */
constexpr int32_t kGoldPlaceSide = 92;

/*
 * The ways one extraction differs between the classifiers that use it: the gold classifier and
 * the CJK classifier of the Chinese and Korean builds run the same steps with these values.
 */
struct GoldFeatureParams {
    /* Bytes 192 and 193: trunc(ln(ink height / ink width) x 25 + 64.5) and the same of the
     * moments' sigma ratio (true), or those ratios x 16 (false); both clamped to 0 .. 127. */
    bool logShapeRatios;
    /* Ink runs recorded per grid row and per column for the crossing values; the runs after
     * the last one recorded are left out, the last recorded ends the line. */
    int32_t runsPerLine;
    /* How often a grid on which no contour of 7 points or more is found is thickened
     * (thickenGridInk) and extracted again; after that it gives GOLD_ERR_NO_CONTOUR. */
    int32_t thickenRetries;
};
/* 48 runs never bind on a 94-pixel line. */
inline constexpr GoldFeatureParams kGoldFeatureParams{false, 48, 0};
/* One thickening retry: a grid that still has no stroke after it would never get one. */
inline constexpr GoldFeatureParams kCjkFeatureParams{true, 20, 1};
/* The Korean set's extraction: no thickening, a grid without a stroke fails at once. */
inline constexpr GoldFeatureParams kKoreanCjkFeatureParams{true, 20, 0};

/* The scale a rectangle is placed on the grid with: min(92 / rows, 92 / (8 x copied bytes)). */
float goldPlaceFactor(int32_t rows, int32_t copiedBytes);

/*
 * goldFeaturesOfRect: the feature bytes of a rectangle of a 1-bit page, as the search computes
 * them: its rows copied (the bits outside it cleared), placed on the grid at the scale
 * min(92 / height, 92 / (8 x bytes per copied row)), then extractGridFeatures with params.
 *   Return: 0, GOLD_ERR_RECT (as recogGoldCandidates), GOLD_ERR_MEMORY or a feature status
 */
int goldFeaturesOfRect(const uint8_t *firstRow, int32_t left, int32_t top, int32_t right,
                       int32_t bottom, int32_t bytesPerRow, uint8_t *features,
                       const GoldFeatureParams &params = kGoldFeatureParams);

/*
 * unpackBitsToGrid: places rows of packed pixels (most significant bit first) on the grid at
 * rows and columns 1 ...
 *   in:  packed, rows x bytesPerRow bytes; factor, the scale (at least 1: copied unchanged)
 *   out: grid, kGoldGridBytes
 *   Return: 0, or GOLD_ERR_MEMORY
 * Notes:
 *   1. Below factor 1 the output is int(8 x bytesPerRow x factor + 0.5) wide and
 *      int(rows x factor + 0.5) high; a pixel is ink when any of the 2 x 2 source pixels from
 *      (int(row / factor), int(column / factor)) is.
 *   2. Pixels that would fall on the last row or column are left out.
 */
int unpackBitsToGrid(const uint8_t *packed, uint8_t *grid, int32_t bytesPerRow, int32_t rows,
                     float factor);

/*
 * extractGoldFeatures: the 574 feature bytes of the glyph on the grid.
 *   in/out: grid (thickened, and its contour points marked 4 to 7)
 *   out:    features, kGoldFeatureBytes: 64 mesh densities, contour-direction values with the
 *           six shape values at 192-197, 312 crossing values
 *   Return: 0, GOLD_ERR_NO_BLACK, GOLD_ERR_NO_MOMENTS, GOLD_ERR_NO_CONTOUR or GOLD_ERR_MEMORY
 *           (the tables)
 */
int extractGoldFeatures(uint8_t *grid, uint8_t *features);
/* The CJK classifier's features: extractGridFeatures with kCjkFeatureParams. */
int extractCjkFeatures(uint8_t *grid, uint8_t *features);
/* The extraction with the given differences (extractGoldFeatures: kGoldFeatureParams). */
int extractGridFeatures(uint8_t *grid, uint8_t *features, const GoldFeatureParams &params);
/*
 * thickenGridInk: every ink cell of rows and columns 1 .. 94 moves one step down and right
 * (held on row and column 94), then each cell of rows and columns 1 .. 94 becomes ink when a
 * moved cell lies among its eight neighbours or on it; the rest of the grid is cleared.
 *   Return: 0, or GOLD_ERR_MEMORY (the grid unchanged)
 */
int thickenGridInk(uint8_t *grid);

/* ---- The feature steps ---- */

struct GoldInkBox {
    int16_t top = -1, left = -1, bottom = -1, right = -1;
    bool noInk = false; /* set by the moments */
};

struct GoldMoments {
    double meanX = 0, meanY = 0, sigmaX = 0, sigmaY = 0, sx = 0, sy = 0;
    int32_t total = 0;
};

/* Grid to normalised coordinates (X, Y) and back (IX, IY). */
struct GoldMaps {
    uint8_t X[kGoldGridSide], Y[kGoldGridSide];
    uint8_t IX[64], IY[64];
};

struct GoldPoint {
    int16_t x, y;
    uint8_t step; /* (d + 5) mod 8 of the direction d of the step leaving the point */
};

struct GoldContour {
    int32_t start, kind, length;
};

/* Contours and their point list: after each contour its first 4u points follow again. */
struct GoldContours {
    GoldContour contours[kGoldMaxContours];
    int32_t count = 0; /* kGoldMaxContours + 1 when there were more */
    int32_t innerCount = 0;
    int32_t total = 0;
    GoldPoint points[kGoldMaxPoints];
    uint8_t category[kGoldMaxPoints]; /* by list position, for contours of 7 points or more */
    uint8_t longAngle[kGoldMaxPoints];
};

/* The first and last ink column and row; all -1 when there is none. */
GoldInkBox findGridInkBounds(const uint8_t *grid);
/* Thickens a box under 3 columns (rows) in passes alternating left and right (up and down),
 * a pass skipped where the box reaches the grid's edge. */
void widenThinGridInk(uint8_t *grid, GoldInkBox *box, int32_t passes);
void heightenThinGridInk(uint8_t *grid, GoldInkBox *box, int32_t passes);
/* Moments over the box (scale constant 15, aspect limits) and the maps; sets box->noInk. */
void computeGridMoments(const uint8_t *grid, GoldInkBox *box, GoldMoments *moments, GoldMaps *maps);
/* The 8 x 8 mesh densities (two thirds of the inked normalised points of each cell). */
void sampleGridToMeshCells(const uint8_t *grid, const GoldMaps &maps, uint8_t *mesh);
/* Traces the contours of the box with step u (at least 3). */
void traceGridContours(const uint8_t *grid, const GoldInkBox &box, int32_t u,
                       GoldContours *contours);
/* Categories (1 to 5, 3 straight) and long chord angles of the points of every contour of 7
 * points or more. */
void classifyContourPoints(GoldContours *contours, int32_t u);
/* Feature bytes 64-261 (the contour-direction values 0 to 197). */
void accumulateDirectionFeatures(const GoldContours &contours, const GoldMaps &maps,
                                 const GoldMoments &moments, int32_t u, uint8_t *features);
/* V2-V5: the shares (of 64) of horizontal, vertical, down-right and up-right steps. */
void countStepDirections(const GoldContours &contours, int32_t u, int32_t shares[4]);
/* Marks the contour points on the grid and writes feature bytes 262-573 from at most
 * runsPerLine ink runs of each row and column. */
void accumulateCrossingFeatures(uint8_t *grid, const GoldInkBox &box, const GoldContours &contours,
                                const GoldMaps &maps, const GoldMoments &moments, uint8_t *features,
                                int32_t runsPerLine);

/* ---- Tables, built once ---- */

/* Builds the cell map and the angle table when not built yet: 0 or GOLD_ERR_MEMORY. */
int prepareGoldFeatureTables();
/* The mesh cell of normalised row i and column j: 8 x (i / 8) + j / 8. */
uint8_t goldMeshCell(int32_t i, int32_t j);
/* The angle code (3-degree units, counterclockwise from +x with y up, 0 .. 119) of a vector;
 * 30 for (0, 0). */
int16_t goldAngleCode(int32_t dx, int32_t dy);

/* ---- The model ---- */

struct GoldModel {
    uint16_t *coarseTable;    /* 1024: entry w x 64 + 32 + j = j x j x w */
    uint32_t *coarseWords;    /* classes x 15 */
    int16_t *fineMeans;       /* classes x 150 */
    int16_t *fineWeights;     /* classes x 150 */
    int32_t *constants;       /* classes */
    uint16_t *codes;          /* classes */
    uint16_t *codeToClass;    /* 65535 */
    uint16_t *directionMasks; /* classes, all 0 */
    float *projection;        /* 574 x 150 */
    float *offsets;           /* 150 */
    float *scales;            /* 150 */
};

/* One packed coarse template word from a mean word and a weight word of the file. */
uint32_t packCoarseWord(int16_t mean, uint16_t weight);
/* The 150 projected bytes of the feature bytes: int(p x 4 / scale + 63) clamped to 0 .. 127,
 * p = offset + the weighted sum of the non-zero feature bytes (0 for a value that is not a
 * number). */
void projectGoldFeatures(const uint8_t *features, const float *projection, const float *offsets,
                         const float *scales, uint8_t *projected);
/* The fine distance of the 150 projected bytes to class c without its constant: the sum over
 * the axes, in order, of (mean - 4 x byte)^2 x weight, each product wrapped in 32 bits. */
float goldFineSum(const GoldModel *model, const uint8_t *projected, int32_t c);
/* sums[i] = goldFineSum of class selected[i] for i < count, bit for bit, eight classes side by
 * side. */
void goldFineSums(const GoldModel *model, const uint8_t *projected, const int32_t *selected,
                  int32_t count, float *sums);
/* The loaded model; null before a successful initGoldClassifier. */
const GoldModel *goldModel();
/* Forgets the loaded model and the folder, so that a test loads another. */
void resetGoldClassifierForTests();

/* ---- CJK values ---- */

constexpr int32_t kCjkProjectedAxes = 125;
/*
 * How a CJK set projects: the feature bytes its matrix has rows for (the first ones of the
 * record) and the precision of the final scaling, single (the GB set) or double (the Korean
 * set, 262 rows).
 */
struct CjkProjectionShape {
    int32_t featureBytes;
    bool doubleScale;
};
inline constexpr CjkProjectionShape kGbProjectionShape{kGoldFeatureBytes, false};
inline constexpr CjkProjectionShape kKoreanProjectionShape{262, true};
/*
 * projectCjkValues: the CJK classifier's projected values of the feature bytes (of both builds'
 * classifier and of the generator that fits its set): trunc(y x 16 / deviation + 600) clamped
 * to 0 .. 1023, y = mean + the matrix-weighted sum of the first shape.featureBytes feature
 * bytes, accumulated in float, byte after byte (a zero byte adds nothing). Inline, so that the
 * generator runs the very same arithmetic over its samples in a source of its own, compiled
 * without the sanitizers.
 *   in:  projection, shape.featureBytes rows of 125; means, deviations, 125 each
 *   out: values, 125
 */
inline void projectCjkValues(const uint8_t *features, const float *projection, const float *means,
                             const float *deviations, int32_t *values,
                             const CjkProjectionShape &shape = kGbProjectionShape) {
    float y[kCjkProjectedAxes];
    for (int32_t j = 0; j < kCjkProjectedAxes; ++j) y[j] = means[j];
    for (int32_t i = 0; i < shape.featureBytes; ++i) {
        if (features[i] == 0) continue;
        const float f = features[i];
        const float *row = projection + i * kCjkProjectedAxes;
        for (int32_t j = 0; j < kCjkProjectedAxes; ++j) y[j] += f * row[j];
    }
    for (int32_t j = 0; j < kCjkProjectedAxes; ++j) {
        const double v = shape.doubleScale
                             ? static_cast<double>(y[j]) * 4.0 * 4.0 / deviations[j] + 600.0
                             : static_cast<double>(y[j] * 16.0f / deviations[j] + 600.0f);
        values[j] = !(v > 0.0) ? 0 : (v >= 1023.0 ? 1023 : static_cast<int32_t>(v));
    }
}

}  // namespace eng

#endif
