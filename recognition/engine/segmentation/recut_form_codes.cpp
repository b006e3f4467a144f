/*
 * recut_form_codes.cpp: the base build's codes and limits of the re-cut passes (Shift_JIS).
 *
 *   eng::kBaseRecutForm
 *
 * Linked into every build: the base's recutForm (*_base.cpp) returns it, and a foreign build may
 * start its own form from it.
 */
#include <algorithm>
#include <array>

#include "enomen.h"
#include "segmentation/build_forms.h"
#include "correction/correction_stage.h"

namespace {

constexpr uint16_t kMinus = 0x817C;

bool isCompanyMark(uint16_t code) {
    return code >= 0x878A && code <= 0x878C;
}

/* ―‐－一 */
bool refusedFourth(uint16_t code) {
    return code == 0x815C || code == 0x815D || code == 0x817C || code == 0x88EA;
}

template <size_t N>
bool among(const std::array<uint16_t, N> &set, uint16_t code) {
    return std::find(set.begin(), set.end(), code) != set.end();
}

/* １ Ｉ ｉ ｌ （ ） 〔 〕 ： ・ ／ ノ Ｊ ｊ ｆ ｒ ｔ */
bool isNarrowShape(uint16_t code) {
    static constexpr std::array<uint16_t, 17> kNarrow = {
        0x8250, 0x8268, 0x8289, 0x828C, 0x8169, 0x816A, 0x816B, 0x816C, 0x8146,
        0x8145, 0x815E, 0x836D, 0x8269, 0x828A, 0x8286, 0x8292, 0x8294};
    return among(kNarrow, code);
}

/* ー ― ‐ － ・ 一 ＿ */
bool isWideShape(uint16_t code) {
    static constexpr std::array<uint16_t, 7> kWide = {0x815B, 0x815C, 0x815D, 0x817C,
                                                      0x8145, 0x88EA, 0x8151};
    return among(kWide, code);
}

int findMinus(RECG *piece, int16_t *dist) {
    return findCandCode(piece, kMinus, dist);
}

/* ．・ */
bool isFlatDot(uint16_t code) {
    return code == 0x8144 || code == 0x8145;
}

/* A digit other than one, or Ｏ ｏ. */
bool isRunDigit(uint16_t code) {
    return (isFullWidthDigit(code) == 1 && code != 0x8250) || code == 0x826E || code == 0x828F;
}

/* The space and the three company marks. */
bool neverJoined(uint16_t code) {
    return code == 0x8140 || isCompanyMark(code);
}

/* 、。，．・ ゛゜´｀¨＾ ‘’“” */
bool isSmallMark(uint16_t code) {
    return (code >= 0x8141 && code <= 0x8145) || (code >= 0x814A && code <= 0x814F) ||
           (code >= 0x8165 && code <= 0x8168);
}

}  // namespace

const eng::RecutForm eng::kBaseRecutForm = {
    .isCompanyMark = isCompanyMark,
    .markDist = 1700,
    .doubtfulDist = 1900,
    .kanaEnd = 0x829E,
    .infinity = 0x8187,
    .refusedFourth = refusedFourth,
    .isNarrowShape = isNarrowShape,
    .isWideShape = isWideShape,
    .wideFallback = 0,
    .narrowFallback = 0,
    .openParen = 0x8169,
    .closeParen = 0x816A,
    .capitalX = 0x8277,
    .smallX = 0x8298,
    .zero = 0x824F,
    .minus = kMinus,
    .findMinus = findMinus,
    .isFlatDot = isFlatDot,
    .isRunDigit = isRunDigit,
    .pieceNo = 0x836D,
    .pieceRe = 0x838C,
    .pieceRu = 0x838B,
    .atSign = 0x8197,
    .neverJoined = neverJoined,
    .isSmallMark = isSmallMark,
    .kanaStart = 0x829F,
    .colon = 0x8146,
    .twoStrokeKana = 0x836A,
    .twoStrokeKanji = 0x93F1,
};
