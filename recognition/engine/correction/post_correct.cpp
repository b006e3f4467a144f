/*
 * post_correct.cpp: the context post-correction of a recognised card.
 *
 *   PostCorrect
 *   Private:  code rules, kind rules, mail and web character rules, dot test, small-letter step
 *
 * After the characters carry their item kinds, each is corrected by what its kind allows: a
 * telephone number holds no ト, a mail address no ！, a telephone label is ＴＥＬ. The rules
 * read the first candidates of a character and its neighbours (a list head reads as 0) and
 * rewrite with SetCand; where one box holds two characters a copy is inserted behind it, where
 * two boxes hold one character they are merged.
 */
#include "correction.h"
#include "correction/correction_stage.h"

namespace {

using namespace eng;

using eng::sj::kDai;
using eng::sj::kHi;
using eng::sj::kIchi;
using eng::sj::kKuchi;
using eng::sj::kNo;
using eng::sj::kRe;
using eng::sj::kRo;
using eng::sj::kTa;

// Shift_JIS codes, the encoding in which candidates are compared and written here. Several stand
// for shapes that resemble what was printed: 皿 for ｍ, 廿 for ｔｔ, 干 for 千.
constexpr uint16_t kHoshi = 0x8AB1; /* 干 */
constexpr uint16_t kSen = 0x90E7;   /* 千 */
constexpr uint16_t kHa = 0x9774;    /* 葉 */
constexpr uint16_t kGen = 0x8CBE;   /* 言 */
constexpr uint16_t kZetsu = 0x90E3; /* 舌 */
constexpr uint16_t kWa = 0x9862;    /* 話 */
constexpr uint16_t kRu = 0x838B;    /* ル */
constexpr uint16_t kTe = 0x8365;    /* テ */
constexpr uint16_t kDe = 0x8366;    /* デ */
constexpr uint16_t kTei = 0x929A;   /* 丁 */
constexpr uint16_t kSan = 0x8E4F;   /* 三 */
constexpr uint16_t kSara = 0x8E4D;  /* 皿 */
constexpr uint16_t kNiju = 0x93F9;  /* 廿 */
constexpr uint16_t kYu = 0x975B;    /* 夕 */

// Tells a dot from a dash: neither side may reach one and a half times the other. A 10 by 14 box
// passes (20 < 42, 28 < 30), a 10 by 15 box does not (30 < 30 fails).
bool roughlySquare(const RECG *c) {
    const int32_t w = recgWidth(c);
    const int32_t h = recgHeight(c);
    return 2 * w < 3 * h && 2 * h < 3 * w;
}

// Applied to each character whatever its kind, before kindRules, which reads the codes afresh and
// so sees the result. At most one rule fires. The walk goes forward, so p has already been
// corrected while n is still as recognised.
void codeRules(RECG *c) {
    const uint16_t f = firstCode(c);
    const uint16_t p = firstCode(c->Bp);
    const uint16_t n = firstCode(c->Np);
    if (f == kRo && isKanji(p) && isKanji(n)) {
        SetCand(c, kKuchi);
    } else if (f == sj::kLShell) {
        SetCand(c, sj::kLParen);
    } else if (f == sj::kRShell) {
        SetCand(c, sj::kRParen);
    } else if (f == kHoshi && (n == kDai || n == kHa)) {
        // 干代 and 干葉 are read as 千代 and 千葉; only the following character decides.
        SetCand(c, kSen);
    } else if (f == kHi && isKatakanaRow(p) && isKatakanaRow(n)) {
        SetCand(c, kRo);
    }
}

// ０ beside a kanji numeral or 〇 is 〇.
void kanjiZero(RECG *c, uint16_t f, uint16_t p, uint16_t n) {
    // 〇 counts as a numeral so that the change runs along a row of zeros: in 二００ the first ０
    // changes because of 二, the second because its left neighbour is 〇 by then.
    const auto numeral = [](uint16_t code) { return isKanjiNumeral(code) || code == sj::kMaru; };
    if (f == sj::kDigit0 && (numeral(p) || numeral(n))) SetCand(c, sj::kMaru);
}

// ＴＥＬ from one telephone mark: the box in thirds.
int telMark(RECG **pos) {
    RECG *c = *pos;
    // Taken before the mark's codes are removed from the candidates, so that Ｔ keeps the distance
    // the mark was read with.
    const int16_t dist = c->dist[0];
    removeCandCode(c, sj::kTelMarkB);
    removeCandCode(c, sj::kTelMark);
    setFirstCode(c, sj::cap('T'), dist);
    const int32_t left = c->box[0];
    const int32_t right = c->box[2];
    const int32_t w3 = (right - left + 1) / 3;
    RECG *at = c;
    if (insertRecgCopyWithCode(&at, sj::cap('E')) != ENG_OK) return ENG_ERR_MEMORY;
    RECG *e = at;
    if (insertRecgCopyWithCode(&at, sj::cap('L')) != ENG_OK) {
        *pos = e;
        return ENG_ERR_MEMORY;
    }
    // The boxes are cut only once both copies exist, so a failed insertion leaves them whole.
    // Neighbours share their border: from 10 to 39, w3 is 10 and the parts are 10 to 20, 20 to 29
    // and 29 to 39.
    c->box[2] = left + w3;
    e->box[0] = left + w3;
    e->box[2] = right - w3;
    at->box[0] = right - w3;
    at->box[2] = right;
    *pos = at;
    return ENG_OK;
}

// A character whose dot was cut off: it starts clearly lower than the letters of its line.
bool lostItsDot(const RECG *c, const LINE_FLD *line) {
    const RECG *head = line->Rrp;
    const int32_t t0 = c->box[1];
    int32_t tmin = 0;
    for (const RECG *r = head->Np; r != head; r = r->Np) {
        if (r != c && r->box[1] != 0 && (tmin == 0 || r->box[1] < tmin)) tmin = r->box[1];
    }
    if (t0 == tmin || tmin == 0 || c->box[3] - t0 < t0 - tmin) return false;
    int32_t rise = 0;
    for (const RECG *r = head->Np; r != head; r = r->Np) {
        if (r != c && isFullLatin(firstCode(r))) rise = std::max(rise, r->box[1] - tmin);
    }
    return rise != 0 && 100 * (t0 - tmin) > 85 * rise;
}

// The ＠ met first from after c to the line's end and on from its start back to c.
const RECG *firstAtSignAfter(const RECG *c, const RECG *head) {
    for (const RECG *r = c->Np; r != head; r = r->Np) {
        if (firstCode(r) == sj::kAt) return r;
    }
    // This loop ends only on reaching c, so c must belong to the list of head.
    for (const RECG *r = head->Np; r != c; r = r->Np) {
        if (firstCode(r) == sj::kAt) return r;
    }
    return nullptr;
}

// ｔ from a box holding ｔｔ: a copy inserted after c, the box halved along x.
int doubleLetter(RECG **pos, uint16_t code) {
    const uint16_t codes[2] = {code, code};
    return insertCodesAfter(pos, codes, 2, 0);
}

// Returns an error only when a doubling fails. Otherwise at most one branch rewrites the character
// or moves it to the label's kind.
int mailRules(RECG **pos, const LINE_FLD *line) {
    RECG *c = *pos;
    const uint16_t f = firstCode(c);
    if (f == sj::kFwComma) {
        SetCand(c, sj::kPeriod);
    } else if (f == sj::kMiddleDot || f == kIchi) {
        SetCand(c, roughlySquare(c) ? sj::kPeriod : sj::kMinus);
    } else if (oneOf(f, {sj::kExclaim, kNo, sj::kShime})) {
        SetCand(c, sj::kSlash);
    } else if (f == sj::kLQuote || f == sj::kRQuote) {
        // A quote between the label and the address is counted with the label, as a colon would
        // be. Elsewhere it becomes a hyphen only when clearly wide: 10 by 6 does (20 > 18), 9 by 6
        // does not.
        if (kindByte(c->Bp) == KIND_MAIL_LABEL && kindByte(c->Np) == KIND_MAIL) {
            setKindByte(c, KIND_MAIL_LABEL);
        } else if (2 * recgWidth(c) > 3 * recgHeight(c)) {
            SetCand(c, sj::kMinus);
        }
    } else if (f == sj::kTriangle) {
        SetCand(c, sj::small('v'));
    } else if (f == kSara) {
        SetCand(c, sj::small('m'));
    } else if (f == kKuchi || f == kNiju) {
        return doubleLetter(pos, sj::small('t'));
    } else if (f == kSan || f == sj::kColon) {
        if (f == kSan) SetCand(c, sj::kColon);
        if (kindByte(c->Bp) == KIND_MAIL_LABEL) setKindByte(c, KIND_MAIL_LABEL);
    } else if (oneOf(f, {sj::kDigit1, sj::cap('I'), sj::small('l')})) {
        if (lostItsDot(c, line)) {
            SetCand(c, sj::small('i'));
        } else if (f == sj::cap('I')) {
            // Ｉ becomes ｌ only in the part behind the ＠. The search prefers an ＠ further on, so
            // one lying wholly to the left is found only when none follows.
            const RECG *at = firstAtSignAfter(c, line->Rrp);
            if (at != nullptr && at->box[2] < c->box[0]) SetCand(c, sj::small('l'));
        }
    }
    return ENG_OK;
}

// Differs from mailRules mainly in its use of the character before, which the walk has already
// corrected: a dash after a slash is read as the tilde of a ／～ path, elsewhere as a hyphen.
int webRules(RECG **pos, const LINE_FLD *line) {
    RECG *c = *pos;
    const uint16_t f = firstCode(c);
    const uint16_t p = firstCode(c->Bp);
    if (f == sj::kComma || f == sj::kFwComma) {
        SetCand(c, sj::kPeriod);
    } else if (f == sj::kMiddleDot) {
        SetCand(c, roughlySquare(c) ? sj::kPeriod : sj::kMinus);
    } else if (oneOf(f, {sj::kExclaim, sj::kRQuote, kNo, sj::kShime})) {
        SetCand(c, sj::kSlash);
    } else if (oneOf(f, {sj::kRepeat, kTa, kRu, kYu})) {
        return doubleLetter(pos, sj::kSlash);
    } else if (oneOf(f,
                     {sj::kLongVowel, sj::kHBar, sj::kHyphen, sj::kTilde, sj::kRDQuote, kIchi})) {
        SetCand(c, p == sj::kSlash ? sj::kTilde : sj::kMinus);
    } else if (f == sj::kMinus) {
        if (p == sj::kSlash) SetCand(c, sj::kTilde);
    } else if (f == kKuchi || f == kNiju) {
        return doubleLetter(pos, sj::small('t'));
    } else if (oneOf(f, {sj::kDigit1, sj::cap('I'), sj::small('l')})) {
        if (lostItsDot(c, line)) {
            SetCand(c, sj::small('i'));
        } else if (f == sj::cap('I')) {
            // Ｉ stays a capital when another web character of the line is one, since the address
            // may then be printed in capitals.
            bool capitalUrl = false;
            for (const RECG *r = line->Rrp->Np; r != line->Rrp; r = r->Np) {
                if (r != c && kindByte(r) == KIND_URL && isFullCapital(firstCode(r))) {
                    capitalUrl = true;
                }
            }
            if (!capitalUrl) SetCand(c, sj::small('l'));
        }
    }
    return ENG_OK;
}

// Small letters of mail and web addresses, then the dashes.
void smallLetterStep(RECG **pos, int direction, const LINE_FLD *line) {
    RECG *c = *pos;
    const int32_t lineH = line->box[3] - line->box[1] + 1;
    const int32_t lineW = line->box[2] - line->box[0] + 1;
    // Size is measured across the writing: by height, or by width once the line is at least five
    // times as tall as wide. The limit is two thirds of the line; for a line from 0 to 30 it is
    // (60 + 2) / 3 = 20, so a character spanning 19 is small.
    const bool small = lineH - 1 < 5 * lineW ? c->box[3] - c->box[1] < (2 * (lineH - 1) + 2) / 3
                                             : c->box[2] - c->box[0] < 2 * lineW / 3;
    if (small) lowercaseLatinCand(c);
    // In Shift_JIS 0x829D lies between the full-width ｚ (0x829A) and the first hiragana (0x829F),
    // so this catches kana and kanji, which an address does not hold.
    if (firstCode(c) > 0x829D) promoteFirstNonKanaCand(c);
    mergeAdjacentDashes(pos, direction, line->box);
}

// pos goes on to the steps that insert or merge characters, so that they can move the caller's
// place in the list. Kinds without a case are left as they are.
int kindRules(RECG **pos, int direction, LINE_FLD *line) {
    RECG *c = *pos;
    const uint16_t f = firstCode(c);
    const uint16_t p = firstCode(c->Bp);
    const uint16_t n = firstCode(c->Np);
    int status = ENG_OK;
    switch (kindByte(c)) {
        case KIND_TEL_LABEL:
            if (f == sj::kTelMarkB || f == sj::kTelMark) return telMark(pos);
            // 話 cut into its two halves. A match on n also proves that c->Np is a character, since
            // the list head reads as 0, so it can be absorbed.
            if (f == kGen && n == kZetsu) {
                SetCand(c, kWa);
                absorbRecg(c, c->Np, 0);
            }
            return ENG_OK;
        case KIND_COMPANY:
            return expandCompanyMarkChar(pos, direction);
        case KIND_POSTCODE:
        case KIND_TEL:
        case KIND_FAX:
        case KIND_MOBILE:
        case KIND_POSTCODE_2:
        case KIND_TEL_2:
        case KIND_FAX_2:
            status = correctDigitLookAlikes(pos, direction);
            if (status != ENG_OK) return status;
            mergeAdjacentDashes(pos, direction, line->box);
            return ENG_OK;
        case KIND_STREET:
        case KIND_STREET_2:
            // In a block number a dot or long bar beside a digit is the dash: １ー２ becomes １－２. One
            // digit neighbour is enough.
            if (oneOf(f, {sj::kPeriod, sj::kMiddleDot, sj::kUnderscore, sj::kLongVowel}) &&
                (isFullDigit(p) || isFullDigit(n)) && c->PASS != 5) {
                SetCand(c, sj::kMinus);
            }
            kanjiZero(c, f, p, n);
            mergeAdjacentDashes(pos, direction, line->box);
            return ENG_OK;
        case KIND_BUILDING:
        case KIND_BUILDING_2:
            kanjiZero(c, f, p, n);
            // The two strokes of ル read as separate characters; the second box is absorbed into
            // the first.
            if (f == sj::kRParen && n == kRe) {
                SetCand(c, kRu);
                absorbRecg(c, c->Np, 0);
            } else if (f == kRu && n == kTe) {
                // Rewrites the following character, before the walk reaches it, as in ビルディング with
                // its voicing mark missed.
                SetCand(c->Np, kDe);
            } else if (f == kTei && (isFullLatin(p) || isFullLatin(n))) {
                SetCand(c, sj::cap('T'));
            }
            mergeAdjacentDashes(pos, direction, line->box);
            return ENG_OK;
        case KIND_MAIL:
            status = mailRules(pos, line);
            if (status != ENG_OK) return status;
            smallLetterStep(pos, direction, line);
            return ENG_OK;
        case KIND_URL:
            status = webRules(pos, line);
            if (status != ENG_OK) return status;
            smallLetterStep(pos, direction, line);
            return ENG_OK;
        default:
            return ENG_OK;
    }
}

bool isMailOrWeb(const RECG *c) {
    return kindByte(c) == KIND_MAIL || kindByte(c) == KIND_URL;
}

}  // namespace

