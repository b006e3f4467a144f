/*
 * touching_chars.cpp: two touching characters of a horizontal company name, their ink shared
 * out again.
 *
 *   Entry      splitTouchingCompanyChars
 *   Painting   paintRunComponents, paintRunComponentsFromColumn, paintRunComponentsToColumn
 *   Results    copyRecogIntoRecg
 *
 * Where two characters of a company name touch, segmentation may give a stroke of one to the
 * other. The ink of the pair's union is labelled into components; each goes to the left or the
 * right character by where it lies, a stroke reaching across both is given to both, and a small
 * mark at the upper left of the right character (a voicing mark or a stroke of the left one) is
 * tried with either. Each way of sharing is painted into an image of its own and read; the way
 * whose readings sum to the smallest distance replaces the two characters when it beats them.
 */
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "correction.h"
#include "correction_services.h"
#include "engine_state.h"
#include "enomen.h"
#include "correction/items_stage.h"
#include "segmentation/segmentation_stage.h"
#include "kana_sizes.h"
#include "classifiers/classifiers_stage.h"

namespace eng {
namespace {

constexpr int16_t kHorizontal = 1;
constexpr int32_t kNoReading = INT32_MAX / 4;

/* A circular component list of its own: a head on the stack. */
struct CompList {
    RL_COMP head{};
    CompList() { head.prev = head.next = &head; }
    CompList(const CompList &) = delete;
    CompList &operator=(const CompList &) = delete;
    bool empty() const { return head.next == &head; }
    void push(RL_COMP *c) {
        c->prev = head.prev;
        c->next = &head;
        head.prev->next = c;
        head.prev = c;
    }
    /* Moves every component to the end of another list. */
    void moveTo(RL_COMP *other) {
        while (!empty()) {
            RL_COMP *c = head.next;
            head.next = c->next;
            c->next->prev = &head;
            c->prev = other->prev;
            c->next = other;
            other->prev->next = c;
            other->prev = c;
        }
    }
};

/* How far a run is stretched before it is painted. */
enum class Stretch { None, FromColumn, ToColumn };

/* The image's inked area, or -1 at every edge. */
void inkedArea(const CPict *image, int32_t *out) {
    out[0] = out[1] = out[2] = out[3] = -1;
    const int32_t all[4] = {0, 0, image->width - 1, image->height - 1};
    std::vector<int32_t> columns(static_cast<size_t>(image->width), 0);
    std::vector<int32_t> rows(static_cast<size_t>(image->height), 0);
    getColumnProjectionInRect(columns.data(), image, all);
    getRowProjectionInRect(rows.data(), image, all);
    for (int32_t x = 0; x < image->width; ++x) {
        if (columns[static_cast<size_t>(x)] == 0) continue;
        if (out[0] < 0) out[0] = x;
        out[2] = x;
    }
    for (int32_t y = 0; y < image->height; ++y) {
        if (rows[static_cast<size_t>(y)] == 0) continue;
        if (out[1] < 0) out[1] = y;
        out[3] = y;
    }
    if (out[0] < 0 || out[1] < 0) out[0] = out[1] = out[2] = out[3] = -1;
}

void paint(RL_COMP *list, CPict *image, int32_t xOrigin, int32_t yOrigin, int32_t *out,
           Stretch stretch, int32_t column) {
    out[0] = out[1] = out[2] = out[3] = -1;
    if (list == nullptr || list->next == list || image == nullptr) return;
    for (RL_COMP *c = list->next; c != list; c = c->next) {
        if (c->excluded != 0 || c->strips == nullptr) continue;
        for (RL_STRIP *s = c->strips->next; s != c->strips; s = s->next) {
            if (s->runs == nullptr) continue;
            int32_t row = s->top - yOrigin;
            for (RL_RUN *r = s->runs->next; r != s->runs; r = r->next, ++row) {
                RL_RUN run = *r;
                if (stretch == Stretch::FromColumn && run.x0 > column) run.x0 = column;
                if (stretch == Stretch::ToColumn && run.x1 < column) run.x1 = column;
                fillBitRun(image, xOrigin, row, &run);
            }
        }
    }
    inkedArea(image, out);
}

bool overlapsBox(const RL_COMP *c, const int32_t *b) {
    return c->left <= b[2] && c->right >= b[0] && c->top <= b[3] && c->bottom >= b[1];
}

int32_t cover(const RL_COMP *c, const int32_t *b) {
    return std::max(0, std::min(c->right, b[2]) - std::max(c->left, b[0]) + 1);
}

/* The components of the union sorted to the left and right characters, the shared strokes and
 * the marks; the dropped ones are freed. */
struct Sorted {
    CompList left, right, shared, marks;
};

void sortComponents(RL_COMP *all, const RECG *l, const RECG *r, Sorted *out) {
    const int32_t *lb = l->box, *rb = r->box;
    const int32_t lw = recgWidth(l), lh = recgHeight(l), rw = recgWidth(r);
    while (all->next != all) {
        RL_COMP *c = all->next;
        all->next = c->next;
        c->next->prev = all;
        if (!overlapsBox(c, lb) && !overlapsBox(c, rb)) {
            freeRunComponent(c->strips);
            FREE(c, sizeof *c);
        } else if (c->right <= lb[2]) {
            out->left.push(c);
        } else if (c->left >= rb[0] && c->right < rb[0] + rw / 4 && c->top >= rb[1] &&
                   c->bottom < rb[1] + lh / 4 && c->right <= rb[2] && c->bottom <= rb[3]) {
            out->marks.push(c);
        } else if (c->left >= rb[0]) {
            out->right.push(c);
        } else if (2 * cover(c, lb) > lw && 2 * cover(c, rb) > rw) {
            out->shared.push(c);
        } else if (static_cast<int64_t>(lb[2] - c->left + 1) * rw >=
                   static_cast<int64_t>(c->right - rb[0] + 1) * lw) {
            out->left.push(c);
        } else {
            out->right.push(c);
        }
    }
}

/* The image read as one character within its inked area: the first distance, or kNoReading. */
int32_t readImage(CPict *image, const int32_t *ink, RECG *read) {
    *read = RECG{};
    if (ink[0] < 0) return kNoReading;
    std::memcpy(read->box, ink, sizeof read->box);
    if (correctionServices().recogCharBox(image, read, nullptr, kHorizontal) <= 0 ||
        read->candCount <= 0) {
        return kNoReading;
    }
    return read->dist[0];
}

/* The readings of one pair and their first distances: the left character (A), with the marks
 * (AM), the right (B) and with the marks (BM); kNoReading where none. */
struct Readings {
    RECG a, am, b, bm;
    int32_t da = kNoReading, dam = kNoReading, db = kNoReading, dbm = kNoReading;
};

/* The shared strokes painted after one side's ink: for the left character stretched from the
 * right edge of its ink or its box, whichever lies further right; for the right character up
 * to the left edge of its ink or its box, whichever lies further left. */
void paintShared(Sorted *parts, CPict *image, const int32_t *u, bool left, int32_t boxEdge,
                 int32_t *ink) {
    if (parts->shared.empty()) return;
    if (left) {
        const int32_t column = std::max(ink[2] >= 0 ? ink[2] + u[0] : INT32_MIN, boxEdge);
        paint(&parts->shared.head, image, u[0], u[1], ink, Stretch::FromColumn, column);
    } else {
        const int32_t column = std::min(ink[0] >= 0 ? ink[0] + u[0] : INT32_MAX, boxEdge);
        paint(&parts->shared.head, image, u[0], u[1], ink, Stretch::ToColumn, column);
    }
}

/* One side read on a cleared image: its components with the shared strokes (plain), then with
 * the marks added (marked, when there are marks). False when the side leaves no ink. */
bool readSide(CPict *image, const int32_t *u, CompList *own, Sorted *parts, bool left,
              int32_t boxEdge, RECG *plain, int32_t *dPlain, RECG *marked, int32_t *dMarked) {
    int32_t ink[4];
    std::memset(image->data, 0, static_cast<size_t>(image->cje) * image->height);
    paint(&own->head, image, u[0], u[1], ink, Stretch::None, 0);
    paintShared(parts, image, u, left, boxEdge, ink);
    if (ink[0] < 0) return false;
    *dPlain = readImage(image, ink, plain);
    if (parts->marks.empty()) return true;
    paint(&parts->marks.head, image, u[0], u[1], ink, Stretch::None, 0);
    paintShared(parts, image, u, left, boxEdge, ink);
    *dMarked = readImage(image, ink, marked);
    return true;
}

/* Both sides read: false when either leaves no ink. */
bool readPair(CPict *image, const int32_t *u, const RECG *l, const RECG *r, Sorted *parts,
              Readings *out) {
    return readSide(image, u, &parts->left, parts, true, l->box[2], &out->a, &out->da, &out->am,
                    &out->dam) &&
           readSide(image, u, &parts->right, parts, false, r->box[0], &out->b, &out->db, &out->bm,
                    &out->dbm);
}

/* Two neighbours whose ink may be shared out again. */
bool isTouchingPair(const RECG *l, const RECG *r) {
    if (5 * (r->box[0] - l->box[2]) > recgHeight(l)) return false;
    if (l->Dp != nullptr || r->Dp != nullptr) return false;
    if (l->candCount < 2 || r->candCount < 2 || l->dist[0] == r->dist[0]) return false;
    return l->dist[0] < l->dist[1] && r->dist[0] < r->dist[1];
}

/* The pair l, r of the segment read again with its ink shared out; the better sharing is
 * written into both. */
void resplitPair(CPict *page, ITEM_SEG *s, RECG *l, RECG *r) {
    int32_t u[4] = {std::min(l->box[0], r->box[0]), std::min(l->box[1], r->box[1]),
                    std::max(l->box[2], r->box[2]), std::max(l->box[3], r->box[3])};
    if (labelRunComponentsInRect(page->data, page->cje, page->height, u) != 1 ||
        runComponentList == nullptr) {
        freeRunComponentList(runComponentList);
        runComponentList = nullptr;
        return;
    }
    RL_COMP *all = runComponentList;
    runComponentList = nullptr;
    int components = 0;
    for (RL_COMP *c = all->next; c != all; c = c->next) ++components;
    if (components < 2) {
        freeRunComponentList(all);
        return;
    }
    Sorted parts;
    sortComponents(all, l, r, &parts);
    const bool marks = !parts.marks.empty();
    CPict image;
    InitCPictInfo(&image);
    image.width = u[2] - u[0] + 1;
    image.height = u[3] - u[1] + 1;
    image.depth = 1;
    Readings read;
    const bool painted =
        CreateNewImageToCPictInfo(&image) == 1 && readPair(&image, u, l, r, &parts, &read);
    ClearCPictInfo(&image);
    parts.left.moveTo(all);
    parts.right.moveTo(all);
    parts.shared.moveTo(all);
    parts.marks.moveTo(all);
    freeRunComponentList(all);
    if (!painted) return;
    const int32_t before = l->dist[0] + r->dist[0];
    const int32_t markLeft = read.dam + read.db;
    const int32_t markRight = read.da + read.dbm;
    RECG *left = nullptr, *right = nullptr;
    if (!marks) {
        if (read.da + read.db < before) {
            left = &read.a;
            right = &read.b;
        }
    } else if (markLeft < before && markLeft < markRight) {
        left = &read.am;
        right = &read.b;
    } else if (markRight < before && markRight < markLeft) {
        left = &read.a;
        right = &read.bm;
    }
    if (left == nullptr) return;
    copyRecogIntoRecg(l, left, u[0], u[1], s->fld, s->line, page);
    copyRecogIntoRecg(r, right, u[0], u[1], s->fld, s->line, page);
}

/* The line-recognition state for the segment's line. */
void loadLineState(const ITEM_SEG *s) {
    const FLD *fld = s->fld;
    lineRecgState.letterDir = fld->mode.letterDir;
    lineRecgState.charKindSet = fld->mode.charKind;
    lineRecgState.fldCharW = fld->rectW;
    lineRecgState.fldCharH = fld->rectH;
    lineRecgState.fldLineH = fld->lineH;
    setLineStatsFromLine(s->line);
    RECG *head = s->line->Rrp;
    measureLineCharSizes(head, head->Np);
    for (RECG *r = head->Np; r != head; r = r->Np) r->PASS = -1;
}

}  // namespace
}  // namespace eng

