/*
 * ruled_line_build_form.h: what a build of the engine changes in the ruled-line deletion and
 * the card-box search (eng::ruledLineBuildForm).
 *
 * The base build's form is in ruled_line_build_form_base.cpp; a foreign build leaves that file
 * out and defines its own (chn/image_prep_chn.cpp).
 */
#ifndef ENOMEN_RULED_LINE_BUILD_FORM_H
#define ENOMEN_RULED_LINE_BUILD_FORM_H

namespace eng {

struct RuledLineBuildForm {
    /* The band widening converts millimetres to pixels by truncation (else rounded). */
    bool truncateBandSizes;
    /* A vertical line candidate is dropped against the one limit t whatever its length (else
     * 2t for a candidate longer than twice the long-run length). */
    bool oneVLineLimit;
    /* The card-box search binarises the grey work copy of a 1-bit scan at its Otsu level too
     * (else at the fixed level 128). */
    bool autoThresholdForBinScans;
};

const RuledLineBuildForm &ruledLineBuildForm();

}  // namespace eng

#endif
