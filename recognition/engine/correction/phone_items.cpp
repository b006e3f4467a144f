/*
 * phone_items.cpp: telephone items of the field-item classification.
 *
 *   Word tables   kNumberWords (the label and annotation words are the telephone step's own
 *                 tables, phone_labels.h)
 *   Predicates    isKindUorV, isKindU, isPhoneOrLabelKind
 *   Merging       mergePhoneLabelItems (label merge, word search, size and neighbour tests,
 *                 demotion with the renumbering of the later numbers)
 *   Counting      scanKindUVItems
 */
#include <cstdlib>

#include "correction.h"
#include "enomen.h"
#include "correction/items_stage.h"
#include "item_forms.h"
#include "item_segments.h"
#include "phone_labels.h"
#include "text_walk.h"
#include "correction/correction_stage.h"

namespace eng {
namespace {

/* Number words (free-dial prefixes), 2 of 14 codes, 7 and 8 long. */
const uint16_t kNumberWords[2][14] = {
    {0x8250, 0x8254, 0x824F, 0x8258, 0x824F, 0x824F, 0x8250},          // １５０９００１
    {0x8250, 0x8254, 0x824F, 0x8250, 0x8253, 0x824F, 0x824F, 0x8250},  // １５０１４００１
};
constexpr int32_t kNumberWordLength[2] = {7, 8};

// The terminator of set ends the loop before it is compared, so kind 0 is in no set.
bool isOneOf(uint8_t kind, const char *set) {
    for (; *set != 0; ++set) {
        if (kind == static_cast<uint8_t>(*set)) return true;
    }
    return false;
}

/* Calls f on every character of every segment of the item. */
template <typename F>
void forEachChar(FLD_ITEM *item, F f) {
    // The segments form a ring whose head holds no characters. Np is read after f returns, so f
    // may change a character's bytes but must not unlink it.
    if (item->segments == nullptr) return;
    for (ITEM_SEG *s = item->segments->next; s != item->segments; s = s->next) {
        RECG *r = s->first;
        for (int32_t k = 0; k < s->count && r != nullptr; ++k, r = r->Np) f(s, r);
    }
}

// Both comparisons are strict: spans 10 to 30 and 30 to 50 merely touch and do not overlap, while
// 10 to 30 and 29 to 50 do.
bool sameLineVerticalOverlap(const FLD_ITEM *m, const FLD_ITEM *p) {
    return p->top < m->bottom && m->top < p->bottom;
}

bool labelFitsNumber(uint8_t label, uint8_t number) {
    return ((label == '1' || label == '3') && number == 'U') || (label == '2' && number == 'V') ||
           (label == '4' && number == 'W');
}

/* Every horizontal label item takes the number item right of it on its line. */
void mergeLabels(FLD_ITEM *items) {
    // The walk continues from m after a merge, so mergeItemIntoLabel has to leave m linked in the
    // list.
    for (FLD_ITEM *m = items->next; m != items; m = m->next) {
        if (m->vertical != 0 || !isOneOf(m->kind, "1234")) continue;
        ITEM_SEG *ms = firstSegment(m);
        if (ms == nullptr) continue;
        FLD_ITEM *p = items->next;
        for (; p != items; p = p->next) {
            if (p == m || p->kind == 'G' || p->kind == 'g') continue;
            if (p->left < m->right || !sameLineVerticalOverlap(m, p)) continue;
            ITEM_SEG *ps = firstSegment(p);
            // The first item in list order that passes these tests ends the search. If it is
            // already merged or of the wrong kind, the label gets nothing, even if a fitting
            // number comes later.
            if (ps != nullptr && ps->line == ms->line) break;
        }
        if (p == items || p->merged != 0 || !labelFitsNumber(m->kind, p->kind)) continue;
        mergeItemIntoLabel(m, p);
    }
}

/* 1 when a label or annotation word lies in the value segment. */
bool holdsPhoneWord(const PhoneWordForm &form, FLD *list, const ITEM_SEG *value) {
    RECG *r = value->first;
    for (int32_t pos = 0; pos < value->count && r != nullptr; ++pos, r = r->Np) {
        // The search can run on past the segment, so a word counts only if it ends within the
        // characters left.
        const int rest = value->count - pos;
        int index = 0, covered = 0;
        int16_t dist = 0;
        if (findBestTableWord(list, r, form.phoneWords, form.phoneRows, 10, &index, &dist, &covered,
                              0) > 0 &&
            covered > 1 && rest >= covered) {
            return true;
        }
        if (findBestTableWord(list, r, form.annotations, form.annotationRows, 10, &index, &dist,
                              &covered, 0) > 0 &&
            covered > 1 && rest >= covered) {
            return true;
        }
        // A number word met first ends the search with false, even if a label word follows. More
        // than half of it must be covered: with lengths 7 and 8, at least 4 and 5 characters.
        if (findBestTableWord(list, r, form.qualityMarks, 2, 14, &index, &dist, &covered, 0) > 0 &&
            rest >= covered && index >= 0 && index < 2 &&
            covered > form.qualityMarkLengths[index] / 2) {
            return false;
        }
    }
    return false;
}

/* A wide character of another line of the field close above or below the item. */
bool wideCharNear(const FLD_ITEM *j) {
    const ITEM_SEG *s = firstSegment(j);
    if (s == nullptr || s->fld == nullptr || s->fld->Lp == nullptr) return false;
    const int32_t width = j->right - j->left + 1;
    for (LINE_FLD *line = s->fld->Lp->Np; line != s->fld->Lp; line = line->Np) {
        if (line == s->line || line->Rrp == nullptr) continue;
        for (RECG *r = line->Rrp->Np; r != line->Rrp && r != nullptr; r = r->Np) {
            // For an item 100 wide, the character must be wider than 80, share at least 40 of the
            // width and lie no more than 300 above or below. Characters level with the item have a
            // gap of 0.
            if (recgWidth(r) * 10 <= width * 8) continue;
            const int32_t overlap =
                std::min(r->box[2], j->right) - std::max(r->box[0], j->left) + 1;
            if (overlap * 10 < width * 4) continue;
            int32_t gap = 0;
            if (r->box[3] < j->top)
                gap = j->top - r->box[3];
            else if (r->box[1] > j->bottom)
                gap = r->box[1] - j->bottom;
            if (gap <= 3 * width) return true;
        }
    }
    return false;
}

// The step is kept on the item, its segments and its characters, and all three must agree:
// scanKindUVItems reads it from the characters alone.
void setItemStep(FLD_ITEM *item, int8_t step) {
    item->step = step;
    if (item->segments == nullptr) return;
    for (ITEM_SEG *s = item->segments->next; s != item->segments; s = s->next) s->step = step;
    forEachChar(item, [step](ITEM_SEG *, RECG *r) { setStepByte(r, step); });
}

/* J becomes kind '8' with its characters; the later items of a 'U' or 'V' kind move up a
 * step. */
void demote(FLD_ITEM *items, FLD_ITEM *j) {
    // The old kind is saved before it is overwritten, because the renumbering needs it.
    const uint8_t kind = j->kind;
    forEachChar(j, [](ITEM_SEG *, RECG *r) { setKindByte(r, '8'); });
    if (ITEM_SEG *s = firstSegment(j)) s->kind = '8';
    j->kind = '8';
    if (kind != 'U' && kind != 'V') return;
    for (FLD_ITEM *q = items->next; q != items; q = q->next) {
        // With steps 1, 2 and 3 of one kind, demoting 2 turns 3 into 2, so the numbering keeps no
        // hole.
        if (q->kind == kind && q->step > j->step) setItemStep(q, static_cast<int8_t>(q->step - 1));
    }
}

/* True when J keeps its kind. */
bool hasNeighbour(FLD_ITEM *items, FLD_ITEM *j, int32_t e, int32_t g) {
    // e is the mean character size of J and g that of the other counted characters. The caller has
    // already found a first segment, so the ring can be walked without a null test.
    int32_t heights = 0, segs = 0;
    for (ITEM_SEG *s = j->segments->next; s != j->segments; s = s->next) {
        heights += s->bottom - s->top + 1;
        ++segs;
    }
    const int32_t v = segs > 0 ? heights / segs : 0;
    const int32_t f = j->right - j->left + 1;
    for (FLD_ITEM *q = items->next; q != items; q = q->next) {
        if (q == j || isOneOf(q->kind, "78GLg")) continue;
        // Reach is 4 mean character sizes sideways and 2 mean segment heights up or down.
        if (q->right < j->left - 4 * e || q->left > j->right + 4 * e ||
            q->bottom < j->top - 2 * v || q->top > j->bottom + 2 * v) {
            continue;
        }
        // Another number does not vouch for an item that is small itself: with g at 20, a width or
        // height below 16 passes this neighbour over.
        if ((q->kind == 'U' || q->kind == 'V') && (f < 4 * g / 5 || v < 4 * g / 5)) continue;
        // The first neighbour to get here decides alone. It fails J only when J is lower than half
        // of g and the neighbour is a 'C' item lower than g.
        return !(v < g / 2 && q->kind == 'C' && q->bottom - q->top + 1 < g);
    }
    return false;
}

}  // namespace
}  // namespace eng

