/*
 * text_lines_provisional_ksc.h: two Korean horizontal text-line steps the user-field layout
 * calls, declared here until their own bodies arrive (provisional bodies in
 * recognition/provisional_ksc.cpp).
 */
#ifndef ENOMEN_KSC_TEXT_LINES_PROVISIONAL_KSC_H
#define ENOMEN_KSC_TEXT_LINES_PROVISIONAL_KSC_H

#include <cstdint>

#include "ksc_layout.h"

namespace eng {

int groupCharsIntoLinesH_KSC(LayoutContext_KSC *ctx, int32_t gapBase);
int deleteThinPictureLinesH_KSC(LayoutContext_KSC *ctx);

}  // namespace eng

#endif
