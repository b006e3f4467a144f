/*
 * address_info.h: the reader of the address dictionary "jyuusho.dic".
 *
 *   Files          kAddressInfoFileName, kAddressInfoPathBytes, buildAddressInfoPath,
 *                  openAddressInfoDic, closeAddressInfoDic, seekPrefectureList
 *   Names          kAddressNameBytes, getAddressNames
 *   Postcodes      kPostcodeBytes, getPostcodesOfAddressCode
 *   Records        kAddressRecordBytes, unpackAddressRecord, unpackAddressRecordValueFirst
 *   Text           toFullWidthDigits
 *   Tests          AddressInfoCounters, addressInfoCounters, resetAddressInfoForTests
 *
 * An address code is 9 decimal digits: the prefecture number (2 digits), the city number
 * within the prefecture (3) and the town number within the city (4), each counted from 1.
 *
 * The file (integers little-endian): 4 bytes not read, X (u32) the offset of the code index,
 * P (u32) the offset of the prefecture list.
 *   Code index at X: a u32 count N, then N packed records of 8 bytes ascending by their code:
 *     16 four-bit digits, the high half of each byte first; a value v of 2..11 is the digit
 *     v - 2, a value 0 or 1 ends the text, a value above 11 makes the record unreadable.
 *     Digits 1-9 are the address code, 10-16 the postcode. Every code has two records side by
 *     side: one with a postcode of up to 5 digits (the old one) and one of 6 or 7 (the new).
 *   Prefecture list at P: a u16 count, then per prefecture a u32 offset of its city list, a
 *     length byte and the name.
 *   City list: a u16 count, then per city a u32 offset of its town list, a length byte and
 *     the name. Town list: a u16 count, then per town a length byte and the name.
 * Names are Shift_JIS, like every dictionary of the system. Every offset, count and length is
 * checked against the file, and a number at or beyond its list's count is not found.
 *
 * The state (path, open file, the cache of the last names read) is process-wide: one call at
 * a time.
 */
#ifndef WQADDRESS_ADDRESS_INFO_H
#define WQADDRESS_ADDRESS_INFO_H

#include <cstddef>
#include <cstdint>

namespace wqaddress {

inline constexpr char kAddressInfoFileName[] = "jyuusho.dic";
/* Bytes of the dictionary path, terminator included. */
constexpr size_t kAddressInfoPathBytes = 1024;
/* Bytes of a name buffer of getAddressNames (names are at most 255 bytes). */
constexpr size_t kAddressNameBytes = 256;
/* Bytes of a postcode buffer (7 digits and the terminator). */
constexpr size_t kPostcodeBytes = 8;
constexpr size_t kAddressRecordBytes = 8;

/* buildAddressInfoPath: folder + "/" (when missing) + "jyuusho.dic" into path
 * (kAddressInfoPathBytes), and a test open of the file.
 *   Return: 1; -121 the path does not fit or the file does not open */
int buildAddressInfoPath(const char *folder, char *path);

/* openAddressInfoDic: closes an open dictionary, then opens the folder's "jyuusho.dic" for
 * reading (a lookup never writes, so a read-only folder serves) and empties the cache.
 *   Return: 1; -121 it cannot be opened */
int openAddressInfoDic(const char *folder);
/* Closes the dictionary when it is open. Return: 1 */
int closeAddressInfoDic();

/* seekPrefectureList: positions the file at the first prefecture record. Return: true, or
 * false on a read or seek failure (or no open file). */
bool seekPrefectureList();

/*
 * getAddressNames: the names of an address code.
 *   in:  code, a text of exactly 9 decimal digits
 *   out: prefecture, city, town: kAddressNameBytes each, the names zero-terminated (empty on
 *        failure); the lengths in *prefectureLength, *cityLength, *townLength (0 on failure)
 *   Return: 1; 0 a bad code, a number of 0 or beyond its list, no open file, a read failure
 * Notes:
 *   1. The cache serves codes read in ascending order: the next town of the cached city is
 *      read at the position behind the cached town, a later one skips forward from there, an
 *      earlier one (or another city) seeks from its list's start.
 */
int getAddressNames(const char *code, char *prefecture, int *prefectureLength, char *city,
                    int *cityLength, char *town, int *townLength);

/*
 * getPostcodesOfAddressCode: the old and new postcodes of an address code, by a binary search
 * of the code index.
 *   in:  code, whose first 9 characters are compared with the records' codes
 *   out: oldPostcode (up to 5 digits), newPostcode (6 or 7): kPostcodeBytes each, both
 *        emptied first; each record found writes its postcode to the output its length picks
 *   Return: 1 both records of the code were found; 0 none or only one (whose postcode is
 *           then already written), or a read failure
 */
int getPostcodesOfAddressCode(const char *code, char *oldPostcode, char *newPostcode);

/* unpackAddressRecord: the 9-digit code (digits 1-9, code: 10 bytes) and the postcode (digits
 * 10-16, postcode: kPostcodeBytes) of a packed record. Return: false when a digit value is
 * above 11 (the outputs are then undefined). */
bool unpackAddressRecord(const uint8_t *record, char *code, char *postcode);
/* The same digits split the other way: the first 7 into first (8 bytes), the next 9 into
 * second (10 bytes). */
bool unpackAddressRecordValueFirst(const uint8_t *record, char *first, char *second);

/* toFullWidthDigits: each byte c of text becomes the two bytes 0x82, c + 31 ("０"-"９" for
 * digits) in out, which holds twice the text's length and the terminator. Returns the bytes
 * written. */
size_t toFullWidthDigits(const char *text, char *out);

/* What the reader did since its last open, for the tests of the cache. */
struct AddressInfoCounters {
    int seeks = 0;       /* positionings of the file */
    int nameRecords = 0; /* prefecture, city and town records read */
};
AddressInfoCounters addressInfoCounters();
/* Closes the dictionary and forgets the path and the cache. */
void resetAddressInfoForTests();

}  // namespace wqaddress

#endif
