/*
 * run_components.cpp: connected components of the runs of a context, by flood fill over the
 * touching lists.
 *
 *   Making      newRunCompFromRun, addRunToRunComp, growRunCompFromRun,
 *               growRunCompFromRunUnmarked, buildRunCompsFromPairs, buildRunCompsFromFreeRuns,
 *               buildRunCompsAroundLineCands
 *   Releasing   clearRunComp, freeRunCompList, eng::releaseCompRuns
 *   Refreshing  rebuildRunCompRuns, markRunCompsTouchingLines
 *
 * The flood fill goes breadth first by waves. The next wave grows as needed, so a component is
 * always filled in one call and no queued run is left behind.
 */
#include "enomen.h"
#include "run_helpers.h"
#include "run_pools.h"
#include "base/run_analysis_stage.h"

namespace {

// A growing array of runs (CALLOC, so tests can make it fail).
class Wave {
public:
    Wave() = default;
    Wave(const Wave &) = delete;
    Wave &operator=(const Wave &) = delete;
    ~Wave() { FREE(items_, 0); }

    bool push(RUN_NODE *run) {
        if (count_ == capacity_) {
            const int32_t grown = capacity_ == 0 ? 256 : capacity_ * 2;
            void *items = REALLOC(items_, static_cast<unsigned long>(grown) * sizeof(RUN_NODE *));
            if (items == nullptr) return false;
            items_ = static_cast<RUN_NODE **>(items);
            capacity_ = grown;
        }
        items_[count_++] = run;
        return true;
    }
    int32_t count() const { return count_; }
    RUN_NODE *operator[](int32_t i) const { return items_[i]; }
    void clear() { count_ = 0; }
    void swap(Wave &o) {
        std::swap(items_, o.items_);
        std::swap(count_, o.count_);
        std::swap(capacity_, o.capacity_);
    }

private:
    RUN_NODE **items_ = nullptr;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
};

// Queues the free runs of a touching list (marked: their state becomes 9, so each is queued
// once).
bool queueFree(const RUN_LINK *l, Wave &next, bool marked) {
    for (; l != nullptr; l = l->next) {
        if (l->run->state != RUN_FREE) continue;
        if (marked) l->run->state = RUN_ASIDE;
        if (!next.push(l->run)) return false;
    }
    return true;
}

/*
 * Adds to comp every run reached from start. Marked: runs of state 0 and 9 are added, queued
 * runs get state 9 and every run of a wave walks its lists. Unmarked: only runs of state 0 are
 * added and only the start run and the runs just added walk their lists, since a run may be
 * queued more than once. 1 or -111.
 */
int fill(RUN_NODE *start, RUN_COMP *comp, bool marked) {
    Wave wave, next;
    if (!wave.push(start)) return ENG_ERR_MEMORY;
    bool first = true;
    while (wave.count() > 0) {
        next.clear();
        for (int32_t i = 0; i < wave.count(); ++i) {
            RUN_NODE *r = wave[i];
            bool walk = first || marked;
            if (r->state == RUN_FREE || (marked && r->state == RUN_ASIDE)) {
                if (addRunToRunComp(r, comp) != ENG_OK) return ENG_ERR_MEMORY;
                walk = true;
            }
            if (walk &&
                (!queueFree(r->above, next, marked) || !queueFree(r->below, next, marked))) {
                return ENG_ERR_MEMORY;
            }
        }
        wave.swap(next);
        first = false;
    }
    return ENG_OK;
}

// A component seeded with the run, of the kind, filled (marked) and pushed on the list.
int newFilledComp(RUN_NODE *run, uint8_t kind, RUN_COMP **list) {
    if (newRunCompFromRun(run, list) != ENG_OK) return ENG_ERR_MEMORY;
    (*list)->kind = kind;
    return fill(run, *list, true);
}

// Components of the free runs of one touching list of a line run, up to the first line run.
int compsOfList(const RUN_LINK *l, uint8_t kind, RUN_COMP **list) {
    for (; l != nullptr; l = l->next) {
        if (l->run->state == RUN_IN_LINE) break;
        if (l->run->state == RUN_FREE && newFilledComp(l->run, kind, list) != ENG_OK) {
            return ENG_ERR_MEMORY;
        }
    }
    return ENG_OK;
}

}  // namespace

namespace eng {

void releaseCompRuns(RUN_COMP *comp) {
    for (RUN_LINK *l = comp->runs; l != nullptr; l = l->next) {
        if (l->run->state == RUN_OWNED) FREE(l->run, 0);
    }
    freeRunLinks(comp->runs);
}

}  // namespace eng

/* newRunCompFromRun: -111 when the record or its link cannot be had (nothing stays). */
int newRunCompFromRun(RUN_NODE *run, RUN_COMP **list) {
    if (run == nullptr || list == nullptr) return ENG_ERR_PARAM;
    RUN_COMP *comp = eng::recordOfRun<RUN_COMP>(run, RUN_IN_COMP);
    if (comp == nullptr) return ENG_ERR_MEMORY;
    comp->next = *list;
    *list = comp;
    return ENG_OK;
}

int addRunToRunComp(RUN_NODE *run, RUN_COMP *comp) {
    if (run == nullptr || comp == nullptr) return ENG_ERR_PARAM;
    if (!eng::pushRunLink(&comp->runs, run)) return ENG_ERR_MEMORY;
    run->state = RUN_IN_COMP;
    eng::growBox(comp, run);
    return ENG_OK;
}

