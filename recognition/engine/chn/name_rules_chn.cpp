/*
 * name_rules_chn.cpp: the Chinese classification's company and person-name rules.
 *
 *   Companies   demoteBareLimitedCompany_CHN, demoteSmallCompanyLines_CHN
 *   Names       findPersonName_CHN, splitNameRun_CHN
 *   Geometry    rectGapDistance_CHN, recgRunBox_CHN
 *
 * All codes are GB codes of the first candidates; heights and widths are bottom - top + 1 and
 * right - left + 1 unless a rule says otherwise. Size ratios are compared in integers (10 x
 * size against 6 x height for 0.6), which gives the same answers as the products in real
 * numbers.
 */
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "chn_items.h"
#include "chn_stage.h"
#include "enomen_kinds.h"
#include "profile/gb_code_classes.h"

namespace eng {
// The helpers have a namespace of their own: the build's sources may be compiled as one unit.
namespace name_rules {

using gb::GbClass;
using gb::isGbClass;

// A field whose charKind has this value counts as the marked name line. nameRunOf then accepts a
// run without a known surname, and chooseCandidate looks at the mark together with the surname.
constexpr int32_t kNameLineKindSet = 21;
constexpr int32_t kCandidateGrowth = 5;
constexpr uint16_t kLimitedCompany[4] = {0xD3D0, 0xCFDE, 0xB9AB, 0xCBBE};  // 有限公司

// An unread or null character gives 0, which equals no code of kLimitedCompany and lies outside
// the ranges of isSeparator, so callers need no test of their own.
uint16_t firstCode(const RECG *r) {
    return r != nullptr && r->candCount > 0 ? r->code[0] : 0;
}
bool isNarrowSymbol(uint16_t c) {
    return isGbClass(GbClass::RunSymbol, c);
}
bool isLatin(uint16_t c) {
    return gb::isGbLatin(c);
}
bool isDigit(uint16_t c) {
    return gb::isGbDigit(c);
}
/* A symbol-row code that is no kana: stepped over at the head of a name run. */
bool isLeadingSymbol(uint16_t c) {
    return gb::isGbSymbolRow(c) && !gb::isGbKana(c);
}
/* Punctuation, letters and digits of rows 1 to 3, and rows 6 to 9. */
bool isSeparator(uint16_t c) {
    return (c >= 0xA1A1 && c <= 0xA3FE) || (c >= 0xA6A1 && c <= 0xA9FE);
}

// Both edges belong to the box: left 10 and right 19 make a width of 10.
int32_t widthOf(const RECG *r) {
    return r->box[2] - r->box[0] + 1;
}
int32_t heightOf(const RECG *r) {
    return r->box[3] - r->box[1] + 1;
}
int32_t itemHeight(const FLD_ITEM *i) {
    return i->bottom - i->top + 1;
}
ItemRect rectOf(const FLD_ITEM *i) {
    return {i->left, i->top, i->right, i->bottom};
}
// Np is followed without a null test, so n must stay inside the run the caller holds.
RECG *nth(RECG *r, int32_t n) {
    for (int32_t k = 0; k < n; ++k) r = r->Np;
    return r;
}
/* Smaller than 0.6 of the line height both in height and in width. */
bool smallInBoth(const RECG *r, int32_t b) {
    // With b = 50 a character 29 high and 29 wide is small (290 < 300), while one of 30 in either
    // direction is not. Asking for both keeps flat characters such as 一 from counting as small.
    return 10 * heightOf(r) < 6 * b && 10 * widthOf(r) < 6 * b;
}

template <typename F>
void forEachRecg(ITEM_SEG *s, F f) {
    // Both bounds are needed: the count stops the walk where Np leads on past the segment, the
    // null test where the chain is shorter than the count.
    RECG *r = s->first;
    for (int32_t k = 0; k < s->count && r != nullptr; ++k, r = r->Np) f(r);
}

/* ---- demoteBareLimitedCompany_CHN ---- */

bool isBareLimitedCompany(const FLD_ITEM *item) {
    if (item->kind != 'C' || item->vertical != 0 || item->segments == nullptr) return false;
    const ITEM_SEG *s = item->segments->next;
    // Only the first segment is looked at. The count is tested before the walk below, which
    // follows three Np links without checking them.
    if (s == item->segments || s->count != 4) return false;
    RECG *r[4];
    r[0] = s->first;
    for (int k = 1; k < 4; ++k) r[k] = r[k - 1]->Np;
    for (int k = 0; k < 4; ++k) {
        if (firstCode(r[k]) != kLimitedCompany[k]) return false;
    }
    // Within 有限 and within 公司 the boxes must share an edge coordinate, for example 有 ending at 40
    // and 限 starting at 40. The distance between 限 and 公 is left open.
    return r[1]->box[0] == r[0]->box[2] && r[3]->box[0] == r[2]->box[2];
}

bool companyNear(const FLD_ITEM *m, const FLD_ITEM *o) {
    const int32_t b = std::max(itemHeight(m), itemHeight(o));
    // The reach is two line heights sideways and one up or down, so at b = 40 a horizontal
    // distance of 80 still counts and 81 does not. The last two conditions refuse an o wholly to
    // the upper right or wholly to the lower left of m. Exchanging m and o gives the same answer.
    return o->right >= m->left - 2 * b && m->right + 2 * b >= o->left && o->bottom >= m->top - b &&
           m->bottom + b >= o->top && (m->right >= o->left || o->bottom >= m->top) &&
           (o->right >= m->left || m->bottom >= o->top);
}

/* ---- demoteSmallCompanyLines_CHN ---- */

struct CompanyEntry {
    // There is one entry per segment, so an item with several segments occurs several times. The
    // item belongs to the card's list and is not owned here.
    FLD_ITEM *item;
    int32_t nonLatin;
    int32_t latin;
    int32_t meanSize;
};

// The larger side is taken so that flat or narrow characters do not pull a mean size down.
int32_t charSize(const RECG *r) {
    return std::max(heightOf(r), widthOf(r));
}

// Latin letters enter the mean size but are counted apart, because the caller keeps an entry only
// for its non-Latin characters. Digits, narrow symbols and characters of kind 'G' are ignored. Two
// hanzi of 40 and 42 with a letter of 20 give 102 / 3 = 34.
CompanyEntry measureSegment(FLD_ITEM *item, ITEM_SEG *s) {
    CompanyEntry e{item, 0, 0, 0};
    int64_t sum = 0;
    forEachRecg(s, [&](RECG *r) {
        const uint16_t c = firstCode(r);
        if (kindByte(r) == 'G' || isNarrowSymbol(c) || isDigit(c)) return;
        sum += charSize(r);
        if (isLatin(c)) {
            ++e.latin;
        } else {
            ++e.nonLatin;
        }
    });
    // An entry without a measured character has the mean size 0; it has no non-Latin
    // character and is dropped before the sizes are compared.
    const int32_t measured = e.latin + e.nonLatin;
    if (measured > 0) e.meanSize = static_cast<int32_t>(sum / measured);
    return e;
}

bool isCardTextKind(uint8_t k) {
    return (k >= '1' && k <= '4') || k == 'D' || k == 'E' || k == 'I' || (k >= 'Q' && k <= 'V');
}

// Kind 'C' is not among the kinds measured, so company lines are judged against the card's other
// text and do not shift their own yardstick. Digits count here, unlike in measureSegment. When
// nothing was measured the result is false and *mean is not written.
bool cardMeanSize(FLD_ITEM *items, double *mean) {
    int64_t sum = 0, n = 0;
    for (FLD_ITEM *i = items->next; i != items; i = i->next) {
        if (!isCardTextKind(i->kind) || i->segments == nullptr) continue;
        for (ITEM_SEG *s = i->segments->next; s != i->segments; s = s->next) {
            forEachRecg(s, [&](RECG *r) {
                if (kindByte(r) == 'G' || isNarrowSymbol(firstCode(r))) return;
                sum += charSize(r);
                ++n;
            });
        }
    }
    if (n == 0) return false;
    *mean = static_cast<double>(sum) / static_cast<double>(n);
    return true;
}

/* Whether the small line f stands next to the large line o, u the large line's mean size. */
bool nextToLarge(const FLD_ITEM *f, const FLD_ITEM *o, int32_t u) {
    if (f->vertical == 0) {
        // Lines with left edges at most u apart are treated as stacked, and the side-by-side test
        // below is then not tried. With u = 50 and f ending at 100, an o starting at 149 is next
        // to it and one starting at 150 is not.
        if (std::abs(f->left - o->left) <= u) return f->top < o->top && o->top - f->bottom < u;
        const bool overlapV = f->top <= o->bottom && o->top <= f->bottom;
        return overlapV && f->left < o->left && o->left - f->right < 2 * u;
    }
    // Columns are read from right to left, so the small column must stand to the right of the
    // large one, which puts it before the large one in reading order, as above or to the left does
    // for horizontal lines.
    if (f->bottom >= o->top - u && f->top <= o->top + u) {
        return o->right < f->right && f->left - o->right < u;
    }
    const bool overlapH = f->left <= o->right && o->left <= f->right;
    return overlapH && f->top < o->top && o->top - f->bottom < 2 * u;
}

void demoteItem(FLD_ITEM *item) {
    item->kind = '8';
    if (item->segments == nullptr) return;
    for (ITEM_SEG *s = item->segments->next; s != item->segments; s = s->next) {
        forEachRecg(s, [](RECG *r) { setKindByte(r, '8'); });
    }
}

/* ---- findPersonName_CHN ---- */

struct NameCandidate {
    FLD_ITEM *item;
    ITEM_SEG *segment;
    // first and count describe a run inside the segment, linked by Np. A candidate only points
    // into the card's list and owns nothing.
    RECG *first;
    int32_t count;
    ItemRect box;
    int32_t surnameLength;
    int32_t kindSet;
    // INT_MAX in the distance and both gaps, with a null title, means that the card has no title.
    // The department fields below follow the same rule.
    int32_t titleDistance, titleGx, titleGy, titleBits;
    FLD_ITEM *title;
    int32_t deptDistance, deptGx, deptGy, deptBits;
    FLD_ITEM *dept;
    // The nearer of title and department, with the title winning a tie. best stays null when the
    // card has neither.
    int32_t bestDistance, bestBits;
    FLD_ITEM *best;
    bool near;
    int32_t flags; /* 1 a surname was found, 2 the field is the marked name line */
};

constexpr int32_t kFlagSurname = 1;
constexpr int32_t kFlagNameLine = 2;

int32_t surnameLengthOf(RECG *first, int32_t count) {
    int32_t n = 0;
    if (lookupSurname_CHN(first, count, &n, surnameTree()) <= 0) return 0;
    return n;
}

/* The run of a segment that can be a name (steps 1 to 8): false when the segment gives none. */
bool nameRunOf(ITEM_SEG *s, RECG **runFirst, int32_t *runCount) {
    // A name needs at least two characters. The trimming loops below keep to the same rule by
    // giving up as soon as run reaches the last character.
    if (s->count <= 1 || s->first == s->last) return false;
    RECG *run = s->first;
    int32_t count = s->count;
    /* Sizes and gaps are measured across and along the writing: in a vertical field the
     * line's size is the segment's width and a gap runs from one character's bottom to the
     * next one's top (the column's length would make every character small). */
    const bool vertical = s->fld != nullptr && s->fld->mode.letterDir == 1;
    const int32_t b = vertical ? s->right - s->left + 1 : s->bottom - s->top + 1;
    auto gapOf = [vertical](const RECG *p, const RECG *q) {
        return vertical ? q->box[1] - p->box[3] : q->box[0] - p->box[2];
    };
    while (isLeadingSymbol(firstCode(run))) {
        run = run->Np;
        --count;
        if (run == s->last) return false;
    }
    // Without a surname only the marked name line goes on, and small marks at its head are stepped
    // over. When a surname was found, a small first character is left in place.
    if (surnameLengthOf(run, count) == 0) {
        if (s->fld->mode.charKind != kNameLineKindSet) return false;
        while (smallInBoth(run, b)) {
            run = run->Np;
            --count;
            if (run == s->last) return false;
        }
    }
    while (count > 2 && isSeparator(firstCode(nth(run, count - 1)))) --count;
    if (count <= 1) return false;

    bool broken = false;
    {
        RECG *p = run;
        for (int32_t k = 1; k < count && !broken; ++k, p = p->Np) {
            // A gap above the line size, or a Latin letter lower than half of it, marks the run as
            // broken: at b = 40 a gap of 41 or a letter 19 high. A broken run is not refused here.
            // It only skips the separator rules of the next block and still goes through the cut
            // at small characters.
            const RECG *q = p->Np;
            if (gapOf(p, q) > b) broken = true;
            if (isLatin(firstCode(q)) && heightOf(q) < b / 2) broken = true;
        }
    }
    if (!broken) {
        if (isSeparator(firstCode(run)) || run == s->last) return false;
        int32_t widest = 0;
        int32_t counted = 1;
        RECG *p = run;
        for (int32_t k = 1; k < count; ++k, p = p->Np) {
            RECG *q = p->Np;
            const int32_t gap = gapOf(p, q);
            if (isSeparator(firstCode(q))) {
                // A separator ends the name only if it stands clearly apart: its gap must exceed
                // 1.5 times the widest gap so far, with two characters before it. After gaps of 4
                // and 6 a separator at 10 cuts the run to three characters (20 > 18). At 9 the
                // test fails (18 > 18) and the whole segment is refused.
                if (2 * gap > 3 * widest && counted >= 2) {
                    count = counted;
                    break;
                }
                return false;
            }
            widest = std::max(widest, gap);
            ++counted;
            if (q == s->last) {
                count = counted;
                break;
            }
        }
    }
    {
        RECG *q = run->Np;
        for (int32_t k = 1; k < count; ++k, q = q->Np) {
            // The run ends before its first small character, so a small fourth character leaves
            // three. A small second character would leave only one, which is no name.
            if (smallInBoth(q, b)) {
                if (k == 1) return false;
                count = k;
                break;
            }
        }
    }
    *runFirst = run;
    *runCount = count;
    return true;
}

int32_t directionBits(int32_t gx, int32_t gy) {
    // The gaps are measured from candidate to item: 1 means the item is to the right, 2 to the
    // left, 4 below and 8 above. An item to the upper right gives 9, and an axis on which the
    // boxes overlap adds nothing.
    return (gx > 0 ? 1 : 0) | (gx < 0 ? 2 : 0) | (gy > 0 ? 4 : 0) | (gy < 0 ? 8 : 0);
}

/* The nearest of the items to the candidate (the first on a tie). */
void nearestOf(const NameCandidate &c, FLD_ITEM *const *list, int32_t n, int32_t *distance,
               int32_t *gx, int32_t *gy, int32_t *bits, FLD_ITEM **item) {
    // Only a smaller distance replaces the one passed in, so the caller must start *distance at
    // INT_MAX. With an empty list the outputs keep their starting values.
    for (int32_t k = 0; k < n; ++k) {
        int32_t x = 0, y = 0;
        const int32_t d = rectGapDistance_CHN(c.box, rectOf(list[k]), &x, &y);
        if (d < *distance) {
            *distance = d;
            *gx = x;
            *gy = y;
            *bits = directionBits(x, y);
            *item = list[k];
        }
    }
}

int32_t boxHeight(const ItemRect &r) {
    return r.bottom - r.top + 1;
}
int32_t boxWidth(const ItemRect &r) {
    return r.right - r.left + 1;
}

bool isNear(const NameCandidate &c) {
    const int32_t h = boxHeight(c.box), w = boxWidth(c.box);
    const auto close = [&](const FLD_ITEM *item, int32_t gx, int32_t gy) {
        // A candidate 120 wide and 40 high is near an item less than 80 away vertically and less
        // than 60 horizontally. The null test comes first because the gaps hold INT_MAX when there
        // is no item.
        return item != nullptr && std::abs(gy) < 2 * h && std::abs(gx) < w / 2;
    };
    return close(c.title, c.titleGx, c.titleGy) || close(c.dept, c.deptGx, c.deptGy);
}

/* The candidate chosen (steps 13 to 16), or -1. */
int32_t chooseCandidate(NameCandidate *c, int32_t n, bool titlesOrDepts) {
    // The rules run from strong to weak, and each later one is tried only while nothing has been
    // chosen: a single candidate, those near a title or department, a clear lead in distance, then
    // surname and name-line marks. With n above 0 some candidate is returned in the end.
    if (n == 0) return -1;
    if (n == 1) return 0;
    std::vector<int32_t> kept(static_cast<size_t>(n));
    int32_t m = 0;
    bool anyShort = false;
    for (int32_t k = 0; k < n; ++k) anyShort = anyShort || c[k].count <= 5;
    for (int32_t k = 0; k < n; ++k) {
        // Runs of more than five characters drop out only if a shorter one exists. Otherwise all
        // stay, so kept[0] is valid below.
        if (!anyShort || c[k].count <= 5) kept[m++] = k;
    }
    int32_t chosen = -1;
    if (m == 1) chosen = kept[0];
    if (chosen < 0) {
        for (int32_t j = 0; j < m; ++j) {
            const NameCandidate &l = c[kept[j]];
            if (!l.near) continue;
            if (chosen < 0) {
                chosen = kept[j];
                continue;
            }
            const NameCandidate &t = c[chosen];
            // The first near candidate holds the place until a later one beats it. Being closer
            // counts only when both refer to the same item on a common side and the box is over
            // 1.2 times that item's height: for an item 30 high, 37 passes (370 > 360) and 36 does
            // not. Greater height alone also wins, whatever the distance.
            const bool closerAlike =
                l.best != nullptr && l.best == t.best && (l.bestBits & t.bestBits) != 0 &&
                l.bestDistance < t.bestDistance && 10 * boxHeight(l.box) > 12 * itemHeight(l.best);
            const bool taller = l.box.bottom - l.box.top > t.box.bottom - t.box.top;
            if (closerAlike || taller) chosen = kept[j];
        }
    }
    if (chosen < 0 && titlesOrDepts) {
        int32_t first = -1;
        for (int32_t j = 0; j < m; ++j) {
            if (first < 0 || c[kept[j]].bestDistance < c[first].bestDistance) first = kept[j];
        }
        int32_t second = -1;
        for (int32_t j = 0; j < m; ++j) {
            if (kept[j] == first) continue;
            if (second < 0 || c[kept[j]].bestDistance < c[second].bestDistance) second = kept[j];
        }
        if (second >= 0) {
            const int64_t larger = std::max(boxHeight(c[first].box), boxHeight(c[second].box));
            // The nearest candidate wins only with a lead of more than five box heights over the
            // second. With boxes 40 high, distances of 100 and 301 decide it (201 > 200), while
            // 100 and 300 do not.
            if (static_cast<int64_t>(c[second].bestDistance) - c[first].bestDistance > 5 * larger) {
                chosen = first;
            }
        }
    }
    if (chosen < 0) {
        int32_t both = -1, bothCount = 0;
        for (int32_t j = 0; j < m; ++j) {
            if ((c[kept[j]].flags & (kFlagSurname | kFlagNameLine)) ==
                (kFlagSurname | kFlagNameLine)) {
                both = kept[j];
                ++bothCount;
            }
        }
        // The two marks decide only if exactly one candidate has both. Otherwise the first kept
        // candidate stands, with or without a surname, unless a strictly taller one with a surname
        // replaces it.
        if (bothCount == 1) {
            chosen = both;
        } else {
            chosen = kept[0];
            for (int32_t j = 1; j < m; ++j) {
                const NameCandidate &l = c[kept[j]];
                if ((l.flags & kFlagSurname) != 0 && boxHeight(l.box) > boxHeight(c[chosen].box)) {
                    chosen = kept[j];
                }
            }
        }
    }
    return chosen;
}

/* The title ('D') or department ('E') items of the list in a new array (null and 0 when there
 * are none); false when the array cannot be had. */
bool collectItems(FLD_ITEM *items, uint8_t kind, FLD_ITEM ***out, int32_t *n) {
    *out = nullptr;
    *n = 0;
    int32_t count = 0;
    // The items are counted first so that the array fits exactly, then filled in list order, which
    // is the order nearestOf uses to settle ties. The caller frees the array.
    for (FLD_ITEM *i = items->next; i != items; i = i->next) count += i->kind == kind;
    if (count == 0) return true;
    auto *list = static_cast<FLD_ITEM **>(
        engineCalloc(static_cast<unsigned long>(count), sizeof(FLD_ITEM *)));
    if (list == nullptr) return false;
    for (FLD_ITEM *i = items->next; i != items; i = i->next) {
        if (i->kind == kind) list[(*n)++] = i;
    }
    *out = list;
    return true;
}

}  // namespace name_rules

using namespace name_rules;

int demoteBareLimitedCompany_CHN(FLD_ITEM *items) {
    if (items == nullptr) return 0;
    for (FLD_ITEM *m = items->next; m != items; m = m->next) {
        if (!isBareLimitedCompany(m)) continue;
        bool near = false;
        // Since companyNear is symmetric, two bare lines near each other both stay, and a line
        // already demoted had no company near it. The result therefore does not depend on the
        // order of the list.
        for (FLD_ITEM *o = items->next; o != items && !near; o = o->next) {
            near = o != m && o->kind == 'C' && o->vertical == 0 && companyNear(m, o);
        }
        if (near) continue;
        ITEM_SEG *s = m->segments->next;
        forEachRecg(s, [](RECG *r) { setKindByte(r, '7'); });
        s->kind = '7';
        // findPersonName_CHN searches items of kind '7', so a line demoted here can become a name
        // candidate if that step runs afterwards.
        m->kind = '7';
    }
    return 0;
}

int demoteSmallCompanyLines_CHN(FLD_ITEM *items) {
    if (items == nullptr) return 0;
    int32_t companies = 0, segments = 0;
    for (FLD_ITEM *i = items->next; i != items; i = i->next) {
        if (i->kind != 'C') continue;
        ++companies;
        if (i->segments == nullptr) continue;
        // This count fixes the size of entries, so the filling loop below must pass over items by
        // the same conditions. A change to one loop needs the same change in the other.
        for (ITEM_SEG *s = i->segments->next; s != i->segments; s = s->next) ++segments;
    }
    if (companies < 2 || segments == 0) return 0;
    auto *entries = static_cast<CompanyEntry *>(
        engineCalloc(static_cast<unsigned long>(segments), sizeof(CompanyEntry)));
    if (entries == nullptr) return -1;
    // The bytes must start at zero: the comparison loop writes only some of them, and the last
    // loop reads all up to n.
    auto *marked = static_cast<uint8_t *>(engineCalloc(static_cast<unsigned long>(segments), 1));
    if (marked == nullptr) {
        engineFree(entries);
        return -1;
    }
    int32_t n = 0;
    for (FLD_ITEM *i = items->next; i != items; i = i->next) {
        if (i->kind != 'C' || i->segments == nullptr) continue;
        for (ITEM_SEG *s = i->segments->next; s != i->segments; s = s->next) {
            entries[n++] = measureSegment(i, s);
        }
    }
    double m = 0;
    if (cardMeanSize(items, &m)) {
        int32_t kept = 0;
        for (int32_t k = 0; k < n; ++k) {
            // Purely Latin entries are dropped by moving the others forward in place. kept never
            // passes k, so no entry is overwritten before it is read.
            if (entries[k].nonLatin > 0) entries[kept++] = entries[k];
        }
        n = kept;
        // Largest mean size first; equal sizes keep their list order.
        std::stable_sort(entries, entries + n, [](const CompanyEntry &a, const CompanyEntry &b) {
            return a.meanSize > b.meanSize;
        });
        int32_t k = -1;
        // k becomes the last entry above the card's mean, but the final entry is left out so that
        // one remains to compare. Sizes 60, 50 and 30 with a mean of 40 give k = 1, and only the
        // 30 is tested, against both larger ones.
        for (int32_t p = 0; p + 1 < n; ++p) {
            if (entries[p].meanSize > m) k = p;
        }
        // The test on entries[0] also ensures that k is at least 0 in the loops below.
        if (n >= 2 && entries[0].meanSize > m) {
            for (int32_t p = k + 1; p < n; ++p) {
                if (!(entries[p].meanSize < m)) continue;
                bool stays = false;
                for (int32_t l = 0; l <= k && !stays; ++l) {
                    const FLD_ITEM *o = entries[l].item;
                    // Only large lines written in the same direction can save a small one, as
                    // nextToLarge takes the direction from the small line alone. One such
                    // neighbour is enough.
                    if (o->vertical != entries[p].item->vertical) continue;
                    stays = nextToLarge(entries[p].item, o, entries[l].meanSize);
                }
                marked[p] = !stays;
            }
            for (int32_t p = 0; p < n; ++p) {
                // The mark belongs to a segment but the whole item is demoted. An item marked
                // through two segments is simply given the same kinds twice.
                if (marked[p]) demoteItem(entries[p].item);
            }
        }
    }
    engineFree(marked);
    engineFree(entries);
    return 0;
}

// The signed gaps lead from a to b, and the distance is their sum without signs, not the diagonal.
// If a ends at x = 100 and b starts at 130, while a starts at y = 200 and b ends at 180, the gaps
// are 30 and -20 and the distance is 50. Boxes that overlap or share an edge coordinate on an axis
// have a gap of 0 there.
int32_t rectGapDistance_CHN(const ItemRect &a, const ItemRect &b, int32_t *gx, int32_t *gy) {
    int32_t x = 0, y = 0;
    if (a.right < b.left) {
        x = b.left - a.right;
    } else if (a.left > b.right) {
        x = b.right - a.left;
    }
    if (a.bottom < b.top) {
        y = b.top - a.bottom;
    } else if (a.top > b.bottom) {
        y = b.bottom - a.top;
    }
    *gx = x;
    *gy = y;
    return std::abs(x) + std::abs(y);
}

// first must not be null and always enters the box, even for a count below 1. A chain shorter than
// count ends the walk early.
void recgRunBox_CHN(const RECG *first, int32_t count, ItemRect *box) {
    *box = {first->box[0], first->box[1], first->box[2], first->box[3]};
    const RECG *r = first->Np;
    for (int32_t k = 1; k < count && r != nullptr; ++k, r = r->Np) {
        box->left = std::min(box->left, r->box[0]);
        box->top = std::min(box->top, r->box[1]);
        box->right = std::max(box->right, r->box[2]);
        box->bottom = std::max(box->bottom, r->box[3]);
    }
}

// Marks the first characters of the run 'A' as the surname and the rest 'B' as the given name,
// changing nothing but the kind bytes. Runs of one or two characters skip the measuring and get a
// surname of one.
void splitNameRun_CHN(RECG *first, int32_t count, int32_t surnameLength) {
    if (first == nullptr || count <= 0) return;
    int32_t lastNameLength = 1;
    if (count > 2 && first->Np != nullptr) {
        // Steps between character centres over the adjacent pairs: the largest (d at pair s,
        // gap G), and the largest of the others (c, gap B; 0 when none is positive). Along
        // the writing: down the run when its first two characters stand one above the other.
        const RECG *second = first->Np;
        const int32_t across = std::abs((second->box[0] + second->box[2]) / 2 -
                                        (first->box[0] + first->box[2]) / 2);
        const int32_t down = (second->box[1] + second->box[3]) / 2 - (first->box[1] + first->box[3]) / 2;
        const int lo = down > across ? 1 : 0, hi = lo + 2;
        auto stepOf = [lo, hi](const RECG *p, const RECG *q) {
            return (q->box[lo] + q->box[hi]) / 2 - (p->box[lo] + p->box[hi]) / 2;
        };
        auto gapOf = [lo, hi](const RECG *p, const RECG *q) { return q->box[lo] - p->box[hi]; };
        // Starting at INT_MIN makes the first pair count even if its step is negative. Equal steps
        // keep the earlier pair, and a break at pair s leaves s + 1 characters before it.
        int32_t d = INT_MIN, s = 0, G = 0;
        RECG *p = first;
        for (int32_t k = 0; k + 1 < count; ++k, p = p->Np) {
            const RECG *q = p->Np;
            const int32_t step = stepOf(p, q);
            if (step > d) {
                d = step;
                s = k;
                G = gapOf(p, q);
            }
        }
        // The second largest step needs its own pass, because the pair s to leave out is known
        // only once the first pass has ended.
        int32_t c = 0, B = 0;
        p = first;
        for (int32_t k = 0; k + 1 < count; ++k, p = p->Np) {
            const RECG *q = p->Np;
            const int32_t step = stepOf(p, q);
            if (k != s && step > c) {
                c = step;
                B = gapOf(p, q);
            }
        }
        const int32_t byDefault = count == 4 ? 2 : 1;
        // A clear break decides by itself: in a run of four with steps 40, 60, 40 and gaps 4, 24,
        // 4, the tests 600 >= 480 and 48 >= 12 hold and the surname has two characters. Runs of
        // three are kept out of this rule and go on to the next two.
        if (10 * static_cast<int64_t>(d) >= 12 * static_cast<int64_t>(c) &&
            2 * static_cast<int64_t>(G) >= 3 * static_cast<int64_t>(B) && count != 3) {
            lastNameLength = s + 1;
        } else if (2 * static_cast<int64_t>(d) < 3 * static_cast<int64_t>(c) && G < 2 * B) {
            lastNameLength = count != 4 && surnameLength > 0 ? surnameLength : byDefault;
        } else {
            // An uneven run that met neither rule is split at its widest step if a surname is
            // known or that pair's gap is no smaller than the other. Three characters with steps
            // 40 and 80 and gaps 4 and 44 get a surname of two.
            lastNameLength = surnameLength != 0 || G >= B ? s + 1 : byDefault;
        }
    }
    // A surname length taken from the caller could exceed the run. The limit then leaves every
    // character marked 'A'.
    lastNameLength = std::min(lastNameLength, count);
    RECG *r = first;
    for (int32_t k = 0; k < count; ++k, r = r->Np) setKindByte(r, k < lastNameLength ? 'A' : 'B');
}

int findPersonName_CHN(FLD_ITEM *items) {
    if (items == nullptr) return 0;
    NameCandidate *cands = nullptr;
    int32_t n = 0, capacity = 0;
    bool grown = true;
    for (FLD_ITEM *i = items->next; i != items && grown; i = i->next) {
        if (i->kind != '7' || i->segments == nullptr) continue;
        for (ITEM_SEG *s = i->segments->next; s != i->segments; s = s->next) {
            RECG *run = nullptr;
            int32_t count = 0;
            if (!nameRunOf(s, &run, &count)) continue;
            // The array grows by a fixed step: the new block is filled from the old one before
            // that is freed. If the new block cannot be had, cands still holds the old one, which
            // is freed after the loops, and the list stays unchanged.
            if (n == capacity) {
                auto *more = static_cast<NameCandidate *>(
                    engineCalloc(static_cast<unsigned long>(capacity + kCandidateGrowth),
                                 sizeof(NameCandidate)));
                if (more == nullptr) {
                    grown = false;
                    break;
                }
                if (n > 0) std::memcpy(more, cands, sizeof(NameCandidate) * static_cast<size_t>(n));
                engineFree(cands);
                cands = more;
                capacity += kCandidateGrowth;
            }
            NameCandidate &c = cands[n++];
            c = NameCandidate{};
            c.item = i;
            c.segment = s;
            c.first = run;
            c.count = count;
            recgRunBox_CHN(run, count, &c.box);
            // The surname is looked up again on the final run, since nameRunOf may have shortened
            // it after its own lookup.
            c.surnameLength = surnameLengthOf(run, count);
            c.kindSet = s->fld->mode.charKind;
            c.titleDistance = c.titleGx = c.titleGy = INT_MAX;
            c.deptDistance = c.deptGx = c.deptGy = INT_MAX;
            c.bestDistance = INT_MAX;
            c.flags = (c.surnameLength > 0 ? kFlagSurname : 0) |
                      (c.kindSet == kNameLineKindSet ? kFlagNameLine : 0);
        }
    }
    if (!grown) {
        engineFree(cands);
        return 0;
    }
    FLD_ITEM **titles = nullptr, **depts = nullptr;
    int32_t titleCount = 0, deptCount = 0;
    // collectItems leaves a null array when it fails, so there is never a department array to free
    // here, and nothing in the list has been changed yet.
    if (!collectItems(items, 'D', &titles, &titleCount) ||
        !collectItems(items, 'E', &depts, &deptCount)) {
        engineFree(titles);
        engineFree(cands);
        return ENG_ERR_MEMORY;
    }
    for (int32_t k = 0; k < n; ++k) {
        NameCandidate &c = cands[k];
        nearestOf(c, titles, titleCount, &c.titleDistance, &c.titleGx, &c.titleGy, &c.titleBits,
                  &c.title);
        nearestOf(c, depts, deptCount, &c.deptDistance, &c.deptGx, &c.deptGy, &c.deptBits, &c.dept);
        // A tie goes to the title. With neither on the card both distances are INT_MAX, so best
        // becomes null and the candidate is not near.
        if (c.deptDistance < c.titleDistance) {
            c.bestDistance = c.deptDistance;
            c.bestBits = c.deptBits;
            c.best = c.dept;
        } else {
            c.bestDistance = c.titleDistance;
            c.bestBits = c.titleBits;
            c.best = c.title;
        }
        c.near = isNear(c);
    }
    const int32_t chosen = chooseCandidate(cands, n, titleCount + deptCount > 0);
    // Without candidates the choice is -1 and the list stays as it was. Otherwise the item becomes
    // 'A', while characters outside the chosen run keep their kinds.
    if (chosen >= 0) {
        const NameCandidate &c = cands[chosen];
        c.item->kind = 'A';
        splitNameRun_CHN(c.first, c.count, c.surnameLength);
    }
    engineFree(depts);
    engineFree(titles);
    engineFree(cands);
    return 0;
}

}  // namespace eng
