/*
 * ce_features.cpp: the ce classifier's 574 features of a 96 x 96 glyph image.
 *
 *   Glyph preparation   findGlyphInkBounds, thickenGlyphHorizontally, thickenGlyphVertically,
 *                       fillGlyphGaps
 *   Contours            traceCeContour, traceGlyphContours, ceCurvatureClass
 *   The pass            extractCeFeatures
 *   After the pass      ceSlantMeasures, ceContourSizes
 *
 * The glyph is moment-normalised onto a 64 x 64 frame: block densities come from the frame,
 * contour and edge features are counted by frame band. Every contour point carries its move
 * code; chords of c points around it give its direction codes and its curvature class. The
 * tables of one extraction are of fixed size (98 contours, 4095 points), so nothing is
 * allocated.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "ce_classifier.h"

namespace eng {

namespace {

/* The eight moves: 0 down, 1 down-right, 2 right, 3 up-right, 4 up, 5 up-left, 6 left,
 * 7 down-left (rows growing downwards). */
constexpr int32_t kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int32_t kDy[8] = {1, 1, 0, -1, -1, -1, 0, 1};
// Contours below this length get no chords, curvature, shares or slant, but their points still
// mark edges in edgeCrossingFeatures.
constexpr int32_t kMinUsable = 7;
// Rounded on purpose-built terms of this file: every slant angle goes through it, so a more exact
// value would shift the results slightly.
constexpr double kPi = 3.1416;
constexpr double kNoSlant = 1.4210854715202004e-14;

/* The moment normalisation of one extraction. */
struct Frame {
    // rx and ry are frame cells per glyph pixel; sx and sy are the ink's standard deviations,
    // after the floor and the stretch limit in normaliseGlyphMoments.
    double rx = 0, ry = 0, sx = 0, sy = 0;
    // Frame cell to glyph pixel, read by the block densities.
    int32_t colmap[64], rowmap[64];
    // The opposite way, glyph pixel to frame cell, read by the contour and edge counters.
    int32_t xmap[kCeGlyphSide], ymap[kCeGlyphSide];
};

// The cast is reached only for values strictly between the limits, so it cannot overflow.
int32_t clampInt(double v, int32_t lo, int32_t hi) {
    if (!(v > lo)) return lo; /* also a value that is not a number */
    if (v >= hi) return hi;
    return static_cast<int32_t>(v);
}

// Cuts the fraction off and limits to 0 .. 127: 3.9 gives 3, 200 gives 127.
uint8_t capped(double v) {
    if (!(v > 0)) return 0;
    return v >= 127 ? 127 : static_cast<uint8_t>(v);
}

/* Moments over the bounds; false when there is no ink. */
bool normaliseGlyphMoments(const uint8_t *glyph, const CeGlyphStats &s, Frame *f,
                           int32_t *inkTotal) {
    // Pixels are weighted by their value. The sums give mean and variance, and the scales follow
    // from making one standard deviation 15 frame cells long.
    double n = 0, sumX = 0, sumY = 0, sumXX = 0, sumYY = 0;
    for (int32_t y = s.top; y <= s.bottom; ++y) {
        for (int32_t x = s.left; x <= s.right; ++x) {
            const double v = glyph[y * kCeGlyphSide + x];
            n += v;
            sumX += v * x;
            sumY += v * y;
            sumXX += v * x * x;
            sumYY += v * y * y;
        }
    }
    *inkTotal = static_cast<int32_t>(n);
    // Without ink the means below would divide by zero.
    if (n == 0) return false;
    const double mx = sumX / n, my = sumY / n;
    // The inner maximum keeps a tiny negative rounding result out of the root; the 0.5 floor
    // limits the scale to 30 cells per pixel.
    f->sx = std::max(std::sqrt(std::max(sumXX / n - mx * mx, 0.0)), 0.5);
    f->sy = std::max(std::sqrt(std::max(sumYY / n - my * my, 0.0)), 0.5);
    f->rx = 15 / f->sx;
    f->ry = 15 / f->sy;
    // A very flat glyph is not stretched fully to the square frame. With rx = 1 and ry = 6 the
    // factor is 1 + 3 / 6 = 1.5, so ry falls to 4; from a ratio of 9 on the factor stays at 2. The
    // reduced ratio does not drop below 3, so the mirrored test for narrow glyphs cannot then fire
    // as well.
    if (f->ry > 3 * f->rx) {
        f->sy *= std::min(2.0, 1 + (f->ry / f->rx - 3) / 6);
        f->ry = 15 / f->sy;
    }
    if (f->rx > 3 * f->ry) {
        f->sx *= std::min(2.0, 1 + (f->rx / f->ry - 3) / 6);
        f->rx = 15 / f->sx;
    }
    // The glyph position of frame cell 0, placed so that cell 32 falls on the ink's mean. With mx
    // = 40 and rx = 1, a starts at 8.5 and cell 32 reads column 40.
    double a = mx + 0.5 - 32 / f->rx, b = my + 0.5 - 32 / f->ry;
    for (int32_t k = 0; k < 64; ++k) {
        // Cells beyond the glyph are clamped to its outermost columns and rows, which
        // extractCeFeatures has cleared, so they count as background.
        f->colmap[k] = clampInt(std::trunc(a), 0, kCeGlyphSide - 1);
        f->rowmap[k] = clampInt(std::trunc(b), 0, kCeGlyphSide - 1);
        a += 1 / f->rx;
        b += 1 / f->ry;
    }
    for (int32_t i = 0; i < kCeGlyphSide; ++i) {
        f->xmap[i] = clampInt(std::trunc((i - mx) * f->rx + 32 + 0.5), 0, 63);
        f->ymap[i] = clampInt(std::trunc((i - my) * f->ry + 32 + 0.5), 0, 63);
    }
    return true;
}

