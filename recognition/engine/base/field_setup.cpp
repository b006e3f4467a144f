/*
 * field_setup.cpp: fields made from a mode record, and the lists of a CellStruct.
 *
 *   setOneField, setWholePageField, freeCellStructLists, copyCellStructResults
 */
#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine_state.h"
#include "enomen.h"
#include "mode_codes.h"
#include "layout/layout_stage.h"

namespace {

using eng::kPictureStyle;
using eng::kRuledLineStyle;
using eng::kTableStyle;

// The field box of two corners. A ruled-line field keeps its two ends paired: they are put
// in order along the direction in which the segment runs farther.
void setFieldBox(FLD *fld, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t formStyle) {
    if (formStyle != kRuledLineStyle) {
        fld->Fbox[0] = std::min(x1, x2);
        fld->Fbox[1] = std::min(y1, y2);
        fld->Fbox[2] = std::max(x1, x2);
        fld->Fbox[3] = std::max(y1, y2);
        return;
    }
    const int64_t dx = static_cast<int64_t>(x2) - x1;
    const int64_t dy = static_cast<int64_t>(y2) - y1;
    const bool swap = dx < dy ? y1 > y2 : x1 > x2;
    if (swap) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    fld->Fbox[0] = x1;
    fld->Fbox[1] = y1;
    fld->Fbox[2] = x2;
    fld->Fbox[3] = y2;
}

}  // namespace

/*
 * setOneField
 *   in/out: list, the field list to append to
 *   in:     x1, y1, x2, y2, the corners; mode, copied into the field; page, the page image
 *   Return: 1; -111 no node, or the field layout ran out of memory (the field stays in the
 *           list); -132 a null mode
 * Notes:
 *   1. registerDel 1 lays the field out at once (layoutOneField) on the page with the page's
 *      kept ruled lines; the mode is copied again afterwards, undoing changes of the layout.
 *   2. formStyle 254 sets areaType 101, 255 sets 103 and 252 sets 105.
 */
int setOneField(FLD **list, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const fmode *mode,
                CPict *page) {
    if (mode == nullptr) return ENG_ERR_PARAM;
    FLD *fld = appendFld(list);
    if (fld == nullptr) return ENG_ERR_MEMORY;
    setFieldBox(fld, x1, y1, x2, y2, mode->formStyle);
    fld->mode = *mode;
    if (fld->mode.registerDel == 1) {
        if (layoutOneField(fld, page, &pageRuledLines) == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    }
    fld->mode = *mode;
    switch (fld->mode.formStyle) {
        case kPictureStyle:
            fld->mode.areaType = 101;
            break;
        case kTableStyle:
            fld->mode.areaType = 103;
            break;
        case kRuledLineStyle:
            fld->mode.areaType = 105;
            break;
        default:
            break;
    }
    return ENG_OK;
}

/*
 * setWholePageField
 *   in/out: cells, whose first list (userFld) receives the field, then is numbered
 *   in:     mode; page, whose width and height give the field (0, 0)-(width - 1, height - 1)
 *   Return: 1; -111; -132 a null argument
 */
int setWholePageField(CellStruct *cells, const fmode *mode, CPict *page) {
    if (cells == nullptr || mode == nullptr || page == nullptr) return ENG_ERR_PARAM;
    int status = setOneField(&cells->userFld, 0, 0, page->width - 1, page->height - 1, mode, page);
    if (status != ENG_OK) return status;
    numberFldList(cells->userFld);
    return ENG_OK;
}

/* freeCellStructLists: frees all five lists; null does nothing. */
void freeCellStructLists(CellStruct *cells) {
    if (cells == nullptr) return;
    freeFldList(&cells->userFld);
    freeFldList(&cells->layoutFld);
    freeFldList(&cells->hRuleFld);
    freeFldList(&cells->vRuleFld);
    freeFldList(&cells->restoreFld);
}

/*
 * copyCellStructResults
 *   in:     src
 *   in/out: dst, whose second to fifth lists are replaced by deep copies of the source's
 *   Return: 1; -111; -132 a null argument
 * Notes:
 *   1. The first list (the user fields) is not copied.
 */
int copyCellStructResults(const CellStruct *src, CellStruct *dst) {
    if (src == nullptr || dst == nullptr) return ENG_ERR_PARAM;
    int status = copyFldListDeep(src->layoutFld, &dst->layoutFld);
    if (status == ENG_OK) status = copyFldListDeep(src->hRuleFld, &dst->hRuleFld);
    if (status == ENG_OK) status = copyFldListDeep(src->vRuleFld, &dst->vRuleFld);
    if (status == ENG_OK) status = copyFldListDeep(src->restoreFld, &dst->restoreFld);
    return status;
}
