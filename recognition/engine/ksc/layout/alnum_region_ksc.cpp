/*
 * alnum_region_ksc.cpp: whether the text of a region is mostly Latin letters and digits, read
 * with the Korean recognisers.
 *
 *   isRegionMostlyAlphanumeric_KSC
 *
 * Character-sized, roughly square components are read one by one and their first candidates
 * counted as letters, digits or other script (KS X 1001 rows). Symbols and the characters that
 * read alike in both scripts (zero, o, O, the white circle) are not counted.
 */
#include <algorithm>
#include <cstdint>

#include "chn_stage.h"
#include "common_boxes.h"
#include "enomen.h"
#include "ksc_layout.h"
#include "ksc_stage.h"
#include "base/boxes_stage.h"
#include "classifiers/classifiers_stage.h"
#include "segmentation/field_recog_stage.h"

namespace {

enum class SampleClass { None, Letter, Digit, Other };

bool fullWidthLetter(uint16_t c) {
    return (c >= 0xA3C1 && c <= 0xA3DA) || (c >= 0xA3E1 && c <= 0xA3FA);
}
bool fullWidthDigit(uint16_t c) {
    return c >= 0xA3B0 && c <= 0xA3B9;
}
// Symbol row 1, the full-width punctuation, two further symbol ranges and the characters that
// read alike in both scripts.
bool ignoredCode(uint16_t c) {
    if (c >= 0xA1A0 && c <= 0xA1FF) return true;
    if (c >= 0xA3A0 && c <= 0xA3FF && !fullWidthLetter(c) && !fullWidthDigit(c)) return true;
    if ((c >= 0xA6D9 && c <= 0xA6FF) || (c >= 0xA9A0 && c <= 0xA9FF)) return true;
    return c == 0x824F || c == 0x828F || c == 0x826E || c == 0x819B;
}
bool otherScript(uint16_t c) {
    return (c >= 0xA4A1 && c <= 0xA4F3) || (c >= 0xA5A1 && c <= 0xA5F4) || c < 0xA1A0 || c > 0xA9FF;
}

SampleClass classOf(const RECG &r) {
    const uint16_t c1 = r.code[0];
    if (r.candCount <= 0 || r.dist[0] > 1300 || r.candFlag[0] == 1 || ignoredCode(c1)) {
        return SampleClass::None;
    }
    if (fullWidthLetter(c1) || (r.candCount > 1 && fullWidthLetter(r.code[1]) && r.dist[1] < 800)) {
        return SampleClass::Letter;
    }
    if (fullWidthDigit(c1)) return SampleClass::Digit;
    if (otherScript(c1)) return SampleClass::Other;
    return SampleClass::None;
}

struct SampleCounts {
    int32_t letters = 0, digits = 0, others = 0;
    int32_t total() const { return letters + digits + others; }
};

// The bounds of one pass: width and height strictly between their limits, and the aspect
// lo x height <= 100 x width <= hi x height.
struct PassBounds {
    int32_t minW, maxW, minH, maxH, lo, hi;
    bool fit(const COMP_BOX *b) const {
        const int32_t w = b->box[2] - b->box[0] + 1, h = b->box[3] - b->box[1] + 1;
        return w > minW && w < maxW && h > minH && h < maxH && w * 100 >= h * lo &&
               w * 100 <= h * hi;
    }
};

// Reads one box: the classifier while a classifier mode is set, else the dictionary path.
int readSample(CPict *page, RECG *recg) {
    setLineRecgMode(2);
    if (eng::getClassifierMode() != 0) {
        eng::selectClassifierSubset_KSC(0);
        return recognizeBoxByClassifier_KSC(page, recg);
    }
    int status = eng::selectCharKindSet_KSC(0);
    if (status > 0) status = eng::setCharZoomMode_CHN(2);
    if (status > 0) status = recognizeBoxByDictionary(page, recg, nullptr);
    return status;
}

// One pass over compBoxes: true when every reading went through.
bool samplePass(const LayoutContext_KSC *ctx, const PassBounds &bounds, SampleCounts &counts) {
    for (const COMP_BOX *b = ctx->compList->next; b != ctx->compList; b = b->next) {
        if (!bounds.fit(b)) continue;
        RECG recg{};
        clearRecgResult(&recg);
        std::copy(b->box, b->box + 4, recg.box);
        if (readSample(ctx->pict, &recg) <= 0) return false;
        switch (classOf(recg)) {
            case SampleClass::Letter:
                ++counts.letters;
                break;
            case SampleClass::Digit:
                ++counts.digits;
                break;
            case SampleClass::Other:
                ++counts.others;
                break;
            case SampleClass::None:
                break;
        }
    }
    return true;
}

}  // namespace

/*
 * isRegionMostlyAlphanumeric_KSC
 *   in:  ctx, its compBoxes, procRect, charWidth, charHeight and page
 *   Return: 1 when more than four samples counted and at least 80 % of them are letters or
 *           digits; else 0 (also when a reading fails, or with fewer than two components)
 * Notes:
 *   1. First pass: sizes above 90 % of the character size and below 250 % of it and of the
 *      region, aspect 0.9 to 1.2. Under 30 counted with more than 200 components, a second
 *      pass from zero takes sizes above 80 % and aspect 0.8 to 1.25.
 */
int eng::isRegionMostlyAlphanumeric_KSC(LayoutContext_KSC *ctx) {
    if (ctx == nullptr || ctx->pict == nullptr || countBoxList(ctx->compList) < 2) return 0;
    const int32_t w0 = ctx->regionRect[2] - ctx->regionRect[0] + 1;
    const int32_t h0 = ctx->regionRect[3] - ctx->regionRect[1] + 1;
    const int32_t maxW = std::min(w0, ctx->charW * 250 / 100);
    const int32_t maxH = std::min(h0, ctx->charH * 250 / 100);
    SampleCounts counts;
    if (!samplePass(ctx, {ctx->charW * 90 / 100, maxW, ctx->charH * 90 / 100, maxH, 90, 120},
                    counts)) {
        return 0;
    }
    if (counts.total() < 30 && countBoxList(ctx->compList) > 200) {
        counts = SampleCounts{};
        if (!samplePass(ctx, {ctx->charW * 80 / 100, maxW, ctx->charH * 80 / 100, maxH, 80, 125},
                        counts)) {
            return 0;
        }
    }
    const int32_t n = counts.total();
    if (n == 0 || static_cast<double>(counts.letters + counts.digits) / n < 0.8) return 0;
    return n > 4 ? 1 : 0;
}
