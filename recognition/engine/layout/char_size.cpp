/*
 * char_size.cpp: the standard character of a region and the typical value of a sample.
 *
 *   Clean-up            deleteDuplicateTinyBoxes
 *   Character size      estimateCharSize
 *   Typical values      estimateTypicalValue, typicalValueByDeviation, typicalValueByHistogram
 *
 * The character size is the mean size of the components shaped like characters, with a
 * fallback to looser shapes when few are; the mean is then taken again over the samples within
 * one standard deviation. Sums of squared deviations are kept in 64 bits: page-sized boxes
 * overflow 32.
 */
#include <cmath>
#include <cstdint>

#include "box_ring.h"
#include "enomen.h"
#include "common_boxes.h"
#include "layout_steps.h"
#include "base/boxes_stage.h"

namespace {

using eng::boxHeight;
using eng::boxWidth;
bool sameRect(const COMP_BOX *a, const COMP_BOX *b) {
    return a->box[0] == b->box[0] && a->box[1] == b->box[1] && a->box[2] == b->box[2] &&
           a->box[3] == b->box[3];
}

// Marks the boxes passing test as samples (kind 1), the others -1; returns the samples.
template <class Test>
int32_t markSamples(COMP_BOX *head, const Test &test) {
    int32_t samples = 0;
    for (COMP_BOX *b = head->next; b != head; b = b->next) {
        const bool sample = test(boxWidth(b), boxHeight(b));
        b->kind = sample ? 1 : -1;
        if (sample) ++samples;
    }
    return samples;
}

// (int) sqrt of sum / (n - 1), the division an integer one.
int32_t deviation(int64_t squares, int32_t n) {
    return static_cast<int32_t>(std::sqrt(static_cast<double>(squares / (n - 1))));
}

}  // namespace

/*
 * deleteDuplicateTinyBoxes
 *   in/out: ctx, its compList sorted by top
 *   Return: the number of components left
 * Notes:
 *   1. A box is tiny when both its spans are below 0.08 x dpi (20 pixels at 250 dpi). Of two
 *      tiny boxes with one rectangle the later goes, whatever non-tiny boxes lie between; the
 *      search from a tiny box ends at the first tiny box lying lower.
 */
int deleteDuplicateTinyBoxes(LayoutContext *ctx) {
    if (ctx == nullptr || ctx->compList == nullptr) return 0;
    COMP_BOX *head = ctx->compList;
    if (ctx->pict == nullptr) return countBoxList(head);
    const int32_t tiny = static_cast<int32_t>(ctx->pict->res * 4.0 / 100.0 * 20.0 / 10.0);
    auto isTiny = [tiny](const COMP_BOX *b) {
        return b->box[2] - b->box[0] < tiny && b->box[3] - b->box[1] < tiny;
    };
    for (COMP_BOX *b = head->next; b != head; b = b->next) {
        if (!isTiny(b)) continue;
        for (COMP_BOX *o = b->next; o != head; o = o->next) {
            if (!isTiny(o)) continue;
            if (o->box[1] > b->box[1]) break;
            if (sameRect(o, b)) o = deleteBoxNode(o);
        }
    }
    return countBoxList(head);
}

/*
 * estimateCharSize
 *   in/out: ctx, its compList (kind 1 marks the samples, -1 the others), charW and charH
 *   in:     aspect, percent: a pass-1 sample's height lies between aspect and 200 - aspect
 *           percent of its width (callers pass charAspectPercent)
 *   Return: 1 charW and charH set; 0 no component (or no page)
 * Notes:
 *   1. One component gives its own size.
 *   2. Pass 1 takes character-shaped boxes between minCharWidth (Height) and ten times it
 *      (capped by the region); with L = max(5, c / 10) samples or fewer, c counting the boxes
 *      of both spans at least 0.032 x dpi, pass 2 takes boxes between half and twice as high
 *      as wide from half the minimum, pass 3 any shape from 40 % of it; with L / 2 or fewer
 *      after pass 3 every box is a sample.
 *   3. The mean is taken again over the sample widths (heights) within one standard deviation
 *      of the first mean, each size on its own.
 *   4. A build whose layout form gathers a character's stacked pieces (stackedPiecesH) gathers
 *      them in compList first (sorted by top then), so the characters are sized, and the
 *      layout goes on, with one box for each.
 */
