/*
 * name_statistics.h: the person's name found by a statistical model of where names stand on a
 * landscape card.
 *
 *   Model      NameModel, loadNameModel, checkNameModelFile
 *   Stage      findNameByStatistics, selectNameChars
 *   Parts      gridCellOfChar, nameScoreKana, nameScoreLatin, findNeighbourChars,
 *              verticalOverlapRatio, boxOverlapRatio, charScriptType, labelClass
 *
 * When the per-line rules have not given both a last-name and a first-name block, the stage
 * renders the card as layout text, scores the characters of the undecided, title and
 * department blocks by position, size and neighbouring blocks against "statistics.data", and
 * relabels the characters it chooses as first name ('B'); name characters it did not choose
 * become undecided ('7').
 */
#ifndef WQS_NAME_STATISTICS_H
#define WQS_NAME_STATISTICS_H

#include <cstdint>

#include "enomen.h"
#include "layout_text.h"
#include "sel_records.h"

namespace wqs {

/* "statistics.data": five blocks of little-endian int32. In every table entry 0 counts name
 * characters and entry 12 all characters; the ratio of the two is the share of names. */
struct NameModel {
    int32_t position[7][7][13]; /* [row][column][entry] */
    int32_t size[60][13];       /* [size bin][entry] */
    int32_t relative[13][13][30];
    int32_t neighbour[13][13][13]; /* [class before][entry][class after] */
    int32_t tail[13];
};

/* Fills model from the file: 1, or -132 when it cannot be opened or a block is short. */
int loadNameModel(const char *path, NameModel *model);

/* checkNameModelFile: 1 when the file is exactly one model long, else -132 with the reason
 * recorded (vkt_data_errors.h). A model of zeros is whole: it counts nothing, and the stage
 * then weighs no character as a name. */
int checkNameModelFile(const char *path);

/* Stage entry: -132 for a card the stage does not examine (see the source), -111 when the
 * layout text cannot be read, else selectNameChars' result. */
int findNameByStatistics(FLD *head, int mode, int width, int height, SEL_ITEM *items);

/* The selection on read-back records: -132 model missing or short, 3000 when both name blocks
 * stand, -111 when the row histogram cannot be had, else the number of characters marked. */
int selectNameChars(FLD *head, LAYOUT_REC *records, int width, int height, SEL_ITEM *items);

void gridCellOfChar(const LAYOUT_CHAR *chars, int index, int width, int height, int *x, int *y);
int nameScoreKana(const LAYOUT_CHAR *chars, int index, int x, int y);
int nameScoreLatin(const LAYOUT_CHAR *chars, int index, int x, int y);
/* Neighbours of character c of record rec: record and character of the one before and after,
 * -1 for none. */
void findNeighbourChars(const LAYOUT_REC *records, const LAYOUT_CHAR *chars, int rec, int c,
                        int *beforeRec, int *beforeChar, int *afterRec, int *afterChar);
double verticalOverlapRatio(int top1, int bottom1, int top2, int bottom2);
/* Overlap area over the first box's area, 0 when apart; boxes as top, bottom, left, right. */
double boxOverlapRatio(const int a[4], const int b[4]);

/* Script type of a code: 0 kanji, 1 hiragana, 2 katakana, 3 upper, 4 lower Latin, 5 digit,
 * 6 other; 0 to 2 count as Japanese. */
int charScriptType(uint16_t code);
/* Class of a label-table entry by its category (0 to 10). */
int labelClass(int labelIndex);

}  // namespace wqs

#endif
