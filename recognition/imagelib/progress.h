/*
 * progress.h: the reporters through which long operations call the progress callback.
 */
#ifndef VKTIMGIO_PROGRESS_H
#define VKTIMGIO_PROGRESS_H

#include <cstdint>

namespace vi {

// Phase 0 before the first row: the callback's answer (low 16 bits), 1 without a callback.
int16_t progressStart(int32_t total);
// Phase 1 after a row, band or column: the callback's answer, 1 without a callback.
int16_t progressStep(int32_t current, int32_t total);
// Phase 2 when the operation is finished; the answer is ignored.
void progressEnd(int32_t total);

}  // namespace vi

#endif
