/*
 * rerecog_form.h: what a build changes in the local re-recognition passes.
 *
 *   RerecogForm, rerecogForm
 *
 * The passes (layout_rerecog_kinds.cpp, layout_rerecog_lines.cpp) are written once; a build
 * whose recogniser needs a classifier subset selected around a re-read, or whose codes differ
 * from the lattice reader's, gives them its form. rerecogForm() is the build's:
 * rerecog_form_base.cpp defines it for the base (nothing selected, no conversion) and a foreign
 * build leaves that source out and defines it with its own.
 */
#ifndef ENOMEN_RERECOG_FORM_H
#define ENOMEN_RERECOG_FORM_H

#include <stdint.h>

#include "enomen_records.h"

namespace eng {

/* The codes and rules of the merges of re-read characters (acceptBetterRecgs, its kind-'Y'
 * variant acceptBetterRecgsY, spliceRerecognizedRecgs, matchRecgSpanInFlds). "old" is the
 * card's character, "fresh" the re-read one. */
struct MergeRules {
    /* A blank: never considered, and a run reaching one fails to match. */
    bool (*isBlank)(uint16_t c);
    /* ※, the mark of the splice runs. */
    uint16_t mark;
    /* An old dash keeps its run unless the fresh code is one of keepsNoDashAgainst. */
    bool (*isDash)(uint16_t c);
    bool (*replacesDash)(uint16_t fresh);
    /* After an old dash, a fresh run of several characters whose first and last codes are equal
     * keeps the old run too (the alphanumeric merge). */
    bool dashRunOfEqualEnds;
    /* A fresh capital over its own small letter keeps the old run: capitals and the offset of
     * the small letters. */
    bool (*isCapital)(uint16_t c);
    uint16_t smallOffset;
    uint16_t at;
    bool (*isExclamation)(uint16_t c);
    bool (*isDigit)(uint16_t c);
    /* Old codes of the number kinds kept in the kind-'Y' merge besides the digits. */
    bool (*isNumberMark)(uint16_t c);
    /* Old and fresh pairs the alphanumeric merge keeps (look-alikes, colons of labels). */
    bool (*keepsAlnumPair)(const RECG *old, const RECG *fresh);
    /* Kana and kanji (hanzi) of the kind rules. */
    bool (*isKanaOrKanji)(uint16_t c);
    /* The dotted pairs: an old capital L read again as a small l and a full stop, the full
     * stop and the low line of the neighbour test. */
    uint16_t capitalL;
    uint16_t smallL;
    uint16_t period;
    uint16_t underscore;
};

struct RerecogForm {
    /* Around the recognition of a rotated line or a kind pass of kind set kindSet (after the
     * layout, before the reading; after the reading whatever its result). Null: nothing. */
    void (*beforeKindRead)(int32_t kindSet);
    void (*afterKindRead)(int32_t kindSet);
    /* Around the recognition of the area of one character (after its user field is set, before
     * the layout; after the reading). Null: nothing. */
    void (*beforeAroundRead)(int32_t kindSet);
    void (*afterAroundRead)(int32_t kindSet);
    /* A kind pass of this set reads the lines through the lattice first (rerecognizeFieldLines),
     * the fields only when that reads nothing. */
    bool (*kindPassReadsLines)(int32_t kindSet);
    /* Run on a re-laid-out field's list after its lines were read through the lattice (the
     * kind passes: when some line was read; the line re-reads: always). Null: nothing. */
    void (*afterLatticeRead)(FLD *list);
    /* Two touching minus signs of a rotated line's re-read are joined. */
    bool joinsMinusPairs;
    /* The blank of the re-read results (left out of the mean distances, dropped when thin). */
    uint16_t space;
    const MergeRules *merge;
    /* The user-field layout of the tiny cards (CLGetLayoutfldFromUserfld's arguments and
     * statuses). Null: the engine's CLGetLayoutfldFromUserfld. */
    int16_t (*layOutUserFields)(CellStruct *cells, ImageInfo *info, CPict *textPict,
                                RuledLinePair *ruledLines, FLD *exclude);
    /* The space test of the re-read results, where space alone is tested otherwise. Null: the
     * code space. */
    bool (*isSpace)(uint16_t c);
};

/* The form of the build. */
const RerecogForm &rerecogForm();

/* Whether c is a blank of the re-read results by the build's space test. */
inline bool isRereadSpace(uint16_t c) {
    const RerecogForm &form = rerecogForm();
    return form.isSpace != nullptr ? form.isSpace(c) : c == form.space;
}

/* The base's form and merge rules. */
extern const RerecogForm kBaseRerecogForm;
extern const MergeRules kBaseMergeRules;

}  // namespace eng

#endif
