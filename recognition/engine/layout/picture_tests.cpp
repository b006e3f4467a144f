/*
 * picture_tests.cpp: whether a large box is a picture.
 *
 *   By projections      confirmPictureByProjection, confirmPictureByEdgeProjection
 *   By recognition      classifyRegionBySampleRecognition
 *
 * The projection tests compare the ink of each column and row near the box's edges with the
 * ink the components inside the box account for: a column whose ink is less than twice what
 * its inner components cover is "explained" by them. Text in a frame is explained, a logo or a
 * photograph is not. The sample test recognises the character-sized pieces of the region and
 * takes high recognition distances for a picture.
 */
#include <cstdint>
#include <initializer_list>

#include "enomen.h"
#include "large_box_codes.h"
#include "layout_decision_form.h"
#include "layout_steps.h"
#include "segmentation/segmentation_stage.h"
#include "layout/layout_stage.h"
#include "classifiers/classifiers_stage.h"

namespace {

using eng::kPictureClass;
using eng::kTextClass;

// Projections and coverages of one box, in four zeroed arrays from CALLOC.
class Coverage {
public:
    Coverage(const LayoutContext *ctx, const COMP_BOX *box)
        : left_(box->box[0]),
          top_(box->box[1]),
          w_(box->box[2] - box->box[0] + 1),
          h_(box->box[3] - box->box[1] + 1) {
        if (w_ <= 0 || h_ <= 0) return;
        colInk_ = take(w_);
        rowInk_ = take(h_);
        colCover_ = take(w_);
        rowCover_ = take(h_);
        if (!ok()) return;
        getColumnProjectionInRect(colInk_, ctx->pict, box->box);
        getRowProjectionInRect(rowInk_, ctx->pict, box->box);
        const COMP_BOX *head = ctx->compList;
        if (head == nullptr) return;
        for (const COMP_BOX *c = head->next; c != head; c = c->next) {
            if (c == box || c->box[0] < box->box[0] || c->box[1] < box->box[1] ||
                c->box[2] > box->box[2] || c->box[3] > box->box[3]) {
                continue;
            }
            const int32_t cw = c->box[2] - c->box[0] + 1, ch = c->box[3] - c->box[1] + 1;
            for (int32_t x = c->box[0]; x <= c->box[2]; ++x) colCover_[x - left_] += ch;
            for (int32_t y = c->box[1]; y <= c->box[3]; ++y) rowCover_[y - top_] += cw;
        }
    }
    ~Coverage() {
        for (int32_t *a : {colInk_, rowInk_, colCover_, rowCover_}) FREE(a, 0);
    }
    Coverage(const Coverage &) = delete;
    Coverage &operator=(const Coverage &) = delete;

    bool ok() const {
        return colInk_ != nullptr && rowInk_ != nullptr && colCover_ != nullptr &&
               rowCover_ != nullptr;
    }
    int32_t width() const { return w_; }
    int32_t height() const { return h_; }
    // Explained columns (rows) in the first and the last quarter.
    int32_t firstColumns() const { return explained(colInk_, colCover_, 0, (w_ - 1) / 4); }
    int32_t lastColumns() const { return explained(colInk_, colCover_, (w_ - 1) * 3 / 4, w_ - 1); }
    int32_t firstRows() const { return explained(rowInk_, rowCover_, 0, (h_ - 1) / 4); }
    int32_t lastRows() const { return explained(rowInk_, rowCover_, (h_ - 1) * 3 / 4, h_ - 1); }

private:
    static int32_t *take(int32_t n) {
        return static_cast<int32_t *>(CALLOC(static_cast<unsigned long>(n), sizeof(int32_t)));
    }
    static int32_t explained(const int32_t *ink, const int32_t *cover, int32_t from, int32_t to) {
        int32_t n = 0;
        for (int32_t i = from; i <= to; ++i) {
            if (ink[i] < 2 * cover[i]) ++n;
        }
        return n;
    }

    int32_t left_, top_, w_, h_;
    int32_t *colInk_ = nullptr;
    int32_t *rowInk_ = nullptr;
    int32_t *colCover_ = nullptr;
    int32_t *rowCover_ = nullptr;
};

}  // namespace

/*
 * confirmPictureByProjection (class 101 of the region classifier)
 *   in: ctx, its page and compList; box, the large box; s1, the picture score (s2 not read)
 *   Return: 1 picture; 0 not a picture; -111 a work array could not be had
 * Notes:
 *   1. s1 under 0.6 is no picture, 0.7 or more a picture at once. Between, the box is a
 *      picture when at most an eighth of the columns (rows) of each outer quarter are
 *      explained by the components inside it.
 */
int confirmPictureByProjection(const LayoutContext *ctx, const COMP_BOX *box, double s1,
                               double /* s2 */) {
    if (s1 < 0.6) return 0;
    if (s1 >= 0.7) return 1;
    Coverage c(ctx, box);
    if (!c.ok()) return ENG_ERR_MEMORY;
    const int32_t w8 = c.width() / 8, h8 = c.height() / 8;
    return c.firstColumns() <= w8 && c.lastColumns() <= w8 && c.firstRows() <= h8 &&
                   c.lastRows() <= h8
               ? 1
               : 0;
}

