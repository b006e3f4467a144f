/*
 * post_correct_ksc.cpp: the Korean build's context post-correction, on KS X 1001 codes.
 *
 *   PostCorrect_KSC; PostCorrect (the base name in this build: the step records' two-argument
 *   entry); lowerCaseLetterCode_KSC, fixDigitLikeCode_KSC, fixNumberCode_KSC
 *   Private:  bracket and equals rules, underscore test, number, mail and web rules, splits
 *
 * Every recognised character outside picture fields is corrected by its neighbours, its shape
 * in the line and its item kind: brackets become parentheses, a tall narrow equals sign a
 * colon, a dash sitting low in its line an underscore; in number items look-alikes become
 * digits and dashes, in mail and web items look-alikes become the letters and marks an
 * address holds. Every code change goes through SetCand; where one box holds two characters a
 * copy is inserted behind it (insertRecgCopyWithCode) and the box is shared, and the pass goes
 * on from the copy.
 *
 * The equals rule and the Japanese-katakana rules of the Chinese build are not taken over where
 * their replacement codes are GB codes that read as other characters in KS X 1001 (二, 工, 力,
 * 口 would become 랗, 묏, 제, 왯) and a dash between two Greek letters keeps its code instead of
 * becoming a prolonged sound mark that code page 949 does not hold.
 */
#include <algorithm>
#include <initializer_list>

#include "chn_correction.h"
#include "enomen_kinds.h"
#include "enomen_ksc.h"
#include "ksc_code_classes.h"
#include "ksc_correction.h"
#include "ksc_names.h"
#include "lookalikes_ksc.h"
#include "correction/correction.h"
#include "correction/correction_stage.h"

