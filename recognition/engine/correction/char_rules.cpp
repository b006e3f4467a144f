/*
 * char_rules.cpp: rewrites of one character by what its item kind allows.
 *
 *   correctDigitLookAlikes, mergeAdjacentDashes (the build's set, word_code_set.h),
 *   eng::mergeAdjacentDashesShiftJis, expandCompanyMarkChar, lowercaseLatinCand,
 *   promoteFirstNonKanaCand
 *   Private:  eng::setRecgBox, eng::setFirstCode, eng::insertCodesAfter, eng::absorbRecg
 *
 * A rule that splits a character inserts copies behind it (insertRecgCopyWithCode) and moves
 * the position to the last one it made; every insertion can fail with -111.
 */
#include "correction.h"
#include "word_code_set.h"
#include "correction/correction_stage.h"

namespace {

using namespace eng;

using eng::sj::kBan;
using eng::sj::kDai;
using eng::sj::kHi;
using eng::sj::kI;
using eng::sj::kIchi;
using eng::sj::kJu;
using eng::sj::kTo;

constexpr uint16_t kKa = 0x834E;         /* ク */
constexpr uint16_t kSmallKanaI = 0x8342; /* ィ */
constexpr uint16_t kNao = 0x92BC;        /* 直 */
constexpr uint16_t kHyo = 0x955C;        /* 表 */
constexpr uint16_t kDen = 0x9364;        /* 電 */
constexpr uint16_t kRoku = 0x985A;       /* 六 */

bool isKanaForDash(uint16_t c) {
    return c >= 0x829F && c <= 0x839D;
}

// Splits c into the parts of a parenthesised mark, （直） or （代表）: an opening （ already
// before c and a closing ） already after it are used, the rest shares c's width.
int expandParenthesisedMark(RECG **pos, std::initializer_list<uint16_t> inner) {
    RECG *c = *pos;
    uint16_t codes[6];
    int count = 0;
    if (firstCode(c->Bp) != sj::kLParen) codes[count++] = sj::kLParen;
    for (uint16_t code : inner) codes[count++] = code;
    if (firstCode(c->Np) != sj::kRParen) codes[count++] = sj::kRParen;
    return insertCodesAfter(pos, codes, count, 0);
}

}  // namespace

namespace eng {

bool isKanjiNumeral(uint16_t c) {
    return oneOf(c,
                 {0x88EA, 0x93F1, 0x8E4F, 0x8E6C, 0x8CDC, 0x985A, 0x8EB5, 0x94AA, 0x8BE3, 0x8F5C});
}

void setRecgBox(RECG *recg, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    recg->box[0] = left;
    recg->box[1] = top;
    recg->box[2] = right;
    recg->box[3] = bottom;
}

void setFirstCode(RECG *recg, uint16_t code, int16_t dist) {
    if (recg->candCount > 0) {
        SetCand(recg, code);
        return;
    }
    recg->candCount = 1;
    recg->code[0] = code;
    recg->dist[0] = dist;
    recg->outCode = code;
}

/*
 * insertCodesAfter: *pos becomes codes[0] and copies of it with the further codes follow it;
 * with more than one code the box is divided along x (or along y for axis 1) in equal parts of
 * (extent / count), the last part reaching the old far edge. *pos ends on the last character
 * made. 1 or -111 (the characters made so far stay).
 */
int insertCodesAfter(RECG **pos, const uint16_t *codes, int count, int axis) {
    RECG *first = *pos;
    SetCand(first, codes[0]);
    if (count == 1) return ENG_OK;
    const int lo = axis == 0 ? 0 : 1;
    const int hi = axis == 0 ? 2 : 3;
    const int32_t start = first->box[lo];
    const int32_t end = first->box[hi];
    const int32_t part = (end - start + 1) / count;
    RECG *at = first;
    for (int i = 1; i < count; ++i) {
        if (insertRecgCopyWithCode(&at, codes[i]) != ENG_OK) {
            *pos = at;
            return ENG_ERR_MEMORY;
        }
    }
    RECG *piece = first;
    for (int i = 0; i < count; ++i, piece = piece->Np) {
        piece->box[lo] = start + i * part;
        piece->box[hi] = i == count - 1 ? end : start + (i + 1) * part - 1;
    }
    *pos = at;
    return ENG_OK;
}

void absorbRecg(RECG *recg, RECG *other, int direction) {
    const bool next = recg->Np == other;
    if (direction == 1) {
        if (next) {
            recg->box[3] = other->box[3];
        } else {
            recg->box[1] = other->box[1];
        }
        recg->box[0] = std::min(recg->box[0], other->box[0]);
        recg->box[2] = std::max(recg->box[2], other->box[2]);
    } else {
        if (next) {
            recg->box[2] = other->box[2];
        } else {
            recg->box[0] = other->box[0];
        }
        recg->box[1] = std::min(recg->box[1], other->box[1]);
        recg->box[3] = std::max(recg->box[3], other->box[3]);
    }
    unlinkAndFreeRecg(other);
}

}  // namespace eng

