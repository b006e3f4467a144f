/*
 * text_page.cpp: the first layout stages run over a whole image, for the skew estimate and for
 * the character resolution.
 *
 *   Text page           eng::measureLayoutBoxAreas, detectWritingDirection
 *   Character size      estimateVirtualCharSize, getVirtualDpi
 *
 * Both work on a scratch layout context on the heap whose page is a copy of the caller's
 * record sharing its pixels; the context is freed on every path. They rescale the process-wide layout and
 * segmentation parameters for their page (getVirtualDpi for 150 dpi) and leave them so.
 */
#include <algorithm>
#include <cstdint>

#include "enomen.h"
#include "common_boxes.h"
#include "layout_steps.h"
#include "segmentation/segmentation_stage.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

namespace {

constexpr int32_t kMostComponents = 1000000;
constexpr int32_t kDotTexture = 8000;      // components beyond which dot clusters go first
constexpr int32_t kMostAfterDots = 20000;  // the relabelling's limit of the resolution measure
constexpr int16_t kVirtualDpiBase = 150;

// A scratch layout context and a copy of a page record sharing its pixels, both on the heap
// (with the separator arrays inside, a context is too large for the stack), released on every
// path.
class Scratch {
public:
    explicit Scratch(const CPict *image)
        : rec_(static_cast<Record *>(CALLOC(1, sizeof(Record)))) {
        if (rec_ == nullptr) return;
        rec_->page = *image;
        initLayoutContext(&rec_->ctx);
        rec_->ctx.pict = &rec_->page;
    }
    ~Scratch() {
        if (rec_ == nullptr) return;
        freeLayoutContext(&rec_->ctx);
        FREE(rec_, sizeof(Record));
    }
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;

    bool ready() const { return rec_ != nullptr && layoutContextReady(&rec_->ctx) != 0; }
    LayoutContext &ctx() { return rec_->ctx; }
    CPict &page() { return rec_->page; }
    void setWindow(const int32_t *window, const fmode &mode) {
        std::copy(window, window + 4, rec_->ctx.labelRect);
        std::copy(window, window + 4, rec_->ctx.regionRect);
        rec_->ctx.fmode = mode;
        rec_->ctx.fmodeIn = mode;
    }
    // Scales the layout and segmentation parameters for the page's resolution.
    void scaleParameters() {
        const int16_t res = rec_->page.res;
        scaleLayoutParams(1, res);
        scaleVLayoutParams(1, res);
        resetHCharSegParams(1, res);
        resetVCharSegParams(1, res);
    }
    // Labels the window into a fresh compList: 1, 0 the limit was reached (no list), -111.
    int label(int32_t leastSpan, int32_t most, bool keep) {
        freeBoxList(&rec_->ctx.compList);
        return labelComponentBoxes(&rec_->ctx.compList, &rec_->page, rec_->ctx.labelRect, 1,
                                   leastSpan, most, keep ? 1 : 0);
    }

private:
    struct Record {
        CPict page;
        LayoutContext ctx;
    };
    Record *rec_;
};

int64_t areaOf(const COMP_BOX *head) {
    int64_t area = 0;
    if (head == nullptr) return area;
    for (const COMP_BOX *b = head->next; b != head; b = b->next) {
        area += int64_t{b->box[2] - b->box[0] + 1} * (b->box[3] - b->box[1] + 1);
    }
    return area;
}

// Whether the character-size probe's relabelling after the dot clusters keeps in the page the
// components it drops.
bool sizeProbeKeepsDropped() {
    const eng::LayoutBuildForm &form = eng::layoutBuildForm();
    return (form.sizeProbeKeepDropped >= 0 ? form.sizeProbeKeepDropped : form.keepDropped) != 0;
}

// The character size of the virtual-resolution probe's components, the pieces of one
// character gathered first where the build's form gathers them: 1, 0 none.
int measureVirtualCharSize(LayoutContext &ctx) {
    const eng::LayoutBuildForm &form = eng::layoutBuildForm();
    if (form.wholeCharPiecesH != nullptr && ctx.compList != nullptr) {
        form.wholeCharPiecesH(ctx.compList);
    }
    return estimateCharSize(&ctx, LayoutParams[LP_charAspectPercent]);
}

// The component clean-up both services share, after the classification.
int cleanComponents(LayoutContext &ctx) {
    deleteBoxesInsideBoxes(&ctx);
    mergeOverlappingBoxes(ctx.compList, ctx.gapY, LayoutParams[LP_mergeMinOverlap],
                          LayoutParams[LP_mergeMaxSize]);
    deleteCoveredSmallBoxes(&ctx);
    deleteLargeEnclosingBoxes(&ctx);
    return classifyBoxes(&ctx);
}

}  // namespace

