/*
 * engine_walkers.h: the engine's character walkers over an FLD list, which this library links as
 * a hidden copy (the helper archive enomen_dic_reader of engine/correction). The engine
 * declares them for its stages in correction/correction_stage.h, which is not on this
 * library's include path; these declarations are the same.
 *
 *   Walkers   stepToNextTextLine, stepToNextChar, stepToNextFldWithLines
 */
#ifndef NMRD_ENGINE_WALKERS_H
#define NMRD_ENGINE_WALKERS_H

#include "enomen_records.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 2 the next line of the same field, whatever it holds; 3 the first line with characters of a
 * later field; 0 at the end, on the list heads. */
int stepToNextTextLine(FLD *list, FLD **fld, LINE_FLD **lineHead, LINE_FLD **line);
/* 1 the next character of the line; else the line step's 2 or 3, standing on the first
 * character of the new line; 0 at the end. A RECG without candidates ends its line for the
 * walk. */
int stepToNextChar(FLD *list, FLD **fld, LINE_FLD **lineHead, LINE_FLD **line, RECG **recgHead,
                   RECG **recg);
/* 3 the next field with lines, 0 at the list head. */
int stepToNextFldWithLines(FLD *list, FLD **fld);

#ifdef __cplusplus
}
#endif

#endif
