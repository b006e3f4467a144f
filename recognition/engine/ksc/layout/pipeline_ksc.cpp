/*
 * pipeline_ksc.cpp: the Korean user-field layout.
 *
 *   Entry     CLGetLayoutfldFromUserfld_KSC
 *   Chains    layOutUserFieldH_KSC, layOutUserFieldV_KSC
 *
 * The engine's user-field driver (layout/user_field_layout.h) with the Korean line and block
 * chains: Korean classification, line grouping and block grouping, tall side-by-side lines
 * joined before the blocks are formed, and in place of the engine's merge of minor blocks a
 * sequence of adjacent and overlapping block merges around the half-tone, lone-character and
 * thin-picture checks; the forced merge then makes each user field one field, as the engine's. Vertical blocks are not split per block before their fields are made. A field of
 * mixed writing (letterDir 2) is laid out again as mixed vertical writing. A failure leaves the
 * user fields in place.
 */
#include "pipeline_ksc.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "blocks_fields_ksc.h"
#include "common_boxes.h"
#include "enomen.h"
#include "enomen_ksc.h"
#include "ksc_layout.h"
#include "vertical_ksc.h"
#include "base/boxes_stage.h"
#include "base/mode_codes.h"
#include "base/owned.h"
#include "layout/block_steps.h"
#include "layout/card_regions.h"
#include "layout/layout_stage.h"
#include "layout/layout_steps.h"
#include "layout/field_steps.h"
#include "layout/separator_steps.h"
#include "layout/table_steps.h"
#include "layout/user_field_layout.h"

std::vector<std::string> *eng::kscLayoutStepLog = nullptr;

namespace {

// Runs one step, logging its name while a log is set; -111 passes up at once.
#define KSC_STEP(call)                                                        \
    do {                                                                      \
        if (eng::kscLayoutStepLog != nullptr) {                               \
            const char *text = #call;                                         \
            const char *end = text;                                           \
            while (*end != '\0' && *end != '(') ++end;                        \
            eng::kscLayoutStepLog->emplace_back(text, end);                   \
        }                                                                     \
        ENG_PASS_ON_MEMORY_FAILURE(call);                                     \
    } while (0)

bool isLatin(const fmode &m) {
    return isLatinLayout(m);
}

}  // namespace

