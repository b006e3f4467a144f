/*
 * ruled_lines_ksc.cpp: the Korean ruled-line extraction, its region tests and the component-box
 * operations on the Korean record.
 *
 *   Pipeline        findRuledLines_KSC (and the build's runRuledLinePipeline, ExtractLines_KSC)
 *   Candidates      scanHRuledLineCandidates_KSC, scanVRuledLineCandidates_KSC
 *   Joins           joinCollinearHRuledLines_KSC, joinCollinearVRuledLines_KSC
 *   Engine steps    judgeRuledLinesByLayout_KSC, removeWeakShortVRuledLines_KSC,
 *                   joinHRuledLinesAcrossGaps_KSC, joinVRuledLinesAcrossGaps_KSC,
 *                   classifyLargeBoxesForRuledLines_KSC, confirmTextBlockByProjection_KSC,
 *                   confirmTextBlockByEdgeProjection_KSC, collectLargeBoxes_KSC,
 *                   removeDotClusterBoxes_KSC
 *
 * The Korean build keeps the engine's extraction order and replaces four stages: both
 * candidate scans work in whole bytes, and both collinear joins look only at the lines of their
 * own direction. The engine's steps compiled in this build work on the Korean record and take
 * the Korean layout decisions through the build's layout form.
 */
#include "ruled_lines_ksc.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "enomen_ksc.h"
#include "ksc_stage.h"
#include "layout/layout_stage.h"

