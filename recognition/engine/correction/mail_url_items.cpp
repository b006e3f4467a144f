/*
 * mail_url_items.cpp: mail and URL items of the field-item classification.
 *
 *   Items         settleMailUrlItems (labels joined to their addresses, tall or long
 *                 unassigned text read again as mail text, a mail mark read as 'Ｍ' split off
 *                 the front, a detached underscore pulled back in)
 *   URLs          completeUrlFromDomain (unassigned text ending in a domain read again as a URL)
 *   Characters    hasRecgOfKind, rerecogRecgRotated270
 */
#include <algorithm>
#include <cstring>

#include "correction.h"
#include "correction_services.h"
#include "enomen.h"
#include "correction/items_stage.h"
#include "enomen_kinds.h"
#include "segmentation/lattice_stage.h"
#include "enomen_layout.h"
#include "enomen_lists.h"
#include "correction/line_correction_stage.h"
#include "field_reading.h"
#include "item_forms.h"
#include "item_segments.h"
#include "line_steps.h"
#include "vktimgio.h"
#include "correction/correction_stage.h"
#include "classifiers/classifiers_stage.h"

namespace eng {
namespace {

using eng::sj::kUnderscore;

constexpr uint16_t kCapitalM = 0x826C;  // Ｍ
constexpr uint16_t kMailMark = 0x83FC;  // the classifier's mail mark
constexpr uint16_t kAtMark = 0x8197;    // ＠
constexpr int32_t kMailCharKindSet = 33;
constexpr int32_t kUrlCharKindSet = 34;
constexpr int kFirstCountryRow = 22;  // ．ｃａ and ．ｊｐ: easily read inside other text

int32_t itemWidth(const FLD_ITEM *i) {
    return i->right - i->left + 1;
}
/* The segment holding the address: the second when a label was merged in. */
ITEM_SEG *addressSeg(const FLD_ITEM *item) {
    ITEM_SEG *s = firstSegment(item);
    if (s != nullptr && item->merged == 1) {
        s = s->next == item->segments ? nullptr : s->next;
    }
    return s;
}

bool overlapsVertically(const FLD_ITEM *a, const FLD_ITEM *b) {
    return b->top < a->bottom && a->top < b->bottom;
}

void widen(int32_t *box, const int32_t *by) {
    box[0] = std::min(box[0], by[0]);
    box[1] = std::min(box[1], by[1]);
    box[2] = std::max(box[2], by[2]);
    box[3] = std::max(box[3], by[3]);
}

/* Joins each horizontal label item to the address beside it; notes which labels were met. */
void mergeMailUrlLabels(FLD_ITEM *items, bool *mailLabel, bool *urlLabel) {
    for (FLD_ITEM *j = items->next; j != items; j = j->next) {
        if (j->vertical != 0 || j->kind != '5') continue;
        ITEM_SEG *js = firstSegment(j);
        FLD_ITEM *f = items->next;
        for (; f != items; f = f->next) {
            if (f == j || f->kind == 'G' || f->kind == 'g') continue;
            if (f->left < j->right || !overlapsVertically(j, f)) continue;
            ITEM_SEG *fs = firstSegment(f);
            if (fs != nullptr && js != nullptr && fs->line == js->line) break;
        }
        if (f != items && f->kind == 'X') *mailLabel = true;
        if (f != items && f->kind == 'Z') *urlLabel = true;
        if (f == items || (f->kind != 'X' && f->kind != 'Z')) {
            /* Any line: the first address that starts right of the label at its height. */
            for (f = items->next; f != items; f = f->next) {
                if (f != j && f->left >= j->right && overlapsVertically(j, f)) break;
            }
            if (f == items || f->vertical != 0 || (f->kind != 'X' && f->kind != 'Z')) continue;
        }
        if (f->merged == 0) mergeItemIntoLabel(j, f);
    }
}

/* The page, or a segment cut out of it and turned, laid out as one mail-text field, with the
 * items of what it read. */
struct SegmentReading : UserFieldReading {
    FLD_ITEM *items = nullptr;
    ~SegmentReading() { freeItemList(&items); }
};

enum class Outcome { Taken, Skipped, Stop };

/* Lays the whole image of the reading out as one field with the mail characters and reads it;
 * Stop with *status for the turned reading's failures. */
Outcome readSegmentText(const MailItemForm &form, SegmentReading &r, const int32_t *rect,
                        bool turned, ImageInfo *page, int *status) {
    const Outcome failed = turned ? Outcome::Stop : Outcome::Skipped;
    fmode mode;
    CLInitFMode(&mode);
    mode.charKind = kMailCharKindSet;
    mode.letterDir = 0;
    mode.modeSpareA = 1; /* recognition keeps the field's own character kinds */
    const int added =
        setOneField(&r.cells.userFld, rect[0], rect[1], rect[2], rect[3], &mode, &r.info.pict[0]);
    if (added != 1) {
        *status = added == -111 ? -111 : 1;
        return failed;
    }
    CorrectionServices &services = correctionServices();
    *status = 1;
    if (!r.makeTextImage() ||
        services.CLGetLayoutfldFromUserfld(&r.cells, &r.info, &r.text, nullptr, nullptr) != 1) {
        return failed;
    }
    FLD *fields = r.cells.layoutFld;
    if (fields == nullptr || fields->Np == fields) return failed;
    if (turned) {
        const int read = services.recogFldListByLattice(fields, &r.info.pict[0], &r.cells);
        if (read != 1) {
            *status = read;
            return Outcome::Stop;
        }
    } else if (services.rerecognizeFieldLines(fields, page) != 1) {
        return Outcome::Skipped;
    }
    if (form.convertFields != nullptr) form.convertFields(fields);
    for (FLD *f = fields->Np; f != fields; f = f->Np) {
        if (f->Lp == nullptr) continue;
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) initLineSegStats(l, &f->mode, nullptr);
    }
    fillRecgKindCodes(fields);
    int16_t mailNumber = 1;
    markLabelledMailUrls(fields, &r.info, &mailNumber,
                         turned ? form.turnedLanguage : form.lineLanguage);
    markUnlabelledMails(fields, &r.info, &mailNumber);
    if (buildItemList(fields, &r.items) != 0) return Outcome::Skipped;
    return Outcome::Taken;
}

/* The one text line of the new fields, or null when there are none or more than one. */
LINE_FLD *onlyTextLine(FLD *fields, FLD **owner) {
    LINE_FLD *found = nullptr;
    for (FLD *f = fields->Np; f != fields; f = f->Np) {
        if (f->Lp == nullptr) continue;
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            if (l->Rrp == nullptr || l->Rrp->Np == l->Rrp) continue;
            if (found != nullptr) return nullptr;
            found = l;
            *owner = f;
        }
    }
    return found;
}

