/*
 * sub_context.h: the private layout context of a step that groups characters into lines again
 * inside a running layout (the tall-initial split, the Latin baseline re-layout).
 *
 *   SubLayoutContext
 *
 * It carries the caller's sizes (gapY doubled), pages and both mode records, and copies of the
 * caller's excluded fields and registered rectangles. The caller's ruled-line lists and the
 * working list are only lent to it for a grouping and handed back before it is released.
 */
#ifndef ENOMEN_SUB_CONTEXT_H
#define ENOMEN_SUB_CONTEXT_H

#include <cstdint>

#include "common_boxes.h"
#include "enomen.h"
#include "layout_steps.h"
#include "base/boxes_stage.h"

class SubLayoutContext {
public:
    explicit SubLayoutContext(const LayoutContext *caller) {
        initLayoutContext(&ctx);
        ctx.charW = caller->charW;
        ctx.charH = caller->charH;
        ctx.gapX = caller->gapX;
        ctx.gapY = 2 * caller->gapY;
        ctx.lineH = caller->lineH;
        ctx.lineSpace = caller->lineSpace;
        ctx.pict = caller->pict;
        ctx.altPict = caller->altPict;
        ctx.fmode = caller->fmode;
        ctx.fmodeIn = caller->fmodeIn;
        ready_ = layoutContextReady(&ctx) && copyFldList(caller->delfld, &ctx.delfld) == ENG_OK &&
                 copyRecgList(caller->delp, &ctx.delp) == ENG_OK;
    }
    ~SubLayoutContext() { freeLayoutContext(&ctx); }
    SubLayoutContext(const SubLayoutContext &) = delete;
    SubLayoutContext &operator=(const SubLayoutContext &) = delete;
    bool ready() const { return ready_; }

    // Groups the boxes of *boxes (taken over) into lines with the caller's ruled lines; the
    // lines are left in *boxes. 1; -111.
    template <bool Vertical>
    int group(COMP_BOX **boxes, LayoutContext *caller, int32_t gap) {
        ctx.compList = *boxes;
        ctx.hRuleList = caller->hRuleList;
        ctx.vRuleList = caller->vRuleList;
        const int status =
            Vertical ? groupCharsIntoLinesV(&ctx, gap) : groupCharsIntoLinesH(&ctx, gap);
        ctx.hRuleList = nullptr;
        ctx.vRuleList = nullptr;
        *boxes = ctx.compList;
        ctx.compList = nullptr;
        freeBoxList(&ctx.largeList);
        freeBoxList(&ctx.smallList);
        return status;
    }

    LayoutContext ctx;

private:
    bool ready_ = false;
};

#endif