void blockDensityFeatures(const uint8_t *glyph, const Frame &f, uint8_t *features) {
    // One counter for each 8 x 8 block of frame cells, row by row.
    int32_t counts[64] = {};
    for (int32_t k = 0; k < 64; ++k) {
        const uint8_t *row = glyph + f.rowmap[k] * kCeGlyphSide;
        for (int32_t l = 0; l < 64; ++l) {
            if (row[f.colmap[l]] != 0) ++counts[8 * (k / 8) + l / 8];
        }
    }
    // A fully inked block counts 64 and gives 128 / 3 = 42, the largest value here.
    for (int32_t b = 0; b < 64; ++b) features[b] = static_cast<uint8_t>(2 * counts[b] / 3);
}

/* The direction code of the chord from point p to point j (to j - 1 when they coincide). */
int32_t chordCode(const CeContours &t, int32_t p, int32_t j, double *length) {
    int32_t dx = t.col[j] - t.col[p], dy = t.row[j] - t.row[p];
    // On a short or folded contour both ends can be the same pixel, which has no direction; the
    // point before j is used instead, and the length is taken from that chord too.
    if (dx == 0 && dy == 0) {
        dx = t.col[j - 1] - t.col[p];
        dy = t.row[j - 1] - t.row[p];
    }
    if (length != nullptr) *length = std::sqrt(static_cast<double>(dx * dx + dy * dy));
    return ceDirectionCode(dx, dy);
}

/* Chords and curvature classes; moves every contour's start forward by c. */
void contourDirectionCodes(CeContours *t) {
    const int32_t c = t->step;
    for (int32_t n = 0; n < t->count; ++n) {
        CeContour &contour = t->contours[n];
        const int32_t old = contour.start;
        // Moved before the length test, so that forEachPoint finds short contours at the same
        // offset as long ones. A second call on the same tables would move the starts again.
        contour.start = old + c;
        const int32_t L = contour.length;
        if (L < kMinUsable) continue;
        // The chords need the 4 * c copied points behind the contour. With L = 10 and c = 3, k
        // ends at 18 and j at old + 21, which is the last of the 22 stored points.
        for (int32_t k = 0; k <= L - 1 + 3 * c; ++k) {
            const int32_t p = old + k, j = p + c;
            double length = 0;
            const auto e = static_cast<int16_t>(chordCode(*t, p, j, &length));
            t->out[p] = e;
            // One chord serves three points: it leaves p, arrives at p + c and is centred on p +
            // (c + 1) / 2, for c = 3 on p + 2.
            t->in[p + c] = e;
            t->mid[p + (c + 1) / 2] = e;
            t->len[p + (c + 1) / 2] = static_cast<float>(length);
            // The wide chord runs from c points before p to c points after it, so it has to wait
            // until k has passed c.
            if (k > c) t->wide[p] = static_cast<int16_t>(chordCode(*t, p - c, j, nullptr));
        }
        // These L points lie 2 * c behind the traced start, where the leaving, arriving and
        // centred chords have all been stored. Points outside this window keep class 0.
        for (int32_t k = 0; k < L; ++k) {
            const int32_t p = contour.start + c + k;
            t->curvature[p] = ceCurvatureClass(t->out[p], t->in[p], t->mid[p]);
        }
    }
}

