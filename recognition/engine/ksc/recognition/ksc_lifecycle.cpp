/*
 * ksc_lifecycle.cpp: starting and stopping the Korean build on its data folder.
 *
 *   InitRecgLibrary_KSC, TerminateRecgLibrary_KSC
 *
 * The steps are those of every build with the CJK classifier (chn/cjk_build_start.cpp), with
 * this build's profile: the code property table over an empty code-sequence table (no
 * "transTbl.lin" is read), no alphanumeric classifier, the name files "cityName_KRN.dic" and
 * "sei_KRN.dic", classifier mode 300 (the Korean set, kept for the process).
 */
#include "enomen.h"
#include "enomen_ksc.h"
#include "ksc_stage.h"

namespace {

// The Korean start: no alphanumeric classifier, classifier mode 300.
constexpr eng::CjkBuildStart kKoreanBuild{false, 300};

}  // namespace

/*
 * InitRecgLibrary_KSC
 *   in: folder, the Korean data folder ("<data>_KRN"); null (or empty) stands for "./"
 *   Return: 1 started; 0 folder longer than 1000 characters (nothing done); -111 no memory for
 *           the folder copy or the code tables; -121 set 300 did not load (what the start set
 *           up is released, the folder copy stays until the next start or stop); else the name
 *           dictionaries' status (started: set 300 selected, a failed tree empty)
 * Notes:
 *   1. Paths: "<folder>/" plus each of the fourteen engine names; the saved folder ends in
 *      one "/"; the classifier folder is "<folder>/GBKDic/" as given ("F//GBKDic/" for "F/",
 *      "./GBKDic/" for none).
 *   2. A start over a running one first releases what its steps make again.
 */
int InitRecgLibrary_KSC(const char *folder) {
    return eng::startCjkBuild(folder, kKoreanBuild);
}

/*
 * TerminateRecgLibrary_KSC
 *   Return: 1, the recogniser tables' release status
 * Notes:
 *   1. Order: node pools with the kept lists (the segmentation's and the lattice's kept
 *      recognitions, the ruled-line pairs) and the shared stages' state, the classifier's mode,
 *      subset and exclusion mode, name dictionaries, the folder copy, matching context and
 *      code tables. Set 300 stays for the process.
 *   2. Safe when the build is not started, and when called twice.
 */
int TerminateRecgLibrary_KSC(void) {
    return eng::stopCjkBuild(kKoreanBuild);
}
