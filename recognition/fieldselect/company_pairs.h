/*
 * company_pairs.h: company names checked with a model of character pairs.
 *
 *   Model      PairModel, loadPairModel, freePairModel
 *   Stage      checkCompanyNames, checkCompanyNamesOnly, correctCompanyChars
 *   Parts      setCandidateTypes, applyCharChange, SegmentCounts, measureSegment,
 *              judgeSegment, isSmallKatakana, isLargeKatakana
 *
 * For neighbouring company-name characters the stage picks the pair of candidates most
 * frequent in company names ("bigram.data") and, where the model is sure, makes those
 * candidates first. It then cuts each company block into segments on one row and marks
 * segments that do not read like a company name (too many rare characters and pairs for
 * their mix of scripts) undecided ('7').
 */
#ifndef WQS_COMPANY_PAIRS_H
#define WQS_COMPANY_PAIRS_H

#include <cstdint>

#include "enomen.h"
#include "layout_text.h"
#include "sel_records.h"

namespace wqs {

constexpr uint16_t kNotInModel = 0xFFFF;

/* "bigram.data": N, the code index (65,536 entries), the (N + 1) x (N + 1) pair counts and
 * the N character counts. */
struct PairModel {
    int32_t n;
    uint16_t *index;
    int32_t *pairs;
    int32_t *counts;
};

/* Reads the model: 1; -132 when the file is missing, N is negative, the code index is short,
 * names an index above N or maps the code 0, or the file is not exactly as long as N declares
 * (nothing allocated; the reason recorded); -111 when memory cannot be had. */
int loadPairModel(const char *path, PairModel *model);
/* checkPairModelFile: the checks of loadPairModel without reading the table: 1 or -132 (the
 * reason recorded). */
int checkPairModelFile(const char *path);
void freePairModel(PairModel *model);

/* Stage entry: -132 for a card the stage does not take or when the relabelling graph finds no
 * company line, -111 on memory, else correctCompanyChars' result. */
int checkCompanyNames(FLD *head, int mode, int width, int height, SEL_ITEM *items);
/* The same without the graph; -132 also when the card has no company character. */
int checkCompanyNamesOnly(FLD *head, int mode, int width, int height, SEL_ITEM *items);
/* The stage on read-back records: 1, -132 or -111 (see loadPairModel). */
int correctCompanyChars(FLD *head, LAYOUT_REC *records, int width, int height, SEL_ITEM *items);

/* The candidate types of a character: 0 all when the first code is a kanji, else by code. */
void setCandidateTypes(LAYOUT_CHAR10 *c);
/* Makes candidate r first unless that turns a large katakana into a small one: true when
 * applied (r = 0 applies and changes nothing). */
bool applyCharChange(LAYOUT_CHAR10 *c, int r);

/* What the decision on a segment weighs. */
struct SegmentCounts {
    int total;        /* T */
    int k;            /* type-0 count less 2 for every 株式 and 会社 */
    int types;        /* n: types present */
    int rareChars[7]; /* per type */
    int rarePairs[7];
    int b0, b8, e8;
    int longest[7]; /* longest run per type */
};
/* Measures chars[from..to] with the types in types[] (indexed like chars). */
SegmentCounts measureSegment(const LAYOUT_CHAR10 *chars, const int *types, int from, int to,
                             const PairModel &model);
/* The number (1 to 8) of the test that accepts the segment, or 0 when it is rejected. */
int judgeSegment(const SegmentCounts &s);

int isSmallKatakana(const char *text);
int isLargeKatakana(const char *text);

}  // namespace wqs

#endif
