/*
 * ksc_names.h: the Korean build's names and addresses on KS X 1001 codes.
 *
 *   Names        matchCityName_KSC, labelPersonNames_KSC, selectMainPersonName_KSC,
 *                normalizeSurnameHanja_KSC (names_ksc.cpp)
 *   Addresses    correctProvinceCityFields_KSC, correctCityFields_KSC, parseAddressUnits_KSC,
 *                markOfficeLabelLine_KSC, markPostalCodeRun_KSC, markPostalCodeOnPrevLine_KSC
 *                (address_ksc.cpp)
 *   Tables       ksSurnameHanjaRows, ksProvinceWords, ksAddressUnits, ksBuildingWords,
 *                ksOfficeWords
 *
 * The city and surname trees are the ones the Korean start loads ("cityName_KRN.dic",
 * "sei_KRN.dic"; cityNameTree, surnameTree). Kinds written: 'A' surname and 'B' given name
 * (the name's number as step byte); 'Q' province, 'R' city and unit groups, 'S' house number
 * and the groups of 가 街 번지 番地, 'T' buildings, 'M' office label, 'O' postal code, '8' the
 * start of an address line (the address's number as step byte).
 */
#ifndef ENOMEN_KSC_NAMES_H
#define ENOMEN_KSC_NAMES_H

#include <stdint.h>
#include <stdio.h>

#include "correction/postal_stage.h"
#include "enomen.h"

namespace eng {

/* ---- Names ---- */

/* A city name of the city tree at *recg with at least two address groups behind it: the
 * groups marked, the name written in its dictionary spelling with kind 'R' and the running
 * address number, which then grows by one; *recg moves behind the address (null when the text
 * ended there). 0 when no city is taken, else the writer's 1 (2, 3: the name crossed a line
 * or field). province is handed on by the province pass and not used. */
int matchCityName_KSC(FLD *list, RECG **recg, int province, int16_t *addressNumber,
                      ImageInfo *image);
/* Surnames of the tree followed by given names: 'A' (dictionary spelling) and 'B', numbered
 * 1, 2, ... in the step byte. 1 when the text was scanned, 0 for an empty list or no text.
 * spare is not used. */
int labelPersonNames_KSC(FLD *list, const WordTrieNode *surnames, void *spare);
/* Keeps one of several labelled names (step byte 1); the others go back to '7'. 1 when one
 * was kept or there was nothing to choose, 0 when none could be chosen or the list is empty. */
int selectMainPersonName_KSC(FLD *list);
/* The replacement code (and first candidate) of a surname in a hanja that KS X 1001 encodes
 * twice, from its first character, length 1 or 2, becomes the other code: 1 for lengths 1 and
 * 2, else 0. */
int normalizeSurnameHanja_KSC(RECG *recg, int length);

/* ---- Addresses ---- */

/* Province words followed by a city name and its address groups, with the postal code, the
 * office label and the start of the address line: the running address number reached (1 when
 * nothing was found), 0 for an empty list. The two files are not read (null serves). */
int correctProvinceCityFields_KSC(FLD *list, FILE *postal, FILE *address, ImageInfo *image);
/* City names with their address groups anywhere: 1, 0 for an empty list; the running number
 * in and out. */
int correctCityFields_KSC(FLD *list, FILE *postal, FILE *address, int16_t *addressNumber,
                          ImageInfo *image);
/* The address groups from the cursor (behind a place name), marked when there are at least
 * two (house number counted): the number of groups plus one (1: too few, nothing marked), 0
 * when a write failed. The cursors stand behind the last marked character (*recg null when the
 * text ended there). */
int parseAddressUnits_KSC(FLD *list, FLD **fld, LINE_FLD **lineHead, LINE_FLD **line,
                          RECG **recgHead, RECG **recg, int16_t number, ImageInfo *image);
/* An office word among the first 6 characters of the line (chain head lineHead) written 'M',
 * then the unassigned characters from the line's start up to another kind: 1, 0 for a missing
 * line. */
int markOfficeLabelLine_KSC(FLD *list, RECG *lineHead, int16_t number);
/* The longest number run of 6 to 8 unassigned characters of the line marked 'O' (later 'O'
 * characters' step bytes raised by one): 1, or 0 when there is none. */
int markPostalCodeRun_KSC(FLD *list, RECG *lineHead, int16_t number, ImageInfo *image);
/* markPostalCodeRun_KSC on the text line before lineHead's when it holds more than 5
 * characters, all '7': its result, 0 when not tried. */
int markPostalCodeOnPrevLine_KSC(FLD *list, RECG *lineHead, int16_t number, ImageInfo *image);

/* ---- Tables (KS X 1001 codes, rows zero-filled) ---- */

/* 23 one-character rows (from, to), then 2 two-character rows (from two codes, to two). */
extern const uint16_t ksSurnameHanjaRows[25][4];
extern const uint16_t ksProvinceWords[81][7];
/* Rows 0-20 groups of kind 'R', rows 21-24 kind 'S'. */
extern const uint16_t ksAddressUnits[25][3];
extern const uint16_t ksBuildingWords[15][5];
extern const uint16_t ksOfficeWords[18][5];

}  // namespace eng

#endif
