/*
 * latin_line_geometry.cpp: the typography of a Latin line, measured from its boxes and their
 * first candidates.
 *
 *   Measuring   measureLatinLine, latinLineGeometry
 *   Fits        fitWeightedLine, fitLineOffset
 *   Queries     scaleRecgWidthByCode, boxVerticalZone, isRecgTopInUpperHalf
 *
 * Capitals and ascenders reach the cap line, small letters the x-height line, most letters
 * stand on the base line and g j p q y hang to the descender line. Each line is fitted to the
 * tops or bottoms of the boxes whose code has that shape, all four with one slope, in two
 * rounds (the second weighing each point by its distance from the first round's line); the
 * gaps between neighbouring boxes fall into a letter gap and a word gap.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "enomen.h"
#include "segmentation/segmentation_stage.h"
#include "classifiers/classifiers_stage.h"
#include "segmentation/build_forms.h"

// Turns the boxes and first codes of a line into slope, offsets, widths and gap classes, and keeps
// them in this one shared object, which each measurement of two or more records replaces.
// measureLatinLine works in a fixed order: widths, the points of the four lines, a common slope,
// two rounds of offsets, removal of contradicting lines, and last the gaps. boxVerticalZone and
// isRecgTopInUpperHalf then read the object, so their answers hold only for the line measured
// last. While fitting, an offset of 0 means no line; in the result that becomes
// LATIN_LINE_UNKNOWN.
LatinLineGeometry latinLineGeometry;

namespace {

constexpr int kSets = 4; /* cap, x-height, base, descender */
// Gaps of 199 pixels or more share the last bin.
constexpr int32_t kGapBins = 200;

int32_t boxWidth(const RECG *r) {
    return r->box[2] - r->box[0];
}
int32_t boxHeight(const RECG *r) {
    return r->box[3] - r->box[1];
}

float lineAt(float offset, float slope, int32_t x) {
    return offset + slope * static_cast<float>(x);
}

bool known(float offset) {
    return offset < LATIN_LINE_UNKNOWN;
}

/* The three widths. */
void measureWidths(const eng::LatticeClasses &k, const LINE_FLD *line, RECG *head, RECG *first,
                   LatinLineGeometry &g) {
    const int32_t expected = line->lineWord[0];
    int64_t sum = 0;
    int32_t counted = 0;
    float lowerSum = 0, lowerCount = 0, wideSum = 0, wideCount = 0;
    for (RECG *r = first; r != nullptr && r != head; r = r->Np) {
        const int32_t w = boxWidth(r), h = boxHeight(r);
        // Poor readings and dash-like boxes would distort the averages, so they count towards none
        // of the three widths.
        if (r->dist[0] > 1299 || w > 2 * h) continue;
        sum += scaleRecgWidthByCode(r, w);
        ++counted;
        const uint16_t code = r->code[0];
        // A code that can stand for several characters adds to the typical width, but has no
        // single shape for the two letter classes.
        if (code <= 0x813F) continue;
        const uint16_t shape = getLatinShapeFlags(code);
        if (k.isSmallLetter(code) && (shape & LATIN_SHAPE_ROUND_SMALL) == 0) {
            lowerSum += static_cast<float>(w);
            lowerCount += 1;
        }
        if ((shape & LATIN_SHAPE_WIDE) != 0 && (shape & LATIN_SHAPE_ROUND_CAP) == 0) {
            wideSum += static_cast<float>(w);
            wideCount += 1;
        }
    }
    g.typicalWidth = counted > 0 ? static_cast<int32_t>(sum / counted) : expected;
    int32_t lower = lowerCount > 0.00001f ? static_cast<int32_t>(lowerSum / lowerCount) : 0;
    int32_t wide = wideCount > 0.00001f ? static_cast<int32_t>(wideSum / wideCount) : 0;
    // A missing class is derived from the other at a ratio of two to one. If the wide letters come
    // out narrower than the small ones, the expected width decides which to believe: wide 10 and
    // lower 14 give lower 5 when 8 is expected, but wide 28 when 20 is expected.
    if (wide != 0) {
        if (lower == 0) lower = wide / 2;
        if (wide < lower) {
            if (expected < wide) {
                lower = wide / 2;
            } else {
                wide = 2 * lower;
            }
        }
    } else if (lower != 0) {
        wide = 2 * lower;
    } else {
        lower = expected;
        wide = 2 * lower;
    }
    g.lowercaseWidth = lower;
    g.wideWidth = wide;
}