/*
 * confirmPictureByEdgeProjection (class 104)
 *   in: ctx, box; s1, s2, the classifier's two scores
 *   Return: 1 picture; 0 not; -111 a work array could not be had
 * Notes:
 *   1. Either score under 0.55, or s2 under 0.6 and under s1 by less than 0.05, is no picture.
 *   2. Else a picture when the explained columns of both outer quarters together are at most
 *      a quarter of the width, and the rows likewise.
 */
int confirmPictureByEdgeProjection(const LayoutContext *ctx, const COMP_BOX *box, double s1,
                                   double s2) {
    if (s1 < 0.55 || s2 < 0.55 || (s2 < 0.6 && s2 < s1 && s1 - s2 < 0.05)) return 0;
    Coverage c(ctx, box);
    if (!c.ok()) return ENG_ERR_MEMORY;
    return c.firstColumns() + c.lastColumns() <= c.width() / 4 &&
                   c.firstRows() + c.lastRows() <= c.height() / 4
               ? 1
               : 0;
}

/*
 * classifyRegionBySampleRecognition
 *   out: regionClass, 100 text or 101 picture
 *   in:  ctx, its compList holding lines whose members are characters, charW, charH and fmode;
 *        page; rect
 *   Return: 1; -111 a classifier call or its preparation failed (the class as last written)
 * Notes:
 *   1. Samples are the members lying inside the rectangle at least charH / 3 high and charW / 3
 *      wide. None: 101; more than 100: 100.
 *   2. Each sample is recognised (line mode lineRecgMode, the build's set-up for the mode's
 *      character-kind set (the base: that set and zoom mode 2), recogCharBox; in Latin mode
 *      then recogCharBoxEng, whose result counts). A best
 *      distance of 300 or more counts; once more than 30 count, a mean over 1400 is a picture,
 *      else text. At the end: none counted, picture; else the same mean rule.
 */
int classifyRegionBySampleRecognition(int16_t *regionClass, const LayoutContext *ctx, CPict *page,
                                      const int32_t *rect) {
    return eng::classifyRegionBySampleRecognitionAs(eng::layoutDecisionForm(), regionClass, ctx,
                                                    page, rect);
}

int eng::classifyRegionBySampleRecognitionAs(const LayoutDecisionForm &form, int16_t *regionClass,
                                             const LayoutContext *ctx, CPict *page,
                                             const int32_t *rect) {
    if (regionClass == nullptr || ctx == nullptr || rect == nullptr) return ENG_ERR_PARAM;
    *regionClass = kPictureClass;
    const COMP_BOX *lines = ctx->compList;
    if (lines == nullptr) return ENG_OK;
    const int32_t minH = ctx->charH / 3, minW = ctx->charW / 3;
    auto isSample = [&](const COMP_BOX *m) {
        return m->box[0] >= rect[0] && m->box[1] >= rect[1] && m->box[2] <= rect[2] &&
               m->box[3] <= rect[3] && m->box[3] - m->box[1] + 1 >= minH &&
               m->box[2] - m->box[0] + 1 >= minW;
    };
    // Walks the samples in list order until visit returns false.
    auto forEachSample = [&](auto visit) {
        for (const COMP_BOX *l = lines->next; l != lines; l = l->next) {
            const COMP_BOX *members = l->memberList;
            if (members == nullptr) continue;
            for (const COMP_BOX *m = members->next; m != members; m = m->next) {
                if (isSample(m) && !visit(m)) return;
            }
        }
    };
    int32_t samples = 0;
    forEachSample([&](const COMP_BOX *) { return ++samples <= 100; });
    if (samples == 0) return ENG_OK;
    if (samples > 100) {
        *regionClass = kTextClass;
        return ENG_OK;
    }
    const fmode &mode = ctx->fmode;
    const bool latin = isLatinLayout(mode);
    int status = ENG_OK;
    int64_t sum = 0;
    int32_t counted = 0;
    bool decided = false;
    forEachSample([&](const COMP_BOX *m) {
        RECG recg{};
        clearRecgResult(&recg);
        for (int i = 0; i < 4; ++i) recg.box[i] = m->box[i];
        setLineRecgMode(mode.modeFlagB); /* lineRecgMode */
        if (form.prepareBoxReading(mode.charKind, false) <= 0 ||
            recogCharBox(page, &recg, nullptr, 3) <= 0 ||
            (latin && recogCharBoxEng(page, &recg, nullptr) <= 0)) {
            status = ENG_ERR_MEMORY;
            return false;
        }
        if (recg.dist[0] >= 300) {
            sum += recg.dist[0];
            ++counted;
        }
        if (counted > 30) {
            *regionClass = sum / counted > 1400 ? kPictureClass : kTextClass;
            decided = true;
            return false;
        }
        return true;
    });
    if (status != ENG_OK || decided) return status;
    *regionClass = counted == 0 || sum / counted > 1400 ? kPictureClass : kTextClass;
    return ENG_OK;
}
