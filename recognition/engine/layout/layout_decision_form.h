/*
 * layout_decision_form.h: what a build of the engine changes in the layout's decisions by shape
 * and by reading sample boxes (eng::layoutDecisionForm), and the bodies that take a form.
 *
 *   Form     LayoutDecisionForm, layoutDecisionForm, ScriptClass
 *   Bodies   detectLatinScriptAs, charsRecogniseApartAs, classifyRegionBySampleRecognitionAs,
 *            joinSameRowLinesVAs
 *
 * The base build's form is in layout_decision_form_base.cpp; a foreign build leaves that file
 * out and defines its own (chn/layout_decisions_chn.cpp). The base names (detectLatinScript,
 * charsRecogniseApart, classifyRegionBySampleRecognition, joinSameRowLinesV) run the bodies
 * with the build's form; a build may run a body with another build's form by name.
 */
#ifndef ENOMEN_LAYOUT_DECISION_FORM_H
#define ENOMEN_LAYOUT_DECISION_FORM_H

#include <stdint.h>

#include "enomen_records.h"
#include "base/boxes_stage.h"

namespace eng {

/* The script a sample reading of detectLatinScript counts for. */
enum class ScriptClass { None, Letter, Digit, Native };

struct LayoutDecisionForm {
    /* The reading set-up of a layout step that reads boxes under the character-kind set
     * kindSet, with zoom mode 2 (zoomAlways: also where the build's reading would set none):
     * 1, or the first status below 1. */
    int (*prepareBoxReading)(int32_t kindSet, bool zoomAlways);
    /* classifyBoxes lets a box through that fails its shape test only by being too wide (or
     * wide and low) and is at most three times the larger character size wide (null: never). */
    bool (*wideBoxesPass)();
    /* The class a sample reading counts for in pass 1 or 2 of detectLatinScript (the reading
     * has a candidate, a first distance of at most 1300 and a first flag other than 1). */
    ScriptClass (*scriptClassOf)(const RECG &recg, int pass);
    /* joinSameRowLinesV visits the columns by top edge (right edge descending at equal tops)
     * and leaves them sorted by right edge descending. */
    bool sortStackedColumns;
    /* The number punctuation of classifyRecgPunctDigit and fixNumberSeparators: the four
     * separators (、。，．), the full-width digits, and the comma and full stop promoted. */
    uint16_t separators[4];
    uint16_t firstDigit, lastDigit;
    uint16_t comma, fullStop;
};

const LayoutDecisionForm &layoutDecisionForm();

/* The base names' bodies with a given form (their notes are the base names'). */
int detectLatinScriptAs(const LayoutDecisionForm &form, LayoutContext *ctx);
int charsRecogniseApartAs(const LayoutDecisionForm &form, const COMP_BOX *lines, CPict *page);
/* charsRecogniseApartAs with a reading set-up and a box reader of the caller's (the template
 * recogniser's recogCharBox in the forms' bodies). */
using BoxReading = int (*)(CPict *page, RECG *recg);
int charsRecogniseApartWith(int (*prepare)(int32_t kindSet, bool zoomAlways), BoxReading read,
                            const COMP_BOX *lines, CPict *page);
int classifyRegionBySampleRecognitionAs(const LayoutDecisionForm &form, int16_t *regionClass,
                                        const LayoutContext *ctx, CPict *page, const int32_t *rect);
int joinSameRowLinesVAs(const LayoutDecisionForm &form, COMP_BOX *block);

}  // namespace eng

#endif
