/*
 * latin_runs.cpp: runs of Latin letters, digits or poorly read characters inside a Japanese
 * line read again through the lattice path.
 *
 *   Distances   meanKanjiKanaDist, lineDistStats
 *   Runs        rerecognizeLatinLine, compareRunReadings, getRecgSizeDeviation,
 *               hasStackedOrNestedBoxes
 *   In a build's codes   meanKanjiKanaDistIn, lineDistStatsIn, rerecognizeLatinLineIn,
 *                        compareRunReadingsIn (the base names run in lineCodeSet())
 *
 * The field mean of the kanji and kana distances read so far sets what counts as a poor
 * reading (T1 = max(the line's reliable distance, the field mean), T2 = 1.3 x T1). A run
 * starts at a letter or digit read above T1 or any other character read at T2 or more, grows
 * over close neighbours of the same kind, and its rectangle is read as a small field of Latin
 * text. The new reading replaces the run when, aligned group by group on their right edges, it
 * wins at least half of the groups that count.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine_state.h"
#include "enomen.h"
#include "segmentation/lattice_stage.h"
#include "segmentation/line_code_set.h"
#include "segmentation/segmentation_stage.h"
#include "classifiers/classifiers_stage.h"

namespace {

constexpr int16_t kDistCap = 1950;
constexpr int32_t kFewMean = 1500;

using eng::LineCodeSet;

bool isKanjiOrKana(const LineCodeSet &k, uint16_t c) {
    return k.isKanji(c) || k.isKana(c);
}

/* Letters, digits, Greek letters, ∫ and the unit signs. */
bool isAlnumClass(const LineCodeSet &k, uint16_t c) {
    return k.is(c, 0x81E7) || k.isDigit(c) || k.isLatin(c) || k.inSpan(c, 0x839F, 0x83D6) ||
           k.isUnitSign(c);
}

bool isLetterOrDigit(const LineCodeSet &k, uint16_t c) {
    return k.isDigit(c) || k.isLatin(c);
}

/* True when the list whose head is head is linked and holds at least one record. */
bool hasLinkedRecords(const RECG *head) {
    return head != nullptr && head->Np != nullptr && head->Np != head;
}

/* Sum and count of the kanji and kana first distances (at most 1950) of a working list; one or
 * two boxes whose mean exceeds 1500 count as none. */
void kanjiKanaSums(const LineCodeSet &k, const RECG *head, int64_t *sum, int32_t *count) {
    *sum = 0;
    *count = 0;
    if (!hasLinkedRecords(head)) return;
    for (const RECG *r = head->Np; r != head; r = r->Np) {
        if (!isKanjiOrKana(k, r->code[0]) || r->dist[0] > kDistCap) continue;
        *sum += r->dist[0];
        ++*count;
    }
    if (*count > 0 && *count <= 2 && *sum / *count > kFewMean) *sum = *count = 0;
}

int32_t width(const RECG *r) {
    return r->box[2] - r->box[0] + 1;
}
int32_t height(const RECG *r) {
    return r->box[3] - r->box[1] + 1;
}

bool isSequence(uint16_t code) {
    uint8_t buffer[32];
    return sizeSequenceCode(code, buffer) == 1;
}

int32_t atLeast10(int32_t v) {
    return std::max<int32_t>(v, 10);
}

/* A group of boxes on one side of the alignment. */
struct Group {
    std::vector<RECG *> boxes;
    int32_t left() const { return boxes.front()->box[0]; }
    int32_t right() const {
        int32_t r = boxes.front()->box[2];
        for (const RECG *b : boxes) r = std::max(r, b->box[2]);
        return r;
    }
    int32_t jointHeight() const {
        int32_t top = boxes.front()->box[1], bottom = boxes.front()->box[3];
        for (const RECG *b : boxes) {
            top = std::min(top, b->box[1]);
            bottom = std::max(bottom, b->box[3]);
        }
        return bottom - top + 1;
    }
};

/* The new box takes over everything the old box read. */
void takeOldReading(RECG *fresh, const RECG *old) {
    for (int i = 0; i < 4; ++i) fresh->box[i] = old->box[i];
    std::copy(old->code, old->code + 10, fresh->code);
    std::copy(old->dist, old->dist + 10, fresh->dist);
    std::copy(old->candFlag, old->candFlag + 10, fresh->candFlag);
    fresh->candCount = old->candCount;
    fresh->PASS = old->PASS == SEG_PASS_MERGED ? SEG_PASS_UNDECIDED : old->PASS;
    fresh->recgWordA = old->recgWordA;
    fresh->recgWordB = old->recgWordB;
    fresh->attr = old->attr;
    fresh->score = old->score;
    fresh->outCode = old->outCode;
}

