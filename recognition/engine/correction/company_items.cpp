/*
 * company_items.cpp: company and name items of the field-item classification.
 *
 *   checkCompanyFormItems      a lone company-form word is no company; text before the
 *                              card owner's full company name is not part of it
 *   markSmallIsolatedSegments  small unassigned segments far from any assigned text become '8'
 *   groupItemsDEBySuffix       a "グループ" department standing apart from the titles and
 *                              departments is unassigned
 *   measureRecgRunStats, findCodeRunInRecgs
 */
#include <algorithm>
#include <climits>

#include "correction.h"
#include "enomen.h"
#include "enomen_items.h"
#include "enomen_kinds.h"

namespace eng {
namespace {

const uint16_t kKabushikiGaisha[4] = {0x8A94, 0x8EAE, 0x89EF, 0x8ED0};  // 株式会社
const uint16_t kYugenGaisha[4] = {0x974C, 0x8CC0, 0x89EF, 0x8ED0};      // 有限会社
/* The fixed company name 株式会社光陽. */
const uint16_t kFixedCompanyName[6] = {0x8A94, 0x8EAE, 0x89EF, 0x8ED0, 0x8CF5, 0x977A};
constexpr int32_t kNameLineKindSet = 21;
const uint16_t kGroupSuffix[4] = {0x834F, 0x838B, 0x815B, 0x8376};  // グループ

ITEM_SEG *firstSeg(const FLD_ITEM *item) {
    if (item->segments == nullptr || item->segments->next == item->segments) return nullptr;
    return item->segments->next;
}

int32_t height(const ITEM_SEG *s) {
    return s->bottom - s->top + 1;
}

bool spells(const RECG *r, const uint16_t *word, int length) {
    for (int i = 0; i < length; ++i, r = r->Np) {
        if (firstCode(r) != word[i]) return false;
    }
    return true;
}

void setRunKind(ITEM_SEG *s, uint8_t kind) {
    RECG *r = s->first;
    for (int32_t k = 0; k < s->count; ++k, r = r->Np) setKindByte(r, kind);
    s->kind = kind;
}

/* Another horizontal company item close enough to a lone company-form word to keep it. */
bool hasCompanyNeighbour(FLD_ITEM *items, const FLD_ITEM *m) {
    for (FLD_ITEM *o = items->next; o != items; o = o->next) {
        if (o == m || o->kind != 'C' || o->vertical != 0) continue;
        const int32_t b = std::max(m->bottom - m->top + 1, o->bottom - o->top + 1);
        if (o->right < m->left - 2 * b || o->left > m->right + 2 * b) continue;
        if (o->bottom < m->top - b || o->top > m->bottom + b) continue;
        if ((o->bottom >= m->top || m->right >= o->left) &&
            (m->bottom >= o->top || o->right >= m->left)) {
            return true;
        }
    }
    return false;
}

/* The segment's and the item's rectangles from the segment's characters. */
void remeasure(FLD_ITEM *item, ITEM_SEG *s) {
    s->left = s->top = INT32_MAX;
    s->right = s->bottom = INT32_MIN;
    RECG *r = s->first;
    for (int32_t k = 0; k < s->count; ++k, r = r->Np) {
        s->left = std::min(s->left, r->box[0]);
        s->top = std::min(s->top, r->box[1]);
        s->right = std::max(s->right, r->box[2]);
        s->bottom = std::max(s->bottom, r->box[3]);
    }
    item->left = s->left;
    item->top = s->top;
    item->right = s->right;
    item->bottom = s->bottom;
    for (ITEM_SEG *o = s->next; o != item->segments; o = o->next) {
        item->left = std::min(item->left, o->left);
        item->top = std::min(item->top, o->top);
        item->right = std::max(item->right, o->right);
        item->bottom = std::max(item->bottom, o->bottom);
    }
}

bool isTitleOrDept(const FLD_ITEM *i) {
    return i->vertical == 0 && (i->kind == 'D' || i->kind == 'E') && i->segments != nullptr;
}

/* An 'E' item of more than four characters (not 'G') ending in "グループ". */
bool endsInGroup(const FLD_ITEM *i) {
    if (i->kind != 'E') return false;
    int32_t count = 0;
    RECG *tail[4] = {};
    for (ITEM_SEG *s = i->segments->next; s != i->segments; s = s->next) {
        RECG *r = s->first;
        for (int32_t k = 0; k < s->count; ++k, r = r->Np) {
            if (kindByte(r) == 'G') continue;
            ++count;
            tail[0] = tail[1];
            tail[1] = tail[2];
            tail[2] = tail[3];
            tail[3] = r;
        }
    }
    if (count <= 4) return false;
    for (int n = 0; n < 4; ++n) {
        if (firstCode(tail[n]) != kGroupSuffix[n]) return false;
    }
    return true;
}

int32_t overlap(int32_t a0, int32_t a1, int32_t b0, int32_t b1) {
    return std::max(0, std::min(a1, b1) - std::max(a0, b0) + 1);
}

}  // namespace
}  // namespace eng

using namespace eng;