// The points one line is fitted to. A record adds at most one point to a set, so an array as long
// as the record list is enough; measureLatinLineIn allocates and frees it.
struct PointSet {
    LatinLinePoint *points = nullptr;
    int32_t size = 0;
    int32_t unit = 0; /* points of weight 1 */
    float offset = 0;
};

/* The gap classes of the line. */
void measureGaps(RECG *head, RECG *first, LatinLineGeometry &g) {
    std::array<int32_t, kGapBins> hist{};
    const RECG *previous = nullptr;
    // previous advances in the loop step, so it also moves on when the body leaves early with
    // continue.
    for (RECG *r = first; r != nullptr && r != head; previous = r, r = r->Np) {
        if (previous == nullptr) continue;
        const int32_t gap = r->box[0] - previous->box[2];
        if (gap < 0) continue;
        ++hist[static_cast<size_t>(std::min(gap, kGapBins - 1))];
    }
    std::array<int32_t, kGapBins> smooth{};
    auto h = [&](int32_t k) { return k >= 0 && k < kGapBins ? hist[static_cast<size_t>(k)] : 0; };
    for (int32_t k = 0; k < kGapBins; ++k) {
        // The weights 1 2 3 2 1 let gaps a pixel or two apart support one peak. A single gap of 5
        // puts 3 in bin 5, 2 in bins 4 and 6, and 1 in bins 3 and 7.
        smooth[static_cast<size_t>(k)] = 3 * h(k) + 2 * (h(k - 1) + h(k + 1)) + h(k - 2) + h(k + 2);
    }
    // Peaks: a bin where a rise turns into a fall.
    int32_t peaks[3] = {kGapBins, kGapBins, kGapBins};
    int32_t values[3] = {-1, -1, -1};
    bool rising = true;
    for (int32_t k = 0; k < kGapBins - 1; ++k) {
        const int32_t s = smooth[static_cast<size_t>(k)];
        if (rising) {
            // Equal neighbours do not end a rise, so a flat top is recorded at its last bin.
            // Starting in the rising state lets bin 0 be a peak as well.
            if (s > smooth[static_cast<size_t>(k + 1)]) {
                rising = false;
                // Into the three highest, earlier first on ties.
                for (int i = 0; i < 3; ++i) {
                    if (s > values[i]) {
                        for (int j = 2; j > i; --j) {
                            values[j] = values[j - 1];
                            peaks[j] = peaks[j - 1];
                        }
                        values[i] = s;
                        peaks[i] = k;
                        break;
                    }
                }
            }
        } else if (k > 0 && s > smooth[static_cast<size_t>(k - 1)]) {
            rising = true;
        }
    }
    struct Partition {
        double cost = 0;
        int32_t centre[2];
    };
    // Each gap goes to the nearer of two peaks, ties to the second, and the cost is the total
    // distance. A centre then moves to the mean of its gaps, or stays at its peak if it has none.
    // When all gaps are 3, the result is 3 and 200, so every gap of the line counts as a letter
    // gap.
    auto partition = [&](int32_t a, int32_t b) {
        Partition p{0, {a, b}};
        double sum[2] = {0, 0}, count[2] = {0, 0};
        for (int32_t gap = 0; gap < kGapBins; ++gap) {
            const int32_t c = hist[static_cast<size_t>(gap)];
            if (c == 0) continue;
            const int32_t da = std::abs(gap - a), db = std::abs(gap - b);
            const int side = da < db ? 0 : 1;
            p.cost += static_cast<double>(c) * (side == 0 ? da : db);
            sum[side] += static_cast<double>(c) * gap;
            count[side] += c;
        }
        for (int side = 0; side < 2; ++side) {
            if (count[side] > 0) p.centre[side] = static_cast<int32_t>(sum[side] / count[side]);
        }
        return p;
    };
    const Partition a = partition(peaks[0], peaks[1]);
    const Partition b = partition(peaks[0], peaks[2]);
    // The highest peak is always used; the third replaces the second only if it fits strictly
    // better.
    const Partition &chosen = b.cost < a.cost ? b : a;
    // Peaks are ranked by height, not by position, so the two centres may come in either order.
    g.smallGap = std::min(chosen.centre[0], chosen.centre[1]);
    g.largeGap = std::max(chosen.centre[0], chosen.centre[1]);
}

}  // namespace

