/*
 * heading_extract.cpp: the heading characters of a rectangle as a clean black-on-white image.
 *
 *   Export             VIExtractHeadLineCharacterImage
 *   Extraction         eng::extractHeadLineCharsInRect, eng::offsetRunComps,
 *                      eng::extractHeadLineCharsFullRows
 *   Node pools         eng::initLinkAndCompPools, eng::freeLinkPool, eng::freeCompPool,
 *                      eng::allocLinkCell, eng::freeLinkCell, eng::allocCompNode,
 *                      eng::freeCompNode
 *
 * The rectangle is cut out and analysed in up to six forms until the judgement accepts its
 * components: as it is, reversed (white characters on a dark band), eroded twice (very heavy
 * type) and reversed, dilated once (very light type) and reversed. A reversed form gets a black
 * frame, so that its former white surroundings make one component touching every edge, which
 * the judgement rejects as too large.
 */
#include <cstring>

#include "distortion.h"
#include "heading_chars.h"
#include "base/run_analysis_stage.h"
#include "base/bits_stage.h"

namespace {

/* The 3 x 3 structuring element of the eroded and dilated forms. */
const unsigned char kElement3x3[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};

/* The variant images of one extraction: the cut-out and the image of the current form (null
 * pixels for the first form, which is the cut-out itself). */
struct WorkImages {
    CPict cut;
    CPict form;
    WorkImages() {
        InitCPictInfo(&cut);
        InitCPictInfo(&form);
    }
    ~WorkImages() {
        releaseForm();
        ClearCPictInfo(&cut);
    }
    WorkImages(const WorkImages &) = delete;
    WorkImages &operator=(const WorkImages &) = delete;

    void releaseForm() {
        FREE(form.data, 0);
        form.data = nullptr;
    }
    /* form takes the cut-out's header and the pixels (from CALLOC). */
    void takeForm(unsigned char *pixels) {
        releaseForm();
        form = cut;
        form.filename = nullptr;
        form.palette = nullptr;
        form.palnum = 0;
        form.data = pixels;
    }
};

/* A copy of the cut-out's pixels, or null. */
unsigned char *copyOfPixels(const CPict &cut) {
    const size_t size = static_cast<size_t>(cut.cje) * cut.height;
    auto *copy = static_cast<unsigned char *>(CALLOC(size, 1));
    if (copy != nullptr) std::memcpy(copy, cut.data, size);
    return copy;
}

/* The cut-out eroded twice by the 3 x 3 element, or null. */
unsigned char *erodedTwice(const CPict &cut) {
    unsigned char *once = eng::erodeBinImage(cut.data, cut.cje, cut.height, kElement3x3, 3, 3);
    if (once == nullptr) return nullptr;
    unsigned char *twice = eng::erodeBinImage(once, cut.cje, cut.height, kElement3x3, 3, 3);
    FREE(once, 0);
    return twice;
}

/* Reverses the image and paints its first and last rows and columns of the w x h cut-out
 * black. ReverseImageBW's status. */
int reverseWithFrame(CPict *image, int32_t w, int32_t h) {
    const int status = ReverseImageBW(image);
    if (status != VI_OK) return status;
    fillBinSpan(image, 0, w - 1, 0, 0);
    fillBinSpan(image, 0, w - 1, h - 1, h - 1);
    fillBinSpan(image, 0, 0, 0, h - 1);
    fillBinSpan(image, w - 1, w - 1, 0, h - 1);
    return VI_OK;
}

/*
 * The image of form v into work (work.form, or the cut-out itself for form 1), reusing the
 * image of form v - 1 in automatic mode for forms 4 and 6. 1, -111 or ReverseImageBW's status;
 * *analysed is the image to analyse.
 */
int makeForm(WorkImages &work, int v, bool automatic, int32_t w, int32_t h,
             const CPict **analysed) {
    *analysed = &work.form;
    if (v == 1) {
        work.releaseForm();
        *analysed = &work.cut;
        return ENG_OK;
    }
    if (automatic && (v == 4 || v == 6)) return reverseWithFrame(&work.form, w, h);
    unsigned char *pixels = nullptr;
    if (v == 2) {
        pixels = copyOfPixels(work.cut);
    } else if (v == 3 || v == 4) {
        pixels = erodedTwice(work.cut);
    } else {
        pixels =
            eng::dilateBinImage(work.cut.data, work.cut.cje, work.cut.height, kElement3x3, 3, 3);
    }
    work.takeForm(pixels);
    if (pixels == nullptr) return ENG_ERR_MEMORY;
    if (v == 2 || v == 4 || v == 6) return reverseWithFrame(&work.form, w, h);
    return ENG_OK;
}

}  // namespace