/*
 * growRunCompFromRun
 *   in: run, the start (added when its state is 0 or 9); comp, the component that takes the runs
 *   Return: null; the fill is complete, or it stopped when memory ran out
 * Notes:
 *   1. Kept with its result for callers that repeat the call until null: the wave list grows,
 *      so every reachable run is taken in the first call.
 */
RUN_NODE *growRunCompFromRun(RUN_NODE *run, RUN_COMP *comp) {
    if (run != nullptr && comp != nullptr) fill(run, comp, true);
    return nullptr;
}

int growRunCompFromRunChecked(RUN_NODE *run, RUN_COMP *comp) {
    if (run == nullptr || comp == nullptr) return ENG_ERR_PARAM;
    return fill(run, comp, true);
}

RUN_NODE *growRunCompFromRunUnmarked(RUN_NODE *run, RUN_COMP *comp) {
    if (run != nullptr && comp != nullptr) fill(run, comp, false);
    return nullptr;
}

/* buildRunCompsFromPairs: in pair order; the components built stay in comps on -111. */
int buildRunCompsFromPairs(RunCompStruct *ctx) {
    if (ctx == nullptr) return ENG_ERR_PARAM;
    for (RUN_PAIR *p = ctx->pairs; p != nullptr; p = p->next) {
        if (p->upper->state != RUN_FREE || p->lower->state != RUN_FREE) continue;
        if (newFilledComp(p->upper, RUN_COMP_PLAIN, &ctx->comps) != ENG_OK) return ENG_ERR_MEMORY;
    }
    return ENG_OK;
}

int buildRunCompsFromFreeRuns(RunCompStruct *ctx) {
    if (ctx == nullptr) return ENG_ERR_PARAM;
    for (RUN_NODE *r = ctx->runs; r != nullptr; r = r->next) {
        if (r->state == RUN_FREE && newRunCompFromRun(r, &ctx->comps) != ENG_OK) {
            return ENG_ERR_MEMORY;
        }
    }
    return ENG_OK;
}

/*
 * buildRunCompsAroundLineCands: for every run of every candidate, the free runs of its above list
 * become flood-filled components of kind 2 (a line lies below them), those of its below list of
 * kind 1; each list is walked up to its first line run.
 */
int buildRunCompsAroundLineCands(RunCompStruct *ctx) {
    if (ctx == nullptr) return ENG_ERR_PARAM;
    for (LINE_CAND *c = ctx->lineCands; c != nullptr; c = c->next) {
        for (RUN_LINK *l = c->runs; l != nullptr; l = l->next) {
            if (compsOfList(l->run->above, RUN_COMP_LINE_BELOW, &ctx->comps) != ENG_OK ||
                compsOfList(l->run->below, RUN_COMP_LINE_ABOVE, &ctx->comps) != ENG_OK) {
                return ENG_ERR_MEMORY;
            }
        }
    }
    return ENG_OK;
}

/* clearRunComp: the record itself stays; its callers release it next. */
void clearRunComp(RUN_COMP *comp) {
    if (comp == nullptr) return;
    eng::releaseCompRuns(comp);
    eng::freeCells(comp->refsTop);
    eng::freeCells(comp->refsBottom);
    eng::freeCells(comp->refsLeft);
    eng::freeCells(comp->refsRight);
    eng::freeChain(comp->ownRuns);
}

void freeRunCompList(RunCompStruct *ctx) {
    if (ctx == nullptr) return;
    while (ctx->comps != nullptr) {
        RUN_COMP *next = ctx->comps->next;
        clearRunComp(ctx->comps);
        FREE(ctx->comps, 0);
        ctx->comps = next;
    }
}

/*
 * rebuildRunCompRuns
 * Notes:
 *   1. A run whose link cannot be had stays on ownRuns, so it is still released with its
 *      component.
 */
void rebuildRunCompRuns(RunCompStruct *ctx) {
    if (ctx == nullptr) return;
    for (RUN_COMP *c = ctx->comps; c != nullptr; c = c->next) {
        eng::freeCells(c->refsTop);
        eng::freeCells(c->refsBottom);
        eng::freeCells(c->refsLeft);
        eng::freeCells(c->refsRight);
        RUN_NODE *own = c->ownRuns;
        c->ownRuns = nullptr;
        while (own != nullptr) {
            RUN_NODE *next = own->next;
            own->above = nullptr;
            own->below = nullptr;
            own->next = nullptr;
            if (addRunToRunComp(own, c) == ENG_OK) {
                own->state = RUN_OWNED;
            } else {
                own->next = c->ownRuns;
                c->ownRuns = own;
            }
            own = next;
        }
    }
}

void markRunCompsTouchingLines(RunCompStruct *ctx) {
    if (ctx == nullptr) return;
    for (RUN_COMP *c = ctx->comps; c != nullptr; c = c->next) {
        uint8_t kind = RUN_COMP_PLAIN;
        for (const RUN_LINK *l = c->runs; l != nullptr; l = l->next) {
            const RUN_NODE *r = l->run;
            if (r->above != nullptr && r->above->run->state == RUN_IN_LINE) kind |= 1;
            if (r->below != nullptr && r->below->run->state == RUN_IN_LINE) kind |= 2;
        }
        c->kind = kind;
    }
}
