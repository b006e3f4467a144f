/*
 * ce_classifier.h: the company-name ("ce") classifier: 6,777 classes of Japanese characters, a
 * glyph described by 574 feature bytes on a 96 x 96 image, projected to 150 values, searched
 * in three coarse stages and ranked by a quadratic discriminant.
 *
 *   Start and end   loadCeClassifier, freeCeClassifier (declared in classifiers_stage.h)
 *   Sizes           kCeClasses, kCeFeatures, kCeAxes, kCeFileAxes, kCeEigenAxes, kCePairs,
 *                   kCeCoarseCandidates, kCeFinalCandidates, kCeGlyphSide
 *   Model           CeModel, ceModel, CeKindFlag, ceKindFlags, ceAllocate
 *   Readers         readCeCoarseTable, readCeFineTable, readCeMqdfModel, readCeClassDirections,
 *                   readCeCharTable, enableAllCeClasses, readCeProjection,
 *                   buildCeLookupTables, ceCoarseMeanCode, ceCoarseWeight
 *   Features        CeGlyphStats, CeContours, extractCeFeatures, findGlyphInkBounds,
 *                   traceCeContour,
 *                   thickenGlyphHorizontally, thickenGlyphVertically, fillGlyphGaps,
 *                   traceGlyphContours, ceCurvatureClass, ceSlantMeasures, ceContourSizes
 *   Classification  CeWork, allocCeWork, clearCeWork, freeCeWork, ceProjectFeatures,
 *                   ceProjectWith, ceCoarseClassify, ceMqdfRank, ceExtractAndClassify,
 *                   ceClassOfCode
 *   Placement       eng::OwnedPict, placeGlyphImage, trimBoxToInk, trimBoxToStrongInk
 *
 * The glyph image is 96 x 96 bytes, row-major, 1 ink and 0 background. Classes are numbered 0
 * to 6776; every table is process-wide, loaded by the engine's start and freed by its end.
 */
#ifndef ENOMEN_CE_CLASSIFIER_H
#define ENOMEN_CE_CLASSIFIER_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "vktimgio.h"
#include "base/owned.h"

