/*
 * correction/items_stage.h (stage header): the item and segment lists of the field-item
 * classification, and the telephone-item and regrouping rules that work on them
 * (recognition/engine/correction).
 *
 *   Records       FLD_ITEM, ITEM_SEG
 *   Nodes         appendItemNode, appendSegmentNode, prependSegmentNode, deleteItemNode,
 *                 deleteSegmentNode
 *   Lists         buildItemList, sortItemListByLeftTop, freeItemList, freeSegmentList,
 *                 mergeItemIntoLabel, absorbItem
 *   Telephones    mergePhoneLabelItems, isKindUorV, isKindU, isPhoneOrLabelKind,
 *                 scanKindUVItems
 *   Mail and URL  settleMailUrlItems, completeUrlFromDomain, hasRecgOfKind,
 *                 rerecogRecgRotated270
 *   Mail chars    fixMailLetterA, fixMailCaseByBaseline, fixUrlSlashesAndWww,
 *                 rerecogMailUrlChars, splitDotBeforeJp
 *   Companies     checkCompanyFormItems, markLogoBesideCompanyForm, rerecogItemsAsUserFields,
 *                 demoteSmallCompanyItems, pickNameLineItem, markSmallIsolatedSegments,
 *                 groupItemsDEBySuffix, measureRecgRunStats, findCodeRunInRecgs
 *   Look-alikes   completePostalCodeItems, fixLetterWordsInDeptTitle, fixKatakanaLookalikes,
 *                 fixSmallKeInAddress, fixKuchiRoInAddress, fixDakutenBeforeLongVowel
 *   Splitting     splitStackedCompanyForms, splitBoxIntoQuarters, resplitBoxPair,
 *                 splitWideVerticalPairs, isWideDoubtfulBox, isUnassignedWideDoubtfulBox,
 *                 findCentreGapColumn, recogHalfRecg, splitTouchingCompanyChars,
 *                 paintRunComponents, paintRunComponentsFromColumn,
 *                 paintRunComponentsToColumn, copyRecogIntoRecg, copyRecgResult
 *   Regrouping    regroupSpacedItemsH, regroupSpacedItemsV, intervalOverlapRatios, unionRect,
 *                 isCharInBand
 *
 * The lists are a view of an FLD list: an item is a run of characters of one kind (or a
 * picture field), made of segments, each a run of consecutive characters of one line with
 * equal kind code and step byte. Both lists are circular with a head node whose own fields are
 * not used. They live for one classification call; the rules change the FLD list through them.
 */
#ifndef ENOMEN_ITEMS_H
#define ENOMEN_ITEMS_H

#include <stdint.h>

#include "enomen_records.h"
#include "segmentation/segmentation_stage.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ITEM_SEG {
    int32_t left, top, right, bottom; /* union of its characters' rectangles */
    uint8_t kind;                     /* kind code when built */
    int8_t step;                      /* step byte when built */
    int32_t count;                    /* characters from first to last */
    FLD *fld;                         /* the field holding the line */
    LINE_FLD *line;                   /* the line holding the characters */
    RECG *first, *last;               /* the run: first, first->Np, ..., last */
    struct ITEM_SEG *prev, *next;
} ITEM_SEG;

typedef struct FLD_ITEM {
    int32_t left, top, right, bottom; /* union of its segments' rectangles */
    uint8_t kind;                     /* '7' when built, 'G' for a picture field */
    int8_t merged;                    /* 1: a label item was merged in; segment 1 is the label */
    int8_t labelWord;                 /* 1: a telephone label or annotation word was found */
    int8_t step;                      /* step byte of the first character */
    int8_t vertical;                  /* letterDir of the owning field */
    ITEM_SEG *segments;               /* segment-list head; null for a picture item */
    struct FLD_ITEM *prev, *next;
} FLD_ITEM;

/* ---- Nodes (zero-filled, from CALLOC): null when an allocation fails ---- */

