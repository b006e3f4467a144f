/*
 * post_correct_chn.cpp: the Chinese build's context post-correction, on GB codes.
 *
 *   PostCorrect_CHN, lowercaseSmallLetter_CHN; PostCorrect (the base name in this build: the
 *   step records' two-argument entry)
 *   (The dash merges and the symbol promotion it runs: dash_marks_chn.cpp.)
 *   Private:  code rules, dash position rules, kind rules, low-dot test, small-letter step
 *
 * Every recognised character is corrected by its neighbours, its size and place in the line and
 * its item kind: katakana read inside hanzi become the hanzi they resemble, brackets beside
 * digits become parentheses or ones, dashes take the form their height in the line and their
 * neighbours make likely, and number, mail and web items lose the characters they cannot hold.
 * Every code change goes through SetCand; where one box holds two characters a copy is
 * inserted behind it (insertRecgCopyWithCode) and the box is shared, where two boxes hold one
 * dash they are merged and the second is freed with its alternatives.
 */
#include <algorithm>
#include <initializer_list>

#include "chn_correction.h"
#include "correction/correction.h"
#include "correction/correction_stage.h"
#include "enomen_chn.h"
#include "enomen_kinds.h"

// The helpers in a namespace of their own: the build compiles its sources in unity batches.
namespace chn_post {
namespace {

using eng::firstCode;

constexpr uint16_t kOne = 0xA3B1;          /* １ */
constexpr uint16_t kNine = 0xA3B9;         /* ９ */
constexpr uint16_t kMinus = 0xA3AD;        /* － */
constexpr uint16_t kLongVowel = 0xA960;    /* ー */
constexpr uint16_t kEmDash = 0xA1AA;       /* — */
constexpr uint16_t kEnDash = 0xA843;       /* – */
constexpr uint16_t kLowLine = 0xA3DF;      /* ＿ */
constexpr uint16_t kIchi = 0xD2BB;         /* 一 */
constexpr uint16_t kColon = 0xA3BA;        /* ： */
constexpr uint16_t kSmallColon = 0xA973;   /* ﹕ */
constexpr uint16_t kFullStop = 0xA3AE;     /* ． */
constexpr uint16_t kSmallO = 0xA3EF;       /* ｏ */
constexpr uint16_t kSlash = 0xA3AF;        /* ／ */
constexpr uint16_t kInfinity = 0xA1DE;     /* ∞ */
constexpr uint16_t kVerticalLine = 0xA3FC; /* ｜ */
constexpr uint16_t kOverLine = 0xA3FE;     /* ￣ */

// C, M, O, P, S, U, V, W, X and Z look the same in both cases (P holds 2; only nonzero
// matters).
constexpr uint8_t kCaseAlike[26] = {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1,
                                    0, 1, 2, 0, 0, 1, 0, 1, 1, 1, 1, 0, 1};

bool inRange(uint16_t c, uint16_t first, uint16_t last) {
    return c >= first && c <= last;
}
bool isKatakanaWide(uint16_t c) {
    return inRange(c, 0xA5A0, 0xA5FF);
}
bool isKatakana(uint16_t c) {
    return inRange(c, 0xA5A1, 0xA5FE);
}
bool isSymbolRow(uint16_t c) {
    return inRange(c, 0xA1A0, 0xA9FF);
}
bool isNarrow(uint16_t c) {
    return inRange(c, 0xA1A1, 0xA49F) || inRange(c, 0xA6A1, 0xAA9F);
}
bool isDigit(uint16_t c) {
    return inRange(c, 0xA3B0, 0xA3B9);
}
bool isDash(uint16_t c) {
    return c == kEmDash || c == kMinus || c == kEnDash || c == kLongVowel;
}
bool isUnderlineDash(uint16_t c) {
    return isDash(c) || c == kLowLine || c == kIchi;
}
bool isNumberKind(uint8_t k) {
    return k == 'O' || k == 'U' || k == 'V' || k == 'W' || k == 'o' || k == 'u' || k == 'v';
}
bool oneOf(uint16_t c, std::initializer_list<uint16_t> codes) {
    for (uint16_t x : codes) {
        if (c == x) return true;
    }
    return false;
}

// The neighbouring characters of a RECG on its line (null at a line end).
struct Neighbours {
    RECG *before;
    RECG *after;
};

Neighbours neighboursOf(RECG *r, const RECG *head) {
    return {eng::charBefore(r, head), eng::charAfter(r, head)};
}

uint16_t codeOf(const RECG *r) {
    return r != nullptr ? firstCode(r) : 0;
}

bool hasLaterCand(const RECG *r, uint16_t code) {
    for (int i = 1; i < r->candCount && i < 10; ++i) {
        if (r->code[i] == code) return true;
    }
    return false;
}

// Stage 1, rules by code: false when the visit of r ends (a colon of kind '7').
bool codeRules(RECG *r, const Neighbours &nb) {
    const uint16_t c = firstCode(r);
    const uint16_t p = codeOf(nb.before);
    const uint16_t n = codeOf(nb.after);
    if (c == 0xA5A8 || c == 0xA5AB || c == 0xA5ED) {
        // Katakana E, KA, RO beside a character that is no katakana: 工, 力, 口.
        if ((nb.before != nullptr && !isKatakanaWide(p)) ||
            (nb.after != nullptr && !isKatakanaWide(n))) {
            SetCand(r, c == 0xA5A8 ? 0xB9A4 : c == 0xA5AB ? 0xC1A6 : 0xBFDA);
        }
        return true;
    }
    if (c == 0xC8D5) {
        // 日 between two katakana: ロ.
        if (nb.before != nullptr && nb.after != nullptr && inRange(p, 0xA5A1, 0xA5FD) &&
            inRange(n, 0xA5A1, 0xA5FD)) {
            SetCand(r, 0xA5ED);
        }
        return true;
    }
    if (c == 0xA5CB || c == 0xB6FE || c == 0xA3BD) {
        // ニ, 二, ＝: flat beside a non-symbol 二; tall and thin a colon.
        const int32_t height = r->box[3] - r->box[1];
        const int32_t width = r->box[2] - r->box[0];
        if (height < 4 * width + 4) {
            if ((nb.before != nullptr && !isSymbolRow(p)) ||
                (nb.after != nullptr && !isSymbolRow(n))) {
                SetCand(r, 0xB6FE);
            }
            return true;
        }
        SetCand(r, kColon);
        if (kindByte(r) == KIND_UNDETERMINED) return false;
        if (nb.before != nullptr && nb.after != nullptr &&
            kindByte(nb.before) != kindByte(nb.after)) {
            setKindByte(r, kindByte(nb.before));
        }
        return true;
    }
    if (c == 0xA1B2 || c == 0xA3DB) {
        SetCand(r, 0xA3A8);
        return true;
    }
    if (c == 0xA1B3 || c == 0xA3DD) {
        if (isDigit(p) || isDigit(n)) {
            SetCand(r, r->candCount > 1 && hasLaterCand(r, kOne) ? kOne : 0xA3A9);
        } else {
            SetCand(r, kOne);
        }
    }
    return true;
}

// Stage 2, dash position in a horizontal line.
void dashPositionRules(RECG *r, const Neighbours &nb, const LINE_FLD *line) {
    const uint16_t c = firstCode(r);
    if (!isUnderlineDash(c)) return;
    const int32_t above = r->box[1] - line->box[1] + 1;
    const int32_t below = line->box[3] - r->box[3] + 1;
    if (above < 0 || below < 0) return;
    const uint16_t p = codeOf(nb.before);
    const uint16_t n = codeOf(nb.after);
    const bool both = nb.before != nullptr && nb.after != nullptr;
    if (static_cast<double>(above) > 2.5 * below) {
        SetCand(r, kLowLine);
    } else if (both && isKatakana(p) && isKatakana(n)) {
        SetCand(r, kLongVowel);
    } else if (both && isNarrow(p) && isNarrow(n)) {
        SetCand(r, kMinus);
    } else if (c == kLongVowel) {
        SetCand(r, kEmDash);
    }
}

// Stage 2 down a column. Set vertically, a dash along the text (a long vowel, a dash between
// words) is a vertical stroke, and a horizontal bar is a minus or the hanzi 一 wherever it sits
// in its cell: a bar wider than tall read as a dash, a low or high line or 一 between two narrow
// characters (digits of a number) is the minus, a dash read on a tall
// stroke between two katakana the long vowel, the long vowel elsewhere the dash.
void dashPositionRulesV(RECG *r, const Neighbours &nb) {
    const uint16_t c = firstCode(r);
    if (!isUnderlineDash(c) && c != kOverLine && c != kVerticalLine) return;
    const int32_t width = r->box[2] - r->box[0] + 1;
    const int32_t height = r->box[3] - r->box[1] + 1;
    const uint16_t p = codeOf(nb.before);
    const uint16_t n = codeOf(nb.after);
    const bool both = nb.before != nullptr && nb.after != nullptr;
    if (width >= height) {
        if (c != kVerticalLine && both && isNarrow(p) && isNarrow(n)) SetCand(r, kMinus);
    } else if (height >= 2 * width) {
        if (both && isKatakana(p) && isKatakana(n)) {
            SetCand(r, kLongVowel);
        } else if (c == kLongVowel) {
            SetCand(r, kEmDash);
        }
    }
}

// r's code, and a copy with copyCode inserted behind it that takes part of the box: the left
// half (number kinds: r keeps the left half, the copy starts one right of it) or the middle
// column shared (mail and web kinds). The position moves to the copy; -111 leaves r whole.
int splitInTwo(RECG **pos, uint16_t code, uint16_t copyCode, bool shareMiddle) {
    RECG *r = *pos;
    SetCand(r, code);
    RECG *copy = r;
    const int status = insertRecgCopyWithCode(&copy, copyCode);
    if (status != ENG_OK) return status;
    if (shareMiddle) {
        r->box[2] = (r->box[0] + r->box[2]) / 2;
        copy->box[0] = (copy->box[0] + copy->box[2]) / 2;
    } else {
        r->box[2] = r->box[0] + (r->box[2] - r->box[0] + 1) / 2;
        copy->box[0] = r->box[2] + 1;
    }
    *pos = copy;
    return ENG_OK;
}

// A small mark sitting low between two taller characters is a full stop.
void lowDotTest(RECG *r, const Neighbours &nb) {
    const RECG *p = nb.before;
    const RECG *n = nb.after;
    if (p == nullptr || n == nullptr) return;
    const auto h = [](const RECG *x) { return x->box[3] - x->box[1] + 1; };
    const auto w = [](const RECG *x) { return x->box[2] - x->box[0]; };
    const int32_t rh = 2 * (r->box[3] - r->box[1]) + 2;
    const int32_t rw = 2 * (r->box[2] - r->box[0]) + 2;
    const int32_t drop = (h(p) + h(n)) / 5;
    if (rh < h(p) && rh < h(n) && rw <= w(p) && rw <= w(n) && drop < r->box[1] - p->box[1] &&
        drop < r->box[1] - n->box[1]) {
        SetCand(r, kFullStop);
    }
}

// Small letters of mail and web items, then the symbol promotion.
void smallLetterStep(RECG *r, const LINE_FLD *line) {
    const int32_t lineH = line->box[3] - line->box[1];
    const int32_t lineW = line->box[2] - line->box[0] + 1;
    const bool small = lineH < 5 * lineW ? r->box[3] - r->box[1] < (2 * lineH + 2) / 3
                                         : r->box[2] - r->box[0] < (2 * lineW) / 3;
    if (small) lowercaseSmallLetter_CHN(r);
    promoteSymbolCandidate_CHN(r);
}

// A full stop as tall as a part of the line (a quarter for mail, a third for web) is an o.
void tallFullStop(RECG *r, const LINE_FLD *line, int part) {
    if (firstCode(r) != kFullStop) return;
    const int32_t height = line->box[3] - line->box[1] + 1;
    const int32_t width = line->box[2] - line->box[0] + 1;
    if (r->box[3] - r->box[1] >= std::min(height, width) / part) SetCand(r, kSmallO);
}

void colonAfterLabel(RECG *r, const Neighbours &nb) {
    const uint16_t c = firstCode(r);
    if ((c == kColon || c == kSmallColon) && nb.before != nullptr &&
        kindByte(nb.before) == KIND_MAIL_LABEL) {
        setKindByte(r, KIND_MAIL_LABEL);
    }
}

int numberKindRules(RECG **pos, int direction, LINE_FLD *line) {
    RECG *r = *pos;
    const uint16_t c = firstCode(r);
    const bool vertical = direction == 1;
    if (c == 0xA3E7) {
        SetCand(r, kNine);
    } else if (oneOf(c, {0xA5C8, 0xA5C9, 0xB2B7}) && !vertical) {
        // ト, ド, 卜: a one and a hyphen cut as one box.
        if (const int status = splitInTwo(pos, kOne, kMinus, false); status != ENG_OK) {
            return status;
        }
    } else if (oneOf(c, {0xC3C7, 0xC6CD}) && !vertical) {
        // 们, 仆: two ones.
        if (const int status = splitInTwo(pos, kOne, kOne, false); status != ENG_OK) {
            return status;
        }
    }
    mergeDashPair(pos, direction, line->box);
    return ENG_OK;
}

int mailKindRules(RECG **pos, int direction, LINE_FLD *line, const RECG *head) {
    RECG *r = *pos;
    bool split = false;
    if (oneOf(firstCode(r), {0xA1F6, 0xA1A4, 0xA1F1, 0xA3AC, 0xA96F})) SetCand(r, kFullStop);
    if (firstCode(r) == kInfinity) {
        if (const int status = splitInTwo(pos, 0xA3E3, kSmallO, true); status != ENG_OK) {
            return status;
        }
        split = true;
    }
    if (!split) {
        if (oneOf(firstCode(r), {0xA1A3, 0xA1F0})) SetCand(r, kSmallO);
        colonAfterLabel(r, neighboursOf(r, head));
        tallFullStop(r, line, 4);
    }
    smallLetterStep(*pos, line);
    mergeDashPair(pos, direction, line->box);
    mergeUnderscorePair_CHN(pos, direction, line->box);
    return ENG_OK;
}

int webKindRules(RECG **pos, int direction, LINE_FLD *line, const RECG *head) {
    RECG *r = *pos;
    bool split = false;
    if (oneOf(firstCode(r), {0xA1A4, 0xA1F1, 0xA3AC, 0xA96F})) SetCand(r, kFullStop);
    const uint16_t c = firstCode(r);
    if (c == kInfinity || c == 0xA6C7 || c == 0xD8A5) {
        // ∞ c and o, η two solidi, 廿 two t.
        const uint16_t left = c == kInfinity ? 0xA3E3 : c == 0xA6C7 ? kSlash : 0xA3F4;
        const uint16_t right = c == kInfinity ? kSmallO : left;
        if (const int status = splitInTwo(pos, left, right, true); status != ENG_OK) {
            return status;
        }
        split = true;
    }
    if (!split) {
        const Neighbours nb = neighboursOf(r, head);
        if (oneOf(firstCode(r), {0xA1A3, 0xA1F0})) SetCand(r, kSmallO);
        if (oneOf(firstCode(r), {0xA1CF, 0xA1F6, kSmallO})) lowDotTest(r, nb);
        colonAfterLabel(r, nb);
        tallFullStop(r, line, 3);
    }
    smallLetterStep(*pos, line);
    mergeDashPair(pos, direction, line->box);
    return ENG_OK;
}

// The three stages on the RECG at *pos: 1, or -111 when a split could not be inserted.
int visit(RECG **pos, int direction, LINE_FLD *line) {
    const RECG *head = line->Rrp;
    RECG *r = *pos;
    if (!codeRules(r, neighboursOf(r, head))) return ENG_OK;
    if (direction == 0) {
        dashPositionRules(r, neighboursOf(r, head), line);
    } else {
        dashPositionRulesV(r, neighboursOf(r, head));
    }
    const uint8_t kind = kindByte(r);
    if (isNumberKind(kind)) return numberKindRules(pos, direction, line);
    if (kind == KIND_MAIL) return mailKindRules(pos, direction, line, head);
    if (kind == KIND_URL) return webKindRules(pos, direction, line, head);
    return ENG_OK;
}

}  // namespace
}  // namespace chn_post

