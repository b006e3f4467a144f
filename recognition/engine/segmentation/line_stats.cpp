/*
 * line_stats.cpp: what line recognition measures of the line it works on (lineRecgState).
 *
 *   Line sizes        setLineStatsFromLine
 *   Measuring         measureLineCharSizes; countFitPointsIn, collectFitPointsIn (the two
 *                     collectors, in a build's codes); private: fitLineLeastSquares
 *   Codes             kShiftJisLineCodes (the base build's LineCodeSet)
 *   Judging a box     judgeBoxAgainstLineFit, fitDeviation, exceedsFitBand, fitBandRatio,
 *                     exceedsFitTenth
 *   Kind set          isAlnumAllowed
 *
 * A box's width is right - left + 1, its height bottom - top + 1, its centre
 * (right - width / 2, bottom - height / 2) in whole pixels.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "enomen.h"
#include "line_recg_internal.h"
#include "segmentation/line_code_set.h"
#include "segmentation/segmentation_stage.h"
#include "classifiers/classifiers_stage.h"

namespace eng {

namespace {

/* What a box's first code makes of it in the statistics. */
enum class BoxClass {
    // Adds to no count and no height. classifyCode falls through to it for a code that no test
    // claims.
    None,
    Kanji,
    FullKana,
    // Kana outside the full-size list of the writing direction. They raise japaneseCount but leave
    // kanaMaxH and kanaMaxW alone, and are no fit points.
    OtherKana,
    TallAlnum,
    Round,
    Small,
    // Letters such as i, j and t. countFitPointsIn takes 0.9 of their height as an x-height
    // estimate instead of the whole height.
    SmallStroke,
    // Raises alnumCount only, so the box's height never reaches alnumMaxH or xHeightMin.
    Other
};

bool inList(uint16_t c, std::initializer_list<uint16_t> codes) {
    return std::find(codes.begin(), codes.end(), c) != codes.end();
}

// The kana that set kanaMaxH and kanaMaxW and may become fit points in a horizontal line. The
// vertical list differs: 0x82AA, for example, is missing here but lies inside the first range of
// isFullKanaV.
bool isFullKanaH(uint16_t c) {
    static constexpr uint16_t kSingles[] = {
        0x82A9, 0x82AB, 0x82AD, 0x82AF, 0x82B1, 0x82B3, 0x82B5, 0x82B7, 0x82B9,
        0x82BB, 0x82BD, 0x82BF, 0x82C4, 0x82C6, 0x82D0, 0x82D3, 0x82D6, 0x82D9,
        0x834A, 0x834C, 0x834E, 0x8350, 0x8352, 0x8354, 0x8356, 0x8358, 0x835A,
        0x835C, 0x835E, 0x8360, 0x8365, 0x8367, 0x8371, 0x8374, 0x8377, 0x837A};
    if (std::find(std::begin(kSingles), std::end(kSingles), c) != std::end(kSingles)) return true;
    return (c >= 0x82C8 && c <= 0x82CD) || (c >= 0x82DC && c <= 0x82E0) ||
           (c >= 0x82E7 && c <= 0x82F1) || (c >= 0x8369 && c <= 0x836E) ||
           (c >= 0x837D && c <= 0x8382) || (c >= 0x8389 && c <= 0x8394);
}

// The same choice for a vertical line, as ranges with both ends included; a single code is written
// as a range with equal ends.
bool isFullKanaV(uint16_t c) {
    static constexpr uint16_t kRanges[][2] = {
        {0x82A9, 0x82AC}, {0x82AF, 0x82B0}, {0x82B3, 0x82B4}, {0x82B7, 0x82C0}, {0x82C3, 0x82DB},
        {0x82DD, 0x82DF}, {0x82EA, 0x82EF}, {0x82F1, 0x82F1}, {0x834A, 0x8361}, {0x8364, 0x8366},
        {0x8369, 0x837D}, {0x837F, 0x8382}, {0x8389, 0x8389}, {0x838B, 0x8391}, {0x8393, 0x8394}};
    for (const auto &r : kRanges) {
        if (c >= r[0] && c <= r[1]) return true;
    }
    return false;
}