// A code is a step of 3 degrees, so 30 codes make a quarter turn; the upper limits are inclusive.
int32_t quadrantOf(int32_t code) {
    if (code <= 30) return 0;
    if (code <= 60) return 1;
    if (code <= 90) return 2;
    return 3;
}

/* Calls f(point) for the points s + c + k, k < L, of every contour (of 7 points or more when
 * usableOnly). */
template <class F>
void forEachPoint(const CeContours &t, bool usableOnly, F f) {
    // Valid only after contourDirectionCodes has moved the starts. The window is exactly one
    // contour long, so although it begins in mid-contour and ends in the copies, it meets each
    // traced point once.
    for (int32_t n = 0; n < t.count; ++n) {
        const CeContour &contour = t.contours[n];
        if (usableOnly && contour.length < kMinUsable) continue;
        for (int32_t k = 0; k < contour.length; ++k) f(contour.start + t.step + k);
    }
}

void contourDirectionFeatures(const CeContours &t, const Frame &f, uint8_t *features) {
    // Counters 0 .. 63 hold move axes, 64 .. 127 the wide directions of classes 1 and 2, and 134
    // .. 197 those of classes 4 and 5. In each group the first 32 go by column band and the next
    // 32 by row band, four to a band.
    double F[198] = {};
    const double diagonal = std::sqrt((f.rx * f.rx + f.ry * f.ry) / 2);
    forEachPoint(t, true, [&](int32_t p) {
        const int32_t x = f.xmap[t.col[p]], y = f.ymap[t.row[p]];
        // Opposite moves share an axis: left and right are stored as codes 3 and 7 and both give
        // 3, up and down as 1 and 5 and both give 1.
        const int32_t axis = t.code[p] % 4;
        static constexpr int32_t kGroup[4] = {1, 2, 3, 0};
        const int32_t g = kGroup[axis];
        // Weights a move by its size in the frame, so that a small and a large image of one glyph
        // give similar counts. Diagonal moves take the root mean square of the two scales.
        const double weight = axis == 3 ? f.rx : (axis == 1 ? f.ry : diagonal);
        F[4 * (x / 8) + g] += weight;
        F[32 + 4 * (y / 8) + g] += weight;
        const uint8_t cls = t.curvature[p];
        // Class 3 is a straight run, which has no curve to record.
        if (cls != 3) {
            const int32_t q = quadrantOf(t.wide[p]);
            const int32_t base = cls <= 2 ? 64 : 134;
            F[base + 4 * (x / 8) + q] += 4;
            F[base + 32 + 4 * (y / 8) + q] += 4;
        }
    });
    for (int32_t i = 0; i < 198; ++i) features[64 + i] = capped(std::min(127.0, F[i]));
}

void curvatureShareFeatures(const CeContours &t, uint8_t *features) {
    int32_t counts[6] = {};
    int32_t total = 0;
    forEachPoint(t, true, [&](int32_t p) {
        ++counts[t.curvature[p] <= 5 ? t.curvature[p] : 0];
        ++total;
    });
    auto share = [total](int32_t count) {
        // The share in 64ths, rounded to nearest: 3 points of 10 give (192 + 5) / 10 = 19.
        return total == 0 ? 0 : (64 * count + total / 2) / total;
    };
    features[194] = static_cast<uint8_t>(share(counts[3]));
    features[195] = static_cast<uint8_t>(share(counts[1] + counts[5]));
    features[196] = static_cast<uint8_t>(share(counts[2]));
    features[197] = static_cast<uint8_t>(share(counts[4]));
}

/* An edge met by a scan: its position along the scan and its class U. */
struct Edge {
    // The position is a glyph column or row, not a frame cell; the class is 0 .. 2.
    int32_t at, cls;
};