/*
 * correctDigitLookAlikes
 *   in/out: pos, a character of a postcode or telephone number; the last character made
 *   in:     direction, the field's letterDir (0 horizontal, 1 vertical)
 *   Return: 1; -111 when a character could not be inserted
 */
int correctDigitLookAlikes(RECG **pos, int direction) {
    RECG *c = *pos;
    const uint16_t f = firstCode(c);
    const uint16_t p = firstCode(c->Bp);
    const uint16_t n = firstCode(c->Np);
    const bool horizontal = direction == 0;
    const bool vertical = direction == 1;
    const bool digitBeside = isFullDigit(p) || isFullDigit(n);

    if (oneOf(f, {sj::kPeriod, sj::kMiddleDot, sj::kUnderscore, sj::kLongVowel})) {
        if (digitBeside && c->PASS != 5) SetCand(c, sj::kMinus);
    } else if (oneOf(f, {sj::kQuestion, 0x8341 /* ア */, 0x8EB5 /* 七 */, 0x97B9 /* 了 */})) {
        SetCand(c, sj::kDigit7);
    } else if (oneOf(f, {sj::kExclaim, sj::cap('I'), sj::small('i'), sj::small('l'), sj::small('r'),
                         0x8386 /* ユ */, 0x8388 /* ヨ */})) {
        SetCand(c, sj::kDigit1);
    } else if (oneOf(f, {sj::kRQuote, sj::kLCorner})) {
        if (vertical) SetCand(c, sj::kRQuote);
    } else if (oneOf(f, {sj::kLBrace, sj::kLAngle, sj::kLess, 0x82AD /* く */})) {
        SetCand(c, sj::kLParen);
    } else if (oneOf(f, {sj::cap('C'), sj::cap('O'), sj::cap('Q'), sj::small('o'), 0x82C2 /* つ */,
                         0x8CFB /* 口 */})) {
        SetCand(c, sj::kDigit0);
    } else if (f == sj::cap('G')) {
        if (p != sj::kLParen && p != sj::kFwComma) SetCand(c, sj::kDigit6);
    } else if (f == kRoku) {
        SetCand(c, sj::kDigit6);
    } else if (oneOf(f, {sj::cap('H'), sj::cap('U'), sj::small('n'), sj::small('u')})) {
        const uint16_t ones[2] = {sj::kDigit1, sj::kDigit1};
        return insertCodesAfter(pos, ones, 2, 0);
    } else if (oneOf(f, {sj::cap('V'), sj::small('v')})) {
        if (vertical) SetCand(c, sj::kRParen);
    } else if (oneOf(f, {sj::kRAngle, sj::kGreater})) {
        SetCand(c, sj::kRParen);
    } else if (oneOf(f, {sj::small('g'), 0x8ADB /* 丸 */, 0x8BE3 /* 九 */})) {
        SetCand(c, sj::kDigit9);
    } else if (oneOf(f, {0x82C6 /* と */, 0x8382 /* モ */})) {
        if (vertical) SetCand(c, sj::kDigit7);
    } else if (oneOf(f, {0x82D6 /* へ */, 0x82F1 /* ん */, 0x8377 /* ヘ */})) {
        if (vertical) SetCand(c, sj::kLParen);
    } else if (f == kTo) {
        if (horizontal && !(p == kKa && (n == kSmallKanaI || n == kI))) {
            // １ keeps [left, left + w / 2], the inserted － the rest from one pixel after.
            const int32_t left = c->box[0];
            const int32_t right = c->box[2];
            const int32_t half = (right - left + 1) / 2;
            SetCand(c, sj::kDigit1);
            RECG *at = c;
            if (insertRecgCopyWithCode(&at, sj::kMinus) != ENG_OK) return ENG_ERR_MEMORY;
            c->box[2] = left + half;
            at->box[0] = left + half + 1;
            at->box[2] = right;
            *pos = at;
        }
    } else if (f == sj::kLimitedMark) {
        return expandParenthesisedMark(pos, {kNao});
    } else if (f == sj::kDaihyoMark) {
        return expandParenthesisedMark(pos, {kDai, kHyo});
    } else if (f == kIchi) {
        if (horizontal) SetCand(c, sj::kMinus);
        if (vertical) SetCand(c, sj::kDigit1);
    } else if (oneOf(f, {0x8CDC /* 五 */, 0x8CDD /* 互 */})) {
        SetCand(c, sj::kDigit5);
    } else if (f == 0x8E4F /* 三 */) {
        SetCand(c, sj::kDigit3);
    } else if (f == 0x8E6C /* 四 */) {
        SetCand(c, sj::kDigit4);
    } else if (f == kJu) {
        if (horizontal) {
            const uint16_t parts[2] = {sj::kDigit4, sj::kMinus};
            return insertCodesAfter(pos, parts, 2, 0);
        }
    } else if (oneOf(f, {0x8F74 /* 春 */, 0x904F /* 唇 */, 0x9053 /* 心 */, 0x94D7 /* 蕃 */})) {
        SetCand(c, kBan);
    } else if (f == 0x9363 /* 田 */) {
        if (vertical) SetCand(c, sj::kDigit4);
    } else if (f == kDen) {
        if (digitBeside && horizontal) SetCand(c, sj::kDigit1);
        if (digitBeside && vertical) SetCand(c, sj::kMinus);
    } else if (f == sj::kNiKanji) {
        SetCand(c, sj::kDigit2);
    } else if (f == kHi) {
        uint16_t digit = sj::kDigit8;
        for (int i = 1; i < c->candCount && i < 10; ++i) {
            if (oneOf(c->code[i], {sj::kDigit8, sj::kDigit9, sj::kDigit6})) {
                digit = c->code[i];
                break;
            }
        }
        SetCand(c, digit);
    } else if (oneOf(f, {0x93FC /* 入 */, 0x94AA /* 八 */})) {
        SetCand(c, sj::kDigit8);
    } else if (f == 0x9576 /* 夫 */) {
        SetCand(c, kRoku);
        SetCand(c, sj::kDigit6);
    }
    return ENG_OK;
}

