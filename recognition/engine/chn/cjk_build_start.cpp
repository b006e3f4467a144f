/*
 * cjk_build_start.cpp: the start and stop of the builds with the CJK classifier (the Chinese
 * and the Korean build), one body for both; a CjkBuildStart record tells them apart.
 *
 *   eng::startCjkBuild, eng::stopCjkBuild
 *
 * The start reads no template dictionary, no second classifier and no postal dictionary: the
 * code tables come from the build's code-sequence reader, characters from the CJK classifier's
 * set of the build (the profile's kClassifierSet) in the "GBKDic" folder, and the address and
 * person-name steps from the name dictionaries (the profile's suffix).
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "chn_stage.h"
#include "engine_state.h"
#include "enomen.h"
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
// What a start returns when the classifier set does not load.
constexpr int kClassifierSetFailed = ENG_ERR_OPEN;

// The state every shared stage keeps between runs, reset by a start and a stop alike: heads
// left in released pools would otherwise be read by the next start.
// What steps 3 to 6 of a start hold: the node pools and stage state, the name dictionaries,
// the alphanumeric classifier (when the build loads it); with releaseTables also the
// recogniser tables.
void releaseStarted(const eng::CjkBuildStart &build, bool releaseTables) {
    eng::resetStageState();
    eng::freeNameDictionaries();
    if (releaseTables) eng::freeRecognizerTables_CHN();
    if (build.latinClassifier) freeEngClassifier();
}

}  // namespace

namespace eng {

int startCjkBuild(const char *folder, const CjkBuildStart &build) {
    if (folder != nullptr && std::strlen(folder) > ENG_MAX_FOLDER_LENGTH) return ENG_NOTHING;
    if (frame.folder != nullptr) {
        releaseStarted(build, false);
        engineFree(frame.folder);
        frame.folder = nullptr;
    }

    const std::string kept = keptFolderText(folder);
    char *copy = static_cast<char *>(engineCalloc(kept.size() + 1, 1));
    if (copy == nullptr) return ENG_ERR_MEMORY;
    std::memcpy(copy, kept.c_str(), kept.size() + 1);
    frame.folder = copy;
    const char *given = folder != nullptr && folder[0] != '\0' ? folder : copy;

    clearClassifierState();
    clearClassifierValues();
    const auto paths = dictionaryPaths(folder);
    int status = initRecognizerTables_CHN(paths[11].c_str());
    if (status != ENG_OK) return status;

    status = build.latinClassifier ? initEngClassifier(paths[12].c_str(), nullptr, 0,
                                                       paths[13].c_str(), paths[11].c_str())
                                   : ENG_OK;
    if (status != ENG_OK) {
        // A file the classifier cannot read (not a memory failure) is named on standard output.
        if (status != ENG_ERR_MEMORY && status != ENG_ERR_DIC_MEMORY) {
            std::printf("%s\n", paths[12].c_str());
            std::fflush(stdout);
        }
        freeEngClassifier();
        freeRecognizerTables_CHN();
        return status;
    }

    setStageDefaults();

    const int namesStatus = loadNameDictionaries(given);

    // "<folder>/GBKDic/" from the folder as given: a trailing "/" makes the "/" double; no
    // folder stands for the current one, "./GBKDic/".
    std::string classifierFolder = folder != nullptr && folder[0] != '\0' ? folder : ".";
    classifierFolder += '/';
    classifierFolder += kClassifierFolderName;
    classifierFolder += '/';
    if (classifierFolder.size() > kClassifierFolderMax)
        classifierFolder.resize(kClassifierFolderMax);
    chnState().classifierFolder = classifierFolder;
    setGoldDicFolder(classifierFolder.c_str());

    if (setClassifierMode(build.classifierMode) != ENG_OK) {
        releaseStarted(build, true);
        return kClassifierSetFailed;
    }
    allocMatchContext();
    return namesStatus;
}

int stopCjkBuild(const CjkBuildStart &build) {
    resetStageState();
    clearClassifierValues();
    freeNameDictionaries();
    engineFree(frame.folder);
    frame.folder = nullptr;
    const int status = freeRecognizerTables_CHN();
    if (build.latinClassifier) freeEngClassifier();
    return status;
}

}  // namespace eng
