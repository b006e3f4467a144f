/*
 * mode_record.cpp: the defaults of the recognition-mode record.
 *
 *   fmodeInit
 */
#include <cstring>

#include "enomen.h"

/*
 * fmodeInit
 *   out: mode, set to the engine's general defaults; null is ignored
 * Notes:
 *   1. Every byte (the spare bytes and the ruby pointer too) is zeroed first.
 *   2. Non-zero defaults: formStyle 2 (TEXT_MODE), modeFlagA, modeFlagB and modeFlagC 1,
 *      modeValueA 10, charZoom 2 (LAGRANGE_ZOOM), letterDir 4 (LETTER_UNKNOWN), areaType 100
 *      (LETTER_AREA), and 1 (YES) for the dotted-line, indent and title switches.
 */
void fmodeInit(fmode *mode) {
    if (mode == nullptr) return;
    std::memset(mode, 0, sizeof *mode);
    mode->formStyle = 2;
    mode->modeFlagA = 1;
    mode->modeFlagB = 1;
    mode->modeFlagC = 1;
    mode->modeValueA = 10;
    mode->charZoom = 2;
    mode->letterDir = 4;
    mode->areaType = 100;
    mode->hdottedSeparate = 1;
    mode->vdottedSeparate = 1;
    mode->hdottedLine = 1;
    mode->vdottedLine = 1;
    mode->indentSplit = 1;
    mode->titleSplit = 1;
}