namespace cp = chn_post;

void lowercaseSmallLetter_CHN(RECG *recg) {
    const uint16_t c = eng::firstCode(recg);
    if (cp::inRange(c, 0xA3C1, 0xA3DA)) {
        if (cp::kCaseAlike[c - 0xA3C1] == 0) return;
        SetCand(recg, static_cast<uint16_t>(c + 0x20));
    }
    if (eng::firstCode(recg) == 0xA3B0) SetCand(recg, cp::kSmallO);
}

/*
 * PostCorrect_CHN
 *   in/out: list, a FLD list head (null: nothing)
 *   Return: 1; -111 when a split character could not be inserted: the pass stops there, the
 *           character keeps the code the rule gave it and its whole box, and what was done
 *           before stays
 * Notes:
 *   1. The address and telephone kinds of later blocks become lower case first
 *      (lowercaseKindsByStep); picture fields are passed over.
 */
int PostCorrect_CHN(FLD *list) {
    if (list == nullptr) return ENG_OK;
    lowercaseKindsByStep(list);
    for (FLD *f = list->Np; f != list && f != nullptr; f = f->Np) {
        if (f->mode.areaType == eng::kPictureArea || f->Lp == nullptr) continue;
        const int direction = f->mode.letterDir;
        for (LINE_FLD *line = f->Lp->Np; line != f->Lp; line = line->Np) {
            RECG *head = line->Rrp;
            if (head == nullptr || head->Np == head) continue;
            for (RECG *r = head->Np; r != head; r = r->Np) {
                const int status = cp::visit(&r, direction, line);
                if (status != ENG_OK) return status;
            }
        }
    }
    return ENG_OK;
}

/* The base name in this build: the step records call it with the language, which the Chinese
 * post-correction does not read. */
int PostCorrect(FLD *list, int32_t /*language*/) {
    return PostCorrect_CHN(list);
}
