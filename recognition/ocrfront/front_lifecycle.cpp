/*
 * front_lifecycle.cpp: the front end's state, its start and end, and the switch between the
 * engine builds.
 *
 *   State          frontState, resetFrontState
 *   Statuses       mapEngineStatus, mapStartStatus
 *   Lifecycle      initOCR, clearOCR, postOCR, clearCellsOfRun, releasePyramid
 *   Build switch   runEngineSwitch, startForeignEngine
 */
#include <cstdio>
#include <cstring>

#include "code_conversion.h"
#include "vkt_data_errors.h"
#include "front_state.h"
#include "ocrfront14.h"

namespace ocrfront {

namespace {

OCRFrontState gState;

const EngineBuild &build(BuildId id) {
    return services().builds[static_cast<int>(id)];
}

void setOptionDefaults(OCROptions &o) {
    o = OCROptions{};
    o.language = 1;
    o.resolution = 600;
    o.usePostalDictionary = 1;
    o.useRcgRuby = 1;
}

// A library start the full start made, and how to stop it.
struct LibraryStart {
    int status;
    void (*stop)();
};

// Stops the foreign build id when its running flag is set, freeing first the lists it made.
void terminateForeign(BuildId id) {
    OCRFrontState &s = gState;
    bool &running = id == BuildId::Chinese ? s.chineseRunning : s.koreanRunning;
    if (!running) return;
    if (s.runBuild == id) {
        clearCellsOfRun();
        s.runBuild = BuildId::Japanese;
    }
    build(id).terminateRecgLibrary();
    running = false;
}

/*
 * The short start of initOCR: the flags and the conversion table. A foreign build that still
 * runs keeps its running flag, so it is never started twice and postOCR stops it.
 */
int finishStart(const char *folder) {
    OCRFrontState &s = gState;
    s.initialised = true;
    s.japaneseActive = true;
    s.everInitialised = true;
    return loadCodeConv(folder) == 1 ? OCR_OK : OCR_ERR_DATA_MISSING;
}

}  // namespace

OCRFrontState &frontState() {
    return gState;
}

void resetFrontState() {
    std::memset(static_cast<void *>(&gState), 0, sizeof gState);
}

int mapEngineStatus(int status) {
    /* -131 ... -110 */
    static constexpr int kCodes[22] = {
        -7, -7,   -7,   -255, -7,   -255, -255, -255, -6,   -255, -5, /* -131 ... -121 */
        -7, -255, -255, -255, -255, -255, -255, -255, -255, -2,   -2  /* -120 ... -110 */
    };
    static_assert(kCodes[-131 + 131] == -7 && kCodes[-126 + 131] == -255 &&
                  kCodes[-123 + 131] == -6 && kCodes[-121 + 131] == -5 &&
                  kCodes[-120 + 131] == -7 && kCodes[-112 + 131] == -255 &&
                  kCodes[-111 + 131] == -2 && kCodes[-110 + 131] == -2);
    if (status < -131 || status > -110) return OCR_ERR_OTHER;
    return kCodes[status + 131];
}

int mapStartStatus(int status) {
    switch (status) {
        case -121:
            return OCR_ERR_DATA_MISSING;
        case -110:
            return OCR_ERR_MEMORY;
        case -128:
            return OCR_ERR_DATA_DAMAGED;
        default:
            return OCR_ERR_OTHER;
    }
}

void releasePyramid(ImageInfo &pyramid) {
    ClearCPictInfo(&pyramid.pict[0]);
    ClearImageInfo(&pyramid);
}

void clearCellsOfRun() {
    build(gState.runBuild).clearCellStruct(&gState.cells);
    gState.cells = CellStruct{};
}

int runEngineSwitch() {
    OCRFrontState &s = gState;
    const FrontServices &sv = services();
    if (!s.initialised) return OCR_ERR_NOT_INITIALISED;
    sv.setPostalDicSts(s.options.usePostalDictionary == 1 ? 1 : 0);
    const int language = s.options.language;
    if (language == 3 || language == 4) {
        s.initialised = false;
        s.japaneseActive = false;
        const bool running = language == 3 ? s.chineseRunning : s.koreanRunning;
        if (!running) {
            const int code = startForeignEngine(s.frontDataFolder);
            if (code != OCR_OK) return code;
        }
        (language == 3 ? s.chineseRunning : s.koreanRunning) = true;
        s.initialised = true;
        return OCR_OK;
    }
    if (!s.japaneseActive) {
        terminateForeign(BuildId::Chinese);
        terminateForeign(BuildId::Korean);
        const int code = initOCR(s.folder, nullptr);
        if (code != OCR_OK) return code;
        s.japaneseActive = true;
        s.initialised = true;
    }
    return OCR_OK;
}

/*
 * startForeignEngine
 * Notes:
 *   1. The sibling folder is the folder as the caller gave it, one trailing "/" removed, with
 *      "_CHN" or "_KRN" appended: "X/" and "X" both give "X_CHN".
 *   2. The other foreign build is stopped first, so at most one of them runs.
 */
int startForeignEngine(const char *frontDataFolder) {
    OCRFrontState &s = gState;
    const FrontServices &sv = services();
    char folder[kFolderBytes];
    std::snprintf(folder, sizeof folder, "%s", frontDataFolder);
    const size_t n = std::strlen(folder);
    if (n > 0 && folder[n - 1] == '/') folder[n - 1] = '\0';
    const int language = s.options.language;
    BuildId id;
    if (language == 3) {
        terminateForeign(BuildId::Korean);
        std::strcat(folder, "_CHN");
        id = BuildId::Chinese;
    } else if (language == 4) {
        terminateForeign(BuildId::Chinese);
        std::strcat(folder, "_KRN");
        id = BuildId::Korean;
    } else {
        s.chineseRunning = false;
        s.koreanRunning = false;
        return OCR_OK;
    }
    const EngineBuild &b = build(id);
    const int status = static_cast<int16_t>(b.initRecgLibrary(folder));
    if (status != ENG_OK) {
        s.chineseRunning = false;
        s.koreanRunning = false;
        return mapStartStatus(status);
    }
    sv.setWinCallSts(1);
    sv.setPostalDicSts(1);
    b.fmodeInit(&s.mode);
    s.ruledLines = nullptr;
    s.chineseRunning = id == BuildId::Chinese;
    s.koreanRunning = id == BuildId::Korean;
    s.initialised = true;
    return OCR_OK;
}

}  // namespace ocrfront