/* Appends an item (kind '7') before the head, making the head first when *list is null. */
FLD_ITEM *appendItemNode(FLD_ITEM **list);
/* Appends (prepends) a segment (kind '7') to a segment list, making its head when needed. */
ITEM_SEG *appendSegmentNode(ITEM_SEG **list);
ITEM_SEG *prependSegmentNode(ITEM_SEG **list);
/* Unlinks and frees one item (its segments already freed or moved): the previous item. */
FLD_ITEM *deleteItemNode(FLD_ITEM *item);
/* Unlinks and frees one segment: the previous segment. */
ITEM_SEG *deleteSegmentNode(ITEM_SEG *segment);

/* ---- Lists ---- */

/*
 * buildItemList
 *   in:     list, an FLD list head
 *   in/out: items, the item-list pointer (a new list when null)
 *   Return: 0; -1 when a node could not be had (the list built so far stays)
 * Notes:
 *   1. A picture field (areaType 101) is one item of kind 'G' without segments; every other
 *      field gives one item with one segment per run of characters of a line whose kind code
 *      and step byte are equal.
 */
int buildItemList(FLD *list, FLD_ITEM **items);
/* Stable order by left edge, then top edge: 1, or -111 (unchanged) when the pointer array
 * cannot be had. Lists of fewer than two items are left alone. */
int sortItemListByLeftTop(FLD_ITEM *items);
/* Frees every item with its segments, then the head; *items becomes null: 0. */
int freeItemList(FLD_ITEM **items);
/* Frees every segment and the head; *segments becomes null: 0. */
int freeSegmentList(ITEM_SEG **segments);
/* Merges the value item into the label item: the label takes the value's kind and step byte
 * and the union of the rectangles, the value's segments follow its own (the label segment stays
 * first and keeps its kind), merged becomes 1 and the value item is freed. */
void mergeItemIntoLabel(FLD_ITEM *label, FLD_ITEM *value);
/* The item from joins into: into's rectangle covers both, from's segments follow into's own
 * (kinds, steps and merged unchanged) and from is freed. */
void absorbItem(FLD_ITEM *into, FLD_ITEM *from);

/* ---- Telephone items ---- */

/* Joins telephone, fax and mobile labels to the number item beside them and demotes to '8'
 * number items too small or isolated to be numbers: 0. */
int mergePhoneLabelItems(FLD_ITEM *items, FLD *list);
/* 1 for 'U' or 'V'. */
int isKindUorV(uint8_t kind);
/* 1 for 'U'. */
int isKindU(uint8_t kind);
/* 1 for 'U', 'V', '1' or '2'; *isLabel (may be null) 1 for '1' or '2'. */
int isPhoneOrLabelKind(uint8_t kind, int *isLabel);
/* The number of telephone and fax runs of the text; 0 for a null or empty list. */
int scanKindUVItems(FLD *list);

/* ---- Mail and URL items ---- */

/*
 * settleMailUrlItems
 *   in/out: items, the item list; list, the FLD list it views
 *   in:     image, the page (pict[0] the 1-bit page)
 *   Return: 0
 * Notes:
 *   1. Joins each horizontal '5' label to the mail ('X') or URL ('Z') item beside it; with
 *      character-kind set 33 active, splits a mail mark read as 'Ｍ' off the front of an
 *      address into a label segment; pulls a thin unassigned underscore below an address into
 *      it as '＿'. Set 33 stays active.
 */
int settleMailUrlItems(FLD_ITEM *items, ImageInfo *image, FLD *list);
/*
 * completeUrlFromDomain
 *   in/out: list, the FLD list
 *   in:     image, the page (pict[0], copied for the reading)
 *   Return: 1 after a search; 0 when the card has a URL or no mail address, the list is empty
 *           or the page cannot be copied
 * Notes:
 *   1. A run of unassigned characters ending in a domain suffix is read again with the URL
 *      character kinds; the new characters become a URL ('Z', step 1) in place of the run
 *      unless one of them reads '＠'.
 */
int completeUrlFromDomain(FLD *list, ImageInfo *image);
/* 1 when a character of a horizontal text field has the kind code, else 0. */
int hasRecgOfKind(FLD *list, uint8_t kind);
/* Reads the RECG's rectangle turned by 270 degrees with the alphanumeric classifier: 0 when it
 * got new candidates (the first also its replacement code), -1 when nothing was found, or the
 * status of a failed cut-out or turn. */
int rerecogRecgRotated270(CPict *page, RECG *recg);