namespace eng {

int dropLogoBoxesAtLineEndsH_KSC(COMP_BOX *lines) {
    if (lines == nullptr) return 0;
    int dropped = 0;
    for (COMP_BOX *line = lines->next; line != lines; line = line->next) {
        COMP_BOX *members = line->memberList;
        if (members == nullptr || countBoxList(members) < 3) continue;
        COMP_BOX *ends[2] = {nullptr, nullptr};
        for (COMP_BOX *m = members->next; m != members; m = m->next) {
            if (ends[0] == nullptr || m->box[0] < ends[0]->box[0]) ends[0] = m;
            if (ends[1] == nullptr || m->box[2] > ends[1]->box[2]) ends[1] = m;
        }
        if (ends[0] == ends[1]) continue;
        // The members between the two ends: their height and their reach along the line.
        int32_t tallest = 0, innerLeft = INT32_MAX, innerRight = INT32_MIN;
        for (COMP_BOX *m = members->next; m != members; m = m->next) {
            if (m == ends[0] || m == ends[1]) continue;
            tallest = std::max(tallest, m->box[3] - m->box[1] + 1);
            innerLeft = std::min(innerLeft, m->box[0]);
            innerRight = std::max(innerRight, m->box[2]);
        }
        bool shrunk = false;
        for (int side = 0; side < 2; ++side) {
            COMP_BOX *end = ends[side];
            const int32_t w = end->box[2] - end->box[0] + 1, h = end->box[3] - end->box[1] + 1;
            const int32_t gap =
                side == 0 ? innerLeft - end->box[2] - 1 : end->box[0] - innerRight - 1;
            if (4 * w < 3 * h || 3 * w > 4 * h || 10 * h < 13 * tallest || 4 * gap < h) continue;
            deleteBoxNode(end);
            ++dropped;
            shrunk = true;
        }
        if (!shrunk) continue;
        // The line is the union of the members left.
        int32_t box[4] = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (COMP_BOX *m = members->next; m != members; m = m->next) {
            box[0] = std::min(box[0], m->box[0]);
            box[1] = std::min(box[1], m->box[1]);
            box[2] = std::max(box[2], m->box[2]);
            box[3] = std::max(box[3], m->box[3]);
        }
        for (int i = 0; i < 4; ++i) line->box[i] = box[i];
    }
    return dropped;
}

namespace {

void extend(int32_t *u, const int32_t *b) {
    u[0] = std::min(u[0], b[0]);
    u[1] = std::min(u[1], b[1]);
    u[2] = std::max(u[2], b[2]);
    u[3] = std::max(u[3], b[3]);
}

void refreshLineBox(COMP_BOX *line) {
    int32_t box[4] = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (COMP_BOX *m = line->memberList->next; m != line->memberList; m = m->next)
        extend(box, m->box);
    std::copy(box, box + 4, line->box);
}

}  // namespace

namespace {

bool within(const int32_t *b, int32_t x0, int32_t x1) {
    return b[0] >= x0 && b[2] <= x1;
}

// The upper pieces of a hollowed logo whose lower part the whole-card layout cut off into a
// region of its own (its corners or arcs apart by the logo's white middle): the k pieces at
// the end (union u) each at most half as high as the tallest other member and wholly above the
// others' middle row, their union at least 1.3 times that height wide, none in the middle
// third of its width, and a quarter of that width before the others (gap).
bool upperHalfOfOutline(const std::vector<COMP_BOX *> &byEnd, size_t k, const int32_t *u,
                        int32_t gap) {
    if (k < 2) return false;
    int32_t tallest = 0, top = INT32_MAX, bottom = INT32_MIN;
    for (size_t i = k; i < byEnd.size(); ++i) {
        const int32_t *b = byEnd[i]->box;
        tallest = std::max(tallest, b[3] - b[1] + 1);
        top = std::min(top, b[1]);
        bottom = std::max(bottom, b[3]);
    }
    const int32_t w = u[2] - u[0] + 1, middle = top + (bottom - top) / 2;
    if (10 * w < 13 * tallest || 4 * gap < w) return false;
    for (size_t i = 0; i < k; ++i) {
        const int32_t *b = byEnd[i]->box;
        if (2 * (b[3] - b[1] + 1) > tallest || b[3] >= middle) return false;
        if (b[2] >= u[0] + w / 3 && b[0] <= u[2] - w / 3) return false;
    }
    return true;
}

// The pieces of a hollowed logo at one end of line (head: the left end): the first k members
// from that end with the members of the short lines (at most four members) within their reach
// along the line. Returns whether they pass as a logo against the line's other members; u is
// their union.
bool logoAtEnd(COMP_BOX *lines, COMP_BOX *line, const std::vector<COMP_BOX *> &byEnd, size_t k,
               bool head, int32_t *u) {
    u[0] = u[1] = INT32_MAX;
    u[2] = u[3] = INT32_MIN;
    for (size_t i = 0; i < k; ++i) extend(u, byEnd[i]->box);
    int32_t tallest = 0, near = head ? INT32_MAX : INT32_MIN;
    for (size_t i = k; i < byEnd.size(); ++i) {
        const int32_t *b = byEnd[i]->box;
        tallest = std::max(tallest, b[3] - b[1] + 1);
        near = head ? std::min(near, b[0]) : std::max(near, b[2]);
    }
    const int32_t x0 = u[0], x1 = u[2];
    if (head ? near <= x1 : near >= x0) return false;
    if (upperHalfOfOutline(byEnd, k, u, head ? near - u[2] - 1 : u[0] - near - 1)) return true;
    for (COMP_BOX *other = lines->next; other != lines; other = other->next) {
        COMP_BOX *rest = other->memberList;
        if (other == line || rest == nullptr || countBoxList(rest) > 4) continue;
        if (within(other->box, x0, x1)) extend(u, other->box);
    }
    const int32_t w = u[2] - u[0] + 1, h = u[3] - u[1] + 1;
    const int32_t gap = head ? near - u[2] - 1 : u[0] - near - 1;
    if (4 * w < 3 * h || 3 * w > 4 * h || 10 * h < 13 * tallest || 4 * gap < h) return false;
    // An outline: no piece reaches into the middle third of the union either way.
    const int32_t mid[4] = {u[0] + w / 3, u[1] + h / 3, u[2] - w / 3, u[3] - h / 3};
    const auto clear = [&](const int32_t *b) {
        return b[0] > mid[2] || b[2] < mid[0] || b[1] > mid[3] || b[3] < mid[1];
    };
    for (size_t i = 0; i < k; ++i)
        if (!clear(byEnd[i]->box)) return false;
    for (COMP_BOX *other = lines->next; other != lines; other = other->next) {
        COMP_BOX *rest = other->memberList;
        if (other == line || rest == nullptr || countBoxList(rest) > 4) continue;
        if (!within(other->box, x0, x1)) continue;
        for (const COMP_BOX *m = rest->next; m != rest; m = m->next)
            if (!clear(m->box)) return false;
    }
    return true;
}

}  // namespace

int dropSplitLogosAtLineEndsH_KSC(COMP_BOX *lines) {
    if (lines == nullptr) return 0;
    constexpr size_t kMostPieces = 8;
    int dropped = 0;
    for (COMP_BOX *line = lines->next; line != lines; line = line->next) {
        COMP_BOX *members = line->memberList;
        if (members == nullptr || countBoxList(members) < 4) continue;
        for (const bool head : {true, false}) {
            std::vector<COMP_BOX *> byEnd;
            for (COMP_BOX *m = members->next; m != members; m = m->next) byEnd.push_back(m);
            std::stable_sort(byEnd.begin(), byEnd.end(), [&](const COMP_BOX *a, const COMP_BOX *b) {
                return head ? a->box[0] < b->box[0] : a->box[2] > b->box[2];
            });
            int32_t u[4];
            size_t k = 1;
            while (k <= kMostPieces && k + 3 <= byEnd.size() &&
                   !logoAtEnd(lines, line, byEnd, k, head, u))
                ++k;
            if (k > kMostPieces || k + 3 > byEnd.size()) continue;
            // The pieces, the short lines within their reach, and the line's box.
            int32_t reach[4] = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
            for (size_t i = 0; i < k; ++i) extend(reach, byEnd[i]->box);
            for (size_t i = 0; i < k; ++i) deleteBoxNode(byEnd[i]);
            dropped += static_cast<int>(k);
            for (COMP_BOX *other = lines->next; other != lines; other = other->next) {
                COMP_BOX *rest = other->memberList;
                if (other == line || rest == nullptr || countBoxList(rest) > 4) continue;
                if (!within(other->box, reach[0], reach[2])) continue;
                dropped += countBoxList(rest);
                other = deleteBoxNode(other);
            }
            refreshLineBox(line);
        }
    }
    return dropped;
}

int layOutUserFieldH_KSC(LayoutContext_KSC *ctx, CellStruct *local, const FLD *exclude) {
    fmode &m = ctx->fmode;
    sortBoxListByTop(ctx->compList);
    deleteBoxesInsideBoxes(ctx);
    if (!isLatin(m)) {
        KSC_STEP(mergeOverlappingComponents(ctx->compList, ctx->gapY,
                                            LayoutParams[LP_mergeMinOverlap],
                                            LayoutParams[LP_mergeMaxSize]));
        deleteCoveredSmallBoxes(ctx);
    }
    KSC_STEP(mergeAndMarkPictureBoxes(ctx->largeList, ctx));
    KSC_STEP(classifyBoxes_KSC(ctx));
    KSC_STEP(mergeAndMarkPictureBoxes(ctx->largeList, ctx));
    if (m.charAuto == 1) {
        if (m.letterDir != 0 && m.letterDir != 2) {
            m.charKind = 0;
        } else {
            const int script = detectLatinScript(ctx);
            ENG_PASS_ON_MEMORY_FAILURE(script);
            m.charKind = script == 1 ? 1 : 0;
            if (script == 1) m.blancOut = 1;
        }
    }
    const bool latin = isLatin(m);
    m.columnN = 1;
    KSC_STEP(groupCharsIntoLinesH_KSC(ctx, (ctx->gapX + ctx->charW) * 20));
    dropLogoBoxesAtLineEndsH_KSC(ctx->compList);
    dropSplitLogosAtLineEndsH_KSC(ctx->compList);
    KSC_STEP(measureUserFieldLines(ctx, false));
    KSC_STEP(markRubyBoxesH(ctx));
    KSC_STEP(deleteDenseNoiseBoxesH(ctx));
    KSC_STEP(joinCloseLinesH(ctx));
    KSC_STEP(groupLinesIntoBlocksH_KSC(ctx));
    if (!latin) KSC_STEP(deleteNonTextLines_KSC(ctx));
    KSC_STEP(splitBlocksH_KSC(ctx, ctx->vRuleList, ctx->vFrameList, ctx->vSepList));
    KSC_STEP(attachSmallBoxesToLinesH(ctx, LayoutParams[LP_mergeMinOverlap],
                                      LayoutParams[LP_mergeMaxSize]));
    freeBoxList(&ctx->smallList);
    if (!latin) KSC_STEP(mergeRowNeighboursH(ctx));
    KSC_STEP(joinLinesAcrossGapsH(ctx, ctx->vRuleList));
    KSC_STEP(splitBlocksH_KSC(ctx, ctx->vRuleList, ctx->vFrameList, ctx->vSepList));
    KSC_STEP(mergeAlignedLinesH(ctx));
    KSC_STEP(splitBlocksH_KSC(ctx, ctx->vRuleList, ctx->vFrameList, ctx->vSepList));
    KSC_STEP(deleteNoisyLinesH(ctx));
    if (m.charKind != 1) KSC_STEP(computeTextAreaH(ctx));
    KSC_STEP(deletePictureBoxesInLargeBoxesH(ctx));
    KSC_STEP(clearPictureRegions(ctx));
    KSC_STEP(deleteSmallBoxesInLargeBoxesH(ctx));
    ctx->rowSepCount = 0;
    ctx->colSepCount = 0;
    KSC_STEP(findColumnSeparatorsH(ctx, m.columnN));
    KSC_STEP(deleteLinesInsideBoxesH(ctx));
    if (!latin) KSC_STEP(mergeLinesWithinColumnsH_KSC(ctx));
    KSC_STEP(mergeSplitLinesH(ctx));
    KSC_STEP(joinLinesAcrossSmallGapsH_KSC(ctx));
    KSC_STEP(splitBlocksH_KSC(ctx, ctx->vRuleList, ctx->vFrameList, ctx->vSepList));
    // The block merging: adjacent blocks, half-tones, overlapping blocks, lone characters,
    // thin pictures and lines within columns, then the lines joined and the blocks split again.
    KSC_STEP(mergeAdjacentBlocksH(ctx));
    KSC_STEP(deleteHalftoneCharBoxes_KSC(ctx));
    KSC_STEP(mergeOverlappingBlocksH(ctx));
    KSC_STEP(verifyIsolatedCharsByRecognition_KSC(ctx));
    if (!latin) KSC_STEP(deleteThinPictureLinesH_KSC(ctx));
    if (!latin) KSC_STEP(mergeLinesWithinColumnsH_KSC(ctx));
    KSC_STEP(mergeSplitLinesH(ctx));
    KSC_STEP(joinLinesAcrossSmallGapsH_KSC(ctx));
    KSC_STEP(splitBlocksH_KSC(ctx, ctx->vRuleList, ctx->vFrameList, nullptr));
    // A user field is one field: its blocks are joined unless a ruled line parts them.
    KSC_STEP(forceConnectBlocksH(ctx));
    KSC_STEP(decideBlockDirectionsH_KSC(ctx));
    KSC_STEP(deleteNestedCharBoxesH(ctx));
    KSC_STEP(relayoutBlocksH_KSC(ctx));
    KSC_STEP(relayoutBlocksByBaselines_KSC(ctx));
    KSC_STEP(splitBlocksH_KSC(ctx, ctx->vRuleList, ctx->vFrameList, ctx->vSepList));
    KSC_STEP(splitTrailingSmallCharsH(ctx));
    sortBoxListByTop(ctx->compList);
    KSC_STEP(splitLeadingSmallCharsH(ctx));
    if (m.rubyDelete == 1) KSC_STEP(markRubyLinesH(ctx));
    if (ctx->compList != nullptr) {
        KSC_STEP(relabelLineMembers(ctx, exclude));
        refreshGroupBoxes(ctx->compList);
        if (m.formStyle != kTableStyle) {
            sortBoxListByTop(ctx->compList);
            for (COMP_BOX *b = ctx->compList->next; b != ctx->compList; b = b->next) {
                if (countBoxList(b->memberList) > 0) KSC_STEP(joinSameRowLinesH(b));
            }
        }
    }
    KSC_STEP(makeFldsFromBlocksH_KSC(ctx, &local->layoutFld));
    freeBoxList(&ctx->compList);
    freeBoxList(&ctx->largeList);
    KSC_STEP(addVirtualSeparatorsH(local->layoutFld, ctx));
    KSC_STEP(sortFldReadingOrderH(local->layoutFld, ctx));
    if (m.letterDir == 2) KSC_STEP(relayoutFieldsMixedV_KSC(local, ctx));
    return ENG_OK;
}

int layOutUserFieldV_KSC(LayoutContext_KSC *ctx, CellStruct *local, const FLD *) {
    fmode &m = ctx->fmode;
    KSC_STEP(quickSortBoxListByRightDesc(ctx->compList));
    KSC_STEP(quickSortBoxListByRightDesc(ctx->largeList));
    KSC_STEP(quickSortBoxListByRightDesc(ctx->smallList));
    deleteBoxesInsideBoxesV(ctx);
    KSC_STEP(mergeOverlappingBoxesV(ctx->compList, ctx->gapX, VLayoutParams[VLP_vMergeMinOverlap],
                                    VLayoutParams[VLP_vMergeMaxSize]));
    deleteCoveredSmallBoxesV(ctx);
    KSC_STEP(mergeAndMarkPictureBoxesV(ctx->largeList, ctx));
    KSC_STEP(classifyBoxesV_KSC(ctx));
    KSC_STEP(mergeAndMarkPictureBoxesV(ctx->largeList, ctx));
    if (m.charAuto == 1) m.charKind = 0;
    m.columnN = 1;
    KSC_STEP(groupCharsIntoLinesV_KSC(ctx, (ctx->gapY + ctx->charH) * 20));
    KSC_STEP(measureUserFieldLines(ctx, true));
    KSC_STEP(deleteDenseNoiseBoxesV(ctx));
    KSC_STEP(markRubyBoxesV(ctx));
    KSC_STEP(groupLinesIntoBlocksV_KSC(ctx));
    KSC_STEP(deleteThinBoxesWithCovered_KSC(ctx));
    KSC_STEP(splitBlocksV_KSC(ctx, ctx->hRuleList, ctx->hFrameList, ctx->hSepList));
    KSC_STEP(attachSmallBoxesToLinesV(ctx, VLayoutParams[VLP_vMergeMinOverlap],
                                      VLayoutParams[VLP_vMergeMaxSize]));
    freeBoxList(&ctx->smallList);
    KSC_STEP(mergeRowNeighboursV(ctx));
    KSC_STEP(joinLinesAcrossGapsV(ctx, ctx->hRuleList));
    if (ctx->compList != nullptr) KSC_STEP(mergeShortColumnsV(ctx));
    KSC_STEP(splitBlocksV_KSC(ctx, ctx->hRuleList, ctx->hFrameList, ctx->hSepList));
    KSC_STEP(mergeAlignedLinesV(ctx));
    KSC_STEP(splitBlocksV_KSC(ctx, ctx->hRuleList, ctx->hFrameList, ctx->hSepList));
    KSC_STEP(deleteNoisyLinesV(ctx));
    KSC_STEP(computeTextAreaV_KSC(ctx));
    KSC_STEP(deletePictureBoxesInLargeBoxesV_KSC(ctx));
    KSC_STEP(clearPictureRegions(ctx));
    KSC_STEP(deleteSmallBoxesInLargeBoxesV(ctx));
    ctx->rowSepCount = 0;
    ctx->colSepCount = 0;
    KSC_STEP(findColumnSeparatorsV_KSC(ctx, m.columnN));
    KSC_STEP(deleteLinesInsideBoxesV(ctx));
    KSC_STEP(mergeShortLinesV(ctx));
    KSC_STEP(mergeSplitLinesV(ctx));
    KSC_STEP(joinLinesAcrossSmallGapsV_KSC(ctx, 1));
    KSC_STEP(mergeLinesWithinColumnsV_KSC(ctx));
    KSC_STEP(splitBlocksV_KSC(ctx, ctx->hRuleList, ctx->hFrameList, ctx->hSepList));
    // The block merging, as in horizontal writing.
    KSC_STEP(mergeAdjacentBlocksV(ctx));
    KSC_STEP(deleteHalftoneCharBoxes_KSC(ctx));
    KSC_STEP(mergeOverlappingBlocksV(ctx));
    KSC_STEP(verifyIsolatedCharsByRecognition_KSC(ctx));
    KSC_STEP(deleteThinPictureLinesV_KSC(ctx));
    KSC_STEP(splitBlocksV_KSC(ctx, ctx->hRuleList, ctx->hFrameList, nullptr));
    KSC_STEP(forceConnectBlocksV(ctx));
    KSC_STEP(decideBlockDirectionsV_KSC(ctx));
    KSC_STEP(relayoutBlocksV_KSC(ctx));
    KSC_STEP(splitBlocksV_KSC(ctx, ctx->hRuleList, ctx->hFrameList, ctx->hSepList));
    KSC_STEP(splitTrailingSmallCharsV(ctx));
    KSC_STEP(quickSortBoxListByRightDesc(ctx->compList));
    KSC_STEP(splitLeadingSmallCharsV(ctx));
    if (m.rubyDelete == 1) KSC_STEP(markRubyLinesV(ctx));
    refreshGroupBoxes(ctx->compList);
    // No per-block split of the columns: the blocks go to their fields as they are.
    KSC_STEP(makeFldsFromBlocksV_KSC(ctx, &local->layoutFld));
    freeBoxList(&ctx->compList);
    freeBoxList(&ctx->largeList);
    KSC_STEP(addVirtualSeparatorsV(local->layoutFld, ctx));
    KSC_STEP(sortFldReadingOrderV(local->layoutFld, ctx));
    return ENG_OK;
}

namespace {

// The page's ruled lines of one direction lying in box and running over at least 80 % of its
// side along them. The play of 8 pixels is a byte: the horizontal scan ends its lines on byte
// boundaries, up to 7 pixels beyond the ink.
int32_t crossingRules(const RULED_LINE *head, const int32_t *box, bool horizontal) {
    if (head == nullptr) return 0;
    const int32_t along = horizontal ? box[2] - box[0] + 1 : box[3] - box[1] + 1;
    int32_t n = 0;
    for (const RULED_LINE *l = head->next; l != nullptr && l != head; l = l->next) {
        const int32_t x0 = std::min(l->x0, l->x1), x1 = std::max(l->x0, l->x1);
        const int32_t y0 = std::min(l->y0, l->y1), y1 = std::max(l->y0, l->y1);
        if (x0 < box[0] - 8 || x1 > box[2] + 8 || y0 < box[1] - 8 || y1 > box[3] + 8) continue;
        const int32_t length = horizontal ? x1 - x0 + 1 : y1 - y0 + 1;
        if (100 * int64_t{length} >= 80 * int64_t{along}) ++n;
    }
    return n;
}

// Whether a table field of list has a cell holding a text line.
bool hasTextCell(const FLD *list) {
    if (list == nullptr) return false;
    for (const FLD *f = list->Np; f != list; f = f->Np) {
        if (f->mode.areaType != 102 || f->subfld == nullptr) continue;
        for (const FLD *c = f->subfld->Np; c != f->subfld; c = c->Np)
            if (c->Lp != nullptr && c->Lp->Np != c->Lp) return true;
    }
    return false;
}

}  // namespace

/*
 * layOutRuledGridField_KSC
 *   The whole-card layout keeps a ruled table as one picture region: the cells' words lie
 *   inside the rules' bounding box and leave the page box set, and the region of the rules
 *   alone is marked a picture. A picture field that the page's ruled lines cross as a grid (at
 *   least two horizontal and two vertical rules over 80 % of its sides, three in one direction)
 *   is laid out as a table field with the rules as drawn (table mode, rules by hand, both
 *   directions), its cells on their grid positions; when no cell holds a text line it stays a
 *   picture.
 *   Return: 1 laid out into cells; 0 to be copied as a picture; -111 (nothing added to cells)
 */
int layOutRuledGridField_KSC(const FLD *field, CellStruct *cells, ImageInfo *info,
                             CPict *textPict, RuledLinePair *ruledLines) {
    if (ruledLines == nullptr) return 0;
    const int32_t h = crossingRules(ruledLines->horizontal, field->Fbox, true);
    const int32_t v = crossingRules(ruledLines->vertical, field->Fbox, false);
    if (h < 2 || v < 2 || (h < 3 && v < 3)) return 0;
    CellStruct table;
    InitCellStruct(&table);
    FLD *user = appendFld(&table.userFld);
    if (user == nullptr) return ENG_ERR_MEMORY;
    std::copy(field->Fbox, field->Fbox + 4, user->Fbox);
    user->mode = field->mode;
    user->mode.formStyle = kTableStyle;
    user->mode.areaType = 0;
    if (user->mode.letterDir > 1) user->mode.letterDir = 0;
    user->mode.judgeKeisen = 1;
    user->mode.hline = 0;
    user->mode.vline = 0;
    user->mode.cellConnect = 0;
    const int status = layoutEachUserField_KSC(&table, info, textPict, ruledLines, 0, nullptr);
    int laid = status == ENG_ERR_MEMORY ? ENG_ERR_MEMORY : 0;
    if (status == ENG_OK && hasTextCell(table.layoutFld)) {
        laid = moveFieldResults(&table, cells) == ENG_OK ? 1 : ENG_ERR_MEMORY;
    }
    freeCellStructLists(&table);
    return laid;
}

}  // namespace eng