/* Row-scan class: code 0 -> 1, 1 -> 0, 2 and 3 -> 2; column-scan class: 0 and 1 -> 1,
 * 2 -> 2, 3 -> 0. A pixel without a mark is taken as class 2. */
int32_t rowEdgeClass(uint8_t pixel) {
    if (pixel < 4) return 2;
    static constexpr int32_t kClass[4] = {1, 0, 2, 2};
    return kClass[(pixel - 4) % 4];
}
int32_t columnEdgeClass(uint8_t pixel) {
    if (pixel < 4) return 2;
    static constexpr int32_t kClass[4] = {1, 1, 2, 0};
    return kClass[(pixel - 4) % 4];
}

/*
 * Scans one line (a row or a column) of the bounds: at(i) the pixel at position i of
 * first .. last. Left (top) edges are ink pixels above 3 entered from outside; right (bottom)
 * edges the last pixel before background, or a pixel above 3 at the last position.
 */
template <class At, class ClassOf>
void scanLine(int32_t first, int32_t last, At at, ClassOf classOf, Edge *starts, Edge *ends,
              int32_t *count) {
    bool inside = false;
    int32_t n = 0;
    for (int32_t i = first; i <= last; ++i) {
        const uint8_t v = at(i);
        if (!inside) {
            if (v > 3) {
                starts[n] = {i, classOf(v)};
                inside = true;
            }
        } else if (v == 0) {
            ends[n++] = {i - 1, classOf(at(i - 1))};
            inside = false;
        }
        // Comes after the opening test, so that a run of one pixel at the last position is both
        // opened and closed. A run still open on an unmarked last pixel is not counted.
        if (inside && i == last && v > 3) {
            ends[n++] = {i, classOf(v)};
            inside = false;
        }
    }
    *count = n;
}

/* Adds one scanned line's edges to the counters (base 0 / 96, bandBase 192 / 252). */
void addLineEdges(double *G, int32_t base, int32_t bandBase, int32_t band, const Edge *starts,
                  const Edge *ends, int32_t t, const int32_t *bandOf, double weight) {
    // Each base holds 4 bands of 6 edge kinds (3 end classes, then 3 start classes) by 4 partners,
    // 96 counters. The partner is the class of the edge across the gap, or 3 where no run follows
    // or precedes. Each bandBase holds 15 counters per scan band.
    if (t < 1) return;
    const Edge &last = ends[t - 1];
    G[base + 4 * (6 * bandOf[last.at] + last.cls) + 3] += weight;
    G[bandBase + 15 * band + 4 * last.cls + 3] += weight;
    // Every gap is counted from both sides. An end of class 1 in band 2 facing a start of class 0
    // in band 3 adds to base + 4 * 13 + 0 = base + 52 and to base + 4 * 21 + 1 = base + 85.
    for (int32_t k = 0; k + 1 < t; ++k) {
        const int32_t u1 = ends[k].cls, u2 = starts[k + 1].cls;
        G[base + 4 * (6 * bandOf[ends[k].at] + u1) + u2] += weight;
        G[bandBase + 15 * band + 4 * u1 + u2] += weight;
        G[base + 4 * (6 * bandOf[starts[k + 1].at] + 3 + u2) + u1] += weight;
    }
    const Edge &first = starts[0];
    G[base + 4 * (6 * bandOf[first.at] + 3 + first.cls) + 3] += weight;
    G[bandBase + 15 * band + 12 + first.cls] += weight;
}

