/*
 * wqselect9.h: the chief header of the field-selection library (libWQselect9).
 *
 *   Status codes   WQS_OK ... WQS_ERR_OPEN
 *   Lifecycle      InitWQselectLibrary, TerminateWQselectLibrary
 *   Memory         VIFreeMemory
 *   Selection      WQselectFldAll
 *
 * After the engine has recognised a Japanese card, field selection decides which line is which
 * contact item and writes the kind codes (enomen_kinds.h) back into the engine's result lists.
 * It is started once per process on its data folder, before any card; one card is processed
 * at a time.
 */
#ifndef WQSELECT9_H
#define WQSELECT9_H

#include "enomen_records.h"

#define WQSELECT9_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

enum {
    WQS_OK = 1,
    WQS_ERR_DIC_MEMORY = -110, /* the dictionary buffer cannot be allocated */
    WQS_ERR_MEMORY = -111,     /* a working record cannot be allocated */
    WQS_ERR_OPEN = -121        /* a required dictionary cannot be opened, or a folder too long */
};

/*
 * InitWQselectLibrary
 *   in:  dicDir, the data folder ("words.dic", "ruby.dic", "zip.dic", "extra.dic",
 *        "statistics.data", "bigram.data"); userDir, the user folder ("user.dic",
 *        "ruby_user.dic"); "/" is added to either when it does not end in one
 *   Return: 1 started; -110 no memory for the dictionary buffer; -121 "words.dic", "ruby.dic"
 *           or "zip.dic" cannot be opened, a folder is null, or a folder's paths do not fit
 *           1024 bytes (nothing opened then)
 * Notes:
 *   1. "extra.dic", "user.dic" and "ruby_user.dic" are opened when present; the two
 *      statistics files are only named.
 *   2. A failed start closes what it opened and frees the buffer; TerminateWQselectLibrary
 *      after it is harmless. A start while started terminates first.
 */
WQSELECT9_API int InitWQselectLibrary(const char *dicDir, const char *userDir);

/* Frees the buffer and closes every dictionary; harmless when not started. */
WQSELECT9_API void TerminateWQselectLibrary(void);

/* Releases a block through FREE of libvktalloc9; null is ignored. */
WQSELECT9_API void VIFreeMemory(void *p);

/*
 * WQselectFldAll
 *   in/out: fieldList, the address of the card's FLD list head (the front end's layout-field
 *           list; read as a CellStruct, its first list)
 *   in:     mode, taken as a 16-bit value: 1 Japanese card, 2 Latin card
 *   Return: 1 done, also when there is nothing to do (no list, no field, no line with
 *           characters); -111 no memory for the working records (nothing changed but the size)
 * Notes:
 *   1. The head's right and bottom, plus 1, are taken as the card's width and height and set
 *      to 0, also when the list has no field.
 *   2. Writes the kind code, step byte (the instance of the kind, 1 to 5), candidate order and
 *      replacement code into the RECGs recognition left unassigned ('7'); may append one field
 *      with the reading of the name. The dictionaries are those of InitWQselectLibrary.
 */
WQSELECT9_API int WQselectFldAll(FLD **fieldList, int mode);

#ifdef __cplusplus
}
#endif

#endif
