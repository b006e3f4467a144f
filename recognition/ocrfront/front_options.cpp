/*
 * front_options.cpp: the seventeen options of the front end, each a setter that stores a
 * value within its range (0, else -1 and the old value kept) and a getter.
 *
 *   setOCRlang ... getOCRDeleteCompanyFormRuby
 *
 * The setters only store: the language takes effect at the next doOCR, which starts or stops
 * the engine builds it needs.
 */
#include "front_state.h"
#include "ocrfront14.h"

namespace {

ocrfront::OCROptions &options() {
    return ocrfront::frontState().options;
}

template <class T>
int store(T &option, int value, int low, int high) {
    if (value < low || value > high) return OCR_ERR_PARAM;
    option = static_cast<T>(value);
    return OCR_OK;
}

}  // namespace

#define OCRFRONT_OPTION(setter, getter, field, low, high) \
    int setter(int value) {                               \
        return store(options().field, value, low, high);  \
    }                                                     \
    int getter(void) {                                    \
        return options().field;                           \
    }

int setOCRlang(int value) {
    return store(options().language, value, 1, 4);
}
short getOCRlang(void) {
    return options().language;
}

OCRFRONT_OPTION(setOCRResolution, getOCRResolution, resolution, 300, 1200)
OCRFRONT_OPTION(setOCRCameraMode, getOCRCameraMode, cameraMode, 0, 1)
OCRFRONT_OPTION(setOCRSkew, getOCRSkew, skew, 0, 1)
OCRFRONT_OPTION(setOCRAutoRotate, getOCRAutoRotate, autoRotate, 0, 1)
OCRFRONT_OPTION(setOCRAutoReverseBW, getOCRAutoReverseBW, autoReverseBW, 0, 1)
OCRFRONT_OPTION(setOCRSpacer, getOCRSpacer, spacer, 0, 2)
OCRFRONT_OPTION(setOCRRubyMode, getOCRRubyMode, rubyMode, 0, 1)
OCRFRONT_OPTION(setOCRKanjiToNumber, getOCRKanjiToNumber, kanjiToNumber, 0, 1)
OCRFRONT_OPTION(setOCRNumberToHankaku, getOCRNumberToHankaku, numberToHankaku, 0, 1)
OCRFRONT_OPTION(setOCRAlphaNumericToHankaku, getOCRAlphaNumericToHankaku, alphaNumericToHankaku, 0,
                1)
OCRFRONT_OPTION(setOCRAddressRevision, getOCRAddressRevision, addressRevision, 0, 1)
OCRFRONT_OPTION(setZipCorrection, getZipCorrection, zipCorrection, 0, 2)
OCRFRONT_OPTION(setUsePostalDictionary, getUsePostalDictionary, usePostalDictionary, 0, 1)
OCRFRONT_OPTION(setUseRcgRuby, getUseRcgRuby, useRcgRuby, 0, 1)
OCRFRONT_OPTION(setOCRDeleteMultiByteChar, getOCRDeleteMultiByteChar, deleteMultiByteChar, 0, 1)
OCRFRONT_OPTION(setOCRDeleteCompanyFormRuby, getOCRDeleteCompanyFormRuby, deleteCompanyFormRuby, 0,
                1)
