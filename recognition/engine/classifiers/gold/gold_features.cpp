/*
 * gold_features.cpp: the gold classifier's 574 feature bytes of a glyph on the grid.
 *
 *   Tables       prepareGoldFeatureTables, goldMeshCell, goldAngleCode
 *   Contours     traceGridContours, classifyContourPoints
 *   Features     accumulateDirectionFeatures, countStepDirections, accumulateCrossingFeatures
 *   The pass     extractGoldFeatures, extractCjkFeatures, extractGridFeatures
 *   Thickening   thickenGridInk
 *
 * The contours are traced on the thickened grid; every point carries the direction of the step
 * that leaves it. Chords of u steps around each point tell straight stretches from left and
 * right turns; positions are taken through the moment maps, so the features do not depend on
 * where on the grid or how large the glyph is.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gold_classifier.h"
#include "vktalloc9.h"

namespace eng {

namespace {

constexpr int32_t kAngleReach = 20;
constexpr int32_t kAngleSide = 2 * kAngleReach + 1;
/* Contours shorter than this carry no features. */
constexpr int32_t kMinContourPoints = 7;
/* Points recorded in all before the list is full (one place stays for the copies). */
constexpr int32_t kPointLimit = kGoldMaxPoints - 1;

/* The step directions: 0 down, 1 down-right, 2 right, 3 up-right, 4 up, 5 up-left, 6 left,
 * 7 down-left (y growing downward). */
constexpr int32_t kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int32_t kDy[8] = {1, 1, 0, -1, -1, -1, 0, 1};

/* Byte offsets of the feature groups. */
constexpr int32_t kDirectionBytes = 64;
constexpr int32_t kDirectionValues = 198;
constexpr int32_t kShapeBytes = 192;
constexpr int32_t kCrossingBytes = 262;
constexpr int32_t kCrossingValues = 312;

struct FeatureTables {
    uint8_t *cells = nullptr;  /* 64 x 64 */
    int16_t *angles = nullptr; /* 41 x 41, index (dy + 20) x 41 + dx + 20 */
    ~FeatureTables() {
        FREE(cells, 64 * 64);
        FREE(angles, sizeof(int16_t) * kAngleSide * kAngleSide);
    }
};

FeatureTables &tables() {
    static FeatureTables t;
    return t;
}

int16_t angleByFormula(int32_t dx, int32_t dy) {
    if (dx == 0 && dy == 0) return 30;
    if (dy == 0) return dx > 0 ? 0 : 60;
    if (dx == 0) return dy < 0 ? 30 : 90;
    const double a = std::atan2(static_cast<double>(-dy), static_cast<double>(dx));
    auto code = static_cast<int32_t>((a + (a < 0 ? 6.2832 : 0.0)) * 19.09854851031322 + 0.5);
    if (code >= 120) code = 0;
    return static_cast<int16_t>(code);
}

/* The angle code of the vector between two points of the list; when they coincide, the point
 * before the second is taken instead. */
int32_t chordAngle(const GoldPoint *points, int32_t from, int32_t to) {
    int32_t dx = points[to].x - points[from].x, dy = points[to].y - points[from].y;
    if (dx == 0 && dy == 0) {
        dx = points[to - 1].x - points[from].x;
        dy = points[to - 1].y - points[from].y;
    }
    return goldAngleCode(dx, dy);
}

int32_t quadrantOf(int32_t angle) {
    if (angle <= 30) return 0;
    if (angle <= 60) return 1;
    if (angle <= 90) return 2;
    return 3;
}

uint8_t capped(double v) {
    if (!(v > 0)) return 0;
    return v >= 127 ? 127 : static_cast<uint8_t>(v);
}

bool usable(const GoldContour &c) {
    return c.length >= kMinContourPoints;
}

/* Calls f(list position) for every point of every usable contour, from start + 2u on. */
template <class F>
void forEachPoint(const GoldContours &c, int32_t u, F f) {
    const int32_t count = c.count < kGoldMaxContours ? c.count : kGoldMaxContours;
    for (int32_t k = 0; k < count; ++k) {
        const GoldContour &contour = c.contours[k];
        if (!usable(contour)) continue;
        for (int32_t i = 0; i < contour.length; ++i) f(contour.start + 2 * u + i);
    }
}

