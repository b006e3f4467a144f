/*
 * foreign_builds.h: the stages of the Chinese (_CHN) and Korean (_KSC) engine builds that the
 * front end calls, by their exported names.
 *
 * Each mirrors the stage of the Japanese and Latin engine with the same name without suffix;
 * Get_layoutfld_recog of both builds takes the working pyramid, whose first page is the
 * text-only page, and PostCorrect of both takes the field list alone. The Chinese build's
 * exports come from its chief header (libeNomenLibCHN1); until the Korean build exists,
 * provisional.cpp holds its stand-ins (hidden in this library).
 */
#ifndef OCRFRONT_FOREIGN_BUILDS_H
#define OCRFRONT_FOREIGN_BUILDS_H

#include <stdint.h>

#include "enomen.h"
#include "enomen_chn.h"

#ifdef __cplusplus
extern "C" {
#endif

int InitRecgLibrary_KSC(const char *folder);
int TerminateRecgLibrary_KSC(void);
void fmodeInit_KSC(fmode *mode);
void InitImageInfo_KSC(ImageInfo *info, int16_t resolution);
int make_shrink_image_all_KSC(ImageInfo *info);
int16_t LocalMeanDifferBinarize_KSC(CPict *source, CPict *result);
int CLAutoRotate_KSC(double *angle, CPict *page, uint8_t *direction);
int CLAutoRotate90_KSC(CPict *page, int16_t *angle);
int ExtractLines_KSC(ImageInfo *info, RuledLinePair **lines);
int CardLayoutAll_KSC(FLD **userFld, ImageInfo *info, const int32_t *rect, FLD *excluded);
int16_t CLGetLayoutfldFromUserfld_KSC(CellStruct *cells, ImageInfo *info, CPict *textPict,
                                      RuledLinePair *ruledLines, FLD *exclude);
int Get_layoutfld_recog_KSC(CellStruct *cells, ImageInfo *page, ImageInfo *images, fmode *mode,
                            int16_t language);
int PostCorrect_KSC(FLD *list);
void ClearCellStruct_KSC(CellStruct *cells);

#ifdef __cplusplus
}
#endif

#endif
