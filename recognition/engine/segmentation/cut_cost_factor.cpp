/*
 * cut_cost_factor.cpp: the plausibility factor that weighs a step of the best path through a
 * line's cut graph.
 *
 *   cutCostFactor
 *
 * A merged alternative competes with the factor f against its single boxes' g (1.2 f, 1.4 f on
 * vertical lines), so merging is favoured unless the pieces are alphanumeric. The base values
 * hold where the line says nothing of character sizes; else f grows with the box's deviation
 * from the expected character size. The rules keyed by codes (cut_plausibility.cpp) then may
 * replace the value. Float arithmetic throughout.
 */
#include <algorithm>
#include <cmath>

#include "enomen.h"
#include "line_recg_internal.h"
#include "segmentation/segmentation_stage.h"
#include "classifiers/classifiers_stage.h"
#include "base/char_records_stage.h"

namespace eng {

namespace {

/* The kanji numerals that keep g = f on vertical lines. */
bool isVerticalNumeral(uint16_t c) {
    switch (c) {
        case 0x88EA:
        case 0x93F1:
        case 0x8E4F:
        case 0x8E6C:
        case 0x8CDC:
        case 0x985A:
        case 0x8EB5:
        case 0x94AA:
        case 0x8BE3:
        case 0x8F5C:
        case 0x815A:
            return true;
        default:
            return false;
    }
}

/* The horizontal size term t of the candidate under character-kind set 3. */
float setThreeTerm(const CutContext &c, float nw) {
    const LineRecgState &s = lineRecgState;
    const float W = s.lineCharW;
    if (c.cand->PASS == SEG_PASS_ALTERNATIVE) {
        const uint16_t o = c.ref->code[0];
        const RECG *second = c.nextOf(c.ref);
        const uint16_t t = second != nullptr ? second->code[0] : 0;
        if (isCodeFragmentShape(o, 'L') || isCodeFragmentShape(t, 'R')) {
            return 1.5f * std::fabs(W - nw);
        }
        if (!isKana(o) || !isKana(t)) return 2 * std::fabs(W - nw);
        return 0.5f * W + 2 * std::fabs(W - nw);
    }
    const RECG *neighbour = c.cand->Dp != nullptr ? c.nextOf(c.cand) : c.prevOf(c.cand);
    if (isKana(c.cand->code[0]) && neighbour != nullptr && isKana(neighbour->code[0])) {
        const float m = s.kanaMaxW > 0 ? static_cast<float>(s.kanaMaxW) : W;
        return std::max(0.0f, 2 * (nw - m));
    }
    return 2 * std::fabs(W - nw);
}

/* The horizontal size term t of the candidate. */
float horizontalTerm(const CutContext &c, float nw) {
    const LineRecgState &s = lineRecgState;
    const float W = s.lineCharW;
    const uint16_t code = c.cand->code[0];
    const float w = static_cast<float>(boxWidth(c.cand));
    float t = 2 * std::fabs(W - nw);
    if (isKanjiRange(code)) {
        const float nh = static_cast<float>(scaleByCodeHeight(code, boxHeight(c.cand)));
        if (w > nh) t = (w - nh) * 0.7f / nh * W + 0.3f * t;
        return t;
    }
    if (isKatakana(code) || isSymbolCode(code) || isAlnumCode(code)) {
        const float nh = static_cast<float>(scaleByCodeHeight(code, boxHeight(c.cand)));
        if (nh > 1.4f * nw && nh < 2.2f * nw) {
            const RECG *prev = c.prevOf(c.ref);
            const RECG *next = c.nextOf(c.cand);
            bool standsApart = false;
            if (prev != nullptr && next != nullptr) {
                const int32_t before = c.cand->box[0] - prev->box[2];
                const int32_t after = next->box[0] - c.cand->box[2];
                standsApart =
                    before >= 1 && after >= 1 && (before > 2 * after || after > 2 * before);
            }
            if (!standsApart) t = std::min(t, 2 * std::fabs(0.5f * W - nw));
        }
    }
    return t;
}

}  // namespace

}  // namespace eng

float cutCostFactor(const fmode *mode, const LINE_FLD *line, const RECG *cand, const RECG *ref) {
    if (cand == nullptr || line == nullptr) return 1.0f;
    if (ref == nullptr) ref = cand;
    const uint16_t code = cand->code[0];
    if (code == CAND_BLANK_CODE && cand->dist[0] == 1500) return 400.0f;

    const LineRecgState &s = lineRecgState;
    const eng::CutContext c{line, line->Rp, cand, ref, s.letterDir == 0};
    const int16_t charKind = mode != nullptr ? mode->charKind : 0;
    float f = 1.0f, g = c.horizontal ? 1.2f : 1.6f;
    const bool symbolic = eng::isSymbolCode(code) || eng::isAlnumCode(code);
    if (!(s.japaneseCount == 0 || (s.alnumCount > 3 && symbolic))) {
        const float W = s.lineCharW > 0 ? s.lineCharW : 1.0f;
        const float H = s.lineCharH > 0 ? s.lineCharH : 1.0f;
        if (c.horizontal) {
            const float nw = static_cast<float>(scaleByCodeWidth(code, eng::boxWidth(cand)));
            const float t = charKind == 3 ? eng::setThreeTerm(c, nw) : eng::horizontalTerm(c, nw);
            const float r = t / W + 1;
            f = r > 2 ? 2.0f : r;
            if (charKind == 3 && r > 1.5f) {
                f = 1.5f;
                g = 1.8f;
            } else {
                g = 1.2f * f;
            }
        } else {
            const float nh = static_cast<float>(scaleByCodeHeight(code, eng::boxHeight(cand)));
            float x;
            if (nh > H) {
                x = (nh - H) * (line->lineWord[LINE_SIZE_FLAG] == 1 ? 3.0f : 2.0f);
            } else {
                x = std::max(0.0f, 0.75f * H - nh);
            }
            f = std::min(1 + x / H, 1.5f);
            g = eng::isDigitCode(code) || eng::isVerticalNumeral(code) ? f : 1.4f * f;
        }
    }
    if (cand->dist[0] > 1800) {
        f *= 1.2f;
        g *= 1.2f;
    }
    if (cand->PASS == SEG_PASS_ALTERNATIVE) {
        const RECG *second = c.nextOf(ref);
        const bool alnumPieces = eng::isAlnumCode(ref->code[0]) && second != nullptr &&
                                 eng::isAlnumCode(second->code[0]);
        return eng::mergedRuleFactor(c, alnumPieces ? g : f);
    }
    return eng::singleRuleFactor(c, g);
}