int estimateCharSize(LayoutContext *ctx, int32_t aspect) {
    if (ctx == nullptr || ctx->pict == nullptr) return 0;
    COMP_BOX *head = ctx->compList;
    if (head != nullptr && eng::layoutBuildForm().stackedPiecesH != nullptr) {
        eng::layoutBuildForm().stackedPiecesH(head);
    }
    const int32_t n = countBoxList(head);
    if (n == 0) return 0;
    if (n == 1) {
        ctx->charW = boxWidth(head->next);
        ctx->charH = boxHeight(head->next);
        return 1;
    }
    const int32_t h8 = static_cast<int32_t>(ctx->pict->res * 4.0 / 100.0 * 8.0 / 10.0);
    int32_t c = 0;
    for (const COMP_BOX *b = head->next; b != head; b = b->next) {
        if (b->box[2] - b->box[0] >= h8 && b->box[3] - b->box[1] >= h8) ++c;
    }
    const int32_t least = c / 10 < 5 ? 5 : c / 10;
    const int32_t minW = LayoutParams[LP_minCharWidth];
    const int32_t minH = LayoutParams[LP_minCharHeight];
    const int32_t regionW = ctx->regionRect[2] - ctx->regionRect[0] + 1;
    const int32_t regionH = ctx->regionRect[3] - ctx->regionRect[1] + 1;
    const int32_t wMax = 10 * minW < regionW ? 10 * minW : regionW;
    const int32_t hMax = 10 * minH < regionH ? 10 * minH : regionH;

    int32_t samples = markSamples(head, [&](int32_t w, int32_t h) {
        return minW < w && w < wMax && minH < h && h < hMax && 100 * h >= aspect * w &&
               (200 - aspect) * w >= 100 * h;
    });
    if (samples <= least) {
        samples = markSamples(head, [&](int32_t w, int32_t h) {
            return minW / 2 < w && w < wMax && minH / 2 < h && h < hMax && 100 * h >= 50 * w &&
                   200 * w >= 100 * h;
        });
    }
    if (samples <= least) {
        samples = markSamples(head, [&](int32_t w, int32_t h) {
            return minW * 40 / 100 < w && w < wMax && minH * 40 / 100 < h && h < hMax;
        });
        if (samples <= least / 2)
            samples = markSamples(head, [](int32_t, int32_t) { return true; });
    }

    int64_t sumW = 0, sumH = 0;
    for (const COMP_BOX *b = head->next; b != head; b = b->next) {
        if (b->kind != 1) continue;
        sumW += boxWidth(b);
        sumH += boxHeight(b);
    }
    const int32_t meanW = static_cast<int32_t>(sumW / samples);
    const int32_t meanH = static_cast<int32_t>(sumH / samples);
    ctx->charW = meanW;
    ctx->charH = meanH;
    if (samples < 2) return 1;

    int64_t squaresW = 0, squaresH = 0;
    for (const COMP_BOX *b = head->next; b != head; b = b->next) {
        if (b->kind != 1) continue;
        const int64_t dw = meanW - boxWidth(b), dh = meanH - boxHeight(b);
        squaresW += dw * dw;
        squaresH += dh * dh;
    }
    const int32_t devW = deviation(squaresW, samples);
    const int32_t devH = deviation(squaresH, samples);
    int64_t keptW = 0, keptH = 0;
    int32_t countW = 0, countH = 0;
    for (COMP_BOX *b = head->next; b != head; b = b->next) {
        if (b->kind != 1) continue;
        const int32_t w = boxWidth(b), h = boxHeight(b);
        // Both tests see the sample as it came: failing one does not drop it from the other.
        const bool wOut = w < meanW - devW || w > meanW + devW;
        const bool hOut = h < meanH - devH || h > meanH + devH;
        if (wOut) {
            b->kind = -1;
        } else {
            keptW += w;
            ++countW;
        }
        if (hOut) {
            b->kind = -1;
        } else {
            keptH += h;
            ++countH;
        }
    }
    if (countW > 0 && countH > 0) {
        ctx->charW = static_cast<int32_t>(keptW / countW);
        ctx->charH = static_cast<int32_t>(keptH / countH);
        if (ctx->charW < 1) ctx->charW = 1;
        if (ctx->charH < 1) ctx->charH = 1;
    }
    return 1;
}

