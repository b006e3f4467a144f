/*
 * engine_state.h: the engine frame's process-wide state, in one place.
 *
 *   Frame state          eng::frame (data folder, switches)
 *   Kept lists           pageRuledLines, keptRuledLinesB, keptRuledLinesC, segKeptRecgList
 *   Line tangents        lineTanTable, initLineTanTable
 *
 * The state is unguarded: one recognition runs at a time per process. InitRecgLibrary and
 * TerminateRecgLibrary set and reset all of it.
 */
#ifndef ENOMEN_ENGINE_STATE_H
#define ENOMEN_ENGINE_STATE_H

#include "enomen_records.h"

/* Entries of the line tangent table: tan(i degrees) for i = 0 to 40. */
#define LINE_TAN_ENTRIES 41

#ifdef __cplusplus
extern "C" {
#endif

/* The three kept ruled-line pairs of the stages; the first is the page's (setOneField hands it
 * to the field layout). */
extern RuledLinePair pageRuledLines;
extern RuledLinePair keptRuledLinesB;
extern RuledLinePair keptRuledLinesC;

/* The RECG list the character segmentation keeps between calls (nodes in the RECG pool). */
extern RECG *segKeptRecgList;

/* tan(i degrees), read by the line-cut and character-image builders. */
extern double lineTanTable[LINE_TAN_ENTRIES];
/* Fills lineTanTable. */
void initLineTanTable(void);

#ifdef __cplusplus
}

namespace eng {

struct FrameState {
    char *folder = nullptr; /* kept data folder, ending in "/"; null when not started */
    int postalDicSts = 0;   /* 1: post-correction uses the postal dictionaries */
    int winCallSts = 1;     /* stored for the caller only */
};

extern FrameState frame;

/* Empties the six kept ruled-line heads, the segmentation's kept list and the result history
 * (without freeing: their nodes go with the pools). */
void clearKeptLists();

}  // namespace eng
#endif

#endif
