/*
 * result_file.h: the engine's result file and its history of earlier results (not exported).
 *
 *   History    ResultHistory, resultHistory, keptResultCellStruct, clearResultHistory,
 *              pushResultHistory,
 *              restoreResultHistory, eng::forgetResultHistory (result_history.cpp)
 *   File       writeResultFile, readResultFile (result_file.cpp)
 *   Work data  freeEngineWorkData (result_history.cpp)
 *
 * The file is read back on the machine that wrote it: integers in native byte order.
 */
#ifndef ENOMEN_RESULT_FILE_H
#define ENOMEN_RESULT_FILE_H

#include <stddef.h>
#include <stdint.h>

#include "enomen_records.h"

#ifdef __cplusplus
extern "C" {
#endif

#define RESULT_HISTORY_ENTRIES 10

/* Ten earlier CellStructs (entry 0 the newest), two counters, and the kept CellStruct whose
 * second list printResultFields prints. */
typedef struct ResultHistory {
    CellStruct entries[RESULT_HISTORY_ENTRIES];
    int16_t counters[2]; /* the first must be non-zero to write a file without a CellStruct */
    CellStruct kept;
} ResultHistory;

/* The process-wide history. */
ResultHistory *resultHistory(void);
/* Its kept CellStruct, whose second list printResultFields prints. */
const CellStruct *keptResultCellStruct(void);

/* Frees the five lists of every entry and sets both counters to 0. */
void clearResultHistory(void);

/* Entry 9's lists are freed, the second to fifth lists of entries 0 to 8 move up one entry and
 * entry 0 gets deep copies of the given CellStruct's second to fifth lists. 1 or -111. */
int pushResultHistory(const CellStruct *cells, ResultHistory *history);

/* A deep copy of entry index's second to fifth lists becomes the new entry 0, the others
 * moving up as in pushResultHistory. 1; -111; -132 an index outside 0 to 9 or no history. */
int restoreResultHistory(ResultHistory *history, int index);

/*
 * writeResultFile
 *   in:  userFlds, the user field list (may be null); title (null: empty); value, stored
 *        as it is; cells (may be null when the first history counter is not 0: five empty
 *        lists are written); path
 *   Return: 1; -150 no cells and the first counter 0; -121 not created; -122 a failed write;
 *           -124 closing failed
 */
int writeResultFile(const FLD *userFlds, const char *title, int16_t value, const CellStruct *cells,
                    const char *path);

/*
 * readResultFile
 *   in/out: userFlds, to which the file's user fields are appended
 *   out:    title, a buffer of titleSize bytes (may be null: the title is passed over); value
 *   in/out: cells, whose five lists are freed and replaced when whole is not 0
 *   in:     path; whole: 0 reads only the header and the user fields
 *   Return: 1; -150 no cells; -121 not opened (the history cleared); -123 a short or damaged
 *           file (negative title length, a record cut short, lists nested too deep); -111;
 *           -124 closing failed
 */
int readResultFile(FLD **userFlds, char *title, size_t titleSize, int16_t *value, CellStruct *cells,
                   const char *path, int whole);

/* Frees the engine's kept ruled lines, the kept CellStruct and the history, then every node
 * pool. */
void freeEngineWorkData(void);

#ifdef __cplusplus
}

namespace eng {
/* Forgets the history's lists without freeing them (their nodes went with the pools). */
void forgetResultHistory();
}  // namespace eng
#endif

#endif
