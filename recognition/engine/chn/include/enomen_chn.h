/*
 * enomen_chn.h: the exports of the Chinese build of the engine, libeNomenLibCHN1.
 *
 *   Start and stop      InitRecgLibrary_CHN, TerminateRecgLibrary_CHN
 *   Field modes         CLInitFMode_CHN, fmodeInit_CHN, setRubyInfo_CHN, SetFModeFromFile_CHN
 *   Image records       InitImageInfo_CHN, ClearImageInfo_CHN, InitCellStruct_CHN, ...
 *   Orientation, skew   CLAutoRotate_CHN, CLAutoRotate90_CHN, AutoCorrectFormDirection_CHN,
 *                       MRotation90_CHN, AutoImageSkewCorrection_CHN, AntiAliasRotation_CHN, ...
 *   Image preparation   AutoNoiseReduction_CHN, LocalMeanDifferBinarize_CHN, AutoExpand_CHN
 *   Distortion          perspectiveDistortionCorrection_CHN, AutoDistortionCorrection_CHN,
 *                       BarrelDistortionCorrection_CHN, ... (thirteen)
 *   Card boxes          extractNameCardBoxesByTracking_CHN, saveCardPicts_CHN, ... (nine)
 *   Layout              ExtractLines_CHN, CardLayoutAll_CHN, CLGetLayoutfldFromUserfld_CHN,
 *                       SetUnRecogField_CHN, ClearUnRecogField_CHN, setOneField_CHN
 *   Recognition         Get_layoutfld_recog_CHN, RecognizeOneChar_CHN, PostCorrect_CHN
 *   Code conversion     convertRecg2Big5
 *
 * Each _CHN entry point takes the arguments of the base operation of the same name without the
 * suffix (enomen.h and the headers it includes), runs that operation as compiled into the
 * Chinese build and returns its result: character codes are GB codes, the confident distance
 * limit is 800. The start, stop and single-character reader have bodies of their own;
 * PostCorrect_CHN takes the field list alone. The library exports these sixty names and no
 * other; a program uses either build's names, both in one process are independent.
 */
#ifndef ENOMEN_CHN_H
#define ENOMEN_CHN_H

#include <stdint.h>

#include "enomen.h"
#include "enomen_border.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Start and stop ---- */
ENOMEN_API int InitRecgLibrary_CHN(const char *folder);
ENOMEN_API int TerminateRecgLibrary_CHN(void);

/* ---- Field modes ---- */
ENOMEN_API void CLInitFMode_CHN(fmode *mode);
ENOMEN_API void fmodeInit_CHN(fmode *mode);
ENOMEN_API void setRubyInfo_CHN(RubyInfo *markers);
ENOMEN_API int SetFModeFromFile_CHN(const char *path, fmode *mode);

/* ---- Image records ---- */
ENOMEN_API void InitImageInfo_CHN(ImageInfo *info, int16_t resolution);
ENOMEN_API void ClearImageInfo_CHN(ImageInfo *info);
ENOMEN_API void InitCellStruct_CHN(CellStruct *cells);
ENOMEN_API void ClearCellStruct_CHN(CellStruct *cells);
ENOMEN_API int make_shrink_image_all_CHN(ImageInfo *info);
ENOMEN_API int getVirtualDpi_CHN(int16_t *dpi, CPict *image);

/* ---- Orientation and skew ---- */
ENOMEN_API int CLAutoRotate_CHN(double *angle, CPict *page, uint8_t *direction);
ENOMEN_API int CLAutoRotate90_CHN(CPict *page, int16_t *angle);
ENOMEN_API int AutoCorrectFormDirection_CHN(CPict *image);
ENOMEN_API int MRotation90_CHN(const CPict *src, CPict *dst);
ENOMEN_API int MRotation180_CHN(const CPict *src, CPict *dst);
ENOMEN_API int MRotation270_CHN(const CPict *src, CPict *dst);
ENOMEN_API int16_t AutoImageSkewCorrection_CHN(double *angle, ImageInfo *info, int16_t method,
                                               int16_t letterDir);
ENOMEN_API int16_t AutoBookImageSkewCorrection_CHN(double *leftAngle, double *rightAngle,
                                                   ImageInfo *info, int16_t method,
                                                   int16_t letterDir);
ENOMEN_API int16_t AutoImageRegionSkewCorrection_CHN(double *angle, ImageInfo *info, int32_t *rect,
                                                     int16_t method, int16_t letterDir);
ENOMEN_API int32_t AntiAliasRotation_CHN(CPict *image, int16_t mode, double angle);
ENOMEN_API int32_t AntiAliasRotationOptimized_CHN(CPict *image, double angle);
ENOMEN_API int32_t AntiAliasRotationExtend_CHN(const CPict *src, CPict *dst, int16_t mode,
                                               double angle);
ENOMEN_API int32_t AntiAliasRotationOptimizedExtend_CHN(const CPict *src, CPict *dst, double angle);