/* The crossing class of a run end by its mark: rows 5 -> 0, 4 -> 1, 6 and 7 -> 2; columns
 * 7 -> 0, 4 and 5 -> 1, 6 -> 2. An unmarked ink pixel (a contour that was not traced) is
 * taken as class 2. */
int32_t rowClass(uint8_t mark) {
    return mark == 5 ? 0 : (mark == 4 ? 1 : 2);
}
int32_t columnClass(uint8_t mark) {
    return mark == 7 ? 0 : (mark == 4 || mark == 5 ? 1 : 2);
}

/*
 * Adds the runs of one line (a row or a column) to the values: base is 0 for rows and 96 for
 * columns, bandBase 192 or 252, band the line's own band, bandOf the band of a position along
 * the line and at(i) the mark at position i of first .. last.
 */
template <class At, class BandOf, class ClassOf>
void addRuns(double *values, int32_t base, int32_t bandBase, int32_t band, int32_t first,
             int32_t last, int32_t maxRuns, double weight, At at, BandOf bandOf, ClassOf classOf) {
    int32_t runs = 0;
    int32_t previousEndClass = -1;
    int32_t pendingEnd = -1; /* the end of the run before, waiting for the next start */
    for (int32_t i = first; i <= last;) {
        if (at(i) == 0) {
            ++i;
            continue;
        }
        const int32_t start = i;
        while (i <= last && at(i) != 0) ++i;
        const int32_t end = i - 1;
        const int32_t startClass = classOf(at(start));
        if (pendingEnd < 0) {
            values[base + (bandOf(start) * 6 + 3 + startClass) * 4 + 3] += weight;
            values[bandBase + band * 15 + 12 + startClass] += weight;
        } else {
            values[base + (bandOf(pendingEnd) * 6 + previousEndClass) * 4 + startClass] += weight;
            values[bandBase + band * 15 + previousEndClass * 4 + startClass] += weight;
            values[base + (bandOf(start) * 6 + 3 + startClass) * 4 + previousEndClass] += weight;
        }
        pendingEnd = end;
        previousEndClass = classOf(at(end));
        /* The run table is full: the runs after it are not recorded, the last one kept ends
         * the line. */
        if (++runs == maxRuns) break;
    }
    if (pendingEnd >= 0) {
        values[base + (bandOf(pendingEnd) * 6 + previousEndClass) * 4 + 3] += weight;
        values[bandBase + band * 15 + previousEndClass * 4 + 3] += weight;
    }
}

}  // namespace

int prepareGoldFeatureTables() {
    FeatureTables &t = tables();
    if (t.cells != nullptr && t.angles != nullptr) return 0;
    if (t.cells == nullptr) {
        t.cells = static_cast<uint8_t *>(MALLOC(64 * 64));
        if (t.cells == nullptr) return GOLD_ERR_MEMORY;
        for (int32_t i = 0; i < 64; ++i) {
            for (int32_t j = 0; j < 64; ++j) {
                t.cells[i * 64 + j] = static_cast<uint8_t>(8 * (i / 8) + j / 8);
            }
        }
    }
    auto *angles = static_cast<int16_t *>(MALLOC(sizeof(int16_t) * kAngleSide * kAngleSide));
    if (angles == nullptr) return GOLD_ERR_MEMORY;
    for (int32_t dy = -kAngleReach; dy <= kAngleReach; ++dy) {
        for (int32_t dx = -kAngleReach; dx <= kAngleReach; ++dx) {
            angles[(dy + kAngleReach) * kAngleSide + dx + kAngleReach] = angleByFormula(dx, dy);
        }
    }
    t.angles = angles;
    return 0;
}

uint8_t goldMeshCell(int32_t i, int32_t j) {
    const FeatureTables &t = tables();
    return t.cells != nullptr ? t.cells[i * 64 + j] : static_cast<uint8_t>(8 * (i / 8) + j / 8);
}

int16_t goldAngleCode(int32_t dx, int32_t dy) {
    const FeatureTables &t = tables();
    /* Chords of large glyphs can reach beyond the table: those take the formula itself. */
    if (t.angles == nullptr || dx < -kAngleReach || dx > kAngleReach || dy < -kAngleReach ||
        dy > kAngleReach) {
        return angleByFormula(dx, dy);
    }
    return t.angles[(dy + kAngleReach) * kAngleSide + dx + kAngleReach];
}