int fitWeightedLine(const LatinLinePoint *points, int32_t n, float *slope, float *offset) {
    *slope = 0;
    *offset = 0;
    // Both outputs are already zero, so a caller that ignores the return value, as the slope fits
    // below do, gets a level line.
    if (n <= 0 || points == nullptr) return 0;
    double sw = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int32_t i = 0; i < n; ++i) {
        const double w = points[i].weight, x = points[i].x, y = points[i].y;
        sw += w;
        sx += w * x;
        sy += w * y;
        sxx += w * x * x;
        sxy += w * x * y;
    }
    // The determinant is zero for a single point or when all points share one x, where no slope
    // can be found. For (0, 10) and (10, 12) with weight 1 it is 100, which gives slope 0.2 and
    // offset 10.
    const double det = sxx * sw - sx * sx;
    if (det == 0) return 0;
    const double a = (sxy * sw - sx * sy) / det;
    *slope = static_cast<float>(a);
    if (sw == 0) return 0;
    *offset = static_cast<float>((sy - a * sx) / sw);
    return 1;
}

// With the slope given, the offset is the weighted mean of y - slope * x. When no weight is left
// the offset becomes 0, which the caller reads as no line.
int fitLineOffset(const LatinLinePoint *points, int32_t n, float *offset, int16_t unitOnly,
                  float slope) {
    double sw = 0, sx = 0, sy = 0;
    for (int32_t i = 0; i < n; ++i) {
        const LatinLinePoint &p = points[i];
        // The exact comparison works because flat tops are given precisely 1.0f, while round ones
        // get 0.5f or 0.25f.
        if (unitOnly == 1 && p.weight != 1.0f) continue;
        sw += p.weight;
        sx += static_cast<double>(p.weight) * p.x;
        sy += static_cast<double>(p.weight) * p.y;
    }
    if (sw == 0) {
        *offset = 0;
        return 0;
    }
    *offset = static_cast<float>((sy - static_cast<double>(slope) * sx) / sw);
    return 1;
}

// The ratio is a percentage, so a box 12 wide under a code of ratio 60 counts as 20, which makes
// narrow and wide letters comparable. A ratio of 0 yields 0, and a record with bit 0 of
// candFlag[0] set keeps its width.
int32_t scaleRecgWidthByCode(const RECG *recg, int32_t width) {
    if ((recg->candFlag[0] & 1) != 0) return width;
    const uint8_t ratio = getCodeWidthRatio(recg->code[0]);
    return ratio != 0 ? width * 100 / ratio : 0;
}

/*
 * measureLatinLine
 *   See enomen_segmentation.h.
 */
int measureLatinLine(LINE_FLD *line, RECG *head, RECG *first) {
    return eng::measureLatinLineIn(eng::kShiftJisLatticeClasses, line, head, first);
}