/* ---- Mail and URL characters (the address segment of each horizontal 'X' or 'Z' item, read
 * under character-kind set 33 or 34) ---- */

/* An 'ｏ' or 'ｑ' that the alphanumeric classifier reads 'ａ' becomes 'ａ': 0. */
int fixMailLetterA(FLD_ITEM *items, CPict *page);
/* Letter case, dots, dashes, underscores and digits set by the address's baseline and x-height;
 * an 'Ｏ' among digits and a '０' among letters told apart by their neighbours: 0. */
int fixMailCaseByBaseline(FLD_ITEM *items, CPict *page);
/* URLs: a run of 'ｖ', 'ｙ' (one unit) and 'ｗ' (two) six units wide that is not three 'ｗ'
 * becomes "ｗｗｗ", pieces cut or joined and read again: 0. */
int fixUrlSlashesAndWww(FLD_ITEM *items, CPict *page);
/* Mail addresses (set 33): the at-sign found or rebuilt from '（' + 'ａ' or a misread 'Ｏ'/'０',
 * a cut-off '）' after it joined, the other symbols (not underscores before the at-sign) read
 * again alone or with a symbol after them; URLs (set 34): their symbols other than the URL
 * punctuation read again the same way: 0. */
int rerecogMailUrlChars(FLD_ITEM *items, CPict *page);
/* An address whose "jp" lost its dot into the 'ｊ': the leftmost low component of the left half
 * of the 'ｊ' box becomes a '．' character before it, the 'ｊ' box shrinks to the rest: 0. */
int splitDotBeforeJp(FLD_ITEM *items, CPict *page);

/* ---- Company and name items ---- */

/* A lone "株式会社" or "有限会社" item with no company item near becomes unassigned; the
 * characters before the fixed company name "株式会社光陽" in a company item become 'g' and
 * leave it: 0. */
int checkCompanyFormItems(FLD_ITEM *items);
/* Text beside a company-form word in a company item that is a logo (much larger, set apart, or
 * over a picture) becomes 'G'; the lines of list are counted for a gap that a column of text
 * crosses: 0. */
int markLogoBesideCompanyForm(FLD_ITEM *items, ImageInfo *page, FLD *list);
/* Text much taller than the company-form word beside it is laid out as one field and read
 * again; the new characters replace the old ones when they read with smaller distances: 0. */
int rerecogItemsAsUserFields(FLD_ITEM *items, ImageInfo *page);
/* With at least two company items, those printed smaller than the card's other text and not
 * beside a larger company item become '8' (all but the largest of them): 0, or -1 when the work
 * arrays cannot be had. */
int demoteSmallCompanyItems(FLD_ITEM *items);
/* The largest unassigned item that suits the language is the name line (its field gets
 * character-kind set 21); the other half of the name beside it on the row joins its line: 0. */
int pickNameLineItem(FLD_ITEM *items, ImageInfo *page, int language);
/* With more than three assigned segments, unassigned segments lower than 0.7 of the lowest
 * assigned one and with no assigned text near become '8' (outside the name line): 0. */
int markSmallIsolatedSegments(FLD_ITEM *items);
/* With at least two title or department items and more than two horizontal ones, an 'E' item
 * ending in "グループ" that stands apart from the others (outside their bounding box, overlapping
 * it by at most a quarter either way) becomes '7' with its characters: 0. */
int groupItemsDEBySuffix(FLD_ITEM *items);
/* Mean size (max of width and height), mean non-negative gap and mean first distance of the
 * run first .. last: 0. */
int measureRecgRunStats(RECG *first, RECG *last, double *size, double *gap, double *dist);
/* The first of count characters from first where length characters spell word (*position
 * its place), or null. */
RECG *findCodeRunInRecgs(RECG *first, int32_t count, const uint16_t *word, int32_t length,
                         int32_t *position);

/* ---- Look-alike characters by context (a character that takes a code takes it as first
 * candidate and as replacement code and distance) ---- */