/* ---- Image preparation ---- */
ENOMEN_API int AutoNoiseReduction_CHN(CPict *page);
ENOMEN_API int16_t LocalMeanDifferBinarize_CHN(CPict *source, CPict *result);
ENOMEN_API int AutoExpand_CHN(CPict *source, CPict *output, double *factor);

/* ---- Distortion ---- */
ENOMEN_API int perspectiveDistortionCorrection_CHN(CPict *source, CPict *output, int x[4],
                                                   int y[4]);
ENOMEN_API int perspectiveDistortionCorrectionEX_CHN(CPict *source, CPict *output, int x[4],
                                                     int y[4]);
ENOMEN_API int searchTransformCoordinatesByEdgeHough_CHN(CPict *image, int x[4], int y[4]);
ENOMEN_API int AutoDistortionCorrectionByEdgeHough_CHN(CPict *source, CPict *output, short enlarge);
ENOMEN_API int AutoDistortionCorrectionByEdgeHough_withPreprocessing_CHN(CPict *source,
                                                                         CPict *output,
                                                                         short enlarge);
ENOMEN_API int searchTransformCoordinates_CHN(CPict *bin, int x[4], int y[4]);
ENOMEN_API int AutoDistortionCorrection_CHN(CPict *image);
ENOMEN_API int BarrelDistortionCorrection_CHN(CPict *source, CPict *output, int rect[4],
                                              double strength);
ENOMEN_API int AutoBarrelDistortionCorrectionFull_CHN(CPict *source, CPict *output,
                                                      double *strength, short shrink, double from,
                                                      double to, double step);
ENOMEN_API int BarrelDistortionCorrection_eco_CHN(CPict *source, CPict *output, int rect[4],
                                                  double strength);
ENOMEN_API int searchTransformCoordinates_eco_CHN(CPict *bin, int x[4], int y[4]);
ENOMEN_API int AutoDistortionCorrection_eco_CHN(CPict *image);
ENOMEN_API int perspectiveDistortionCorrection_eco_CHN(CPict *source, CPict *output, int x[4],
                                                       int y[4]);

/* ---- Card boxes ---- */
ENOMEN_API int extractNameCardBoxesByTracking_CHN(CPict *source, CARD_POSITION *positions);
ENOMEN_API int extractNameCardBoxesByTrackingAndDivision_CHN(CPict *source,
                                                             CARD_POSITION *positions,
                                                             short division);
ENOMEN_API int rotateAndSegmentByCARD_POSITION_CHN(const CARD_POSITION *positions,
                                                   const CPict *source, CARD_PICTS *pictures,
                                                   short mode);
ENOMEN_API int rotateOptimizedAndSegmentByCARD_POSITION_CHN(const CARD_POSITION *positions,
                                                            const CPict *source,
                                                            CARD_PICTS *pictures);
ENOMEN_API int saveCardPicts_CHN(CARD_PICTS *pictures, const char *fileName);
ENOMEN_API int rotateAndSegmentAndSaveByCARD_POSITION_CHN(const CARD_POSITION *positions,
                                                          const CPict *source, short mode);
ENOMEN_API int rotateOptimizedAndSegmentAndSaveByCARD_POSITION_CHN(const CARD_POSITION *positions,
                                                                   const CPict *source);
ENOMEN_API int drawNameCardRectangle_CHN(CPict *image, const CARD_POSITION *positions,
                                         short thickness);
ENOMEN_API void ClearCardPicts_CHN(CARD_PICTS *pictures);

/* ---- Layout ---- */
ENOMEN_API int ExtractLines_CHN(ImageInfo *info, RuledLinePair **lines);
ENOMEN_API int CardLayoutAll_CHN(FLD **userFld, ImageInfo *info, const int32_t *rect,
                                 FLD *excluded);
ENOMEN_API int16_t CLGetLayoutfldFromUserfld_CHN(CellStruct *cells, ImageInfo *info,
                                                 CPict *textPict, RuledLinePair *ruledLines,
                                                 FLD *exclude);
ENOMEN_API int SetUnRecogField_CHN(FLD **list, int32_t left, int32_t top, int32_t right,
                                   int32_t bottom);
ENOMEN_API void ClearUnRecogField_CHN(FLD **list);
ENOMEN_API int setOneField_CHN(FLD **list, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                               const fmode *mode, CPict *page);

/* ---- Recognition ---- */
ENOMEN_API int Get_layoutfld_recog_CHN(CellStruct *cells, ImageInfo *page, ImageInfo *images,
                                       fmode *mode, int16_t language);
ENOMEN_API int RecognizeOneChar_CHN(CPict *pict, int32_t left, int32_t top, int32_t right,
                                    int32_t bottom, int16_t *count, int16_t *codes, int16_t *dists);
ENOMEN_API int PostCorrect_CHN(FLD *list);

/* ---- Code conversion ---- */
/* Rewrites every two-byte candidate code (bit 15 set) of every character of every field of the
 * list through the GB-to-Big5 table of the classifier folder ("MC1.dic"); null does nothing. */
ENOMEN_API void convertRecg2Big5(FLD *list);

#ifdef __cplusplus
}
#endif

#endif
