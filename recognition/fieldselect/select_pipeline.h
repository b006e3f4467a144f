/*
 * select_pipeline.h: the steps of WQselectFldAll between the item array and the passes of the
 * other sources.
 *
 *   Card kinds   CardKinds, buildCardKinds, freeCardKinds
 *   Kind runs    countKindRuns, recoverNameRuns, resolveCompanies
 *   Write-back   writeBackKinds, acceptTitleLetter, letterRunEndsAtGap
 *   Mail, URL    promoteMailUrlCandidates
 *
 * The pipeline copies every item's character kinds after the per-line classification into its
 * kind string, counts the runs of each kind, recovers a name on the large name-like line
 * (field class 21) when no line gave one, settles which company line is the company, and after
 * the name passes writes the kinds back into the RECGs that recognition left unassigned.
 */
#ifndef WQS_SELECT_PIPELINE_H
#define WQS_SELECT_PIPELINE_H

#include <cstdint>

#include "enomen.h"
#include "kind_geometry.h"
#include "sel_records.h"

namespace wqs {

/* RECG kind codes kept as they were before field selection. */
constexpr int kEngineKinds = 1024;
/* Entries of the company table: item indexes and field classes + 1 below 100. */
constexpr int kCompanyLines = 100;

/* What the pipeline keeps of a card beside its items. */
struct CardKinds {
    uint8_t **kindStrings; /* per item n + 1 bytes; count + 1 pointers, the last null */
    uint8_t kindRuns[256]; /* runs of each kind byte over all items (stops at 255) */
    uint8_t engineKinds[kEngineKinds];
    int engineCount;
    /* [i][0]: fieldClass + 1 of item i when it holds a company character; [c + 1][1], [2]: the
     * first two such items of field class c, counted from the last item */
    uint8_t companyLines[kCompanyLines][3];
    bool companySeen; /* a line left the company state at 'C' */
};

/*
 * buildCardKinds: the kind strings of the items (CALLOC) and the engine's first 1024 kind
 * codes in walk order; the counters zero.
 *   Return: 1; -111 when an allocation fails, with the kind strings released
 */
int buildCardKinds(FLD *head, const SEL_ITEM *items, int count, CardKinds *card);
/* Releases the kind strings; null is ignored. */
void freeCardKinds(CardKinds *card, int count);

/* Copies every item's character kinds into its kind string and counts the runs of each kind. */
void countKindRuns(const SEL_ITEM *items, int count, CardKinds *card);

/*
 * recoverNameRuns: on a card whose lines gave no last- or first-name run, the unassigned runs of
 * the field-class-21 lines become the first name ('B') or the company ('C').
 * Notes:
 *   1. A run of one unassigned character ends its line's recovery. A run of 2 to 7 becomes
 *      'B'; a longer one 'C' while the card has no company run, else it stays (or stays 'B'
 *      when a title or department stood before it).
 */
void recoverNameRuns(SEL_ITEM *items, int count, CardKinds *card);

/*
 * resolveCompanies: a company name with a legal form ('c') makes the other company lines
 * departments; else, with two or more company runs, their places beside the name line decide
 * which become departments ('E').
 */
void resolveCompanies(SEL_ITEM *items, int count, CardKinds *card);

/*
 * writeBackKinds: the kinds of the characters written into their RECGs.
 *   in: card (the engine kinds), mode, geometryOk (the table is filled)
 * Notes:
 *   1. Only RECGs still unassigned ('7') are written, and a title RECG ('D') standing as a
 *      last-name character before another one.
 *   2. With the table, a character takes its instance's step; one that joins no instance
 *      keeps (or gets back) its engine kind and is not written.
 */
void writeBackKinds(FLD *head, SEL_ITEM *items, int count, const CardKinds &card, int mode,
                    bool geometryOk, KIND_STAT *table);

/*
 * acceptTitleLetter: whether character j of a line (recgs: the line's RECGs in walk order,
 * line->count of them) may be written with kind k.
 *   Return: 1; -1 for a title letter of a run of full-width letters that runs on into other
 *           letters without a clear gap
 */
int acceptTitleLetter(RECG *const *recgs, const SEL_LINE *line, int j, int k, int dir);

/*
 * letterRunEndsAtGap: from character j along the characters of the kind, whether the run ends
 * at a gap wider than 1.5 times the mean gap inside it.
 *   Return: 1 it does, or the run ends at no full-width letter, a negative gap or after 256
 *           gaps; -1 it does not, or the first character after j ends it
 */
int letterRunEndsAtGap(RECG *const *recgs, const SEL_LINE *line, int j, int kind, int dir);

/*
 * promoteMailUrlCandidates: a mail ('X') or URL ('Z') character still unassigned in its RECG
 * whose first candidate is no full-width letter or digit takes its first candidate that is one
 * (or an allowed symbol) to the front; without one its kind becomes '7'. Nothing in mode 2.
 *   Return: 1
 */
int promoteMailUrlCandidates(FLD *head, SEL_ITEM *items, int count, int mode);

}  // namespace wqs

#endif
