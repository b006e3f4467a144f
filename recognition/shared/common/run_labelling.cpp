/*
 * run_labelling.cpp: the one-pass run labelling shared by both component labellers.
 *
 *   Steps        engine_common::appendEngineRunSeg, startRunComponent, freeRunSegList,
 *                scaleBoxRect
 *   Labelling    engine_common::labelRuns
 *   Private      matchRow, finishComponent, finishRow, finishAll, removeMassSpecks
 */
#include "run_labelling.h"

#include <algorithm>
#include <utility>

#include "bit_rows.h"
#include "box_source.h"
#include "common_boxes.h"
#include "common_status.h"
#include "ring_list.h"

namespace engine_common {

namespace {

using SegRing = eng::Ring<RUN_SEG, &RUN_SEG::next, &RUN_SEG::prev>;

// Width plus height of a component.
inline int32_t componentSize(const RUN_SEG *c) {
    return (c->xTo - c->xFrom) + (c->yTo - c->yFrom) + 2;
}

RUN_SEG *takeRunNode() {
    return runNodePool().take();
}

// Takes a component out of the open ring and back to the pool.
void dropComponent(RUN_SEG *c) {
    SegRing::unlink(c);
    runNodePool().give(c);
}

// Makes every run of the current row (up to and with index i) and of the previous row (from
// index j on) that belongs to `from` belong to `to`. Earlier runs of the previous row are never
// looked at again.
void redirectRuns(LabelState &s, int32_t i, int32_t j, const RUN_SEG *from, RUN_SEG *to) {
    for (int32_t k = 0; k <= i; ++k) {
        if (s.cur[k].comp == from) s.cur[k].comp = to;
    }
    for (int32_t k = j; k < s.prevCount; ++k) {
        if (s.prev[k].comp == from) s.prev[k].comp = to;
    }
}

// Matches the runs of row y against the row above (both left to right): a run joins the
// component of every run it touches (diagonals included), merging components it links; a run
// that touches none starts a component.
int matchRow(LabelState &s, int32_t y) {
    int32_t i = 0;
    int32_t j = 0;
    while (i < s.curCount && j < s.prevCount) {
        RunEntry &c = s.cur[i];
        const RunEntry &p = s.prev[j];
        if (c.from <= p.to + 1 && c.to >= p.from - 1) {
            RUN_SEG *pc = p.comp;
            if (c.comp == nullptr) {
                c.comp = pc;
                pc->xFrom = std::min(pc->xFrom, c.from);
                pc->xTo = std::max(pc->xTo, c.to);
                pc->yTo = y;
                pc->pixelCount += c.to - c.from + 1;
                pc->open = 0;
            } else if (c.comp != pc) {
                RUN_SEG *cc = c.comp;
                cc->xFrom = std::min(cc->xFrom, pc->xFrom);
                cc->yFrom = std::min(cc->yFrom, pc->yFrom);
                cc->xTo = std::max(cc->xTo, pc->xTo);
                cc->yTo = y;
                cc->pixelCount += pc->pixelCount;
                redirectRuns(s, i, j, pc, cc);
                dropComponent(pc);
            }
        }
        if (c.to <= p.to) {
            if (c.comp == nullptr && startRunComponent(s, i, y) != kOk) return kMemory;
            ++i;
        } else {
            ++j;
        }
    }
    for (; i < s.curCount; ++i) {
        if (s.cur[i].comp == nullptr && startRunComponent(s, i, y) != kOk) return kMemory;
    }
    return kOk;
}

// A component that has ended: a box when it is large enough, else erased unless kept; either
// way it leaves the ring.
int finishComponent(LabelState &s, RUN_SEG *c) {
    const LabelRules &r = *s.rules;
    const int32_t size = componentSize(c);
    if (size >= r.minSize) {
        COMP_BOX *box = appendBox(s.list);
        if (box == nullptr) return kMemory;
        scaleBoxRect(box, c, r.scale);
        if (!r.carryCount) box->pixelCount = 0;
        ++s.kept;
        if (size / 5 < kSizeClasses) ++s.classes[size / 5];
    } else if (!r.keep) {
        clearBitRect(s.image, c->xFrom, c->yFrom, c->xTo, c->yTo);
    }
    dropComponent(c);
    return kOk;
}

// After the matching of a row: every component no run of the row joined is finished; the
// others are marked unfinished again for the next row.
int finishRow(LabelState &s) {
    if (s.open == nullptr) return kOk;
    for (RUN_SEG *c = s.open->next; c != s.open;) {
        RUN_SEG *next = c->next;
        if (c->open) {
            if (finishComponent(s, c) != kOk) return kMemory;
        } else {
            c->open = 1;
        }
        c = next;
    }
    return kOk;
}

// After the last row: every open component is finished; 0 as soon as the kept count reaches
// the maximum.
int finishAll(LabelState &s) {
    if (s.open == nullptr) return kOk;
    for (RUN_SEG *c = s.open->next; c != s.open;) {
        RUN_SEG *next = c->next;
        const int32_t before = s.kept;
        if (finishComponent(s, c) != kOk) return kMemory;
        if (s.kept != before && s.kept >= s.rules->maxCount) return 0;
        c = next;
    }
    return kOk;
}

// Floods of tiny specks: a size class of over 5000 kept components takes every box up to its
// limit with it.
void removeMassSpecks(LabelState &s) {
    static constexpr int32_t kLimits[3] = {4, 9, 14};
    const LabelRules &r = *s.rules;
    for (int k = 0; k < 3; ++k) {
        if (s.classes[k] <= 5000 || *s.list == nullptr) continue;
        COMP_BOX *head = *s.list;
        for (COMP_BOX *b = head->next; b != head; b = b->next) {
            const int32_t size = (b->box[2] - b->box[0] + 1) + (b->box[3] - b->box[1] + 1);
            if (size > kLimits[k]) continue;
            if (!r.keep) {
                clearBitRect(s.image, b->box[0] / r.scale, b->box[1] / r.scale, b->box[2] / r.scale,
                             b->box[3] / r.scale);
            }
            b = deleteBoxNode(b);
            --s.classes[k];
        }
    }
}

// Releases the run arrays and the open components (the pool itself when the rules say so).
void releaseRuns(LabelState &s) {
    scratchFree(s.prev);
    scratchFree(s.cur);
    s.prev = s.cur = nullptr;
    if (s.rules->freePool) {
        runNodePool().release();
        s.open = nullptr;
    } else {
        freeRunSegList(s);
    }
}

}  // namespace

RUN_SEG *appendEngineRunSeg(LabelState &state) {
    return SegRing::append(&state.open, takeRunNode);
}

int startRunComponent(LabelState &state, int32_t run, int32_t row) {
    RUN_SEG *c = appendEngineRunSeg(state);
    if (c == nullptr) return kMemory;
    RunEntry &r = state.cur[run];
    c->xFrom = r.from;
    c->yFrom = row;
    c->xTo = r.to;
    c->yTo = row;
    c->pixelCount = r.to - r.from + 1;
    c->open = 0;
    r.comp = c;
    return kOk;
}

void freeRunSegList(LabelState &state) {
    SegRing::freeAll(&state.open, [](RUN_SEG *c) { runNodePool().give(c); });
}

int scaleBoxRect(COMP_BOX *box, const RUN_SEG *comp, int32_t scale) {
    box->box[0] = comp->xFrom * scale;
    box->box[1] = comp->yFrom * scale;
    box->box[2] = comp->xTo * scale;
    box->box[3] = comp->yTo * scale;
    box->pixelCount = comp->pixelCount;
    return kOk;
}

int labelRuns(COMP_BOX **list, CPict *image, int32_t xFrom, int32_t yFrom, int32_t xTo, int32_t yTo,
              const LabelRules &rules) {
    LabelState s;
    s.list = list;
    s.image = image;
    s.rules = &rules;
    const size_t entries = static_cast<size_t>(xTo - xFrom) + 1;
    s.prev = static_cast<RunEntry *>(scratchCalloc(entries, sizeof(RunEntry)));
    s.cur = static_cast<RunEntry *>(scratchCalloc(entries, sizeof(RunEntry)));
    if (s.prev == nullptr || s.cur == nullptr || initRunNodePool() != kOk) {
        releaseRuns(s);
        freeBoxList(list);
        return kMemory;
    }
    int status = kOk;
    for (int32_t y = yFrom; y <= yTo && status == kOk; ++y) {
        std::swap(s.prev, s.cur);
        s.prevCount = s.curCount;
        s.curCount = 0;
        const unsigned char *row = image->data + static_cast<size_t>(y) * image->cje;
        forEachBlackRun(row, xFrom, xTo, [&s](int32_t from, int32_t to) {
            s.cur[s.curCount++] = {from, to, nullptr};
        });
        if (matchRow(s, y) != kOk || finishRow(s) != kOk) {
            status = kMemory;
        } else if (s.kept >= rules.maxCount) {
            status = 0;
        }
    }
    if (status == kOk) status = finishAll(s);
    releaseRuns(s);
    if (status != kOk) {
        freeBoxList(list);
        return status;
    }
    removeMassSpecks(s);
    return kOk;
}

}  // namespace engine_common