int eng::measureLatinLineIn(const LatticeClasses &k, LINE_FLD *line, RECG *head, RECG *first) {
    if (line == nullptr || first == nullptr || first == head) return ENG_OK;
    LatinLineGeometry &g = latinLineGeometry;
    // One box cannot define lines or gaps. Only a lone dash-like box updates the widths, from its
    // height: h = 10 gives 10, 5 and 15. All other values stay as they were.
    if (first->Np == head || first->Np == nullptr) {
        const int32_t w = boxWidth(first), h = boxHeight(first);
        if (w >= 2 * h) {
            g.typicalWidth = h;
            g.lowercaseWidth = h / 2;
            g.wideWidth = h + h / 2;
        }
        return ENG_OK;
    }
    g = LatinLineGeometry{};
    measureWidths(k, line, head, first, g);

    const int32_t top = line->box[1], bottom = line->box[3];
    const int32_t lineHeight = bottom - top + 1;
    // Provisional lines taken from the line box: rows 100 to 139 give 100, 110, 129 and 139. They
    // are overwritten once the fits are done, and remain only if the points cannot be allocated.
    g.slope = 0;
    g.capLine = static_cast<float>(top);
    g.xHeightLine = static_cast<float>(top + lineHeight / 4);
    g.baseLine = static_cast<float>(bottom - lineHeight / 4);
    g.descenderLine = static_cast<float>(bottom);

    int32_t boxes = 0;
    for (RECG *r = first; r != nullptr && r != head; r = r->Np) ++boxes;
    PointSet sets[kSets];
    for (PointSet &s : sets) {
        s.points = static_cast<LatinLinePoint *>(
            MALLOC(static_cast<unsigned long>(boxes) * sizeof(LatinLinePoint)));
        if (s.points == nullptr) {
            for (PointSet &t : sets) FREE(t.points, 0);
            return ENG_ERR_MEMORY;
        }
    }

    // The points of the four lines.
    for (RECG *r = first; r != nullptr && r != head; r = r->Np) {
        const uint16_t code = r->code[0];
        // Very wide boxes and codes that can stand for several characters give no points, as their
        // edges belong to no one letter shape.
        if (boxWidth(r) > 3 * boxHeight(r) || code <= 0x813F) continue;
        const uint16_t shape = getLatinShapeFlags(code);
        const int32_t x = (r->box[0] + r->box[2]) / 2;
        auto add = [&](PointSet &s, int32_t y, float weight) {
            s.points[s.size++] = {x, y, weight, r};
            if (weight == 1.0f) ++s.unit;
        };
        // Round tops tend to overshoot flat ones, so they enter at half weight and do not count
        // towards unit.
        if ((shape & LATIN_SHAPE_TALL) != 0 || k.isCapital(code)) {
            add(sets[0], r->box[1], (shape & LATIN_SHAPE_ROUND_CAP) != 0 ? 0.5f : 1.0f);
        }
        if ((shape & LATIN_SHAPE_XHEIGHT) != 0) {
            add(sets[1], r->box[1], (shape & LATIN_SHAPE_ROUND_SMALL) != 0 ? 0.5f : 1.0f);
        }
        if ((shape & LATIN_SHAPE_BASE) != 0) add(sets[2], r->box[3], 1.0f);
        if ((shape & LATIN_SHAPE_DESCENDER) != 0) add(sets[3], r->box[3], 1.0f);
    }
    const int32_t u0 = sets[0].unit, u1 = sets[1].unit;

    // The common slope.
    float slope = 0;
    // The common slope rests mainly on the bottoms, using whichever of the base and descender sets
    // has more points. With fewer than two points the line is taken as level.
    const PointSet &bottomSet = sets[3].size > sets[2].size ? sets[3] : sets[2];
    if (bottomSet.size > 1) {
        float a = 0, unusedOffset = 0;
        fitWeightedLine(bottomSet.points, bottomSet.size, &a, &unusedOffset);
        float a0 = 0, a1 = 0;
        // Tops join in only with six or more flat ones, and the weight of round ones is halved
        // again first.
        if (u0 >= 6) {
            for (int32_t i = 0; i < sets[0].size; ++i) {
                if (sets[0].points[i].weight == 0.5f) sets[0].points[i].weight = 0.25f;
            }
            fitWeightedLine(sets[0].points, sets[0].size, &a0, &unusedOffset);
        }
        if (u1 >= 6) {
            for (int32_t i = 0; i < sets[1].size; ++i) {
                if (sets[1].points[i].weight == 0.5f) sets[1].points[i].weight = 0.25f;
            }
            fitWeightedLine(sets[1].points, sets[1].size, &a1, &unusedOffset);
        }
        const float n = static_cast<float>(bottomSet.size);
        // The mean of the three slopes, weighted by their point counts: ten bottoms at 0.01 and
        // six cap tops at 0.03 give 0.28 / 16 = 0.0175.
        slope = (n * a + static_cast<float>(u0) * a0 + static_cast<float>(u1) * a1) /
                (n + static_cast<float>(u0 + u1));
    }

    // Two rounds of offsets, the second re-weighted by the first.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < kSets; ++i) {
            PointSet &s = sets[i];
            s.offset = 0;
            if (s.size == 0) continue;
            // In the first round the two upper lines use flat tops alone when there are at least
            // two. The second round takes every point, weighted by its distance from this first
            // line.
            const int16_t unitOnly = round == 0 && i < 2 && s.unit > 1 ? 1 : 0;
            fitLineOffset(s.points, s.size, &s.offset, unitOnly, slope);
        }
        if (round == 1) break;
        float &cap = sets[0].offset, &xh = sets[1].offset;
        const float x = sets[2].offset != 0 ? sets[2].offset : sets[3].offset;
        // The expression equals (xh - cap) / (x - cap), the distance between the upper lines as a
        // share of the cap height. With base 100, cap 60 and x-height 65 it is 0.125, too little
        // for two real lines. Testing x == cap first avoids a division by zero.
        if (x == cap || 1.0f - (x - xh) / (x - cap) < 0.15f) {
            bool corrected = true;
            // The line with many flat tops is believed. The weaker one is moved 2 pixels away from
            // it, or set to 0 if it has no flat tops; its points then get weight 0 and the second
            // round leaves it without an offset.
            if (u0 <= 4 && u1 > 10) {
                cap -= 2;
                if (u0 == 0) cap = 0;
            } else if (u0 == 0 && u1 >= 1 && u1 <= 10) {
                cap = 0;
            } else if (u0 > 10 && u1 <= 4) {
                xh += 2;
            } else {
                corrected = false;
            }
            if (corrected && u1 == 0) xh = 0;
        }
        float spread = static_cast<float>(line->lineWord[1]) * 0.125f;
        // Keeps the division by spread below valid when the line has no expected height.
        if (spread <= 0) spread = 1;
        for (int i = 0; i < kSets; ++i) {
            PointSet &s = sets[i];
            for (int32_t k = 0; k < s.size; ++k) {
                LatinLinePoint &p = s.points[k];
                if (s.offset == 0) {
                    p.weight = 0;
                    continue;
                }
                const float r = static_cast<float>(p.y) - lineAt(s.offset, slope, p.x);
                // Cap points above the line get a fixed weight of 3, which draws the line up
                // towards the highest tops. Other points fade with distance: at spread 5, a point
                // 5 pixels off weighs about 0.37 and one 10 off about 0.02.
                if (i == 0 && r < 0) {
                    p.weight = 3;
                } else {
                    const float q = r / spread;
                    p.weight = std::exp(-(q * q));
                }
            }
        }
    }

    // The lines, then the lines too near to be both right.
    g.slope = slope;
    float *stored[kSets] = {&g.capLine, &g.xHeightLine, &g.baseLine, &g.descenderLine};
    for (int i = 0; i < kSets; ++i) {
        *stored[i] = sets[i].size > 0 && sets[i].offset != 0 ? sets[i].offset : LATIN_LINE_UNKNOWN;
    }
    const float nearest = static_cast<float>(line->lineWord[1] / 10);
    // Upper lines less than a tenth of the expected height apart cannot both be right, so the one
    // with fewer points is given up; on equal counts the cap line goes.
    if (sets[1].offset != 0 && sets[1].offset - sets[0].offset < nearest) {
        if (sets[1].size < sets[0].size) {
            g.xHeightLine = LATIN_LINE_UNKNOWN;
        } else {
            g.capLine = LATIN_LINE_UNKNOWN;
        }
    }
    // The base line cannot lie below the descender line, so the set with fewer points loses; on
    // equal counts it is the base line.
    if (sets[2].offset > sets[3].offset) {
        if (sets[3].size < sets[2].size) {
            g.descenderLine = LATIN_LINE_UNKNOWN;
        } else {
            g.baseLine = LATIN_LINE_UNKNOWN;
        }
    }
    for (PointSet &s : sets) FREE(s.points, 0);

    measureGaps(head, first, g);
    return ENG_OK;
}

