/*
 * large_regions.cpp: what each large box of a region is, once the text lines are grouped.
 *
 *   Classification      classifyLargeRegions
 *
 * Every large box becomes a picture (kept in largeList as kind 101, or 104 for a framed one),
 * a table (a table block of kind 103 in tableList, its rule code in group), or leaves the list.
 * The region classifier's scores decide; an uncertain first score asks the recognition of the
 * box's characters. Afterwards neighbouring tables merge, large boxes touching a table go,
 * and neighbours of clearly different size merge when their union reads as a picture.
 */
#include <algorithm>
#include <cstdint>

#include "enomen.h"
#include "common_boxes.h"
#include "large_box_codes.h"
#include "layout_steps.h"
#include "mode_codes.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

namespace {

using eng::kMixedStyle;
using eng::kPictureRegion;
using eng::kTableStyle;

enum Class : uint16_t { kText = 100, kPicture = 101, kTable = 103, kFramed = 104 };

int32_t spanArea(const COMP_BOX *b) {
    return (b->box[2] - b->box[0]) * (b->box[3] - b->box[1]);
}
int64_t area(const COMP_BOX *b) {
    return static_cast<int64_t>(b->box[2] - b->box[0] + 1) * (b->box[3] - b->box[1] + 1);
}
bool strictlyInside(const COMP_BOX *s, const COMP_BOX *r) {
    return r->box[0] < s->box[0] && s->box[2] < r->box[2] && r->box[1] < s->box[1] &&
           s->box[3] < r->box[3];
}
bool strictlyOverlap(const COMP_BOX *a, const COMP_BOX *b) {
    return a->box[0] < b->box[2] && b->box[0] < a->box[2] && a->box[1] < b->box[3] &&
           b->box[1] < a->box[3];
}
bool near(const COMP_BOX *n, const int32_t *b, int32_t dx, int32_t dy) {
    return n->box[2] >= b[0] - dx && n->box[0] <= b[2] + dx && n->box[3] >= b[1] - dy &&
           n->box[1] <= b[3] + dy;
}
void unite(COMP_BOX *r, const COMP_BOX *b) {
    r->box[0] = std::min(r->box[0], b->box[0]);
    r->box[1] = std::min(r->box[1], b->box[1]);
    r->box[2] = std::max(r->box[2], b->box[2]);
    r->box[3] = std::max(r->box[3], b->box[3]);
}

// Unlinks a box and links it again at the end of its list.
void moveToEnd(COMP_BOX *b, COMP_BOX *head) {
    b->prev->next = b->next;
    b->next->prev = b->prev;
    b->prev = head->prev;
    b->next = head;
    head->prev->next = b;
    head->prev = b;
}

void removeRulesCentred(LayoutContext *ctx, const int32_t *r) {
    removeBoxesCentredInRect(r, ctx->hRuleList);
    removeBoxesCentredInRect(r, ctx->vRuleList);
}

// Enclosed and smaller regions come before the regions around them.
void orderLargeBoxes(COMP_BOX *head) {
    if (countBoxList(head) < 2) return;
    for (COMP_BOX *s = head->next->next; s != head; s = s->next) {
        for (COMP_BOX *r = head->next; r != s;) {
            COMP_BOX *next = r->next;
            if (strictlyInside(s, r) || (strictlyOverlap(r, s) && spanArea(r) > spanArea(s))) {
                moveToEnd(r, head);
            }
            r = next;
        }
    }
}

// One large-box pass over a layout context.
class Classifier {
public:
    explicit Classifier(LayoutContext *ctx) : ctx_(ctx) {
        const double u = ctx->pict->res * 4.0 / 100;
        u_ = u;
        w80_ = std::max(static_cast<int32_t>(40 * u), ctx->pict->cje * 640 / 100);
        h80_ = std::max(static_cast<int32_t>(20 * u), ctx->pict->height * 80 / 100);
    }