namespace {

// Black pixels of each byte value, and the position of its leftmost black pixel (8 for 0).
struct ByteTables {
    std::array<uint8_t, 256> black{};
    std::array<uint8_t, 256> leftmost{};
    constexpr ByteTables() {
        for (int c = 0; c < 256; ++c) {
            int n = 0;
            for (int b = 0; b < 8; ++b) n += (c >> b) & 1;
            black[c] = static_cast<uint8_t>(n);
            int p = 0;
            while (p < 8 && (c & (0x80 >> p)) == 0) ++p;
            leftmost[c] = static_cast<uint8_t>(p);
        }
    }
};

constexpr ByteTables kBytes;

RULED_LINE *appendCandidate(RULED_LINE **list, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    RULED_LINE *l = appendRuledLine(list);
    if (l == nullptr) return nullptr;
    l->x0 = x0;
    l->x1 = x1;
    l->y0 = y0;
    l->y1 = y1;
    l->state = 1;
    return l;
}

// Candidates of rows within r of each other that overlap along x merged into the first as
// their bounding rectangle; the window follows the grown candidate.
void mergeTouchingCandidates(RULED_LINE *head, int32_t r) {
    RULED_LINE *start = head->next;
    for (RULED_LINE *p = head->next; p != head; p = p->next) {
        while (start != head && start->y0 < p->y0 - r) start = start->next;
        for (RULED_LINE *q = start; q != head;) {
            if (q->y1 > p->y1 + r) break;
            RULED_LINE *after = q->next;
            if (q != p && q->y1 >= p->y0 - r && q->y0 <= p->y1 + r && q->x1 >= p->x0 &&
                q->x0 <= p->x1) {
                p->x0 = std::min(p->x0, q->x0);
                p->y0 = std::min(p->y0, q->y0);
                p->x1 = std::max(p->x1, q->x1);
                p->y1 = std::max(p->y1, q->y1);
                if (q == start) start = after;
                deleteRuledLine(q);
            }
            q = after;
        }
    }
}

// A line seen along its own direction: a the position along it, c across.
struct Axis {
    bool horizontal;
    int32_t &a0(RULED_LINE *l) const { return horizontal ? l->x0 : l->y0; }
    int32_t &a1(RULED_LINE *l) const { return horizontal ? l->x1 : l->y1; }
    int32_t &c0(RULED_LINE *l) const { return horizontal ? l->y0 : l->x0; }
    int32_t &c1(RULED_LINE *l) const { return horizontal ? l->y1 : l->x1; }
};

// M's across position at along position v, interpolated between its ends.
int64_t acrossAt(RULED_LINE *m, int64_t v, const Axis &ax) {
    const int64_t a0 = ax.a0(m), a1 = ax.a1(m);
    if (a0 == a1) return ax.c0(m);
    return ax.c0(m) + (v - a0) * (int64_t{ax.c1(m)} - ax.c0(m)) / (a1 - a0);
}

// The nearest line of the window to L's line and its distance; null when none qualifies.
RULED_LINE *nearestCollinear(RULED_LINE *head, RULED_LINE *L, int32_t reach, int32_t limit,
                             const Axis &ax, double *distance) {
    const int64_t da = int64_t{ax.a1(L)} - ax.a0(L), dc = int64_t{ax.c1(L)} - ax.c0(L);
    // A line of length 0 measures against n = 1.
    const auto n = std::max<int64_t>(1, static_cast<int64_t>(std::sqrt(double(da * da + dc * dc))));
    const int64_t c = (int64_t{ax.c0(L)} + ax.c1(L)) / 2;
    RULED_LINE *best = nullptr;
    for (RULED_LINE *m = head->next; m != head; m = m->next) {
        if (m == L) continue;
        const int64_t mc = (int64_t{ax.c0(m)} + ax.c1(m)) / 2;
        if (mc < c - 3 * int64_t{limit}) continue;
        if (mc > c + 3 * int64_t{limit}) break;
        if (!(ax.a0(m) <= int64_t{ax.a1(L)} + reach && ax.a1(m) >= int64_t{ax.a0(L)} - reach)) {
            continue;
        }
        const int64_t lo = std::max(ax.a0(m), ax.a0(L)), hi = std::min(ax.a1(m), ax.a1(L));
        int64_t pa, pc;
        if (lo <= hi) {
            pa = (lo + hi) / 2;
            pc = (acrossAt(m, lo, ax) + acrossAt(m, hi, ax)) / 2;
        } else {
            pa = (int64_t{ax.a0(m)} + ax.a1(m)) / 2;
            pc = mc;
        }
        const int64_t cross = (pa - ax.a0(L)) * dc - (pc - ax.c0(L)) * da;
        const double d = static_cast<double>(std::llabs(cross)) / static_cast<double>(n);
        if (best == nullptr || d < *distance) {
            best = m;
            *distance = d;
        }
    }
    return best;
}

void joinCollinear(RULED_LINE *head, int32_t reach, int32_t limit, const Axis &ax) {
    for (RULED_LINE *L = head->next; L != head; L = L->next) {
        for (;;) {
            double d = 0;
            RULED_LINE *m = nearestCollinear(head, L, reach, limit, ax, &d);
            if (m == nullptr || d > limit) break;
            if (int64_t{ax.a1(L)} - ax.a0(L) + 1 < 20 * (int64_t{ax.a1(m)} - ax.a0(m) + 1)) {
                if (ax.a0(m) < ax.a0(L)) {
                    ax.a0(L) = ax.a0(m);
                    ax.c0(L) = ax.c0(m);
                }
                if (ax.a1(m) > ax.a1(L)) {
                    ax.a1(L) = ax.a1(m);
                    ax.c1(L) = ax.c1(m);
                }
            } else {
                ax.a0(L) = std::min(ax.a0(L), ax.a0(m));
                ax.a1(L) = std::max(ax.a1(L), ax.a1(m));
            }
            deleteRuledLine(m);
        }
    }
}

int joinH(RULED_LINE *hList, const RULED_LINE *) {
    return eng::joinCollinearHRuledLines_KSC(hList);
}
int joinV(RULED_LINE *vList, const RULED_LINE *) {
    return eng::joinCollinearVRuledLines_KSC(vList);
}

constexpr RuledLineStages kKscStages = {eng::scanHRuledLineCandidates_KSC,
                                        eng::scanVRuledLineCandidates_KSC,
                                        eng::judgeRuledLinesByLayout_KSC,
                                        eng::removeWeakShortVRuledLines_KSC,
                                        joinH,
                                        joinV,
                                        eng::joinHRuledLinesAcrossGaps_KSC,
                                        eng::joinVRuledLinesAcrossGaps_KSC};

}  // namespace

/*
 * scanHRuledLineCandidates_KSC
 *   in/out: hList, candidates appended (the head made when null), merged and sorted
 *   in:     info, its first record is the page
 *   Return: 1; -111 when a node could not be had (the candidates so far stay)
 * Notes:
 *   1. A byte of at least entry 0 black pixels is dark; a stretch of dark bytes s .. e - 1
 *      (e the first light byte, or the row's end) of 8 (e - s) pixels, at least entry 1,
 *      gives x0 = 8s, x1 = 8e, y0 = y1 = the row.
 *   2. Candidates within r = max(3, 0.008 x dpi) rows of each other overlapping along x merge
 *      into the first, which becomes the bounding rectangle of both.
 */