// Returns 0 for a box near the upper line, 2 for one near the lower line, 1 for a short box
// between them and 3 for the rest. The three outputs are written on every path and must not be
// null.
int boxVerticalZone(const RECG *recg, const LINE_FLD *line, int16_t *small, int32_t *upperY,
                    int32_t *lowerY) {
    const LatinLineGeometry &g = latinLineGeometry;
    const int32_t x = (recg->box[0] + recg->box[2]) / 2;
    const int32_t top = recg->box[1], bottom = recg->box[3];
    const int32_t height = bottom - top;
    const int32_t expected = line != nullptr ? line->lineWord[1] : 0;
    const bool upperPreferred = known(g.xHeightLine), lowerPreferred = known(g.baseLine);
    // The cap line stands in for a missing x-height line and the descender line for a missing base
    // line. If a pair is missing altogether, only the height can be judged and zones 0 and 2 are
    // not returned.
    const float upperOffset = upperPreferred ? g.xHeightLine : g.capLine;
    const float lowerOffset = lowerPreferred ? g.baseLine : g.descenderLine;
    if (!known(upperOffset) || !known(lowerOffset)) {
        *small = height < expected / 3 ? 1 : 0;
        *upperY = top;
        *lowerY = bottom;
        return *small != 0 ? 1 : 3;
    }
    const int d = (upperPreferred ? 1 : 0) + (lowerPreferred ? 1 : 0);
    const float u = lineAt(upperOffset, g.slope, x), b = lineAt(lowerOffset, g.slope, x);
    *upperY = static_cast<int32_t>(u + 0.5f);
    *lowerY = static_cast<int32_t>(b + 0.5f);
    int32_t middle = static_cast<int32_t>((u + b) / 2 + 0.5f);
    // With just one substitute the span reaches too far on one side, and the middle is moved up 2
    // pixels.
    if (d == 1) middle -= 2;
    *small = (d == 2 ? static_cast<float>(height) < (b - u) / 2 : height < expected / 3) ? 1 : 0;
    // The box must lie wholly above the middle and be nearer to the upper line than to the middle.
    // With lines at 100 and 140, rows 98 to 108 give zone 0 and rows 132 to 141 zone 2, while rows
    // 112 to 118 fail both tests and are judged by height.
    if (bottom < middle && middle - bottom > top - *upperY) return 0;
    if (top >= middle && top - middle >= *lowerY - bottom) return 2;
    // This limit is a third of the expected height, whereas small may have been set against half
    // the distance between the lines, so the two can disagree.
    return height < expected / 3 ? 1 : 3;
}