void edgeCrossingFeatures(uint8_t *glyph, const CeGlyphStats &s, const CeContours &t,
                          const Frame &f, uint8_t *features) {
    // Overwrites contour ink with marks 4 .. 7 in the caller's glyph, short contours included. The
    // tracing and filling code looks for the value 1, so this has to come after it.
    forEachPoint(t, false, [&](int32_t p) {
        glyph[t.row[p] * kCeGlyphSide + t.col[p]] = static_cast<uint8_t>(4 + t.code[p] % 4);
    });
    double G[312] = {};
    int32_t xband[kCeGlyphSide], yband[kCeGlyphSide];
    for (int32_t i = 0; i < kCeGlyphSide; ++i) {
        // Four bands of 16 frame cells.
        xband[i] = f.xmap[i] / 16;
        yband[i] = f.ymap[i] / 16;
    }
    Edge starts[kCeGlyphSide], ends[kCeGlyphSide];
    int32_t t1 = 0;
    for (int32_t y = s.top; y <= s.bottom; ++y) {
        const uint8_t *row = glyph + y * kCeGlyphSide;
        scanLine(
            s.left, s.right, [row](int32_t x) { return row[x]; }, rowEdgeClass, starts, ends, &t1);
        // A glyph row covers ry frame rows, hence the weight; columns use rx in the same way.
        addLineEdges(G, 0, 192, yband[y], starts, ends, t1, xband, f.ry);
    }
    for (int32_t x = s.left; x <= s.right; ++x) {
        scanLine(
            s.top, s.bottom, [glyph, x](int32_t y) { return glyph[y * kCeGlyphSide + x]; },
            columnEdgeClass, starts, ends, &t1);
        addLineEdges(G, 96, 252, xband[x], starts, ends, t1, yband, f.rx);
    }
    // Fills 262 .. 573, the end of the vector.
    for (int32_t i = 0; i < 312; ++i) features[262 + i] = capped(G[i]);
}

int fail(CeGlyphStats *stats) {
    stats->failed = 1;
    return -1;
}

}  // namespace

void findGlyphInkBounds(const uint8_t *glyph, CeGlyphStats *s) {
    // The bounds are inclusive, and a top of -1 tells the caller that no pixel has the value 1.
    s->top = s->left = s->bottom = s->right = -1;
    for (int32_t y = 0; y < kCeGlyphSide; ++y) {
        for (int32_t x = 0; x < kCeGlyphSide; ++x) {
            if (glyph[y * kCeGlyphSide + x] != 1) continue;
            if (s->top < 0) {
                s->top = s->bottom = static_cast<int16_t>(y);
                s->left = s->right = static_cast<int16_t>(x);
                continue;
            }
            s->bottom = static_cast<int16_t>(y);
            s->left = static_cast<int16_t>(std::min<int32_t>(s->left, x));
            s->right = static_cast<int16_t>(std::max<int32_t>(s->right, x));
        }
    }
}

void thickenGlyphHorizontally(uint8_t *glyph, CeGlyphStats *s, int32_t n) {
    // Even steps grow to the left and odd steps to the right, so n = 2 adds one column on either
    // side.
    for (int32_t step = 0; step < n; ++step) {
        if (step % 2 == 0) {
            // Column 0 has to stay empty for the neighbour reads of the later steps, so growth
            // there is skipped and the glyph may remain narrower than asked.
            if (s->left < 2) continue;
            for (int32_t y = s->top; y <= s->bottom; ++y) {
                // Runs away from the side being written, so that a new pixel is not read again and
                // smeared further; the other direction runs backwards for the same reason.
                for (int32_t x = s->left; x <= s->right; ++x) {
                    if (glyph[y * kCeGlyphSide + x] == 1) glyph[y * kCeGlyphSide + x - 1] = 1;
                }
            }
            --s->left;
        } else {
            if (s->right > kCeGlyphSide - 3) continue;
            for (int32_t y = s->top; y <= s->bottom; ++y) {
                for (int32_t x = s->right; x >= s->left; --x) {
                    if (glyph[y * kCeGlyphSide + x] == 1) glyph[y * kCeGlyphSide + x + 1] = 1;
                }
            }
            ++s->right;
        }
    }
}

void thickenGlyphVertically(uint8_t *glyph, CeGlyphStats *s, int32_t n) {
    for (int32_t step = 0; step < n; ++step) {
        if (step % 2 == 0) {
            // Same rule as for the columns: row 0 stays empty.
            if (s->top < 2) continue;
            for (int32_t x = s->left; x <= s->right; ++x) {
                for (int32_t y = s->top; y <= s->bottom; ++y) {
                    if (glyph[y * kCeGlyphSide + x] == 1) glyph[(y - 1) * kCeGlyphSide + x] = 1;
                }
            }
            --s->top;
        } else {
            if (s->bottom > kCeGlyphSide - 3) continue;
            for (int32_t x = s->left; x <= s->right; ++x) {
                for (int32_t y = s->bottom; y >= s->top; --y) {
                    if (glyph[y * kCeGlyphSide + x] == 1) glyph[(y + 1) * kCeGlyphSide + x] = 1;
                }
            }
            ++s->bottom;
        }
    }
}