namespace eng {

/*
 * extractHeadLineCharsInRect
 * Notes:
 *   1. The result is given the cut-out's header and a zero-filled buffer (CALLOC) into which
 *      the accepted components are painted; on a failure it holds no pixels.
 *   2. The character information is made after the components are moved to page coordinates;
 *      its overall box then starts from the page's size, as the page is the frame of the
 *      components.
 */
int extractHeadLineCharsInRect(const CPict *image, int32_t *rect, chr_info *info, CPict *result,
                               const uint16_t *level) {
    if (level == nullptr || *level > 6) return ENG_ERR_PARAM;
    if (image == nullptr || rect == nullptr || result == nullptr) return ENG_ERR_PARAM;
    normalizeRectToImage(image, rect);
    const int32_t W = rect[2] - rect[0] + 1, H = rect[3] - rect[1] + 1;
    WorkImages work;
    VIRect cutRect = {rect[0], rect[1], rect[2], rect[3]};
    const int cutStatus = MakeSubPictImageFromPict(image, &cutRect, &work.cut);
    if (cutStatus != VI_OK) return cutStatus;

    const bool automatic = *level == 0;
    RunCompStruct analysis;
    std::memset(&analysis, 0, sizeof analysis);
    for (int v = automatic ? 1 : *level;; ++v) {
        const CPict *analysed = nullptr;
        int status = makeForm(work, v, automatic, W, H, &analysed);
        if (status == ENG_OK)
            status = buildHeadLineRunComps(analysed, 0, 0, W - 1, H - 1, &analysis);
        if (status != ENG_OK) return status;
        status = judgeHeadLineComps(&analysis);
        if (status == 1) break;
        freeRunCompStruct(&analysis);
        if (status != 2) return status;
        if (!automatic || v == 6) return ENG_NOTHING;
    }

    *result = work.cut;
    result->filename = nullptr;
    result->palette = nullptr;
    result->palnum = 0;
    result->data = static_cast<unsigned char *>(
        CALLOC(static_cast<unsigned long>(work.cut.cje) * work.cut.height, 1));
    int status = result->data == nullptr ? ENG_ERR_MEMORY : ENG_OK;
    if (status == ENG_OK) {
        drawRunCompRuns(&analysis, 0, 0, result);
        if (info != nullptr) {
            offsetRunComps(&analysis, static_cast<int16_t>(rect[0]), static_cast<int16_t>(rect[1]));
            analysis.imageWidth = image->width;
            analysis.imageHeight = image->height;
            status = makeChrInfoFromRunComps(&analysis, info);
        }
    }
    freeRunCompStruct(&analysis);
    if (status != ENG_OK) {
        FREE(result->data, 0);
        result->data = nullptr;
    }
    return status;
}

void offsetRunComps(RunCompStruct *analysis, int16_t dx, int16_t dy) {
    for (RUN_COMP *c = analysis->comps; c != nullptr; c = c->next) {
        c->x0 += dx;
        c->x1 += dx;
        c->y0 += dy;
        c->y1 += dy;
        for (RUN_LINK *l = c->runs; l != nullptr; l = l->next) {
            l->run->x0 += dx;
            l->run->x1 += dx;
            l->run->y0 += dy;
            l->run->y1 += dy;
        }
    }
}

}  // namespace eng

namespace {

/*
 * The automatic extraction of the rectangle pasted over the page at the rectangle's corner,
 * between the set-up and the release of the node pools. wholeRows: the page and the result are
 * pasted through views 8 x cje pixels wide.
 */
int extractAndPaste(CPict *image, int32_t *rect, bool wholeRows) {
    eng::initLinkAndCompPools();
    CPict result;
    InitCPictInfo(&result);
    const uint16_t automatic = 0;
    const int status = eng::extractHeadLineCharsInRect(image, rect, nullptr, &result, &automatic);
    eng::freeLinkPool();
    eng::freeCompPool();
    if (status != ENG_OK) return status;

    CPict piece;
    InitCPictInfo(&piece);
    piece.width = wholeRows ? 8 * result.cje : result.width;
    piece.cje = result.cje;
    piece.height = result.height;
    piece.depth = 1;
    piece.xres = piece.yres = piece.res = result.xres;
    piece.data = result.data;
    CPict page = *image;
    if (wholeRows) page.width = 8 * page.cje;
    const VIRect position = {rect[0], rect[1], rect[2], rect[3]};
    const int pasted =
        CreateBlendImage(wholeRows ? &page : image, &position, &piece, VI_BLEND_PASTE, 0);
    ClearCPictInfo(&piece);
    return pasted;
}

}  // namespace

/*
 * VIExtractHeadLineCharacterImage
 *   in/out: image, 1-bit; the rectangle's content is replaced by its heading characters
 *   in/out: rect, left, top, right, bottom, normalised in place (all zero: the whole image)
 *   Return: 1 found and pasted; 0 none found (image unchanged); -132 image refused; -111;
 *           the image library's failures
 */
int VIExtractHeadLineCharacterImage(CPict *image, int32_t *rect) {
    if (image == nullptr || image->data == nullptr || image->cje == 0 || image->width == 0 ||
        image->height == 0 || image->depth != 1) {
        return ENG_ERR_PARAM;
    }
    return extractAndPaste(image, rect, false);
}

namespace eng {

int extractHeadLineCharsFullRows(CPict *image, int32_t *rect) {
    return extractAndPaste(image, rect, true);
}

void initLinkAndCompPools(void) {
    prepState.headLineLinks.release();
    prepState.headLineComps.release();
}

void freeLinkPool(void) {
    prepState.headLineLinks.release();
}

void freeCompPool(void) {
    prepState.headLineComps.release();
}

RUN_CELL *allocLinkCell(void) {
    return prepState.headLineLinks.take();
}

void freeLinkCell(RUN_CELL *cell) {
    if (cell != nullptr) prepState.headLineLinks.give(cell);
}

RUN_COMP *allocCompNode(void) {
    return prepState.headLineComps.take();
}

void freeCompNode(RUN_COMP *node) {
    if (node != nullptr) prepState.headLineComps.give(node);
}

}  // namespace eng