int isRecgTopInUpperHalf(const LINE_FLD *line, const RECG *recg) {
    const LatinLineGeometry &g = latinLineGeometry;
    const int32_t x = (recg->box[0] + recg->box[2]) / 2;
    const float top = static_cast<float>(recg->box[1]);
    const float sixth = static_cast<float>((line != nullptr ? line->lineWord[1] : 0) / 6);
    const float f = known(g.capLine) ? top - lineAt(g.capLine, g.slope, x) : sixth;
    const float h = known(g.xHeightLine) ? top - lineAt(g.xHeightLine, g.slope, x) : -sixth;
    // A negative sum puts the top nearer the cap line than the x-height line. With both lines
    // unknown the substitutes cancel out and the answer is 0.
    return f + h < 0 ? 1 : 0;
}

namespace {
/* The Shift_JIS full-width capitals, small letters, letters and digits. */
bool sjisCapital(uint16_t c) {
    return c >= 0x8260 && c <= 0x8279;
}
bool sjisSmall(uint16_t c) {
    return c >= 0x8281 && c <= 0x829A;
}
bool sjisLetter(uint16_t c) {
    return c >= 0x8260 && c <= 0x829A;
}
bool sjisDigit(uint16_t c) {
    return c >= 0x824F && c <= 0x8258;
}
bool sjisMark(uint16_t c) {
    return c >= 0x8140 && c <= 0x81FF;
}
}  // namespace

// Holds the character tests for Shift_JIS codes. Any other table passed to the functions ending in
// In must keep its small letters 0x21 above the capitals, because the case test converts by that
// distance.
const eng::LatticeClasses eng::kShiftJisLatticeClasses = {
    .isCapital = sjisCapital,
    .isSmallLetter = sjisSmall,
    .isLetter = sjisLetter,
    .isDigit = sjisDigit,
    .isMark = sjisMark,
};

