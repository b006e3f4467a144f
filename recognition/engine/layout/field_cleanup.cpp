/*
 * field_cleanup.cpp: what the earlier stages made twice or wrongly, removed before a region's
 * fields are handed over.
 *
 *   Ruled-line fields   removeDuplicateFlds, deleteRuledLineFldsOverPicts, settleRuledLineFlds,
 *                       deleteBorderRuledLineFlds
 *   Small fields        deleteTinyAndNestedFlds
 *   Pictures            removeDuplicatePictFlds, deleteHugeAndNestedPictFlds,
 *                       mergeOverlappingPictFlds, deleteSlenderPictFlds
 *   Excluded areas      deleteFldsInsideFlds
 *   Text fields         meanCharGapOfLine, resolveOverlappingTextFlds,
 *                       deleteFldsInsideConfirmedPicts
 *
 * The areaType byte of a ruled-line field holds its line bits: 1 a table line, 2, 4 or 8 the
 * line's kind, 0x10, 0x20 a double line. Two boxes overlap also when they only touch; a box
 * lies inside another when none of its edges lies outside, equality allowed. None of these
 * allocates; a list that ends empty is freed and its head set to null.
 */
#include <algorithm>
#include <climits>
#include <cstdint>

#include "common_boxes.h"
#include "enomen.h"
#include "field_steps.h"
#include "mode_codes.h"
#include "rects.h"

namespace {

using eng::kPictureArea;
using eng::kTableRectArea;
using eng::kTextArea;
constexpr uint8_t kTableLineBit = 0x01;
constexpr uint8_t kKindBit2 = 0x02;
constexpr uint8_t kKindBit4 = 0x04;
constexpr uint8_t kKindBit8 = 0x08;
constexpr uint8_t kKindBits = kKindBit2 | kKindBit4 | kKindBit8;
constexpr uint8_t kJoinedBits = kTableLineBit | 0x10 | 0x20;

using eng::inside;
using eng::overlaps;
using eng::widen;

bool sameBox(const int32_t *a, const int32_t *b) {
    return std::equal(a, a + 4, b);
}
bool isPicture(const FLD *f) {
    return f->mode.areaType == kPictureArea;
}
bool isText(const FLD *f) {
    return f->mode.areaType == kTextArea;
}

void freeIfEmpty(FLD **list) {
    if (*list != nullptr && (*list)->Np == *list) freeFldList(list);
}

// Deletes every field of the list (head) for which drop(field) holds.
template <class Drop>
void deleteFldsWhere(FLD *head, const Drop &drop) {
    if (head == nullptr) return;
    for (FLD *f = head->Np; f != head; f = f->Np) {
        if (drop(f)) f = deleteFld(f);
    }
}

// The union of the characters of a line, or of the lines of a field.
template <class Node>
void unionOf(const Node *head, int32_t *box) {
    box[0] = box[1] = INT32_MAX;
    box[2] = box[3] = INT32_MIN;
    for (const Node *n = head->Np; n != head; n = n->Np) widen(box, n->box);
}

// Resolves the lines of q against those of p (p's lines win where both overlap). Whether
// anything of q changed.
bool resolveLines(const FLD *p, FLD *q) {
    bool changed = false;
    for (const LINE_FLD *lp = p->Lp->Np; lp != p->Lp; lp = lp->Np) {
        for (LINE_FLD *lq = q->Lp->Np; lq != q->Lp; lq = lq->Np) {
            if (inside(lq->box, lp->box)) {
                lq = deleteLineFld(lq);
                changed = true;
                continue;
            }
            if (!overlaps(lq->box, lp->box)) continue;
            int32_t gp = 0, gq = 0;
            const int kp = meanCharGapOfLine(lp, p->mode.letterDir, &gp);
            const int kq = meanCharGapOfLine(lq, q->mode.letterDir, &gq);
            if (kp < 0 || kq < 0 || !(kq < kp || gp < gq)) continue;
            if (countRecg(lp->Rp) == 0) {
                if (countRecg(lq->Rp) == 0) {
                    lq = deleteLineFld(lq);
                    changed = true;
                }
                continue;
            }
            bool deleted = false;
            for (RECG *c = lq->Rp->Np; c != lq->Rp; c = c->Np) {
                for (const RECG *k = lp->Rp->Np; k != lp->Rp; k = k->Np) {
                    if (inside(c->box, k->box)) {
                        c = deleteRecg(c);
                        deleted = true;
                        break;
                    }
                }
            }
            if (countRecg(lq->Rp) == 0) {
                lq = deleteLineFld(lq);
                changed = true;
            } else if (deleted) {
                unionOf(lq->Rp, lq->box);
                changed = true;
            }
        }
    }
    return changed;
}

}  // namespace

