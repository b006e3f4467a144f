/*
 * text_page.cpp: the first layout stages run over a whole image, for the skew estimate and for
 * the character resolution.
 *
 *   Text page           detectWritingDirection
 *   Character size      estimateVirtualCharSize, getVirtualDpi
 *
 * Both work on a scratch layout context whose page is a copy of the caller's record sharing
 * its pixels; the context is freed on every path. They rescale the process-wide layout and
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

// A scratch layout context over a copy of a page record, released on every path.
class Scratch {
public:
    explicit Scratch(const CPict *image) : page_(*image) {
        initLayoutContext(&ctx_);
        ctx_.pict = &page_;
    }
    ~Scratch() { freeLayoutContext(&ctx_); }
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;

    bool ready() const { return layoutContextReady(&ctx_) != 0; }
    LayoutContext &ctx() { return ctx_; }
    CPict &page() { return page_; }
    void setWindow(const int32_t *window, const fmode &mode) {
        std::copy(window, window + 4, ctx_.labelRect);
        std::copy(window, window + 4, ctx_.regionRect);
        ctx_.fmode = mode;
        ctx_.fmodeIn = mode;
    }
    // Scales the layout and segmentation parameters for the page's resolution.
    void scaleParameters() {
        scaleLayoutParams(0, page_.res);
        scaleVLayoutParams(0, page_.res);
        resetHCharSegParams(0, page_.res);
        resetVCharSegParams(0, page_.res);
    }
    // Labels the window into a fresh compList: 1, 0 the limit was reached (no list), -111.
    int label(int32_t leastSpan, int32_t most, bool keep) {
        freeBoxList(&ctx_.compList);
        return labelComponentBoxes(&ctx_.compList, &page_, ctx_.labelRect, 1, leastSpan, most,
                                   keep ? 1 : 0);
    }

private:
    CPict page_;
    LayoutContext ctx_;
};

int64_t areaOf(const COMP_BOX *head) {
    int64_t area = 0;
    if (head == nullptr) return area;
    for (const COMP_BOX *b = head->next; b != head; b = b->next) {
        area += int64_t{b->box[2] - b->box[0] + 1} * (b->box[3] - b->box[1] + 1);
    }
    return area;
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
 * detectWritingDirection
 *   out: answer, 2 a page of horizontal text, -1 too little text beside its tables
 *   in:  image, a 1-bit page (its pixels are not changed)
 *   Return: 1; -111 out of memory; -132 no image or pixels
 * Notes:
 *   1. The window leaves margins of 0.06 x dpi on the sides of a page at least 1.6 x dpi wide
 *      (8 x cje), above and below on a page at least 0.8 x dpi high.
 *   2. Components of width plus height 8 x minCompSpan and more are labelled; over 8,000,
 *      the dot clusters leave the list first (the page kept). None, or more than 1,000,000:
 *      2.
 *   3. The character size and direction, the box classification and clean-up, the picture
 *      regions, the line grouping and the large regions follow as in a region layout; the
 *      answer is 2 when the text lines cover more than (2 x dpi) squared or at least 0.6
 *      times the tables' area.
 */
int detectWritingDirection(int16_t *answer, const CPict *image) {
    if (answer == nullptr || image == nullptr || image->data == nullptr) return ENG_ERR_PARAM;
    Scratch scratch(image);
    if (!scratch.ready()) return ENG_ERR_MEMORY;
    LayoutContext &ctx = scratch.ctx();
    const int16_t dpi = image->res;
    const double u = dpi * 4.0 / 100.0;
    const int32_t m = static_cast<int32_t>(15 * dpi * 4.0 / 100.0 / 10.0);
    const int32_t width = image->cje * 8, height = image->height;
    int32_t window[4] = {0, 0, width - 1, height - 1};
    if (width >= 40 * u) {
        window[0] = m;
        window[2] = width - m;
    }
    if (height >= 20 * u) {
        window[1] = m;
        window[3] = height - m;
    }
    fmode mode{};
    mode.judgeKeisen = 1;
    mode.cellConnect = 1;
    scratch.setWindow(window, mode);
    scratch.scaleParameters();

    const int32_t leastSpan = 8 * LayoutParams[LP_minCompSpan];
    int status = scratch.label(leastSpan, kMostComponents, true);
    if (status == ENG_OK && countBoxList(ctx.compList) > kDotTexture) {
        // The page is kept, so the list cleaned of the clusters is the one laid out: labelled
        // again, the page would give the clusters back.
        status = removeDotClusterBoxes(&ctx, &ctx, 1);
    }
    if (status == ENG_ERR_MEMORY) return status;
    if (status != ENG_OK || countBoxList(ctx.compList) == 0) {
        *answer = 2;
        return ENG_OK;
    }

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

    const double lines = static_cast<double>(areaOf(ctx.compList));
    const double tables = static_cast<double>(areaOf(ctx.tableList));
    *answer = lines > 2500 * u * u || lines >= 0.6 * tables ? 2 : -1;
    return ENG_OK;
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
    if (estimateCharSize(&ctx, LayoutParams[LP_charAspectPercent]) == 0) return 0;
    *size = std::max(ctx.charW, ctx.charH);
    if (components > kDotTexture) {
        status = removeDotClusterBoxes(&ctx, &ctx, 0);
        if (status == ENG_OK) {
            status = scratch.label(10, kMostAfterDots, eng::layoutBuildForm().keepDropped != 0);
        }
        if (status == ENG_ERR_MEMORY) return status;
        if (status != ENG_OK) return ENG_OK;  // over the limit: the first size stands
    }
    status = classifyBoxes(&ctx);
    freeBoxList(&ctx.largeList); /* TEXT_MODE keeps no large boxes */
    if (status == ENG_OK) status = cleanComponents(ctx);
    freeBoxList(&ctx.largeList);
    if (status == ENG_ERR_MEMORY) return status;
    if (estimateCharSize(&ctx, LayoutParams[LP_charAspectPercent]) == 0) return 0;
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