/*
 * completePostalCodeItems
 *   in/out: items, the item list
 *   in:     page, the page (pict[0], for the alphanumeric classifier)
 *   Return: 0
 * Notes:
 *   1. Character-kind set 31 is made active and stays so.
 *   2. A vertical 'O' item of eight digits, some read with kanji numerals beside them and no
 *      '－': a tall narrow '１' in fourth place becomes '－'.
 *   3. A horizontal 'O' item of at most six digits takes in the unassigned item that starts
 *      just right of it on the same line when together they make five or seven digits: its
 *      characters become 'O' with the postcode's step byte, the ones that are no digit and no
 *      '－' take a digit from their candidates or from the alphanumeric classifier.
 */
int completePostalCodeItems(FLD_ITEM *items, ImageInfo *page);
/* In horizontal title and department items, the letter words "Ｃ＆Ｉ", "ＬＳＩ", "ＳＩ", "ＩＴ" and
 * "ＩＰ" written with 'ｌ' or '１' for 'Ｉ' are spelt right when they stand alone or between kanji,
 * kana and digits: 0. */
int fixLetterWordsInDeptTitle(FLD_ITEM *items);
/*
 * fixKatakanaLookalikes
 *   in/out: items; in each horizontal item of the kind, segment by segment:
 *           small and large kana by their heights against the kana beside them,
 *           '＿', '－' and '一' after kana made 'ー', and
 *           '９', 'ｘ' and kanji that look like katakana (工 夕 力 二 三 口 八 卜) made katakana
 *           among katakana
 *   in:     page (not read); kind, the item kind worked on
 *   Return: 0
 * Notes:
 *   1. The first character of a line has nothing to be measured against and keeps its size.
 */
int fixKatakanaLookalikes(FLD_ITEM *items, ImageInfo *page, int kind);
/* In horizontal city items, each 'ケ' or 'ヶ' becomes the one whose height against the tallest
 * character of its segment it fits better: 0. */
int fixSmallKeInAddress(FLD_ITEM *items);
/* In building items, a '口' or 'ロ' after a kanji is '口'; one that ends its segment after a
 * katakana is told by the gaps before and after it (a character that ends its line keeps its
 * reading): 0. */
int fixKuchiRoInAddress(FLD_ITEM *items);
/* In the first segment of horizontal company items, a katakana followed closely by 'ニ', '二' or
 * 'こ' whose upper-left marks are a voicing mark: the marks go back to the kana (made voiced)
 * and the rest, read as a long-vowel mark, becomes 'ー': 0. */
int fixDakutenBeforeLongVowel(FLD_ITEM *items, ImageInfo *page);

/* ---- Splitting touching and doubled characters ---- */

struct RL_COMP;

/*
 * splitStackedCompanyForms
 *   in/out: items; the first and the last character of each segment of the vertical 'C' items
 *           (of the vertical '7' items when the card has no vertical 'C' item)
 *   in:     page, the page (pict[0])
 *   Return: 0
 * Notes:
 *   1. A square box holding a 2 x 2 company form becomes four characters in reading order
 *      (right column top to bottom, then the left one) when its left column reads "会社" or
 *      "法人"; two boxes about twice as wide as high, one above the other, likewise become
 *      their right halves, then their left halves.
 *   2. Character-kind set 20 is made active and stays so. A segment of a 'C' item that already
 *      holds "会社" or "法人" is left alone; in a '7' item, a split first character ends the work
 *      on its segment.
 */
int splitStackedCompanyForms(FLD_ITEM *items, ImageInfo *page);
/* The box cut at its column and row valleys into upper right, lower right, upper left and
 * lower left parts, trimmed and read: 1 with the four (unlinked, pool) parts in that order when
 * the left ones read "会社" or "法人", 0 (parts freed) when not, -1 when a part cannot be had. */
int splitBoxIntoQuarters(CPict *page, RECG *recg, RECG **parts);
/* Two wide boxes cut at their column valleys (which must lie within a tenth of the upper
 * box's width of each other): the right of upper, the right of lower, the left of upper, the
 * left of lower; 1, 0 or -1 as splitBoxIntoQuarters. */
int resplitBoxPair(CPict *page, RECG *upper, RECG *lower, RECG **parts);
/* In vertical items, two neighbouring unassigned wide doubtful boxes (no more, no fewer) are
 * cut at their centre gaps and replaced by the right of the first, the right of the second,
 * the left of the first and the left of the second when all four halves read: 1. */