/*
 * removeDuplicateFlds
 *   in/out: list, ruled-line fields
 *   Return: 1
 * Notes:
 *   1. A field with the box of another is deleted after the other takes over its bits: bits 1,
 *      0x10 and 0x20 when either had them; of the kind bits 2 when either had 2, else 4 when
 *      either had 4, else 8. Of fields with one box the last in list order survives.
 */
int removeDuplicateFlds(FLD **list) {
    if (list == nullptr || *list == nullptr) return ENG_OK;
    FLD *head = *list;
    for (FLD *r = head->Np; r != head; r = r->Np) {
        FLD *s = head->Np;
        while (s != head && (s == r || !sameBox(s->Fbox, r->Fbox))) s = s->Np;
        if (s == head) continue;
        const uint8_t bits = s->mode.areaType | r->mode.areaType;
        const uint8_t kind = (bits & kKindBit2)   ? kKindBit2
                             : (bits & kKindBit4) ? kKindBit4
                                                  : kKindBit8;
        s->mode.areaType =
            static_cast<uint8_t>((s->mode.areaType & ~kKindBits) | (bits & kJoinedBits) | kind);
        r = deleteFld(r);
    }
    freeIfEmpty(list);
    return ENG_OK;
}

/* removeDuplicatePictFlds: every picture repeating the box of an earlier picture deleted.
 * Return: 1. */
int removeDuplicatePictFlds(FLD **list) {
    if (list == nullptr || *list == nullptr) return ENG_OK;
    FLD *head = *list;
    for (FLD *r = head->Np; r != head; r = r->Np) {
        if (!isPicture(r)) continue;
        deleteFldsWhere(head, [r](const FLD *f) {
            return f != r && isPicture(f) && sameBox(f->Fbox, r->Fbox);
        });
    }
    freeIfEmpty(list);
    return ENG_OK;
}

/*
 * deleteHugeAndNestedPictFlds
 *   in/out: list; in: ctx, the page's dpi r
 *   Return: 1
 * Notes:
 *   1. With s = r x 4 / 100: pictures whose bottom - top and right - left both reach
 *      150 x s (six inches) are deleted; then every picture lying inside another picture grown
 *      by 3 x s (0.12 inch) on every side.
 */
int deleteHugeAndNestedPictFlds(FLD *list, const LayoutContext *ctx) {
    if (list == nullptr) return ENG_OK;
    const double s = ctx->pict->res * 4.0 / 100.0;
    const auto huge = static_cast<int32_t>(150.0 * s);
    deleteFldsWhere(list, [huge](const FLD *f) {
        return isPicture(f) && f->Fbox[3] - f->Fbox[1] >= huge && f->Fbox[2] - f->Fbox[0] >= huge;
    });
    const auto t = static_cast<int32_t>(s * 3.0);
    for (FLD *q = list->Np; q != list; q = q->Np) {
        if (!isPicture(q)) continue;
        const int32_t grown[4] = {q->Fbox[0] - t, q->Fbox[1] - t, q->Fbox[2] + t, q->Fbox[3] + t};
        deleteFldsWhere(list, [q, &grown](const FLD *f) {
            return f != q && isPicture(f) && inside(f->Fbox, grown);
        });
    }
    return ENG_OK;
}

/*
 * deleteTinyAndNestedFlds
 *   in/out: list, fields of any kind; in: ctx, the page's dpi r
 *   Return: 1
 * Notes:
 *   1. A field whose width and height (inclusive) are both under (int)(0.06 x r) is deleted,
 *      so a thin field of text stays; then every field lying inside another field grown by
 *      (int)(0.012 x r) on every side. Of two fields inside each other the later one goes.
 */
int deleteTinyAndNestedFlds(FLD *list, const LayoutContext *ctx) {
    if (list == nullptr) return ENG_OK;
    const double r = ctx->pict->res;
    const auto tiny = static_cast<int32_t>(0.06 * r);
    deleteFldsWhere(list, [tiny](const FLD *f) {
        return eng::widthOf(f->Fbox) < tiny && eng::heightOf(f->Fbox) < tiny;
    });
    const auto t = static_cast<int32_t>(0.012 * r);
    for (FLD *q = list->Np; q != list; q = q->Np) {
        const int32_t grown[4] = {q->Fbox[0] - t, q->Fbox[1] - t, q->Fbox[2] + t, q->Fbox[3] + t};
        deleteFldsWhere(list,
                        [q, &grown](const FLD *f) { return f != q && inside(f->Fbox, grown); });
    }
    return ENG_OK;
}