void fillGlyphGaps(uint8_t *glyph, const CeGlyphStats &s) {
    for (int32_t x = s.left; x <= s.right; ++x) {
        for (int32_t y = s.top; y <= s.bottom; ++y) {
            uint8_t &v = glyph[y * kCeGlyphSide + x];
            if (v == 1) continue;
            // A background pixel needs five inked neighbours of value 1 to be filled, while a
            // pixel of value 2 or more passes by its own weight. Filling is done in place, so a
            // filled pixel already counts for those after it in the same pass.
            int32_t sum = 3 * v;
            for (int32_t d = 0; d < 8; ++d) sum += glyph[(y + kDy[d]) * kCeGlyphSide + x + kDx[d]];
            if (sum > 4) v = 1;
        }
    }
}

void traceCeContour(const uint8_t *glyph, uint8_t *scratch, int32_t x, int32_t y, int32_t d0,
                    int32_t kind, int32_t copies, CeContours *t) {
    auto ink = [glyph](int32_t px, int32_t py) { return glyph[py * kCeGlyphSide + px] == 1; };
    CeContour &contour = t->contours[t->count++];
    // Points are numbered from 1 across all contours; entry 0 stays unused.
    contour.start = t->points + 1;
    contour.length = 0;
    contour.kind = kind;
    int32_t cx = x, cy = y, d = d0, entered = -1;
    for (;;) {
        const int32_t p = ++t->points;
        t->col[p] = static_cast<int16_t>(cx);
        t->row[p] = static_cast<int16_t>(cy);
        // The move that leaves the point, turned by five eighths: down (0) is stored as 5, right
        // (2) as 7.
        t->code[p] = static_cast<uint8_t>((d + 5) % 8);
        /* A point reached by a down-right move is marked 3, so that it is never taken for the
         * seed of a hole it already lies on. */
        uint8_t &mark = scratch[cy * kCeGlyphSide + cx];
        if (mark != 3) mark = entered == 1 ? 3 : 2;
        ++contour.length;
        if (t->points >= kCeMaxPoints) break;
        cx += kDx[d];
        cy += kDy[d];
        entered = d;
        // Tries the moves in rising order from entered + 6. After a move right (2) it tries 0, 1,
        // 2, and so on; the way back, 6, comes seventh, so at the tip of a stroke the walk turns
        // round.
        for (int32_t i = 1; i <= 8; ++i) {
            const int32_t next = (entered + 5 + i) % 8;
            if (ink(cx + kDx[next], cy + kDy[next])) {
                d = next;
                break;
            }
        }
        // Returning to the start pixel is not enough, since a walk can pass through it where
        // strokes meet; it must also be about to leave by the first move.
        if (cx == x && cy == y && d == d0) break;
    }
    /* The first points again behind the last, read forward so that a short contour repeats
     * itself. */
    for (int32_t i = 0; i < copies && t->points < kCeMaxPoints; ++i) {
        const int32_t from = contour.start + i, to = ++t->points;
        t->col[to] = t->col[from];
        t->row[to] = t->row[from];
        t->code[to] = t->code[from];
    }
}

int traceGlyphContours(const uint8_t *glyph, const CeGlyphStats &s, int32_t c, CeContours *t) {
    t->count = 0;
    t->points = 0;
    t->step = c;
    /* The scratch copy: 1 ink not yet visited, 2 visited, 3 visited, reached down-right. */
    uint8_t scratch[kCeGlyphSide * kCeGlyphSide];
    for (int32_t i = 0; i < kCeGlyphSide * kCeGlyphSide; ++i) scratch[i] = glyph[i] != 0 ? 1 : 0;
    auto ink = [glyph](int32_t x, int32_t y) { return glyph[y * kCeGlyphSide + x] == 1; };
    for (int32_t y = s.top; y <= s.bottom; ++y) {
        for (int32_t x = s.left; x <= s.right; ++x) {
            const uint8_t here = scratch[y * kCeGlyphSide + x];
            // A contour can begin only at ink with background on its left.
            if (here == 0 || scratch[y * kCeGlyphSide + x - 1] != 0) continue;
            // Ink up-left of that background pixel suggests the edge of a hole; background there
            // suggests the top of an outer contour.
            const bool hole = scratch[(y - 1) * kCeGlyphSide + x - 1] != 0;
            // An outer contour needs an unvisited pixel. A hole may begin on a pixel marked 2,
            // because a thin stroke can share pixels between its outer and inner contour.
            if (hole ? here == 3 : here != 1) continue;
            int32_t d0 = -1;
            for (int32_t i = 0; i < 8 && d0 < 0; ++i) {
                const int32_t d = (7 + i) % 8;
                if (ink(x + kDx[d], y + kDy[d])) d0 = d;
            }
            // A lone pixel has no move to make and gets no contour.
            if (d0 < 0) continue;
            if (t->count == kCeMaxContours) return -1;
            traceCeContour(glyph, scratch, x, y, d0, hole ? 1 : 0, 4 * c, t);
        }
    }
    return 1;
}