// The helpers in a namespace of their own.
namespace ksc_post {
namespace {

using eng::firstCode;

constexpr uint16_t kZero = 0xA3B0;      /* ０ */
constexpr uint16_t kOne = 0xA3B1;       /* １ */
constexpr uint16_t kNine = 0xA3B9;      /* ９ */
constexpr uint16_t kSmallC = 0xA3E3;    /* ｃ */
constexpr uint16_t kSmallK = 0xA3EB;    /* ｋ */
constexpr uint16_t kSmallL = 0xA3EC;    /* ｌ */
constexpr uint16_t kSmallO = 0xA3EF;    /* ｏ */
constexpr uint16_t kSmallR = 0xA3F2;    /* ｒ */
constexpr uint16_t kSmallT = 0xA3F4;    /* ｔ */
constexpr uint16_t kCapH = 0xA3C8;      /* Ｈ */
constexpr uint16_t kCapI = 0xA3C9;      /* Ｉ */
constexpr uint16_t kCapO = 0xA3CF;      /* Ｏ */
constexpr uint16_t kSmallG = 0xA3E7;    /* ｇ */
constexpr uint16_t kSmallI = 0xA3E9;    /* ｉ */
constexpr uint16_t kVBar = 0xA3FC;      /* ｜ */
constexpr uint16_t kLParen = 0xA3A8;    /* （ */
constexpr uint16_t kRParen = 0xA3A9;    /* ） */
constexpr uint16_t kLBracket = 0xA3DB;  /* ［ */
constexpr uint16_t kRBracket = 0xA3DD;  /* ］ */
constexpr uint16_t kLShell = 0xA1B2;    /* 〔 */
constexpr uint16_t kRShell = 0xA1B3;    /* 〕 */
constexpr uint16_t kEquals = 0xA3BD;    /* ＝ */
constexpr uint16_t kColon = 0xA3BA;     /* ： */
constexpr uint16_t kComma = 0xA3AC;     /* ， */
constexpr uint16_t kMinus = 0xA3AD;     /* － */
constexpr uint16_t kFullStop = 0xA3AE;  /* ． */
constexpr uint16_t kSlash = 0xA3AF;     /* ／ */
constexpr uint16_t kLowLine = 0xA3DF;   /* ＿ */
constexpr uint16_t kBar = 0xA1AA;       /* ― */
constexpr uint16_t kMaru = 0xA1A3;      /* 。 */
constexpr uint16_t kMiddleDot = 0xA1A4; /* · */
constexpr uint16_t kLQuote = 0xA1AE;    /* ‘ */
constexpr uint16_t kRQuote = 0xA1AF;    /* ’ */
constexpr uint16_t kDitto = 0xA1A8;     /* 〃 */
constexpr uint16_t kRDQuote = 0xA1B1;   /* ” */
constexpr uint16_t kCircle = 0xA1DB;    /* ○ */
constexpr uint16_t kDisc = 0xA1DC;      /* ● */
constexpr uint16_t kTilde = 0xA1EF;     /* ∽ */
constexpr uint16_t kCc = 0xA7A6;        /* ㏄ */
constexpr uint16_t kNijuu = 0xECFE;     /* 卄 */
// Foreign codes (GB codes of the Chinese build's look-alikes), tested as given: ニ and 二 with
// the equals sign, the dashes – and ー and 一 of the underscore test, the stroke pairs ト ド 卜
// and 们 仆 of number items (fixDigitLikeCode_KSC), and 0xA5E7 of web items.
constexpr uint16_t kGbNi = 0xA5CB;
constexpr uint16_t kGbTwo = 0xB6FE;
constexpr uint16_t kGbEnDash = 0xA843;
constexpr uint16_t kGbLongVowel = 0xA960;
constexpr uint16_t kGbIchi = 0xD2BB;
constexpr uint16_t kGbWebSlashes = 0xA5E7;

bool oneOf(uint16_t c, std::initializer_list<uint16_t> codes) {
    return std::find(codes.begin(), codes.end(), c) != codes.end();
}

bool isNumberKind(uint8_t k) {
    return k == 'U' || k == 'V' || k == 'W' || k == 'u' || k == 'v';
}

bool isPostalKind(uint8_t k) {
    return k == 'O' || k == 'o';
}

// The symbol ranges of the underscore test: the 767 codes from 0xA1A1 and the 1,023 from
// 0xA6A1.
bool inSymbolRanges(uint16_t c) {
    return (c >= 0xA1A1 && c < 0xA1A1 + 767) || (c >= 0xA6A1 && c < 0xA6A1 + 1023);
}

struct Neighbours {
    RECG *before;
    RECG *after;
};

Neighbours neighboursOf(RECG *r, const RECG *head) {
    return {eng::charBefore(r, head), eng::charAfter(r, head)};
}

// r takes code and a copy with copyCode is inserted behind it, the two sharing r's box: split
// at x0 + (x1 - x0 + 1) / 2 (the copy one pixel behind) or, with meet, both at (x0 + x1) / 2.
// The position moves to the copy; -111 leaves r whole with code.
int splitInTwo(RECG **pos, uint16_t code, uint16_t copyCode, bool meet) {
    RECG *r = *pos;
    SetCand(r, code);
    RECG *copy = r;
    const int status = insertRecgCopyWithCode(&copy, copyCode);
    if (status != ENG_OK) return status;
    if (meet) {
        r->box[2] = (r->box[0] + r->box[2]) / 2;
        copy->box[0] = r->box[2];
    } else {
        r->box[2] = r->box[0] + (r->box[2] - r->box[0] + 1) / 2;
        copy->box[0] = r->box[2] + 1;
    }
    *pos = copy;
    return ENG_OK;
}

// Step 1 and 2: brackets, then the equals sign: false when the visit of r ends (a colon of
// kind '7').
bool bracketAndEqualsRules(RECG *r, const Neighbours &nb) {
    const uint16_t c = firstCode(r);
    if (c == kRBracket || c == kRShell) {
        SetCand(r, kRParen);
        return true;
    }
    if (c == kLBracket || c == kLShell) {
        SetCand(r, kLParen);
        return true;
    }
    if (c != kEquals && c != kGbNi && c != kGbTwo) return true;
    const int32_t height = r->box[3] - r->box[1];
    const int32_t width = r->box[2] - r->box[0];
    // Not tall and narrow: the code stays (the replacement the Chinese build writes here is no
    // character of this code page's text).
    if (height < 4 * width + 4) return true;
    SetCand(r, kColon);
    if (kindByte(r) == KIND_UNDETERMINED) return false;
    if (nb.before != nullptr && nb.after != nullptr && kindByte(nb.before) != kindByte(nb.after)) {
        setKindByte(r, kindByte(nb.before));
    }
    return true;
}

// Step 3, horizontal fields: a dash low in its line is an underscore; between two symbols a
// minus; ー (no character of this code page) a bar.
void underscoreTest(RECG *r, const Neighbours &nb, const LINE_FLD *line) {
    const uint16_t c = firstCode(r);
    if (!oneOf(c, {kBar, kMinus, kLowLine, kGbEnDash, kGbLongVowel, kGbIchi})) return;
    const int32_t above = r->box[1] - line->box[1] + 1;
    if (above < 0 || r->box[3] - line->box[3] - 2 >= 0) return;
    if (above > 2.5 * (line->box[3] - r->box[3] + 1)) {
        SetCand(r, kLowLine);
        return;
    }
    const bool both = nb.before != nullptr && nb.after != nullptr;
    if (both && inSymbolRanges(firstCode(nb.before)) && inSymbolRanges(firstCode(nb.after))) {
        SetCand(r, kMinus);
    } else if (c == kGbLongVowel) {
        SetCand(r, kBar);
    }
}

// The size rule of mail and web characters, then the symbol promotion and the dash merge.
void mailSizeStep(RECG **pos, int direction, const LINE_FLD *line) {
    RECG *r = *pos;
    const int32_t lineH = line->box[3] - line->box[1];
    const int32_t lineW = line->box[2] - line->box[0] + 1;
    const bool small = lineH < 5 * lineW ? r->box[3] - r->box[1] < (3 * lineH + 3) / 4
                                         : r->box[2] - r->box[0] < (3 * lineW) / 4;
    if (small) eng::lowerCaseLetterCode_KSC(r);
    promoteSymbolCandidate_CHN(r);
    mergeDashPair(pos, direction, line->box);
}

// Mail ('X') and web ('Z') characters by code.
int mailWebRules(RECG **pos, int direction, LINE_FLD *line) {
    RECG *r = *pos;
    const RECG *head = line->Rrp;
    const uint8_t kind = kindByte(r);
    const bool web = kind == KIND_URL;
    const uint16_t c = firstCode(r);
    const Neighbours nb = neighboursOf(r, head);
    int status = ENG_OK;
    if (oneOf(c, {kMaru, kCircle})) {
        SetCand(r, kSmallO);
    } else if (oneOf(c, {kMiddleDot, kLQuote, kRQuote, kDisc, kComma})) {
        SetCand(r, kFullStop);
    } else if (c == kTilde || c == kCc) {
        status = splitInTwo(pos, kSmallC, kSmallO, true);
    } else if (web && oneOf(c, {kDitto, kRDQuote, kGbWebSlashes})) {
        status = splitInTwo(pos, kSlash, kSlash, true);
    } else if (web && c == kNijuu) {
        status = splitInTwo(pos, kSmallT, kSmallT, true);
    } else if (c == kCapH && (nb.after == nullptr || kindByte(nb.after) != kind)) {
        status = splitInTwo(pos, kSmallK, kSmallR, false);
    } else if (c == kVBar) {
        const bool digits = nb.before != nullptr && nb.after != nullptr &&
                            eng::ks::isDigit(firstCode(nb.before)) &&
                            eng::ks::isDigit(firstCode(nb.after));
        SetCand(r, digits ? kOne : kSmallL);
    } else if (c == kFullStop) {
        const int32_t lineH = line->box[3] - line->box[1] + 1;
        const int32_t lineW = line->box[2] - line->box[0] + 1;
        if (eng::recgHeight(r) >= std::min(lineH, lineW) / 4) SetCand(r, kSmallO);
    } else if (!web && c == kColon && nb.before != nullptr &&
               kindByte(nb.before) == KIND_MAIL_LABEL) {
        setKindByte(r, KIND_MAIL_LABEL);
    }
    if (status != ENG_OK) return status;
    mailSizeStep(pos, direction, line);
    return ENG_OK;
}

// The rules of one character at *pos: 1, or -111 when a split could not be inserted.
int visit(RECG **pos, bool vertical, LINE_FLD *line) {
    const RECG *head = line->Rrp;
    RECG *r = *pos;
    if (!bracketAndEqualsRules(r, neighboursOf(r, head))) return ENG_OK;
    if (!vertical) underscoreTest(r, neighboursOf(r, head), line);
    const uint8_t kind = kindByte(r);
    const int direction = vertical ? 1 : 0;
    if (kind == KIND_LAST_NAME) {
        const RECG *before = eng::charBefore(r, head);
        if (before == nullptr || kindByte(before) != KIND_LAST_NAME) {
            const RECG *after = eng::charAfter(r, head);
            eng::normalizeSurnameHanja_KSC(
                r, after != nullptr && kindByte(after) == KIND_LAST_NAME ? 2 : 1);
        }
        return ENG_OK;
    }
    if (isPostalKind(kind) || isNumberKind(kind)) {
        if (const int status = eng::fixDigitLikeCode_KSC(pos, direction); status != ENG_OK) {
            return status;
        }
        mergeDashPair(pos, direction, line->box);
        if (isNumberKind(kind)) eng::fixNumberCode_KSC(*pos, line, direction);
        return ENG_OK;
    }
    if (kind == KIND_MAIL || kind == KIND_URL) return mailWebRules(pos, direction, line);
    return ENG_OK;
}

}  // namespace
}  // namespace ksc_post

