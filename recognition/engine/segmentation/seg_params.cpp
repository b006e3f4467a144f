/*
 * seg_params.cpp: the horizontal segmentation's parameters and expected character sizes.
 *
 *   Parameters        initHCharSegParams, resetHCharSegParams, initVCharSegParams,
 *                     resetVCharSegParams
 *   Field sizes       estimateFldCharSize, setLineCharSizes, estimateFldCharSizeV,
 *                     setLineCharSizesV
 *   Line sizes        estimateLineCharSize, getLineSizeBase
 *   Spacing           classifyLinePitch
 *
 * Every rule reads the working slots (segParams), which resetHCharSegParams copies from the
 * defaults before each layout or recognition run. A line's size words are lineWord[0] to [6]:
 * expected width, height, size flag, gap, pitch, reliable distance and mean distance.
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "enomen.h"
#include "enomen_build_profile.h"
#include "seg_internal.h"
#include "segmentation/build_forms.h"
#include "segmentation/segmentation_stage.h"
#include "classifiers/classifiers_stage.h"

namespace {

constexpr int32_t kHDefaults[SEG_H_PARAM_COUNT] = {120, 25,  7,  8,   37,  30, 30, 70, 125, 175,
                                                   125, 120, 60, 125, 150, 30, 70, 40, 80,  250};
constexpr int32_t kVDefaults[SEG_V_PARAM_COUNT] = {105, 20,  7,   10, 40,  45,  30, 70, 125,
                                                   115, 135, 100, 30, 125, 125, 30, 70};
// The build's confident-recognition limit (1,100 in the base build, 800 in the Chinese one).
constexpr int16_t kAcceptDistance = eng::profile::kAcceptDistanceLimit;

int16_t truncWord(double v) {
    const int32_t t = static_cast<int32_t>(v);
    return static_cast<int16_t>(t == 0 ? 1 : t);
}

bool inRange(int32_t v, int32_t base, double low, double high) {
    return v >= low * base && v <= high * base;
}

int16_t lineHeight(const LINE_FLD *line) {
    return static_cast<int16_t>(line->box[3] - line->box[1] + 1);
}

bool qualifies(const RECG *r, int32_t level) {
    if (r->candCount <= 0) return true;
    return eng::firstDist(r) <= level && eng::noSimpleShape(r);
}

/* The one box of the list more than 1.8 times as tall and as wide as every other, or null. */
RECG *loneOutsizeBox(RECG *head) {
    RECG *tallest = nullptr;
    for (RECG *r = head->Np; r != head; r = r->Np) {
        if (tallest == nullptr || eng::recgHeight(r) > eng::recgHeight(tallest)) tallest = r;
    }
    if (tallest == nullptr) return nullptr;
    const int32_t h = eng::recgHeight(tallest), w = eng::recgWidth(tallest);
    for (const RECG *r = head->Np; r != head; r = r->Np) {
        if (r != tallest &&
            (18 * eng::recgHeight(r) >= 10 * h || 18 * eng::recgWidth(r) >= 10 * w)) {
            return nullptr;
        }
    }
    return tallest;
}

void useLineHeight(LINE_FLD *line, int16_t h) {
    line->lineWord[LINE_CHAR_W] = line->lineWord[LINE_CHAR_H] = h;
    line->lineWord[LINE_SIZE_FLAG] = 0;
}

double deviation(const std::vector<double> &v) {
    if (v.empty()) return 0.0;
    double mean = 0.0;
    for (double x : v) mean += x;
    mean /= static_cast<double>(v.size());
    double sum = 0.0;
    for (double x : v) sum += (x - mean) * (x - mean);
    return std::sqrt(sum / static_cast<double>(v.size()));
}

}  // namespace

void initHCharSegParams(void) {
    std::copy(std::begin(kHDefaults), std::end(kHDefaults), segParamDefaults);
    acceptDistanceLimit = kAcceptDistance;
}

void resetHCharSegParams(int32_t, int16_t) {
    std::copy(segParamDefaults, segParamDefaults + SEG_H_PARAM_COUNT, segParams);
}