/*
 * CLGetLayoutfldFromUserfld_KSC
 *   in/out: cells, its user fields laid out with the Korean chains (an empty list: one
 *           whole-page field) and emptied; layoutFld, hRuleFld, vRuleFld and restoreFld
 *           emptied first and refilled
 *   in:     info, the page's images; ruledLines, the page's ruled lines; exclude, fields whose
 *           boxes are deleted from every field, or null
 *   out:    textPict, the text-only image
 *   Return: 1 (also for a page without pixels, cells untouched); -111, the four result lists
 *           emptied and the user fields left in place; -132; the whole-page field's status
 */
int16_t CLGetLayoutfldFromUserfld_KSC(CellStruct *cells, ImageInfo *info, CPict *textPict,
                                      RuledLinePair *ruledLines, FLD *exclude) {
    static const eng::UserFieldChains koreanChains = {
        eng::layOutUserFieldH_KSC, eng::layOutUserFieldV_KSC, true, eng::layOutRuledGridField_KSC};
    return eng::layOutUserFields(cells, info, textPict, ruledLines, exclude, koreanChains);
}

/*
 * cardLayoutRegion_KSC
 *   The engine's region layout on ctx, cleared first. In this build its lone-character check,
 *   block direction marks and every step the layout form names are the Korean ones, and the
 *   ruled-line deletion of a table region leaves the page's horizontal resolution as it is.
 *   Every other caller of the region layout in this build (runCardLayoutRegion, the trial and
 *   nested runs) runs the same body.
 */