uint8_t ceCurvatureClass(int32_t out, int32_t in, int32_t mid) {
    // The turn from the arriving to the leaving chord, brought into 0 .. 119; the added 120 keeps
    // the remainder from going negative.
    const int32_t t = (out - in + 120) % 120;
    if (t == 0) return 3;
    if (t <= 12 || t >= 108) {
        // Small turns count as straight if the middle chord agrees with the mean direction,
        // compared modulo a half turn. For out = 5 and in = 119, t is 6 and the plain mean 62
        // points the opposite way, but 62 % 60 = 2 is the right axis. A gap above 47 is a near
        // match across the wrap.
        const int32_t a = ((out + in) / 2) % 60, m = mid % 60;
        const int32_t gap = a > m ? a - m : m - a;
        if (gap < 13 || gap > 47) return 3;
    }
    if (t <= 45) return 4;
    if (t <= 60) return 5;
    if (t <= 74) return 1;
    return 2;
}

int extractCeFeatures(uint8_t *glyph, int32_t passes, CeGlyphStats *s, uint8_t *features,
                      CeContours *t) {
    *s = CeGlyphStats{};
    // Cleared first, but a failure after blockDensityFeatures leaves the densities in the vector,
    // so the return value has to be checked.
    std::memset(features, 0, kCeFeatures);
    t->count = t->points = 0;
    // The empty border lets the gap filling, the tracing and the frame maps read neighbours
    // without leaving the glyph.
    for (int32_t i = 0; i < kCeGlyphSide; ++i) {
        glyph[i] = glyph[(kCeGlyphSide - 1) * kCeGlyphSide + i] = 0;
        glyph[i * kCeGlyphSide] = glyph[i * kCeGlyphSide + kCeGlyphSide - 1] = 0;
    }
    findGlyphInkBounds(glyph, s);
    if (s->top < 0) return fail(s);
    // Brings the width to three pixels: one column asks for two steps, two columns for one.
    if (s->right - s->left <= 1) thickenGlyphHorizontally(glyph, s, 2 - (s->right - s->left));
    if (s->bottom - s->top <= 1) thickenGlyphVertically(glyph, s, 2 - (s->bottom - s->top));
    for (int32_t pass = 0; pass < passes; ++pass) fillGlyphGaps(glyph, *s);

    Frame f;
    if (!normaliseGlyphMoments(glyph, *s, &f, &t->inkTotal)) return fail(s);
    blockDensityFeatures(glyph, f, features);
    const int32_t w = s->right - s->left + 1, h = s->bottom - s->top + 1;
    // Sixteen times height over width, rounded: w = 20 and h = 30 give (10 + 480) / 20 = 24.
    const auto aspect = static_cast<uint8_t>(std::min((w / 2 + 16 * h) / w, 127));
    const uint8_t spread = capped(std::trunc(16 * f.sy / f.sx));
    // The chord step grows as the scale falls, that is for larger glyphs: a scale sum of 1 gives
    // 6, and a sum of 4 gives the minimum of 3.
    const int32_t c = std::max(3, static_cast<int32_t>(std::trunc(6 / (f.rx + f.ry) + 0.5)));

    /* The walk reads the glyph as it is now; the scratch copy records the visits. */
    if (traceGlyphContours(glyph, *s, c, t) != 1 || t->count == 0) return fail(s);
    bool usable = false;
    for (int32_t n = 0; n < t->count; ++n) usable |= t->contours[n].length >= kMinUsable;
    const CeContour &last = t->contours[t->count - 1];
    // The last contour ends furthest along the tables, so if its points and 4 * c copies fit, the
    // chords of all the others do too.
    if (!usable || last.start + 4 * c + last.length > kCeMaxPoints - 1) return fail(s);

    // contourDirectionCodes sets classes only inside its windows, and ceSlantMeasures also reads
    // the neighbours, so old values must not remain.
    std::memset(t->curvature, 0, sizeof t->curvature);
    contourDirectionCodes(t);
    contourDirectionFeatures(*t, f, features);
    /* The direction counters 128 .. 133 never reach the vector: these places hold the shape
     * measures. */
    features[192] = aspect;
    // Must follow contourDirectionFeatures, which writes over 192 .. 197 as well; the same holds
    // for the curvature shares.
    features[193] = spread;
    curvatureShareFeatures(*t, features);
    edgeCrossingFeatures(glyph, *s, *t, f, features);
    return 1;
}