    int run() {
        COMP_BOX *head = ctx_->largeList;
        if (head != nullptr) {
            orderLargeBoxes(head);
            for (COMP_BOX *b = head->next; b != head; b = b->next) {
                bool deleted = false;
                const int status = classify(b, deleted);
                if (status != ENG_OK) return status;
                if (deleted) b = deleteBoxNode(b);
            }
        }
        mergeTables();
        clearAroundTables();
        return mergeUnlikeNeighbours();
    }

private:
    // Too large for a kept large box: 80 % of the page and more than 1.6 x dpi wide, or 80 %
    // and 0.8 x dpi high.
    bool tooLarge(const COMP_BOX *b) const {
        return b->box[2] - b->box[0] >= w80_ || b->box[3] - b->box[1] >= h80_;
    }

    // The build's sample-reading check of a region (the base's unless the form names one).
    int checkByReading(int16_t *answer, const int32_t *rect) const {
        const auto check = eng::layoutBuildForm().regionCheck;
        return check != nullptr ? check(answer, ctx_, ctx_->pict, rect)
                                : classifyRegionBySampleRecognition(answer, ctx_, ctx_->pict, rect);
    }

    int classify(COMP_BOX *b, bool &deleted) {
        if (b->group == kPictureRegion) {
            removeBoxesCentredInRect(b->box, ctx_->compList);
            removeRulesCentred(ctx_, b->box);
            return ENG_OK;
        }
        uint16_t cls = kTable;
        double s1 = 0, s2 = 1;
        if (!(ctx_->fmode.formStyle == kTableStyle && ctx_->fmode.judgeKeisen != 1)) {
            const int status = classifyRegionType(&cls, ctx_->pict, b->box, &s1, &s2);
            if (status != ENG_OK) return status;
            if (s1 > 0.4 && s1 < 0.6) {
                if (eng::layoutBuildForm().blackPictureShortcut && cls == kPicture &&
                    b->pixelCount >= spanArea(b) / 4) {
                    picture(b, s1, deleted);
                    return ENG_OK;
                }
                int16_t answer = kPicture;
                const int sampled =
                    checkByReading(&answer, b->box);
                if (sampled != ENG_OK) return sampled;
                if (answer == kPicture) {
                    picture(b, 1.0, deleted);
                    return ENG_OK;
                }
                if (cls == kPicture) {
                    cls = kFramed;
                } else {
                    s1 = 0;
                }
            } else if (cls == kPicture) {
                picture(b, s1, deleted);
                return ENG_OK;
            }
        }
        return tableTest(b, cls, s1, deleted);
    }

    void picture(COMP_BOX *b, double s1, bool &deleted) {
        b->kind = kPicture;
        if (tooLarge(b)) {
            deleted = true;
            return;
        }
        removeRulesCentred(ctx_, b->box);
        if (s1 > 0.85) removeBoxesCentredInRect(b->box, ctx_->compList);
    }

    int tableTest(COMP_BOX *b, uint16_t cls, double s1, bool &deleted) {
        int16_t found = kText, rule = 0;
        uint8_t dir = ctx_->fmode.letterDir;
        int status = findTableLinesInRegion(&found, &rule, b->box, ctx_, &dir);
        if (status != ENG_OK) return status;
        if (found != kTable) {
            if (cls == kFramed) return frameCheck(b, s1, deleted);
            deleted = true;
            return ENG_OK;
        }
        b->group = rule;
        deleted = true;
        bool holdsPicture = false;
        status = examineInner(b, holdsPicture);
        if (status != ENG_OK || holdsPicture) return status;
        const uint8_t style = ctx_->fmode.formStyle;
        if (style != kMixedStyle && style != kTableStyle) return ENG_OK;
        COMP_BOX *t = appendBoxNode(&ctx_->tableList);
        if (t == nullptr) return ENG_ERR_MEMORY;
        std::copy(b->box, b->box + 4, t->box);
        t->kind = kTable;
        t->group = rule;
        t->pixelCount = b->pixelCount;
        t->dir = dir;
        clearTableArea(b->box);
        return ENG_OK;
    }