// Shift_JIS is the coding the constants here are written in, so the base build maps a code to
// itself in both directions (of and baseOf).
uint16_t sameCode(uint16_t base) {
    return base;
}
bool isShiftJisKanji(uint16_t c) {
    return isKanjiRange(c);
}

// The order of the tests decides the class: kanji, then full-size kana, then the remaining kana,
// which must come after the full-size test or it would take those codes too. Letters and digits
// are compared through k, so the same body serves each build's codes.
BoxClass classifyCode(const LineCodeSet &k, uint16_t c, bool horizontal) {
    auto cap = [&](char a) { return k.capital(a); };
    auto small = [&](char a) { return k.small(a); };
    if (k.isKanji(c)) return BoxClass::Kanji;
    if (horizontal ? k.isFullKanaH(c) : k.isFullKanaV(c)) return BoxClass::FullKana;
    if (k.isKana(c)) return BoxClass::OtherKana;
    if (inList(c, {small('a'), small('e'), small('m'), small('n'), small('r')})) {
        return BoxClass::Small;
    }
    if (inList(c, {small('i'), small('j'), small('q'), small('t'), small('y')})) {
        return BoxClass::SmallStroke;
    }
    if (horizontal) {
        if (k.isDigit(c) && !k.is(c, 0x8258)) return BoxClass::TallAlnum;
        if (inList(c, {cap('A'),   cap('B'),   cap('D'),  cap('E'), cap('F'),   cap('G'),
                       cap('H'),   cap('J'),   cap('K'),  cap('L'), cap('M'),   cap('N'),
                       cap('Q'),   cap('R'),   cap('T'),  cap('Y'), small('b'), small('d'),
                       small('f'), small('h'), small('k')})) {
            return BoxClass::TallAlnum;
        }
        if (inList(c, {cap('C'), cap('O'), cap('P'), cap('S'), cap('V'), cap('W'), cap('X'),
                       cap('Z'), small('c'), small('o'), small('p'), small('s'), small('v'),
                       small('w'), small('x'), small('z')})) {
            return BoxClass::Round;
        }
        if (k.is(c, 0x8258)) return BoxClass::Other;
    } else {
        if (k.isDigit(c)) return BoxClass::TallAlnum;
        const bool capital = k.isUpper(c) && c != cap('I') && c != cap('U');
        if (capital) return BoxClass::TallAlnum;
        if (inList(c, {small('b'), small('c'), small('d'), small('f'), small('h'), small('k'),
                       small('o'), small('p'), small('s'), small('v'), small('w'), small('x'),
                       small('z')})) {
            return BoxClass::TallAlnum;
        }
    }
    // g, l and u reach this point in both directions. The span 0x827A to 0x8280 lies between the
    // capital and the small letters of Shift_JIS.
    if (inList(c, {cap('I'), cap('U'), small('g'), small('l'), small('u')}) ||
        k.inSpan(c, 0x827A, 0x8280)) {
        return BoxClass::Other;
    }
    return BoxClass::None;
}

// Both the counting and the collecting pass use this filter. It drops boxes with a first distance
// above 959, and the two PASS values, from the statistics, though not from the mean sizes, which
// take every box.
bool entersStats(const RECG *r) {
    return r->dist[0] <= 959 && r->PASS != SEG_PASS_SMALL_LOW && r->PASS != SEG_PASS_ALTERNATIVE;
}

/* Whether a box of the class is a fit point by its size. */
bool isFitPoint(const LineCodeSet &k, const RECG *r, BoxClass cls, bool horizontal) {
    const LineRecgState &s = lineRecgState;
    // The nine has class Other in a horizontal line, so a build that wants it as a fit point has
    // to ask for it through nineFitsSize.
    const bool nine = horizontal && k.nineFitsSize && k.is(r->code[0], 0x8258);
    const bool fitClass = cls == BoxClass::Kanji || cls == BoxClass::FullKana ||
                          (cls == BoxClass::TallAlnum && horizontal) || nine;
    if (!fitClass) return false;
    const float w = static_cast<float>(boxWidth(r)), h = static_cast<float>(boxHeight(r));
    // One side in range is enough, so a narrow character of normal height still counts. With
    // lineCharW 40 a width of 33 to 51 passes; the limits themselves do not.
    return (w > 0.8f * s.lineCharW && w < 1.3f * s.lineCharW) ||
           (h > 0.8f * s.lineCharH && h < 1.3f * s.lineCharH);
}

