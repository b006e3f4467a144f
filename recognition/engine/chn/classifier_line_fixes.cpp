/*
 * classifier_line_fixes.cpp: the candidate corrections of the classifier's line path. The CJK
 * classifier reads each box on its own; these passes settle, from a box's size and position in
 * the line and from its neighbours, what it cannot tell apart: dots, circles, commas, dashes,
 * boxes and enclosures by size (fixPunctBySize), symbols and the Latin letters they resemble by
 * context (fixLatinSymbolsByContext), the ratio sign read for the colon and round letters read for
 * zeros beside digits among them.
 *
 *   getBoxPosClass, fixPunctBySize, fixLatinSymbolsByContext
 *
 * A pass changes a record only through promoteCandCode, which the active character-kind set
 * may refuse; each record gets at most one outcome.
 */
#include "chn_line_passes.h"

#include "base/boxes_stage.h"
#include "chn_stage.h"
#include "line_recg_internal.h"
#include "classifiers/classifiers_stage.h"
#include "common_boxes.h"
#include "profile/gb_code_classes.h"

namespace eng {

namespace {

constexpr uint16_t kFullStop = 0xA3AE;     // ．
constexpr uint16_t kMiddleDot = 0xA1A4;    // ·
constexpr uint16_t kBlackCircle = 0xA1F1;  // ●
constexpr uint16_t kSmallStop = 0xA971;    // ﹒
constexpr uint16_t kIdeoStop = 0xA1A3;     // 。
constexpr uint16_t kWhiteCircle = 0xA1F0;  // ○
constexpr uint16_t kDigitZero = 0xA3B0;    // ０
constexpr uint16_t kDigitOne = 0xA3B1;     // １
constexpr uint16_t kCapitalO = 0xA3CF;     // Ｏ
constexpr uint16_t kSmallO = 0xA3EF;       // ｏ
constexpr uint16_t kIdeoComma = 0xA1A2;    // 、
constexpr uint16_t kDotStroke = 0xD8BC;    // 丶
constexpr uint16_t kQuote = 0xA1AF;        // ’
constexpr uint16_t kComma = 0xA3AC;        // ，
constexpr uint16_t kDash = 0xA1AA;         // —
constexpr uint16_t kMinus = 0xA3AD;        // －
constexpr uint16_t kOne = 0xD2BB;          // 一
constexpr uint16_t kEquals = 0xA3BD;       // ＝
constexpr uint16_t kKatakanaNi = 0xA5CB;   // ニ
constexpr uint16_t kTwo = 0xB6FE;          // 二
constexpr uint16_t kColon = 0xA3BA;        // ：
constexpr uint16_t kRatio = 0xA1C3;        // ∶
constexpr uint16_t kMouth = 0xBFDA;        // 口
constexpr uint16_t kEnclosure = 0xE0ED;    // 囗
constexpr uint16_t kIntegral = 0xA1D2;     // ∫
constexpr uint16_t kCapitalI = 0xA3C9;     // Ｉ
constexpr uint16_t kSmallL = 0xA3EC;       // ｌ

/* A record of the chain with what the rules read around it. */
struct PunctBox {
    CPict *page;
    const LINE_FLD *line;
    RECG *r;
    const RECG *prev; /* null at the chain's start */
    const RECG *next; /* null at the chain's end */
    int32_t w, h;     /* the record's size */
    int32_t W, H;     /* the line's expected character size */
    int32_t LH;       /* the line's height */