int splitWideVerticalPairs(FLD_ITEM *items, ImageInfo *page);
/* 1 for a box at least 1.96 times as wide as high read at 1000 or worse, else 0. */
int isWideDoubtfulBox(const RECG *recg);
/* The same for a RECG of kind '7' only. */
int isUnassignedWideDoubtfulBox(const RECG *recg);
/* The page column of the empty column nearest the rectangle's middle within a sixth of its
 * width either way (the right one when equally near); -1 no page pixels, -2 no memory, -4 or
 * -3 no empty column (the right or the left end of the search the nearer). */
int findCentreGapColumn(CPict *page, const int32_t *rect);
/* A new RECG of the left ('L', right edge at column) or right ('R', left edge at column) part
 * of the box, trimmed and read; it takes the box's PASS, kind and step byte when it reads under
 * 1800; else null (also when no RECG can be had). */
RECG *recogHalfRecg(RECG *recg, int side, int32_t column, CPict *page);
/*
 * splitTouchingCompanyChars
 *   in/out: items; the first segment of each horizontal 'C' item: each pair of touching
 *           neighbours, both read with doubt and at different distances, has the ink of its
 *           union shared out again and read; a sharing whose distances sum below the pair's
 *           replaces both readings
 *   in:     page, the page (pict[0])
 *   Return: 0
 * Notes:
 *   1. The line-recognition state is loaded for the segment's line, whose characters get
 *      PASS -1; character-kind set 20 is made active and stays so.
 */
int splitTouchingCompanyChars(FLD_ITEM *items, ImageInfo *page);
/* Every run of the list's components (line remnants, marked excluded, left out) set in the
 * image relative to the origin; outRect becomes the image's inked area (-1 at every edge for
 * an empty list or an image without ink): 0. The From form first stretches a run that starts
 * right of the page column to start at it, the To form a run that ends left of it to end
 * there. */
int paintRunComponents(struct RL_COMP *list, CPict *image, int32_t xOrigin, int32_t yOrigin,
                       int32_t *outRect);
int paintRunComponentsFromColumn(struct RL_COMP *list, CPict *image, int32_t xOrigin,
                                 int32_t yOrigin, int32_t *outRect, int32_t column);
int paintRunComponentsToColumn(struct RL_COMP *list, CPict *image, int32_t xOrigin, int32_t yOrigin,
                               int32_t *outRect, int32_t column);
/* Unless it reads a full-width space, the page RECG takes the recognised candidates, the
 * recognised box moved by the offsets and PASS -2; the line rules run from it; a small kana
 * read as its large partner stays small; the first code and distance become the replacement
 * code and distance: 0. */
int copyRecogIntoRecg(RECG *pageRecg, RECG *recognised, int32_t xOffset, int32_t yOffset, FLD *fld,
                      LINE_FLD *line, CPict *page);
/* The destination takes the source's box, candidates and second word after PASS; its first
 * code and distance become the replacement code and distance. */
void copyRecgResult(RECG *destination, const RECG *source);

/* ---- Regrouping of broken unassigned text ---- */

/* Rebuilds large characters cut into fragment lines (landscape pages, horizontal items;
 * portrait pages, vertical items): 0, or -1 when a work array cannot be had. */
int regroupSpacedItemsH(FLD_ITEM *items, ImageInfo *page);
int regroupSpacedItemsV(FLD_ITEM *items, ImageInfo *page);
/* Overlap of [a0, a1] and [b0, b1]: the ratios of the common part to each interval and the
 * number of positions strictly between them (0 when they overlap). */
void intervalOverlapRatios(int32_t a0, int32_t a1, int32_t b0, int32_t b1, double *ratioA,
                           double *ratioB, int32_t *gap);
/* rect (left, top, right, bottom) grows to cover other. */
void unionRect(int32_t *rect, const int32_t *other);
/* 1 when a character of the items' fields lies across the two boxes' common span and between
 * the upper box's bottom and the lower box's top. */
int isCharInBand(FLD_ITEM *items, const int32_t *upper, const int32_t *lower);

#ifdef __cplusplus
}
#endif

#endif