/* One new box against one old box: +1 G, +1 V as the group counts and votes. */
void compareSingle(const LineCodeSet &k, const LINE_FLD *line, RECG *fresh, const RECG *old, int *G,
                   int *V) {
    const uint16_t nc = fresh->code[0], oc = old->code[0];
    if (k.isRunSymbol(nc) && k.isRunSymbol(oc)) {
        if (nc != oc && promoteCandCode(fresh, oc) != 0) {
            ++*G;
            ++*V;
        }
        return;
    }
    if (nc == oc) return;
    int32_t wd = 0, hdNew = 0, hdOld = 0;
    getRecgSizeDeviation(line, fresh, &wd, &hdNew);
    getRecgSizeDeviation(line, old, &wd, &hdOld);
    const int64_t newPenalty =
        2 * std::max(0, fresh->dist[0] - 800) * static_cast<int64_t>(atLeast10(hdNew));
    const int64_t oldPenalty =
        std::max(0, old->dist[0] - 900) * static_cast<int64_t>(atLeast10(hdOld));
    const bool keptPair = k.runPairExceptions && ((k.is(nc, 0x8285) && k.is(oc, 0x828F)) ||
                                                  (k.is(nc, 0x8294) && k.is(oc, 0x828C)));
    if (newPenalty > oldPenalty || keptPair) {
        takeOldReading(fresh, old);
        return;
    }
    ++*G;
}

/* Mean penalty x deviation x 1.05^count of a side. */
double sideProduct(const LINE_FLD *line, const Group &g, int32_t base, int factor) {
    double penalty = 0;
    int32_t worstH = 0, worstW = 0;
    for (const RECG *r : g.boxes) {
        penalty += factor * std::max(0, r->dist[0] - base);
        int32_t wd = 0, hd = 0;
        getRecgSizeDeviation(line, r, &wd, &hd);
        worstH = std::max(worstH, hd);
        worstW = std::max(worstW, wd);
    }
    penalty /= static_cast<double>(g.boxes.size());
    const double deviation = atLeast10(worstH) + atLeast10(worstW) / 4.0;
    return penalty * deviation * std::pow(1.05, static_cast<double>(g.boxes.size()));
}

void compareSeveral(const LINE_FLD *line, const Group &fresh, const Group &old, int *G, int *V) {
    const int n = static_cast<int>(fresh.boxes.size());
    *G += n;
    const bool stacked = hasStackedOrNestedBoxes(fresh.boxes.front(), fresh.boxes.back()) == 1;
    const bool sameColumns = fresh.left() == old.left() && fresh.right() == old.right() &&
                             fresh.jointHeight() < old.jointHeight();
    const bool splitNarrow = n > 3 && width(old.boxes.front()) < 1.2 * old.jointHeight();
    if (stacked || sameColumns || splitNarrow) {
        *V += 2 * n;
        return;
    }
    if (sideProduct(line, fresh, 800, 2) > sideProduct(line, old, 900, 1)) *V += n;
}

/* The run's union rectangle. */
void unionBox(const RECG *first, const RECG *last, int32_t box[4]) {
    box[0] = first->box[0];
    box[1] = first->box[1];
    box[2] = first->box[2];
    box[3] = first->box[3];
    for (const RECG *r = first;; r = r->Np) {
        box[0] = std::min(box[0], r->box[0]);
        box[1] = std::min(box[1], r->box[1]);
        box[2] = std::max(box[2], r->box[2]);
        box[3] = std::max(box[3], r->box[3]);
        if (r == last) break;
    }
}

/* A lone box too thin or too flat to be read as a run. */
bool skipsLoneBox(const LINE_FLD *line, const RECG *r) {
    const int32_t w = width(r), h = height(r);
    const int32_t charW = line->lineWord[LINE_CHAR_W], charH = line->lineWord[LINE_CHAR_H];
    if (h - 1 >= 3 * w && 3 * w < charW) return true;
    if (3 * w < h && 3 * w < charW) return true;
    return 4 * h < w && 4 * h < charH;
}

struct Thresholds {
    int32_t t1, t2;
};

bool startsRun(const LineCodeSet &k, const RECG *q, const Thresholds &t) {
    const uint16_t c = q->code[0];
    return isAlnumClass(k, c) ? q->dist[0] > t.t1 : q->dist[0] >= t.t2;
}

/* A numbered symbol read within T2 between two letters or digits. */
bool startsAfter(const LineCodeSet &k, const RECG *q, const RECG *head, const Thresholds &t) {
    const uint16_t c = q->code[0];
    return k.isNumberedSymbol(c) && q->dist[0] < t.t2 && q->Bp != head && q->Np != head &&
           isAlnumClass(k, q->Bp->code[0]) && isAlnumClass(k, q->Np->code[0]);
}

