/*
 * enomen.h: the chief header of the recognition engine (libeNomenLib12).
 *
 *   Status codes        ENG_OK ... ENG_ERR_NOTHING_TO_DO
 *   Lifecycle           InitRecgLibrary, TerminateRecgLibrary
 *   Switches            SetPostalDicSts, GetPostalDicSts, SetWinCallSts, GetWinCallSts
 *   Ruby markers        setRubyInfo
 *   Any-font stubs      AnyFontRecogInit, AnyFontRecogQuit
 *   Allocation          engineCalloc, engineFree
 *   Mode record         fmodeInit, SetFModeFromFile
 *
 * The records are in enomen_records.h, the item kind codes of the characters and the accessors
 * of their attr word in enomen_kinds.h, the node pools in enomen_pools.h, the result lists in
 * enomen_lists.h, the box filters in enomen_boxes.h, the 1-bit page pyramid and quarter turns
 * in enomen_bits.h, the stroke width in enomen_runs.h; each stage's exports have one header:
 * the ruled lines enomen_lines.h, the card layout enomen_layout.h, the segmentation
 * enomen_segmentation.h, the classifier enomen_classify.h, the post-correction
 * enomen_correct.h, the image preparation enomen_imageprep.h. This header includes them all.
 * What the stages call of each other is declared in the stage folders' <stage>/<what>_stage.h
 * headers, not here. The engine runs one recognition at a time per process: every list, pool
 * and stage needs a successful InitRecgLibrary first.
 */
#ifndef ENOMEN_H
#define ENOMEN_H

#include <stdint.h>

#include "enomen_api.h"
#include "enomen_records.h"
#include "enomen_kinds.h"
#include "enomen_pools.h"
#include "enomen_lists.h"
#include "enomen_boxes.h"
#include "enomen_bits.h"
#include "enomen_runs.h"
#include "enomen_lines.h"
#include "enomen_layout.h"
#include "enomen_segmentation.h"
#include "enomen_correct.h"
#include "enomen_imageprep.h"
#include "enomen_classify.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Engine status codes (callers compare the low 16 bits). */
enum {
    ENG_OK = 1,
    ENG_NOTHING = 0,             /* nothing done; data folder path too long */
    ENG_ERR_SWITCH = -1,         /* a switch value other than 0 or 1 */
    ENG_ERR_FRAME_EDGE = -9,     /* no line candidate along a frame edge */
    ENG_ERR_DIC_MEMORY = -110,   /* out of memory in a dictionary loader */
    ENG_ERR_MEMORY = -111,       /* out of memory in the frame, lists, pools or a stage */
    ENG_ERR_OPEN = -121,         /* file not opened or examined, or no path given */
    ENG_ERR_WRITE = -122,        /* file not written */
    ENG_ERR_READ = -123,         /* read failed or short */
    ENG_ERR_CLOSE = -124,        /* closing a result file failed */
    ENG_ERR_DIC_CONTENT = -128,  /* dictionary size or content out of range */
    ENG_ERR_PARAM = -132,        /* bad argument */
    ENG_ERR_NOTHING_TO_DO = -150 /* a missing list or record to work on */
};

/* Longest data folder path InitRecgLibrary accepts (every file name still fits 1023 bytes). */
#define ENG_MAX_FOLDER_LENGTH 1000

/*
 * InitRecgLibrary
 *   in:  folder, the data folder ("./" when null); "/" is added when it does not end in one
 *   Return: 1 started; 0 folder longer than ENG_MAX_FOLDER_LENGTH (nothing done) or the
 *           postal step's 0; -111 no memory for the folder copy; otherwise the status of the
 *           first dictionary loader that failed (-110, -121, -123, -128 ...)
 * Notes:
 *   1. Loads the template dictionaries, the second and the alphanumeric classifiers (each
 *      failure releases the classifiers loaded before it), sets the stages' parameter
 *      defaults, empties the kept ruled-line lists, sets up the node pools and opens the
 *      postal dictionaries.
 *   2. A postal failure leaves everything else loaded: call TerminateRecgLibrary anyway.
 *   3. Called again while running, it first terminates the running engine.
 */
ENOMEN_API int InitRecgLibrary(const char *folder);

/*
 * TerminateRecgLibrary: releases the node pools (every node of every list), closes the postal
 * dictionaries, releases the data folder and every classifier; empties every kept list head.
 *   Return: 1
 */
ENOMEN_API int TerminateRecgLibrary(void);

/* 0 or 1 is stored and 0 returned; any other value returns -1 and changes nothing. */
ENOMEN_API int SetPostalDicSts(unsigned int value);
/* The postal-dictionary switch: 1 lets post-correction use the postal dictionaries. 0 at load. */
ENOMEN_API int GetPostalDicSts(void);
/* 0 or 1 is stored and 0 returned; any other value returns -1 and changes nothing. */
ENOMEN_API int SetWinCallSts(unsigned int value);
/* The caller-status switch, only stored; 1 at load. */
ENOMEN_API int GetWinCallSts(void);

/* Points the three members at the ruby marker texts "♪", "≪" and "≫". Null is ignored. */
ENOMEN_API void setRubyInfo(RubyInfo *markers);

/* Any-font recognition is not part of this engine: the pair does nothing (init returns 0). */
ENOMEN_API int AnyFontRecogInit(void);
ENOMEN_API void AnyFontRecogQuit(void);

/* Zero-filled count x size bytes through CALLOC; null when no memory. */
ENOMEN_API void *engineCalloc(unsigned long count, unsigned long size);
/* Releases a block of engineCalloc, CALLOC or MALLOC; null is ignored. */
ENOMEN_API void engineFree(void *block);

/*
 * fmodeInit: all 72 bytes zero, then the defaults: formStyle 2, modeFlagA 1, modeFlagB 1,
 * modeFlagC 1, modeValueA 10, charZoom 2, letterDir 4, areaType 100, hdottedSeparate,
 * vdottedSeparate, hdottedLine, vdottedLine, indentSplit and titleSplit 1. Null is ignored.
 */
ENOMEN_API void fmodeInit(fmode *mode);

/*
 * SetFModeFromFile
 *   in:     path of a mode file (text lines "keyword:value" or "keyword<TAB>value")
 *   in/out: mode, whose keyword fields the file overwrites
 *   Return: 1 read to its end; -121 null path or record, or the file cannot be opened;
 *           -123 a read failed
 * Notes:
 *   1. Lines starting with "#" or ";", empty lines and lines without ":" or TAB are skipped.
 *   2. Keywords and word values are case-sensitive; an unknown word or an out-of-range number
 *      changes nothing; an unknown keyword hands its value to the last keyword matched
 *      (region at the start of the file).
 *   3. A value ends at the first space or newline; a carriage return stays part of it.
 */
ENOMEN_API int SetFModeFromFile(const char *path, fmode *mode);

#ifdef __cplusplus
}
#endif

#endif