namespace kp = ksc_post;

void eng::lowerCaseLetterCode_KSC(RECG *recg) {
    const uint16_t c = firstCode(recg);
    if (ks::isCapital(c)) SetCand(recg, static_cast<uint16_t>(c + 0x20));
    if (firstCode(recg) == kp::kZero) SetCand(recg, kp::kSmallO);
}

int eng::fixDigitLikeCode_KSC(RECG **pos, int vertical) {
    RECG *r = *pos;
    const uint16_t c = firstCode(r);
    if (kp::oneOf(c, {kp::kMaru, kp::kCircle, kp::kCapO, kp::kSmallO})) {
        SetCand(r, kp::kZero);
    } else if (c == kp::kMinus && r->outCode == kp::kMinus) {
        // A minus already settled (the second part of a split, a written word): its box is a
        // share of a character's cell, not the dash's shape, so the shape rule would make the
        // hyphen of １－ a full stop (and the number rule then a zero) on the next pass.
    } else if (kp::oneOf(c, {kp::kMiddleDot, kp::kBar, kp::kDisc, kp::kMinus, kp::kFullStop})) {
        SetCand(r, recgWidth(r) > 1.5 * recgHeight(r) ? kp::kMinus : kp::kFullStop);
    } else if (kp::oneOf(c, {kp::kCapI, kp::kSmallI, kp::kSmallL, kp::kVBar})) {
        SetCand(r, kp::kOne);
    } else if (c == kp::kSmallG) {
        SetCand(r, kp::kNine);
    } else if (vertical == 0 && kp::oneOf(c, {0xA5C8, 0xA5C9, 0xB2B7})) {
        // A one and a hyphen cut as one box (foreign codes: GB ト ド 卜).
        return kp::splitInTwo(pos, kp::kOne, kp::kMinus, false);
    } else if (vertical == 0 && kp::oneOf(c, {0xC3C7, 0xC6CD})) {
        // Two ones cut as one box (foreign codes: GB 们 仆).
        return kp::splitInTwo(pos, kp::kOne, kp::kOne, false);
    }
    return ENG_OK;
}