    // The large pictures inside a table: a picture region or a picture class makes it no
    // table, a framed box that is itself no table too; a framed table inside ends the search.
    int examineInner(const COMP_BOX *b, bool &holdsPicture) {
        COMP_BOX *head = ctx_->largeList;
        for (COMP_BOX *i = head->next; i != head; i = i->next) {
            if (i == b || (i->kind != kPicture && i->kind != kFramed) || !strictlyInside(i, b)) {
                continue;
            }
            if (i->group == kPictureRegion) {
                holdsPicture = true;
                return ENG_OK;
            }
            uint16_t cls = kText;
            double s1 = 0, s2 = 0;
            int status = classifyRegionType(&cls, ctx_->pict, i->box, &s1, &s2);
            if (status != ENG_OK) return status;
            if (cls == kPicture) {
                holdsPicture = true;
                return ENG_OK;
            }
            if (cls != kFramed) continue;
            int16_t found = kText, rule = 0;
            uint8_t dir = ctx_->fmode.letterDir;
            status = findTableLinesInRegion(&found, &rule, i->box, ctx_, &dir);
            if (status != ENG_OK) return status;
            holdsPicture = found != kTable;
            return ENG_OK;
        }
        return ENG_OK;
    }

    // A table block is the only record of its area: the small boxes and components centred
    // in it and the ruled-line boxes touching it go.
    void clearTableArea(const int32_t *r) {
        removeBoxesCentredInRect(r, ctx_->smallList);
        removeBoxesCentredInRect(r, ctx_->compList);
        removeBoxesInRect(r, ctx_->hRuleList);
        removeBoxesInRect(r, ctx_->vRuleList);
    }

    // Whether ruled-line boxes run along one side of the box (within 150 pixels of its top
    // or bottom, its left or right) over more than 40 % of its length.
    bool edge(const COMP_BOX *b, bool vertical) const {
        const COMP_BOX *list = vertical ? ctx_->vRuleList : ctx_->hRuleList;
        const int lo = vertical ? 0 : 1, hi = vertical ? 2 : 3;
        const int32_t length = vertical ? b->box[3] - b->box[1] + 1 : b->box[2] - b->box[0] + 1;
        for (const int32_t from : {b->box[lo], b->box[hi] - 150}) {
            double sum = 0;
            for (const COMP_BOX *l = list->next; l != list; l = l->next) {
                if (l->box[lo] >= from && l->box[lo] <= from + 150 && l->box[hi] >= from &&
                    l->box[hi] <= from + 150) {
                    sum += vertical ? l->box[3] - l->box[1] + 1 : l->box[2] - l->box[0] + 1;
                }
            }
            if (sum > 0.4 * length) return true;
        }
        return false;
    }

    int frameCheck(COMP_BOX *b, double s1, bool &deleted) {
        deleted = false;
        if (ctx_->hRuleList == nullptr || ctx_->vRuleList == nullptr) {
            b->kind = kFramed;
            return ENG_OK;
        }
        if (edge(b, false) && edge(b, true)) {
            int64_t a = 0, p = 0, l = 0;
            if (ctx_->compList != nullptr) {
                for (const COMP_BOX *c = ctx_->compList->next; c != ctx_->compList; c = c->next) {
                    if (!strictlyInside(c, b)) continue;
                    a += area(c);
                    p += c->pixelCount;
                }
            }
            for (const COMP_BOX *g = ctx_->largeList->next; g != ctx_->largeList; g = g->next) {
                if (g != b && strictlyInside(g, b)) l += area(g);
            }
            if (l > 0 && l < a) {
                deleted = true;
                return ENG_OK;
            }
            if (l <= 0 && a > 0) {
                const int32_t inner[4] = {b->box[0] + 4, b->box[1] + 4, b->box[2] - 4,
                                          b->box[3] - 4};
                uint16_t cls = kText;
                double t1 = 0, t2 = 0;
                const int status = classifyRegionType(&cls, ctx_->pict, inner, &t1, &t2);
                if (status != ENG_OK) return status;
                const int32_t border = 8 * (b->box[2] - b->box[0] + 1 + b->box[3] - b->box[1] + 1);
                if ((t1 < 0.6 || t2 < 0.6) && b->pixelCount - p < border) {
                    deleted = true;
                    return ENG_OK;
                }
            }
        }
        b->kind = kFramed;
        if (tooLarge(b)) {
            deleted = true;
            return ENG_OK;
        }
        if (b->group == kPictureRegion) removeRulesCentred(ctx_, b->box);
        if (s1 > 0.85) removeBoxesCentredInRect(b->box, ctx_->compList);
        return ENG_OK;
    }

