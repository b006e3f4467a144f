/*
 * build_forms.h: the steps of the line recogniser of a text field that a build chooses,
 * so that one driver serves the base's recognizeFieldLines and a foreign build's form of it.
 *
 *   eng::FieldLinesForm, eng::kBaseFieldLines, eng::recognizeFieldLinesAs,
 *   eng::loadFieldIntoLineState
 *   Passes a build varies   eng::splitWideSymbolBoxesBy (wide_symbols.cpp),
 *                           eng::forEachInRefineOrder (shape_rules.cpp)
 *   Rules in a set's codes  eng::insertWordSpacesIn, eng::setLineEndFlagsIn,
 *                           eng::setLineEndFlagVIn (field_finishing.cpp),
 *                           eng::isDigitLikeRecgIn, eng::preferDigitCandIn (digit_recut.cpp)
 *
 * The base names of the rules in a set's codes read the set of the build they are linked into
 * (lineCodeSet, line_code_set.h), so that their callers reach the build's form.
 */
#ifndef ENOMEN_FIELD_LINES_FORM_H
#define ENOMEN_FIELD_LINES_FORM_H

#include <stdint.h>

#include <functional>

#include "enomen_records.h"
#include "vkt_image_record.h"
#include "base/char_records_stage.h"

namespace eng {

struct FieldLinesForm {
    /* The field's active kind set comes from its kind-check set (mode word kindTag), and its
     * charKind set is selected only when that is not 0; else from charKind, selected when
     * charKind is not 0. */
    bool kindCheckSetUp;
    /* Reads a working-list record and, first, its ring of alternatives. */
    int (*readChain)(RECG *head, RECG *recg, LINE_FLD *line, int16_t direction);
    /* The field's mean kanji distance, a line folded into it, and the Latin-run step. */
    int (*fieldMean)(const FLD *fld, int16_t *mean, int16_t *count);
    int (*lineStats)(const LINE_FLD *line, int16_t *mean, int16_t *count);
    int (*latinRuns)(FLD *fld, LINE_FLD *line, CPict *page, int16_t fieldMean);
    /* The Latin-run step runs on ruby lines too. */
    bool latinRunsOnRuby;
    int (*splitWideSymbols)(const CharPage *page, LINE_FLD *line, RECG *head, RECG *first);
    void (*refineCuts)(const CharPage *page, LINE_FLD *line, RECG *head, RECG *first);
    int (*pairContext)(CPict *page, FLD *fld, LINE_FLD *line, RECG *head, RECG *first);
};

/* The base engine's steps. */
extern const FieldLinesForm kBaseFieldLines;

/* recognizeFieldLines with the form's steps (direction handed to readChain). */
int recognizeFieldLinesAs(const FieldLinesForm &form, CPict *page, FLD *fld, int16_t direction);

/* The field's direction, the active set number activeSet and its rectW, rectH and lineH into
 * lineRecgState. Return: 1; -3 the state's page record has no pixels or no size, no field or
 * line list, or letterDir 2 or more. */
int loadFieldIntoLineState(const FLD *fld, int16_t activeSet);

/* splitWideSymbolBoxes over the records for which readsAsWide holds (the base: ∞, or ㈱ ㈲ ㈹
 * read above 1700). */
int splitWideSymbolBoxesBy(bool (*readsAsWide)(const RECG *), const CharPage *page, LINE_FLD *line,
                           RECG *head, RECG *first);
/* The records of the list from recg up to head in the order refineRecgCuts takes them: each
 * record's ring of alternatives first (not followed from a PASS 60 record), the farthest
 * first, then the records from the end of the list back; only recg (with its ring) when it is
 * an alternative. */
void forEachInRefineOrder(RECG *head, RECG *recg, const std::function<void(RECG *)> &visit);

struct LineCodeSet;
/* insertWordSpaces, setLineEndFlags, setLineEndFlagV, isDigitLikeRecg and preferDigitCand with
 * the characters they name (letters, digits, 、。，．, 」, the space, Ｉ ｌ １) in k's codes. */
int insertWordSpacesIn(const LineCodeSet &k, LINE_FLD *line, CPict *page);
int setLineEndFlagsIn(const LineCodeSet &k, FLD *fld);
int setLineEndFlagVIn(const LineCodeSet &k, LINE_FLD *line, FLD *fld);
int isDigitLikeRecgIn(const LineCodeSet &k, const RECG *recg);
int preferDigitCandIn(const LineCodeSet &k, RECG *recg);

}  // namespace eng

#endif