void ceSlantMeasures(const CeContours &t, const CeGlyphStats &s, double slant[2],
                     double density[2]) {
    // Slant and density come in two forms: index 0 from a histogram of all straight points, index
    // 1 from stricter points weighted by chord length. Needs the tables as extractCeFeatures
    // leaves them.
    int32_t hist[60] = {};
    double cx = 0, cy = 0;
    int32_t n = 0;
    auto cosOf = [](int32_t d) {
        return d == 21 ? 0.4539882087432479 : std::cos(3 * d * kPi / 180);
    };
    auto sinOf = [](int32_t d) {
        return d == 21 ? 0.8910076915055768 : std::sin(3 * d * kPi / 180);
    };
    forEachPoint(t, true, [&](int32_t p) {
        if (t.curvature[p] != 3) return;
        int32_t d = t.mid[p];
        // Folds opposite directions together, as a stroke's two sides are walked in opposite ways.
        if (d >= 60) d -= 60;
        if (d < 0 || d >= 60) return;
        ++hist[d];
        // The neighbours must be straight too. The first and last points of a window have a
        // neighbour of class 0, so they count in the histogram only.
        if (t.curvature[p - 1] != 3 || t.curvature[p + 1] != 3 || d < 21 || d > 36) return;
        if (d == 21 && (t.mid[p - 1] <= 21 || t.mid[p + 1] <= 21)) return;
        cx += t.len[p] * cosOf(d);
        cy += t.len[p] * sinOf(d);
        ++n;
    });
    double hx = 0, hy = 0;
    int32_t total = 0;
    // The histogram covers codes 21 .. 39, 63 to 117 degrees, a little wider than the limit of 36
    // used for single points.
    for (int32_t d = 21; d <= 39; ++d) {
        hx += hist[d] * cosOf(d);
        hy += hist[d] * sinOf(d);
        total += hist[d];
    }
    const double h = s.bottom - s.top + 1;
    // Degrees away from upright, without the side of the lean: codes 25 and 35, at 75 and 105
    // degrees, both give about 15.
    slant[0] = hx == 0 ? kNoSlant : 90 - std::fabs(std::atan(hy / hx)) * 180 / kPi;
    slant[1] = cx == 0 ? kNoSlant : 90 - std::fabs(std::atan(cy / cx)) * 180 / kPi;
    // An upright stroke has two sides of about h points each, so dividing by 2 * h gives roughly
    // the number of such strokes.
    density[0] = total / (2 * h);
    density[1] = n / (2 * h);
}

void ceContourSizes(const CeContours &t, CeGlyphStats *s) {
    s->longOuter = s->longHole = s->shortOuter = s->shortHole = 0;
    int64_t total = 0;
    for (int32_t n = 0; n < t.count; ++n) total += t.contours[n].length;
    // With no contour points the four counts stay at zero and the division below is avoided.
    if (total == 0) return;
    // Twice the ink over the contour length approximates the stroke width, so the limit is three
    // widths: 600 ink and 400 points give 3 * 3 = 9, and a contour of exactly 9 points is still
    // short.
    const auto threshold =
        static_cast<int32_t>(3 * (2.0 * t.inkTotal / static_cast<double>(total)));
    for (int32_t n = 0; n < t.count; ++n) {
        const CeContour &c = t.contours[n];
        const bool isLong = c.length > threshold;
        int16_t &count = c.kind == 1 ? (isLong ? s->longHole : s->shortHole)
                                     : (isLong ? s->longOuter : s->shortOuter);
        ++count;
    }
}

}  // namespace eng
