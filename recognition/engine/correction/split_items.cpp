/*
 * split_items.cpp: boxes of vertical text that hold two or four characters, split.
 *
 *   Stacked forms   splitStackedCompanyForms, splitBoxIntoQuarters, resplitBoxPair
 *   Wide pairs      splitWideVerticalPairs, isWideDoubtfulBox, isUnassignedWideDoubtfulBox,
 *                   findCentreGapColumn, recogHalfRecg
 *   Results         copyRecgResult
 *
 * Vertical cards print the company form "株式会社" or "法人" small, as a 2 x 2 block in one
 * character cell, and segmentation then leaves it as one box (or two wide ones); names printed
 * as two columns in one line give pairs of wide boxes. The boxes are cut at the valleys of
 * their ink and the parts read; the parts replace the box in reading order (the right column
 * top to bottom, then the left one) when the reading confirms the cut.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "correction.h"
#include "correction_services.h"
#include "enomen.h"
#include "correction/items_stage.h"
#include "enomen_kinds.h"
#include "enomen_lists.h"
#include "enomen_pools.h"
#include "segmentation/segmentation_stage.h"
#include "classifiers/classifiers_stage.h"

namespace eng {
namespace {

using eng::sj::kSha;

constexpr int16_t kBothDirections = 3;
constexpr int16_t kVertical = 2;
constexpr int16_t kHalfDistLimit = 1800;

constexpr uint16_t kKai = 0x89EF; /* 会 */
constexpr uint16_t kHou = 0x9640; /* 法 */
constexpr uint16_t kJin = 0x906C; /* 人 */

/* The first position of the smallest count in the middle fifth of n counts. */
int32_t valley(const std::vector<int32_t> &counts, int32_t *smallest) {
    const int32_t n = static_cast<int32_t>(counts.size());
    const int32_t from = std::max(0, n / 2 - n / 10);
    const int32_t to = std::min(n - 1, n / 2 + n / 10);
    int32_t at = from;
    for (int32_t i = from; i <= to; ++i) {
        if (counts[static_cast<size_t>(i)] < counts[static_cast<size_t>(at)]) at = i;
    }
    *smallest = counts[static_cast<size_t>(at)];
    return at;
}

int32_t columnValley(CPict *page, const int32_t *box, int32_t *smallest) {
    std::vector<int32_t> counts(static_cast<size_t>(std::max(1, rectWidth(box))), 0);
    getColumnProjectionInRect(counts.data(), page, box);
    return valley(counts, smallest);
}

int32_t rowValley(CPict *page, const int32_t *box, int32_t *smallest) {
    std::vector<int32_t> counts(static_cast<size_t>(std::max(1, rectHeight(box))), 0);
    getRowProjectionInRect(counts.data(), page, box);
    return valley(counts, smallest);
}

/* A pool copy of a character, unlinked and without alternatives, with another box. */
RECG *copyWithBox(const RECG *r, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    RECG *copy = allocRecg();
    if (copy == nullptr) return nullptr;
    *copy = *r;
    copy->Bp = copy->Np = copy->Dp = nullptr;
    setRecgBox(copy, left, top, right, bottom);
    return copy;
}

void freeParts(RECG **parts, int count) {
    for (int i = 0; i < count; ++i) {
        freeRecg(parts[i]);
        parts[i] = nullptr;
    }
}

/* Trims each part to its ink and reads it in both directions. */
void readParts(CPict *page, RECG **parts) {
    CorrectionServices &services = correctionServices();
    for (int i = 0; i < 4; ++i) {
        services.shrinkRectTopBottomToInk(parts[i]->box, page);
        services.shrinkRectLeftRightToInk(parts[i]->box, page);
        if (services.recogCharBox(page, parts[i], nullptr, kBothDirections) <= 0) {
            parts[i]->candCount = 0;
        }
    }
}

/* The two left parts spell "会社" or "法人". */
bool spellsCompanyEnd(const RECG *upper, const RECG *lower) {
    const uint16_t a = firstCode(upper), b = firstCode(lower);
    return (a == kKai && b == kSha) || (a == kHou && b == kJin);
}