extern "C" {

int checkCompanyFormItems(FLD_ITEM *items) {
    if (items == nullptr) return 0;
    for (FLD_ITEM *m = items->next; m != items; m = m->next) {
        if (m->kind != 'C' || m->vertical != 0) continue;
        ITEM_SEG *s = firstSeg(m);
        if (s == nullptr || s->first == nullptr) continue;
        RECG *r = s->first;
        if (s->count == 4 && (spells(r, kKabushikiGaisha, 4) || spells(r, kYugenGaisha, 4)) &&
            r->Np->box[0] == r->box[2] && r->Np->Np->Np->box[0] == r->Np->Np->box[2] &&
            !hasCompanyNeighbour(items, m)) {
            setRunKind(s, '7');
            m->kind = '7';
            continue;
        }
        if (s->count <= 5) continue;
        /* Text before the full company name is not part of it. */
        RECG *at = s->first;
        int32_t pos = 0;
        for (; pos + 6 <= s->count && !spells(at, kFixedCompanyName, 6); ++pos) at = at->Np;
        if (pos + 6 > s->count || pos == 0) continue;
        for (RECG *g = s->first; g != at; g = g->Np) setKindByte(g, 'g');
        s->first = at;
        s->count -= pos;
        remeasure(m, s);
    }
    return 0;
}

int markSmallIsolatedSegments(FLD_ITEM *items) {
    if (items == nullptr) return 0;
    auto counted = [](const FLD_ITEM *i) {
        return i->vertical == 0 && i->kind != 'G' && i->kind != 'g' && i->segments != nullptr;
    };
    int32_t h = INT32_MAX;
    int assigned = 0;
    for (FLD_ITEM *i = items->next; i != items; i = i->next) {
        if (!counted(i)) continue;
        for (ITEM_SEG *s = i->segments->next; s != i->segments; s = s->next) {
            if (s->kind == '7') continue;
            h = std::min(h, height(s));
            ++assigned;
        }
    }
    if (assigned <= 3) return 0;
    const int32_t t = h * 7 / 10;
    for (FLD_ITEM *i = items->next; i != items; i = i->next) {
        if (!counted(i)) continue;
        for (ITEM_SEG *s = i->segments->next; s != i->segments; s = s->next) {
            if (s->kind != '7' || s->fld->mode.charKind == kNameLineKindSet || height(s) >= t) {
                continue;
            }
            const int32_t sh = height(s);
            bool near = false;
            for (FLD_ITEM *o = items->next; o != items && !near; o = o->next) {
                if (o == i || o->kind == 'G' || o->kind == 'g' || o->segments == nullptr) continue;
                for (ITEM_SEG *q = o->segments->next; q != o->segments && !near; q = q->next) {
                    if (q->kind == '7' || q->kind == '8' ||
                        q->fld->mode.charKind == kNameLineKindSet) {
                        continue;
                    }
                    near = q->right >= s->left - 2 * sh && q->left <= s->right + 2 * sh &&
                           q->bottom >= s->top - 4 * sh && q->top <= s->bottom + 4 * sh;
                }
            }
            if (!near) setRunKind(s, '8');
        }
    }
    return 0;
}

int groupItemsDEBySuffix(FLD_ITEM *items) {
    if (items == nullptr) return 0;
    int measured = 0;
    int kinds = 0;
    bool marked = false;
    for (FLD_ITEM *i = items->next; i != items; i = i->next) {
        if (i->kind == 'D' || i->kind == 'E') ++kinds;
        if (!isTitleOrDept(i)) continue;
        ++measured;
        marked = marked || endsInGroup(i);
    }
    if (kinds < 2 || !marked || measured <= 2) return 0;
    for (FLD_ITEM *i = items->next; i != items; i = i->next) {
        if (!isTitleOrDept(i) || !endsInGroup(i)) continue;
        int32_t box[4] = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (FLD_ITEM *o = items->next; o != items; o = o->next) {
            if (o == i || !isTitleOrDept(o)) continue;
            box[0] = std::min(box[0], o->left);
            box[1] = std::min(box[1], o->top);
            box[2] = std::max(box[2], o->right);
            box[3] = std::max(box[3], o->bottom);
        }
        const bool inside =
            i->left >= box[0] && i->top >= box[1] && i->right <= box[2] && i->bottom <= box[3];
        const int32_t w = box[2] - box[0] + 1, h = box[3] - box[1] + 1;
        if (inside || 4 * overlap(i->left, i->right, box[0], box[2]) > w ||
            4 * overlap(i->top, i->bottom, box[1], box[3]) > h) {
            continue;
        }
        i->kind = '7';
        for (ITEM_SEG *s = i->segments->next; s != i->segments; s = s->next) {
            RECG *r = s->first;
            for (int32_t k = 0; k < s->count; ++k, r = r->Np) setKindByte(r, '7');
        }
    }
    return 0;
}

int measureRecgRunStats(RECG *first, RECG *last, double *size, double *gap, double *dist) {
    int64_t sizes = 0, gaps = 0, dists = 0;
    int32_t count = 0;
    for (RECG *r = first;; r = r->Np) {
        sizes += std::max(recgWidth(r), recgHeight(r));
        dists += r->dist[0];
        if (r != first) gaps += std::max(0, r->box[0] - r->Bp->box[2]);
        ++count;
        if (r == last) break;
    }
    *size = static_cast<double>(sizes) / count;
    *gap = count > 1 ? static_cast<double>(gaps) / (count - 1) : 0.0;
    *dist = static_cast<double>(dists) / count;
    return 0;
}

RECG *findCodeRunInRecgs(RECG *first, int32_t count, const uint16_t *word, int32_t length,
                         int32_t *position) {
    RECG *r = first;
    for (int32_t pos = 0; pos + length <= count; ++pos, r = r->Np) {
        if (spells(r, word, length)) {
            *position = pos;
            return r;
        }
    }
    return nullptr;
}

int markLogoBesideCompanyForm(FLD_ITEM *, ImageInfo *, FLD *) {
    return 0;
}

int rerecogItemsAsUserFields(FLD_ITEM *, ImageInfo *) {
    return 0;
}

int demoteSmallCompanyItems(FLD_ITEM *) {
    return 0;
}

int pickNameLineItem(FLD_ITEM *, ImageInfo *, int) {
    return 0;
}

}  // extern "C"
