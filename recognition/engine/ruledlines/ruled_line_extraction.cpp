/*
 * ruled_line_extraction.cpp: the ruled-line extraction of a page, its entries and the order of
 * its stages.
 *
 *   Entries             ExtractLines (exported, into pageRuledLines), extractRuledLines
 *   Order of stages     runRuledLineStages (over a build's stage table), cutRuledLinesAtCrossings
 *
 * Candidates come from the black runs, are filtered by length and slant, settled against the
 * page's characters by a reduced layout, verified in their bands, joined and bridged. Every
 * extraction rescales the ruled-line parameters for its page.
 */
#include "enomen.h"
#include "engine_state.h"
#include "ruledlines/ruledlines_stage.h"

namespace {

bool holdsLines(const RULED_LINE *head) {
    return countRuledLines(head) > 0;
}

void freePair(RuledLinePair *pair) {
    freeRuledLineList(&pair->horizontal);
    freeRuledLineList(&pair->vertical);
}

}  // namespace

/*
 * cutRuledLinesAtCrossings
 *   in/out: pair, the candidates; the parts inside crossing clusters cut away
 *   in:     info, the page
 *   Return: 1 (a step that finds nothing lets the run go on); -111
 * Notes:
 *   1. The crossing lists are freed on every way out.
 */
int cutRuledLinesAtCrossings(RuledLinePair *pair, const ImageInfo *info) {
    CrossingRecord record;
    initCrossingRecord(&record);
    int status = collectRuledLineCrossings(&record.crossings, pair);
    if (status == ENG_OK) status = groupRuledLineCrossings(&record, info);
    if (status == ENG_OK) status = cutRuledLinesAtCrossingClusters(pair, &record, info);
    freeCrossingRecord(&record);
    return status == ENG_ERR_MEMORY ? ENG_ERR_MEMORY : ENG_OK;
}

namespace {

// Weak short lines removed, then joins and bridges, on the settled lines and the components
// left.
int verifyJoinAndBridge(const RuledLineStages &s, RuledLinePair *pair, COMP_BOX *boxes,
                        const CPict *page) {
    if (removeWeakShortHRuledLines(pair->horizontal, pair->vertical, boxes, page) != ENG_OK ||
        s.removeWeakV(pair->vertical, pair->horizontal, boxes, page) != ENG_OK) {
        return ENG_ERR_MEMORY;
    }
    // A failure here leaves the boxes as they are; the run goes on.
    removeBoxesCrossedByRuledLines(boxes, pair);
    s.joinH(pair->horizontal, pair->vertical);
    s.joinV(pair->vertical, pair->horizontal);
    if (s.bridgeH(pair->horizontal, pair->vertical, boxes, page) != ENG_OK ||
        s.bridgeV(pair->vertical, pair->horizontal, boxes, page) != ENG_OK) {
        return ENG_ERR_MEMORY;
    }
    s.joinH(pair->horizontal, pair->vertical);
    s.joinV(pair->vertical, pair->horizontal);
    removeSlantedRuledLines(pair, 1.5);
    return ENG_OK;
}

}  // namespace

/*
 * runRuledLineStages
 *   in:     stages, the build's scans, settlement, weak-line test, joins and bridges
 *   in/out: pair, null lists on entry, the page's lines on return (the caller frees them on
 *           any status)
 *   in/out: info, the page; its 1/8 image is released by the settlement
 *   in:     mode, 0, 1 or 2 (the settlement's layout; mode 0 also cuts crossing clusters)
 *   Return: 1; 0 the page has 1,000,000 components or more; -111
 * Notes:
 *   1. Horizontal and vertical candidates, (mode 0) cuts at crossing clusters, the length
 *      filters (hMinLength, vMinLength) and a slant limit of 3 degrees, the settlement, the
 *      weak short lines, the boxes crossed by lines, joins, bridges over gaps, joins again and
 *      a slant limit of 1.5 degrees, in that order.
 *   2. A settlement status other than 1, 0 and -111 (the 1/8 image of mode 0 not made) lets
 *      the run go on without boxes.
 */
int runRuledLineStages(const RuledLineStages *stages, RuledLinePair *pair, ImageInfo *info,
                       int16_t mode) {
    const RuledLineStages &s = *stages;
    if (s.scanH(&pair->horizontal, info) != ENG_OK || s.scanV(&pair->vertical, info) != ENG_OK) {
        return ENG_ERR_MEMORY;
    }
    if (mode == 0 && cutRuledLinesAtCrossings(pair, info) != ENG_OK) return ENG_ERR_MEMORY;
    removeShortHRuledLines(pair->horizontal, RuledLineParams[RLP_hMinLength]);
    removeShortVRuledLines(pair->vertical, RuledLineParams[RLP_vMinLength]);
    removeSlantedRuledLines(pair, 3.0);

    COMP_BOX *boxes = nullptr;
    const int settled = s.settle(pair, info, &boxes, mode);
    int status = ENG_OK;
    if (settled == ENG_NOTHING) {
        status = ENG_NOTHING;
    } else if (settled == ENG_ERR_MEMORY) {
        status = ENG_ERR_MEMORY;
    } else {
        status = verifyJoinAndBridge(s, pair, boxes, &info->pict[0]);
    }
    freeBoxList(&boxes);
    return status;
}

/*
 * extractRuledLines
 *   in/out: pair, its old lists freed, then filled; both heads null when no line was found
 *   in/out: info, the page and its halvings
 *   in:     mode, 0, 1 or 2
 *   Return: 1; 0 the page has no pixels (pair untouched); -111 (both lists freed)
 * Notes:
 *   1. A page with 1,000,000 components or more gives no line and 1.
 */
int extractRuledLines(RuledLinePair *pair, ImageInfo *info, int16_t mode) {
    if (pair == nullptr || info == nullptr) return ENG_ERR_PARAM;
    if (info->pict[0].data == nullptr) return ENG_NOTHING;
    scaleRuledLineParams(info->pict[0].res);
    freePair(pair);
    const int status = runRuledLinePipeline(pair, info, mode);
    if (status == ENG_ERR_MEMORY) {
        freePair(pair);
        return ENG_ERR_MEMORY;
    }
    if (status == ENG_NOTHING || (!holdsLines(pair->horizontal) && !holdsLines(pair->vertical))) {
        freePair(pair);
    }
    return ENG_OK;
}

/*
 * ExtractLines
 *   in:  info, the page's ImageInfo
 *   out: lines, &pageRuledLines, also on failure
 *   Return: extractRuledLines's status in mode 1
 * Notes:
 *   1. pageRuledLines keeps its lines until the next extraction; on a page without pixels the
 *      previous page's lines stay (status 0).
 */
int ExtractLines(ImageInfo *info, RuledLinePair **lines) {
    if (lines != nullptr) *lines = &pageRuledLines;
    if (info == nullptr) return ENG_ERR_PARAM;
    return extractRuledLines(&pageRuledLines, info, 1);
}