/* Whether a neighbour joins the run. */
bool joins(const LineCodeSet &k, const RECG *n, const RECG *head, const RECG *prevEnd,
           int32_t lastEnd, int32_t gap, int32_t reach, const Thresholds &t) {
    return n != head && n->PASS != SEG_PASS_SMALL_LOW && n != prevEnd && gap <= reach &&
           n->box[0] >= lastEnd && (isAlnumClass(k, n->code[0]) || n->dist[0] >= t.t1);
}

}  // namespace

extern "C" {

int meanKanjiKanaDist(const FLD *fld, int16_t *mean, int16_t *count) {
    return eng::meanKanjiKanaDistIn(eng::lineCodeSet(), fld, mean, count);
}

int lineDistStats(const LINE_FLD *line, int16_t *mean, int16_t *count) {
    return eng::lineDistStatsIn(eng::lineCodeSet(), line, mean, count);
}

int compareRunReadings(LINE_FLD *line, RECG *fresh, RECG *first, RECG *last) {
    return eng::compareRunReadingsIn(eng::lineCodeSet(), line, fresh, first, last);
}

int rerecognizeLatinLine(FLD *fld, LINE_FLD *line, CPict *page, int16_t fieldMean) {
    return eng::rerecognizeLatinLineIn(eng::lineCodeSet(), fld, line, page, fieldMean);
}

}  // extern "C"

int eng::meanKanjiKanaDistIn(const LineCodeSet &k, const FLD *fld, int16_t *mean, int16_t *count) {
    int64_t sum = 0;
    int32_t n = 0;
    if (fld != nullptr && fld->Lp != nullptr) {
        for (const LINE_FLD *line = fld->Lp->Np; line != fld->Lp; line = line->Np) {
            int64_t s = 0;
            int32_t c = 0;
            if (!hasLinkedRecords(line->Rp)) continue;
            for (const RECG *r = line->Rp->Np; r != line->Rp; r = r->Np) {
                if (!isKanjiOrKana(k, r->code[0]) || r->dist[0] > kDistCap) continue;
                s += r->dist[0];
                ++c;
            }
            sum += s;
            n += c;
        }
    }
    if (n > 0 && n <= 2 && sum / n > kFewMean) sum = n = 0;
    if (mean != nullptr) *mean = static_cast<int16_t>(n > 0 ? sum / n : 0);
    if (count != nullptr) *count = static_cast<int16_t>(std::min<int32_t>(n, INT16_MAX));
    return ENG_OK;
}

int eng::lineDistStatsIn(const LineCodeSet &k, const LINE_FLD *line, int16_t *mean,
                         int16_t *count) {
    if (line == nullptr || mean == nullptr || count == nullptr) return ENG_OK;
    int64_t sum = 0;
    int32_t n = 0;
    kanjiKanaSums(k, line->Rp, &sum, &n);
    if (n == 0) return ENG_OK;
    const int64_t total = sum + static_cast<int64_t>(*count) * *mean;
    const int32_t all = n + *count;
    *mean = static_cast<int16_t>(total / all);
    *count = static_cast<int16_t>(std::min<int32_t>(all, INT16_MAX));
    return ENG_OK;
}

extern "C" {

int getRecgSizeDeviation(const LINE_FLD *line, const RECG *recg, int32_t *widthDev,
                         int32_t *heightDev) {
    if (widthDev != nullptr) *widthDev = 0;
    if (heightDev != nullptr) *heightDev = 0;
    if (line == nullptr || recg == nullptr || widthDev == nullptr || heightDev == nullptr)
        return ENG_OK;
    const uint16_t code = recg->code[0];
    int32_t nw = width(recg), nh = height(recg);
    if (!isSequence(code)) {
        nw = scaleByCodeWidth(code, nw);
        nh = scaleByCodeHeight(code, nh);
    }
    const int32_t charW = line->lineWord[LINE_CHAR_W], charH = line->lineWord[LINE_CHAR_H];
    *widthDev = charW != 0 ? std::abs(nw - charW) * 100 / charW : 0;
    *heightDev = charH != 0 ? std::abs(nh - charH) * 100 / charH : 0;
    return ENG_OK;
}

int hasStackedOrNestedBoxes(const RECG *first, const RECG *last) {
    if (first == nullptr || last == nullptr) return 0;
    std::vector<const RECG *> run;
    for (const RECG *r = first;; r = r->Np) {
        run.push_back(r);
        if (r == last || run.size() > 4096) break;
    }
    for (size_t i = 0; i < run.size(); ++i) {
        for (size_t j = i + 1; j < run.size(); ++j) {
            const int32_t *a = run[i]->box, *b = run[j]->box;
            const bool overlapX = a[0] <= b[2] && b[0] <= a[2];
            const bool above = a[3] < b[1] || b[3] < a[1];
            if (overlapX && above) return 1;
            const bool aInB = a[0] >= b[0] && a[1] >= b[1] && a[2] <= b[2] && a[3] <= b[3];
            const bool bInA = b[0] >= a[0] && b[1] >= a[1] && b[2] <= a[2] && b[3] <= a[3];
            if (aInB || bInA) return 1;
        }
    }
    return 0;
}

}  // extern "C"

