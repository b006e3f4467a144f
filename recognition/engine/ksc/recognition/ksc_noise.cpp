/*
 * ksc_noise.cpp: the Korean build's dot-cluster noise removal over its layout context.
 *
 *   AutoNoiseReduction_KSC
 *
 * The layout context is the engine's until the Korean one exists; the cluster step is the
 * Korean build's (removeDotClusterBoxes_KSC, the engine's on this build's record).
 */
#include <algorithm>

#include "enomen.h"
#include "enomen_ksc.h"
#include "ksc_stage.h"
#include "base/boxes_stage.h"

/*
 * AutoNoiseReduction_KSC
 *   in/out: page, 1-bit; dot-texture clusters are erased in place
 *   Return: 1; -111 out of memory (nothing held); -132 no page or no pixels
 * Notes:
 *   1. The whole page is labelled (components under the first layout size at the page's
 *      resolution are left out, not erased; at most 1,000,000) and the clusters erased.
 */
int AutoNoiseReduction_KSC(CPict *page) {
    if (page == nullptr || page->data == nullptr) return ENG_ERR_PARAM;
    LayoutContext ctx;
    initLayoutContext(&ctx);
    if (!layoutContextReady(&ctx)) {
        freeLayoutContext(&ctx);
        return ENG_ERR_MEMORY;
    }
    ctx.pict = page;
    scaleLayoutParams(1, page->res);
    scaleVLayoutParams(1, page->res);
    const int32_t whole[4] = {0, 0, page->width - 1, page->height - 1};
    std::copy(whole, whole + 4, ctx.regionRect);
    std::copy(whole, whole + 4, ctx.labelRect);
    clipRectToImage(ctx.regionRect, page);
    clipRectToImage(ctx.labelRect, page);
    int status = labelComponentBoxes(&ctx.compList, page, ctx.regionRect, 1, LayoutParams[0],
                                     1000000, 1);
    if (status == ENG_OK) status = eng::removeDotClusterBoxes_KSC(&ctx, &ctx, 0);
    freeLayoutContext(&ctx);
    return status == ENG_ERR_MEMORY ? ENG_ERR_MEMORY : ENG_OK;
}
