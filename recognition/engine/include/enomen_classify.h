/*
 * enomen_classify.h: the exported main character classifier (included from enomen.h).
 *
 *   Recognition         RecognizeOneChar
 *   Learning dictionary LearnStruct, LEARN_..., OpenLearnDic, CloseLearnDic,
 *                       LoadLearnImageFile, SaveLearnImageFile, ClearLearnStruct,
 *                       GetLearnDataPointer, PcrcgLearn, ChangeLearnCode, ChangeLearnStatus,
 *                       CountRegistNumOfLearnStruct, CountAvailableNumOfLearnStruct,
 *                       CountUnuseNumOfLearnStruct, CountDeleteNumOfLearnStruct,
 *                       ReConstructLearnDic
 *
 * A recognition returns up to 10 codes, best first, with distances 0 .. 0x7FFF (smaller is
 * better). A code is a two-byte Shift_JIS code (lead byte high). What the other stages call of
 * the classifiers (recognition of a RECG, mode words, ink measures, code properties and
 * sequences, character kinds, the Latin classifier) is classifiers/classifiers_stage.h.
 */
#ifndef ENOMEN_CLASSIFY_H
#define ENOMEN_CLASSIFY_H

#include <stdint.h>

#include "enomen_api.h"
#include "enomen_records.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Recognition ---- */

/*
 * RecognizeOneChar
 *   in:  pict, a 1-bit image; left, top, right, bottom, the rectangle (either order of each
 *        pair); count, codes and dists receive the result (codes and dists hold 10 entries)
 *   Return: 1; -111 no memory; the status of the character-kind set or zoom selection; 0
 *           the classification failed
 * Notes:
 *   1. Selects character-kind set 20 and zoom mode 2; both stay selected after the call.
 */
ENOMEN_API int RecognizeOneChar(CPict *pict, int32_t left, int32_t top, int32_t right,
                                int32_t bottom, int16_t *count, int16_t *codes, int16_t *dists);

/* ---- Learning dictionary ---- */

/*
 * A learning dictionary is named by the path P of its learned-template file ("upt9" by
 * convention); its leaf file is P with the extension "spl9", its image file P with "img9", and
 * a rebuild keeps the former three as "upt9.bak", "spl9.bak" and "img9.bak". The extension
 * replaces what follows the last "." of P (or is appended when there is none); a P whose file
 * name has no "." while one of its folders has one is refused (-132), since its other names
 * would fall in another folder.
 *
 * The application keeps a list of LearnStruct entries, one per learned image, behind a head
 * entry whose next points at the first; the head's other fields are not used. Entries and
 * their pixel copies come from engineCalloc and are released with engineFree.
 *
 * Image file: the entries one after the other, no header, little-endian: code (2 bytes),
 * status (2), id (4), bytes per line (2), width (2), height (2), then bytes per line x height
 * bytes of pixel rows. Deleted entries are not written.
 *
 * PcrcgLearn, ChangeLearnCode, ChangeLearnStatus and ReConstructLearnDic work on the learned
 * set the main classifier holds: after InitRecgLibrary the data folder's own, after
 * OpenLearnDic the one named by P. The engine must be started first.
 */

/* Entry statuses. */
#define LEARN_AVAILABLE 0
#define LEARN_UNUSED 1  /* kept, not used for recognition */
#define LEARN_DELETED 2 /* gone at the next save or rebuild */

/* Lowest and highest code that can be learned (Shift_JIS). */
#define LEARN_FIRST_CODE 0x8141
#define LEARN_LAST_CODE 0xEAA5

/* One learned image. */
typedef struct LearnStruct {
    uint8_t *data;        /* pixel rows, top-down, 1 bit a pixel, leftmost in the high bit */
    int16_t bytesPerLine; /* bytes of a row */
    int16_t width;        /* pixels */
    int16_t height;       /* rows */
    uint16_t code;        /* Shift_JIS */
    int16_t status;       /* LEARN_AVAILABLE, LEARN_UNUSED or LEARN_DELETED */
    uint32_t id;          /* the learned template's place in the dictionary's set */
    struct LearnStruct *next;
} LearnStruct;

/*
 * OpenLearnDic
 *   in:     reserved, not read; path, P
 *   in/out: head, whose list becomes the image file's entries
 *   Return: 1; -132 null or refused P, null head; a status of the learned-template store
 *           (-110, -121, -128: the main classifier is then released, as at a failed start);
 *           -111 no memory for an entry
 * Notes:
 *   1. The learned set held before is released and P's set is loaded in its place; a P
 *      whose files do not exist yet starts an empty set, created by the first learning.
 */
ENOMEN_API int OpenLearnDic(int32_t reserved, const char *path, LearnStruct *head);

/*
 * CloseLearnDic
 *   in:     path, P
 *   in/out: head, whose list is written to the image file and released (null: no list)
 *   Return: 1; -132 refused P; the image file's write status (-121, -122: the list is kept);
 *           the status of loading the data folder's own learned set again
 * Notes:
 *   1. P's set is released and the data folder's own learned set is loaded again, as at the
 *      engine's start, so recognition goes on as before OpenLearnDic.
 */