void initVCharSegParams(void) {
    std::copy(std::begin(kVDefaults), std::end(kVDefaults), segParamDefaults + SEG_V_PARAM_FIRST);
}

void resetVCharSegParams(int32_t, int16_t) {
    std::copy(segParamDefaults + SEG_V_PARAM_FIRST,
              segParamDefaults + SEG_V_PARAM_FIRST + SEG_V_PARAM_COUNT,
              segParams + SEG_V_PARAM_FIRST);
}

/*
 * estimateFldCharSize
 *   Marks the characters of regular size (PASS 1) among the field's boxes, the others -1; the
 *   second selection's aspect limit is the build's (segForm).
 *   The field's size words are the layout's and stay so.
 */
int estimateFldCharSize(FLD *fld) {
    if (fld == nullptr || fld->Lp == nullptr) return ENG_OK;
    auto mark = [fld](double lowRatio, double highRatio) {
        bool any = false;
        for (LINE_FLD *l = fld->Lp->Np; l != fld->Lp; l = l->Np) {
            if (l->Rp == nullptr) continue;
            for (RECG *r = l->Rp->Np; r != l->Rp; r = r->Np) {
                const int32_t w = eng::recgWidth(r), h = eng::recgHeight(r);
                const bool regular = inRange(w, fld->rectW, 0.6, 2.0) &&
                                     inRange(h, fld->rectH, 0.6, 2.0) &&
                                     inRange(h, w, lowRatio, highRatio);
                r->PASS = regular ? 1 : SEG_PASS_UNDECIDED;
                any = any || regular;
            }
        }
        return any;
    };
    if (!mark(0.7, 1.3)) mark(0.5, eng::segForm().fallbackAspectHigh);
    return ENG_OK;
}

namespace {

/* The size words of every line from the field's sizes scaled by the line's thickness f (its
 * height, or its width in a vertical field) over lineH (f itself when lineH is 0 or less);
 * along is the field's character size along the line. */
void setLineSizes(FLD *fld, bool vertical) {
    if (fld == nullptr || fld->Lp == nullptr) return;
    const double along = vertical ? fld->rectH : fld->rectW;
    for (LINE_FLD *l = fld->Lp->Np; l != fld->Lp; l = l->Np) {
        const double f = vertical ? l->box[2] - l->box[0] + 1 : lineHeight(l);
        const double lineH = fld->lineH > 0 ? fld->lineH : f;
        l->lineWord[LINE_CHAR_W] = truncWord(f * fld->rectW / lineH);
        l->lineWord[LINE_CHAR_H] = truncWord(f * fld->rectH / lineH);
        l->lineWord[LINE_GAP_W] = truncWord(f * fld->interW / lineH);
        l->lineWord[LINE_PITCH] = truncWord(f * (along + fld->interW) / lineH);
        l->lineWord[LINE_RELIABLE_DIST] = acceptDistanceLimit;
    }
}

}  // namespace

/*
 * setLineCharSizes
 *   Each line of height h: width h x rectW / lineH, height h x rectH / lineH, gap
 *   h x interW / lineH, pitch h x (rectW + interW) / lineH, truncated, 0 becoming 1.
 */
int setLineCharSizes(FLD *fld) {
    setLineSizes(fld, false);
    return ENG_OK;
}

/*
 * setLineCharSizesV
 *   The same with the line's width f in place of its height and the pitch along the column:
 *   f x (rectH + interW) / lineH.
 */
int setLineCharSizesV(FLD *fld) {
    setLineSizes(fld, true);
    return ENG_OK;
}

/* estimateFldCharSizeV: the twin of estimateFldCharSize, whose size tests are symmetric in the
 * two axes; it marks the regular boxes and leaves the field's size words as they are. */
int estimateFldCharSizeV(FLD *fld) {
    return estimateFldCharSize(fld);
}

/*
 * getLineSizeBase
 *   With H the line's height and W its expected width: W when H < W; H / 2 when W < H / 2;
 *   W when the characters cover 0.7 of the line's width and W is nearer H / 2 than H; else H.
 */
