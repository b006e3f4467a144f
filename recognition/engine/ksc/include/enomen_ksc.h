/*
 * enomen_ksc.h: the exports of the Korean build of the engine, libeNomenLibKSC1.
 *
 *   Start and stop      InitRecgLibrary_KSC, TerminateRecgLibrary_KSC
 *   Field modes         CLInitFMode_KSC, fmodeInit_KSC, setRubyInfo_KSC, SetFModeFromFile_KSC
 *   Image records       InitImageInfo_KSC, ClearImageInfo_KSC, InitCellStruct_KSC, ...
 *   Orientation, skew   CLAutoRotate_KSC, CLAutoRotate90_KSC, AutoCorrectFormDirection_KSC,
 *                       MRotation90_KSC, AutoImageSkewCorrection_KSC, AntiAliasRotation_KSC, ...
 *   Image preparation   AutoNoiseReduction_KSC, LocalMeanDifferBinarize_KSC, AutoExpand_KSC
 *   Distortion          perspectiveDistortionCorrection_KSC, AutoDistortionCorrection_KSC,
 *                       BarrelDistortionCorrection_KSC, ... (thirteen)
 *   Card boxes          extractNameCardBoxesByTracking_KSC, saveCardPicts_KSC, ... (nine)
 *   Layout              ExtractLines_KSC, CardLayoutAll_KSC, CLGetLayoutfldFromUserfld_KSC,
 *                       SetUnRecogField_KSC, ClearUnRecogField_KSC, setOneField_KSC
 *   Recognition         Get_layoutfld_recog_KSC, RecognizeOneChar_KSC, PostCorrect_KSC
 *
 * Each _KSC entry point takes the arguments of the base operation of the same name without the
 * suffix (enomen.h and the headers it includes), runs that operation as compiled into the
 * Korean build and returns its result: character codes are KS X 1001 codes, read by the CJK
 * classifier's Korean set. The start, stop and single-character reader have bodies of their
 * own; PostCorrect_KSC takes the field list alone. The library exports these fifty-nine names
 * and no other; a program uses any build's names, builds in one process are independent.
 */
#ifndef ENOMEN_KSC_H
#define ENOMEN_KSC_H

#include <stdint.h>

#include "enomen.h"
#include "enomen_border.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Start and stop ---- */
ENOMEN_API int InitRecgLibrary_KSC(const char *folder);
ENOMEN_API int TerminateRecgLibrary_KSC(void);

/* ---- Field modes ---- */
ENOMEN_API void CLInitFMode_KSC(fmode *mode);
ENOMEN_API void fmodeInit_KSC(fmode *mode);
ENOMEN_API void setRubyInfo_KSC(RubyInfo *markers);
ENOMEN_API int SetFModeFromFile_KSC(const char *path, fmode *mode);

/* ---- Image records ---- */
ENOMEN_API void InitImageInfo_KSC(ImageInfo *info, int16_t resolution);
ENOMEN_API void ClearImageInfo_KSC(ImageInfo *info);
ENOMEN_API void InitCellStruct_KSC(CellStruct *cells);
ENOMEN_API void ClearCellStruct_KSC(CellStruct *cells);
ENOMEN_API int make_shrink_image_all_KSC(ImageInfo *info);
ENOMEN_API int getVirtualDpi_KSC(int16_t *dpi, CPict *image);

/* ---- Orientation and skew ---- */
ENOMEN_API int CLAutoRotate_KSC(double *angle, CPict *page, uint8_t *direction);
ENOMEN_API int CLAutoRotate90_KSC(CPict *page, int16_t *angle);
ENOMEN_API int AutoCorrectFormDirection_KSC(CPict *image);
ENOMEN_API int MRotation90_KSC(const CPict *src, CPict *dst);
ENOMEN_API int MRotation180_KSC(const CPict *src, CPict *dst);
ENOMEN_API int MRotation270_KSC(const CPict *src, CPict *dst);
ENOMEN_API int16_t AutoImageSkewCorrection_KSC(double *angle, ImageInfo *info, int16_t method,
                                               int16_t letterDir);
ENOMEN_API int16_t AutoBookImageSkewCorrection_KSC(double *leftAngle, double *rightAngle,
                                                   ImageInfo *info, int16_t method,
                                                   int16_t letterDir);
ENOMEN_API int16_t AutoImageRegionSkewCorrection_KSC(double *angle, ImageInfo *info, int32_t *rect,
                                                     int16_t method, int16_t letterDir);
ENOMEN_API int32_t AntiAliasRotation_KSC(CPict *image, int16_t mode, double angle);
ENOMEN_API int32_t AntiAliasRotationOptimized_KSC(CPict *image, double angle);
ENOMEN_API int32_t AntiAliasRotationExtend_KSC(const CPict *src, CPict *dst, int16_t mode,
                                               double angle);
ENOMEN_API int32_t AntiAliasRotationOptimizedExtend_KSC(const CPict *src, CPict *dst, double angle);

