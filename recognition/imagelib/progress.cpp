/*
 * progress.cpp: the process-wide progress callback.
 *
 *   Installing     VISetProgressCallback, VIResetProgressCallback
 *   Reporting      vi::progressStart, vi::progressStep, vi::progressEnd
 *
 * One callback serves every operation of the process. The user-data pointer is kept beside it
 * for the caller's bookkeeping and never passed to it.
 */
#include "progress.h"

#include "vktimgio.h"

namespace {

struct ProgressState {
    VIProgressCallback callback = nullptr;
    void *userData = nullptr;
};

ProgressState g_progress;

}  // namespace

/* VISetProgressCallback: replaces the callback (null for none) and the user-data pointer. */
void VISetProgressCallback(VIProgressCallback callback, void *userData) {
    g_progress.callback = callback;
    g_progress.userData = userData;
}

/* VIResetProgressCallback: removes the callback and the user-data pointer. */
void VIResetProgressCallback(void) {
    g_progress = ProgressState{};
}

namespace vi {

int16_t progressStart(int32_t total) {
    if (g_progress.callback == nullptr) return VI_OK;
    return static_cast<int16_t>(g_progress.callback(VI_PROGRESS_START, 0, total));
}

int16_t progressStep(int32_t current, int32_t total) {
    if (g_progress.callback == nullptr) return VI_OK;
    return static_cast<int16_t>(g_progress.callback(VI_PROGRESS_STEP, current, total));
}

void progressEnd(int32_t total) {
    if (g_progress.callback != nullptr) g_progress.callback(VI_PROGRESS_END, total, total);
}

}  // namespace vi