bool holdsAddress(FLD_ITEM *items, bool turned) {
    for (FLD_ITEM *i = items->next; i != items; i = i->next) {
        ITEM_SEG *s = firstSegment(i);
        if (s != nullptr && (s->kind == 'X' || s->kind == '5' || (turned && s->kind == 'Z'))) {
            return true;
        }
    }
    return false;
}

int8_t greatestStep(LINE_FLD *line, uint8_t kind) {
    int8_t best = 0;
    for (RECG *r = line->Rrp->Np; r != line->Rrp; r = r->Np) {
        if (kindByte(r) == kind) best = std::max(best, stepByte(r));
    }
    return best;
}

/* Moves the numbers of the card's addresses behind the new ones. */
void renumberAfterNewAddresses(FLD_ITEM *items, int8_t a, int8_t b, int8_t c) {
    for (FLD_ITEM *i = items->next; i != items; i = i->next) {
        int8_t shift = 0;
        if (i->kind == 'X' && i->step > 0) {
            shift = a;
        } else if (i->kind == 'Z' && i->step > 0) {
            shift = b;
        } else if (i->kind != '5') {
            continue;
        }
        i->step = static_cast<int8_t>(i->step + shift);
        for (ITEM_SEG *s = i->segments->next; s != i->segments; s = s->next) {
            RECG *r = s->first;
            for (int32_t k = 0; k < s->count; ++k, r = r->Np) {
                const uint8_t kind = kindByte(r);
                if (kind == '5') {
                    setStepByte(r, static_cast<int8_t>(stepByte(r) + c));
                } else if (kind == i->kind && shift != 0) {
                    setStepByte(r, static_cast<int8_t>(stepByte(r) + shift));
                }
            }
        }
    }
}