/*
 * eng::measureLayoutBoxAreas
 *   out: lines, the summed area of the line groups; tables, that of the table blocks (0: none)
 *   in:  rect, the window laid out; image, a 1-bit page (its pixels are not changed); mode, the
 *        layout mode of the run
 *   Return: 1; 0 no component in the window (none labelled, or more than 1,000,000); -111
 * Notes:
 *   1. The parameters are scaled for the image's resolution; components of width plus height
 *      8 x minCompSpan and more are labelled; over 8,000, the dot clusters leave the list first
 *      (the page kept: the cleaned list is the one laid out, since a second labelling of the
 *      unchanged page would give the clusters back).
 *   2. The character size and direction, the box classification and clean-up, the picture
 *      regions, the line grouping and the large regions follow as in a region layout.
 */
int eng::measureLayoutBoxAreas(double *lines, double *tables, const int32_t *rect,
                               const CPict *image, const fmode *mode) {
    if (lines == nullptr || tables == nullptr || rect == nullptr || mode == nullptr ||
        image == nullptr || image->data == nullptr) {
        return ENG_ERR_PARAM;
    }
    Scratch scratch(image);
    if (!scratch.ready()) return ENG_ERR_MEMORY;
    LayoutContext &ctx = scratch.ctx();
    scratch.setWindow(rect, *mode);
    scratch.scaleParameters();

    const int32_t leastSpan = 8 * LayoutParams[LP_minCompSpan];
    int status = scratch.label(leastSpan, kMostComponents, true);
    if (status == ENG_OK && countBoxList(ctx.compList) > kDotTexture) {
        status = removeDotClusterBoxes(&ctx, &ctx, 1);
    }
    if (status == ENG_ERR_MEMORY) return status;
    if (status != ENG_OK || countBoxList(ctx.compList) == 0) return 0;

    const int32_t *window = ctx.regionRect;
    status = estimateCharSizeAndDirection(&ctx, window);
    if (status != ENG_ERR_MEMORY) status = classifyBoxes(&ctx);
    if (status != ENG_ERR_MEMORY) status = deleteCharBoxesInPictureRegions(&ctx);
    if (status != ENG_ERR_MEMORY) {
        sortBoxListByTop(ctx.largeList);
        status = cleanComponents(ctx);
    }
    if (status != ENG_ERR_MEMORY) status = mergeAndMarkPictureBoxes(ctx.largeList, &ctx);
    if (status != ENG_ERR_MEMORY) {
        status = groupCharsIntoLinesH(
            &ctx, (ctx.gapX + ctx.charW) * LayoutParams[LP_joinGapPercent] / 100);
    }
    if (status != ENG_ERR_MEMORY) status = classifyLargeRegions(&ctx);
    if (status != ENG_ERR_MEMORY) status = deleteTextCoveredLargeBoxes(&ctx);
    if (status == ENG_ERR_MEMORY) return status;
    *lines = static_cast<double>(areaOf(ctx.compList));
    *tables = static_cast<double>(areaOf(ctx.tableList));
    return ENG_OK;
}

/*
 * detectWritingDirection
 *   out: answer, 2 a page of horizontal text, -1 too little text beside its tables (unset on
 *        -111)
 *   in:  image, a 1-bit page (its pixels are not changed)
 *   Return: 1; -111 out of memory; -132 no image or pixels
 * Notes:
 *   1. The window leaves margins of 0.06 x dpi on the sides of a page at least 1.6 x dpi wide
 *      (8 x cje), above and below on a page at least 0.8 x dpi high; an edge at or beyond the
 *      page's comes back to its last pixel.
 *   2. The window is laid out with judgeKeisen and cellConnect set (eng::measureLayoutBoxAreas);
 *      no component gives 2. The answer is 2 when the text lines cover more than (2 x dpi)
 *      squared or at least 0.6 times the tables' area.
 */
int detectWritingDirection(int16_t *answer, const CPict *image) {
    if (answer == nullptr || image == nullptr || image->data == nullptr) return ENG_ERR_PARAM;
    const int16_t dpi = image->res;
    const double u = dpi * 4.0 / 100.0;
    const int32_t m = std::max(0, static_cast<int32_t>(15 * dpi * 4.0 / 100.0 / 10.0));
    const int32_t width = image->cje * 8, height = image->height;
    int32_t window[4] = {0, 0, width - 1, height - 1};
    if (width >= 40 * u) {
        window[0] = m;
        window[2] = std::min(width - m, width - 1);
    }
    if (height >= 20 * u) {
        window[1] = m;
        window[3] = std::min(height - m, height - 1);
    }
    fmode mode{};
    mode.judgeKeisen = 1;
    mode.cellConnect = 1;
    double lines = 0, tables = 0;
    const int status = eng::measureLayoutBoxAreas(&lines, &tables, window, image, &mode);
    if (status == ENG_ERR_MEMORY || status < 0) return status;
    if (status == 0) {
        *answer = 2;
        return ENG_OK;
    }
    *answer = eng::writingDirectionFromAreas(lines, tables, dpi);
    return ENG_OK;
}