namespace eng {

/* The status of a glyph placement or re-reading whose box has no rows or no columns. */
constexpr int ENG_ERR_EMPTY_GLYPH_BOX = -103;
constexpr int32_t kCeClasses = 6777;
constexpr int32_t kCeFeatures = 574;
constexpr int32_t kCeAxes = 150;      /* projected values used */
constexpr int32_t kCeFileAxes = 300;  /* a projection row of the file */
constexpr int32_t kCeEigenAxes = 100; /* discriminant axes per class */
constexpr int32_t kCePairs = 15;      /* coarse entries per class */
constexpr int32_t kCeCoarseCandidates = 50;
constexpr int32_t kCeFinalCandidates = 10;
constexpr int32_t kCeGlyphSide = 96;
constexpr int32_t kCeGlyphBytes = kCeGlyphSide * kCeGlyphSide;
constexpr int32_t kCeSquareEntries = 16384;
constexpr int32_t kCeKindFlags = 60;

/* The loaded model and the lookup tables; a table not loaded is null. */
struct CeModel {
    uint32_t *coarse = nullptr;        /* classes x 15 packed entries */
    int32_t *fineMeans = nullptr;      /* classes x 150, stored with 8192 added */
    int16_t *fineWeights = nullptr;    /* classes x 150 */
    int32_t *fineBiases = nullptr;     /* classes */
    int16_t *directions = nullptr;     /* classes: 1 horizontal only, 2 vertical only */
    float *projection = nullptr;       /* 574 x 300 */
    float *axisBiases = nullptr;       /* 300 */
    float *axisScales = nullptr;       /* 300 */
    double *means = nullptr;           /* classes x 150 */
    int8_t *eigenvectors = nullptr;    /* classes x 100 x 150 */
    double *eigenWeights = nullptr;    /* classes x 100 */
    double *projectedMeans = nullptr;  /* classes x 100 */
    double *divisors = nullptr;        /* classes */
    double *addends = nullptr;         /* classes */
    char *texts = nullptr;             /* (classes + 1) x 3, NUL-terminated */
    uint16_t *codes = nullptr;         /* classes + 1 */
    int16_t *enabled = nullptr;        /* classes */
    uint8_t *blockIndex = nullptr;     /* 64 x 64 */
    int16_t *directionTable = nullptr; /* 41 x 41, [dx + 20][dy + 20] */
    int32_t *squares = nullptr;        /* kCeSquareEntries: (i - 8192)^2 */
};

extern CeModel ceModel;

/* One pair of the kind-flag table of the company-name re-reading. */
struct CeKindFlag {
    char kind;
    uint8_t flag;
};
/* The 60 pairs in their fixed order; the first pair of a kind is the one that counts. */
extern CeKindFlag ceKindFlags[kCeKindFlags];

/* The classifier's one allocation function: zero-filled bytes straight from the heap, or null.
 * In builds with VQ_FAULT_INJECTION, ceFailAllocationsAfter(n) lets the first n calls succeed
 * and refuses every later one until ceFailAllocationsAfter(-1). */
void *ceAllocate(size_t bytes);
#ifdef VQ_FAULT_INJECTION
void ceFailAllocationsAfter(long n);
#endif

/* ---- Readers of the start (1, -121 not opened, -123 short or malformed, -111 memory);
 * each frees its own tables on failure. */
int readCeCoarseTable(const std::string &templateFile);
int readCeFineTable(const std::string &templateFile);
int readCeMqdfModel(const std::string &discriminantFile);
/* Notes that class c's discriminant tables are read: the mapped file's pages are held under a
 * budget, every page let go once a card's classes would hold more. Tables that do not lie in
 * the mapping (set by a test) are not counted. */
void ceNoteDiscriminantClass(int32_t c);
int readCeClassDirections(const std::string &templateFile);
int readCeCharTable(const std::string &charTableFile);
int enableAllCeClasses();
int readCeProjection(const std::string &templateFile);
int buildCeLookupTables();
/* The coarse entry's mean code (32 .. 63) of a stored mean byte and weight (1 .. 15) of a
 * stored weight byte. */
uint32_t ceCoarseMeanCode(uint8_t meanByte);
uint32_t ceCoarseWeight(uint8_t weightByte);
/* The weighted distance of a packed coarse entry (weight k << 16 | mean code l << 10 |
 * weight m << 6 | mean code a, codes 32 .. 63, weights 1 .. 15) to an input pair of
 * quantised values u and v (0 .. 31): k (l - 32 - u)^2 + m (a - 32 - v)^2. Computed, not
 * looked up: a table of every entry less every pair would take 4 MB. */
inline int32_t ceCoarsePairDistance(uint32_t entry, int32_t u, int32_t v) {
    const auto k = static_cast<int32_t>(entry >> 16), l = static_cast<int32_t>(entry >> 10 & 63);
    const auto m = static_cast<int32_t>(entry >> 6 & 15), a = static_cast<int32_t>(entry & 63);
    const int32_t x = l - 32 - u, y = a - 32 - v;
    return k * x * x + m * y * y;
}
/* The direction code of a step of dx columns and dy rows (rows growing downwards): 0 right,
 * 30 up, 60 left, 90 down, 3 degrees a step; from the table within 20 pixels. */
int32_t ceDirectionCode(int32_t dx, int32_t dy);

/* ---- Features ---- */

struct CeGlyphStats {
    int16_t top, left, bottom, right;
    int16_t longOuter, longHole, shortOuter, shortHole;
    int16_t failed;
};

constexpr int32_t kCeMaxContours = 98;
constexpr int32_t kCeMaxPoints = 4095;

struct CeContour {
    int32_t start;  /* first point (moved forward by the chord step after the chords) */
    int32_t length; /* points, without the copies */
    int32_t kind;   /* 0 outer, 1 hole */
};

/* The work tables of one extraction; points are numbered from 1. */
struct CeContours {
    int32_t count = 0;  /* contours */
    int32_t points = 0; /* last point used */
    int32_t step = 0;   /* the chord step c */
    CeContour contours[kCeMaxContours];
    int16_t col[kCeMaxPoints + 8], row[kCeMaxPoints + 8];
    uint8_t code[kCeMaxPoints + 8]; /* (d + 5) mod 8 of the move d leaving the point */
    int16_t out[kCeMaxPoints + 8], in[kCeMaxPoints + 8], mid[kCeMaxPoints + 8],
        wide[kCeMaxPoints + 8];
    float len[kCeMaxPoints + 8];
    uint8_t curvature[kCeMaxPoints + 8];
    int32_t inkTotal = 0; /* N of the moments */
};

/* First and last rows and columns holding the value 1; top -1 when none. */
void findGlyphInkBounds(const uint8_t *glyph, CeGlyphStats *stats);
/* n one-pixel dilation steps alternating left, right, left (up, down, up); a step at the
 * image's edge is skipped. */
void thickenGlyphHorizontally(uint8_t *glyph, CeGlyphStats *stats, int32_t n);
void thickenGlyphVertically(uint8_t *glyph, CeGlyphStats *stats, int32_t n);
/* One gap-filling pass over the bounds, in place. */
void fillGlyphGaps(uint8_t *glyph, const CeGlyphStats &stats);
/* Walks one contour (kind 0 outer, 1 hole) from the seed (x, y) with the first move d0 over
 * the glyph's pixels of value 1, appending its points and then its first `copies` points again;
 * scratch (96 x 96) records the visits, 2, or 3 for a point reached by a down-right move. The
 * caller keeps the contour count below kCeMaxContours. */
void traceCeContour(const uint8_t *glyph, uint8_t *scratch, int32_t x, int32_t y, int32_t d0,
                    int32_t kind, int32_t copies, CeContours *contours);
/* Traces the contours of the bounds with chord step c: 1, or -1 (more than 98 contours). */
int traceGlyphContours(const uint8_t *glyph, const CeGlyphStats &stats, int32_t c,
                       CeContours *contours);
/* The curvature class 1 .. 5 (3 straight) of a point's chord codes. */
uint8_t ceCurvatureClass(int32_t out, int32_t in, int32_t mid);
/*
 * extractCeFeatures: the 574 features of the glyph image.
 *   in/out: glyph (cleared border, thickened, gaps filled, contour points marked 4 .. 7)
 *   out:    stats (bounds, failed), features, contours (the tables for the slant measures)
 *   Return: 1, or -1 (failed set): no ink, no contour, no contour of 7 points or more, more
 *           than 98 contours, or the last contour with its copies passing point 4094
 */
int extractCeFeatures(uint8_t *glyph, int32_t passes, CeGlyphStats *stats, uint8_t *features,
                      CeContours *contours);
/* The two slant measures (degrees from the vertical) and stroke densities of an extraction. */
void ceSlantMeasures(const CeContours &contours, const CeGlyphStats &stats, double slant[2],
                     double density[2]);
/* The long and short outer and hole contour counts of an extraction. */
void ceContourSizes(const CeContours &contours, CeGlyphStats *stats);

/* ---- Classification ---- */

struct CeWork {
    uint8_t *features;      /* 574 */
    uint8_t *projected;     /* 150 */
    int32_t *coarseClasses; /* 50 each */
    int32_t *coarseDists;
    int32_t *mqdfClasses; /* 10 each */
    int32_t *mqdfDists;
    int32_t *finalClasses; /* 10 each */
    int32_t *finalDists;
};

/* Allocates the arrays (engine memory): 1, or -111 with nothing kept. */
int allocCeWork(CeWork *work);
void clearCeWork(CeWork *work);
void freeCeWork(CeWork *work);

/* The 150 projected values 0 .. 127 of 574 features. */
void ceProjectFeatures(const uint8_t *features, uint8_t *projected);
/* The same with a projection of the file's layout (574 rows of 300, 300 biases and scales)
 * that is not the loaded one. */
void ceProjectWith(const uint8_t *features, const float *projection, const float *biases,
                   const float *scales, uint8_t *projected);
/* The three coarse stages, the fine distance of the kept classes and the discriminant ranking
 * of the best ten; writingType 1 horizontal, 2 vertical. Returns m, the coarse candidates. */
int ceCoarseClassify(const uint8_t *projected, int32_t writingType, int32_t *coarseClasses,
                     int32_t *coarseDists, int32_t *mqdfClasses, int32_t *mqdfDists);
/* Re-orders n (at most 10) classes by their discriminant distance. */
void ceMqdfRank(const uint8_t *projected, const int32_t *classes, int32_t n, int32_t *rankedClasses,
                int32_t *rankedDists);
/* The discriminant distance of one class (double precision, not clamped). */
double ceMqdfDistance(const uint8_t *projected, int32_t cls);
/*
 * ceExtractAndClassify: features, coarse search, discriminant and combined ranking of a glyph.
 *   in/out: glyph (changed by the features); stats
 *   out:    work (features, projected, the three lists), slant, density (two each)
 *   Return: m, the coarse candidates (0 .. 50), or -1 when the features failed
 */
int ceExtractAndClassify(CeGlyphStats *stats, uint8_t *glyph, int32_t passes, CeWork *work,
                         int32_t wanted, int32_t writingType, double slant[2], double density[2]);
/* The first class of the code (small kana folded) allowed in the writing type, or -1. */
int32_t ceClassOfCode(uint16_t code, int32_t writingType);

/* ---- Placement of a character on the glyph image ---- */

/*
 * placeGlyphImage: copies the box (inclusive) of a 0/1 8-bit page to rows and columns 1 on of
 * the glyph image, shrunk to 64 pixels on its longer side when larger.
 *   out: height, width (placed), scale (64 / the longer side)
 *   Return: 1, -103 (empty box), -111, or a status of the image library
 * Notes:
 *   1. Pixels of the box outside the page count as background.
 */
int placeGlyphImage(const CPict *page, int32_t top, int32_t bottom, int32_t left, int32_t right,
                    uint8_t *glyph, int32_t *height, int32_t *width, double *scale);
/* Shrink the box to the first and last rows and columns holding ink (any non-zero pixel;
 * values of 128 and more for the strong form): 1, or 0 when the box is empty or holds no ink
 * (the box then stays as it is). */
int trimBoxToInk(const CPict *image, int32_t *top, int32_t *bottom, int32_t *left, int32_t *right);
int trimBoxToStrongInk(const CPict *image, int32_t *top, int32_t *bottom, int32_t *left,
                       int32_t *right);

}  // namespace eng

#endif
