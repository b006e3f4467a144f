/*
 * layout_word_gaps.cpp: the layout's services to the segmentation of a line.
 *
 *   Word gaps           estimateWordGapThreshold
 *   Number separators   classifyRecgPunctDigit, promoteCandidate, fixNumberSeparators
 *   Earlier results     findRecgInChainByBox
 *
 * The word-gap threshold splits the histogram of the gaps between neighbouring characters with
 * Otsu's method, narrowing the gaps looked at from pass to pass; the separators of a number
 * become thousands commas or a decimal point by the digits that follow them.
 */
#include <cfloat>
#include <cmath>
#include <utility>

#include "enomen.h"
#include "layout/rerecog_stage.h"
#include "engine_common.h"
#include "layout_decision_form.h"
#include "layout_rerecog.h"
#include "correction/correction_stage.h"

namespace {

constexpr int kBins = 256;
constexpr int kMaxPasses = 6;
constexpr int32_t kNoThreshold = 100;
enum PunctClass { kOther = 0, kDigit = 1, kSeparator = 2 };

}  // namespace

/*
 * estimateWordGapThreshold
 *   in:  list, a line's characters left to right (a list head); charSize, their size
 *   out: threshold, the least gap that counts as a word space
 *   Return: 1
 * Notes:
 *   1. Each pass bins the gaps (up to 255, below 4 x the size, clamped to 2 x the size), splits
 *      the histogram (calcOtsuThreshold) and writes (4k + upper mean) / 5; the next pass looks
 *      only at gaps below 4 x the lower mean. The passes end when the split is weak, the
 *      threshold small, the gaps even (spread under 0.6) or no lower than before.
 *   2. A line whose passes end that way gets the largest binned gap + 1 (no word gap), unless
 *      an earlier pass gave a threshold under 100 that differs from it.
 */
int estimateWordGapThreshold(RECG *list, int32_t *threshold, int32_t charSize) {
    if (threshold == nullptr) return ENG_OK;
    *threshold = kNoThreshold;
    if (countRecg(list) <= 1) return ENG_OK;
    int32_t upper = 2 * charSize;
    int32_t ignoreFrom = 4 * charSize;
    int32_t previous = kNoThreshold;
    int32_t largest = 0;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        int32_t hist[kBins] = {};
        largest = 0;
        int32_t n = 0;
        double mean = 0, squares = 0;
        for (RECG *r = list->Np; r != list && r->Np != list; r = r->Np) {
            int32_t gap = r->Np->box[0] - r->box[2] + 1;
            if (gap > kBins - 1 || gap >= ignoreFrom) continue;
            if (gap > upper) gap = upper;
            const int32_t bin = gap <= 0 ? 0 : gap;
            ++hist[bin];
            if (bin > largest) largest = bin;
            ++n;
            const double delta = gap - mean;
            mean += delta / n;
            squares += delta * (gap - mean);
        }
        if (n < 2) {
            if (previous == 0) *threshold = kNoThreshold;
            return ENG_OK;
        }
        const double spread = mean == 0 ? DBL_MAX : std::sqrt(squares / n) / mean;
        double shares[kBins];
        for (int i = 0; i <= largest; ++i) shares[i] = static_cast<double>(hist[i]) / n;
        double lowerMean = 0, upperMean = 0;
        const int32_t k = calcOtsuThreshold(shares, largest + 1, nullptr, &lowerMean, &upperMean,
                                            nullptr, nullptr);
        const int32_t t = static_cast<int32_t>((4 * k + upperMean) / 5);
        *threshold = t;
        if (k >= static_cast<int32_t>((2 * upperMean + 3 * k) / 5) || 0.1 * charSize + 0.5 >= t ||
            spread < 0.6 || t >= previous) {
            break;
        }
        upper = static_cast<int32_t>(2 * lowerMean);
        ignoreFrom = static_cast<int32_t>(4 * lowerMean);
        previous = t;
    }
    *threshold = previous < kNoThreshold && previous != largest + 1 ? previous : largest + 1;
    return ENG_OK;
}

/* classifyRecgPunctDigit: 2 for 、 。 ， ． first; 1 when a counted candidate (the first of a
 * RECG with candidates) is a full-width digit; else 0 (the codes of the build's form). */
