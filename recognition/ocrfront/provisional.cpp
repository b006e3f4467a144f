/*
 * provisional.cpp: stand-ins for the engine build the front end calls that does not exist yet.
 *
 *   Korean build     InitRecgLibrary_KSC ... ClearCellStruct_KSC
 *
 * PROVISIONAL: the Korean engine library replaces these bodies (and this library then links
 * it), as the Chinese library already has. Until then its start answers -121, as a build whose
 * data folder is missing, so language 4 gives -3; the other stages answer 1 and find, make and
 * change nothing, except that the mode record and the pyramid get the Japanese build's
 * defaults.
 */
#include "foreign_builds.h"

namespace {

// Returned by the start alone, so a caller that tests the start learns that the build cannot be
// used. The other bodies below answer ENG_OK and leave their image, cell and line arguments
// untouched, so a caller that goes on past a failed start meets success codes with nothing behind
// them.
constexpr int kMissing = ENG_ERR_OPEN;

}  // namespace

// Defines one whole set of engine entry points, with S pasted onto each name. The unsuffixed
// fmodeInit and InitImageInfo called inside are the Japanese build's own functions, so those two
// records end up initialised rather than left as they were. The outputs of the other stages are
// never written: the angle, the rotation and the ruled-line pointer keep what the caller put
// there, so the caller must set them beforehand. Every line but the last needs its trailing
// backslash, and a line comment inside the body would swallow the lines joined after it.
#define OCRFRONT_PROVISIONAL_BUILD(S)                                                         \
    int InitRecgLibrary##S(const char *) {                                                    \
        return kMissing;                                                                      \
    }                                                                                         \
    int TerminateRecgLibrary##S(void) {                                                       \
        return ENG_OK;                                                                        \
    }                                                                                         \
    void fmodeInit##S(fmode *mode) {                                                          \
        fmodeInit(mode);                                                                      \
    }                                                                                         \
    void InitImageInfo##S(ImageInfo *info, int16_t resolution) {                              \
        InitImageInfo(info, resolution);                                                      \
    }                                                                                         \
    int make_shrink_image_all##S(ImageInfo *) {                                               \
        return ENG_OK;                                                                        \
    }                                                                                         \
    int16_t LocalMeanDifferBinarize##S(CPict *, CPict *) {                                    \
        return ENG_OK;                                                                        \
    }                                                                                         \
    int CLAutoRotate##S(double *, CPict *, uint8_t *) {                                       \
        return ENG_OK;                                                                        \
    }                                                                                         \
    int CLAutoRotate90##S(CPict *, int16_t *) {                                               \
        return ENG_OK;                                                                        \
    }                                                                                         \
    int ExtractLines##S(ImageInfo *, RuledLinePair **) {                                      \
        return ENG_OK;                                                                        \
    }                                                                                         \
    int CardLayoutAll##S(FLD **, ImageInfo *, const int32_t *, FLD *) {                       \
        return ENG_OK;                                                                        \
    }                                                                                         \
    int16_t CLGetLayoutfldFromUserfld##S(CellStruct *, ImageInfo *, CPict *, RuledLinePair *, \
                                         FLD *) {                                             \
        return ENG_OK;                                                                        \
    }                                                                                         \
    int Get_layoutfld_recog##S(CellStruct *, ImageInfo *, ImageInfo *, fmode *, int16_t) {    \
        return ENG_OK;                                                                        \
    }                                                                                         \
    int PostCorrect##S(FLD *) {                                                               \
        return ENG_OK;                                                                        \
    }                                                                                         \
    void ClearCellStruct##S(CellStruct *) {}

// With _KSC as S the pasting gives InitRecgLibrary_KSC, TerminateRecgLibrary_KSC and so on. The
// expansion stands outside the unnamed namespace, so these functions are visible to the linker,
// and a program may hold only one definition of each: this line has to go when a library defining
// the same names is linked. No semicolon follows, because the expansion ends with a function body.
OCRFRONT_PROVISIONAL_BUILD(_KSC)
