/*
 * char_features.h: the feature code of the main classifier, a hidden static library compiled
 * into the engine and into the programs that make dictionaries (no dictionary needed).
 *
 *   Work area           FeatureWork, allocFeatureWork, freeFeatureWork
 *   Block layout        kBlockSide, blocksOfPosition
 *   Mesh feature        meshPatternTables, sampleMeshFeature
 *   Directional feature densityRoots, normalisationBitPhase, normaliseCharNonlinear,
 * computeContourHistogram, computeOutlineProfiles, computeOutlineProfilesEx,
 *                       computeDirectionalFeatureOfBox
 *   Latin feature       kLatinFeatureSize, computeLatinFeatureOfBox
 *   Distances           coarseDistance, fineDistance, fineDistances, fivesDistance,
 *                       fivesDistances, dotBytes
 *   Projection          makePowerTables, projectFeature, interleavedRowsSize,
 *                       interleaveRows, projectRows
 *
 * Images are 1-bit rows (cje bytes each, the leftmost pixel in the high bit, 1 ink). A side
 * of 50 grid positions is covered by 7 overlapping blocks, block k covering positions
 * 8k - 5 .. 8k + 6 (clipped to 0 .. 49); a feature value's index is 49 x plane + 7 x (block
 * column) + block row.
 */
#ifndef ENOMEN_CHAR_FEATURES_H
#define ENOMEN_CHAR_FEATURES_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "enomen_classify.h"