/* Least squares of v against u over n points: slope, intercept and residual into the state. A
 * set without spread in u gets slope 0. */
void fitLineLeastSquares(const float *u, const float *v, int32_t n) {
    // Divides by n, so n must be above 0; the caller comes here with at least 3 points.
    float sumU = 0, sumV = 0;
    for (int32_t i = 0; i < n; ++i) {
        sumU += u[i];
        sumV += v[i];
    }
    const float meanU = sumU / static_cast<float>(n);
    float num = 0, den = 0;
    for (int32_t i = 0; i < n; ++i) {
        // Using v without its mean gives the same sum, because the differences from meanU add up
        // to 0. For the points (0,10), (10,11), (20,12), num is 20 and den 200, which gives slope
        // 0.1 and intercept 10.
        num += (u[i] - meanU) * v[i];
        den += (u[i] - meanU) * (u[i] - meanU);
    }
    LineRecgState &s = lineRecgState;
    s.fitSlope = den != 0 ? num / den : 0.0f;
    s.fitIntercept = (sumV - s.fitSlope * sumU) / static_cast<float>(n);
    float residual = 0;
    for (int32_t i = 0; i < n; ++i) {
        const float e = v[i] - s.fitIntercept - s.fitSlope * u[i];
        residual += e * e;
    }
    // This is the sum of the squared errors, not their mean. judgeBoxAgainstLineFit divides it by
    // fitCount, while bandScale and exceedsFitTenth compare the sum itself.
    s.fitResidual = residual;
}

/* The mean of the values, the smallest and largest dropped from more than five. */
float trimmedMean(const int32_t *values, int32_t n, float none) {
    if (n == 0) return none;
    int32_t sum = 0, lo = values[0], hi = values[0];
    for (int32_t i = 0; i < n; ++i) {
        sum += values[i];
        lo = std::min(lo, values[i]);
        hi = std::max(hi, values[i]);
    }
    // One smallest and one largest value go, even when several are equal. 10, 20, 20, 20, 20, 60
    // gives (150 - 70) / 4 = 20; five values are averaged whole.
    if (n > 5) return static_cast<float>(sum - lo - hi) / static_cast<float>(n - 2);
    return static_cast<float>(sum) / static_cast<float>(n);
}

/* The deviation from the fit, across the writing direction, of a point along and across it. */
float bandScale() {
    const LineRecgState &s = lineRecgState;
    // The result is the tolerance in pixels that exceedsFitBand and fitBandRatio hold a deviation
    // against: 1/18 of a character height in a horizontal line, 1/23 in a vertical one.
    const float c = s.letterDir == 0 ? 1.0f / 18 : 1.0f / 23;
    // The height is the tallest full-size kana, unless none was measured or the residual sum lies
    // in 2 to 6.5; then it is the line's character height. A horizontal line with kanaMaxH 36 and
    // residual 1 gets a band of 2 pixels.
    const bool lineScale = (s.fitResidual >= 2 && s.fitResidual <= 6.5f) || s.kanaMaxH == 0;
    return c * (lineScale ? s.lineCharH : static_cast<float>(s.kanaMaxH));
}

}  // namespace

namespace {

bool isShiftJisRowOne(uint16_t c) {
    return c >= 0x8140 && c <= 0x81FF;
}
bool isShiftJisUnitSign(uint16_t c) {
    return c >= 0x876F && c <= 0x8774;
}
// This range contains that of isShiftJisUnitSign, so a unit sign answers true to both tests.
bool isShiftJisNumberedSymbol(uint16_t c) {
    return c >= 0x8740 && c <= 0x878C;
}

}  // namespace

