/*
 * front_services.cpp: the records through which the front end reaches the engine builds and
 * the libraries, and the one through which a test replaces them.
 *
 *   realServices, services, setServices
 *
 * The adapters give the stages of the three builds one signature each (the engine's own
 * results are 16 or 32 bits wide, CardLayoutAll and CLGetLayoutfldFromUserfld take the parts
 * of the records the front end hands them whole).
 */
#include "foreign_builds.h"
#include "front_state.h"
#include "wq_ruby.h"
#include "wq_zip.h"
#include "wqselect9.h"

namespace ocrfront {

namespace {

// S is pasted onto each engine name, so an empty S gives the plain names and _CHN gives
// InitRecgLibrary_CHN. The initialisers are positional and must follow the field order of
// EngineBuild. The lambdas capture nothing, which is what lets them convert to plain function
// pointers; fmodeInit, InitImageInfo and ClearCellStruct go in without a wrapper, so their
// signatures must match the fields exactly. POSTCORRECT##S forms the name of another macro, which
// is expanded on the rescan.
#define OCRFRONT_BUILD_RECORD(S)                                                                   \
    EngineBuild {                                                                                  \
        [](const char *folder) { return static_cast<int>(InitRecgLibrary##S(folder)); },           \
            []() { return static_cast<int>(TerminateRecgLibrary##S()); }, fmodeInit##S,            \
            InitImageInfo##S,                                                                      \
            [](ImageInfo *info) { return static_cast<int>(make_shrink_image_all##S(info)); },      \
            [](CPict *source, CPict *result) {                                                     \
                return static_cast<int>(LocalMeanDifferBinarize##S(source, result));               \
            },                                                                                     \
            [](double *angle, CPict *page, uint8_t *letterDir) {                                   \
                return static_cast<int>(CLAutoRotate##S(angle, page, letterDir));                  \
            },                                                                                     \
            [](CPict *page, int16_t *rotation) {                                                   \
                return static_cast<int>(CLAutoRotate90##S(page, rotation));                        \
            },                                                                                     \
            [](CellStruct *cells, ImageInfo *page) {                                               \
                return static_cast<int>(                                                           \
                    CardLayoutAll##S(&cells->userFld, page, nullptr, nullptr));                    \
            },                                                                                     \
            [](ImageInfo *page, RuledLinePair **lines) {                                           \
                return static_cast<int>(ExtractLines##S(page, lines));                             \
            },                                                                                     \
            [](CellStruct *cells, ImageInfo *page, ImageInfo *working, RuledLinePair *lines) {     \
                return static_cast<int>(                                                           \
                    CLGetLayoutfldFromUserfld##S(cells, page, &working->pict[0], lines, nullptr)); \
            },                                                                                     \
            [](CellStruct *cells, ImageInfo *page, ImageInfo *working, fmode *mode,                \
               int16_t language) {                                                                 \
                return static_cast<int>(                                                           \
                    Get_layoutfld_recog##S(cells, page, working, mode, language));                 \
            },                                                                                     \
            POSTCORRECT##S, ClearCellStruct##S                                                     \
    }

// This build serves both language 1 and language 2, so the language is passed on.
#define POSTCORRECT [](FLD *list, int language) { return PostCorrect(list, language); }
// buildOfLanguage picks this build for language 3 alone, so the argument is accepted for the
// common signature and dropped.
#define POSTCORRECT_CHN [](FLD *list, int) { return PostCorrect_CHN(list); }
// Likewise for language 4 alone.
#define POSTCORRECT_KSC [](FLD *list, int) { return PostCorrect_KSC(list); }

// The three builds stand in the order of the BuildId values: language 4 maps to BuildId::Korean,
// which is 2, and so reaches the _KSC record. The pairs InitRuby and InitWQselectLibrary,
// TerminateRuby and TerminateWQselectLibrary, and SetWinCallSts and SetPostalDicSts fill fields of
// identical type, so swapping two of them would still compile.
const FrontServices kRealServices{
    {OCRFRONT_BUILD_RECORD(), OCRFRONT_BUILD_RECORD(_CHN), OCRFRONT_BUILD_RECORD(_KSC)},
    InitRuby,
    TerminateRuby,
    InitWQselectLibrary,
    TerminateWQselectLibrary,
    InitZipdll,
    TerminateZipdll,
    WQselectFldAll,
    SetWinCallSts,
    SetPostalDicSts};

// Never null: it starts at the real record, and setServices puts that record back when given null,
// so services() can dereference it unchecked. It does not own what it points to.
const FrontServices *gServices = &kRealServices;

}  // namespace

// Ignores any replacement, so a test can copy this record and change just the pointers it wants to
// script.
const FrontServices &realServices() {
    return kRealServices;
}

// The reference is to the record installed at the time of the call; one kept across a setServices
// call still refers to the earlier record.
const FrontServices &services() {
    return *gServices;
}

// Keeps the pointer and makes no copy, so later changes to the caller's record show through
// services(). Nothing is started or stopped here: a library started through one record is stopped
// through whichever record is installed by then.
void setServices(const FrontServices *replacement) {
    gServices = replacement != nullptr ? replacement : &kRealServices;
}

}  // namespace ocrfront