ENOMEN_API int CloseLearnDic(const char *path, LearnStruct *head);

/*
 * LoadLearnImageFile
 *   in:     path, P
 *   in/out: head, whose next becomes the first entry read (null when the file is missing or
 *           holds none)
 *   Return: 1 (also for a missing file); -132 null or refused P, null head; -111 no memory
 *           (the entries read before stay)
 * Notes:
 *   1. A list the head held before is not released.
 *   2. Reading ends at the end of the file or at the first entry that is cut short or whose
 *      sizes are impossible (bytes per line below 1, width outside 1 .. 8 x bytes per line,
 *      height below 1); the entries before it are kept.
 */
ENOMEN_API int LoadLearnImageFile(const char *path, LearnStruct *head);

/*
 * SaveLearnImageFile
 *   in: path, P; head, the list
 *   Return: 1 (an empty list leaves the file as it is); -132 null or refused P, null head;
 *           -121 the file cannot be written; -122 a write error
 * Notes:
 *   1. The entries are written to a new file beside the image file that then replaces it, so
 *      a failed write leaves the former file as it was.
 */
ENOMEN_API int SaveLearnImageFile(const char *path, LearnStruct *head);

/* Releases every entry of the list and empties it; a null head is ignored. */
ENOMEN_API void ClearLearnStruct(LearnStruct *head);

/* *entry: the first entry with the id whose status is not LEARN_DELETED, or null (also for a
 * null head). A null entry is ignored. */
ENOMEN_API void GetLearnDataPointer(LearnStruct *head, uint32_t id, LearnStruct **entry);

/*
 * PcrcgLearn
 *   in:     pict, a 1-bit image holding one character; code, LEARN_FIRST_CODE ..
 *           LEARN_LAST_CODE
 *   in/out: head, to whose list an entry with a copy of the image is appended
 *   Return: 1 with the entry's id set; -132 null head, an image without pixels or of another
 *           depth or of sizes an entry cannot hold, a code out of range; -111 no memory; -2
 *           less than 1 % ink; -110, -121 from the learned-template store
 * Notes:
 *   1. The character is learned from the ink box of the whole image.
 *   2. Once appended, the entry stays whatever the result; a failed learning leaves its id
 *      0 and its status LEARN_AVAILABLE.
 */
ENOMEN_API int PcrcgLearn(LearnStruct *head, CPict *pict, uint16_t code);

/* ChangeLearnCode: the learned template of the entry with the id (the first not deleted)
 * takes the code; the entry and the image file keep theirs. 1; -132 null head or unknown id;
 * -2, -121 from the learned-template store. */
ENOMEN_API int ChangeLearnCode(LearnStruct *head, uint32_t id, uint16_t code);

/*
 * ChangeLearnStatus
 *   in/out: head, whose entry with the id (the first not deleted) takes the status
 *   in:     status, LEARN_AVAILABLE, LEARN_UNUSED or LEARN_DELETED
 *   Return: 1; -132 null head, unknown id, another status; -2, -121 from the learned-template
 *           store (the entry is then unchanged)
 * Notes:
 *   1. A deleted entry's pixels are released and its sizes become 0.
 */
ENOMEN_API int ChangeLearnStatus(LearnStruct *head, uint32_t id, int16_t status);

/* Entries whose status is not LEARN_DELETED; LEARN_AVAILABLE; LEARN_UNUSED; LEARN_DELETED
 * (0 for a null head). */
ENOMEN_API int32_t CountRegistNumOfLearnStruct(LearnStruct *head);
ENOMEN_API int32_t CountAvailableNumOfLearnStruct(LearnStruct *head);
ENOMEN_API int32_t CountUnuseNumOfLearnStruct(LearnStruct *head);
ENOMEN_API int32_t CountDeleteNumOfLearnStruct(LearnStruct *head);

/*
 * ReConstructLearnDic
 *   in:     reserved, not read; path, P
 *   in/out: head, whose deleted entries are dropped and whose other entries take their new ids
 *   Return: 1; -132 null or refused P, null head, empty list; 0 a file could not be renamed;
 *           the status of the learning or of a file written that failed
 * Notes:
 *   1. The entries that are not deleted are learned again, in list order, each from the ink
 *      box of its image as PcrcgLearn learned it, into a new set with ids from 0 (an unused
 *      entry is made unused again); the new set and image file are written under temporary
 *      names beside P's files.
 *   2. Only when all of that succeeded, P, its leaf file and the list as it was (its image
 *      file) become the three backups, and the new files take their places. Any failure
 *      leaves P's files, the list and the learned set held as they were.
 */
ENOMEN_API int ReConstructLearnDic(int32_t reserved, const char *path, LearnStruct *head);

#ifdef __cplusplus
}
#endif

#endif
