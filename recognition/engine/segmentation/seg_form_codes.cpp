/*
 * seg_form_codes.cpp: the base build's codes of the line cutting's stages (Shift_JIS).
 *
 *   eng::kBaseSegForm
 *
 * Linked into every build: the base's segForm (*_base.cpp) returns it, and a foreign build may
 * start its own form from it.
 */
#include "seg_internal.h"
#include "segmentation/build_forms.h"
#include "classifiers/classifiers_stage.h"

namespace {
/* A namespace of their own: the stages' sources share unity batches with this one. */
namespace sjis {

bool isDigitOrLatin(uint16_t code) {
    return (code >= 0x824F && code <= 0x8258) || (code >= 0x8260 && code <= 0x829A);
}

bool isLatinLetter(uint16_t code) {
    return code >= 0x8260 && code <= 0x829A;
}

bool isKana(uint16_t code) {
    return (code >= 0x829F && code <= 0x82F1) || (code >= 0x8340 && code <= 0x8394);
}

/* ，．・：；‘’ */
bool isSmallPunct(uint16_t code) {
    return (code >= 0x8143 && code <= 0x8147) || code == 0x8165 || code == 0x8166;
}

/* ．・ー－ the four arrows, 0x81AF, 一１Ｉｌ */
bool isThinChar(uint16_t code) {
    switch (code) {
    case 0x81A8: case 0x81A9: case 0x81AA: case 0x81AB: case 0x81AF: case 0x88EA:
    case 0x8144: case 0x8145: case 0x815B: case 0x817C: case 0x8250: case 0x8268:
    case 0x828C:
        return true;
    default:
        return false;
    }
}

}  // namespace sjis
}  // namespace

const eng::SegForm eng::kBaseSegForm = {
    .isFullSize = eng::isKanjiCode,
    .isDigitOrLatin = sjis::isDigitOrLatin,
    .isLatinLetter = sjis::isLatinLetter,
    .scaleWidth = scaleByCodeWidth,
    .sizeFits = isRecgSizeFitForCode,
    .widthFits = isRecgWidthFitForCode,
    .heightFits = isRecgHeightFitForCode,
    .isKana = sjis::isKana,
    .isSmallPunct = sjis::isSmallPunct,
    .isThinChar = sjis::isThinChar,
    .firstNot = 0x834A,              /* カ */
    .laterNot = {0x838C, 0x838D},    /* レ ロ */
    .unionLookalikes = true,
    .runBreak = 41,
    .cutPieceFits = isRecgSizeFitForCode,
    .resumeAfterWidestGap = true,
    .blankCode = 0x8140,
    .latinWordGap = nullptr,
    .fallbackAspectHigh = 2.0,
    .rubyDropsBlanks = false,
};