/*
 * mergeAdjacentDashes
 *   in/out: pos, a dash or dot followed by a dash or dot
 *   in:     direction (letterDir), lineBox the line's rectangle
 *   Return: 1 merged (the second character unlinked and freed), else 0
 * Notes:
 *   1. The gap along the writing direction must be smaller than the two extents together; the
 *      union at most 1.5 line heights (widths when vertical) long and 0.3 of that thick.
 *   2. The merged dash is ー after kana, － otherwise.
 */
int eng::mergeAdjacentDashesShiftJis(RECG **pos, int direction, const int32_t *lineBox) {
    RECG *c = *pos;
    const uint16_t f = firstCode(c);
    if (!oneOf(f, {sj::kMiddleDot, sj::kLongVowel, sj::kHBar, sj::kMinus})) return 0;
    RECG *next = c->Np;
    const uint16_t n = firstCode(next);
    const bool vertical = direction == 1;
    if (!(oneOf(n, {sj::kLongVowel, sj::kMinus, sj::kPeriod, sj::kMiddleDot}) ||
          (n == kIchi && direction == 0))) {
        return 0;
    }
    const int lo = vertical ? 1 : 0;
    const int hi = vertical ? 3 : 2;
    const int across0 = vertical ? 0 : 1;
    const int across1 = vertical ? 2 : 3;
    const int32_t gap = next->box[lo] - c->box[hi] - 1;
    const int32_t extents = (c->box[hi] - c->box[lo] + 1) + (next->box[hi] - next->box[lo] + 1);
    if (gap >= extents) return 0;
    const int32_t size = vertical ? lineBox[2] - lineBox[0] + 1 : lineBox[3] - lineBox[1] + 1;
    int32_t box[4];
    for (int i = 0; i < 2; ++i) box[i] = std::min(c->box[i], next->box[i]);
    for (int i = 2; i < 4; ++i) box[i] = std::max(c->box[i], next->box[i]);
    const int32_t length = box[hi] - box[lo] + 1;
    const int32_t thickness = box[across1] - box[across0] + 1;
    if (2 * length > 3 * size || 10 * thickness > 3 * size) return 0;
    setRecgBox(c, box[0], box[1], box[2], box[3]);
    SetCand(c, isKanaForDash(firstCode(c->Bp)) ? sj::kLongVowel : sj::kMinus);
    unlinkAndFreeRecg(next);
    return 1;
}