/* Four cut parts trimmed and read: 1 when their left ones spell "会社" or "法人", else 0 with
 * the parts freed; -1 (parts freed) when one of them could not be had. */
int keepCompanyEndParts(CPict *page, RECG **parts) {
    if (parts[0] == nullptr || parts[1] == nullptr || parts[2] == nullptr || parts[3] == nullptr) {
        freeParts(parts, 4);
        return -1;
    }
    readParts(page, parts);
    if (spellsCompanyEnd(parts[2], parts[3])) return 1;
    freeParts(parts, 4);
    return 0;
}

/* The parts replace the characters first .. last of the segment, in the given order; the
 * replaced characters are freed with what they hold. */
void replaceInSegment(ITEM_SEG *s, RECG *first, RECG *last, RECG **parts, int count) {
    int32_t replaced = 1;
    for (RECG *r = first; r != last; r = r->Np) ++replaced;
    const bool atFirst = first == s->first, atLast = last == s->last;
    RECG *before = first->Bp;
    RECG *after = last->Np;
    RECG *prev = before;
    for (int i = 0; i < count; ++i) {
        RECG *p = parts[i];
        p->outCode = firstCode(p);
        p->score = p->dist[0];
        prev->Np = p;
        p->Bp = prev;
        prev = p;
    }
    prev->Np = first;
    first->Bp = prev;
    /* The old characters now lie between the last part and after. */
    RECG *r = first;
    while (r != after) {
        RECG *next = r->Np;
        deleteRecg(r);
        r = next;
    }
    if (atFirst) s->first = parts[0];
    if (atLast) s->last = parts[count - 1];
    s->count += count - replaced;
}

bool containsCompanyEnd(const ITEM_SEG *s) {
    RECG *r = s->first;
    for (int32_t k = 0; k + 1 < s->count; ++k, r = r->Np) {
        if (spellsCompanyEnd(r, r->Np)) return true;
    }
    return false;
}

bool isSquarish(const RECG *r) {
    const double w = recgWidth(r), h = recgHeight(r);
    return 0.7 * h < w && w < 1.43 * h;
}
bool isDoubleWide(const RECG *r) {
    const double w = recgWidth(r), h = recgHeight(r);
    return 1.8 * h < w && w < 2.2 * h;
}

enum class Split { None, One, Pair, NoMemory };

/* One box in quarters, or the box with its neighbour below (upper, lower) as two halves each. */
Split splitAt(CPict *page, ITEM_SEG *s, RECG *box, RECG *upper, RECG *lower) {
    RECG *parts[4] = {};
    if (isSquarish(box)) {
        const int status = splitBoxIntoQuarters(page, box, parts);
        if (status < 0) return Split::NoMemory;
        if (status == 1) {
            replaceInSegment(s, box, box, parts, 4);
            return Split::One;
        }
        return Split::None;
    }
    if (upper == nullptr || lower == nullptr || !isDoubleWide(upper) || !isDoubleWide(lower) ||
        2 * (lower->box[1] - upper->box[3]) >= recgHeight(box)) {
        return Split::None;
    }
    const int status = resplitBoxPair(page, upper, lower, parts);
    if (status < 0) return Split::NoMemory;
    if (status != 1) return Split::None;
    replaceInSegment(s, upper, lower, parts, 4);
    return Split::Pair;
}

/* One segment's ends split: its first character, then its last. */
void splitSegmentEnds(CPict *page, ITEM_SEG *s, bool stopAfterFirst) {
    if (s->first == nullptr || s->count <= 0) return;
    const int32_t count = s->count;
    RECG *d = s->first;
    const Split first = splitAt(page, s, d, d, count > 1 ? d->Np : nullptr);
    if (first == Split::NoMemory) return;
    if (first != Split::None && stopAfterFirst) return;
    /* A segment whose ends were both in the first split has nothing left to try. */
    if (count == 1 || (count == 2 && first == Split::Pair)) return;
    RECG *last = s->last;
    splitAt(page, s, last, last->Bp, last);
}

bool hasVerticalCompanyItem(const FLD_ITEM *items) {
    for (const FLD_ITEM *i = items->next; i != items; i = i->next) {
        if (i->kind == 'C' && i->vertical == 1) return true;
    }
    return false;
}

