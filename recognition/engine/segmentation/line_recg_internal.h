/*
 * line_recg_internal.h: what the sources of line recognition share among themselves.
 *
 *   Boxes        eng::boxWidth, eng::boxHeight, eng::centreX, eng::centreY
 *   Code sets    eng::isKanjiRange, eng::isHiragana, eng::isKatakana, eng::isKana,
 *                eng::isDigitCode, eng::isLatinCode, eng::isLowerLatinCode, eng::isSymbolCode,
 *                eng::isAlnumCode, eng::isCodeIn
 *   State        eng::loadLineSizes
 *   Cut factors  eng::CutContext, eng::mergedRuleFactor, eng::singleRuleFactor,
 *                eng::inkGapTerm (cut_plausibility.cpp)
 */
#ifndef ENOMEN_LINE_RECG_INTERNAL_H
#define ENOMEN_LINE_RECG_INTERNAL_H

#include <algorithm>
#include <initializer_list>

#include "engine_state.h"
#include "enomen_records.h"
#include "kana_ranges.h"
#include "segmentation/segmentation_stage.h"
#include "seg_internal.h"

namespace eng {

inline int32_t boxWidth(const RECG *r) {
    return r->box[2] - r->box[0] + 1;
}
inline int32_t boxHeight(const RECG *r) {
    return r->box[3] - r->box[1] + 1;
}
inline int32_t centreX(const RECG *r) {
    return r->box[2] - boxWidth(r) / 2;
}
inline int32_t centreY(const RECG *r) {
    return r->box[3] - boxHeight(r) / 2;
}

/* Kanji of both levels as line recognition counts them. */
inline bool isKanjiRange(uint16_t c) {
    return (c >= 0x889F && c <= 0x9872) || (c >= 0x989F && c <= 0xEAA4);
}
inline bool isKatakana(uint16_t c) {
    return c >= 0x8340 && c <= 0x8394;
}
inline bool isKana(uint16_t c) {
    return isHiragana(c) || isKatakana(c);
}
inline bool isDigitCode(uint16_t c) {
    return c >= 0x824F && c <= 0x8258;
}
inline bool isLatinCode(uint16_t c) {
    return c >= 0x8260 && c <= 0x829A;
}
inline bool isLowerLatinCode(uint16_t c) {
    return c >= 0x8281 && c <= 0x829A;
}
inline bool isSymbolCode(uint16_t c) {
    return c >= 0x8140 && c <= 0x81FF;
}
inline bool isAlnumCode(uint16_t c) {
    return isDigitCode(c) || isLatinCode(c);
}
/* True when c is one of codes. */
inline bool isCodeIn(uint16_t c, std::initializer_list<uint16_t> codes) {
    return std::find(codes.begin(), codes.end(), c) != codes.end();
}

/* The line's expected sizes into lineRecgState, the fit cleared. */
inline void loadLineSizes(const LINE_FLD *line) {
    LineRecgState &s = lineRecgState;
    s.lineCharW = line->lineWord[LINE_CHAR_W];
    s.lineCharH = line->lineWord[LINE_CHAR_H];
    s.lineGapW = line->lineWord[LINE_GAP_W];
    s.linePitch = line->lineWord[LINE_PITCH];
    s.fitSlope = 0;
    s.fitIntercept = 0;
}

/* What the factor rules read of a candidate: its line, the line's working-list head, the
 * candidate and its reference (itself, or the first box a merged alternative covers). */
struct CutContext {
    const LINE_FLD *line;
    const RECG *head;
    const RECG *cand;
    const RECG *ref;
    bool horizontal;

    /* The record after (before) r in the working list; null at the head. */
    const RECG *nextOf(const RECG *r) const {
        return r == nullptr || r->Np == nullptr || r->Np == head ? nullptr : r->Np;
    }
    const RECG *prevOf(const RECG *r) const {
        return r == nullptr || r->Bp == nullptr || r->Bp == head ? nullptr : r->Bp;
    }
};

/* The rules keyed by codes for a merged alternative, from the general value u. */
float mergedRuleFactor(const CutContext &c, float u);
/* The rules keyed by codes for a single box, from the general value g. */
float singleRuleFactor(const CutContext &c, float g);
/* u + k x u x (empty ink columns of the candidate's box / its width), over the page record;
 * u when the page record holds no page or the columns cannot be counted. */
float inkGapTerm(const RECG *cand, float u, float k);

}  // namespace eng

#endif
