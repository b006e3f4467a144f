/*
 * region_tables.h: the region tables of the Western address step (region_tables.cpp).
 */
#ifndef ENOMEN_REGION_TABLES_H
#define ENOMEN_REGION_TABLES_H

#include <stdint.h>

namespace eng {

/* Table numbers. */
constexpr int kRegionUsStates = 0;
constexpr int kRegionCanada = 1;
constexpr int kRegionPrefectures = 2;
/* Codes per name of an expanded region set. */
constexpr int kRegionNameWidth = 21;

extern const char usStateTable[51][19];
extern const char canadaProvinceTable[13][24];
extern const char prefectureLatinTable[47][13];

/* The entry of a table, null outside it. */
const char *regionEntry(int table, int index);
/* One table character in full width (a space is 0x8140). */
uint16_t fullWidthOf(char c);

}  // namespace eng

#endif