/* The base name merges with the build's set. */
int mergeAdjacentDashes(RECG **pos, int direction, const int32_t *lineBox) {
    return eng::wordCodeSet().mergeDashes(pos, direction, lineBox);
}

/*
 * expandCompanyMarkChar
 *   in/out: pos, a character of a company name; the last character made
 *   in:     direction, letterDir
 *   Return: 1; -111 when a character could not be inserted
 * Notes:
 *   1. ㈱ becomes 株式会社, ㈲ 有限会社, in the quarters of the mark's box: horizontal
 *      top-left, top-right, bottom-left, bottom-right; vertical top-right, bottom-right,
 *      top-left, bottom-left. Other directions leave the four boxes whole.
 */
int expandCompanyMarkChar(RECG **pos, int direction) {
    RECG *c = *pos;
    const uint16_t f = firstCode(c);
    uint16_t words[4];
    if (f == sj::kCompanyMark) {
        const uint16_t kabushiki[4] = {0x8A94 /* 株 */, 0x8EAE /* 式 */, 0x89EF /* 会 */,
                                       0x8ED0 /* 社 */};
        std::copy(kabushiki, kabushiki + 4, words);
    } else if (f == sj::kLimitedMark) {
        const uint16_t yugen[4] = {0x974C /* 有 */, 0x8CC0 /* 限 */, 0x89EF /* 会 */,
                                   0x8ED0 /* 社 */};
        std::copy(yugen, yugen + 4, words);
    } else {
        return ENG_OK;
    }
    const int16_t dist = c->dist[0];
    removeCandCode(c, f);
    setFirstCode(c, words[0], dist);
    const int32_t l = c->box[0], t = c->box[1], r = c->box[2], b = c->box[3];
    const int32_t mx = (l + r) / 2;
    const int32_t my = (t + b) / 2;
    RECG *made[4] = {c, nullptr, nullptr, nullptr};
    RECG *at = c;
    for (int i = 1; i < 4; ++i) {
        if (insertRecgCopyWithCode(&at, words[i]) != ENG_OK) {
            *pos = at;
            return ENG_ERR_MEMORY;
        }
        made[i] = at;
    }
    // Quarter boxes: left/top halves end at the midpoint, the others start one after it.
    const int32_t topLeft[4] = {l, t, mx, my};
    const int32_t topRight[4] = {mx + 1, t, r, my};
    const int32_t bottomLeft[4] = {l, my + 1, mx, b};
    const int32_t bottomRight[4] = {mx + 1, my + 1, r, b};
    const int32_t *quarters[4] = {nullptr, nullptr, nullptr, nullptr};
    if (direction == 0) {
        quarters[0] = topLeft;
        quarters[1] = topRight;
        quarters[2] = bottomLeft;
        quarters[3] = bottomRight;
    } else if (direction == 1) {
        quarters[0] = topRight;
        quarters[1] = bottomRight;
        quarters[2] = topLeft;
        quarters[3] = bottomLeft;
    }
    if (quarters[0] != nullptr) {
        for (int i = 0; i < 4; ++i) {
            setRecgBox(made[i], quarters[i][0], quarters[i][1], quarters[i][2], quarters[i][3]);
        }
    }
    *pos = at;
    return ENG_OK;
}

void lowercaseLatinCand(RECG *recg) {
    const uint16_t f = firstCode(recg);
    if (isFullCapital(f)) {
        SetCand(recg, static_cast<uint16_t>(f + 0x21));
    } else if (f == sj::kDigit0) {
        SetCand(recg, sj::small('o'));
    }
}

void promoteFirstNonKanaCand(RECG *recg) {
    if (recg->candCount < 2) return;
    for (int i = 1; i < recg->candCount && i < 10; ++i) {
        if (recg->code[i] <= 0x829D) {
            SetCand(recg, recg->code[i]);
            return;
        }
    }
}
