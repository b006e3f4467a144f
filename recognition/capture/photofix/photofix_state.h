/*
 * photofix_state.h: the library's process-wide state and the progress report of its stages.
 *
 * The state is one record: the callback of the running enhancement, null outside a call. The
 * library takes no locks, so a process runs one enhancement at a time.
 */
#ifndef PHOTOFIX_STATE_H
#define PHOTOFIX_STATE_H

#include "capture_types.h"

namespace cap {

// Progress phases the stages report with.
enum ProgressPhase {
    kPhaseTone = 3,     // contrast stretch and level stage
    kPhaseShading = 4,  // shading correction and tone curve
    kPhaseSharpen = 5,  // thresholded unsharp mask
    kPhaseColour = 6    // colour balances
};

struct PhotofixState {
    CancelCallback callback = nullptr;
};

PhotofixState &photofixState();

// Back to the state of a fresh process (no callback).
void resetPhotofixState();

// Reports progress to the installed callback; true when it asks to cancel. Only the low 16 bits
// of the answer count. Without a callback nothing is reported and nothing cancels.
bool progressCancels(int phase, int position, int height, int width, unsigned char *row);

}  // namespace cap

#endif
