/*
 * block_text_checks.cpp: blocks that are pictures or halftone areas rather than text, and
 * lone boxes that do not read as characters, dropped.
 *
 *   Halftone blocks     deleteHalftoneCharBoxes
 *   Lone boxes          verifyIsolatedCharsByRecognition
 *
 * The black ratios are percentages of the working page; the region classifier's classes 101
 * and 104 are pictures.
 */
#include <cstdint>

#include "block_steps.h"
#include "common_boxes.h"
#include "enomen.h"
#include "large_box_codes.h"
#include "layout_decision_form.h"
#include "layout_steps.h"
#include "segmentation/field_recog_stage.h"
#include "base/boxes_stage.h"
#include "classifiers/classifiers_stage.h"

namespace {

using eng::kLargeKind;
constexpr int16_t kLoneBoxLimit = 1700;  // best distance a lone box may have and stay

// The region class of the rectangle: 1 with *picture set; -111.
int isPictureRegion(bool *picture, const LayoutContext *ctx, const int32_t *rect) {
    uint16_t regionClass = REGION_TEXT;
    double s1 = 0, s2 = 0;
    if (classifyRegionType(&regionClass, ctx->pict, rect, &s1, &s2) == ENG_ERR_MEMORY) {
        return ENG_ERR_MEMORY;
    }
    *picture = regionClass == REGION_PICTURE || regionClass == REGION_PICTURE_B;
    return ENG_OK;
}

// A classifier status: the memory statuses become -111, any other failure 0, success 1.
int classifierStatus(int status) {
    if (status == -110 || status == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    return status > 0 ? ENG_OK : 0;
}

// Recognises the lone box of line l: 1 with *dist its best distance; 0 when a set-up or the
// recognition failed; -111.
int readLoneBox(int16_t *dist, const LayoutContext *ctx, const COMP_BOX *l) {
    RECG recg{};
    clearRecgResult(&recg);
    for (int i = 0; i < 4; ++i) recg.box[i] = l->box[i];
    const fmode &mode = ctx->fmode;
    setLineRecgMode(mode.modeFlagB); /* lineRecgMode */
    int status =
        classifierStatus(eng::layoutDecisionForm().prepareBoxReading(mode.charKind, false));
    if (status == ENG_OK) {
        status = classifierStatus(isLatinLayout(mode) ? recogCharBoxEng(ctx->pict, &recg, nullptr)
                                                      : recogCharBox(ctx->pict, &recg, nullptr, 3));
    }
    *dist = recg.dist[0];
    return status;
}

// Whether l overlaps a large box (kind 101) and its boxes cover less than 35 % of it.
bool sparseInLargeBox(const LayoutContext *ctx, const COMP_BOX *l) {
    const COMP_BOX *large = ctx->largeList;
    if (large == nullptr) return false;
    const int32_t *L = l->box;
    const COMP_BOX *hit = nullptr;
    for (const COMP_BOX *b = large->next; b != large && hit == nullptr; b = b->next) {
        if (b->kind == kLargeKind && b->box[2] >= L[0] && b->box[0] <= L[2] && b->box[3] >= L[1] &&
            b->box[1] <= L[3]) {
            hit = b;
        }
    }
    if (hit == nullptr) return false;
    double covered = 0;
    if (l->memberList != nullptr) {
        for (const COMP_BOX *c = l->memberList->next; c != l->memberList; c = c->next) {
            covered += (static_cast<double>(c->box[2]) - c->box[0] + 1) *
                       (static_cast<double>(c->box[3]) - c->box[1] + 1);
        }
    }
    const double w = static_cast<double>(L[2]) - L[0] + 1, h = static_cast<double>(L[3]) - L[1] + 1;
    return covered < w * h * 35 / 100;
}

}  // namespace

/*
 * deleteHalftoneCharBoxes
 *   in/out: ctx, its compList of blocks
 *   Return: 1; -111 from the black-ratio measure or the region classifier
 * Notes:
 *   1. Blocks smaller than 160 % of charW and of charH stay, however dark.
 *   2. A block whose surroundings (widened by 0.2 x dpi) are darker than it and more than half
 *      black is deleted (a block in a halftone area).
 *   3. A block more than 70 % black goes to the region classifier (also above 85 %: there is
 *      no shortcut) and is deleted as a picture.
 */
int deleteHalftoneCharBoxes(LayoutContext *ctx) {
    COMP_BOX *blocks = ctx->compList;
    if (countBoxList(blocks) == 0) return ENG_OK;
    const int32_t margin = static_cast<int32_t>(ctx->pict->res * 4.0 / 100 * 5);
    for (COMP_BOX *q = blocks->next; q != blocks; q = q->next) {
        const int32_t *Q = q->box;
        if (Q[2] - Q[0] + 1 < int64_t{ctx->charW} * 160 / 100 &&
            Q[3] - Q[1] + 1 < int64_t{ctx->charH} * 160 / 100) {
            continue;
        }
        const int32_t wide[4] = {Q[0] - margin, Q[1] - margin, Q[2] + margin, Q[3] + margin};
        double inner = 0, outer = 0;
        if (blackRatioInRect(&inner, ctx->pict, Q, 0, 1) == ENG_ERR_MEMORY ||
            blackRatioInRect(&outer, ctx->pict, wide, 0, 1) == ENG_ERR_MEMORY) {
            return ENG_ERR_MEMORY;
        }
        bool drop = outer > inner && outer > 50;
        if (!drop && inner > 70) {
            if (isPictureRegion(&drop, ctx, Q) != ENG_OK) return ENG_ERR_MEMORY;
        }
        if (drop) q = deleteBoxNode(q);
    }
    return ENG_OK;
}

/*
 * verifyIsolatedCharsByRecognition
 *   in/out: ctx, its compList of blocks
 *   Return: 1; -111 from the classifiers' memory statuses (-110, -111) or the region
 *           classifier
 * Notes:
 *   1. A line of one roughly square box (each side over 80 % of the other) is recognised
 *      (the build's set-up for the mode's kind set; Latin mode: by the alphanumeric
 *      classifier) and deleted when its best distance is over 1700.
 *   2. A line over a large box whose boxes cover under 35 % of it is deleted when the region
 *      classifier takes it for a picture.
 *   3. Any other failing set-up or recognition ends the checks with 1; the group boxes are
 *      refreshed all the same, so that no deleted line leaves a stale block rectangle.
 *   4. verifyIsolatedCharsAs runs the same checks with a build's own reading of a lone box.
 */
int verifyIsolatedCharsByRecognition(LayoutContext *ctx) {
    return eng::verifyIsolatedCharsAs(ctx, readLoneBox);
}

int eng::verifyIsolatedCharsAs(LayoutContext *ctx, LoneBoxReader read) {
    COMP_BOX *blocks = ctx->compList;
    if (countBoxList(blocks) == 0) return ENG_OK;
    bool stopped = false;
    for (COMP_BOX *b = blocks->next; b != blocks && !stopped; b = b->next) {
        COMP_BOX *lines = b->memberList;
        if (lines == nullptr) continue;
        for (COMP_BOX *l = lines->next; l != lines; l = l->next) {
            const int64_t w = int64_t{l->box[2]} - l->box[0] + 1,
                          h = int64_t{l->box[3]} - l->box[1] + 1;
            if (countBoxList(l->memberList) == 1 && 100 * w > 80 * h && 80 * w < 100 * h) {
                int16_t dist = 0;
                const int status = read(&dist, ctx, l);
                if (status == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
                if (status != ENG_OK) {
                    stopped = true;
                    break;
                }
                if (dist > kLoneBoxLimit) {
                    l = deleteBoxNode(l);
                    continue;
                }
            }
            if (sparseInLargeBox(ctx, l)) {
                bool picture = false;
                if (isPictureRegion(&picture, ctx, l->box) != ENG_OK) return ENG_ERR_MEMORY;
                if (picture) l = deleteBoxNode(l);
            }
        }
    }
    refreshGroupBoxes(blocks);
    return ENG_OK;
}