/* The first empty column from `from` to `to` (either direction), or -1. */
int32_t firstEmpty(const int32_t *counts, int32_t from, int32_t to) {
    const int32_t step = from <= to ? 1 : -1;
    for (int32_t c = from;; c += step) {
        if (counts[c] == 0) return c;
        if (c == to) return -1;
    }
}

}  // namespace
}  // namespace eng

using namespace eng;

extern "C" {

int splitBoxIntoQuarters(CPict *page, RECG *recg, RECG **parts) {
    int32_t vc = 0, vr = 0;
    const int32_t *b = recg->box;
    const int32_t c = columnValley(page, b, &vc);
    const int32_t r = rowValley(page, b, &vr);
    if (20 * vc >= rectHeight(b) || 20 * vr >= rectWidth(b)) return 0;
    parts[0] = copyWithBox(recg, b[0] + c + 1, b[1], b[2], b[1] + r);     /* upper right */
    parts[1] = copyWithBox(recg, b[0] + c + 1, b[1] + r + 1, b[2], b[3]); /* lower right */
    parts[2] = copyWithBox(recg, b[0], b[1], b[0] + c, b[1] + r);         /* upper left */
    parts[3] = copyWithBox(recg, b[0], b[1] + r + 1, b[0] + c, b[3]);     /* lower left */
    return keepCompanyEndParts(page, parts);
}

int resplitBoxPair(CPict *page, RECG *upper, RECG *lower, RECG **parts) {
    int32_t vu = 0, vl = 0;
    const int32_t cu = columnValley(page, upper->box, &vu);
    const int32_t cl = columnValley(page, lower->box, &vl);
    if (10 * std::abs(cu - cl) >= recgWidth(upper)) return 0;
    const int32_t *u = upper->box, *l = lower->box;
    parts[0] = copyWithBox(upper, u[0] + cu + 1, u[1], u[2], u[3]);
    parts[1] = copyWithBox(lower, l[0] + cl + 1, l[1], l[2], l[3]);
    parts[2] = copyWithBox(upper, u[0], u[1], u[0] + cu, u[3]);
    parts[3] = copyWithBox(lower, l[0], l[1], l[0] + cl, l[3]);
    return keepCompanyEndParts(page, parts);
}

int splitStackedCompanyForms(FLD_ITEM *items, ImageInfo *page) {
    if (items == nullptr || page == nullptr) return 0;
    correctionServices().selectCharKindSet(kCompanyKindSet);
    CPict *pict = &page->pict[0];
    const bool companies = hasVerticalCompanyItem(items);
    for (FLD_ITEM *i = items->next; i != items; i = i->next) {
        if (i->vertical != 1 || i->segments == nullptr) continue;
        if (companies ? i->kind != 'C' : i->kind != '7') continue;
        for (ITEM_SEG *s = i->segments->next; s != i->segments; s = s->next) {
            if (companies && containsCompanyEnd(s)) continue;
            splitSegmentEnds(pict, s, !companies);
        }
    }
    return 0;
}

int isWideDoubtfulBox(const RECG *recg) {
    return recgWidth(recg) * 100 >= recgHeight(recg) * 196 && recg->candCount > 0 &&
                   recg->dist[0] >= 1000
               ? 1
               : 0;
}

int isUnassignedWideDoubtfulBox(const RECG *recg) {
    return kindByte(recg) == '7' ? isWideDoubtfulBox(recg) : 0;
}

int findCentreGapColumn(CPict *page, const int32_t *rect) {
    if (page == nullptr || page->data == nullptr || rect == nullptr) return -1;
    const int32_t w = rectWidth(rect);
    if (w <= 0 || rectHeight(rect) <= 0) return -4;
    int32_t *counts = static_cast<int32_t *>(engineCalloc(static_cast<size_t>(w), sizeof *counts));
    if (counts == nullptr) return -2;
    /* A column is empty when no pixel of it is ink, as on a grey copy where ink is below 128. */
    if (getColumnProjectionInRect(counts, page, rect) != 1) {
        engineFree(counts);
        return -1;
    }
    const int32_t m = w / 2, reach = w / 6;
    const int32_t rightEnd = std::min(m + reach, w - 1), leftEnd = std::max(m - reach, 0);
    const int32_t right = firstEmpty(counts, m, rightEnd);
    const int32_t left = m - 1 >= leftEnd ? firstEmpty(counts, m - 1, leftEnd) : -1;
    engineFree(counts);
    if (right >= 0 && (left < 0 || right - m <= m - left)) return rect[0] + right;
    if (left >= 0) return rect[0] + left;
    /* No empty column: the status names the nearer end of the search. */
    return m - 1 < leftEnd || rightEnd - m <= m - leftEnd ? -4 : -3;
}

RECG *recogHalfRecg(RECG *recg, int side, int32_t column, CPict *page) {
    RECG *half = allocRecg();
    if (half == nullptr) return nullptr;
    std::memcpy(half->box, recg->box, sizeof half->box);
    half->box[side == 'L' ? 2 : 0] = column;
    CorrectionServices &services = correctionServices();
    const bool read = services.shrinkRectTopBottomToInk(half->box, page) == 1 &&
                      services.shrinkRectLeftRightToInk(half->box, page) == 1 &&
                      services.recogCharBox(page, half, nullptr, kVertical) > 0 &&
                      half->candCount > 0 && half->dist[0] < kHalfDistLimit;
    if (!read) {
        freeRecg(half);
        return nullptr;
    }
    half->PASS = recg->PASS;
    setKindByte(half, kindByte(recg));
    setStepByte(half, stepByte(recg));
    half->outCode = half->code[0];
    half->score = half->dist[0];
    return half;
}

int splitWideVerticalPairs(FLD_ITEM *items, ImageInfo *page) {
    if (items == nullptr || page == nullptr) return 1;
    CPict *pict = &page->pict[0];
    for (FLD_ITEM *i = items->next; i != items; i = i->next) {
        if (i->vertical != 1 || i->segments == nullptr) continue;
        for (ITEM_SEG *s = i->segments->next; s != i->segments; s = s->next) {
            if (s->first == nullptr) continue;
            RECG *r = s->first;
            for (int32_t k = 0; k < s->count;) {
                /* The run of marked characters from r. */
                int32_t run = 0;
                RECG *e = r;
                while (k + run < s->count && isUnassignedWideDoubtfulBox(e)) {
                    ++run;
                    e = e->Np;
                }
                if (run != 2) {
                    k += std::max<int32_t>(run, 1);
                    r = run > 0 ? e : r->Np;
                    continue;
                }
                RECG *c = r, *n = r->Np;
                RECG *parts[4] = {};
                const int32_t cx = findCentreGapColumn(pict, c->box);
                const int32_t nx = findCentreGapColumn(pict, n->box);
                if (cx >= 0 && nx >= 0) {
                    parts[0] = recogHalfRecg(c, 'R', cx, pict);
                    parts[1] = recogHalfRecg(n, 'R', nx, pict);
                    parts[2] = recogHalfRecg(c, 'L', cx, pict);
                    parts[3] = recogHalfRecg(n, 'L', nx, pict);
                }
                if (parts[0] == nullptr || parts[1] == nullptr || parts[2] == nullptr ||
                    parts[3] == nullptr) {
                    freeParts(parts, 4);
                    k += 2;
                    r = e;
                    continue;
                }
                /* The four parts take the places of the two characters. */
                replaceInSegment(s, c, n, parts, 4);
                k += 4;
                r = parts[3]->Np;
            }
        }
    }
    return 1;
}

void copyRecgResult(RECG *destination, const RECG *source) {
    std::memcpy(destination->box, source->box, sizeof destination->box);
    destination->candCount = source->candCount;
    std::memcpy(destination->code, source->code, sizeof destination->code);
    std::memcpy(destination->dist, source->dist, sizeof destination->dist);
    std::memcpy(destination->candFlag, source->candFlag, sizeof destination->candFlag);
    destination->recgWordB = source->recgWordB;
    destination->outCode = firstCode(destination);
    destination->score = destination->dist[0];
}

}  // extern "C"
