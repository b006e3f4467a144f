/*
 * layout_binarize.cpp: a card binarised in two passes: coarsely from its edges, to find its
 * ruled lines and lay out its text, then every text line anew from the grey or colour image.
 *
 *   Entries              eng::binarizeByLayoutLocalMeanDiff, eng::binarizeByLayoutOtsu
 *   Layout fields        eng::binarizeLayoutFieldsLocalMeanDiff, eng::binarizeLayoutFieldsOtsu
 *   One field's lines    eng::binarizeFieldLinesLocalMeanDiff, eng::binarizeFieldLinesOtsu
 *   One line box         eng::binarizeLineBoxLocalMeanDiff, eng::binarizeLineBoxOtsu
 *
 * The coarse page makes strong edges black, so the layout sees every stroke and line whatever
 * the lighting; the text lines it finds are then binarised by a method that suits text.
 */
#include "other_binarize.h"

#include <cstring>

#include "engine_common.h"
#include "pict_helpers.h"
#include "base/bits_stage.h"
#include "layout/layout_stage.h"
#include "ruledlines/ruledlines_stage.h"
#include "imageprep/imageprep_stage.h"

namespace {

using eng::hasPixels;

constexpr uint8_t kLetterArea = 100;     // 'd'
constexpr uint8_t kTableRectArea = 102;  // 'f'
constexpr uint8_t kTableArea = 103;      // 'g'
constexpr int32_t kSpeckSize = 100;
constexpr int32_t kLineMargin = 2;

// How the text lines are binarised anew.
struct LineMethod {
    bool otsu;  // one global threshold per line; else local mean difference
    int R, T;
};

bool textArea(const FLD *f) {
    return f->mode.areaType == kLetterArea || f->mode.areaType == kTableArea;
}

int lineBox(CPict *image, int32_t *rect, CPict *page, int16_t colourFlag, const LineMethod &how) {
    if (!hasPixels(image) || !hasPixels(page)) return ENG_OK;
    int status;
    if (colourFlag != 0) {
        status = ColorImageLocalBinarization(image, rect, page);
    } else if (how.otsu) {
        status = eng::binarizeRegionGrayOtsu(image, rect, page, 1);
    } else {
        status = binarizeRegionByLocalMeanDiff(image, rect, page, how.R, how.T);
    }
    return status == ENG_ERR_MEMORY ? ENG_ERR_MEMORY : ENG_OK;
}

int fieldLines(FLD *field, CPict *image, CPict *page, int16_t colourFlag, const LineMethod &how) {
    if (field == nullptr || field->Lp == nullptr) return ENG_OK;
    for (LINE_FLD *l = field->Lp->Np; l != field->Lp; l = l->Np) {
        int32_t rect[4] = {l->box[0] - kLineMargin, l->box[1] - kLineMargin,
                           l->box[2] + kLineMargin, l->box[3] + kLineMargin};
        if (rect[0] < 0) rect[0] = 0;
        if (rect[1] < 0) rect[1] = 0;
        if (rect[2] > page->width - 1) rect[2] = page->width - 1;
        if (rect[3] > page->height - 1) rect[3] = page->height - 1;
        if (lineBox(image, rect, page, colourFlag, how) == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    }
    return ENG_OK;
}

int layoutFields(CPict *image, FLD *list, CPict *page, int16_t colourFlag, const LineMethod &how) {
    if (list == nullptr) return ENG_OK;
    for (FLD *f = list->Np; f != list; f = f->Np) {
        if (textArea(f) && f->Lp != nullptr) {
            if (fieldLines(f, image, page, colourFlag, how) == ENG_ERR_MEMORY) {
                return ENG_ERR_MEMORY;
            }
        }
        if (f->mode.areaType != kTableRectArea || f->subfld == nullptr) continue;
        for (FLD *s = f->subfld->Np; s != f->subfld; s = s->Np) {
            if (!textArea(s) || s->Lp == nullptr) continue;
            if (fieldLines(s, image, page, colourFlag, how) == ENG_ERR_MEMORY) {
                return ENG_ERR_MEMORY;
            }
        }
    }
    return ENG_OK;
}

// The mode record of the whole-page field the layout runs on.
fmode layoutMode() {
    fmode mode;
    std::memset(&mode, 0, sizeof mode);
    mode.transaction = 2;
    mode.formStyle = 1;
    mode.modeFlagA = 1;
    mode.modeFlagB = 2;
    mode.modeFlagC = 1;
    mode.modeValueA = 10;
    mode.charZoom = 2;
    mode.letterDir = 4;
    mode.cellConnect = 1;
    mode.hdottedLine = 1;
    mode.vdottedLine = 1;
    return mode;
}

// What one run holds; released on every path.
struct Run {
    ImageInfo page{};  // the coarse page in its first record, no halvings
    ImageInfo work{};  // the layout's work image
    RuledLinePair lines{nullptr, nullptr};
    CellStruct cells{};
    Run() {
        for (CPict &p : page.pict) InitCPictInfo(&p);
        for (CPict &p : work.pict) InitCPictInfo(&p);
    }
    ~Run() {
        freeRuledLineList(&lines.horizontal);
        freeRuledLineList(&lines.vertical);
        freeCellStructLists(&cells);
        for (CPict &p : page.pict) ClearCPictInfo(&p);
        for (CPict &p : work.pict) ClearCPictInfo(&p);
    }
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;
};

// Edge image, its Otsu level, strong edges black. 1; -111.
int coarsePage(const CPict *grey, CPict *page) {
    CPict edges;
    InitCPictInfo(&edges);
    int status = eng::edgeImageOfGray(grey, &edges);
    if (status == ENG_OK) {
        int16_t level = 128;
        calcOtsuThresholdOfGray(&level, &edges, nullptr, nullptr);
        status = makeBinImageByThreshold(&edges, page, static_cast<uint8_t>(level));
    }
    ClearCPictInfo(&edges);
    return status;
}

/*
 * The two passes.
 * Notes:
 *   1. Coarse page from the edge image, specks removed, ruled lines (mode 2), one field over
 *      the page laid out; the work image and the layout's further list are released at once.
 *   2. A page without ruled-line pixels, or a layout that fails otherwise than for memory, or
 *      one that finds no layout field, leaves result untouched and returns 0.
 *   3. Every text line of a text or table field (and of the text and table cells of a table
 *      group), widened by 2 and clipped to the page, is binarised anew into the page, from the
 *      colour image with the colour flag when it has pixels, else from the grey image.
 */
int binarizeByLayout(CPict *colour, CPict *grey, CPict *result, int16_t colourFlag,
                     const LineMethod &how) {
    if (grey == nullptr || result == nullptr || !hasPixels(grey) || grey->depth != 8 ||
        grey->width <= 0 || (grey->palette != nullptr && grey->palnum > 0)) {
        return ENG_ERR_PARAM;
    }
    Run run;
    CPict &page = run.page.pict[0];
    int status = coarsePage(grey, &page);
    if (status != ENG_OK) return status;
    const int32_t whole[4] = {0, 0, page.width - 1, page.height - 1};
    if (removeSmallComponents(&page, whole, kSpeckSize) == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;

    status = extractRuledLines(&run.lines, &run.page, 2);
    if (status == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    if (status == ENG_NOTHING) return ENG_NOTHING;

    const fmode mode = layoutMode();
    if (setWholePageField(&run.cells, &mode, &page) == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    CPict &work = run.work.pict[0];
    const size_t bytes = static_cast<size_t>(page.cje) * static_cast<size_t>(page.height);
    work = page;
    work.data = static_cast<unsigned char *>(ICALLOC(bytes, 1));
    if (work.data == nullptr) return ENG_ERR_MEMORY;
    status = layoutEachUserField(&run.cells, &run.page, &work, &run.lines, 0, nullptr);
    freeFldList(&run.cells.restoreFld);
    ClearCPictInfo(&work);
    if (status == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    if (status != ENG_OK) return ENG_NOTHING;
    freeRuledLineList(&run.lines.horizontal);
    freeRuledLineList(&run.lines.vertical);

    FLD *fields = run.cells.layoutFld;
    if (fields == nullptr || fields->Np == fields) return ENG_NOTHING;
    CPict *image = colourFlag != 0 && hasPixels(colour) ? colour : grey;
    if (layoutFields(image, fields, &page, colourFlag, how) == ENG_ERR_MEMORY) {
        return ENG_ERR_MEMORY;
    }
    ClearCPictInfo(result);
    *result = page;
    InitCPictInfo(&page);
    return ENG_OK;
}

}  // namespace

namespace eng {

int binarizeByLayoutLocalMeanDiff(CPict *colour, CPict *grey, CPict *result, int16_t colourFlag,
                                  int R, int T) {
    return binarizeByLayout(colour, grey, result, colourFlag, LineMethod{false, R, T});
}

int binarizeByLayoutOtsu(CPict *colour, CPict *grey, CPict *result, int16_t colourFlag) {
    return binarizeByLayout(colour, grey, result, colourFlag, LineMethod{true, 0, 0});
}

int binarizeLayoutFieldsLocalMeanDiff(CPict *image, FLD *list, CPict *page, int16_t colourFlag,
                                      int R, int T) {
    return layoutFields(image, list, page, colourFlag, LineMethod{false, R, T});
}

int binarizeLayoutFieldsOtsu(CPict *image, FLD *list, CPict *page, int16_t colourFlag) {
    return layoutFields(image, list, page, colourFlag, LineMethod{true, 0, 0});
}

int binarizeFieldLinesLocalMeanDiff(FLD *field, CPict *image, CPict *page, int16_t colourFlag,
                                    int R, int T) {
    return fieldLines(field, image, page, colourFlag, LineMethod{false, R, T});
}

int binarizeFieldLinesOtsu(FLD *field, CPict *image, CPict *page, int16_t colourFlag) {
    return fieldLines(field, image, page, colourFlag, LineMethod{true, 0, 0});
}

int binarizeLineBoxLocalMeanDiff(CPict *image, int32_t *rect, CPict *page, int16_t colourFlag,
                                 int R, int T) {
    return lineBox(image, rect, page, colourFlag, LineMethod{false, R, T});
}

int binarizeLineBoxOtsu(CPict *image, int32_t *rect, CPict *page, int16_t colourFlag) {
    return lineBox(image, rect, page, colourFlag, LineMethod{true, 0, 0});
}

}  // namespace eng
