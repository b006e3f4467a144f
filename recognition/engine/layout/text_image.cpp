/*
 * text_image.cpp: what the per-field drivers make of a whole CellStruct.
 *
 *   Text-only image     buildTextOnlyImage
 *   Ruled-line fields   mergeRuledLineFlds
 *
 * The text-only image holds the page's pixels inside every text line (of text fields and of
 * the cells of tables whose ruled lines are not to be deleted), with the areas where
 * characters touching lines were restored taken from the restoration.
 */
#include <cstdint>

#include "enomen.h"
#include "field_steps.h"
#include "layout_steps.h"
#include "base/boxes_stage.h"
#include "base/bits_stage.h"
#include "classifiers/classifiers_stage.h"

namespace {

// Copies the page's pixels inside every line of the field into the target.
void copyLines(const FLD *field, const CPict *page, CPict *target) {
    const LINE_FLD *lines = field->Lp;
    if (lines == nullptr) return;
    for (const LINE_FLD *l = lines->Np; l != lines; l = l->Np) copyBinRect(page, l->box, target);
}

// Pastes the restored areas of the kept copy over the target. Return: 1 or the status of the
// failed cut or paste.
int pasteRestoredAreas(FLD *restored, CPict *kept, CPict *target) {
    for (FLD *f = restored->Np; f != restored; f = f->Np) {
        clipRectToImage(f->Fbox, kept);
        VIRect rect{f->Fbox[0], f->Fbox[1], f->Fbox[2], f->Fbox[3]};
        CPict cut;
        InitCPictInfo(&cut);
        int status = MakeSubPictImageFromPict(kept, &rect, &cut);
        if (status == VI_OK) {
            const VIRect at{f->Fbox[0], f->Fbox[1], f->Fbox[2], f->Fbox[3]};
            status = CreateBlendImage(target, &at, &cut, VI_BLEND_PASTE, 0);
        }
        ClearCPictInfo(&cut);
        if (status != VI_OK) return status;
    }
    return ENG_OK;
}

// Appends copies of the ruled-line fields of from without line bit 2, their bits 2 and 8
// cleared and 4 set. Return: 1 or -111.
int copyRuledLineFields(const FLD *from, FLD **to) {
    if (from == nullptr) return ENG_OK;
    for (const FLD *f = from->Np; f != from; f = f->Np) {
        if ((f->mode.areaType & 0x02) != 0) continue;
        FLD *copy = appendFld(to);
        if (copy == nullptr) return ENG_ERR_MEMORY;
        for (int i = 0; i < 4; ++i) copy->Fbox[i] = f->Fbox[i];
        copyFMode(&f->mode, &copy->mode);
        copy->mode.areaType = static_cast<uint8_t>((f->mode.areaType & 0xF5) | 0x04);
    }
    return ENG_OK;
}

}  // namespace

/*
 * buildTextOnlyImage
 *   in:     cells, its layoutFld and restoreFld; page, the page image
 *   in/out: textPict, a page-sized 1-bit image: receives the page's pixels inside the lines of
 *           text fields (areaType 100) and of the cells (103) of table fields (102) whose mode
 *           has keisenDelete other than 1; over them the restored areas of restoreFld as
 *           textPict held them on entry
 *   Return: 1; -111 the copy of textPict could not be had; the status of a failed cut or
 *           paste (the pixels copied so far stay)
 * Notes:
 *   1. Picture fields and cells at the top level are skipped. The restored areas' boxes are
 *      clipped to the image in place.
 */
int buildTextOnlyImage(CellStruct *cells, const CPict *page, CPict *textPict) {
    if (cells == nullptr || page == nullptr || textPict == nullptr) return ENG_ERR_PARAM;
    const bool restoring = countFld(cells->restoreFld) > 0;
    CPict kept;
    InitCPictInfo(&kept);
    if (restoring && cloneCPict(textPict, &kept) != ENG_OK) return ENG_ERR_MEMORY;
    FLD *fields = cells->layoutFld;
    if (countFld(fields) == 0) {
        ClearCPictInfo(&kept);
        return ENG_OK;
    }
    for (const FLD *f = fields->Np; f != fields; f = f->Np) {
        const uint8_t area = f->mode.areaType;
        if ((area & ~0x02) == 101) continue;
        if (area == 100) {
            copyLines(f, page, textPict);
        } else if (area == 102 && f->subfld != nullptr) {
            for (const FLD *c = f->subfld->Np; c != f->subfld; c = c->Np) {
                if (c->mode.areaType == 103 && c->mode.keisenDelete != 1) {
                    copyLines(c, page, textPict);
                }
            }
        }
    }
    const int status = restoring ? pasteRestoredAreas(cells->restoreFld, &kept, textPict) : ENG_OK;
    ClearCPictInfo(&kept);
    return status;
}

/*
 * mergeRuledLineFlds
 *   in:     from, its hRuleFld and vRuleFld
 *   in/out: to, receives copies (box and mode record) of the ruled-line fields of from whose
 *           line bits lack 2, with bits 2 and 8 cleared and 4 set; then its two lists are
 *           freed of duplicates
 *   Return: 1; -111 (the copies made so far stay); -132 a missing CellStruct
 */
int mergeRuledLineFlds(const CellStruct *from, CellStruct *to) {
    if (from == nullptr || to == nullptr) return ENG_ERR_PARAM;
    int status = copyRuledLineFields(from->hRuleFld, &to->hRuleFld);
    if (status == ENG_OK) status = copyRuledLineFields(from->vRuleFld, &to->vRuleFld);
    if (status != ENG_OK) return status;
    removeDuplicateFlds(&to->hRuleFld);
    removeDuplicateFlds(&to->vRuleFld);
    return ENG_OK;
}
