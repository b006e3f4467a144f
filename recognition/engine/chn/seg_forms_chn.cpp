/*
 * seg_forms_chn.cpp: the Chinese build's codes and limits of the line cutting's stages, its
 * re-cut passes and its lattice path (GB codes).
 *
 *   eng::segForm, eng::recutForm, eng::latticeForm (the base's seg_form_base.cpp,
 *   recut_form_base.cpp and lattice_form_base.cpp are left out)
 *   Code sets      eng::chnSegForm, eng::chnRecutForm, eng::chnLatticeForm
 *
 * Every base stage compiled into this build reads these forms, so the base callers of a stage
 * (the post-correction's number rules among them) reach its Chinese codes.
 */
#include <algorithm>
#include <array>

#include "chn_segmentation.h"
#include "chn_stage.h"
#include "enomen.h"
#include "profile/gb_code_classes.h"
#include "segmentation/build_forms.h"
#include "chn_correction.h"

namespace {

namespace gb = eng::gb;

constexpr uint16_t kCompanyMark = 0xA95A; /* ㈱ */
constexpr uint16_t kMinus = 0xA3AD;       /* － */
constexpr uint16_t kDigitOne = 0xA3B1;    /* １ */

int sizeFits(const RECG *r, const LINE_FLD *line, int16_t percent) {
    return eng::isCharSizeConsistent(r, line, percent);
}
int widthFits(const RECG *r, const LINE_FLD *line, int16_t percent) {
    return eng::isCharWidthConsistent(r, line, percent);
}
int heightFits(const RECG *r, const LINE_FLD *line, int16_t percent) {
    return eng::isCharHeightConsistent(r, line, percent);
}

template <size_t N>
bool among(const std::array<uint16_t, N> &set, uint16_t code) {
    return std::find(set.begin(), set.end(), code) != set.end();
}

bool isCompanyMark(uint16_t c) {
    return c == kCompanyMark;
}

/* 一 － */
bool refusedFourth(uint16_t c) {
    return c == 0xD2BB || c == kMinus;
}

/* １ Ｉ ｉ ｌ （ ） 〔 〕 ： 。 ／ ノ Ｊ ｊ ｆ ｒ ｔ */
bool isNarrowShape(uint16_t c) {
    static constexpr std::array<uint16_t, 17> kNarrow = {
        0xA3B1, 0xA3C9, 0xA3E9, 0xA3EC, 0xA3A8, 0xA3A9, 0xA1B2, 0xA1B3, 0xA3BA,
        0xA1A3, 0xA3AF, 0xA5CE, 0xA3CA, 0xA3EA, 0xA3E6, 0xA3F2, 0xA3F4};
    return among(kNarrow, c);
}

/* 。 － ＿ ー 一 */
bool isWideShape(uint16_t c) {
    static constexpr std::array<uint16_t, 5> kWide = {0xA1A3, 0xA3AD, 0xA3DF, 0xA960, 0xD2BB};
    return among(kWide, c);
}

/* The minus is found unless the look-alike test finds no match. */
int findMinus(RECG *piece, int16_t *dist) {
    return getCodeDistanceWithLookalikes_CHN(piece, kMinus, dist) != 0 ? 1 : 0;
}

/* ． 。 */
bool isFlatDot(uint16_t c) {
    return c == 0xA3AE || c == 0xA1A3;
}

/* A digit other than one, or an O look-alike (Ｏ ｏ). */
bool isRunDigit(uint16_t c) {
    if (gb::isGbDigit(c)) return c != kDigitOne;
    return isOLookalike_CHN(c);
}

/* ㈱ and the space. */
bool neverJoined(uint16_t c) {
    return c == kCompanyMark || c == gb::kGbSpace;
}

/* The small comma, ideographic comma and full stop (0xA96F..0xA971), 、。·, the single and
 * double quotation marks, ＾, ，．. */
bool isSmallMark(uint16_t c) {
    return (c >= 0xA96F && c <= 0xA971) || (c >= 0xA1A2 && c <= 0xA1A4) ||
           (c >= 0xA1AE && c <= 0xA1B1) || c == 0xA3DE || c == 0xA3AC || c == 0xA3AE;
}

/* The lattice path keeps a requested set 33 or 34 in force; any other request gives way to
 * the field's own set. */
int selectLatticeFieldKindSet(int32_t charKind) {
    const int32_t requested = eng::requestedCharKindSet();
    if (requested == 33 || requested == 34) return eng::selectCharKindSet_CHN(requested);
    return eng::selectCharKindSet_CHN(charKind);
}

}  // namespace

const eng::SegForm eng::chnSegForm = {
    .isFullSize = eng::gb::isGbFullSize,
    .isDigitOrLatin = eng::gb::isGbAlnum,
    .isLatinLetter = eng::gb::isGbLatin,
    .scaleWidth = eng::normalizeWidthByCode,
    .sizeFits = sizeFits,
    .widthFits = widthFits,
    .heightFits = heightFits,
    .isKana = eng::gb::isGbKana,
    .isSmallPunct = eng::gb::isGbSmallPunct,
    .isThinChar = eng::gb::isGbThin,
    .firstNot = 0xA5AB,            /* カ */
    .laterNot = {0xA5EC, 0xA5ED},  /* レ ロ */
    .unionLookalikes = false,
    .runBreak = 41,
    .cutPieceFits = sizeFits,
    .resumeAfterWidestGap = true,
    .blankCode = 0x8140,
    .latinWordGap = nullptr,
    .fallbackAspectHigh = 2.0,
    .rubyDropsBlanks = false,
};

const eng::RecutForm eng::chnRecutForm = {
    .isCompanyMark = isCompanyMark,
    .markDist = 1200,
    .doubtfulDist = 1400,
    .kanaEnd = 0xA4A0,
    .infinity = 0xA1DE,
    .refusedFourth = refusedFourth,
    .isNarrowShape = isNarrowShape,
    .isWideShape = isWideShape,
    .wideFallback = kMinus,
    .narrowFallback = kDigitOne,
    .openParen = 0xA3A8,
    .closeParen = 0xA3A9,
    .capitalX = 0xA3D8,
    .smallX = 0xA3F8,
    .zero = 0xA3B0,
    .minus = kMinus,
    .findMinus = findMinus,
    .isFlatDot = isFlatDot,
    .isRunDigit = isRunDigit,
    .pieceNo = 0xA5CE,  /* ノ */
    .pieceRe = 0xA5EC,  /* レ */
    .pieceRu = 0xA5EB,  /* ル */
    .atSign = 0xA3C0,
    .neverJoined = neverJoined,
    .isSmallMark = isSmallMark,
    .kanaStart = 0xA4A2,
    .colon = 0xA3BA,
    .twoStrokeKana = 0xA5CB,   /* ニ */
    .twoStrokeKanji = 0xB6F2,
};

const eng::LatticeForm eng::chnLatticeForm = {
    .selectFieldKindSet = selectLatticeFieldKindSet,
    .spellAlways = true,
    .readLine = nullptr,
    .fitLine = nullptr,
    .punctuation = nullptr,
    .caseRule = nullptr,
    .codeRule = nullptr,
    .finishField = nullptr,
    .layoutFields = nullptr,
    .weighNode = nullptr,
    .spellNever = false,
};

const eng::SegForm &eng::segForm() {
    return chnSegForm;
}

const eng::RecutForm &eng::recutForm() {
    return chnRecutForm;
}

const eng::LatticeForm &eng::latticeForm() {
    return chnLatticeForm;
}