int eng::fixNumberCode_KSC(RECG *recg, const LINE_FLD *line, int vertical) {
    const uint16_t c = firstCode(recg);
    if (kp::oneOf(c, {kp::kMaru, kp::kCircle, kp::kCapO, kp::kSmallO})) {
        SetCand(recg, kp::kZero);
        return ENG_OK;
    }
    if (c == kp::kBar) {
        SetCand(recg, kp::kMinus);
        return ENG_OK;
    }
    if (vertical != 0) return ENG_OK;
    const int32_t lineH = line->box[3] - line->box[1] + 1;
    const int32_t w = recgWidth(recg);
    const int32_t h = recgHeight(recg);
    if (kp::oneOf(c, {kp::kMiddleDot, kp::kDisc, kp::kFullStop})) {
        if (5 * w < lineH && 5 * h < lineH) {
            SetCand(recg, kp::kFullStop);
        } else if (c == kp::kFullStop && lineH < 2 * h) {
            SetCand(recg, kp::kZero);
        } else {
            const double ratio = static_cast<double>(h) / w;
            // The first code alone is overwritten: the candidates keep their order.
            if (!(ratio > 0.9 && ratio < 1.1)) recg->code[0] = kp::kMinus;
        }
    } else if ((c == kp::kRQuote || c == kp::kComma) && recg->box[1] - line->box[1] > 0.7 * lineH) {
        SetCand(recg, kp::kComma);
    }
    return ENG_OK;
}

/*
 * PostCorrect_KSC
 *   in/out: list, a FLD list head (null: nothing)
 *   Return: 1; -111 when a split character could not be inserted: the pass stops there, the
 *           character keeps the code of its first part and its whole box, and what was done
 *           before stays
 * Notes:
 *   1. The address and telephone kinds of later blocks become lower case first
 *      (lowercaseKindsByStep) and one person name is kept (selectMainPersonName_KSC); picture
 *      fields are passed over.
 *   2. A field of any writing direction but horizontal (letterDir 0) is read as vertical.
 *   3. Each line's look-alikes of other scripts inside Latin text are settled first
 *      (settleLatinLookalikes_KSC).
 */
int PostCorrect_KSC(FLD *list) {
    if (list == nullptr) return ENG_OK;
    lowercaseKindsByStep(list);
    eng::selectMainPersonName_KSC(list);
    for (FLD *f = list->Np; f != list && f != nullptr; f = f->Np) {
        if (f->mode.areaType == eng::kPictureArea || f->Lp == nullptr) continue;
        const bool vertical = f->mode.letterDir != 0;
        for (LINE_FLD *line = f->Lp->Np; line != f->Lp && line != nullptr; line = line->Np) {
            RECG *head = line->Rrp;
            if (head == nullptr || head->Np == head) continue;
            eng::settleLatinLookalikes_KSC(line, vertical ? 1 : 0);
            for (RECG *r = head->Np; r != head && r != nullptr; r = r->Np) {
                if (r->candCount <= 0) continue;
                const int status = kp::visit(&r, vertical, line);
                if (status != ENG_OK) return status;
            }
        }
    }
    return ENG_OK;
}

/* The base name in this build: the step records call it with the language, which the Korean
 * post-correction does not read. */
int PostCorrect(FLD *list, int32_t /*language*/) {
    return PostCorrect_KSC(list);
}
