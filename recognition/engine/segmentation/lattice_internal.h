/*
 * lattice_internal.h: what the sources of the lattice path share among themselves.
 *
 *   Codes       eng::kOne, eng::kCapI, eng::kSmallL, ... (full-width Shift_JIS codes)
 *   Classes     eng::isCapital, eng::isSmallLetter, eng::latinShape, eng::isStrokeGlyph
 *   Geometry    eng::lineKnown, eng::lineAtX
 */
#ifndef ENOMEN_LATTICE_INTERNAL_H
#define ENOMEN_LATTICE_INTERNAL_H

#include "enomen_classify.h"
#include "segmentation/lattice_stage.h"
#include "line_recg_internal.h"
#include "segmentation/segmentation_stage.h"
#include "classifiers/classifiers_stage.h"

namespace eng {

constexpr uint16_t kBlank = 0x8140;      /* full-width space */
constexpr uint16_t kComma = 0x8143;      /* ， */
constexpr uint16_t kPeriod = 0x8144;     /* ． */
constexpr uint16_t kMiddleDot = 0x8145;  /* ・ */
constexpr uint16_t kColon = 0x8146;      /* ： */
constexpr uint16_t kSemicolon = 0x8147;  /* ； */
constexpr uint16_t kExclaim = 0x8149;    /* ！ */
constexpr uint16_t kLowLine = 0x8151;    /* ＿ */
constexpr uint16_t kLongVowel = 0x815B;  /* ー */
constexpr uint16_t kKanjiOne = 0x88EA;   /* 一 */
constexpr uint16_t kHyphen = 0x815D;     /* ‐ */
constexpr uint16_t kEllipsis = 0x8163;   /* … */
constexpr uint16_t kLeftSingle = 0x8165; /* ‘ */
constexpr uint16_t kRightSingle = 0x8166; /* ’ */
constexpr uint16_t kLeftDouble = 0x8167;  /* “ */
constexpr uint16_t kRightDouble = 0x8168; /* ” */
constexpr uint16_t kLeftParen = 0x8169;   /* （ */
constexpr uint16_t kRightParen = 0x816A;  /* ） */
constexpr uint16_t kLeftShell = 0x816B;   /* 〔 */
constexpr uint16_t kRightShell = 0x816C;  /* 〕 */
constexpr uint16_t kLeftSquare = 0x816D;  /* ［ */
constexpr uint16_t kRightSquare = 0x816E; /* ］ */
constexpr uint16_t kLeftCurly = 0x816F;   /* ｛ */
constexpr uint16_t kRightCurly = 0x8170;  /* ｝ */
constexpr uint16_t kMinus = 0x817C;       /* － */
constexpr uint16_t kTimes = 0x817E;       /* × */
constexpr uint16_t kEquals = 0x8181;      /* ＝ */
constexpr uint16_t kInfinity = 0x8187;    /* ∞ */
constexpr uint16_t kAt = 0x8197;          /* ＠ */
constexpr uint16_t kRightArrow = 0x81A8;  /* → */
constexpr uint16_t kLeftArrow = 0x81A9;   /* ← */
constexpr uint16_t kZero = 0x824F;        /* ０ */
constexpr uint16_t kOne = 0x8250;         /* １ */
constexpr uint16_t kTwo = 0x8251;
constexpr uint16_t kFive = 0x8254;
constexpr uint16_t kEight = 0x8257;
constexpr uint16_t kNine = 0x8258;
constexpr uint16_t kCapI = 0x8268;   /* Ｉ */
constexpr uint16_t kCapL = 0x826B;   /* Ｌ */
constexpr uint16_t kCapO = 0x826E;   /* Ｏ */
constexpr uint16_t kSmallD = 0x8284; /* ｄ */
constexpr uint16_t kSmallG = 0x8287; /* ｇ */
constexpr uint16_t kSmallI = 0x8289; /* ｉ */
constexpr uint16_t kSmallL = 0x828C; /* ｌ */
constexpr uint16_t kSmallM = 0x828D; /* ｍ */
constexpr uint16_t kSmallN = 0x828E; /* ｎ */
constexpr uint16_t kSmallO = 0x828F; /* ｏ */
constexpr uint16_t kSmallR = 0x8292; /* ｒ */
constexpr uint16_t kSmallS = 0x8293; /* ｓ */
constexpr uint16_t kSmallX = 0x8298; /* ｘ */
constexpr uint16_t kCapX = 0x8277;   /* Ｘ */

inline bool isCapital(uint16_t c) {
    return c >= 0x8260 && c <= 0x8279;
}
inline bool isSmallLetter(uint16_t c) {
    return c >= 0x8281 && c <= 0x829A;
}
/* The shape word of a code above 0x813F; codes below have no class. */
inline uint16_t latinShape(uint16_t c) {
    return c > 0x813F ? getLatinShapeFlags(c) : 0;
}
inline bool isStrokeGlyph(uint16_t c) {
    return (latinShape(c) & LATIN_SHAPE_STROKE) != 0;
}
/* １ Ｉ ｌ */
inline bool isOneLike(uint16_t c) {
    return c == kOne || c == kCapI || c == kSmallL;
}

/* The box of r as left, top, width, height, the form the ink measures take. */
struct SizedBox {
    int32_t v[4];
    explicit SizedBox(const RECG *r)
        : v{r->box[0], r->box[1], r->box[2] - r->box[0] + 1, r->box[3] - r->box[1] + 1} {}
};

/* A line of latinLineGeometry is known when below 2^31. */
inline bool lineKnown(float offset) {
    return offset < LATIN_LINE_UNKNOWN;
}
inline float lineAtX(float offset, int32_t x) {
    return offset + latinLineGeometry.slope * static_cast<float>(x);
}

}  // namespace eng

#endif