int eng::cardLayoutRegion_KSC(const int32_t *rects, CellStruct *outCells, CPict *pict,
                              CPict *orgPict, RuledLinePair *ruledLines, const fmode *mode,
                              FLD *delfld, RECG *delp, int16_t runMode, LayoutContext_KSC *ctx,
                              CPict *altPict) {
    if (ctx != nullptr) clearLayoutContext_KSC(ctx);
    return cardLayoutRegion(rects, outCells, pict, orgPict, ruledLines, mode, delfld, delp, runMode,
                            ctx, altPict);
}

/* The engine's drivers compiled on this build's record: their contexts are Korean contexts and
 * their region layout is cardLayoutRegion_KSC's body. */
int eng::layoutEachUserField_KSC(CellStruct *cells, ImageInfo *info, CPict *textPict,
                                 RuledLinePair *ruledLines, int16_t runMode, CPict *altPict) {
    return layoutEachUserField(cells, info, textPict, ruledLines, runMode, altPict);
}

int eng::layoutFieldsForRecognition_KSC(CellStruct *cells, CPict *pict, CPict *orgPict,
                                        int16_t runMode) {
    return layoutFieldsForRecognition(cells, pict, orgPict, runMode);
}

int eng::relabelFromAlternateImage_KSC(LayoutContext_KSC *ctx, const int32_t *rects) {
    return relabelFromAlternateImage(ctx, rects);
}

