/*
 * skew_correction.cpp: the skew of a black-and-white page, of a rectangle of it or of both
 * pages of an open book measured and straightened, and the exports that rebuild the halved
 * images afterwards.
 *
 *   Corrections   eng::skewCorrectPage, eng::skewCorrectRegion, eng::skewCorrectBookPages,
 *                 eng::skewCorrectPageOrBook, eng::skewCorrectionThreshold
 *   Book split    eng::splitBookPages
 *   Exports       AutoImageSkewCorrection, AutoBookImageSkewCorrection,
 *                 AutoImageRegionSkewCorrection
 */
#include <algorithm>
#include <cstring>

#include "pict_helpers.h"
#include "skew_direction.h"
#include "base/owned.h"
#include "layout/layout_stage.h"
#include "imageprep/imageprep_stage.h"

namespace {

using eng::hasPixels;

constexpr double kLargestAngle = 20;  // angles beyond this either way are never corrected
constexpr int32_t kBookMargin = 16;   // the book's search rectangle leaves this border
constexpr uint8_t kPictureField = 101;

// The decision of a measured angle before any rotation: 4, 1, or 0 to go on correcting.
int16_t judgeAngle(double angle, int16_t method) {
    if (angle < -kLargestAngle || angle > kLargestAngle) return eng::SKEW_TOO_LARGE;
    const double t = eng::skewCorrectionThreshold(method);
    if (-t < angle && angle < t) return eng::SKEW_NOT_NEEDED;
    return 0;
}

// The four halvings released and made again from the corrected page: 1 or -111.
int16_t rebuildHalvings(ImageInfo *info) {
    for (int i = 1; i < 5; ++i) {
        engineFree(info->pict[i].data);
        info->pict[i].data = nullptr;
    }
    return make_shrink_image_all(info) == ENG_OK ? ENG_OK : ENG_ERR_MEMORY;
}

// The result of an export: a correction's 2 becomes the rebuilding's status.
int16_t afterCorrection(int16_t status, ImageInfo *info) {
    return status == eng::SKEW_CORRECTED ? rebuildHalvings(info) : status;
}

// The user field of the book split: text and pictures, writing direction decided per region,
// ruled lines given by hand and none wanted, dotted separators on.
void bookFieldMode(fmode *mode) {
    std::memset(mode, 0, sizeof *mode);
    mode->formStyle = 1;  // TEXT_PICT_MODE
    mode->letterDir = 3;  // LETTER_VMIXED
    mode->judgeKeisen = 1;
    mode->hline = 1;
    mode->vline = 1;
    mode->hdottedSeparate = 1;
    mode->vdottedSeparate = 1;
}

// The smallest left and the largest right of the text fields of at least least pixels both
// ways; false when there is none.
bool textFieldSpan(const FLD *head, int32_t least, int32_t *left, int32_t *right) {
    bool found = false;
    for (const FLD *f = head->Np; f != head; f = f->Np) {
        if (f->mode.areaType == kPictureField) continue;
        if (f->Fbox[2] - f->Fbox[0] + 1 < least || f->Fbox[3] - f->Fbox[1] + 1 < least) continue;
        *left = found ? std::min(*left, f->Fbox[0]) : f->Fbox[0];
        *right = found ? std::max(*right, f->Fbox[2]) : f->Fbox[2];
        found = true;
    }
    return found;
}

}  // namespace