/* mergeOverlappingPictFlds: each picture takes in the pictures overlapping its (growing) box
 * when no text field meets their union. Return: 1. */
int mergeOverlappingPictFlds(FLD *list) {
    if (list == nullptr) return ENG_OK;
    for (FLD *p = list->Np; p != list; p = p->Np) {
        if (!isPicture(p)) continue;
        for (FLD *q = list->Np; q != list; q = q->Np) {
            if (q == p || !isPicture(q) || !overlaps(q->Fbox, p->Fbox)) continue;
            int32_t u[4] = {p->Fbox[0], p->Fbox[1], p->Fbox[2], p->Fbox[3]};
            widen(u, q->Fbox);
            bool text = false;
            for (const FLD *f = list->Np; f != list && !text; f = f->Np) {
                text = isText(f) && overlaps(f->Fbox, u);
            }
            if (text) continue;
            std::copy(u, u + 4, p->Fbox);
            q = deleteFld(q);
        }
    }
    return ENG_OK;
}

/* deleteSlenderPictFlds: pictures with 20 x width < height or 20 x height < width deleted
 * (sizes inclusive). Return: 1. */
int deleteSlenderPictFlds(FLD *list) {
    deleteFldsWhere(list, [](const FLD *f) {
        const int64_t w = int64_t{f->Fbox[2]} - f->Fbox[0] + 1;
        const int64_t h = int64_t{f->Fbox[3]} - f->Fbox[1] + 1;
        return isPicture(f) && (20 * w < h || 20 * h < w);
    });
    return ENG_OK;
}

/* deleteRuledLineFldsOverPicts: ruled-line fields without kind bit 4 meeting a picture of the
 * field list deleted. Return: 1. */
int deleteRuledLineFldsOverPicts(FLD **rules, const FLD *list) {
    if (rules == nullptr || *rules == nullptr || list == nullptr) return ENG_OK;
    for (const FLD *p = list->Np; p != list; p = p->Np) {
        if (!isPicture(p)) continue;
        deleteFldsWhere(*rules, [p](const FLD *f) {
            return (f->mode.areaType & kKindBit4) == 0 && overlaps(f->Fbox, p->Fbox);
        });
    }
    freeIfEmpty(rules);
    return ENG_OK;
}

/* deleteFldsInsideFlds: fields lying inside an excluded field deleted. Return: 1. */
int deleteFldsInsideFlds(FLD **list, const FLD *excluded) {
    if (list == nullptr || *list == nullptr || excluded == nullptr) return ENG_OK;
    for (const FLD *x = excluded->Np; x != excluded; x = x->Np) {
        deleteFldsWhere(*list, [x](const FLD *f) { return inside(f->Fbox, x->Fbox); });
    }
    freeIfEmpty(list);
    return ENG_OK;
}

/*
 * settleRuledLineFlds
 *   in/out: rules, ruled-line fields; in: list, the layout fields
 *   Return: 1
 * Notes:
 *   1. A ruled line meeting a table field gets bit 1; one meeting a line of a text field grown
 *      by 2 pixels on every side is deleted.
 */
int settleRuledLineFlds(FLD **rules, const FLD *list) {
    if (rules == nullptr || *rules == nullptr || list == nullptr) return ENG_OK;
    for (const FLD *f = list->Np; f != list && *rules != nullptr; f = f->Np) {
        if (f->mode.areaType == kTableRectArea) {
            for (FLD *r = (*rules)->Np; r != *rules; r = r->Np) {
                if (overlaps(r->Fbox, f->Fbox)) r->mode.areaType |= kTableLineBit;
            }
        } else if (isText(f) && f->Lp != nullptr) {
            for (const LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
                const int32_t g[4] = {l->box[0] - 2, l->box[1] - 2, l->box[2] + 2, l->box[3] + 2};
                deleteFldsWhere(*rules, [&g](const FLD *r) { return overlaps(r->Fbox, g); });
            }
        }
    }
    freeIfEmpty(rules);
    return ENG_OK;
}

/*
 * deleteBorderRuledLineFlds
 *   in/out: cells, whose hRuleFld and vRuleFld lose the lines on the page's border
 *   in:     ctx, the working page (its height H and row width P = 8 x cje)
 *   Return: 1
 * Notes:
 *   1. The border is a band of 4 pixels whatever the resolution: horizontal lines reaching
 *      rows 0 to 3 or H - 4 to H - 1, vertical ones reaching columns 0 to 3 or P - 4 to P - 1.
 */