void traceGridContours(const uint8_t *grid, const GoldInkBox &box, int32_t u, GoldContours *c) {
    c->count = c->innerCount = c->total = 0;
    /* The copy in which visited points are marked: 2, or 3 for a point reached by a step down
     * and to the right (so that it is not taken for the start of an inner contour). */
    uint8_t copy[kGoldGridBytes];
    for (int32_t i = 0; i < kGoldGridBytes; ++i) copy[i] = grid[i] != 0 ? 1 : 0;
    auto inkAt = [&](int32_t x, int32_t y) { return grid[y * kGoldGridSide + x] != 0; };

    for (int32_t y = box.top; y <= box.bottom; ++y) {
        for (int32_t x = box.left; x <= box.right; ++x) {
            const uint8_t here = copy[y * kGoldGridSide + x];
            if (copy[y * kGoldGridSide + x - 1] != 0 || here == 0) continue;
            int32_t kind;
            if (copy[(y - 1) * kGoldGridSide + x - 1] == 0) {
                if (here != 1) continue;
                kind = 0;
            } else {
                if (here == 3) continue;
                kind = 1;
            }
            int32_t first = -1;
            for (int32_t k = 0; k < 8 && first < 0; ++k) {
                const int32_t d = (7 + k) % 8;
                if (inkAt(x + kDx[d], y + kDy[d])) first = d;
            }
            if (first < 0) continue;
            if (c->count == kGoldMaxContours) {
                c->count = kGoldMaxContours + 1;
                return;
            }
            if (c->total >= kPointLimit) return;
            GoldContour &contour = c->contours[c->count++];
            contour.start = c->total;
            contour.kind = kind;
            contour.length = 0;
            if (kind == 1) ++c->innerCount;

            const int32_t secondX = x + kDx[first], secondY = y + kDy[first];
            int32_t cx = x, cy = y, leave = first, reached = -1;
            for (;;) {
                uint8_t &mark = copy[cy * kGoldGridSide + cx];
                if (mark <= 2) mark = reached == 1 ? 3 : 2;
                const int32_t nx = cx + kDx[leave], ny = cy + kDy[leave];
                if (contour.length > 0 && cx == x && cy == y && nx == secondX && ny == secondY) {
                    break;
                }
                c->points[c->total++] = {static_cast<int16_t>(cx), static_cast<int16_t>(cy),
                                         static_cast<uint8_t>((leave + 5) % 8)};
                ++contour.length;
                if (c->total >= kPointLimit) break;
                reached = leave;
                cx = nx;
                cy = ny;
                /* The pixel just left is ink, so the search always finds one. */
                for (int32_t k = 0; k < 8; ++k) {
                    const int32_t d = (reached + 6 + k) % 8;
                    if (inkAt(cx + kDx[d], cy + kDy[d])) {
                        leave = d;
                        break;
                    }
                }
            }
            /* The first 4u points again, read forward so that a contour shorter than 4u
             * repeats itself. */
            for (int32_t i = 0; i < 4 * u && c->total < kGoldMaxPoints; ++i) {
                c->points[c->total] = c->points[contour.start + i];
                ++c->total;
            }
        }
    }
}

void classifyContourPoints(GoldContours *c, int32_t u) {
    const int32_t a = u, h = (a + 1) / 2;
    forEachPoint(*c, u, [&](int32_t p) {
        const int32_t before = chordAngle(c->points, p - a, p);
        const int32_t after = chordAngle(c->points, p, p + a);
        const int32_t middle = chordAngle(c->points, p - h, p - h + a);
        c->longAngle[p] = static_cast<uint8_t>(chordAngle(c->points, p - a, p + a));
        const int32_t d = (after - before + 120) % 120;
        const int32_t e = d <= 60 ? d : d - 120;
        const int32_t s = (after + before) / 2 - ((after + before) / 120) * 60 - middle % 60;
        const int32_t bend = d < 120 - d ? d : 120 - d;
        const int32_t side = s < 0 ? -s : s;
        const bool straight = bend < 13 && (side < 13 || side > 47);
        uint8_t category;
        if (straight || e == 0) {
            category = 3;
        } else if (e < -45) {
            category = 1;
        } else if (e < 0) {
            category = 2;
        } else if (e <= 45) {
            category = 4;
        } else {
            category = 5;
        }
        c->category[p] = category;
    });
}