/* A rectangle of the turned image back on the page. */
void mapTurnedBox(int32_t *box, const ITEM_SEG *s, int32_t h) {
    const int32_t x0 = box[0], y0 = box[1], x1 = box[2], y1 = box[3];
    box[0] = s->left + h - y1;
    box[1] = s->top + x0;
    box[2] = s->left + h - y0;
    box[3] = s->top + x1;
}

void mapTurnedFields(FLD *fields, const ITEM_SEG *s, int32_t h) {
    for (FLD *f = fields->Np; f != fields; f = f->Np) {
        mapTurnedBox(f->Fbox, s, h);
        if (f->Lp == nullptr) continue;
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            mapTurnedBox(l->box, s, h);
            if (l->Rrp == nullptr) continue;
            for (RECG *r = l->Rrp->Np; r != l->Rrp; r = r->Np) mapTurnedBox(r->box, s, h);
        }
    }
}

/* Puts the new line's characters in place of the segment's in the page line; the segment
 * becomes the first segment of the new text's first item. */
void replaceSegmentText(ITEM_SEG *s, LINE_FLD *fresh, FLD_ITEM *newItems) {
    ITEM_SEG *taken = firstSegment(newItems->next);
    RECG *before = s->first->Bp;
    RECG *after = s->last->Np;
    freeRecgRun(s->first, after);
    RECG *first = fresh->Rrp->Np;
    RECG *last = fresh->Rrp->Bp;
    fresh->Rrp->Np = fresh->Rrp;
    fresh->Rrp->Bp = fresh->Rrp;
    before->Np = first;
    first->Bp = before;
    last->Np = after;
    after->Bp = last;
    s->first = taken->first;
    s->last = taken->last;
    s->count = taken->count;
    s->kind = taken->kind;
    s->step = taken->step;
    s->left = taken->first->box[0];
    s->top = taken->first->box[1];
    s->right = taken->first->box[2];
    s->bottom = taken->first->box[3];
    for (RECG *r = taken->first; r != taken->last->Np; r = r->Np) {
        int32_t box[4] = {s->left, s->top, s->right, s->bottom};
        widen(box, r->box);
        s->left = box[0];
        s->top = box[1];
        s->right = box[2];
        s->bottom = box[3];
    }
}

/* Reads one segment of an unassigned item again as mail text; 0 to go on, else the status that
 * ends the rule. */
int rereadSegment(const MailItemForm &form, FLD_ITEM *items, FLD_ITEM *m, ITEM_SEG *s, bool turned,
                  ImageInfo *page) {
    SegmentReading r;
    int32_t rect[4];
    int32_t h = 0;
    if (turned) {
        VIRect cut{s->left, s->top, s->right, s->bottom};
        int status = MakeSubPictImageFromPict(&page->pict[0], &cut, &r.info.pict[0]);
        if (status == VI_OK) status = Make270DegreeRotatedImage(&r.info.pict[0]);
        if (status != VI_OK) return status;
        h = r.info.pict[0].height - 1;
        rect[0] = 0;
        rect[1] = 0;
        rect[2] = r.info.pict[0].width - 1;
        rect[3] = h;
    } else {
        if (VICopyCPictToCPict(&page->pict[0], &r.info.pict[0]) != VI_OK) return 0;
        rect[0] = s->left;
        rect[1] = s->top;
        rect[2] = s->right;
        rect[3] = s->bottom;
    }
    int status = 1;
    const Outcome outcome = readSegmentText(form, r, rect, turned, page, &status);
    if (outcome == Outcome::Stop) return status;
    if (outcome == Outcome::Skipped) return 0;
    FLD *owner = nullptr;
    LINE_FLD *fresh = onlyTextLine(r.cells.layoutFld, &owner);
    if (fresh == nullptr || r.items->next == r.items || firstSegment(r.items->next) == nullptr ||
        !holdsAddress(r.items, turned)) {
        return 0;
    }
    const int8_t a = greatestStep(fresh, 'X');
    const int8_t b = greatestStep(fresh, 'Z');
    const int8_t c = greatestStep(fresh, '5');
    renumberAfterNewAddresses(items, a, b, c);
    m->kind = a > 0 ? 'X' : 'Z';
    m->step = a > 0 ? a : b;
    if (turned) mapTurnedFields(r.cells.layoutFld, s, h);
    replaceSegmentText(s, fresh, r.items);
    return 0;
}

/* Unassigned items whose segments are tall (turned mail text) or long: read again as mail
 * text; 0, or the status that ends the rule. */