int classifyRecgPunctDigit(const RECG *recg) {
    if (recg == nullptr) return kOther;
    const eng::LayoutDecisionForm &form = eng::layoutDecisionForm();
    for (const uint16_t separator : form.separators) {
        if (recg->code[0] == separator) return kSeparator;
    }
    const int count = recg->candCount < 10 ? recg->candCount : 10;
    for (int i = 0; i < count; ++i) {
        if (recg->code[i] >= form.firstDigit && recg->code[i] <= form.lastDigit) return kDigit;
    }
    return kOther;
}

/*
 * promoteCandidate
 *   in/out: recg, its candidate codes, distances and flags
 *   in:     code
 * Notes:
 *   1. A code among candidates 2 to the count changes places with the first, with its
 *      distance and flag. Any other code enters first, the others moving one place back (the
 *      tenth is lost, the count stays) and keeps the former first distance and flag.
 */
void promoteCandidate(RECG *recg, uint16_t code) {
    if (recg == nullptr || recg->code[0] == code) return;
    const int count = recg->candCount < 10 ? recg->candCount : 10;
    for (int i = 1; i < count; ++i) {
        if (recg->code[i] != code) continue;
        std::swap(recg->code[0], recg->code[i]);
        std::swap(recg->dist[0], recg->dist[i]);
        std::swap(recg->candFlag[0], recg->candFlag[i]);
        return;
    }
    for (int i = 9; i > 0; --i) {
        recg->code[i] = recg->code[i - 1];
        recg->dist[i] = recg->dist[i - 1];
        recg->candFlag[i] = recg->candFlag[i - 1];
    }
    recg->code[0] = code;
}

/*
 * fixNumberSeparators
 *   in/out: first .. last, one run of digits and separators of a line's chain
 *   Return: 1 the run was looked at as a number; 0 it is none (under three characters, no
 *           separator, or more than two groups after a separator that are not three long)
 * Notes:
 *   1. A separator followed by exactly three digits becomes ，; one followed by another number
 *      of digits that reach the end of the run becomes ．; the others are left (the codes of
 *      the build's form).
 */
int fixNumberSeparators(RECG *first, RECG *last) {
    if (first == nullptr || last == nullptr) return 0;
    int length = 1;
    for (RECG *r = first; r != last; r = r->Np) {
        if (r->Np == first) return 0;  // last is not in first's chain
        ++length;
    }
    if (length < 3) return 0;
    int separators = 0, bad = 0, group = -1;  // -1: before the first separator
    for (RECG *r = first;; r = r->Np) {
        if (classifyRecgPunctDigit(r) == kSeparator) {
            if (group >= 0 && group != 3) ++bad;
            ++separators;
            group = 0;
        } else if (group >= 0) {
            ++group;
        }
        if (r == last) break;
    }
    if (group >= 0 && group != 3) ++bad;
    if (separators == 0 || bad > 2) return 0;
    const eng::LayoutDecisionForm &form = eng::layoutDecisionForm();
    for (RECG *r = first;; r = r->Np) {
        if (classifyRecgPunctDigit(r) == kSeparator) {
            int digits = 0;
            bool toEnd = r == last;
            for (RECG *d = r; d != last && classifyRecgPunctDigit(d->Np) == kDigit; d = d->Np) {
                ++digits;
                toEnd = d->Np == last;
            }
            if (digits == 3) {
                promoteCandidate(r, form.comma);
            } else if (digits > 0 && toEnd) {
                promoteCandidate(r, form.fullStop);
            }
        }
        if (r == last) break;
    }
    return ENG_OK;
}

/* findRecgInChainByBox: the RECG of the list whose four box sides equal recg's, or null. */
RECG *findRecgInChainByBox(const RECG *recg, RECG *list) {
    if (recg == nullptr || list == nullptr) return nullptr;
    for (RECG *r = list->Np; r != list; r = r->Np) {
        if (r->box[0] == recg->box[0] && r->box[1] == recg->box[1] && r->box[2] == recg->box[2] &&
            r->box[3] == recg->box[3]) {
            return r;
        }
    }
    return nullptr;
}