    int32_t posClass() const { return getBoxPosClass(line, r); }
    void promote(uint16_t code) const { promoteCandCode(r, code); }
};

void dotRule(const PunctBox &b) {
    bool middleOrStop = b.w < b.W / 3 && b.h < b.H / 3;
    if (!middleOrStop) {
        if (b.h < b.H / 3 && b.w > 1.5f * static_cast<float>(b.h)) {
            b.promote(kMinus);
            return;
        }
        const int32_t t = b.LH / 3;
        if (b.w > t && b.h > t) {
            b.promote(kBlackCircle);
            return;
        }
        if (b.w > t || b.h > t) return;
    }
    const int32_t k = b.posClass();
    b.promote(k == 13 || k == 23 ? kMiddleDot : kFullStop);
}

void circleRule(const PunctBox &b) {
    const float w = static_cast<float>(b.w), h = static_cast<float>(b.h);
    const float W = static_cast<float>(b.W), H = static_cast<float>(b.H);
    if (w < 0.3f * W && h < 0.3f * H) {
        b.promote(kIdeoStop);
        return;
    }
    if (w < 0.8f * W && h < 0.8f * H && b.prev != nullptr && !gb::isGbLatin(b.prev->code[0]) &&
        (b.next == nullptr || !gb::isGbLatin(b.next->code[0]))) {
        const int32_t k = b.posClass();
        if ((w < 0.5f * W && h < 0.5f * H) || k == 12 || k == 22) {
            b.promote(kIdeoStop);
            return;
        }
    }
    if (w > 1.1f * W && h > 1.1f * H) {
        b.promote(kWhiteCircle);
        return;
    }
    if (b.r->code[0] != kIdeoStop || b.posClass() != 13 || b.h <= b.LH / 4) return;
    // A letter or digit O, decided by the character before it (or after it at the start).
    const RECG *neighbour = b.prev != nullptr ? b.prev : b.next;
    if (neighbour != nullptr && gb::isGbDigit(neighbour->code[0])) {
        b.promote(kDigitZero);
        return;
    }
    const int32_t top = b.line->box[1], bottom = b.line->box[3];
    const bool capital = b.h > b.LH / 2 && b.r->box[1] < (7 * top + bottom + 1) / 8;
    b.promote(capital ? kCapitalO : kSmallO);
}

void commaStrokeRule(const PunctBox &b) {
    const int32_t k = b.posClass();
    b.promote(k == 13 || k == 23 ? kDotStroke : kIdeoComma);
}

void quoteCommaRule(const PunctBox &b) {
    const int32_t k = b.posClass();
    b.promote(k == 11 || k == 21 ? kQuote : kComma);
}

void dashRule(const PunctBox &b) {
    b.promote(static_cast<float>(b.w) > 0.8f * static_cast<float>(b.W) ? kOne : kMinus);
}

void equalsRule(const PunctBox &b) {
    const int32_t boxSpan = b.r->box[3] - b.r->box[1];
    const int32_t lineSpan = b.line->box[3] - b.line->box[1];
    if (boxSpan >= 3 * b.w || lineSpan >= 5 * b.w) b.promote(kColon);
}

void enclosureRule(const PunctBox &b) {
    const bool large = static_cast<float>(b.w) > 1.1f * static_cast<float>(b.W) &&
                       static_cast<float>(b.h) > 1.1f * static_cast<float>(b.H);
    b.promote(large ? kEnclosure : kMouth);
}

bool isRoundOrDigit(const RECG *r) {
    return r != nullptr &&
           (r->code[0] == kCapitalO || r->code[0] == kSmallO || gb::isGbDigit(r->code[0]));
}

void integralRule(const PunctBox &b) {
    if (!isRoundOrDigit(b.prev) && !isRoundOrDigit(b.next)) return;
    for (int16_t i = 1; i < b.r->candCount && i < 10; ++i) {
        if (b.r->code[i] == kDigitOne) {
            b.promote(kDigitOne);
            return;
        }
    }
}

/* A narrow reading outside the symbol rows made of two dots one above the other is a colon. */
void colonTest(const PunctBox &b) {
    const int32_t nw = normalizeWidthByCode(b.r->code[0], b.w);
    if (!(2 * nw < b.W && 3 * b.w < 2 * b.h && 2 * b.h < b.LH)) return;
    if (b.page == nullptr) return;
    COMP_BOX *list = nullptr;
    const int status = labelComponentBoxes(&list, b.page, b.r->box, 1, 2, 100, 1);
    if (status == 1 && list != nullptr && countBoxList(list) == 2) {
        const int32_t mid = (b.r->box[1] + b.r->box[3]) / 2;
        const COMP_BOX *first = list->next;
        const COMP_BOX *second = first->next;
        if (first->box[3] < mid && second->box[1] > mid) b.promote(kColon);
    }
    if (list != nullptr) freeBoxList(&list);
}

using PunctRuleFn = void (*)(const PunctBox &);

/* The first codes each rule takes (0 ends a row's codes). */
struct PunctRow {
    uint16_t codes[5];
    PunctRuleFn rule;
};

constexpr PunctRow kPunctRows[] = {
    {{kFullStop, kMiddleDot, kBlackCircle, kSmallStop}, dotRule},
    {{kIdeoStop, kWhiteCircle, kDigitZero, kCapitalO, kSmallO}, circleRule},
    {{kIdeoComma, kDotStroke}, commaStrokeRule},
    {{kQuote, kComma}, quoteCommaRule},
    {{kDash, kMinus, kOne}, dashRule},
    {{kEquals, kKatakanaNi, kTwo}, equalsRule},
    {{kMouth, kEnclosure}, enclosureRule},
    {{kIntegral}, integralRule},
};

PunctRuleFn punctRuleFor(uint16_t c) {
    for (const PunctRow &row : kPunctRows) {
        for (uint16_t code : row.codes) {
            if (code == 0) break;
            if (code == c) return row.rule;
        }
    }
    return gb::isGbSymbolRow(c) ? nullptr : colonTest;
}

const RECG *chainPrev(const RECG *head, const RECG *r) {
    return r->Bp == nullptr || r->Bp == head ? nullptr : r->Bp;
}
const RECG *chainNext(const RECG *head, const RECG *r) {
    return r->Np == nullptr || r->Np == head ? nullptr : r->Np;
}

/* True when code is among the record's candidates after the first (up to ten). */
bool laterCandidate(const RECG *r, uint16_t code) {
    for (int16_t i = 1; i < r->candCount && i < 10; ++i) {
        if (r->code[i] == code) return true;
    }
    return false;
}

/* The record's promotion by its neighbours' first codes p and n (0 when absent); 0 none. */
uint16_t latinByContext(const RECG *r, uint16_t p, uint16_t n) {
    const bool letterNear = gb::isGbLatin(p) || gb::isGbLatin(n);
    const bool digitNear = gb::isGbDigit(p) || gb::isGbDigit(n);
    const bool capitalsBoth = gb::isGbUpperLatin(p) && gb::isGbUpperLatin(n);
    switch (r->code[0]) {
        case 0xA1C8:  // ∪
            return letterNear ? 0xA3D5 : 0;
        case 0xA1C9:  // ∩
            return letterNear ? 0xA3EE : 0;
        case 0xA1CA:  // ∈
        case 0xA6C5:  // ε
            return letterNear ? 0xA3C5 : 0;
        case 0xA1CE:  // ∥
            return letterNear ? kCapitalI : 0;
        case 0xA1AC:  // ‖
            if (letterNear) {
                if (capitalsBoth) return kCapitalI;
                for (int16_t i = 1; i < r->candCount && i < 10; ++i) {
                    if (r->code[i] == kCapitalI || r->code[i] == kSmallL) return r->code[i];
                }
                return kCapitalI;
            }
            return digitNear ? kDigitOne : 0;
        case kWhiteCircle:
            if (digitNear) return kDigitZero;
            return capitalsBoth ? kCapitalO : 0;
        case kCapitalO:
        case kSmallO:
            // A round letter beside a digit and no letter, with the zero among its readings.
            return digitNear && !letterNear && laterCandidate(r, kDigitZero) ? kDigitZero : 0;
        case kRatio:
            // The ratio sign is the colon's twin in shape; card text writes the colon.
            return laterCandidate(r, kColon) ? kColon : 0;
        default:
            return 0;
    }
}

}  // namespace

}  // namespace eng