int eng::compareRunReadingsIn(const LineCodeSet &k, LINE_FLD *line, RECG *fresh, RECG *first,
                              RECG *last) {
    if (!hasLinkedRecords(fresh) || first == nullptr || last == nullptr) return 0;
    std::vector<RECG *> news, olds;
    for (RECG *r = fresh->Np; r != fresh; r = r->Np) news.push_back(r);
    for (RECG *r = first;; r = r->Np) {
        olds.push_back(r);
        if (r == last) break;
    }
    int G = 0, V = 0;
    size_t i = 0, j = 0;
    while (i < news.size() && j < olds.size()) {
        Group n{{news[i++]}}, o{{olds[j++]}};
        // The lagging side takes its next box until the right edges meet (within a pixel).
        while (std::abs(n.right() - o.right()) > 1) {
            if (n.right() < o.right() && i < news.size()) {
                n.boxes.push_back(news[i++]);
            } else if (o.right() < n.right() && j < olds.size()) {
                o.boxes.push_back(olds[j++]);
            } else {
                break;
            }
        }
        // What one side has left after the other ran out joins the last group.
        if (j >= olds.size())
            while (i < news.size()) n.boxes.push_back(news[i++]);
        if (i >= news.size())
            while (j < olds.size()) o.boxes.push_back(olds[j++]);
        if (n.boxes.size() == 1 && o.boxes.size() == 1)
            compareSingle(k, line, n.boxes[0], o.boxes[0], &G, &V);
        else
            compareSeveral(line, n, o, &G, &V);
    }
    return G >= 2 * V ? 1 : 0;
}

int eng::rerecognizeLatinLineIn(const LineCodeSet &k, FLD *fld, LINE_FLD *line, CPict *page,
                                int16_t fieldMean) {
    if (fld == nullptr || line == nullptr || !hasLinkedRecords(line->Rrp)) return ENG_OK;
    RECG *head = line->Rrp;
    if (eng::classifier.lineRecgMode == 1 && fld->mode.modeSpareA != 1) {
        bool any = false;
        for (const RECG *r = head->Np; r != head && !any; r = r->Np)
            any = isLetterOrDigit(k, r->code[0]);
        if (!any) return ENG_OK;
    }
    const int32_t t1 = std::max<int32_t>(line->lineWord[LINE_RELIABLE_DIST], fieldMean);
    const Thresholds t{t1, t1 * 13 / 10};
    const int32_t reach = line->lineWord[LINE_CHAR_W] / 2;
    int32_t lastEnd = line->box[0];
    const RECG *prevEnd = nullptr;
    for (RECG *q = head->Np; q != head; q = q->Np) {
        if (q->box[0] < lastEnd) continue;
        RECG *start = nullptr;
        if (startsRun(k, q, t)) {
            start = q;
        } else if (startsAfter(k, q, head, t)) {
            start = q->Np;
        } else {
            continue;
        }
        RECG *s = start, *e = start;
        while (joins(k, s->Bp, head, prevEnd, lastEnd, s->box[0] - s->Bp->box[2] - 1, reach, t))
            s = s->Bp;
        while (joins(k, e->Np, head, prevEnd, lastEnd, e->Np->box[0] - e->box[2] - 1, reach, t))
            e = e->Np;
        int32_t box[4];
        unionBox(s, e, box);
        q = e;
        if (s == e && skipsLoneBox(line, s)) continue;
        lastEnd = box[2];
        prevEnd = e;
        RECG *fresh = nullptr;
        const int status =
            recogRectToRecgList(page, box[0], box[1], box[2], box[3], &fld->mode, &fresh);
        if (status != ENG_OK || !hasLinkedRecords(fresh) ||
            compareRunReadingsIn(k, line, fresh, s, e) != 1) {
            freeRecgList(&fresh);
            continue;
        }
        if (splitWideSymbolBoxes(&eng::classifier.page, line, fresh, fresh->Np) != ENG_OK) {
            freeRecgList(&fresh);
            return ENG_OK;
        }
        refineRecgCuts(&eng::classifier.page, line, fresh, fresh->Np);
        RECG *after = e->Np;
        if (s != e) {
            freeRecgRun(s->Np, after);
            s->Np = after;
            after->Bp = s;
        }
        RECG *lastNew = fresh->Bp;
        replaceRecgByChain(s, &fresh, head);
        freeRecgList(&fresh);
        prevEnd = lastNew;
        q = lastNew;
    }
    return ENG_OK;
}