int deleteBorderRuledLineFlds(CellStruct *cells, const LayoutContext *ctx) {
    const int32_t height = ctx->pict->height;
    const int32_t width = 8 * ctx->pict->cje;
    deleteFldsWhere(cells->hRuleFld, [height](const FLD *f) {
        const int32_t *b = f->Fbox;
        return (b[3] >= 0 && b[1] <= 3) || (b[1] < height && b[3] >= height - 4);
    });
    deleteFldsWhere(cells->vRuleFld, [width](const FLD *f) {
        const int32_t *b = f->Fbox;
        return (b[0] <= 3 && b[2] >= 0) || (b[0] < width && b[2] >= width - 4);
    });
    freeIfEmpty(&cells->hRuleFld);
    freeIfEmpty(&cells->vRuleFld);
    return ENG_OK;
}

/*
 * meanCharGapOfLine
 *   in:  line; vertical, not 0 for a line of vertical writing (gaps along y)
 *   out: mean, the mean of the gaps of 0 or more between consecutive characters (unsigned,
 *        truncated); the largest int when there is none; 0 for a line without characters
 *   Return: the number of gaps counted; -1 when the line has no character list
 */
int meanCharGapOfLine(const LINE_FLD *line, uint8_t vertical, int32_t *mean) {
    if (line->Rp == nullptr) {
        *mean = 0;
        return -1;
    }
    uint32_t sum = 0;
    int count = 0;
    const RECG *head = line->Rp;
    for (const RECG *c = head->Np; c != head && c->Np != head; c = c->Np) {
        const RECG *n = c->Np;
        const int32_t gap = vertical != 0 ? n->box[1] - c->box[3] : n->box[0] - c->box[2];
        if (gap < 0) continue;
        sum += static_cast<uint32_t>(gap);
        ++count;
    }
    *mean = count > 0 ? static_cast<int32_t>(sum / static_cast<uint32_t>(count)) : INT32_MAX;
    return count;
}

/*
 * resolveOverlappingTextFlds
 *   in/out: list, whose text fields are resolved pairwise until a pass changes nothing
 *   Return: 1
 * Notes:
 *   1. For text fields P and Q whose boxes meet, a line of Q inside a line of P is deleted.
 *      Where lines of both overlap otherwise, P's line wins when Q's has fewer character gaps
 *      or P's the smaller mean gap: Q's characters inside one of P's are deleted, then Q's line
 *      when nothing is left of it (a line of P without characters takes only an empty line).
 *   2. Q is deleted when it has no line left, else its box becomes the union of its lines.
 */
int resolveOverlappingTextFlds(FLD **list) {
    if (list == nullptr || *list == nullptr) return ENG_OK;
    FLD *head = *list;
    for (bool changed = true; changed;) {
        changed = false;
        for (FLD *p = head->Np; p != head; p = p->Np) {
            if (!isText(p)) continue;
            for (FLD *q = head->Np; q != head; q = q->Np) {
                if (q == p || !isText(q) || !overlaps(q->Fbox, p->Fbox)) continue;
                if (p->Lp == nullptr) break;
                if (q->Lp == nullptr || !resolveLines(p, q)) continue;
                changed = true;
                if (q->Lp->Np == q->Lp) {
                    q = deleteFld(q);
                } else {
                    unionOf(q->Lp, q->Fbox);
                }
            }
        }
    }
    freeIfEmpty(list);
    return ENG_OK;
}

/*
 * deleteFldsInsideConfirmedPicts
 *   in:     ctx, the working page; in/out: list
 *   Return: 1
 * Notes:
 *   1. A picture the region classifier gives class 101 with a first score of 0.7 or more is
 *      confirmed: every other field lying inside it is deleted. A picture the classifier
 *      cannot judge (out of memory) counts as not confirmed.
 */
int deleteFldsInsideConfirmedPicts(const LayoutContext *ctx, FLD **list) {
    if (list == nullptr || *list == nullptr) return ENG_OK;
    FLD *head = *list;
    for (FLD *p = head->Np; p != head; p = p->Np) {
        if (!isPicture(p)) continue;
        uint16_t regionClass = 0;
        double s1 = 0, s2 = 0;
        if (classifyRegionType(&regionClass, ctx->pict, p->Fbox, &s1, &s2) != ENG_OK) continue;
        if (regionClass != REGION_PICTURE || s1 < 0.7) continue;
        deleteFldsWhere(head, [p](const FLD *f) { return f != p && inside(f->Fbox, p->Fbox); });
    }
    freeIfEmpty(list);
    return ENG_OK;
}