void accumulateDirectionFeatures(const GoldContours &c, const GoldMaps &maps, const GoldMoments &m,
                                 int32_t u, uint8_t *features) {
    double values[kDirectionValues] = {};
    const double diagonal = std::sqrt((m.sx * m.sx + m.sy * m.sy) / 2);
    const double weight[4] = {m.sx, diagonal, m.sy, diagonal};
    forEachPoint(c, u, [&](int32_t p) {
        const GoldPoint &point = c.points[p];
        const int32_t X = maps.X[point.x], Y = maps.Y[point.y];
        const int32_t k = (point.step + 1) % 4;
        values[(X / 8) * 4 + k] += weight[k];
        values[32 + (Y / 8) * 4 + k] += weight[k];
        const uint8_t category = c.category[p];
        if (category != 3) {
            const int32_t q = quadrantOf(c.longAngle[p]);
            const int32_t o = category <= 2 ? 0 : 70;
            values[64 + o + (X / 8) * 4 + q] += 4;
            values[96 + o + (Y / 8) * 4 + q] += 4;
        }
    });
    for (int32_t i = 0; i < kDirectionValues; ++i)
        features[kDirectionBytes + i] = capped(values[i]);
}

void countStepDirections(const GoldContours &c, int32_t u, int32_t shares[4]) {
    int32_t counts[4] = {};
    forEachPoint(c, u, [&](int32_t p) { ++counts[c.points[p].step % 4]; });
    const int32_t n = counts[0] + counts[1] + counts[2] + counts[3];
    auto share = [n](int32_t count) { return n == 0 ? 0 : (n / 2 + 64 * count) / n; };
    shares[0] = share(counts[3]);
    shares[1] = share(counts[1]);
    shares[2] = share(counts[2]);
    shares[3] = share(counts[0]);
}

void accumulateCrossingFeatures(uint8_t *grid, const GoldInkBox &box, const GoldContours &c,
                                const GoldMaps &maps, const GoldMoments &m, uint8_t *features,
                                int32_t runsPerLine) {
    const int32_t count = c.count < kGoldMaxContours ? c.count : kGoldMaxContours;
    for (int32_t k = 0; k < count; ++k) {
        const GoldContour &contour = c.contours[k];
        for (int32_t i = 0; i < contour.length; ++i) {
            const GoldPoint &p = c.points[contour.start + i];
            grid[p.y * kGoldGridSide + p.x] = static_cast<uint8_t>(4 + p.step % 4);
        }
    }
    double values[kCrossingValues] = {};
    for (int32_t y = box.top; y <= box.bottom; ++y) {
        const uint8_t *row = grid + y * kGoldGridSide;
        addRuns(
            values, 0, 192, maps.Y[y] / 16, box.left, box.right, runsPerLine, m.sy,
            [row](int32_t x) { return row[x]; }, [&maps](int32_t x) { return maps.X[x] / 16; },
            rowClass);
    }
    for (int32_t x = box.left; x <= box.right; ++x) {
        addRuns(
            values, 96, 252, maps.X[x] / 16, box.top, box.bottom, runsPerLine, m.sx,
            [grid, x](int32_t y) { return grid[y * kGoldGridSide + x]; },
            [&maps](int32_t y) { return maps.Y[y] / 16; }, columnClass);
    }
    for (int32_t i = 0; i < kCrossingValues; ++i) features[kCrossingBytes + i] = capped(values[i]);
}

int thickenGridInk(uint8_t *grid) {
    auto *copy = static_cast<uint8_t *>(MALLOC(kGoldGridBytes));
    if (copy == nullptr) return GOLD_ERR_MEMORY;
    std::memset(copy, 0, kGoldGridBytes);
    constexpr int32_t last = kGoldGridSide - 2;
    for (int32_t r = 1; r <= last; ++r) {
        for (int32_t c = 1; c <= last; ++c) {
            if (grid[r * kGoldGridSide + c] == 0) continue;
            /* One step down and right, held on the last row and column. */
            const int32_t to = std::min(r + 1, last), toColumn = std::min(c + 1, last);
            copy[to * kGoldGridSide + toColumn] = 1;
        }
    }
    std::memset(grid, 0, kGoldGridBytes);
    for (int32_t r = 1; r <= last; ++r) {
        for (int32_t c = 1; c <= last; ++c) {
            bool ink = false;
            for (int32_t dr = -1; dr <= 1 && !ink; ++dr) {
                for (int32_t dc = -1; dc <= 1 && !ink; ++dc) {
                    ink = copy[(r + dr) * kGoldGridSide + c + dc] != 0;
                }
            }
            if (ink) grid[r * kGoldGridSide + c] = 1;
        }
    }
    FREE(copy, kGoldGridBytes);
    return 0;
}

