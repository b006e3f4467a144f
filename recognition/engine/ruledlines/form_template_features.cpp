/*
 * form_template_features.cpp: the size parameters and weights of form templates, the ten
 * features of a page's long ruled lines, the sort of template scores, and the engine's own
 * form-template state.
 *
 *   Parameters   formTemplateParams, formTemplateWeights, initFormTemplateParams,
 *                initFormTemplateOffsets, scaleFormTemplateParams
 *   Features     countLongHLines ... countVLineBands, computeTemplateFeatures
 *   Scores       sortTemplateScoresDesc, printTemplateFeatures
 *   State        formTemplateState, resetFormTemplateState, releaseFormTemplateState
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "form_templates.h"
#include "ruledlines/ruledlines_stage.h"

namespace {

// Entries 0 and 1 are the shortest horizontal and vertical line that the features count.
constexpr int32_t kParamDefaults[eng::kFormTemplateParamCount] = {100, 100, 2,  2, 40, 30,
                                                                  2,   40,  30, 2, 70, 70};
// Whether the parameter is a size in pixels at 250 dpi (scaled) or a plain number (copied).
constexpr bool kScaled[eng::kFormTemplateParamCount] = {true,  true, false, false, true,  true,
                                                        false, true, true,  false, false, false};
constexpr int32_t kWeightDefaults[eng::kFormTemplateParamCount] = {5, 5, 5, 5, 5, 5,
                                                                   6, 6, 7, 7, 8, 8};
// The band height and width in pixels stay at 50 whatever the resolution; scaleFormTemplateParams
// does not touch them.
constexpr int32_t kBand = 50;

// Both ends belong to the line, so x0 = 10 and x1 = 109 give 100. The 64-bit type keeps the
// difference from overflowing.
int64_t hLength(const RULED_LINE *l) {
    return int64_t{l->x1} - l->x0 + 1;
}
int64_t vLength(const RULED_LINE *l) {
    return int64_t{l->y1} - l->y0 + 1;
}

// Calls visit(line) for every line of the list at least minLength long.
template <class Length, class Visit>
void forLongLines(const RULED_LINE *head, int32_t minLength, Length length, Visit visit) {
    // The list is circular and its head is a marker, not a line: the walk starts after it and ends
    // on reaching it again, so an empty list points to itself.
    if (head == nullptr) return;
    for (const RULED_LINE *l = head->next; l != head; l = l->next) {
        if (length(l) >= minLength) visit(l);
    }
}

// The threshold is read from formTemplateParams at the time of the call, so the features depend on
// the last scaling or reset. A null pair visits no lines.
template <class Visit>
void forLongH(const RuledLinePair *pair, Visit visit) {
    if (pair != nullptr) forLongLines(pair->horizontal, eng::formTemplateParams[0], hLength, visit);
}
template <class Visit>
void forLongV(const RuledLinePair *pair, Visit visit) {
    if (pair != nullptr) forLongLines(pair->vertical, eng::formTemplateParams[1], vLength, visit);
}

// Distinct 50-pixel bands [0, extent) holding one of the positions.
int32_t countBands(const std::vector<int32_t> &positions, int32_t extent) {
    if (extent <= 0) return 0;
    // Rounded up so that a partial last band counts. An extent of 120 gives 3 bands; positions 10,
    // 40, 60 and 155 fall in bands 0, 0, 1 and 3, the last is outside, and the result is 2.
    std::vector<bool> seen(static_cast<size_t>((extent + kBand - 1) / kBand), false);
    int32_t count = 0;
    for (const int32_t p : positions) {
        // Must come before the division, which truncates toward zero and would put -10 into band
        // 0.
        if (p < 0) continue;
        const size_t band = static_cast<size_t>(p / kBand);
        if (band >= seen.size() || seen[band]) continue;
        seen[band] = true;
        ++count;
    }
    return count;
}

}  // namespace

namespace eng {

int32_t formTemplateParams[kFormTemplateParamCount] = {100, 100, 2,  2, 40, 30,
                                                       2,   40,  30, 2, 70, 70};
int32_t formTemplateWeights[kFormTemplateParamCount] = {5, 5, 5, 5, 5, 5, 6, 6, 7, 7, 8, 8};

// The factor is dpi / 250: at 200 dpi it is 0.8, so 100 becomes 80 and 30 becomes 24. Values are
// taken from the defaults, not from the current parameters, so repeated calls do not compound.
void scaleFormTemplateParams(int16_t dpi) {
    const double d = dpi * 4.0 / 100 / 10;
    for (int i = 0; i < kFormTemplateParamCount; ++i) {
        formTemplateParams[i] =
            kScaled[i] ? static_cast<int32_t>(kParamDefaults[i] * d) : kParamDefaults[i];
    }
}

int32_t countLongHLines(const RuledLinePair *pair) {
    int32_t n = 0;
    forLongH(pair, [&](const RULED_LINE *) { ++n; });
    return n;
}

int32_t countLongVLines(const RuledLinePair *pair) {
    int32_t n = 0;
    forLongV(pair, [&](const RULED_LINE *) { ++n; });
    return n;
}

int32_t countLongRuledLines(const RuledLinePair *pair) {
    return countLongHLines(pair) + countLongVLines(pair);
}

// Gives an eighth of the total length, rounded down once after summing: lines of 100 and 205
// pixels give 305 >> 3 = 38.
int32_t sumLongHLineLength(const RuledLinePair *pair) {
    int64_t sum = 0;
    forLongH(pair, [&](const RULED_LINE *l) { sum += hLength(l); });
    return static_cast<int32_t>(sum >> 3);
}

int32_t sumLongVLineLength(const RuledLinePair *pair) {
    int64_t sum = 0;
    forLongV(pair, [&](const RULED_LINE *l) { sum += vLength(l); });
    return static_cast<int32_t>(sum >> 3);
}

// Each part is rounded down before adding, so the result can be one below an eighth of the joint
// length: 305 and 303 give 38 + 37 = 75, while 608 >> 3 is 76.
int32_t sumLongRuledLineLength(const RuledLinePair *pair) {
    return sumLongHLineLength(pair) + sumLongVLineLength(pair);
}

// cje is the bytes of a row at eight pixels each, so 4 * cje is the middle column. A line that
// merely touches the middle with an end does not count.
int32_t countLongHLinesCrossingX(const RuledLinePair *pair, int32_t cje) {
    const int64_t middle = 4LL * cje;
    int32_t n = 0;
    forLongH(pair, [&](const RULED_LINE *l) { n += l->x0 < middle && middle < l->x1; });
    return n;
}

// Counts pairs, so one vertical line across three horizontal ones adds 3. The snap distances
// lengthen both lines at each end, so lines that stop just short of each other still count as
// crossing.
int32_t countLongLineCrossings(const RuledLinePair *pair) {
    const int64_t c = RuledLineParams[RLP_hSnapDistance];
    const int64_t e = RuledLineParams[RLP_vSnapDistance];
    int32_t n = 0;
    forLongH(pair, [&](const RULED_LINE *h) {
        forLongV(pair, [&](const RULED_LINE *v) {
            n += h->x0 - c <= v->x0 && v->x0 <= h->x1 + c && v->y0 - e <= h->y0 &&
                 h->y0 <= v->y1 + e;
        });
    });
    return n;
}

// A line is placed by its y0 alone, so a slanted line still falls into one band.
int32_t countHLineBands(const RuledLinePair *pair, int32_t height) {
    std::vector<int32_t> starts;
    forLongH(pair, [&](const RULED_LINE *l) { starts.push_back(l->y0); });
    return countBands(starts, height);
}

int32_t countVLineBands(const RuledLinePair *pair, int32_t cje) {
    std::vector<int32_t> starts;
    forLongV(pair, [&](const RULED_LINE *l) { starts.push_back(l->x0); });
    const int64_t width = 8LL * cje;
    // The width is worked out in 64 bits, and one that is not positive or does not fit an int32_t
    // yields 0 bands.
    return width > 0 && width <= INT32_MAX ? countBands(starts, static_cast<int32_t>(width)) : 0;
}

// The features array needs room for ten values, and their order here is the order in which
// printTemplateFeatures prints them.
void computeTemplateFeatures(int32_t *features, const RuledLinePair *pair, int32_t cje,
                             int32_t height) {
    features[0] = countLongHLines(pair);
    features[1] = countLongVLines(pair);
    features[2] = countLongRuledLines(pair);
    features[3] = sumLongHLineLength(pair);
    features[4] = sumLongVLineLength(pair);
    features[5] = sumLongRuledLineLength(pair);
    features[6] = countLongHLinesCrossingX(pair, cje);
    features[7] = countLongLineCrossings(pair);
    features[8] = countHLineBands(pair, height);
    features[9] = countVLineBands(pair, cje);
}

// An insertion sort. The strict comparison keeps equal scores in their order: 5, 9, 5 becomes 9,
// 5, 5 with the first 5 still ahead. A count of 0 or 1 changes nothing.
int sortTemplateScoresDesc(TemplateScore *pairs, int32_t count) {
    for (int32_t i = 1; i < count; ++i) {
        const TemplateScore moving = pairs[i];
        int32_t j = i;
        while (j > 0 && pairs[j - 1].score < moving.score) {
            pairs[j] = pairs[j - 1];
            --j;
        }
        pairs[j] = moving;
    }
    return ENG_OK;
}

FormTemplateState formTemplateState{};

void printTemplateFeatures() {
    const FormTemplateState &s = formTemplateState;
    std::printf("register number: %d\n", s.db.count);
    for (int i = 0; i <= kTemplateFeatureCount; ++i)
        std::printf("Para%2d:%05d\n", i, 576 + 1200 * i);
    std::printf("TEMPLATE  UNFIX_FILE_NAME:%05d\n", 13776);
    std::printf("TEMPLATE  UNFIX_PARA_OFFSET:%05d\n", 64);
    int32_t f[kTemplateFeatureCount];
    // The features are computed afresh from the stored lines and page, with the parameters now in
    // force.
    computeTemplateFeatures(f, &s.lines, s.page.cje, s.page.height);
    std::printf("%3d,%3d,%3d,%3d,%3d,%3d,%3d,%3d,%3d,%3d\n\n", f[0], f[1], f[2], f[3], f[4], f[5],
                f[6], f[7], f[8], f[9]);
}

}  // namespace eng

// Puts back the unscaled 250 dpi values, so scaleFormTemplateParams has to be called after this,
// not before.
void initFormTemplateParams(void) {
    std::copy(std::begin(kParamDefaults), std::end(kParamDefaults), eng::formTemplateParams);
}

void initFormTemplateOffsets(void) {
    std::copy(std::begin(kWeightDefaults), std::end(kWeightDefaults), eng::formTemplateWeights);
}

// Overwrites the pointers without freeing what they refer to, so releaseFormTemplateState must
// come first if the state holds candidates, lines or page data.
void resetFormTemplateState(void) {
    eng::formTemplateState = eng::FormTemplateState{};
    eng::formTemplateState.db.currentTemplate = -1;
}

// Frees the candidates, both line lists and the page data, and clears the candidate and page
// pointers so that no stale ones remain. Other fields, such as db.count and db.currentTemplate,
// keep their values until resetFormTemplateState.
void releaseFormTemplateState(void) {
    eng::FormTemplateState &s = eng::formTemplateState;
    engineFree(s.db.candidates);
    s.db.candidates = nullptr;
    s.db.candidateCount = 0;
    freeRuledLineList(&s.lines.horizontal);
    freeRuledLineList(&s.lines.vertical);
    engineFree(s.page.data);
    s.page.data = nullptr;
}
