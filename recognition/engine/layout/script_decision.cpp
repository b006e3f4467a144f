/*
 * script_decision.cpp: whether a region is written in Latin script or in Japanese.
 *
 *   Decision            detectLatinScript
 *
 * Character-sized, roughly square components are recognised one by one with the main
 * classifier over all codes, and the first candidates counted as Latin letters, digits or
 * Japanese characters. The region is Latin when more than four were counted and at least 80 %
 * of them are letters or digits. Symbols, and the digit zero and letter O that both scripts
 * write alike, are not counted. The reading's set-up and the classes of the codes are the
 * build's (layout_decision_form.h).
 */
#include <algorithm>
#include <cstdint>

#include "enomen.h"
#include "common_boxes.h"
#include "layout_decision_form.h"
#include "layout_steps.h"
#include "base/boxes_stage.h"
#include "segmentation/field_recog_stage.h"
#include "classifiers/classifiers_stage.h"

namespace {

struct ScriptCounts {
    int32_t latin = 0, digit = 0, japanese = 0;
    int32_t total() const { return latin + digit + japanese; }
};

// The limits of one pass: sizes strictly between the lower bounds and the upper ones, the
// aspect lo x height <= 100 x width <= hi x height.
struct PassLimits {
    int32_t minW, maxW, minH, maxH, lo, hi;
    bool fit(const COMP_BOX *b) const {
        const int32_t w = b->box[2] - b->box[0] + 1, h = b->box[3] - b->box[1] + 1;
        return w > minW && w < maxW && h > minH && h < maxH && lo * h <= 100 * w &&
               100 * w <= hi * h;
    }
};

// The classifier's memory failures end the decision with -111, its other failures with 0.
int failure(int status) {
    return status == ENG_ERR_MEMORY || status == ENG_ERR_DIC_MEMORY ? ENG_ERR_MEMORY : 0;
}

// One pass over the components: 1 counted; 0 or -111 the classifier failed.
int samplePass(const eng::LayoutDecisionForm &form, LayoutContext *ctx, const PassLimits &lim,
               int pass, ScriptCounts &counts) {
    for (const COMP_BOX *b = ctx->compList->next; b != ctx->compList; b = b->next) {
        if (!lim.fit(b)) continue;
        RECG recg{};
        clearRecgResult(&recg);
        std::copy(b->box, b->box + 4, recg.box);
        setLineRecgMode(2);
        int status = form.prepareBoxReading(0, false);
        if (status > 0) status = recogCharBox(ctx->pict, &recg, nullptr, 3);
        if (status <= 0) return failure(status);
        if (recg.candCount <= 0 || recg.dist[0] > 1300 || recg.candFlag[0] == 1) continue;
        switch (form.scriptClassOf(recg, pass)) {
            case eng::ScriptClass::Letter:
                ++counts.latin;
                break;
            case eng::ScriptClass::Digit:
                ++counts.digit;
                break;
            case eng::ScriptClass::Native:
                ++counts.japanese;
                break;
            case eng::ScriptClass::None:
                break;
        }
    }
    return ENG_OK;
}

}  // namespace

/*
 * detectLatinScript: 1 when the sampled components of ctx's region recognise as Latin script,
 * else 0 (fewer than two components, or a classifier failure other than memory).
 * Return: 1; 0; -111 the classifier ran out of memory.
 * Notes:
 *   1. First pass: width and height above 90 % of charW, charH and below 250 % of them and
 *      the region's size, aspect 0.9 to 1.2. When fewer than 30 were counted out of more than
 *      200 components, a second pass from scratch takes sizes above 80 % and aspect 0.8 to
 *      1.25.
 *   2. The classifier is left at line-recognition mode 2 and the build's set-up for kind set 0
 *      (the base: kind set 0 and zoom mode 2).
 *   3. A build with a test of its own (its layout form's latinScript) answers through it.
 */
int detectLatinScript(LayoutContext *ctx) {
    const auto buildForm = eng::layoutBuildForm().latinScript;
    if (buildForm != nullptr) return buildForm(ctx);
    return eng::detectLatinScriptAs(eng::layoutDecisionForm(), ctx);
}

int eng::detectLatinScriptAs(const LayoutDecisionForm &form, LayoutContext *ctx) {
    if (ctx == nullptr || ctx->pict == nullptr || countBoxList(ctx->compList) < 2) return 0;
    const int32_t regionW = ctx->regionRect[2] - ctx->regionRect[0] + 1;
    const int32_t regionH = ctx->regionRect[3] - ctx->regionRect[1] + 1;
    const int32_t maxW = std::min(ctx->charW * 250 / 100, regionW);
    const int32_t maxH = std::min(ctx->charH * 250 / 100, regionH);
    ScriptCounts counts;
    int status = samplePass(
        form, ctx, {ctx->charW * 90 / 100, maxW, ctx->charH * 90 / 100, maxH, 90, 120}, 1, counts);
    if (status != ENG_OK) return status;
    if (counts.total() < 30 && countBoxList(ctx->compList) > 200) {
        counts = ScriptCounts{};
        status = samplePass(form, ctx,
                            {ctx->charW * 80 / 100, maxW, ctx->charH * 80 / 100, maxH, 80, 125}, 2,
                            counts);
        if (status != ENG_OK) return status;
    }
    const int32_t t = counts.total();
    return t > 4 && static_cast<double>(counts.latin + counts.digit) / t >= 0.8 ? 1 : 0;
}