/* eng::writingDirectionFromAreas: 2 when the line groups cover more than (2 x dpi) squared or
 * at least 0.6 times the table blocks, else -1. */
int16_t eng::writingDirectionFromAreas(double lines, double tables, int16_t dpi) {
    const double u = dpi * 4.0 / 100.0;
    return lines > 2500 * u * u || lines >= 0.6 * tables ? 2 : -1;
}

/*
 * estimateVirtualCharSize
 *   out: size, max(charW, charH) of the image's standard character, measured as at 150 dpi
 *   in:  image, 1-bit; dot clusters are erased from its pixels when it holds over 8,000
 *        components
 *   Return: 1; 0 no character size (no component, or more than 1,000,000); -111; -132
 * Notes:
 *   1. Components of width plus height 10 and more are labelled over the whole padded page;
 *      the size is measured, then (after the dot clusters, over 8,000 components, and a
 *      relabelling of at most 20,000, whose overflow keeps the first size) measured again
 *      after the TEXT_MODE classification and clean-up.
 *   2. A build whose layout form gathers the pieces of a character (wholeCharPiecesH) measures
 *      the gathered boxes both times.
 */
int estimateVirtualCharSize(int32_t *size, CPict *image) {
    if (size == nullptr || image == nullptr || image->data == nullptr) return ENG_ERR_PARAM;
    Scratch scratch(image);
    if (!scratch.ready()) return ENG_ERR_MEMORY;
    LayoutContext &ctx = scratch.ctx();
    scratch.page().res = kVirtualDpiBase;
    const int32_t window[4] = {0, 0, image->cje * 8 - 1, image->height - 1};
    fmode mode{};
    mode.formStyle = 2;
    scratch.setWindow(window, mode);
    scratch.scaleParameters();

    int status = scratch.label(10, kMostComponents, true);
    if (status == ENG_ERR_MEMORY) return status;
    if (status != ENG_OK || countBoxList(ctx.compList) == 0) return 0;
    sortBoxListByTop(ctx.compList);
    const int32_t components = deleteDuplicateTinyBoxes(&ctx);
    if (measureVirtualCharSize(ctx) == 0) return 0;
    *size = std::max(ctx.charW, ctx.charH);
    if (components > kDotTexture) {
        status = removeDotClusterBoxes(&ctx, &ctx, 0);
        if (status == ENG_OK) {
            status = scratch.label(10, kMostAfterDots, sizeProbeKeepsDropped());
        }
        if (status == ENG_ERR_MEMORY) return status;
        if (status != ENG_OK) return ENG_OK;  // over the limit: the first size stands
    }
    status = classifyBoxes(&ctx);
    freeBoxList(&ctx.largeList); /* TEXT_MODE keeps no large boxes */
    if (status == ENG_OK) status = cleanComponents(ctx);
    freeBoxList(&ctx.largeList);
    if (status == ENG_ERR_MEMORY) return status;
    if (measureVirtualCharSize(ctx) == 0) return 0;
    *size = std::max(ctx.charW, ctx.charH);
    return ENG_OK;
}

/*
 * getVirtualDpi
 *   out: dpi, the resolution at which the image's standard character would be a tenth of an
 *        inch high: max(80, width / s, 10 x s) for the character size s; -1 when none
 *   in:  image, 1-bit (dot clusters erased from its pixels when it holds over 8,000 components)
 *   Return: 1; 0 no character size; -111 out of memory; -132 a null argument
 */
int getVirtualDpi(int16_t *dpi, CPict *image) {
    if (dpi == nullptr) return ENG_ERR_PARAM;
    *dpi = -1;
    int32_t s = 0;
    const int status = estimateVirtualCharSize(&s, image);
    if (status != ENG_OK) return status;
    if (s <= 0) return 0;
    const int16_t byWidth = static_cast<int16_t>(image->width / s);
    const int16_t bySize = static_cast<int16_t>(static_cast<int32_t>(s * 400.0 / 40));
    *dpi = std::max<int16_t>(std::max<int16_t>(80, byWidth), bySize);
    return ENG_OK;
}
