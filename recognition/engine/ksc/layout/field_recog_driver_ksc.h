/*
 * field_recog_driver_ksc.h: the Korean layout-field recognition stage and the two services the
 * Korean recognition steps share (field_recog_driver_ksc.cpp).
 *
 *   Stage         Get_layoutfld_recog_KSC (enomen_ksc.h)
 *   Services      selectClassifierSubset_KSC, appendRecg_KSC (declared in ksc_stage.h)
 *   Step table    eng::KscFieldSteps, eng::kscFieldSteps, eng::resetKscFieldSteps
 *
 * The stage lays the card out when the CellStruct holds no layout fields, recognises every
 * field on the page, drops the lines and fields that read nothing, resets the kind codes and,
 * for language 4, runs the Korean correction chain: the engine's mail and URL step (which
 * reaches the Korean mail and web label pass and the Korean at-sign pass in this build), the
 * kind-set re-readings, the Korean post-correction, the kind reset, the Korean picture fields
 * and the Korean correction sequence. The page is read by every step; the text-only image only
 * by the per-field layout.
 */
#ifndef ENOMEN_KSC_FIELD_RECOG_DRIVER_H
#define ENOMEN_KSC_FIELD_RECOG_DRIVER_H

#include <stdint.h>

#include "enomen_records.h"

namespace eng {

/* The steps the stage calls, in its order; tests replace single entries (call logs). */
struct KscFieldSteps {
    int (*layoutEachUserField)(CellStruct *cells, ImageInfo *info, CPict *textPict,
                               RuledLinePair *ruledLines, int16_t runMode, CPict *altPict);
    int (*recogFldList)(FLD *list, CPict *image, CellStruct *cells, int listMode, void *tableWork);
    int (*resetRecgKindCodes)(FLD *list);
    int (*correctMailUrlFields)(FLD *list, ImageInfo *image, int16_t language);
    int (*rerecognizeWithCharKinds)(CellStruct *cells, ImageInfo *image);
    int (*PostCorrect)(FLD *list);
    int (*resolvePictureFlds)(FLD *list, ImageInfo *image, int16_t language);
    int (*runCorrectionPasses)(FLD *list, ImageInfo *image, int16_t language);
};
KscFieldSteps &kscFieldSteps();
void resetKscFieldSteps();

}  // namespace eng

#endif
