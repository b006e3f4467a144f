/*
 * merge_close_groups_provisional.h: the engine's merge of blocks that lie inside another block's
 * rectangle grown by 140 % of the character size, which the Korean horizontal blocks bring.
 *
 * PROVISIONAL declaration: its body (recognition/provisional_ksc.cpp) merges nothing until
 * the real operation lands beside the engine's block steps.
 */
#ifndef ENOMEN_KSC_MERGE_CLOSE_GROUPS_PROVISIONAL_H
#define ENOMEN_KSC_MERGE_CLOSE_GROUPS_PROVISIONAL_H

#include "enomen.h"

extern "C" int mergeCloseGroupBoxes(LayoutContext *ctx);

#endif