const LineCodeSet kShiftJisLineCodes{.of = sameCode,
                                     .isKanji = isShiftJisKanji,
                                     .isFullKanaH = isFullKanaH,
                                     .isFullKanaV = isFullKanaV,
                                     .nineFitsSize = false,
                                     .isRunSymbol = isShiftJisRowOne,
                                     .isUnitSign = isShiftJisUnitSign,
                                     .isNumberedSymbol = isShiftJisNumberedSymbol,
                                     .runPairExceptions = true,
                                     .baseOf = sameCode,
                                     .isSymbolRow = isShiftJisRowOne,
                                     .joinsTzAsSe = true,
                                     .makesDegreeOrSemiVoicedMark = true,
                                     .joinsVoicingMarkGlyph = true,
                                     .joinsSemiVoicedMark = true,
                                     .strokeMayBeSmallI = true};

/* Counts and extremes of the boxes from first up to head; the number of fit points. */
int32_t countFitPointsIn(const LineCodeSet &k, RECG *head, RECG *first) {
    // Adds to the counts and extremes already in the state. measureLineCharSizes clears them
    // first, and a second call without that would count the boxes twice.
    LineRecgState &s = lineRecgState;
    const bool horizontal = s.letterDir == 0;
    int32_t points = 0;
    for (RECG *r = first; r != nullptr && r != head; r = r->Np) {
        if (!entersStats(r)) continue;
        const BoxClass cls = classifyCode(k, r->code[0], horizontal);
        const int16_t w = static_cast<int16_t>(boxWidth(r)), h = static_cast<int16_t>(boxHeight(r));
        switch (cls) {
            case BoxClass::Kanji:
            case BoxClass::OtherKana:
                ++s.japaneseCount;
                break;
            case BoxClass::FullKana:
                ++s.japaneseCount;
                s.kanaMaxH = std::max(s.kanaMaxH, h);
                s.kanaMaxW = std::max(s.kanaMaxW, w);
                break;
            case BoxClass::TallAlnum:
            case BoxClass::Round:
                ++s.alnumCount;
                s.alnumMaxH = std::max(s.alnumMaxH, h);
                break;
            case BoxClass::Small:
                ++s.alnumCount;
                s.xHeightMin = std::min(s.xHeightMin, h);
                break;
            case BoxClass::SmallStroke:
                ++s.alnumCount;
                // A height of 21 enters as 18, since the cast drops the fraction.
                s.xHeightMin = std::min(s.xHeightMin, static_cast<int16_t>(0.9f * h));
                break;
            case BoxClass::Other:
                ++s.alnumCount;
                break;
            case BoxClass::None:
                break;
        }
        // The caller sizes its point arrays by this count, so the test has to stay the same as the
        // one in collectFitPointsIn.
        if (isFitPoint(k, r, cls, horizontal)) ++points;
    }
    return points;
}

/* The centres of the fit points into xs and ys (n of each). */
void collectFitPointsIn(const LineCodeSet &k, RECG *head, RECG *first, float *xs, float *ys,
                        int32_t n) {
    const bool horizontal = lineRecgState.letterDir == 0;
    int32_t i = 0;
    // The bound on i keeps the writes inside the arrays. The fit reads all n entries, so the walk
    // must also find as many points as were counted.
    for (RECG *r = first; r != nullptr && r != head && i < n; r = r->Np) {
        if (!entersStats(r) ||
            !isFitPoint(k, r, classifyCode(k, r->code[0], horizontal), horizontal)) {
            continue;
        }
        xs[i] = static_cast<float>(centreX(r));
        ys[i] = static_cast<float>(centreY(r));
        ++i;
    }
}

}  // namespace eng

void setLineStatsFromLine(const LINE_FLD *line) {
    // Without a line the state keeps the sizes it already holds.
    if (line == nullptr) return;
    eng::loadLineSizes(line);
}

