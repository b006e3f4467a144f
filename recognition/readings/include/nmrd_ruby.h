/*
 * nmrd_ruby.h: the chief header of the name-reading library (libNMRDruby).
 *
 *   Status codes   NMRD_OK, NMRD_ERR_NOT_OPEN, NMRD_ERR_MEMORY, NMRD_ERR_OPEN
 *   Result         NameRubyResult, NMRD_NAME_BYTES, NMRD_MAX_RUBY
 *   Readings       NMRDruby_init, NMRDruby_close, NMRDProcessNameForString
 *   Addresses      AddressResult, NMRDlib_init, NMRDlib_close, NMRDProcessAddressForString
 *
 * The library finds the readings of a personal name in the reading dictionary
 * "NMRDruby_b.dic", a character tree read one node at a time, tolerating recognition errors:
 * each position of the name may carry several candidate codes, a dictionary character also
 * matches its look-alikes, and one that recognition split into two or three pieces still
 * matches. Texts are Shift_JIS. The state is process-wide: one call at a time.
 *
 * Its address side reads a recognised Japanese address against the address dictionaries
 * "NMRDtoshi_b.dic" (city tree), "NMRDtoshi_mb.dic" (city names), "NMRDzip_b.dic" (city
 * postcodes and town trees), "NMRDaddr_b.dic" (postcodes) and the block-word text file
 * "NMRDbanchi.dic": prefecture, city, town, the town's postcode and the block number in a
 * normalised form.
 */
#ifndef NMRD_RUBY_H
#define NMRD_RUBY_H

#include <stdint.h>

#define NMRD_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

enum {
    NMRD_OK = 1,
    NMRD_ERR_NO_CITY = -33,  /* no city found in the address */
    NMRD_ERR_NOT_OPEN = -34, /* the reading dictionary is not open */
    NMRD_ERR_MEMORY = -111,  /* out of memory */
    NMRD_ERR_OPEN = -121     /* the dictionary cannot be opened, or its path is too long */
};

/* Bytes of a name or reading field: 50 and a terminator. */
#define NMRD_NAME_BYTES 51
/* Readings kept of each name. */
#define NMRD_MAX_RUBY 10

/* The readings of a last and a first name. */
typedef struct NameRubyResult {
    char last_name[NMRD_NAME_BYTES];  /* the last name's characters (first candidates) */
    char first_name[NMRD_NAME_BYTES]; /* the first name's characters */
    int32_t last_ruby_num;            /* readings of the last name, 0..10 */
    char last_ruby[NMRD_MAX_RUBY][NMRD_NAME_BYTES];
    int32_t first_ruby_num; /* readings of the first name, 0..10 */
    char first_ruby[NMRD_MAX_RUBY][NMRD_NAME_BYTES];
} NameRubyResult;

/*
 * NMRDruby_init
 *   in:  folder, holding "NMRDruby_b.dic" ("/" is added when it does not end in one)
 *   Return: 1; -121 when the file cannot be opened or the path would pass 1,024 bytes (the
 *           state stays as it was)
 */
NMRD_API int NMRDruby_init(const char *folder);

/* Closes the reading dictionary when open and clears the open flag: 0. */
NMRD_API int NMRDruby_close(void);

/*
 * NMRDProcessNameForString
 *   in:  text, count positions of step two-byte codes each (big-endian Shift_JIS; the first
 *        code of a position is its best candidate, a code below 0x8140 ends its
 *        alternatives); reserved, not read
 *   out: result, cleared, then the last and first names and up to 10 readings of each
 *   Return: 1; -34 when the reading dictionary is not open (result untouched)
 * Notes:
 *   1. A full-width space "　" after the first character separates last and first name;
 *      without one the last name is the longest dictionary match from the start, or the
 *      characters before the first position where the dictionary finds a name.
 *   2. Names and readings longer than 50 bytes are cut on a character boundary.
 *   3. An unreadable dictionary node or a lack of memory ends the search early: fewer
 *      readings, still 1.
 */
NMRD_API int NMRDProcessNameForString(const uint8_t *text, int count, int step, int reserved,
                                      NameRubyResult *result);

/* Bytes of an address text: 1,023 and a terminator. */
#define NMRD_ADDRESS_BYTES 1024

/* An analysed address. Texts are Shift_JIS, zero-terminated. */
typedef struct AddressResult {
    char postcode[8];   /* 7 ASCII digits, or empty */
    char prefecture[9]; /* up to 4 codes */
    char address[NMRD_ADDRESS_BYTES];    /* the city and town as found, then the rest */
    char normalised[NMRD_ADDRESS_BYTES]; /* the city and town, then the block number */
} AddressResult;

/*
 * NMRDlib_init
 *   in:  folder holding the five dictionaries and "NMRDbanchi.dic"
 *   Return: 1; -121 at the first file that cannot be opened (those opened before stay open
 *           until NMRDlib_close) or when a path would pass 1,024 bytes (nothing opened); -111
 *           when the block-word table cannot be had
 * Notes:
 *   1. What an earlier NMRDlib_init or NMRDruby_init left open is closed first.
 *   2. On success the reading flag is set: NMRDProcessNameForString works on the same open.
 */
NMRD_API int NMRDlib_init(const char *folder);

/* Closes whatever is open, frees the block words and clears the reading flag: 0. */
NMRD_API int NMRDlib_close(void);

/*
 * NMRDProcessAddressForString
 *   in:  positions, count positions of step two-byte codes (as for NMRDProcessNameForString);
 *        every code below 0x8140 is overwritten with 0x81AC (〓) in the caller's array first;
 *        mode, 1: the kanji 一 is an ordinary character for the word matches, 0: a separator;
 *        blockMode, 0: block words kept as written, 1: each becomes a hyphen (－)
 *   out: result, cleared, then filled
 *   Return: 1 when the address starts with a prefecture, 10 when it does not; -33 when no
 *           city is found; -34 when the library is not open (nothing touched)
 */
NMRD_API int NMRDProcessAddressForString(uint8_t *positions, int count, int step, int mode,
                                         AddressResult *result, int blockMode);

#ifdef __cplusplus
}
#endif

#endif
