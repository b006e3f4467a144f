/*
 * dash_marks_chn.cpp: the dash merges and the symbol promotion of the Chinese post-correction,
 * a source of their own because the Korean build runs them too.
 *
 *   mergeDashPair, mergeUnderscorePair_CHN, promoteSymbolCandidate_CHN
 *
 * Two boxes that hold one dash (or an underscore and a piece of it) lying close along the line
 * become one: the first takes the union and the dash's code, the second is freed with its
 * alternatives. A character whose first code is no symbol gives way to its first later
 * candidate that is one.
 */
#include <algorithm>

#include "chn_correction.h"
#include "correction/correction.h"
#include "correction/correction_stage.h"
#include "enomen_build_profile.h"

// The helpers in a namespace of their own: the builds compile their sources in unity batches.
namespace chn_dashes {
namespace {

using eng::firstCode;

constexpr uint16_t kMinus = 0xA3AD;     /* － */
constexpr uint16_t kLongVowel = 0xA960; /* ー as read (a dash in either build) */
/* The code written for ー: 0 where the build's code page has no such mark. */
constexpr uint16_t kLongVowelMark = eng::profile::kLongVowelMark;
constexpr uint16_t kEmDash = 0xA1AA;    /* — */
constexpr uint16_t kEnDash = 0xA843;    /* – */
constexpr uint16_t kLowLine = 0xA3DF;   /* ＿ */

bool inRange(uint16_t c, uint16_t first, uint16_t last) {
    return c >= first && c <= last;
}
bool isKana(uint16_t c) {
    return inRange(c, 0xA4A1, 0xA5FE);
}
bool isPromotable(uint16_t c) {
    return inRange(c, 0xA1A1, 0xA3FE) || inRange(c, 0xA6A1, 0xA9FE);
}
bool isDash(uint16_t c) {
    return c == kEmDash || c == kMinus || c == kEnDash || c == kLongVowel;
}

// The union of a and b becomes a's box, a takes code, and b is freed with its alternatives,
// when the two lie close along the line and their union is a dash's shape.
int mergePair(RECG *a, RECG *b, int direction, const int32_t *line, uint16_t code) {
    const bool vertical = direction != 0;
    const int lo = vertical ? 1 : 0;
    const int hi = vertical ? 3 : 2;
    const int32_t gap = b->box[lo] - a->box[hi];
    if (gap >= (a->box[hi] - a->box[lo]) + (b->box[hi] - b->box[lo]) + 2) return 0;
    int32_t box[4];
    for (int i = 0; i < 2; ++i) box[i] = std::min(a->box[i], b->box[i]);
    for (int i = 2; i < 4; ++i) box[i] = std::max(a->box[i], b->box[i]);
    const int32_t width = box[2] - box[0] + 1;
    const int32_t height = box[3] - box[1] + 1;
    if (!vertical) {
        const int32_t lineHeight = line[3] - line[1] + 1;
        if (width > lineHeight * 15 / 10 || height > lineHeight * 3 / 10) return 0;
    } else {
        const int32_t lineWidth = line[2] - line[0] + 1;
        if (width > lineWidth * 3 / 10 || height > lineWidth * 15 / 10) return 0;
    }
    for (int i = 0; i < 4; ++i) a->box[i] = box[i];
    SetCand(a, code);
    deleteRecg(b);
    return 1;
}

bool kanaBefore(const RECG *a) {
    const RECG *p = a->Bp;
    return p != nullptr && p->candCount > 0 && isKana(firstCode(p));
}

// The merged pair's code: the long-vowel mark behind a kana where the build has one.
uint16_t mergedCode(const RECG *a, uint16_t plain) {
    return kLongVowelMark != 0 && kanaBefore(a) ? kLongVowelMark : plain;
}

}  // namespace
}  // namespace chn_dashes

namespace cd = chn_dashes;

void promoteSymbolCandidate_CHN(RECG *recg) {
    if (recg->candCount < 2 || cd::isPromotable(eng::firstCode(recg))) return;
    for (int i = 1; i < recg->candCount && i < 10; ++i) {
        if (cd::isPromotable(recg->code[i])) {
            SetCand(recg, recg->code[i]);
            return;
        }
    }
}

int mergeDashPair(RECG **pos, int direction, const int32_t *line) {
    RECG *a = *pos;
    RECG *b = a->Np;
    if (b == nullptr || b->candCount <= 0 || a->candCount <= 0) return 0;
    if (!cd::isDash(eng::firstCode(a)) || !cd::isDash(eng::firstCode(b))) return 0;
    return cd::mergePair(a, b, direction, line, cd::mergedCode(a, cd::kMinus));
}

int mergeUnderscorePair_CHN(RECG **pos, int direction, const int32_t *line) {
    RECG *a = *pos;
    RECG *b = a->Np;
    if (b == nullptr || b->candCount <= 0 || a->candCount <= 0) return 0;
    if (eng::firstCode(a) != cd::kLowLine) return 0;
    return cd::mergePair(a, b, direction, line, cd::mergedCode(a, cd::kLowLine));
}