namespace eng {

/* Sides of the pattern grid and the normalised area, blocks per side, the normalisation grid. */
constexpr int32_t kPatternSide = 50;
constexpr int32_t kSampleSide = 48;
constexpr int32_t kBlockSide = 7;
constexpr int32_t kGridSide = 60;
constexpr int32_t kGridRoom = 4096;
/* The success status of the feature steps (the engine's 1). */
constexpr int kFeatureOk = 1;
/* Floats of each power-transform buffer. */
constexpr int32_t kPowerBufferSize = 904;

/* One cell of the mesh table: how many blocks the cell lies in, and their numbers. */
struct MeshCell {
    int32_t blockCount;
    int32_t blocks[4];
};

/* The feature work area: the mesh table, the normalisation grid, the feature buffers. */
struct FeatureWork {
    MeshCell *meshCells;    /* kPatternSide x kPatternSide, row-major (row x 50 + column) */
    int32_t *grid;          /* kGridRoom int32: the 60 x 60 normalisation grid */
    int32_t *accumulator;   /* COARSE_FEATURE_SIZE int32 */
    uint8_t *dirFeature;    /* DIR_FEATURE_SIZE */
    uint8_t *coarseFeature; /* COARSE_FEATURE_SIZE */
    float *dictVector;      /* dims floats */
    float *powerInput;      /* kPowerBufferSize: the power-transformed directional values */
    float *powerSpare;      /* kPowerBufferSize: allocated with the first, not otherwise used */
    int32_t dims;
};

/* Allocates the work area (mesh table first) for a dictionary space of dims (0 .. 456) floats:
 * true, or false with nothing left allocated. */
bool allocFeatureWork(FeatureWork *work, int32_t dims);
/* Releases it (null members are skipped) and zeroes the record. */
void freeFeatureWork(FeatureWork *work);

/* The blocks (1 or 2) a position 0 .. 49 lies in; returns their count. */
int32_t blocksOfPosition(int32_t position, int32_t *blocks);

/* The two 256-entry tables of the mesh feature indexed by a cell's 8-bit pattern: the plane's
 * offset (0, 49, 98, 147) and the weight (0 for no direction). */
struct MeshPatternTables {
    int16_t offset[256];
    int16_t weight[256];
};
const MeshPatternTables &meshPatternTables();

/* How the mesh feature tests for ink and spreads a cell over its blocks:
 *   BoxBytes     ink anywhere in the box's pixels; the mesh table as the work area built it
 *   SampledCells ink on the 48 x 48 samples only; every cell used must list 1, 2 or 4 blocks
 *                (another count refuses the table) */
enum class MeshSampling { BoxBytes, SampledCells };
/* The status of a mesh table whose cell lists another number of blocks. */
constexpr int kFeatureBadCellList = -110;

/*
 * sampleMeshFeature: the 196-byte coarse feature of the box (left, top, w, h) of a 1-bit image,
 * sampled at 48 x 48 positions. Return 1; -10 when there is no ink (in the box's pixels, or on
 * the samples with SampledCells); -110 a cell listing another number of blocks (SampledCells).
 * The box must lie inside the image.
 */
int sampleMeshFeature(const uint8_t *data, int32_t cje, int32_t left, int32_t top, int32_t w,
                      int32_t h, FeatureWork *work, uint8_t *feature,
                      MeshSampling sampling = MeshSampling::BoxBytes);

/* The roots of the line density: where divisor[i] is not 0, d[i] = floor(sqrt(K / divisor[i]))
 * with the integer quotient; elsewhere d[i] is left as it is. K and the divisors are below
 * 2^31. */
void densityRoots(const uint32_t *divisor, uint32_t K, size_t n, uint32_t *d);
/* The bit offset of a box's left edge as far as its normalisation depends on it: a box wider
 * than 320 columns once its offset in the first byte is counted is sampled and cropped to its
 * ink, a narrower one is not, so a box of 314 to 320 pixels reads differently at different
 * offsets. left % 8 for those widths, 0 for every other. */
int32_t normalisationBitPhase(int32_t left, int32_t w);
/*
 * normaliseCharNonlinear: the box (W x H pixels from bit offset bitOffset of the byte at
 * boxByte, rows cje bytes apart) spread by line density into the gridW x gridH grid's
 * sampleW x sampleH area at (marginX, marginY). 0, or -1 when fewer than 10 pixels are black
 * (grid all 0). reserved is not read.
 */
int normaliseCharNonlinear(const uint8_t *boxByte, int32_t cje, int32_t bitOffset, int32_t reserved,
                           int32_t W, int32_t H, int32_t *grid, int32_t gridW, int32_t gridH,
                           int32_t marginX, int32_t marginY, int32_t sampleW, int32_t sampleH,
                           int32_t density);
/* The 392-byte contour histogram of the 48 x 48 area of the grid (values min(count, limit)). */
void computeContourHistogram(const int32_t *grid, int32_t size, uint8_t *out, int32_t limit);
/* The 64 outline-profile bytes (left, right, top, bottom). */
void computeOutlineProfiles(const int32_t *grid, int32_t size, uint8_t *out);
/* The same and a 65th byte min(value, 255). */
void computeOutlineProfilesEx(const int32_t *grid, int32_t size, uint8_t *out, int32_t value);
/* The 456-byte directional feature of the box (left, top, w, h) of a 1-bit image: 1, or -10
 * when w or h is not positive. */
int computeDirectionalFeatureOfBox(const uint8_t *data, int32_t cje, int32_t left, int32_t top,
                                   int32_t w, int32_t h, int32_t *grid, uint8_t *feature);

/* Values of the Latin classifier's feature. */
constexpr int32_t kLatinFeatureSize = 457;
/*
 * computeLatinFeatureOfBox: the Latin classifier's feature of the box (left, top, w, h) of a
 * 1-bit image: the contour histogram (bound 127) in values 0 .. 391, the outline profiles in
 * 392 .. 455 and min(h x 50 / w, 255) in 456, all on the box normalised as for the
 * directional feature. 1, or -10 when w or h is not positive. grid holds kGridRoom values.
 */
int computeLatinFeatureOfBox(const uint8_t *data, int32_t cje, int32_t left, int32_t top, int32_t w,
                             int32_t h, int32_t *grid, uint8_t *feature);

/* Sum of squared differences of count bytes, in groups of 8, returned as soon as it exceeds
 * bound after a group. */
int32_t coarseDistance(const uint8_t *a, const uint8_t *b, int32_t count, int32_t bound);
/* The same on floats (stops when strictly greater than bound). */
float fineDistance(const float *a, const float *b, int32_t count, float bound);
/* out[l] = fineDistance(a, b[l], count, bound) for the lanes (1 .. 8) vectors b[l], bit for bit,
 * computed side by side. */
void fineDistances(const float *a, const float *const *b, int32_t lanes, int32_t count, float bound,
                   float *out);
/*
 * takeSideBySide: for the count (at most 8) vectors of a search whose bound tightens as
 * templates are taken, calls take(l, d) in the order of l with d the distance of vector l
 * under the bound in force when it is taken, exactly as one call at a time would give it.
 * distances(vecs, n, bound, out) computes n lanes side by side with one bound; after a take
 * changes the bound, the rest are computed again with the new one.
 */
template <typename Distances, typename Take>
void takeSideBySide(const float *const *vecs, int32_t count, const float &bound,
                    Distances &&distances, Take &&take) {
    float d[8];
    for (int32_t from = 0; from < count;) {
        const float first = bound;
        distances(vecs + from, count - from, first, d + from);
        int32_t l = from;
        while (l < count) {
            take(l, d[l]);
            ++l;
            if (std::memcmp(&bound, &first, sizeof first) != 0) break;
        }
        from = l;
    }
}

/*
 * takeUnderOneBound: what takeSideBySide takes, for a distance that stops only once its sum is
 * strictly above the bound (fineDistances) and a take that refuses every distance above the
 * bound in force: the lanes are computed once, under the bound at the start. A lane that
 * stopped early is above that bound and so above any tighter one; a lane that ran to its end
 * holds the full sum, which the distance under a tighter bound gives as well or replaces by a
 * partial sum that is also above that bound (a sum of squares only grows), and both are
 * refused. Not for the five-value distance: it stops when its sum reaches the bound, and its
 * take accepts a sum equal to the bound.
 */
template <typename Distances, typename Take>
void takeUnderOneBound(const float *const *vecs, int32_t count, float bound, Distances &&distances,
                       Take &&take) {
    float d[8];
    distances(vecs, count, bound, d);
    for (int32_t l = 0; l < count; ++l) take(l, d[l]);
}

/* Sum of squared differences of n floats: the n % 5 leading values one at a time, then groups
 * of 5, returned as soon as the sum reaches bound after one of them; 0 when bound is not above
 * 0. */
float fivesDistance(const float *p, const float *q, int32_t n, float bound);
/* out[l] = fivesDistance(p, q[l], n, bound) for the lanes (1 .. 8) vectors q[l], bit for bit. */
void fivesDistances(const float *p, const float *const *q, int32_t lanes, int32_t n, float bound,
                    float *out);
/* Sum of the products of count unsigned bytes. */
int32_t dotBytes(int32_t count, const uint8_t *a, const uint8_t *b);

/* t0[b] = b^0.9 / h0, t1[b] = b^0.7 / h1 (exponents as single-precision values). */
void makePowerTables(float h0, float h1, float *t0, float *t1);
/* The dictionary-space vector: power-transform the feature (t0 for the 392 histogram values,
 * t1 for the 64 profiles) into input, then out[k] = sum over j < F of rows[k][j] x input[S + j].
 * interleaved is the rows' copy made by interleaveRows with length perRow. */
void projectFeature(const uint8_t *dirFeature, const float *t0, const float *t1, float *const *rows,
                    const float *interleaved, int32_t dims, int32_t start, int32_t perRow,
                    float *input, float *out);
/* The number of floats of interleaveRows' copy of count rows of length values. */
int64_t interleavedRowsSize(int32_t count, int32_t length);
/* Copy each full group of eight rows so that value j of the eight rows lies side by side:
 * group g (rows 8g .. 8g + 7) takes out[8g x length .. 8(g + 1) x length - 1], value j of row
 * 8g + l at 8g x length + 8j + l. Rows after the last full group are not copied. */
void interleaveRows(const float *const *rows, int32_t count, int32_t length, float *out);
/* out[k] = sum over j < length of rows[k][j] x input[j], for k < count, each sum added in
 * the order of j. The full groups of eight rows are read from interleaved, the copy made by
 * interleaveRows with length stride (length <= stride), the rest from rows. */
void projectRows(const float *const *rows, const float *interleaved, int32_t stride, int32_t count,
                 const float *input, int32_t length, float *out);

}  // namespace eng

#endif
