/*
 * seg_internal.h: what the sources of the horizontal segmentation share among themselves.
 *
 *   Parameters     eng::segParam, eng::kVerticalTextDirection
 *   Records        eng::recgWidth, eng::firstDist, eng::isUndecided, eng::resetTransientPass,
 *                  eng::listHasRecords, eng::noSimpleShape, eng::emptySegCache
 *   Chain editing  eng::detachRecgNeighbour, eng::freeRecgAlternatives, eng::listHeadOf
 *   Kinds          eng::isKanjiCode, eng::isLatinField
 */
#ifndef ENOMEN_SEG_INTERNAL_H
#define ENOMEN_SEG_INTERNAL_H

#include <algorithm>

#include "engine_state.h"
#include "enomen_lists.h"
#include "enomen_records.h"
#include "rects.h"
#include "segmentation/segmentation_stage.h"
#include "classifiers/classifiers_stage.h"

namespace eng {

/* The writing direction handed to the recognition of a box of a vertical line (1 horizontal
 * text, 2 vertical text, 3 both). */
constexpr int16_t kVerticalTextDirection = 2;

/* A working per-cent slot of the segmentation parameters. */
inline int32_t segParam(int slot) {
    return segParams[slot];
}

/* True when the list whose head is head holds at least one record. */
inline bool listHasRecords(const RECG *head) {
    return head != nullptr && head->Np != head;
}
inline int32_t firstDist(const RECG *r) {
    return r->dist[0];
}
/* The candidates from the first up to the first whose distance is above 2000 hold no simple
 * shape. */
inline bool noSimpleShape(const RECG *r) {
    const int count = std::min<int>(r->candCount, 10);
    for (int i = 0; i < count && r->dist[i] <= 2000; ++i) {
        if (isCodeUnflaggedForCut(r->code[i]) == 0) return false;
    }
    return true;
}
/* Empties the recognition cache of the line cutting (segKeptRecgList). */
inline void emptySegCache() {
    freeRecgList(&segKeptRecgList);
}
/* PASS -1 or a transient mark above 1004. */
inline bool isUndecided(const RECG *r) {
    return r->PASS == SEG_PASS_UNDECIDED || r->PASS > SEG_PASS_TRANSIENT;
}
/* Every PASS above 1004 of the list back to -1. */
inline void resetTransientPass(RECG *head) {
    for (RECG *r = head->Np; r != head; r = r->Np) {
        if (r->PASS > SEG_PASS_TRANSIENT) r->PASS = SEG_PASS_UNDECIDED;
    }
}

/* Level-1 and level-2 kanji. */
inline bool isKanjiCode(uint16_t code) {
    return (code >= 0x889F && code <= 0x9872) || (code >= 0x989F && code <= 0xEA9E);
}
/* Latin fields: character kind 1 or 33 to 36. */
inline bool isLatinField(const fmode *mode) {
    return mode->charKind == 1 || (mode->charKind >= 33 && mode->charKind <= 36);
}

/* Detach rule of a splice's neighbour: alternatives freed, Dp null, PASS -1 unless 5. */
void detachRecgNeighbour(RECG *r, RECG *head);
/* Frees r's ring (PASS 60) or chain and clears its Dp; head is r's list head. */
void freeRecgAlternatives(RECG *r, RECG *head);
/* The head of the list r lies in (the record with box -1, -1, -1, -1); null when none. */
RECG *listHeadOf(RECG *r);

}  // namespace eng

#endif
