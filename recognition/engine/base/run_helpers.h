/*
 * run_helpers.h: small pieces shared by the run-length analysis sources.
 *
 *   eng::mmPixels, eng::tenthsPixels      millimetres (tenths) to pixels at a resolution
 *   eng::centreX, eng::centreY            centre of a box as the component sorts take it
 *   eng::growBox, eng::boxesMeet          boxes of runs, components and candidates
 *   eng::stableSortList                   a stable sort of a singly linked list by a key
 *   eng::deleteRunCompsIf                 components deleted by a rule
 *   eng::deleteLineCandsIf                candidates deleted by a rule, each with its run state
 *   eng::cellDeviation                    distance of a position from the nearest cell border
 *   eng::TurnedBox                        a turned context's box in page coordinates
 *   eng::freeCandBins, eng::releaseCand   a candidate's bins; a candidate unlinked already
 *   eng::releaseCompRuns                  a component's run links and the runs it owns
 */
#ifndef ENOMEN_RUN_HELPERS_H
#define ENOMEN_RUN_HELPERS_H

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/run_analysis_stage.h"
#include "vktalloc9.h"

namespace eng {

/* Releases a component's run links and the runs of state 4 it owns (runs null). */
void releaseCompRuns(RUN_COMP *comp);
/* Releases the bin cells and the bin table of one candidate (bins null). */
void freeCandBins(LINE_CAND *cand);
/* Releases an unlinked candidate: its run links, its bins and the record. */
void releaseCand(LINE_CAND *cand);

/* n millimetres at a resolution: n x resolution x 0.0393701 pixels, not truncated. */
inline double mmPixels(double mm, int16_t resolution) {
    return mm * resolution * 0.0393701;
}
/* n tenths of a millimetre in pixels. */
inline double tenthsPixels(double tenths, int16_t resolution) {
    return mmPixels(tenths * 0.1, resolution);
}

template <class Box>
inline int32_t centreX(const Box *b) {
    return (b->x1 - b->x0 + 1) / 2 + b->x0;
}
template <class Box>
inline int32_t centreY(const Box *b) {
    return (b->y1 - b->y0 + 1) / 2 + b->y0;
}

/* Widens a box to hold another. */
template <class Box, class Other>
inline void growBox(Box *b, const Other *o) {
    b->x0 = std::min(b->x0, o->x0);
    b->x1 = std::max(b->x1, o->x1);
    b->y0 = std::min(b->y0, o->y0);
    b->y1 = std::max(b->y1, o->y1);
}

/* True when the boxes overlap once the first is widened by dx columns and dy rows. */
template <class A, class B>
inline bool boxesMeet(const A *a, const B *b, int32_t dx = 0, int32_t dy = 0) {
    return b->x1 + dx >= a->x0 && a->x1 + dx >= b->x0 && b->y1 + dy >= a->y0 && a->y1 + dy >= b->y0;
}

/* Sorts a null-terminated list through its next links by ascending key, equal keys keeping
 * their order; returns the new head. */
template <class Node, class Key>
Node *stableSortList(Node *head, Key key) {
    std::vector<Node *> nodes;
    for (Node *n = head; n != nullptr; n = n->next) nodes.push_back(n);
    if (nodes.size() < 2) return head;
    std::stable_sort(nodes.begin(), nodes.end(),
                     [&](const Node *a, const Node *b) { return key(a) < key(b); });
    for (size_t i = 0; i + 1 < nodes.size(); ++i) nodes[i]->next = nodes[i + 1];
    nodes.back()->next = nullptr;
    return nodes.front();
}

/* Unlinks and releases (clearRunComp, FREE) every component for which drop(comp) holds. */
template <class Drop>
void deleteRunCompsIf(RunCompStruct *ctx, Drop drop) {
    RUN_COMP *prev = nullptr;
    RUN_COMP *c = ctx->comps;
    while (c != nullptr) {
        RUN_COMP *next = c->next;
        if (drop(c)) {
            (prev == nullptr ? ctx->comps : prev->next) = next;
            clearRunComp(c);
            FREE(c, 0);
        } else {
            prev = c;
        }
        c = next;
    }
}

/* Deletes (deleteLineCand) every candidate for which state(cand) is 0 or more, giving its runs
 * that state; a negative answer keeps the candidate. Candidates are tested in list order. */
template <class State>
void deleteLineCandsIf(RunCompStruct *ctx, State state) {
    LINE_CAND *prev = nullptr;
    LINE_CAND *c = ctx->lineCands;
    while (c != nullptr) {
        LINE_CAND *next = c->next;
        const int s = state(c);
        if (s >= 0) {
            deleteLineCand(ctx, prev, c, static_cast<uint8_t>(s));
        } else {
            prev = c;
        }
        c = next;
    }
}

/*
 * How far, in cell pitches, a position lies from the nearest cell border: |t - trunc(t) - 0.5|
 * with t = offset / pitch + 0.5. For t at or above 0 this is the distance from the nearest
 * border n x pitch, taken as |offset - n x pitch| / pitch so that an offset of exactly 0.145
 * pitches from any border comes out as 0.145, not a rounding error above it; below 0 the formula
 * gives more than half a pitch.
 */
inline double cellDeviation(double offset, double pitch) {
    const double t = offset / pitch + 0.5;
    if (t < 0) return std::fabs(t - std::trunc(t) - 0.5);
    const double n = std::floor(t);
    return std::fabs(offset - n * pitch) / pitch;
}

/* A box of a turned context (x' across, y' along) in page coordinates, W being the turned
 * context's imageWidth (the page height): columns y0'..y1', rows W - 1 - x1' .. W - 1 - x0'. */
struct TurnedBox {
    int32_t x0, x1, y0, y1;
    template <class Box>
    TurnedBox(const Box *b, int32_t w)
        : x0(b->y0), x1(b->y1), y0(w - 1 - b->x1), y1(w - 1 - b->x0) {}
};

}  // namespace eng

#endif
