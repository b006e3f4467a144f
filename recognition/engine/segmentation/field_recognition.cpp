/*
 * field_recognition.cpp: the recognition of a laid-out card, field by field.
 *
 *   Field lists        recogFldList, recogAndDropNoiseFlds, renumberTextAndTableFlds
 *   One field          checkFldLinesHaveChars
 *   Mean distances     computeFldMeanDistances, isCountedRecg, eng::isCountedRecgSkipping,
 *                      eng::fldLinesMeanDistance
 *   Entry helpers      eng::dropEmptyTextFields, eng::freeLayoutLists, eng::keepRecognisedFields
 *   Setting            recogAddressMode
 *
 * The operations a foreign build replaces (the exported entry, the per-field step and its cut
 * halves, the line mean distances) are in field_recog_base.cpp.
 *
 * A text field is cut line by line, its lines are recognised as whole lines, it is finished
 * (spaces, line ends, ruby readings, table numbers) and its slanted lines are read again. The
 * exported entry lays out the user regions when the caller brings no layout, recognises the
 * layout list, drops the text fields left empty and runs the post steps of correction.
 */
#include "enomen.h"
#include "segmentation/field_recog_stage.h"
#include "engine_state.h"
#include "seg_internal.h"
#include "correction/correction_stage.h"
#include "segmentation/segmentation_stage.h"
#include "layout/layout_stage.h"
#include "classifiers/classifiers_stage.h"

// Walks circular field lists whose head node is only a sentinel, giving each text field, or each
// sub-field of a table group, to recogOneFld and stopping at the first status of 0 or below.
// Recognition leaves its records in each line's Rrp list, and the mean distances and the clean-up
// both judge by those records, so they must run afterwards. Sums and counts are passed upwards
// instead of means, which weights the mean of a table or a whole list by characters.
int32_t recogAddressMode = 0;

namespace {

constexpr uint8_t kTextArea = 100;
constexpr uint8_t kPictureArea = 101;
constexpr uint8_t kTableGroup = 102;
constexpr uint8_t kTableTextArea = 103;
constexpr int16_t kNoiseDistance = 1150;

bool hasNodes(const FLD *head) {
    return head != nullptr && head->Np != head;
}
bool isTextField(const FLD *fld) {
    return fld->mode.areaType == kTextArea || fld->mode.areaType == kTableTextArea;
}

// The sums of a text field's counted characters added to sum and count; its mean written.
void accumulateField(FLD *fld, int *sum, int *count) {
    // Local sums keep the field's own mean free of what earlier fields have already added to the
    // caller's totals.
    int s = 0, n = 0;
    computeFldLineMeanDistances(fld, &s, &n);
    fld->fldValueA = static_cast<int16_t>(n > 0 ? s / n : 0);
    *sum += s;
    *count += n;
}

}  // namespace

int isCountedRecg(const RECG *r) {
    return eng::isCountedRecgSkipping(r, 0x8140);
}

namespace eng {

int isCountedRecgSkipping(const RECG *r, uint16_t space) {
    // Spaces and marks inserted with distance 0 drop out here, so finishing a field does not pull
    // its mean down.
    if (r->candCount == 0 || r->dist[0] == 0) return 0;
    const uint16_t c = r->code[0];
    if (c == space || (c >= 0x8140 && c <= 0x81FF)) return 0;
    return c == 0x88EA || c == 0x8250 || c == 0x8268 || c == 0x828C ? 0 : 1;
}

int fldLinesMeanDistance(FLD *fld, int *sum, int *count, uint16_t space) {
    if (fld == nullptr || !isTextField(fld) || fld->Lp == nullptr) return 0;
    for (LINE_FLD *line = fld->Lp->Np; line != fld->Lp; line = line->Np) {
        if (line->Rrp == nullptr) continue;
        int s = 0, n = 0;
        for (const RECG *r = line->Rrp->Np; r != line->Rrp; r = r->Np) {
            if (!isCountedRecgSkipping(r, space)) continue;
            s += r->dist[0];
            ++n;
        }
        // Integer division truncates: distances 300, 500 and 401 give 1201 / 3 = 400. A line whose
        // records are all skipped gets 0, while a line without a result list keeps its old value.
        line->lineWord[LINE_MEAN_DIST] = static_cast<int16_t>(n > 0 ? s / n : 0);
        *sum += s;
        *count += n;
    }
    // The mean covers whatever the caller had already accumulated: 1000 over 2 characters plus 500
    // over 3 here returns 1500 / 5 = 300. Start both at 0 to get the mean of this field alone.
    return *count > 0 ? *sum / *count : 0;
}

void dropEmptyTextFields(FLD *list) {
    // The head is dereferenced at once, so list must not be null.
    for (FLD *fld = list->Np; fld != list; fld = fld->Np) {
        if (fld->mode.areaType != kTextArea) continue;
        if (fld->Lp != nullptr) {
            for (LINE_FLD *line = fld->Lp->Np; line != fld->Lp; line = line->Np) {
                // The loop goes on from the node deleteLineFld returns, because the deleted line's
                // links can no longer be followed.
                if (!eng::listHasRecords(line->Rrp)) line = deleteLineFld(line);
            }
        }
        // Tested after the line loop, so that a field which has just lost its last line goes too.
        if (fld->Lp == nullptr || fld->Lp->Np == fld->Lp) fld = deleteFld(fld);
    }
}

void freeLayoutLists(CellStruct *cells) {
    freeFldList(&cells->layoutFld);
    freeFldList(&cells->hRuleFld);
    freeFldList(&cells->vRuleFld);
}

// On false the layout list is gone as well, and the entry returns ENG_OK without running the post
// steps.
bool keepRecognisedFields(CellStruct *cells) {
    dropEmptyTextFields(cells->layoutFld);
    if (!hasFieldNodes(cells->layoutFld)) {
        freeLayoutLists(cells);
        return false;
    }
    freeFldList(&cells->hRuleFld);
    freeFldList(&cells->vRuleFld);
    return true;
}

}  // namespace eng