int rereadMailSegments(const MailItemForm &form, FLD_ITEM *items, ImageInfo *page, bool mailLabel) {
    for (FLD_ITEM *m = items->next; m != items; m = m->next) {
        if (m->kind != '7' || m->segments == nullptr) continue;
        const bool turned = m->vertical != 0 || mailLabel;
        for (ITEM_SEG *s = m->segments->next; s != m->segments; s = s->next) {
            const int32_t w = s->right - s->left + 1;
            const int32_t h = s->bottom - s->top + 1;
            if (turned ? h < 10 * w : w < 10 * h) continue;
            const int status = rereadSegment(form, items, m, s, turned, page);
            if (status != 0) return status;
        }
    }
    return 0;
}

/* A mail address whose first character reads 'Ｍ' but is the mail mark: the mark becomes a
 * label segment of its own in front of the address. */
void splitMailMarks(FLD_ITEM *items, ImageInfo *image) {
    CorrectionServices &services = correctionServices();
    services.selectCharKindSet(kMailCharKindSet);
    for (FLD_ITEM *n = items->next; n != items; n = n->next) {
        if (n->vertical != 0 || n->kind != 'X' || n->merged != 0) continue;
        ITEM_SEG *s = firstSegment(n);
        if (s == nullptr || s->first == nullptr || firstCode(s->first) != kCapitalM) continue;
        RECG *mark = s->first;
        RECG scratch{};
        std::memcpy(scratch.box, mark->box, sizeof scratch.box);
        services.recogCharBox(&image->pict[0], &scratch, s->line, 1);
        if (scratch.candCount <= 0 || scratch.code[0] != kMailMark) continue;
        if (s->count < 2) continue; /* nothing would be left of the address */
        ITEM_SEG *label = prependSegmentNode(&n->segments);
        if (label == nullptr) continue;
        setKindByte(mark, '5');
        label->left = mark->box[0];
        label->top = mark->box[1];
        label->right = mark->box[2];
        label->bottom = mark->box[3];
        label->kind = '5';
        label->step = stepByte(mark);
        label->count = 1;
        label->fld = s->fld;
        label->line = s->line;
        label->first = mark;
        label->last = mark;
        s->first = mark->Np;
        --s->count;
        n->merged = 1;
    }
}

/* The last unassigned one-character item below the address, within its width, that is thin
 * or flat; null when there is none. */
FLD_ITEM *findUnderscoreItem(FLD_ITEM *items, const FLD_ITEM *n) {
    const int32_t a = itemHeight(n) / 5;
    const int32_t h = a == 0 ? 1 : a;
    FLD_ITEM *found = nullptr;
    for (FLD_ITEM *l = items->next; l != items; l = l->next) {
        if (l->kind != '7' || l->left <= n->left || l->right >= n->right || l->top < n->bottom) {
            continue;
        }
        if (itemHeight(l) > h && itemWidth(l) < 2 * itemHeight(l)) continue;
        ITEM_SEG *s = firstSegment(l);
        if (s != nullptr && s->count == 1) found = l;
    }
    /* Only a thin mark is an underscore: a thick one is some other character. */
    if (found != nullptr && itemHeight(found) >= a) found = nullptr;
    return found;
}

/* Moves the underscore item's character into the address between the characters it lies
 * between; 1 when moved. */