// Clears the previous line's results, counts, corrects the two letter heights, takes the mean
// sizes and then fits the line. lineCharW and lineCharH are read throughout and must be loaded
// before. It returns ENG_OK even when no fit was made; fitCount tells the difference.
int measureLineCharSizes(RECG *head, RECG *first) {
    LineRecgState &s = lineRecgState;
    s.fitSlope = s.fitIntercept = s.fitResidual = 0;
    // Stays -1 on each early return below, which is how judgeBoxAgainstLineFit learns that there
    // is no fit.
    s.fitCount = -1;
    s.alnumCount = s.alnumMaxH = s.kanaMaxH = s.kanaMaxW = s.japaneseCount = 0;
    // Starts at the largest 16-bit value so that the first small letter replaces it. If none does,
    // the correction below turns it into 0.
    s.xHeightMin = 0x7FFF;
    // With first equal to head the walks visit nothing, and the means fall back to the line's
    // sizes.
    if (first == nullptr) first = head;

    const eng::LineCodeSet &codes = eng::lineCodeSet();
    // A build may bring its own counting function; otherwise the shared one runs with the build's
    // codes.
    const int32_t points = codes.countSizes != nullptr ? codes.countSizes(head, first)
                                                       : eng::countFitPointsIn(codes, head, first);
    // One or two letters much lower than the line say little about its letter height. With
    // lineCharH 40 and a maximum of 20, below 28, alnumMaxH becomes 40. A maximum of 0 means none
    // was measured and stays 0.
    if (s.alnumCount <= 2 && s.alnumMaxH > 0 && s.alnumMaxH < 0.7f * s.lineCharH) {
        s.alnumMaxH = static_cast<int16_t>(s.lineCharH);
    }
    // Small letters nearly as high as the tallest ones make one of the two heights doubtful. With
    // lineCharH 40, xHeightMin 25 and alnumMaxH 30, 25 is above 24 but not above 32, so alnumMaxH
    // is raised to 36. An xHeightMin above 32 would be set to 0 instead, meaning no x-height.
    if (s.xHeightMin > 0.8f * s.alnumMaxH) {
        if (s.xHeightMin > 0.8f * s.lineCharH) {
            s.xHeightMin = 0;
        } else {
            s.alnumMaxH = static_cast<int16_t>(1.2f * s.alnumMaxH);
        }
    }

    // Sizes of every box, in 32-bit sums.
    std::vector<int32_t> widths, heights;
    // Takes all boxes, including those entersStats rejects.
    for (RECG *r = first; r != nullptr && r != head; r = r->Np) {
        widths.push_back(eng::boxWidth(r));
        heights.push_back(eng::boxHeight(r));
    }
    const int32_t n = static_cast<int32_t>(widths.size());
    s.meanW = eng::trimmedMean(widths.data(), n, s.lineCharW);
    s.meanH = eng::trimmedMean(heights.data(), n, s.lineCharH);

    if (points < 3) return ENG_OK;
    // The point arrays come from the allocator; without them the line counts as unfitted.
    auto *xs = static_cast<float *>(MALLOC(static_cast<size_t>(points) * 2 * sizeof(float)));
    if (xs == nullptr) return ENG_OK;
    // Both arrays share one block, so freeing xs releases ys as well.
    float *ys = xs + points;
    if (codes.collectSizes != nullptr) {
        codes.collectSizes(head, first, xs, ys, points);
    } else {
        eng::collectFitPointsIn(codes, head, first, xs, ys, points);
    }
    if (s.letterDir == 0) {
        eng::fitLineLeastSquares(xs, ys, points);
    } else {
        // A vertical line is fitted as x over y. Fitting y over x would leave hardly any spread in
        // the free variable and an unusable slope.
        eng::fitLineLeastSquares(ys, xs, points);
    }
    // Set last, so a positive count means that slope, intercept and residual belong to this line.
    s.fitCount = static_cast<int16_t>(points);
    FREE(xs, 0);
    return ENG_OK;
}

