/*
 * line_cut_run.h: a 1-bit image cut as one horizontal line, as vq3-recog cut does it, and the
 * cut printed in the tool's format (shared with the tests that cut rendered lines).
 *
 *   vq3recog::makeComponentLine, vq3recog::boxImageAsLine, vq3recog::cutImageAsLine,
 *   vq3recog::formatCut
 *
 * The image's components are the line's boxes; the field around the line takes the line's
 * height as its character width, height and line height, and a quarter of it as its gap. The
 * field's steps run as for any horizontal field: the two box merges, the size marks, the line
 * sizes, then the cutting with character-kind set 20 and zoom mode 2; the alternatives the cut
 * left unread are then read, as the line recognition reads them. The engine must have been
 * started.
 */
#ifndef VQ3_RECOG_LINE_CUT_RUN_H
#define VQ3_RECOG_LINE_CUT_RUN_H

#include <algorithm>
#include <cstdio>
#include <string>

#include "enomen.h"
#include "segmentation/segmentation_stage.h"
#include "base/boxes_stage.h"
#include "classifiers/classifiers_stage.h"

namespace vq3recog {

/* The field of one line whose records are the image's components, in a new list *fld (the
 * line is (*fld)->Np->Lp->Np), with the line's and the field's box their union: 1, -111, or
 * -150 for an image without ink. The field takes the mode record when one is given. */
inline int makeComponentLine(CPict *page, FLD **fld, const fmode *mode) {
    *fld = nullptr;
    const int32_t whole[4] = {0, 0, page->width - 1, page->height - 1};
    COMP_BOX *boxes = nullptr;
    int status = labelComponentBoxes(&boxes, page, whole, 1, 0, 1000000, 1);
    if (status != 1) return status;
    FLD *field = appendFld(fld);
    LINE_FLD *line = field != nullptr ? appendLineFld(&field->Lp) : nullptr;
    if (line == nullptr) {
        freeBoxList(&boxes);
        return -111;
    }
    if (mode != nullptr) field->mode = *mode;
    int32_t box[4] = {INT32_MAX, INT32_MAX, -1, -1};
    for (COMP_BOX *b = boxes != nullptr ? boxes->next : nullptr; b != nullptr && b != boxes;
         b = b->next) {
        RECG *r = appendRecg(&line->Rp);
        if (r == nullptr) {
            freeBoxList(&boxes);
            return -111;
        }
        for (int i = 0; i < 4; ++i) r->box[i] = b->box[i];
        r->recgWordA = static_cast<uint16_t>(b->group);
        box[0] = std::min(box[0], b->box[0]);
        box[1] = std::min(box[1], b->box[1]);
        box[2] = std::max(box[2], b->box[2]);
        box[3] = std::max(box[3], b->box[3]);
    }
    freeBoxList(&boxes);
    if (line->Rp == nullptr) return -150;
    for (int i = 0; i < 4; ++i) line->box[i] = field->Fbox[i] = box[i];
    return 1;
}

/* A vertical line of the image's components, cut as a vertical field's line is: the field's
 * sizes from the line's width (a quarter of it the gap), the box merges along the column, the
 * size marks and the line sizes, then the cutting with character-kind set 20 and zoom mode 2.
 * The result as makeComponentLine's, or the cutting's failing status. */
inline int boxImageAsLine(CPict *page, const fmode *mode, FLD **fld) {
    int status = makeComponentLine(page, fld, mode);
    if (status != 1) return status;
    FLD *field = (*fld)->Np;
    LINE_FLD *line = field->Lp->Np;
    const int16_t size = static_cast<int16_t>(line->box[2] - line->box[0] + 1);
    field->rectW = field->rectH = field->lineH = size;
    field->interW = static_cast<int16_t>(size / 4);
    sortRecgByTop(line->Rp);
    resetHCharSegParams(0, page->res);
    resetVCharSegParams(0, page->res);
    mergeLineBoxesByGapV(field);
    mergeSmallLineBoxesV(field);
    estimateFldCharSizeV(field);
    setLineCharSizesV(field);
    if ((status = selectCharKindSet(20)) != 1) return status;
    if ((status = setCharZoomMode(2)) != 1) return status;
    return cutVLineIntoChars(line, &field->mode, page);
}

/* The field of one line made from the image's components and cut: 1, or the failing status
 * (-150 for an image without ink). *fld receives a list holding the field (its one line is
 * (*fld)->Np->Lp->Np; freeFldList), also on failure. The field takes the mode record when one
 * is given. */
inline int cutImageAsLine(CPict *page, FLD **fld, const fmode *mode = nullptr) {
    int status = makeComponentLine(page, fld, mode);
    if (status != 1) return status;
    FLD *field = (*fld)->Np;
    LINE_FLD *line = field->Lp->Np;
    int32_t box[4];
    for (int i = 0; i < 4; ++i) box[i] = line->box[i];
    const int16_t height = static_cast<int16_t>(box[3] - box[1] + 1);
    field->rectW = field->rectH = field->lineH = height;
    field->interW = static_cast<int16_t>(height / 4);
    sortRecgByLeft(line->Rp);
    resetHCharSegParams(0, page->res);
    mergeLineBoxesByGap(field);
    mergeSmallLineBoxes(field);
    estimateFldCharSize(field);
    setLineCharSizes(field);
    if ((status = selectCharKindSet(20)) != 1) return status;
    if ((status = setCharZoomMode(2)) != 1) return status;
    if ((status = cutLineIntoChars(line, &field->mode, page)) != 1) return status;
    // The last alternative of a chain is left unread by the cut; the line recognition reads
    // such alternatives before it chooses a path, and so does this.
    for (RECG *r = line->Rp->Np; r != line->Rp; r = r->Np) {
        if (r->Dp == nullptr || r->PASS == SEG_PASS_MERGED) continue;
        if ((status = recogRecgAlternatives(line->Rp, r, line, 1)) != 1) return status;
    }
    return 1;
}

/* One line of a record: "LEFT TOP RIGHT BOTTOM PASS P" and its first three candidates as
 * " 0xCODE DIST". */
inline std::string formatRecord(const RECG *r) {
    char text[160];
    int n = std::snprintf(text, sizeof text, "%d %d %d %d PASS %d", r->box[0], r->box[1], r->box[2],
                          r->box[3], r->PASS);
    const int count = std::min<int>(r->candCount, 3);
    for (int i = 0; i < count && n < static_cast<int>(sizeof text); ++i) {
        n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), " 0x%04X %d", r->code[i],
                           r->dist[i]);
    }
    return text;
}

/* The line's records in order, each followed by its merge alternatives indented two spaces
 * (a merged record's pieces are not printed). */
inline std::string formatCut(const LINE_FLD *line) {
    std::string out;
    if (line == nullptr || line->Rp == nullptr) return out;
    for (const RECG *r = line->Rp->Np; r != line->Rp; r = r->Np) {
        out += formatRecord(r) + "\n";
        if (r->PASS == SEG_PASS_MERGED) continue;
        for (const RECG *a = r->Dp; a != nullptr && a != line->Rp; a = a->Dp) {
            out += "  " + formatRecord(a) + "\n";
        }
    }
    return out;
}

}  // namespace vq3recog

#endif
