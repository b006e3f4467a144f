/*
 * chn_lifecycle.cpp: starting and stopping the Chinese build on its data folder.
 *
 *   InitRecgLibrary_CHN, TerminateRecgLibrary_CHN
 *
 * The steps are those of every build with the CJK classifier (cjk_build_start.cpp); the
 * Chinese build's start loads the alphanumeric classifier too and sets classifier mode 100
 * (the GB set). The start state and the recogniser tables: recognizer_core.cpp.
 */
#include "chn_stage.h"
#include "enomen.h"
#include "enomen_chn.h"

namespace {

// The Chinese start: the alphanumeric classifier too, classifier mode 100.
constexpr eng::CjkBuildStart kChineseBuild{true, 100};

}  // namespace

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
    return eng::startCjkBuild(folder, kChineseBuild);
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
    return eng::stopCjkBuild(kChineseBuild);
}