// Returns 0 above, 1 on and 2 below for a horizontal line; for a vertical one the same values mean
// left, middle and right.
int judgeBoxAgainstLineFit(const LINE_FLD *line, const RECG *recg) {
    const LineRecgState &s = lineRecgState;
    const bool horizontal = s.letterDir == 0;
    const float cx = static_cast<float>(eng::centreX(recg));
    const float cy = static_cast<float>(eng::centreY(recg));
    // The fit is used only with a mean squared error below 1 and a slope and intercept other than
    // 0. Otherwise the box is placed by thirds of the line box.
    if (s.fitCount > 2 && s.fitResidual / s.fitCount < 1 && s.fitIntercept != 0 &&
        s.fitSlope != 0) {
        const float t = 0.2f * s.lineCharH;
        const float d = horizontal ? fitDeviation(cx, cy) : fitDeviation(cy, cx);
        if (d > t) return 2;
        // The band is narrower above the line than below it. With lineCharH 40, t is 8: a
        // deviation of -4 to 8 is on the line, -5 is above. A vertical line uses -8 to 8.
        if (horizontal) return d >= -t / 2 ? 1 : 0;
        return d >= -t ? 1 : 0;
    }
    if (line == nullptr) return 1;
    if (horizontal) {
        const float third = static_cast<float>(line->box[3] - line->box[1] + 1) / 3;
        // With top 100 and bottom 129 a third is 10: a centre at 105 gives 0, 110 to 119 gives 1,
        // and 120 gives 2.
        if (cy < line->box[1] + third) return 0;
        if (cy >= line->box[1] + 2 * third) return 2;
        return 1;
    }
    const float third = static_cast<float>(line->box[2] - line->box[0] + 1) / 3;
    // The limits belong to the lower zone here, unlike in the horizontal case: with left 100 and
    // right 129, 110 gives 0, 111 to 120 gives 1, and 121 gives 2.
    if (cx > line->box[0] + 2 * third) return 2;
    if (cx > line->box[0] + third) return 1;
    return 0;
}

// x runs along the line and y across it, so for a vertical line the caller passes the centre's y
// first. The sign is kept: positive is below a horizontal line and right of a vertical one.
float fitDeviation(float x, float y) {
    return y - (lineRecgState.fitSlope * x + lineRecgState.fitIntercept);
}

// Takes its arguments in the order of fitDeviation and needs a fitted line: with the cleared slope
// and intercept the deviation is just y.
int exceedsFitBand(float x, float y) {
    return std::fabs(fitDeviation(x, y)) > eng::bandScale() ? 1 : 0;
}

int fitBandRatio(float *ratio, float x, float y) {
    const float d = std::fabs(fitDeviation(x, y));
    const float scale = eng::bandScale();
    if (ratio != nullptr) {
        // A band of 0 cannot be divided by, so any deviation then gives 10000 and none gives 0.
        if (scale > 0) {
            *ratio = d / scale;
        } else {
            *ratio = d != 0 ? 10000.0f : 0.0f;
        }
    }
    // The same verdict as exceedsFitBand, whether or not the caller asks for the ratio.
    return d > scale ? 1 : 0;
}

int exceedsFitTenth(float x, float y) {
    const LineRecgState &s = lineRecgState;
    // Here the middling residual selects the letter height, and its upper limit is 6, not the 6.5
    // of bandScale. An alnumMaxH of 30 allows 3 pixels; otherwise a lineCharH of 40 allows 4.
    const bool alnum = s.fitResidual >= 2 && s.fitResidual <= 6 && s.alnumMaxH != 0;
    const float limit = 0.1f * (alnum ? static_cast<float>(s.alnumMaxH) : s.lineCharH);
    return std::fabs(fitDeviation(x, y)) > limit ? 1 : 0;
}

int isAlnumAllowed(void) {
    const uint8_t *table = getCharKindTable();
    // Without a table no letter or digit counts as allowed.
    if (table == nullptr) return 0;
    for (uint32_t c = 0x824F; c <= 0x829A; ++c) {
        // The span from 0 to z has two gaps, 0x8259 to 0x825F and 0x827A to 0x8280. Their table
        // entries must not count as letters or digits.
        const bool letterOrDigit = c <= 0x8258 || (c >= 0x8260 && c <= 0x8279) || c >= 0x8281;
        if (letterOrDigit && table[c] != 0) return 1;
    }
    return 0;
}