bool joinUnderscore(FLD_ITEM *items, FLD_ITEM *n, FLD_ITEM *l, uint16_t underscore) {
    ITEM_SEG *address = addressSeg(n);
    ITEM_SEG *ls = firstSegment(l);
    if (address == nullptr || ls == nullptr) return false;
    RECG *p = address->first;
    for (int32_t k = 1; k < address->count; ++k, p = p->Np) {
        RECG *q = p->Np;
        if (l->left >= p->box[2] && q->box[0] >= l->right) break;
    }
    if (p == address->last) return false;
    RECG *mark = ls->first;
    LINE_FLD *oldLine = ls->line;
    FLD *oldFld = ls->fld;
    /* Out of its own line, in between P and its successor. */
    mark->Bp->Np = mark->Np;
    mark->Np->Bp = mark->Bp;
    mark->Bp = p;
    mark->Np = p->Np;
    p->Np->Bp = mark;
    p->Np = mark;
    SetCand(mark, underscore);
    mark->outCode = underscore;
    mark->score = mark->dist[0];
    mark->attr = p->attr;
    ++address->count;
    int32_t nBox[4] = {n->left, n->top, n->right, n->bottom};
    widen(nBox, mark->box);
    n->left = nBox[0];
    n->top = nBox[1];
    n->right = nBox[2];
    n->bottom = nBox[3];
    int32_t sBox[4] = {address->left, address->top, address->right, address->bottom};
    widen(sBox, mark->box);
    address->left = sBox[0];
    address->top = sBox[1];
    address->right = sBox[2];
    address->bottom = sBox[3];
    widen(address->line->box, mark->box);
    widen(address->fld->Fbox, mark->box);
    freeSegmentList(&l->segments);
    deleteItemNode(l);
    (void)items;
    if (oldLine != address->line && oldLine->Rrp->Np == oldLine->Rrp) {
        deleteLineFld(oldLine);
        if (oldFld != address->fld && oldFld->Lp->Np == oldFld->Lp) deleteFld(oldFld);
    }
    return true;
}

bool isTextFld(const FLD *f) {
    return f->mode.areaType != 101 && f->mode.letterDir == 0 && f->Lp != nullptr;
}

/* The last character of a suffix of covered characters from first, or null when the line
 * ends before. */
RECG *suffixEnd(RECG *first, int covered, const RECG *head) {
    RECG *last = first;
    for (int k = 1; k < covered; ++k) {
        last = last->Np;
        if (last == head || last == nullptr) return nullptr;
    }
    return last;
}

/* A short country ending is taken only when its capitals may be small letters written large. */
bool countryEndingPlausible(RECG *first, RECG *last) {
    for (RECG *r = first->Np; r != last->Np; r = r->Np) {
        const uint16_t c = firstCode(r);
        if (c >= 0x8260 && c <= 0x8279 && isCaseAmbiguousLetter(c) == 0) return false;
    }
    return true;
}

/* Reads start .. last again as a URL; the new characters replace them unless one is a mail
 * mark. The character after which the scan goes on. */
RECG *rereadAsUrl(CPict *copy, fmode *mode, LINE_FLD *line, RECG *start, RECG *last) {
    int32_t box[4] = {start->box[0], start->box[1], last->box[2], last->box[3]};
    for (RECG *r = start; r != last->Np; r = r->Np) widen(box, r->box);
    CorrectionServices &services = correctionServices();
    RECG *fresh = nullptr;
    services.recogRectToRecgList(copy, box[0], box[1], box[2], box[3], mode, &fresh);
    if (fresh == nullptr || fresh->Np == fresh) {
        freeRecgList(&fresh);
        return last;
    }
    services.refineChainCuts(line, fresh);
    for (RECG *r = fresh->Np; r != fresh; r = r->Np) {
        if (firstCode(r) == kAtMark) {
            freeRecgList(&fresh);
            return last;
        }
    }
    for (RECG *r = fresh->Np; r != fresh; r = r->Np) {
        setKindByte(r, 'Z');
        setStepByte(r, 1);
    }
    /* The new chain takes the place of start .. last. */
    RECG *before = start->Bp;
    RECG *after = last->Np;
    freeRecgRun(start, after);
    RECG *newFirst = fresh->Np;
    RECG *newLast = fresh->Bp;
    before->Np = newFirst;
    newFirst->Bp = before;
    newLast->Np = after;
    after->Bp = newLast;
    fresh->Np = fresh;
    fresh->Bp = fresh;
    freeRecgList(&fresh);
    return newLast;
}

}  // namespace
}  // namespace eng

using namespace eng;

extern "C" {

int settleMailUrlItems(FLD_ITEM *items, ImageInfo *image, FLD *list) {
    static const MailItemForm form = {nullptr, 0, 0, true, kUnderscore};
    return settleMailUrlItemsAs(items, image, list, form);
}

}  // extern "C"

int eng::settleMailUrlItemsAs(FLD_ITEM *items, ImageInfo *image, FLD *list,
                              const MailItemForm &form) {
    (void)list;
    if (items == nullptr || items->next == items) return 0;
    bool mailLabel = false;
    bool urlLabel = false;
    mergeMailUrlLabels(items, &mailLabel, &urlLabel);
    if (!(mailLabel && urlLabel)) {
        const int status = rereadMailSegments(form, items, image, mailLabel);
        if (status != 0) return status;
    }
    if (form.splitMailMarks) splitMailMarks(items, image);
    for (FLD_ITEM *n = items->next; n != items; n = n->next) {
        if (n->vertical != 0 || n->kind != 'X') continue;
        FLD_ITEM *l = findUnderscoreItem(items, n);
        if (l != nullptr) joinUnderscore(items, n, l, form.underscore);
    }
    return 0;
}

