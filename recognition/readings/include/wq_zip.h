/*
 * wq_zip.h: the chief header of the postcode library (libWQ_zip).
 *
 *   Status codes   WQZIP_OK, WQZIP_ERR_MEMORY, WQZIP_ERR_OPEN
 *   Records        ZIP_CAND
 *   Lifecycle      InitZipdll, TerminateZipdll
 *   Addresses      VKT_GetZip, VCgetAddress
 *
 * Two services on a Japanese address text: its postcode candidates, and its split into
 * prefecture, city and the rest. Both read the word dictionary "words.dic" (prefectures,
 * cities and towns with the numbers that link them) and the postcode dictionary "zip.dic" of
 * the data folder. Texts are zero-terminated Shift_JIS; the state is process-wide.
 */
#ifndef WQ_ZIP_H
#define WQ_ZIP_H

#define WQ_ZIP_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

enum {
    WQZIP_OK = 1,
    WQZIP_ERR_MEMORY = -110, /* the table buffer cannot be allocated */
    WQZIP_ERR_OPEN = -121    /* a dictionary cannot be opened, or the folder is too long */
};

/* Candidates VKT_GetZip writes at most. */
#define WQZIP_MAX_CANDS 200

/* One postcode candidate: full-width digits "０"-"９" (0x82, 0x4F + digit), 3, 5 or 7 of them,
 * without hyphen, zero-filled to 40 bytes. */
typedef struct ZIP_CAND {
    char code[40];
} ZIP_CAND;

/*
 * InitZipdll
 *   in:  folder, the data folder ("words.dic", "zip.dic"); "/" is added when it does not end
 *        in one
 *   Return: 1; -110 no memory for the table buffer; -121 a dictionary cannot be opened (the
 *           buffer and a file already opened stay), the folder is null or a path would not fit
 *           1,024 bytes (nothing opened then)
 * Notes:
 *   1. A start while started releases what the library holds and starts again.
 */
WQ_ZIP_API int InitZipdll(const char *folder);

/* Releases the table buffer and closes both dictionaries; returns 0. */
WQ_ZIP_API int TerminateZipdll(void);

/*
 * VKT_GetZip: the postcode candidates of an address.
 *   out: WQZIP_MAX_CANDS entries (8,000 bytes)
 *   Return: the number of candidates (0 none, also when the library is not started: then out
 *           is untouched)
 * Notes:
 *   1. The address is read up to a full-width "（"; its single-byte characters are left out.
 *      The prefecture (optional), the cities of that prefecture and each city's towns are
 *      looked up, and the city's whole-area entry ("一円") too; the postcodes of all the towns
 *      found are merged without duplicates and sorted ascending.
 *   2. The 200th candidate ends the collection at once: then the candidates stay in the order
 *      they were found.
 */
WQ_ZIP_API int VKT_GetZip(const char *address, ZIP_CAND *out);

/*
 * VCgetAddress: the split of an address into prefecture, city and the rest.
 *   out: labels, one byte per byte of the address: 'Q' prefecture, 'R' city, 'S' the rest (no
 *        terminator is written)
 *   Return: the number of city matches that qualified; 0 when no city was recognised
 * Notes:
 *   1. When a city match ends in "区", only the ward matches count; the shortest match that
 *      qualifies ends the city.
 *   2. An address with neither prefecture nor city leaves labels untouched; so does a call
 *      while the library is not started.
 */
WQ_ZIP_API int VCgetAddress(const char *address, char *labels);

#ifdef __cplusplus
}
#endif

#endif