namespace eng {

double skewCorrectionThreshold(int16_t method) {
    return method == -1 ? 0.2 : 0.4;
}

int16_t skewCorrectPage(double *angle, ImageInfo *info, int16_t method, int16_t letterDir,
                        int32_t rotate) {
    if (angle != nullptr) *angle = 0;
    if (angle == nullptr || info == nullptr || !hasPixels(&info->pict[0])) return SKEW_NO_PIXELS;
    CPict *page = &info->pict[0];
    double measured = 0;
    if (estimateSkewAngle(page, 1, &measured, method, letterDir) == -1) return SKEW_NO_MEMORY;
    *angle = measured;
    const int16_t judged = judgeAngle(measured, method);
    if (judged != 0) return judged;
    if (rotate == 0) return SKEW_CORRECTED;
    return rotateBinImage(page, 1, measured) == ENG_OK ? SKEW_CORRECTED : SKEW_NO_MEMORY;
}

int16_t skewCorrectRegion(double *angle, ImageInfo *info, int32_t *rect, int16_t method,
                          int16_t letterDir, int32_t rotate) {
    if (angle != nullptr) *angle = 0;
    if (angle == nullptr || info == nullptr || rect == nullptr || !hasPixels(&info->pict[0])) {
        return SKEW_NO_PIXELS;
    }
    CPict *page = &info->pict[0];
    VIRect box{rect[0], rect[1], rect[2], rect[3]};
    eng::OwnedPict cut;
    const int16_t made = MakeSubPictImageFromPict(page, &box, &cut.pict);
    if (made == VI_ERR_MEMORY) return SKEW_NO_MEMORY;
    if (made != VI_OK) return made;
    rect[0] = box.left;
    rect[1] = box.top;
    rect[2] = box.right;
    rect[3] = box.bottom;
    cut.pict.res = page->res;
    double measured = 0;
    const int found = estimateSkewAngle(&cut.pict, 1, &measured, method, letterDir);
    if (found == -1) return SKEW_NO_MEMORY;
    if (found == 0) return SKEW_NO_ANGLE;
    *angle = measured;
    const int16_t judged = judgeAngle(measured, method);
    if (judged != 0) return judged;
    if (rotate == 0) return SKEW_CORRECTED;
    if (rotateBinImage(&cut.pict, 0, measured) != ENG_OK) return SKEW_NO_MEMORY;
    const VIRect at{box.left, box.top, box.left, box.top};
    return CreateBlendImage(page, &at, &cut.pict, VI_BLEND_PASTE, 0) == VI_OK ? SKEW_CORRECTED
                                                                              : SKEW_NO_PIXELS;
}

int splitBookPages(const int32_t *search, int32_t *leftPage, int32_t *rightPage, CPict *page) {
    if (search == nullptr || leftPage == nullptr || rightPage == nullptr || !hasPixels(page)) {
        return ENG_ERR_PARAM;
    }
    // The layout reads the page through a record that shares its pixels, and may add the
    // page's halvings to that record; it writes the text-only image into a work image.
    ImageInfo info;
    InitImageInfo(&info, page->res);
    info.pict[0] = *page;
    eng::OwnedPict text;
    text.pict = *page;
    text.pict.filename = nullptr;
    text.pict.palette = nullptr;
    text.pict.palnum = 0;
    text.pict.data = static_cast<unsigned char *>(ICALLOC(
        static_cast<unsigned long>(page->cje) * static_cast<unsigned long>(page->height), 1));
    if (text.pict.data == nullptr) return ENG_ERR_MEMORY;
    CellStruct cells;
    InitCellStruct(&cells);
    FLD *field = appendFld(&cells.userFld);
    if (field == nullptr) return ENG_ERR_MEMORY;
    std::memcpy(field->Fbox, search, sizeof field->Fbox);
    bookFieldMode(&field->mode);
    RuledLinePair none{nullptr, nullptr};
    const int laid = layoutEachUserField(&cells, &info, &text.pict, &none, 0, nullptr);
    for (int i = 1; i < 5; ++i) engineFree(info.pict[i].data);
    if (laid == ENG_ERR_MEMORY) {
        freeCellStructLists(&cells);
        return ENG_ERR_MEMORY;
    }
    freeFldList(&cells.restoreFld);
    int status = ENG_NOTHING;
    if (cells.layoutFld != nullptr && cells.layoutFld->Np != cells.layoutFld) {
        const auto least = static_cast<int32_t>(page->res * 3.0 * 4 / 100);
        int32_t left = search[0], right = search[2];
        textFieldSpan(cells.layoutFld, least, &left, &right);
        const int32_t split = (left + right) / 2;
        std::memcpy(leftPage, search, 4 * sizeof(int32_t));
        std::memcpy(rightPage, search, 4 * sizeof(int32_t));
        leftPage[2] = split;
        rightPage[0] = split;
        status = ENG_OK;
    }
    freeCellStructLists(&cells);
    return status;
}

int16_t skewCorrectBookPages(double *leftAngle, double *rightAngle, int32_t *leftRect,
                             int32_t *rightRect, ImageInfo *info, int16_t method, int16_t letterDir,
                             int32_t rotate) {
    if (leftAngle == nullptr || rightAngle == nullptr || leftRect == nullptr ||
        rightRect == nullptr || info == nullptr || !hasPixels(&info->pict[0])) {
        return SKEW_NO_PIXELS;
    }
    CPict *page = &info->pict[0];
    const int32_t search[4] = {kBookMargin, kBookMargin, page->cje * 8 - kBookMargin,
                               page->height - kBookMargin};
    int32_t left[4], right[4];
    const int split = splitBookPages(search, left, right, page);
    if (split == ENG_ERR_MEMORY) return SKEW_NO_MEMORY;
    if (split != ENG_OK) return SKEW_NOT_NEEDED;
    std::memcpy(leftRect, left, sizeof left);
    std::memcpy(rightRect, right, sizeof right);
    const int16_t first = skewCorrectRegion(leftAngle, info, left, method, letterDir, rotate);
    if (first == SKEW_NO_MEMORY || first == SKEW_NO_ANGLE || first == SKEW_TOO_LARGE) return first;
    const int16_t second = skewCorrectRegion(rightAngle, info, right, method, letterDir, rotate);
    if (second == SKEW_NO_MEMORY || second == SKEW_NO_ANGLE || second == SKEW_TOO_LARGE) {
        return second;
    }
    return first == SKEW_NOT_NEEDED && second == SKEW_NOT_NEEDED ? SKEW_NOT_NEEDED : SKEW_CORRECTED;
}

int16_t skewCorrectPageOrBook(double *leftAngle, double *rightAngle, int32_t *leftRect,
                              int32_t *rightRect, ImageInfo *info, int16_t method,
                              int16_t letterDir, int16_t book, int32_t rotate) {
    if (info == nullptr || !hasPixels(&info->pict[0])) return SKEW_NO_PIXELS;
    if (book == 0) return skewCorrectPage(leftAngle, info, method, letterDir, rotate);
    if (leftAngle != nullptr) *leftAngle = 0;
    if (rightAngle != nullptr) *rightAngle = 0;
    return skewCorrectBookPages(leftAngle, rightAngle, leftRect, rightRect, info, method, letterDir,
                                rotate);
}

}  // namespace eng

