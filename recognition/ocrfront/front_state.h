/*
 * front_state.h: the front end's process-wide state and the services it calls.
 *
 *   Builds         EngineBuild, BuildId, buildOfLanguage
 *   Services       FrontServices, services, setServices, realServices
 *   State          OCROptions, OCRFrontState, frontState, resetFrontState
 *   Statuses       mapEngineStatus, mapStartStatus
 *   Internals      runEngineSwitch, startForeignEngine, runRecognition, clearCellsOfRun,
 *                  releasePyramid
 *
 * The stages of each engine build (the plain names, the _CHN and the _KSC twins) are reached
 * through one record of function pointers per build, chosen by the language; the libraries the
 * front end starts (readings, field selection, postcodes) and the engine's switches through
 * one more. A test installs records of its own with setServices (a scripted build that logs
 * every call), and setServices(nullptr) brings the real ones back.
 */
#ifndef OCRFRONT_FRONT_STATE_H
#define OCRFRONT_FRONT_STATE_H

#include <cstdint>

#include "enomen.h"

namespace ocrfront {

/* The three engine builds. */
enum class BuildId { Japanese = 0, Chinese = 1, Korean = 2 };

/* The build that serves a language: 3 Chinese, 4 Korean, every other the Japanese and Latin. */
constexpr BuildId buildOfLanguage(int language) {
    return language == 3 ? BuildId::Chinese : language == 4 ? BuildId::Korean : BuildId::Japanese;
}

/* The stages of one engine build, with one signature for all three. */
struct EngineBuild {
    int (*initRecgLibrary)(const char *folder);
    int (*terminateRecgLibrary)();
    void (*fmodeInit)(fmode *mode);
    void (*initImageInfo)(ImageInfo *info, int16_t resolution);
    int (*makeShrinkImageAll)(ImageInfo *info);
    int (*localMeanDifferBinarize)(CPict *source, CPict *result);
    int (*autoRotate)(double *angle, CPict *page, uint8_t *letterDir);
    int (*autoRotate90)(CPict *page, int16_t *rotation);
    /* CardLayoutAll(cells, page, null, null). */
    int (*cardLayoutAll)(CellStruct *cells, ImageInfo *page);
    int (*extractLines)(ImageInfo *page, RuledLinePair **lines);
    /* CLGetLayoutfldFromUserfld(cells, page, the working pyramid's page, lines, null). */
    int (*getLayoutfldFromUserfld)(CellStruct *cells, ImageInfo *page, ImageInfo *working,
                                   RuledLinePair *lines);
    int (*getLayoutfldRecog)(CellStruct *cells, ImageInfo *page, ImageInfo *working, fmode *mode,
                             int16_t language);
    int (*postCorrect)(FLD *list, int language);
    void (*clearCellStruct)(CellStruct *cells);
};

/* The builds, the libraries and the engine switches: the front end reaches the engines only
 * through this record, a seam for tests (setServices installs a scripted build). */
struct FrontServices {
    EngineBuild builds[3]; /* by BuildId */
    int (*initRuby)(const char *dicDir, const char *userDir);
    void (*terminateRuby)();
    int (*initWQselectLibrary)(const char *dicDir, const char *userDir);
    void (*terminateWQselectLibrary)();
    int (*initZipdll)(const char *folder);
    int (*terminateZipdll)();
    int (*selectFldAll)(FLD **fieldList, int mode);
    int (*setWinCallSts)(unsigned int value);
    int (*setPostalDicSts)(unsigned int value);
};

/* The services in use. */
const FrontServices &services();
/* Installs a test's services (null: the real ones); the record must outlive its use. */
void setServices(const FrontServices *replacement);
/* The real services: the engine libraries, field selection, readings and postcodes. */
const FrontServices &realServices();

struct OCROptions {
    int16_t language;
    int resolution;
    int cameraMode;
    int skew;
    int autoRotate;
    int autoReverseBW;
    int spacer;
    int rubyMode;
    int kanjiToNumber;
    int numberToHankaku;
    int alphaNumericToHankaku;
    int addressRevision;
    int zipCorrection;
    int usePostalDictionary;
    int useRcgRuby;
    int deleteMultiByteChar;
    int deleteCompanyFormRuby;
};

constexpr int kFolderBytes = 260;
constexpr int kPathBytes = 1024;

struct OCRFrontState {
    OCROptions options;
    fmode mode;
    CellStruct cells;
    RuledLinePair *ruledLines;
    ImageInfo page;    /* the page pyramid of the run */
    ImageInfo working; /* its first page a blank page of the same size (the text-only page) */
    CPict input;       /* the loaded file; after the run the upright binarised page */
    CPict color;       /* the loaded file as it was, for saveOCRImage */
    CPict bw;          /* the black-and-white copy for skew and orientation */
    int16_t rotation;
    double skew;
    /* How many pixels of the page read stand for one of the page loaded: 2 when a low-resolution
     * grey page was doubled before it was binarised (page_enlarge.h), else 1. */
    int16_t pageScale;
    char path[kPathBytes];
    char folder[kFolderBytes];          /* the data folder with "/" */
    char frontDataFolder[kFolderBytes]; /* the data folder as given */
    bool initialised;
    bool japaneseActive;
    bool chineseRunning;
    bool koreanRunning;
    bool resultPresent;
    /* The build whose stages filled the cell structure (and made the result), and the language
     * of the run that made the result. */
    BuildId runBuild;
    int16_t resultLanguage;
    /* initOCR ran at least once (saveOCRImage refuses before). */
    bool everInitialised;
};

OCRFrontState &frontState();
/* Every field zero (the state before the first initOCR). */
void resetFrontState();

/* The front end's code of an image-library or engine status (-131 to -110), else -255. */
int mapEngineStatus(int status);
/* The code of a failed library or build start: -121 -3, -110 -2, -128 -4, else -255. */
int mapStartStatus(int status);

/* The build switch at the start of doOCR: 0, or -8, -3, -2, -4, -255. */
int runEngineSwitch();
/* Starts the Chinese or Korean build for the language option: 0, or -3, -2, -4, -255. */
int startForeignEngine(const char *frontDataFolder);
/* The second half of doOCR, from deskew to post-correction (pageBinary: the page binarised as
 * loaded, or empty). */
int runRecognition(CPict &pageBinary);
/* Frees the cell structure's lists with ClearCellStruct of the build that filled them. */
void clearCellsOfRun();
/* Releases the page pyramid or the working pyramid (a palette its page took included). */
void releasePyramid(ImageInfo &pyramid);

}  // namespace ocrfront

#endif