using namespace ocrfront;

/*
 * initOCR
 * Notes:
 *   1. The folder is refused before anything changes when it is null or longer than 255
 *      characters, so the "_CHN" and "_KRN" siblings always fit.
 *   2. A library that fails to start stops, in reverse order, the libraries started before
 *      it: an uninitialised front end holds nothing running, and the next initOCR starts
 *      everything afresh.
 */
int initOCR(const char *folder, const char *) {
    vktClearDataFileError();
    if (folder == nullptr || std::strlen(folder) > OCR_MAX_FOLDER_LENGTH) return OCR_ERR_PARAM;
    OCRFrontState &s = gState;
    if (s.initialised) return finishStart(folder);

    // What an earlier session left (a failed foreign start leaves the front end uninitialised
    // with its images) is released before the state is cleared.
    const bool everInitialised = s.everInitialised;
    if (everInitialised) {
        clearOCR();
        ClearCPictInfo(&s.bw);
    }
    resetFrontState();
    s.everInitialised = everInitialised;
    setOptionDefaults(s.options);
    std::snprintf(s.folder, sizeof s.folder, "%s", folder);
    std::snprintf(s.frontDataFolder, sizeof s.frontDataFolder, "%s", folder);
    const size_t n = std::strlen(s.folder);
    if (n == 0 || s.folder[n - 1] != '/') std::strcat(s.folder, "/");
    char user[kFolderBytes + 8];
    std::snprintf(user, sizeof user, "%suser", s.folder);

    const FrontServices &sv = services();
    const EngineBuild &japanese = build(BuildId::Japanese);
    LibraryStart started[4];
    int count = 0;
    const auto start = [&](int status, void (*stop)()) {
        started[count++] = {static_cast<int16_t>(status), stop};
        return started[count - 1].status == ENG_OK;
    };
    // Each stop goes through the services in use when it runs.
    const bool ok = start(japanese.initRecgLibrary(s.folder),
                          [] { build(BuildId::Japanese).terminateRecgLibrary(); }) &&
                    start(sv.initRuby(s.folder, user), [] { services().terminateRuby(); }) &&
                    start(sv.initWQselectLibrary(s.folder, s.folder),
                          [] { services().terminateWQselectLibrary(); }) &&
                    start(sv.initZipdll(s.folder), [] { services().terminateZipdll(); });
    if (!ok) {
        const int failed = started[count - 1].status;
        for (int i = count - 2; i >= 0; --i) started[i].stop();
        return mapStartStatus(failed);
    }

    sv.setWinCallSts(1);
    s.ruledLines = nullptr;
    japanese.fmodeInit(&s.mode);
    InitCellStruct(&s.cells);
    s.runBuild = BuildId::Japanese;
    return finishStart(folder);
}

const char *getOCRErrorText(void) {
    return vktDataFileError();
}

int clearOCR(void) {
    OCRFrontState &s = gState;
    clearCellsOfRun();
    releasePyramid(s.page);
    releasePyramid(s.working);
    ClearCPictInfo(&s.input);
    ClearCPictInfo(&s.color);
    return OCR_OK;
}

/*
 * postOCR
 * Notes:
 *   1. Every foreign build whose running flag is set is stopped, whatever the language is now.
 */
int postOCR(void) {
    OCRFrontState &s = gState;
    if (s.resultPresent) clearOCR();
    s.initialised = false;
    const FrontServices &sv = services();
    sv.terminateWQselectLibrary();
    sv.terminateZipdll();
    sv.terminateRuby();
    if (s.runBuild == BuildId::Japanese) clearCellsOfRun();
    build(BuildId::Japanese).terminateRecgLibrary();
    terminateForeign(BuildId::Chinese);
    terminateForeign(BuildId::Korean);
    freeCodeConv();
    return OCR_OK;
}