int getBoxPosClass(const LINE_FLD *line, const RECG *recg) {
    const int32_t lineH = line->box[3] - line->box[1] + 1;
    const int32_t lineW = line->box[2] - line->box[0] + 1;
    if (lineH <= 3 * lineW) {
        const int32_t mid = line->box[1] + lineH / 2;
        if (recg->box[3] < mid - 2) return 11;
        return recg->box[1] <= mid + 2 ? 13 : 12;
    }
    const int32_t cmid = line->box[0] + lineW / 2;
    if (recg->box[2] < cmid - 2) return 21;
    return recg->box[0] <= cmid + 2 ? 23 : 22;
}

int fixPunctBySize(CPict *page, FLD *, LINE_FLD *line) {
    if (line == nullptr || line->Rrp == nullptr) return ENG_OK;
    const RECG *head = line->Rrp;
    for (RECG *r = head->Np; r != nullptr && r != head; r = r->Np) {
        const eng::PunctRuleFn rule = eng::punctRuleFor(r->code[0]);
        if (rule == nullptr) continue;
        const eng::PunctBox b{page,
                              line,
                              r,
                              eng::chainPrev(head, r),
                              eng::chainNext(head, r),
                              eng::boxWidth(r),
                              eng::boxHeight(r),
                              line->lineWord[LINE_CHAR_W],
                              line->lineWord[LINE_CHAR_H],
                              line->box[3] - line->box[1] + 1};
        rule(b);
    }
    return ENG_OK;
}

int fixLatinSymbolsByContext(CPict *, FLD *, LINE_FLD *line) {
    if (line == nullptr || line->Rrp == nullptr) return ENG_OK;
    const RECG *head = line->Rrp;
    for (RECG *r = head->Np; r != nullptr && r != head; r = r->Np) {
        const RECG *prev = eng::chainPrev(head, r);
        const RECG *next = eng::chainNext(head, r);
        const uint16_t code = eng::latinByContext(r, prev != nullptr ? prev->code[0] : 0,
                                                  next != nullptr ? next->code[0] : 0);
        if (code != 0) promoteCandCode(r, code);
    }
    return ENG_OK;
}