/* ---- Image preparation ---- */
ENOMEN_API int AutoNoiseReduction_KSC(CPict *page);
ENOMEN_API int16_t LocalMeanDifferBinarize_KSC(CPict *source, CPict *result);
ENOMEN_API int AutoExpand_KSC(CPict *source, CPict *output, double *factor);

/* ---- Distortion ---- */
ENOMEN_API int perspectiveDistortionCorrection_KSC(CPict *source, CPict *output, int x[4],
                                                   int y[4]);
ENOMEN_API int perspectiveDistortionCorrectionEX_KSC(CPict *source, CPict *output, int x[4],
                                                     int y[4]);
ENOMEN_API int searchTransformCoordinatesByEdgeHough_KSC(CPict *image, int x[4], int y[4]);
ENOMEN_API int AutoDistortionCorrectionByEdgeHough_KSC(CPict *source, CPict *output, short enlarge);
ENOMEN_API int AutoDistortionCorrectionByEdgeHough_withPreprocessing_KSC(CPict *source,
                                                                         CPict *output,
                                                                         short enlarge);
ENOMEN_API int searchTransformCoordinates_KSC(CPict *bin, int x[4], int y[4]);
ENOMEN_API int AutoDistortionCorrection_KSC(CPict *image);
ENOMEN_API int BarrelDistortionCorrection_KSC(CPict *source, CPict *output, int rect[4],
                                              double strength);
ENOMEN_API int AutoBarrelDistortionCorrectionFull_KSC(CPict *source, CPict *output,
                                                      double *strength, short shrink, double from,
                                                      double to, double step);
ENOMEN_API int BarrelDistortionCorrection_eco_KSC(CPict *source, CPict *output, int rect[4],
                                                  double strength);
ENOMEN_API int searchTransformCoordinates_eco_KSC(CPict *bin, int x[4], int y[4]);
ENOMEN_API int AutoDistortionCorrection_eco_KSC(CPict *image);
ENOMEN_API int perspectiveDistortionCorrection_eco_KSC(CPict *source, CPict *output, int x[4],
                                                       int y[4]);

/* ---- Card boxes ---- */
ENOMEN_API int extractNameCardBoxesByTracking_KSC(CPict *source, CARD_POSITION *positions);
ENOMEN_API int extractNameCardBoxesByTrackingAndDivision_KSC(CPict *source,
                                                             CARD_POSITION *positions,
                                                             short division);
ENOMEN_API int rotateAndSegmentByCARD_POSITION_KSC(const CARD_POSITION *positions,
                                                   const CPict *source, CARD_PICTS *pictures,
                                                   short mode);
ENOMEN_API int rotateOptimizedAndSegmentByCARD_POSITION_KSC(const CARD_POSITION *positions,
                                                            const CPict *source,
                                                            CARD_PICTS *pictures);
ENOMEN_API int saveCardPicts_KSC(CARD_PICTS *pictures, const char *fileName);
ENOMEN_API int rotateAndSegmentAndSaveByCARD_POSITION_KSC(const CARD_POSITION *positions,
                                                          const CPict *source, short mode);
ENOMEN_API int rotateOptimizedAndSegmentAndSaveByCARD_POSITION_KSC(const CARD_POSITION *positions,
                                                                   const CPict *source);
ENOMEN_API int drawNameCardRectangle_KSC(CPict *image, const CARD_POSITION *positions,
                                         short thickness);
ENOMEN_API void ClearCardPicts_KSC(CARD_PICTS *pictures);

/* ---- Layout ---- */
ENOMEN_API int ExtractLines_KSC(ImageInfo *info, RuledLinePair **lines);
ENOMEN_API int CardLayoutAll_KSC(FLD **userFld, ImageInfo *info, const int32_t *rect,
                                 FLD *excluded);
ENOMEN_API int16_t CLGetLayoutfldFromUserfld_KSC(CellStruct *cells, ImageInfo *info,
                                                 CPict *textPict, RuledLinePair *ruledLines,
                                                 FLD *exclude);
ENOMEN_API int SetUnRecogField_KSC(FLD **list, int32_t left, int32_t top, int32_t right,
                                   int32_t bottom);
ENOMEN_API void ClearUnRecogField_KSC(FLD **list);
ENOMEN_API int setOneField_KSC(FLD **list, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                               const fmode *mode, CPict *page);

/* ---- Recognition ---- */
ENOMEN_API int Get_layoutfld_recog_KSC(CellStruct *cells, ImageInfo *page, ImageInfo *images,
                                       fmode *mode, int16_t language);
ENOMEN_API int RecognizeOneChar_KSC(CPict *pict, int32_t left, int32_t top, int32_t right,
                                    int32_t bottom, int16_t *count, int16_t *codes, int16_t *dists);
ENOMEN_API int PostCorrect_KSC(FLD *list);

#ifdef __cplusplus
}
#endif

#endif