int eng::scanHRuledLineCandidates_KSC(RULED_LINE **hList, const ImageInfo *info) {
    const CPict *page = &info->pict[0];
    if (page->data == nullptr || page->cje <= 0) return ENG_OK;
    const int32_t m = RuledLineParams[RLP_runByteBlackMin];
    const int32_t minRun = RuledLineParams[RLP_hRunMinLength];
    const int32_t cje = page->cje;
    for (int32_t y = 0; y < page->height; ++y) {
        const uint8_t *row = page->data + static_cast<size_t>(y) * cje;
        int32_t s = -1;
        for (int32_t j = 0; j <= cje; ++j) {
            const bool dark = j < cje && kBytes.black[row[j]] >= m;
            if (dark) {
                if (s < 0) s = j;
                continue;
            }
            if (s >= 0 && 8 * (j - s) >= minRun &&
                appendCandidate(hList, 8 * s, y, 8 * j, y) == nullptr) {
                return ENG_ERR_MEMORY;
            }
            s = -1;
        }
    }
    if (*hList == nullptr) return ENG_OK;
    const int32_t r = std::max(3, static_cast<int32_t>(page->res * 2 * 4 / 100.0 / 10.0));
    mergeTouchingCandidates(*hList, r);
    sortHRuledLines(*hList);
    return ENG_OK;
}

/*
 * scanVRuledLineCandidates_KSC
 *   in/out: vList, candidates appended column by column, top to bottom
 *   in:     info, its first record is the page
 *   Return: 1; -111 no row array or no node (the candidates so far stay)
 * Notes:
 *   1. In each byte column i a run is a stretch of rows s .. e - 1 whose byte holds black;
 *      each such row stores the position of its byte's leftmost black pixel. A run with
 *      e - s + 1 at least entry 7 gives y0 = s, y1 = e (the blank row below it; the last row
 *      for a run reaching the page's end), x0 = 8i + the position of row s + k, x1 = 8i + the
 *      position of row e - k (the last row - k at the page's end), k = 0.08 x dpi.
 *   2. The rows read are held inside the run: the array serves every column, so a row outside
 *      the run holds a position an earlier column left there.
 */
int eng::scanVRuledLineCandidates_KSC(RULED_LINE **vList, const ImageInfo *info) {
    const CPict *page = &info->pict[0];
    if (page->data == nullptr || page->cje <= 0 || page->height <= 0) return ENG_OK;
    const int32_t h = page->height, cje = page->cje;
    auto *pos = static_cast<uint8_t *>(engineCalloc(static_cast<unsigned long>(h), 1));
    if (pos == nullptr) return ENG_ERR_MEMORY;
    const int32_t k = static_cast<int32_t>(page->res * 20 * 4 / 100.0 / 10.0);
    const int32_t minRun = RuledLineParams[RLP_vRunMinLength];
    int status = ENG_OK;
    // The run s .. last (inclusive) ending with y1; false when no node could be had.
    auto emit = [&](int32_t i, int32_t s, int32_t last, int32_t y1) {
        const int32_t top = std::clamp(s + k, s, last);
        const int32_t bottom = std::clamp(y1 - k, s, last);
        return appendCandidate(vList, 8 * i + pos[top], s, 8 * i + pos[bottom], y1) != nullptr;
    };
    for (int32_t i = 0; i < cje && status == ENG_OK; ++i) {
        int32_t s = -1;
        for (int32_t y = 0; y < h; ++y) {
            const uint8_t c = page->data[static_cast<size_t>(y) * cje + i];
            if (c != 0) {
                if (s < 0) s = y;
                pos[y] = kBytes.leftmost[c];
                continue;
            }
            if (s >= 0 && y - s + 1 >= minRun && !emit(i, s, y - 1, y)) {
                status = ENG_ERR_MEMORY;
                break;
            }
            s = -1;
        }
        if (status == ENG_OK && s >= 0 && h - s + 1 >= minRun && !emit(i, s, h - 1, h - 1)) {
            status = ENG_ERR_MEMORY;
        }
    }
    engineFree(pos);
    return status;
}

/*
 * joinCollinearHRuledLines_KSC
 *   in/out: hList, sorted by y0 + y1 on entry; joined and sorted on return
 *   Return: 1
 * Notes:
 *   1. For each line L (length n, at least 1; centre height c), the nearest line M whose
 *      centre height lies within 3 x entry 3 of c and which reaches within entry 2 of L along
 *      x, measured at M's representative point (the middle of their overlap at M's mean
 *      height there, else M's centre); beyond entry 3 L stays.
 *   2. L takes M's end points where M reaches further; a line 20 times as long as M or more
 *      takes only their x. M goes and L looks again.
 */