namespace {

/* One pass of the extraction; *noStroke tells a failure the thickening may mend (no contour,
 * or none long enough) from the others. */
int extractOnce(uint8_t *grid, uint8_t *features, const GoldFeatureParams &params, bool *noStroke) {
    *noStroke = false;
    for (int32_t i = 0; i < kGoldGridSide; ++i) {
        grid[i] = grid[(kGoldGridSide - 1) * kGoldGridSide + i] = 0;
        grid[i * kGoldGridSide] = grid[i * kGoldGridSide + kGoldGridSide - 1] = 0;
    }
    GoldInkBox box = findGridInkBounds(grid);
    if (box.top < 0) return GOLD_ERR_NO_BLACK;
    if (box.right - box.left < 2) widenThinGridInk(grid, &box, 2 - (box.right - box.left));
    if (box.bottom - box.top < 2) heightenThinGridInk(grid, &box, 2 - (box.bottom - box.top));

    GoldMoments moments;
    GoldMaps maps;
    computeGridMoments(grid, &box, &moments, &maps);
    std::memset(features, 0, kGoldFeatureBytes);
    sampleGridToMeshCells(grid, maps, features);
    if (box.noInk) return GOLD_ERR_NO_MOMENTS;

    const int32_t w = box.right - box.left + 1, h = box.bottom - box.top + 1;
    int32_t shape[6];
    if (params.logShapeRatios) {
        shape[0] = static_cast<int32_t>(
            std::log(static_cast<double>(h) / static_cast<double>(w)) * 25 + 64.5);
        shape[1] = static_cast<int32_t>(std::log(moments.sigmaY / moments.sigmaX) * 25 + 64.5);
    } else {
        shape[0] = (w / 2 + h * 16) / w;
        shape[1] = static_cast<int32_t>(16 * moments.sigmaY / moments.sigmaX);
    }
    const int32_t u = std::max(static_cast<int32_t>(6 / (moments.sx + moments.sy) + 0.5), 3);

    static thread_local GoldContours contours;
    traceGridContours(grid, box, u, &contours);
    bool anyUsable = false;
    for (int32_t k = 0; k < contours.count && k < kGoldMaxContours; ++k) {
        anyUsable |= usable(contours.contours[k]);
    }
    if (contours.count > kGoldMaxContours) return GOLD_ERR_NO_CONTOUR;
    if (contours.count == 0 || !anyUsable) {
        *noStroke = true;
        return GOLD_ERR_NO_CONTOUR;
    }
    const GoldContour &last = contours.contours[contours.count - 1];
    if (last.start + 4 * u + last.length > kGoldMaxPoints - 2) return GOLD_ERR_NO_CONTOUR;

    classifyContourPoints(&contours, u);
    accumulateDirectionFeatures(contours, maps, moments, u, features);
    countStepDirections(contours, u, shape + 2);
    for (int32_t i = 0; i < 6; ++i) {
        features[kShapeBytes + i] =
            static_cast<uint8_t>(shape[i] < 0 ? 0 : std::min(shape[i], 127));
    }
    accumulateCrossingFeatures(grid, box, contours, maps, moments, features, params.runsPerLine);
    return 0;
}

}  // namespace

int extractGridFeatures(uint8_t *grid, uint8_t *features, const GoldFeatureParams &params) {
    const int status = prepareGoldFeatureTables();
    if (status != 0) return status;
    for (int32_t pass = 0;; ++pass) {
        bool noStroke = false;
        const int result = extractOnce(grid, features, params, &noStroke);
        if (result == 0 || !noStroke || pass >= params.thickenRetries) return result;
        const int thickened = thickenGridInk(grid);
        if (thickened != 0) return thickened;
    }
}

int extractGoldFeatures(uint8_t *grid, uint8_t *features) {
    return extractGridFeatures(grid, features, kGoldFeatureParams);
}

int extractCjkFeatures(uint8_t *grid, uint8_t *features) {
    return extractGridFeatures(grid, features, kCjkFeatureParams);
}

}  // namespace eng