int32_t getLineSizeBase(const LINE_FLD *line) {
    const int32_t h = lineHeight(line);
    const int32_t w = line->lineWord[LINE_CHAR_W];
    if (h < w) return w;
    if (w < h / 2) return h / 2;
    int64_t covered = 0;
    if (line->Rp != nullptr) {
        for (const RECG *r = line->Rp->Np; r != line->Rp; r = r->Np) covered += eng::recgWidth(r);
    }
    const int32_t lineWidth = line->box[2] - line->box[0] + 1;
    if (covered >= 0.7 * lineWidth && w - h / 2 < h - w) return w;
    return h;
}

/*
 * dropOutsizeLineEnd
 *   A logo the layout joined to a line of text: the first or last box, more than 1.8 times as
 *   tall and as wide as each of at least four other boxes, leaves the list, and the line's box
 *   shrinks to the others. Its height would otherwise set the line's expected size, making
 *   lower-case letters small marks and the gap beside it the word gap.
 */
int dropOutsizeLineEnd(LINE_FLD *line) {
    if (line == nullptr || line->Rp == nullptr) return ENG_OK;
    RECG *head = line->Rp;
    if (countRecg(head) < 5) return ENG_OK;
    RECG *outsize = loneOutsizeBox(head);
    if (outsize == nullptr || (outsize != head->Np && outsize != head->Bp)) return ENG_OK;
    deleteRecg(outsize);
    int32_t box[4] = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const RECG *r = head->Np; r != head; r = r->Np) {
        for (int i = 0; i < 2; ++i) {
            box[i] = std::min(box[i], r->box[i]);
            box[i + 2] = std::max(box[i + 2], r->box[i + 2]);
        }
    }
    for (int i = 0; i < 4; ++i) line->box[i] = box[i];
    return ENG_OK;
}

/*
 * estimateLineCharSize
 *   The line's expected sizes from its recognised characters (after cutLineIntoChars has read
 *   them): the widest reliable reading that is no simple shape gives the width, preferring a
 *   full-size character (the build's: kanji in the base); the tallest reliable reading the
 *   height.
 */