    void mergeTables() {
        COMP_BOX *head = ctx_->tableList;
        if (head == nullptr) return;
        const int32_t dx = static_cast<int32_t>(5 * u_), dy = static_cast<int32_t>(3 * u_);
        for (COMP_BOX *t = head->next; t != head; t = t->next) {
            for (COMP_BOX *n = head->next; n != head; n = n->next) {
                if (n == t || !near(n, t->box, dx, dy)) continue;
                unite(t, n);
                clearTableArea(t->box);
                deleteBoxNode(n);
                n = head;
            }
        }
    }

    void clearAroundTables() {
        if (ctx_->tableList == nullptr || ctx_->largeList == nullptr) return;
        const int32_t dx = static_cast<int32_t>(5 * u_) / 2, dy = static_cast<int32_t>(3 * u_) / 2;
        for (const COMP_BOX *t = ctx_->tableList->next; t != ctx_->tableList; t = t->next) {
            for (COMP_BOX *b = ctx_->largeList->next; b != ctx_->largeList; b = b->next) {
                if (near(b, t->box, dx, dy)) b = deleteBoxNode(b);
            }
        }
    }

    int mergeUnlikeNeighbours() {
        COMP_BOX *head = ctx_->largeList;
        if (head == nullptr) return ENG_OK;
        const int32_t d = static_cast<int32_t>(2 * u_);
        auto unlike = [](int32_t a, int32_t b) {
            const double r = static_cast<double>(a) / b;
            return r < 0.8 || r > 1.2;
        };
        for (COMP_BOX *b = head->next; b != head; b = b->next) {
            for (COMP_BOX *n = head->next; n != head; n = n->next) {
                if (n == b || !near(n, b->box, d, d)) continue;
                if (!unlike(b->box[2] - b->box[0] + 1, n->box[2] - n->box[0] + 1) ||
                    !unlike(b->box[3] - b->box[1] + 1, n->box[3] - n->box[1] + 1)) {
                    continue;
                }
                COMP_BOX both = *b;
                unite(&both, n);
                int16_t answer = kText;
                const int status =
                    checkByReading(&answer, both.box);
                if (status != ENG_OK) return status;
                if (answer != kPicture) continue;
                std::copy(both.box, both.box + 4, b->box);
                removeBoxesCentredInRect(b->box, ctx_->compList);
                removeRulesCentred(ctx_, b->box);
                deleteBoxNode(n);
                n = head;
            }
        }
        return ENG_OK;
    }

    LayoutContext *ctx_;
    double u_;
    int32_t w80_, h80_;
};

}  // namespace

/*
 * classifyLargeRegions: every large box of ctx's largeList, enclosed and smaller ones first,
 * becomes a picture (kind 101, or 104 framed, kept unless wider or higher than 80 % of the
 * page), a table block in tableList (only in MIXED_MODE and TABLE_MODE), or is deleted; then
 * neighbouring tables merge, large boxes touching a table are deleted and unlike neighbours
 * whose union recognises as a picture merge. compList holds text lines; the ruled-line boxes,
 * components and small boxes of pictures and tables are removed. 1; -111 (the lists partly
 * processed); a classifier status.
 */
int classifyLargeRegions(LayoutContext *ctx) {
    if (ctx == nullptr || ctx->pict == nullptr) return ENG_OK;
    return Classifier(ctx).run();
}