namespace {

// Whether f touches a taken one pixel further right and down (edges meeting count).
bool touchesShifted(const COMP_BOX *a, const COMP_BOX *f) {
    const int32_t *A = a->box, *F = f->box;
    return A[0] + 1 <= F[2] && A[2] + 1 >= F[0] && A[1] + 1 <= F[3] && F[1] <= A[3] + 1;
}

// a becomes the bounding box of itself and b, taking group 1 from b; b is deleted. False when
// the union reaches 200 pixels in either direction (nothing changes then). The one-pixel reach
// right and down belongs to the touch test only: a union taken from the shifted edges would drop
// a's left column and top row of ink, and every later region or field cut from the box would
// start one pixel inside its characters.
bool absorbTouching(COMP_BOX *a, COMP_BOX *b) {
    const int32_t u[4] = {std::min(a->box[0], b->box[0]), std::min(a->box[1], b->box[1]),
                          std::max(a->box[2], b->box[2]), std::max(a->box[3], b->box[3])};
    if (u[2] - u[0] > 199 || u[3] - u[1] > 199) return false;
    std::copy(u, u + 4, a->box);
    if (b->group == 1) a->group = 1;
    deleteBoxNode(b);
    return true;
}

// After a merge: the box before a, when the grown box now touches it, goes into a as well.
void absorbPrevious(COMP_BOX *head, COMP_BOX *a) {
    COMP_BOX *p = a->prev;
    if (p != head && touchesShifted(a, p)) absorbTouching(a, p);
}

int32_t storeCount(BoxSet *set) {
    set->count = countBoxList(set->boxes);
    return set->count;
}

}  // namespace

int32_t eng::mergeOverlappingBoxesOfSet_KSC(BoxSet *set) {
    if (set == nullptr) return 0;
    COMP_BOX *head = set->boxes;
    if (head == nullptr || head->next == head) {
        set->count = 0;
        return 0;
    }
    for (COMP_BOX *a = head->next; a != head; a = a->next) {
        // Forward, while the boxes still start within a's rows.
        for (COMP_BOX *f = a->next; f != head;) {
            if (f->box[1] > a->box[3] + 1) break;
            if (touchesShifted(a, f)) {
                if (!absorbTouching(a, f)) break;
                absorbPrevious(head, a);
                f = a->next;
                continue;
            }
            f = f->next;
        }
        // Backward, over the boxes ending less than 200 rows above a.
        for (COMP_BOX *p = a->prev; p != head;) {
            if (a->box[1] - p->box[3] > 200) break;
            if (touchesShifted(a, p)) {
                if (!absorbTouching(a, p)) break;
                p = a->prev;
                continue;
            }
            p = p->prev;
        }
    }
    sortBoxListByTop(head);
    return storeCount(set);
}

int32_t eng::squareBoxesOfSet_KSC(BoxSet *set, int16_t direction) {
    return joinCharacterPiecesOfSet(set, direction);
}