using namespace eng;

extern "C" {

int isKindUorV(uint8_t kind) {
    return kind == 'U' || kind == 'V' ? 1 : 0;
}

int isKindU(uint8_t kind) {
    return kind == 'U' ? 1 : 0;
}

// isLabel may be null. Kinds '3', '4' and 'W' give 0 here, although mergeLabels handles them.
int isPhoneOrLabelKind(uint8_t kind, int *isLabel) {
    const bool label = kind == '1' || kind == '2';
    if (isLabel != nullptr) *isLabel = label ? 1 : 0;
    return label || kind == 'U' || kind == 'V' ? 1 : 0;
}

int mergePhoneLabelItems(FLD_ITEM *items, FLD *list) {
    static const PhoneWordForm form = {
        &kTelephoneWords[0][0], kTelephoneRows,    &kAttributeWords[0][0], kAttributeRows,
        &kNumberWords[0][0],    kNumberWordLength, isFullCapital};
    return mergePhoneLabelItemsAs(items, list, form);
}

}  // extern "C"

int eng::mergePhoneLabelItemsAs(FLD_ITEM *items, FLD *list, const PhoneWordForm &form) {
    if (items == nullptr) return 0;
    // These totals are taken once, before merging, and are not updated later, so demoted items
    // still weigh in the mean that the others are measured against.
    int32_t sumK = 0, countC = 0;
    for (FLD_ITEM *item = items->next; item != items; item = item->next) {
        if (!isOneOf(item->kind, "1234IQRSTUV")) continue;
        forEachChar(item, [&](ITEM_SEG *, RECG *r) {
            sumK += charSize(r);
            ++countC;
        });
    }
    mergeLabels(items);
    // A demoted item has kind '8', which hasNeighbour skips. The second pass therefore rechecks
    // items that were kept because of a neighbour demoted after them.
    for (int pass = 0; pass < 2; ++pass) {
        for (FLD_ITEM *j = items->next; j != items; j = j->next) {
            if (j->vertical != 0 || !isOneOf(j->kind, "UVW")) continue;
            ITEM_SEG *value = firstSegment(j);
            if (value == nullptr) continue;
            if (j->merged == 1) {
                // A label word, or a label letter standing alone before the number (T, F, M,
                // D), names it.
                if (value->count > 1 || form.isCapital(value->first->outCode)) continue;
                // In a merged item the first segment is the label, so the value starts at the next
                // one; reaching the ring's head means there is none.
                value = value->next;
                if (value == j->segments) continue;
            }
            // The finding is stored on the item, which spares the second pass the search and
            // exempts the item from the size and neighbour tests.
            if (j->labelWord != 1 && holdsPhoneWord(form, list, value)) j->labelWord = 1;
            if (j->labelWord == 1) continue;
            int32_t i = 0, sizes = 0;
            forEachChar(j, [&](ITEM_SEG *, RECG *r) {
                sizes += charSize(r);
                ++i;
            });
            if (i == 0) continue;
            int32_t e = sizes / i, g = e;
            if (i < countC) {
                // The item's own share is taken out first: a sum of 400 over 20 characters, less
                // 90 over 6, gives 310 / 14 = 22 against its own 15. If it holds all the counted
                // characters, g stays equal to e and no division by zero occurs.
                g = (sumK - sizes) / (countC - i);
                if (e < g && wideCharNear(j)) {
                    demote(items, j);
                    continue;
                }
            }
            if (!hasNeighbour(items, j, e, g)) demote(items, j);
        }
    }
    return 0;
}

extern "C" {

// The first 'U' or 'V' counts as one number; after it, only a 'U' whose step differs from the
// remembered one adds another. U1 U1 V1 U2 gives 2, and V1 U1 gives 1.
int scanKindUVItems(FLD *list) {
    Cursor c;
    if (!firstWalkChar(list, &c)) return 0;
    int count = 0;
    bool remembered = false;
    int8_t step = 0;
    do {
        const uint8_t kind = kindByte(c.recg);
        if (!remembered) {
            if (kind == 'U' || kind == 'V') {
                remembered = true;
                step = stepByte(c.recg);
            }
        } else if (kind == 'U' && stepByte(c.recg) != step) {
            ++count;
            step = stepByte(c.recg);
        }
    } while (c.next() != 0);
    return remembered ? count + 1 : count;
}

}  // extern "C"