int estimateLineCharSize(LINE_FLD *line, const fmode *mode, const CPict *page) {
    if (line == nullptr) return ENG_OK;
    int16_t *word = line->lineWord;
    word[LINE_SIZE_FLAG] = 1;
    word[LINE_RELIABLE_DIST] = acceptDistanceLimit;
    RECG *head = line->Rp;
    const int count = countRecg(head);
    if (count == 0) return ENG_OK;
    if (count == 1) {
        const int32_t w = eng::recgWidth(head->Np);
        word[LINE_CHAR_W] = static_cast<int16_t>(w);
        word[LINE_CHAR_H] = static_cast<int16_t>(eng::recgHeight(head->Np));
        word[LINE_SIZE_FLAG] = 0;
        word[LINE_GAP_W] = static_cast<int16_t>(w / 2);
        word[LINE_PITCH] = static_cast<int16_t>(w + w / 2);
        return ENG_OK;
    }
    eng::resetTransientPass(head);
    int64_t sum = 0;
    for (RECG *r = head->Np; r != head; r = r->Np) sum += eng::firstDist(r);
    const int32_t meanDist = static_cast<int32_t>(sum / count);

    const int16_t h = lineHeight(line);
    if (count <= 7) {
        int32_t tallest = 0;
        for (RECG *r = head->Np; r != head; r = r->Np)
            tallest = std::max(tallest, eng::recgHeight(r));
        word[LINE_CHAR_W] = word[LINE_CHAR_H] = static_cast<int16_t>(tallest);
        word[LINE_SIZE_FLAG] = 0;
        if (word[LINE_PITCH] < tallest + word[LINE_GAP_W]) {
            word[LINE_PITCH] = static_cast<int16_t>(tallest + word[LINE_GAP_W]);
        }
        return ENG_OK;
    }
    const int32_t lineWidth = line->box[2] - line->box[0] + 1;
    const int32_t res = page != nullptr ? page->res : 0;
    if (mode != nullptr && mode->formStyle == 255 &&
        lineWidth < static_cast<int32_t>(res * 30 * 4 / 100)) {
        useLineHeight(line, h);
        return ENG_OK;
    }

    // The reference box of the width.
    const eng::SegForm &f = eng::segForm();
    RECG *k = nullptr;
    int32_t widest = 0;
    int kanji = 0, other = 0, met = 0;
    for (int32_t level = std::max<int32_t>(900, 70 * meanDist / 100); level < 1100; level += 100) {
        for (RECG *r = head->Np; r != head; r = r->Np) {
            if (!qualifies(r, level)) continue;
            if (met < 200) {
                ++met;
                (f.isFullSize(r->code[0]) ? kanji : other) += 1;
            }
            if (k == nullptr || eng::recgWidth(r) > widest) {
                k = r;
                widest = eng::recgWidth(r);
            }
        }
        if (k != nullptr && (f.isFullSize(k->code[0]) || eng::firstDist(k) > 700)) break;
    }
    if (k != nullptr) {
        const uint16_t code = k->code[0];
        word[LINE_CHAR_W] = static_cast<int16_t>(
            f.isDigitOrLatin(code) || other > kanji ? widest : f.scaleWidth(code, widest));
        if (!f.isFullSize(code)) word[LINE_SIZE_FLAG] = 0;
        int32_t gap = INT32_MAX;
        if (k->Np != head) gap = k->Np->box[0] - k->box[2] + 1;
        if (k->Bp != head) gap = std::min(gap, k->box[0] - k->Bp->box[2] + 1);
        word[LINE_GAP_W] = static_cast<int16_t>(gap);
        word[LINE_PITCH] = static_cast<int16_t>(word[LINE_CHAR_W] + word[LINE_GAP_W]);
    }

    // The height: the tallest reliable reading at the first level that has one.
    for (int32_t level = 700; level <= 1000; level += 100) {
        int32_t tallest = 0;
        bool found = false;
        for (RECG *r = head->Np; r != head; r = r->Np) {
            if (!qualifies(r, level)) continue;
            found = true;
            tallest = std::max(tallest, eng::recgHeight(r));
        }
        if (found) {
            word[LINE_CHAR_H] = static_cast<int16_t>(tallest);
            break;
        }
    }
    if (word[LINE_CHAR_H] == 0 || word[LINE_CHAR_H] < h * 60 / 100) {
        useLineHeight(line, h);
        word[LINE_GAP_W] = static_cast<int16_t>(h / 2);
        word[LINE_PITCH] = static_cast<int16_t>(h + h / 2);
    }
    return ENG_OK;
}

/*
 * classifyLinePitch
 *   The positive gaps give a mean m and deviation s; the pairs whose gap lies strictly within
 *   m +- 2s give the gap deviation c and, among those with a positive gap, the deviation p of
 *   the centre distances. Bit 1 when c <= 1.2 p, bit 0 when c > 0.9 p.
 */
int classifyLinePitch(RECG *list, int32_t *widest, double *deviationOut) {
    int32_t wide = 0;
    std::vector<double> gaps;
    if (list != nullptr) {
        for (RECG *r = list->Np; r != list && r->Np != list; r = r->Np) {
            wide = std::max(wide, r->box[2] - r->box[0]);
            const int32_t g = r->Np->box[0] - r->box[2];
            if (g > 0) gaps.push_back(g);
        }
    }
    double m = 0.0;
    for (double g : gaps) m += g;
    if (!gaps.empty()) m /= static_cast<double>(gaps.size());
    const double s = deviation(gaps);
    std::vector<double> kept, centres;
    if (list != nullptr) {
        for (RECG *r = list->Np; r != list && r->Np != list; r = r->Np) {
            const RECG *n = r->Np;
            const int32_t g = n->box[0] - r->box[2];
            if (!(g > m - 2 * s && g < m + 2 * s)) continue;
            kept.push_back(g);
            if (g > 0) centres.push_back(((n->box[0] + n->box[2]) - (r->box[0] + r->box[2])) / 2);
        }
    }
    const double c = deviation(kept);
    const double p = deviation(centres);
    int bits = 0;
    if (c <= 1.2 * p) bits |= 2;
    if (c > 0.9 * p) bits |= 1;
    if (widest != nullptr) *widest = wide;
    if (deviationOut != nullptr) *deviationOut = 0.9 * p;
    return bits;
}