int computeFldMeanDistances(FLD *list) {
    if (!hasNodes(list)) return 0;
    int sum = 0, count = 0;
    for (FLD *fld = list->Np; fld != list; fld = fld->Np) {
        if (isTextField(fld) && fld->Lp != nullptr) {
            accumulateField(fld, &sum, &count);
        } else if (fld->mode.areaType == kTableGroup) {
            // Sub-fields pool their sums into one mean stored on the group; their lines get means,
            // but their own fldValueA is not written here.
            int s = 0, n = 0;
            if (fld->subfld != nullptr) {
                for (FLD *sub = fld->subfld->Np; sub != fld->subfld; sub = sub->Np) {
                    if (isTextField(sub) && sub->Lp != nullptr)
                        computeFldLineMeanDistances(sub, &s, &n);
                }
            }
            fld->fldValueA = static_cast<int16_t>(n > 0 ? s / n : 0);
            sum += s;
            count += n;
        }
    }
    return count > 0 ? sum / count : 0;
}

int checkFldLinesHaveChars(FLD *fld) {
    if (fld == nullptr || fld->Lp == nullptr) return 1;
    // Only a null Rrp counts as missing, so a list holding just its head passes, and so does a
    // field with no line nodes.
    bool all = true;
    for (LINE_FLD *line = fld->Lp->Np; line != fld->Lp; line = line->Np) {
        if (line->Rrp == nullptr) all = false;
    }
    if (all) return 1;
    // One missing line discards the results of all, so recogOneFld cuts and reads the whole field
    // afresh instead of mixing old and new lines.
    for (LINE_FLD *line = fld->Lp->Np; line != fld->Lp; line = line->Np) freeRecgList(&line->Rrp);
    return 0;
}

int renumberTextAndTableFlds(FLD *list) {
    numberFldListByAreaType(list, kTextArea);
    numberFldListByAreaType(list, kTableGroup);
    return ENG_OK;
}

// A failure leaves the fields before it recognised; nothing is rolled back.
int recogFldList(FLD *list, CPict *image, CellStruct *cells, int listMode, void *tableWork) {
    if (!hasNodes(list)) return ENG_OK;
    const int16_t dpi = image != nullptr ? image->res : 0;
    resetHCharSegParams(1, dpi);
    resetVCharSegParams(1, dpi);
    for (FLD *fld = list->Np; fld != list; fld = fld->Np) {
        const uint8_t area = fld->mode.areaType;
        if (area == kPictureArea) continue;
        if (area == kTableGroup) {
            if (fld->subfld == nullptr) continue;
            for (FLD *sub = fld->subfld->Np; sub != fld->subfld; sub = sub->Np) {
                const int status = recogOneFld(sub, image, cells);
                if (status <= 0) return status;
            }
            continue;
        }
        const int status = recogOneFld(fld, image, cells);
        if (status <= 0) return status;
    }
    if (listMode == 100) return ENG_OK;
    // tableWork is cast without a check, so a caller using a mode other than 100 must pass a CPict
    // or null.
    const int status = recognizeFieldsAndCells(list, image, static_cast<CPict *>(tableWork));
    if (status <= 0) return status;
    // Called for the line and field means it stores; the overall mean is not needed here.
    computeFldMeanDistances(list);
    renumberTextAndTableFlds(list);
    return ENG_OK;
}

int recogAndDropNoiseFlds(CellStruct *cells, CPict *image) {
    if (cells == nullptr || image == nullptr) return ENG_ERR_PARAM;
    FLD *list = cells->layoutFld;
    if (!hasNodes(list)) return ENG_OK;
    // At a resolution of 300, x is 120, so the sides are 120 and 12 and the area limits 14400 and
    // 144.
    const double x = image->res * 10.0 * 4.0 / 100.0;
    const int32_t largest = static_cast<int32_t>(x);
    const int32_t smallest = static_cast<int32_t>(x / 10.0);
    const int64_t maxArea = static_cast<int64_t>(largest) * largest;
    const int64_t minArea = static_cast<int64_t>(smallest) * smallest;
    for (FLD *fld = list->Np; fld != list; fld = fld->Np) {
        if (fld->mode.areaType != kTextArea) continue;
        // Box corners are inclusive, hence the + 1: 0 to 11 spans 12 pixels. Widening the first
        // factor makes the product 64-bit.
        const int64_t area = static_cast<int64_t>(fld->Fbox[2] - fld->Fbox[0] + 1) *
                             (fld->Fbox[3] - fld->Fbox[1] + 1);
        if (area > maxArea) continue;
        // With the limits for 300, a 10 x 10 box (100) is deleted unread, a 20 x 20 box (400) is
        // recognised first, and anything above 14400 stays untouched.
        if (area < minArea) {
            fld = deleteFld(fld);
            continue;
        }
        const int status = recogOneFld(fld, image, cells);
        if (status <= 0) return status;
        int sum = 0, count = 0;
        fld->fldValueA = static_cast<int16_t>(computeFldLineMeanDistances(fld, &sum, &count));
        // A mean of exactly 1150 is kept, and so is a field in which no character counted, since
        // its mean is 0.
        if (fld->fldValueA > kNoiseDistance) fld = deleteFld(fld);
    }
    return ENG_OK;
}