int eng::joinCollinearHRuledLines_KSC(RULED_LINE *hList) {
    if (hList == nullptr) return ENG_OK;
    joinCollinear(hList, RuledLineParams[RLP_hJoinGap], RuledLineParams[RLP_hJoinOffset],
                  Axis{true});
    sortHRuledLines(hList);
    return ENG_OK;
}

/* joinCollinearVRuledLines_KSC: the vertical twin (x and y exchanged, reach entry 9, limit
 * entry 8), sorted by x0 + x1 on entry and return. 1. */
int eng::joinCollinearVRuledLines_KSC(RULED_LINE *vList) {
    if (vList == nullptr) return ENG_OK;
    joinCollinear(vList, RuledLineParams[RLP_vJoinGap], RuledLineParams[RLP_vJoinOffset],
                  Axis{false});
    sortVRuledLines(vList);
    return ENG_OK;
}

/*
 * findRuledLines_KSC
 *   in/out: pair, null lists on entry, the page's lines on return (the caller frees them)
 *   in/out: info, the page
 *   in:     mode, the judging layout's mode (0 also cuts crossing clusters)
 *   Return: 1; 0 the judging layout stopped at its component limit; -111
 * Notes:
 *   1. The engine's order: scans, (mode 0) crossing cuts, length and slant filters, the
 *      judging layout, weak short lines, crossed boxes, joins, gap joins, joins, slant.
 */
int eng::findRuledLines_KSC(RuledLinePair *pair, ImageInfo *info, int16_t mode) {
    return runRuledLineStages(&kKscStages, pair, info, mode);
}

const RuledLineStages &eng::kscRuledLineStages() {
    return kKscStages;
}

/* The engine's extraction (extractRuledLines, the form-template and editing re-runs) reaches
 * the Korean stages in this build. */
int runRuledLinePipeline(RuledLinePair *pair, ImageInfo *info, int16_t mode) {
    return eng::findRuledLines_KSC(pair, info, mode);
}

/* ExtractLines_KSC: the engine's ExtractLines, which in this build runs findRuledLines_KSC.
 * Return: 1; 0 a page without pixels; -111; -132 no page. */
int ExtractLines_KSC(ImageInfo *info, RuledLinePair **lines) {
    return ExtractLines(info, lines);
}

/* judgeRuledLinesByLayout_KSC: the engine's settlement, its local context this build's record
 * (cleared and released by the Korean set-up and release) and its steps the Korean ones.
 * 1 (also for a page without components: no boxes); 0 at the component limit; -111. */
int eng::judgeRuledLinesByLayout_KSC(RuledLinePair *pair, ImageInfo *info, COMP_BOX **boxes,
                                     int16_t mode) {
    return settleRuledLinesByLayout(pair, info, boxes, mode);
}

int eng::removeWeakShortVRuledLines_KSC(RULED_LINE *vList, const RULED_LINE *hList,
                                        const COMP_BOX *boxes, const CPict *page) {
    return removeWeakShortVRuledLines(vList, hList, boxes, page);
}

int eng::joinHRuledLinesAcrossGaps_KSC(RULED_LINE *hList, const RULED_LINE *vList,
                                       const COMP_BOX *boxes, const CPict *page) {
    return bridgeHRuledLineGaps(hList, vList, boxes, page);
}

int eng::joinVRuledLinesAcrossGaps_KSC(RULED_LINE *vList, const RULED_LINE *hList,
                                       const COMP_BOX *boxes, const CPict *page) {
    return bridgeVRuledLineGaps(vList, hList, boxes, page);
}

int eng::classifyLargeBoxesForRuledLines_KSC(LayoutContext_KSC *ctx) {
    return classifyComponentsForLines(ctx);
}

int eng::confirmTextBlockByProjection_KSC(const LayoutContext_KSC *ctx, const COMP_BOX *box,
                                          double s1, double s2) {
    return confirmPictureByProjection(ctx, box, s1, s2);
}

int eng::confirmTextBlockByEdgeProjection_KSC(const LayoutContext_KSC *ctx, const COMP_BOX *box,
                                              double s1, double s2) {
    return confirmPictureByEdgeProjection(ctx, box, s1, s2);
}

int eng::collectLargeBoxes_KSC(COMP_BOX *head, LayoutContext_KSC *ctx) {
    return collectLargeBoxes(head, ctx);
}

/* removeDotClusterBoxes_KSC: the engine's dot-cluster removal on this build's record; keep 0
 * erases the removed clusters from the image. */
int eng::removeDotClusterBoxes_KSC(LayoutContext *ctx, const LayoutContext *rectCtx, int32_t keep) {
    return removeDotClusterBoxes(ctx, rectCtx, keep);
}