extern "C" {

int completeUrlFromDomain(FLD *list, ImageInfo *image) {
    if (list == nullptr || list->Np == list || list->Np == nullptr) return 0;
    if (hasRecgOfKind(list, 'Z') != 0 || hasRecgOfKind(list, 'X') == 0) return 0;
    CPict copy;
    InitCPictInfo(&copy);
    if (VICopyCPictToCPict(&image->pict[0], &copy) != VI_OK) {
        ClearCPictInfo(&copy);
        return 0;
    }
    fmode mode;
    CLInitFMode(&mode);
    mode.charKind = kUrlCharKindSet;
    mode.letterDir = 0;
    mode.modeSpareA = 1; /* recognition keeps the field's own character kinds */
    for (FLD *f = list->Np; f != list && f != nullptr; f = f->Np) {
        if (!isTextFld(f)) continue;
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp && l != nullptr; l = l->Np) {
            RECG *head = l->Rrp;
            if (head == nullptr) continue;
            for (RECG *c = head->Np; c != head && c != nullptr; c = c->Np) {
                if (kindByte(c) != '7') continue;
                int index = 0;
                int covered = 0;
                int16_t dist = 0;
                if (findBestTableWord(list, c, &domainSuffixTable[0][0], 24, 6, &index, &dist,
                                      &covered, 0) == 0 ||
                    covered <= 0) {
                    continue;
                }
                RECG *last = suffixEnd(c, covered, head);
                if (last == nullptr) continue;
                if (index >= kFirstCountryRow && !countryEndingPlausible(c, last)) continue;
                RECG *start = c;
                while (start->Bp != head && kindByte(start->Bp) == '7') start = start->Bp;
                if (start == c) continue;
                c = rereadAsUrl(&copy, &mode, l, start, last);
            }
        }
    }
    ClearCPictInfo(&copy);
    return 1;
}

int hasRecgOfKind(FLD *list, uint8_t kind) {
    if (list == nullptr) return 0;
    for (FLD *f = list->Np; f != list && f != nullptr; f = f->Np) {
        if (!isTextFld(f)) continue;
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp && l != nullptr; l = l->Np) {
            if (l->Rrp == nullptr) continue;
            for (RECG *r = l->Rrp->Np; r != l->Rrp && r != nullptr; r = r->Np) {
                if (kindByte(r) == kind) return 1;
            }
        }
    }
    return 0;
}

int rerecogRecgRotated270(CPict *page, RECG *recg) {
    return rerecogRecgRotated270As(page, recg, nullptr);
}

}  // extern "C"

int eng::rerecogRecgRotated270As(CPict *page, RECG *recg, ReadingConversion convert) {
    VIRect rect{recg->box[0], recg->box[1], recg->box[2], recg->box[3]};
    CPict turned;
    InitCPictInfo(&turned);
    int status = MakeSubPictImageFromPict(page, &rect, &turned);
    if (status == VI_OK) status = Make270DegreeRotatedImage(&turned);
    if (status != VI_OK) {
        ClearCPictInfo(&turned);
        return status;
    }
    RECG scratch{};
    scratch.box[2] = turned.width - 1;
    scratch.box[3] = turned.height - 1;
    status = correctionServices().recogCharBoxEng(&turned, &scratch, nullptr);
    ClearCPictInfo(&turned);
    if (status != 1 || scratch.candCount <= 0) return -1;
    // A sequence code is converted when it is split.
    if (convert != nullptr && (scratch.candFlag[0] & 1) == 0) convert(&scratch);
    recg->candCount = scratch.candCount;
    std::memcpy(recg->code, scratch.code, sizeof recg->code);
    std::memcpy(recg->dist, scratch.dist, sizeof recg->dist);
    std::memcpy(recg->candFlag, scratch.candFlag, sizeof recg->candFlag);
    recg->outCode = recg->code[0];
    recg->score = recg->dist[0];
    return 0;
}