using namespace eng;

extern "C" {

int paintRunComponents(RL_COMP *list, CPict *image, int32_t xOrigin, int32_t yOrigin,
                       int32_t *outRect) {
    paint(list, image, xOrigin, yOrigin, outRect, Stretch::None, 0);
    return 0;
}

int paintRunComponentsFromColumn(RL_COMP *list, CPict *image, int32_t xOrigin, int32_t yOrigin,
                                 int32_t *outRect, int32_t column) {
    paint(list, image, xOrigin, yOrigin, outRect, Stretch::FromColumn, column);
    return 0;
}

int paintRunComponentsToColumn(RL_COMP *list, CPict *image, int32_t xOrigin, int32_t yOrigin,
                               int32_t *outRect, int32_t column) {
    paint(list, image, xOrigin, yOrigin, outRect, Stretch::ToColumn, column);
    return 0;
}

int copyRecogIntoRecg(RECG *pageRecg, RECG *recognised, int32_t xOffset, int32_t yOffset, FLD *fld,
                      LINE_FLD *line, CPict *page) {
    if (firstCode(recognised) == sj::kSpace) return 0;
    const uint16_t old = firstCode(pageRecg);
    pageRecg->candCount = recognised->candCount;
    std::memcpy(pageRecg->code, recognised->code, sizeof pageRecg->code);
    std::memcpy(pageRecg->dist, recognised->dist, sizeof pageRecg->dist);
    std::memcpy(pageRecg->candFlag, recognised->candFlag, sizeof pageRecg->candFlag);
    setRecgBox(pageRecg, recognised->box[0] + xOffset, recognised->box[1] + yOffset,
               recognised->box[2] + xOffset, recognised->box[3] + yOffset);
    pageRecg->PASS = -2;
    CorrectionServices &services = correctionServices();
    RECG *head = line->Rrp;
    services.refineRecgCuts(page, line, head, pageRecg);
    services.rerecogLineFromRecg(page, fld, line, head, pageRecg);
    services.fixNarrowSymbolsFromRecg(page, fld, line, head, pageRecg);
    /* A small kana stays small: the reading of its box alone cannot tell. */
    if (kanaRole(old) == KanaRole::Small && firstCode(pageRecg) == kanaPartner(old)) {
        SetCand(pageRecg, old);
    }
    pageRecg->outCode = firstCode(pageRecg);
    pageRecg->score = pageRecg->dist[0];
    return 0;
}

int splitTouchingCompanyChars(FLD_ITEM *items, ImageInfo *page) {
    if (items == nullptr || page == nullptr || page->pict[0].data == nullptr) return 0;
    CPict *pict = &page->pict[0];
    for (FLD_ITEM *i = items->next; i != items; i = i->next) {
        if (i->vertical != 0 || i->kind != 'C' || i->segments == nullptr) continue;
        ITEM_SEG *s = i->segments->next;
        if (s == i->segments || s->first == nullptr || s->line->Rrp == nullptr) continue;
        loadLineState(s);
        correctionServices().selectCharKindSet(kCompanyKindSet);
        RECG *l = s->first;
        for (int32_t k = 0; k + 1 < s->count; ++k, l = l->Np) {
            RECG *r = l->Np;
            if (isTouchingPair(l, r)) resplitPair(pict, s, l, r);
        }
    }
    return 0;
}

}  // extern "C"
