/*
 * lifecycle.cpp: starting and stopping the engine on a data folder.
 *
 *   InitRecgLibrary, TerminateRecgLibrary
 *   Private:  eng::keptFolderText, eng::dictionaryPaths
 */
#include <cstring>
#include <string>

#include "engine_state.h"
#include "enomen.h"
#include "enomen_build_profile.h"
#include "lifecycle.h"
#include "vkt_data_errors.h"
#include "classifiers/classifiers_stage.h"
#include "correction/correction_stage.h"
#include "ruledlines/ruledlines_stage.h"
#include "imageprep/imageprep_stage.h"
#include "segmentation/segmentation_stage.h"
#include "layout/layout_stage.h"

namespace {

// The dictionary files of the start, in path order; the last three are the build's own.
constexpr const char *kDictionaryNames[eng::kDictionaryPathCount] = {
    "quorv10red.lin",
    "quorv10yellow.lin",
    "quorv10green.lin",
    "quorv10blue.lin",
    "quorv10purple.lin",
    "quorv10deepblue.lin",
    "quorv10redspl.lin",
    "quorv10yellowspl.lin",
    "quorv10greenspl.lin",
    "quorv10lrn.lin",
    "quorv10lrnspl.lin",
    eng::profile::kCodeSequenceFileName,
    eng::profile::kLatinDictionaryFileName,
    eng::profile::kLatinLearnedFileName};

}  // namespace

namespace eng {

std::string keptFolderText(const char *folder) {
    std::string text = folder != nullptr && folder[0] != '\0' ? folder : "./";
    if (text.back() != '/') text += '/';
    return text;
}

std::array<std::string, kDictionaryPathCount> dictionaryPaths(const char *folder) {
    const std::string base = keptFolderText(folder);
    std::array<std::string, kDictionaryPathCount> paths;
    for (int i = 0; i < kDictionaryPathCount; ++i) paths[i] = base + kDictionaryNames[i];
    return paths;
}

void setStageDefaults() {
    initRuledLineParams();
    resetLineRestoreState();
    initFormTemplateOffsets();
    initFormTemplateParams();
    resetFormTemplateState();
    initTransformSearchParams();
    resetColorClusterContext();
    initLayoutParams();
    initVLayoutParams();
    resetCardLayoutState();
    initHCharSegParams();
    initVCharSegParams();
    clearKeptLists();
    resetLineRecgState();
    initNodePools();
}

void resetStageState() {
    resetCardLayoutState();
    releaseFormTemplateState();
    freeAllNodePools();
    clearKeptLists();
    resetLineRecgState();
    resetLineRestoreState();
    resetColorClusterContext();
    releaseCorrectionWorkImage();
}

}  // namespace eng

/*
 * InitRecgLibrary
 *   in: folder, the data folder; null or empty means the current folder ("./")
 *   Return: 1 started; 0 folder longer than 1000 characters (nothing done) or the postal
 *           step's 0; -111 no memory for the folder copy; a dictionary loader's status
 * Notes:
 *   1. A running engine (a folder kept from an earlier call) is terminated first.
 *   2. The loaders, in order: template dictionaries, second classifier, alphanumeric
 *      classifier; a failure releases those loaded before it and returns the loader's code.
 *   3. The postal dictionaries open last: on their failure everything else stays loaded,
 *      and the kept folder stays, until TerminateRecgLibrary.
 */
int InitRecgLibrary(const char *folder) {
    if (folder != nullptr && std::strlen(folder) > ENG_MAX_FOLDER_LENGTH) return ENG_NOTHING;
    if (eng::frame.folder != nullptr) TerminateRecgLibrary();

    const std::string kept = eng::keptFolderText(folder);
    char *copy = static_cast<char *>(engineCalloc(kept.size() + 1, 1));
    if (copy == nullptr) return ENG_ERR_MEMORY;
    std::memcpy(copy, kept.c_str(), kept.size() + 1);
    eng::frame.folder = copy;
    // The loaders that take the folder itself get it as given (the current folder for none).
    const char *given = folder != nullptr && folder[0] != '\0' ? folder : copy;

    eng::clearClassifierState();
    const auto paths = eng::dictionaryPaths(folder);
    int status = loadTemplateDics(
        paths[0].c_str(), paths[1].c_str(), paths[2].c_str(), paths[3].c_str(), paths[4].c_str(),
        paths[5].c_str(), paths[6].c_str(), paths[7].c_str(), paths[8].c_str(), nullptr, nullptr, 0,
        paths[9].c_str(), paths[10].c_str(), paths[11].c_str(), given, 3);
    if (status != ENG_OK) return status;

    status = loadCeClassifier(given);
    if (status != ENG_OK) {
        freeTemplateDics();
        return status;
    }

    initLineTanTable();

    status = initEngClassifier(paths[12].c_str(), nullptr, 0, paths[13].c_str(), paths[11].c_str());
    if (status != ENG_OK) {
        if (vktDataFileError()[0] == '\0') {
            vktRefuseDataFile(paths[12], vktStatusReason(status), status);
        }
        freeTemplateDics();
        freeCeClassifier();
        return status;
    }

    eng::setStageDefaults();

    return openPostalDics(given);
}

/*
 * TerminateRecgLibrary
 *   Return: 1
 * Notes:
 *   1. Order: the whole-card layout's state, the form-template state, node pools, the kept list
 *      heads (their nodes went with the pools), the line restoration's and colour analysis's
 *      state, the distortion correction's working page, postal dictionaries, the kept folder,
 * template dictionaries (then the classifier's state and mode words), alphanumeric and second
 * classifiers, spelling dictionary.
 *   2. Safe when the engine is not started, and when called twice.
 */
int TerminateRecgLibrary(void) {
    eng::resetStageState();
    closePostalDics();
    engineFree(eng::frame.folder);
    eng::frame.folder = nullptr;
    freeTemplateDics();
    eng::clearClassifierState();
    freeEngClassifier();
    freeCeClassifier();
    freeSpellDic();
    return ENG_OK;
}