// The three steps over the whole list come first, so that the walk works on the kinds they leave.
// A memory failure ends the walk at once, and corrections already made stay in the list.
int PostCorrect(FLD *list, int32_t /*language*/) {
    if (list == nullptr) return ENG_OK;
    demoteCompanyUnitRuns(list);
    lowercaseKindsByStep(list);
    keepLargestNameRun(list);
    for (FLD *f = list->Np; f != list; f = f->Np) {
        if (f->mode.areaType == 101 || f->Lp == nullptr) continue;
        const int direction = f->mode.letterDir;
        for (LINE_FLD *line = f->Lp->Np; line != f->Lp; line = line->Np) {
            RECG *head = line->Rrp;
            if (head == nullptr || head->Np == head) continue;
            bool mailOrWeb = false;
            // c is passed by address: after an insertion or a merge the walk continues from
            // wherever the rules left it.
            for (RECG *c = head->Np; c != head; c = c->Np) {
                codeRules(c);
                // Noted before kindRules, which can turn a mail character into part of its label.
                mailOrWeb = mailOrWeb || isMailOrWeb(c);
                if (kindRules(&c, direction, line) != ENG_OK) return ENG_ERR_MEMORY;
            }
            // Tested again because the rules can take characters out of the line.
            if (head->Np == head) continue;
            if (mailOrWeb || isMailOrWeb(head->Bp)) {
                if (correctAddressEnds(line, direction) != ENG_OK) return ENG_ERR_MEMORY;
            }
            // Reads the last character afresh, as correctAddressEnds may have changed the end of
            // the line.
            if (head->Np != head && kindByte(head->Bp) == KIND_BBS_ID) {
                correctBulletinBoardId(line);
            }
        }
    }
    return ENG_OK;
}