/*
 * typicalValueByDeviation
 *   in:  values, count; out: share, the part of the values inside the final window
 *   Return: the mean of the values within one standard deviation of their mean (the mean
 *           itself when none is)
 * Notes:
 *   1. One value is returned as it is, share untouched; none gives 0 with share 0.
 */
int32_t typicalValueByDeviation(const int32_t *values, int32_t count, double *share) {
    if (count <= 0) {
        *share = 0;
        return 0;
    }
    if (count == 1) return values[0];
    int64_t sum = 0;
    for (int32_t i = 0; i < count; ++i) sum += values[i];
    const int32_t mean = static_cast<int32_t>(sum / count);
    int64_t squares = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int64_t d = mean - values[i];
        squares += d * d;
    }
    const int32_t dev = deviation(squares, count);
    int64_t kept = 0;
    int32_t inside = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (values[i] >= mean - dev && values[i] <= mean + dev) {
            kept += values[i];
            ++inside;
        }
    }
    *share = static_cast<double>(inside) / count;
    return inside == 0 ? mean : static_cast<int32_t>(kept / inside);
}

/*
 * typicalValueByHistogram
 *   in:  values, count; out: share
 *   Return: the mean of the values inside the window around the fullest of 20 bins of 20
 *           (0 .. 399; a later bin wins ties) and within one deviation of the window's mean
 * Notes:
 *   1. The window is [S, S + 50] with S = max(0, 20k - 10) for the fullest bin k. An empty
 *      window returns the first value, share untouched.
 */
int32_t typicalValueByHistogram(const int32_t *values, int32_t count, double *share) {
    constexpr int kBins = 20, kBinWidth = 20;
    int32_t bins[kBins] = {};
    for (int32_t i = 0; i < count; ++i) {
        if (values[i] >= 0 && values[i] < kBins * kBinWidth) ++bins[values[i] / kBinWidth];
    }
    int k = 0;
    for (int i = 1; i < kBins; ++i) {
        if (bins[i] >= bins[k]) k = i;
    }
    const int32_t start = 20 * k - 10 > 0 ? 20 * k - 10 : 0;
    const int32_t end = start + 50;
    auto inWindow = [&](int32_t v) { return v >= start && v <= end; };
    int64_t sum = 0;
    int32_t m = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (inWindow(values[i])) {
            sum += values[i];
            ++m;
        }
    }
    if (m == 0) return values[0];
    const int32_t mean = static_cast<int32_t>(sum / m);
    int32_t dev = 0;
    if (m > 1) {
        double squares = 0;
        for (int32_t i = 0; i < count; ++i) {
            if (!inWindow(values[i])) continue;
            const double d = static_cast<double>(mean) - values[i];
            squares += d * d;
        }
        dev = static_cast<int32_t>(std::sqrt(static_cast<int32_t>(squares / (m - 1))));
    }
    int64_t kept = 0;
    int32_t inside = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t v = values[i];
        if (inWindow(v) && v >= mean - dev && v <= mean + dev) {
            kept += v;
            ++inside;
        }
    }
    *share = static_cast<double>(inside) / count;
    return inside == 0 ? mean : static_cast<int32_t>(kept / inside);
}

/* estimateTypicalValue: more than 100 values by the histogram, else by the deviation. */
int32_t estimateTypicalValue(const int32_t *values, int32_t count, double *share) {
    return count > 100 ? typicalValueByHistogram(values, count, share)
                       : typicalValueByDeviation(values, count, share);
}
