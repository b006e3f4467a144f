/*
 * white_gaps.cpp: white gaps between text columns (rows of columns in vertical writing) and
 * the separators they give.
 *
 *   Separators          addWhiteGapSeparatorsH, addWhiteGapSeparatorsV
 *
 * A gap that survived filtering becomes two thin separators standing inside it, which the
 * block steps then treat like ruled lines: horizontal writing puts 2-pixel-wide boxes (kind 2)
 * into vSepList, vertical writing 2-pixel-high boxes (kind 1) into hSepList. The narrower the
 * gap in character sizes, the further in the separators stand: 40 % of its width in from each
 * side up to 0.9 character sizes, 20 % from 3.9 on, linearly between.
 */
#include <cstdint>
#include <initializer_list>

#include "enomen.h"
#include "layout_steps.h"
#include "line_axis.h"

using eng::LineAxis;

namespace {

// The share of the gap's width, in percent, from each side to its separator.
int32_t separatorShare(int32_t width, int32_t charSize) {
    // A zero character size makes the ratio infinite: the share is then its lower limit.
    if (charSize <= 0) return 20;
    double f = static_cast<double>(width) / charSize * -6.666666666666667 + 46.0;
    if (f < 20.0) f = 20.0;
    if (f > 40.0) f = 40.0;
    return static_cast<int32_t>(f);
}

template <bool V>
int addSeparators(COMP_BOX *gaps, LayoutContext *ctx) {
    // Horizontal writing: gaps are measured along x and the separators are vertical boxes;
    // vertical writing the other way round.
    constexpr int lo = V ? 1 : 0;  // index of the gap's low side across the separators
    constexpr int hi = lo + 2;
    COMP_BOX **seps = V ? &ctx->hSepList : &ctx->vSepList;
    const int16_t kind = V ? 1 : 2;
    if (gaps != nullptr) {
        for (const COMP_BOX *g = gaps->next; g != gaps; g = g->next) {
            const int32_t w = g->box[hi] - g->box[lo] + 1;
            const int32_t d = w * separatorShare(w, LineAxis<V>::charAlong(ctx)) / 100;
            for (const int32_t at : {g->box[lo] + d, g->box[hi] - d}) {
                COMP_BOX *s = appendBoxNode(seps);
                if (s == nullptr) return ENG_ERR_MEMORY;
                for (int i = 0; i < 4; ++i) s->box[i] = g->box[i];
                s->box[lo] = at;
                s->box[hi] = at + 1;
                s->kind = kind;
            }
        }
    }
    if (V) {
        sortBoxListByCentreY(*seps);
    } else {
        sortBoxListByCentreX(*seps);
    }
    return ENG_OK;
}

}  // namespace

int addWhiteGapSeparatorsH(COMP_BOX *gaps, LayoutContext *ctx) {
    return addSeparators<false>(gaps, ctx);
}

int addWhiteGapSeparatorsV(COMP_BOX *gaps, LayoutContext *ctx) {
    return addSeparators<true>(gaps, ctx);
}
