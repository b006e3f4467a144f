/*
 * chn_lifecycle.cpp: starting and stopping the Chinese build on its data folder.
 *
 *   InitRecgLibrary_CHN, TerminateRecgLibrary_CHN
 *   Private:  eng::chnState, eng::initRecognizerTables_CHN, eng::freeRecognizerTables_CHN
 *
 * The start reads no template dictionary, no second classifier and no postal dictionary: the
 * code tables come from the code-sequence file, characters from the CJK classifier's GB set in
 * the "GBKDic" folder, and the address and person-name steps from the name dictionaries.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "chn_stage.h"
#include "engine_state.h"
#include "enomen.h"
#include "enomen_chn.h"
#include "lifecycle.h"
#include "classifiers/classifiers_stage.h"
#include "classifiers/code_vocabulary.h"
#include "classifiers/gold/gold_classifier.h"
#include "imageprep/imageprep_stage.h"
#include "ruledlines/ruledlines_stage.h"
#include "segmentation/segmentation_stage.h"

namespace {

// The classifier's dictionary folder inside the data folder.
constexpr const char *kClassifierFolderName = "GBKDic";
// Longest classifier folder text (a 1024-byte buffer with its terminator).
constexpr size_t kClassifierFolderMax = 1023;
// What a start returns when the GB classifier set does not load.
constexpr int kClassifierSetFailed = ENG_ERR_OPEN;

// The state every shared stage keeps between runs, reset by a start and a stop alike: heads
// left in released pools would otherwise be read by the next start.
// What steps 3 to 6 of a start hold: the node pools and stage state, the name dictionaries,
// the alphanumeric classifier; with releaseTables also the recogniser tables.
void releaseStarted(bool releaseTables) {
    eng::resetStageState();
    eng::freeNameDictionaries();
    if (releaseTables) eng::freeRecognizerTables_CHN();
    freeEngClassifier();
}

}  // namespace

namespace eng {

ChnState &chnState() {
    static ChnState state;
    return state;
}

int initRecognizerTables_CHN(const char *sequenceFile) {
    const int16_t state = isCodeTableLoaded();
    if (state == 1) return ENG_OK;
    if (state == 2) freeCodeTables();
    const int status = buildCodePropertyTable_CHN(sequenceFile);
    if (status != ENG_OK) freeRecognizerTables_CHN();
    return status;
}

void freeRecognizerTables_CHN() {
    freeMatchContext();
    if (isCodeTableLoaded() != 0) freeCodeTables();
}

}  // namespace eng

/*
 * InitRecgLibrary_CHN
 *   in: folder, the Chinese data folder; null (or empty) stands for "./"
 *   Return: 1 started; 0 folder longer than 1000 characters (nothing done); -111 no memory for
 *           the folder copy; the code-table or alphanumeric loader's status; -121 the GB
 *           classifier set did not load; else the name dictionaries' status (started)
 * Notes:
 *   1. Steps: folder copy; the fourteen paths (only the last three are read); recogniser
 *      tables from "transTbl_chn.lin" (kept over a later start); the alphanumeric classifier
 *      ("quorv10english_chn.lin": a path it cannot load is printed on standard output);
 *      parameter defaults and node pools; name dictionaries; classifier folder
 *      "<folder>/GBKDic/"; classifier mode 100 (loads the GB set, kept for the process);
 *      matching context.
 *   2. A start whose name dictionaries fail stays started and returns their status; an empty
 *      tree matches nothing.
 *   3. A failed set load releases what steps 3 to 6 started and keeps the folder copy. A
 *      start over a running one first releases what its steps would make again, keeping the
 *      code tables and the classifier set.
 */
int InitRecgLibrary_CHN(const char *folder) {
    if (folder != nullptr && std::strlen(folder) > ENG_MAX_FOLDER_LENGTH) return ENG_NOTHING;
    if (eng::frame.folder != nullptr) {
        releaseStarted(false);
        engineFree(eng::frame.folder);
        eng::frame.folder = nullptr;
    }

    const std::string kept = eng::keptFolderText(folder);
    char *copy = static_cast<char *>(engineCalloc(kept.size() + 1, 1));
    if (copy == nullptr) return ENG_ERR_MEMORY;
    std::memcpy(copy, kept.c_str(), kept.size() + 1);
    eng::frame.folder = copy;
    const char *given = folder != nullptr && folder[0] != '\0' ? folder : copy;

    eng::clearClassifierState();
    eng::clearClassifierValues();
    const auto paths = eng::dictionaryPaths(folder);
    int status = eng::initRecognizerTables_CHN(paths[11].c_str());
    if (status != ENG_OK) return status;

    status = initEngClassifier(paths[12].c_str(), nullptr, 0, paths[13].c_str(), paths[11].c_str());
    if (status != ENG_OK) {
        // A file the classifier cannot read (not a memory failure) is named on standard output.
        if (status != ENG_ERR_MEMORY && status != ENG_ERR_DIC_MEMORY) {
            std::printf("%s\n", paths[12].c_str());
            std::fflush(stdout);
        }
        freeEngClassifier();
        eng::freeRecognizerTables_CHN();
        return status;
    }

    eng::setStageDefaults();

    const int namesStatus = eng::loadNameDictionaries(given);

    // "<folder>/GBKDic/" from the folder as given: a trailing "/" makes the "/" double; no
    // folder stands for the current one, "./GBKDic/".
    std::string classifierFolder = folder != nullptr && folder[0] != '\0' ? folder : ".";
    classifierFolder += '/';
    classifierFolder += kClassifierFolderName;
    classifierFolder += '/';
    if (classifierFolder.size() > kClassifierFolderMax)
        classifierFolder.resize(kClassifierFolderMax);
    eng::chnState().classifierFolder = classifierFolder;
    setGoldDicFolder(classifierFolder.c_str());

    if (eng::setClassifierMode(100) != ENG_OK) {
        releaseStarted(true);
        return kClassifierSetFailed;
    }
    eng::allocMatchContext();
    return namesStatus;
}

/*
 * TerminateRecgLibrary_CHN
 *   Return: 1
 * Notes:
 *   1. Order: node pools with the kept heads and the shared stages' state, the classifier's
 *      mode, subset and exclusion mode, name dictionaries,
 *      the folder copy, matching context and code tables, alphanumeric classifier. The GB set
 *      and the Big5 tables stay for the process.
 *   2. Safe when the build is not started, and when called twice.
 */
int TerminateRecgLibrary_CHN(void) {
    eng::resetStageState();
    eng::clearClassifierValues();
    eng::freeNameDictionaries();
    engineFree(eng::frame.folder);
    eng::frame.folder = nullptr;
    eng::freeRecognizerTables_CHN();
    freeEngClassifier();
    return ENG_OK;
}
