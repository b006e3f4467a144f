/*
 * kind_geometry.h: where each kind's characters stand on the card and how large they are.
 *
 *   Rectangles  kLeft, kTop, kRight, kBottom, growBox
 *   Table       KIND_STAT, kindStatTable
 *   Filling     collectKindGeometry
 *   Rules       assignKindInstance, guessReadingByPosition, spreadReadingKind,
 *               isSmallNameChar, extendNameByGeometry, joinTitleTailToName
 *   Write-back  writeCharToRecg
 *
 * Per kind up to five instances (blocks): a bounding box, a character count, mean and median
 * character sizes and the median gap between neighbours. Written-back characters take their
 * instance's step; unassigned characters beside a name become its reading or Latin letters;
 * neighbouring kanji and a title's last character join the name. Rectangles are inclusive
 * (left, top, right, bottom).
 */
#ifndef WQS_KIND_GEOMETRY_H
#define WQS_KIND_GEOMETRY_H

#include <algorithm>
#include <cstdint>

#include "enomen.h"
#include "sel_records.h"

namespace wqs {

/* The sides of a rectangle in its four values. */
constexpr int kLeft = 0, kTop = 1, kRight = 2, kBottom = 3;

/* Grows the box to take in the rectangle r. */
inline void growBox(int32_t box[4], const int32_t r[4]) {
    box[kLeft] = std::min(box[kLeft], r[kLeft]);
    box[kTop] = std::min(box[kTop], r[kTop]);
    box[kRight] = std::max(box[kRight], r[kRight]);
    box[kBottom] = std::max(box[kBottom], r[kBottom]);
}

constexpr int kKindStats = 62;
constexpr int kKindInstances = 5;
/* Characters an instance records. */
constexpr int kInstanceChars = 256;
/* Left and top of an empty instance; its right edge is 0. */
constexpr int32_t kEmptyEdge = 50000;

struct KIND_STAT {
    char kind;
    int16_t step[kKindInstances];   /* the step byte of each instance's characters */
    int32_t box[kKindInstances][4]; /* left, top, right, bottom */
    int32_t count[kKindInstances];
    double meanW[kKindInstances];
    double meanH[kKindInstances];
    double medW[kKindInstances];
    double medH[kKindInstances];
    double medGap[kKindInstances]; /* to the previous character along the line */
};

/* The library's table, one record per kind in the order of kindIndex. */
KIND_STAT *kindStatTable();

/*
 * collectKindGeometry: the table filled from the card (its records initialised first).
 *   Return: 1; 0 when the list has no field; -111 when the work lists cannot be allocated
 * A last- or first-name RECG ('A', 'B') hands its kind to its SEL_CHAR and becomes '7'.
 */
int collectKindGeometry(FLD *head, SEL_ITEM *items, KIND_STAT *table);
/* The step of the instance of kind k a character joins (its box grows); 1 when the kind needs
 * no instance ('A', 'B', 'D', or none recorded); -1 when it joins none. dir: letterDir. */
int assignKindInstance(KIND_STAT *table, const int32_t r[4], int k, int dir);
/* A kana just above or below a name (beside a vertical one) sets *out to 'a' or 'b', a Latin
 * letter to 'd' or 'e' while the card has none. Always 1. */
int guessReadingByPosition(const SEL_CHAR *c, const KIND_STAT *table, const int32_t r[4],
                           uint8_t *out, int dir);
/* A reading kind spread to the unassigned neighbours of character j (RECG r) of the line:
 * 0, or -1 when a kana reading's line holds other characters (character j back to '7'). */
int spreadReadingKind(RECG *r, int k, SEL_LINE *line, int j);
/* 1 when the character is smaller than two thirds of the last name's characters. */
int isSmallNameChar(const RECG *r);
/* Level-1 kanji beside the name join it: 0 when the card has no name, else 1. */
int extendNameByGeometry(FLD *head, SEL_ITEM *items, int count, KIND_STAT *table);
/* A title's last character as large as the name just after it joins the name: 1 when the
 * card fits the test, else 0. */
int joinTitleTailToName(FLD *head, SEL_ITEM *items, int count, KIND_STAT *table);
/* The character's candidates, kind and replacement code written into its RECG, as the
 * pipeline writes them back. */
void writeCharToRecg(RECG *r, const SEL_CHAR *e);

}  // namespace wqs

#endif