/*
 * AutoImageSkewCorrection
 * Notes:
 *   1. A correction returns 1 (the halvings rebuilt) just as a page that needed none; the out
 *      angle tells them apart (beyond the threshold it was corrected).
 */
int16_t AutoImageSkewCorrection(double *angle, ImageInfo *info, int16_t method, int16_t letterDir) {
    return afterCorrection(eng::skewCorrectPage(angle, info, method, letterDir, 1), info);
}

int16_t AutoBookImageSkewCorrection(double *leftAngle, double *rightAngle, ImageInfo *info,
                                    int16_t method, int16_t letterDir) {
    if (leftAngle != nullptr) *leftAngle = 0;
    if (rightAngle != nullptr) *rightAngle = 0;
    if (info == nullptr || !hasPixels(&info->pict[0])) return eng::SKEW_NO_PIXELS;
    int32_t left[4], right[4];
    return afterCorrection(
        eng::skewCorrectBookPages(leftAngle, rightAngle, left, right, info, method, letterDir, 1),
        info);
}

int16_t AutoImageRegionSkewCorrection(double *angle, ImageInfo *info, int32_t *rect, int16_t method,
                                      int16_t letterDir) {
    if (angle != nullptr) *angle = 0;
    if (info == nullptr || !hasPixels(&info->pict[0])) return eng::SKEW_NO_PIXELS;
    return afterCorrection(eng::skewCorrectRegion(angle, info, rect, method, letterDir, 1), info);
}
