/*
 * digit_runs.cpp: how far a number reaches in the text, and Japanese telephone numbers.
 *
 *   countDigitRun, readAreaCodeDigits, classifyPhoneNumberRun
 *
 * A run is a sequence of unassigned numerals, brackets, hyphens and punctuation; in its
 * writing mode the characters get digit and punctuation replacement codes. A telephone number
 * is an optional +81, an area code (brackets allowed), an exchange and a subscriber group.
 */
#include <algorithm>
#include <string_view>

#include "correction.h"
#include "enomen_kinds.h"
#include "correction/correction_stage.h"

namespace {

using eng::firstCode;
using eng::kNumeralTable;
using eng::kPunctuationTable;
using eng::sj::kIchi;
using eng::sj::kJu;
using eng::sj::kKu;
using eng::sj::kN;
using eng::sj::kPostalMark;
namespace sj = eng::sj;

constexpr uint16_t kA = 0x8341;      /* ア, a look-alike of ７ */
constexpr uint16_t kSmallC = 0x8283; /* ｃ */
constexpr uint16_t kCapC = 0x8262;   /* Ｃ */
constexpr uint16_t kSmallT = 0x8294; /* ｔ */
constexpr uint16_t kHachi = 0x94AA;  /* 八 */
constexpr uint16_t kPlus = 0x817B;   /* ＋ */
constexpr uint16_t kBracketsH[2] = {sj::kLess, sj::kGreater};
constexpr uint16_t kBracketsV[2] = {sj::kCapA, 0x8275 /* Ｖ */};

// The character after r on its line (or the run), null at the end.
RECG *after(const RECG *r) {
    RECG *next = r->Np;
    return next != nullptr && next->candCount > 0 ? next : nullptr;
}

int numeralIndex(RECG *r, int searched, int16_t *dist) {
    int index = -1;
    int16_t d = 0x7FFF;
    if (r == nullptr || matchRecgToCodeTable(r, kNumeralTable, searched, &index, &d) != 1) {
        return -1;
    }
    if (dist != nullptr) *dist = d;
    return index;
}

bool isSmall(const RECG *r, int32_t s) {
    return eng::recgWidth(r) < s && eng::recgHeight(r) < s;
}

}  // namespace

int countDigitRun(FLD *list, RECG *stop, RECG *start, int mode) {
    FLD *fld = nullptr;
    LINE_FLD *line = nullptr;
    if (start == nullptr || stop == nullptr || start == stop ||
        findRecgOwner(list, start, &fld, &line) != 1) {
        return 0;
    }
    const bool vertical = fld->mode.letterDir == 1;
    const int32_t lineH = line->box[3] - line->box[1] + 1;
    const int32_t lineW = line->box[2] - line->box[0] + 1;
    const int32_t s = vertical ? lineW / 3 : lineH / 2;
    const int32_t longGap = 5 * ((vertical ? lineW : lineH) - 1) + 5;
    const int along = vertical ? 1 : 0;
    const bool write = mode == 0;

    enum class Group { None, Digits, Kanji, Any } group = Group::None;
    int n = 0, searched = 20;
    bool seen = false, bracket = false, skipped = false, lastNumeral = false;
    RECG *prev = start->Bp != nullptr && start->Bp->candCount > 0 ? start->Bp : nullptr;

    RECG *r = start;
    while (r != nullptr && r != stop) {
        const uint16_t f0 = firstCode(r);
        if (kindByte(r) != KIND_UNDETERMINED || f0 == sj::kTelMarkB || f0 == sj::kTelMark ||
            f0 == kPostalMark) {
            return n;
        }
        RECG *next = after(r);
        uint16_t punctuation = 0;
        int16_t punctuationDist = 0;
        bool isNumeral = false;
        int index = -1;
        int16_t d = 0;
        bool toPunctuation = isSmall(r, s);
        if (!toPunctuation) {
            index = numeralIndex(r, searched, &d);
            toPunctuation = index < 0;
        }
        if (!toPunctuation) {
            const int32_t w = eng::recgWidth(r), h = eng::recgHeight(r);
            if ((index == 11 && f0 == sj::kColon && w < h / 2) || (f0 == sj::kMinus && h < w / 2)) {
                if (write) r->outCode = f0;
                toPunctuation = true;
            }
        }
        if (!toPunctuation && index == 19 && group != Group::Kanji) {
            const int following = numeralIndex(next, 20, nullptr);
            if (following >= 1 && following <= 9) {
                punctuation = kPlus;
                punctuationDist = d;
            }
        }
        if (!toPunctuation && punctuation == 0) {
            // Does the character belong to the word that follows the run?
            RECG *nx = next;
            const bool wordFollows =
                nx != nullptr && numeralIndex(nx, 20, nullptr) < 0 && firstCode(nx) > 0x825F;
            const bool atStart = r == start;
            bool firstIsNumeral = false;
            for (uint16_t code : kNumeralTable) firstIsNumeral = firstIsNumeral || code == f0;
            const bool tested = atStart ? (f0 == kA && !vertical) : !firstIsNumeral;
            if (wordFollows && tested && prev != nullptr) {
                const int32_t g1 = r->box[along] - prev->box[along + 2];
                const int32_t g2 = nx->box[along] - r->box[along + 2];
                const double c1 = (r->box[along] + r->box[along + 2]) / 2.0 -
                                  (prev->box[along] + prev->box[along + 2]) / 2.0;
                const double c2 = (nx->box[along] + nx->box[along + 2]) / 2.0 -
                                  (r->box[along] + r->box[along + 2]) / 2.0;
                if (2 * g2 < g1 && 1.2 * c2 < c1) return n;
                if (f0 == kA && !vertical) {
                    const bool narrow = eng::recgWidth(r) < eng::recgHeight(r) / 2;
                    if (narrow ? (g2 < g1 && c2 < c1) : g2 < g1) return n;
                }
            }
            if (!atStart && prev != nullptr && r->box[along] - prev->box[along + 2] > longGap) {
                return n;
            }
            if (seen && (index == 1 || index == 10)) {
                const int32_t length = vertical ? eng::recgHeight(r) : eng::recgWidth(r);
                const bool beforeMinus = next != nullptr && firstCode(next) == sj::kMinus &&
                                         length >= (vertical ? lineW : lineH) / 2;
                if (CheckMiddleCode(list, r) == 1 && !beforeMinus) {
                    ++n;
                    if (!write) {
                        r->outCode = 0;
                        r->score = 0;
                    }
                    lastNumeral = false;
                    skipped = false;
                    if (next == stop) return n;
                    prev = r;
                    r = next;
                    continue;
                }
            }
            int pi = -1;
            int16_t pd = 0x7FFF;
            const bool wideColon = eng::recgWidth(r) >= eng::recgHeight(r) / 2;
            if (matchRecgToCodeTable(r, kPunctuationTable, 9, &pi, &pd) == 1 && pd < d &&
                !((pi == 4 || pi == 5) && wideColon && index == 11)) {
                punctuation = kPunctuationTable[pi];
                punctuationDist = pd;
            } else {
                const bool kanji = index >= 10;
                const bool digit = index >= 1 && index <= 9;
                if (group == Group::None) {
                    if (digit) {
                        group = Group::Digits;
                        searched = 10;
                    } else if (kanji) {
                        group = Group::Kanji;
                    } else {
                        group = Group::Any;
                    }
                } else if ((group == Group::Digits && kanji) || (group == Group::Kanji && digit)) {
                    return n;
                }
                if (write) {
                    r->outCode = kNumeralTable[index];
                    r->score = d;
                }
                seen = true;
                isNumeral = true;
            }
        }
        if (!isNumeral && punctuation == 0) {
            // Punctuation, or a bracket look-alike of the writing direction.
            int pi = -1;
            int16_t pd = 0x7FFF;
            if (matchRecgToCodeTable(r, kPunctuationTable, 9, &pi, &pd) == 1) {
                punctuation = kPunctuationTable[pi];
                punctuationDist = pd;
            } else if (matchRecgToCodeTable(r, vertical ? kBracketsV : kBracketsH, 2, &pi, &pd) ==
                       1) {
                punctuation = pi == 0 ? sj::kLParen : sj::kRParen;
                punctuationDist = pd;
            } else if (!vertical && lastNumeral && numeralIndex(next, 20, nullptr) >= 0 &&
                       (f0 == kKu || ((f0 == kCapC || f0 == kSmallC) &&
                                      eng::recgWidth(r) < eng::recgHeight(r) / 3))) {
                punctuation = sj::kLParen;
                punctuationDist = r->dist[0];
            }
            if (punctuation != 0) {
                if (n == 0 && (punctuation == sj::kColon || punctuation == sj::kSemicolon)) {
                    return 0;
                }
                if (vertical && punctuation == sj::kColon &&
                    eng::recgWidth(r) >= eng::recgHeight(r) / 2) {
                    return n;
                }
            }
        }
        if (isNumeral || punctuation != 0) {
            if (punctuation == sj::kLParen) bracket = true;
            if (punctuation == sj::kRParen) bracket = false;
            if (write && punctuation != 0) {
                r->outCode = punctuation;
                r->score = punctuationDist;
            }
            ++n;
            skipped = false;
            lastNumeral = isNumeral;
            if (next == stop) return n;
            prev = r;
            r = next;
            continue;
        }
        // Another character: passed over when uncertain and followed by more of the number.
        if (bracket && f0 == sj::kSpace) {
            if (write) {
                r->outCode = sj::kRParen;
                r->score = r->dist[0];
            }
            bracket = false;
        }
        RECG *r2 = next;
        if (r2 == nullptr || r2 == stop || !seen || skipped || r->dist[0] < 1000) return n;
        if (isSmall(r2, s) || numeralIndex(r2, searched, nullptr) < 0) {
            int pi = -1;
            int16_t pd = 0;
            if (matchRecgToCodeTable(r2, kPunctuationTable, 9, &pi, &pd) != 1) return n;
        } else if (!bracket && f0 == kKu) {
            if (write) {
                r->outCode = sj::kLParen;
                r->score = r->dist[0];
            }
            bracket = true;
        }
        ++n;
        skipped = true;
        lastNumeral = false;
        prev = r;
        r = r2;
    }
    return n;
}

namespace {

char digitOf(const RECG *r) {
    if (r == nullptr || r->candCount == 0) return ' ';
    return numeralCodeToDigitChar(r->outCode);
}

}  // namespace

int readAreaCodeDigits(RECG *head, RECG **position, int direction, char *buffer, int bracket) {
    (void)direction;
    buffer[0] = 0;
    RECG *p = *position;
    if (p == nullptr || p == head) return 0;
    RECG *read[7] = {nullptr};
    const char c0 = digitOf(p);
    if (c0 == ' ') return 0;
    buffer[0] = c0;
    buffer[1] = 0;
    read[0] = p;
    p = p->Np;
    if (p == head) return 0;
    if (p->outCode == sj::kColon) {
        p->outCode = sj::kDigit1;
        p->score = p->dist[0];
    }
    const char c1 = digitOf(p);
    if (c1 == ' ') return 0;
    buffer[1] = c1;
    buffer[2] = 0;
    read[1] = p;
    RECG *next = p->Np;
    if ((c1 == '3' || c1 == '6') && next != head &&
        (!eng::isFullDigit(next->outCode) || (next->outCode == sj::kDigit1 && bracket))) {
        *position = next;
        return 2;
    }
    int count = 2;
    p = next;
    while (count < 6) {
        const char c = p != head ? digitOf(p) : ' ';
        if (c == ' ') {
            buffer[count] = 0;
            *position = p;
            return count;
        }
        if (count == 4 && c == '1') {
            buffer[4] = 0;
            *position = p;
            return 4;
        }
        buffer[count] = c;
        read[count] = p;
        ++count;
        buffer[count] = 0;
        p = p->Np;
        if (count == 3 && buffer[0] == '0' && buffer[2] == '0') {
            const char fourth = p != head ? digitOf(p) : ' ';
            if (buffer[1] == '5' || buffer[1] == '7' || buffer[1] == '9' ||
                (buffer[1] == '8' && fourth != ' ' && fourth != '0')) {
                *position = p;
                return 3;
            }
        }
    }
    if (bracket) {
        for (int j = 5; j >= 2; --j) {
            if (buffer[j] == '1' && read[j]->dist[0] > 1400) {
                read[j]->outCode = sj::kRParen;
                buffer[j] = 0;
                *position = read[j];
                return j;
            }
        }
    }
    buffer[4] = 0;
    *position = read[4];
    return 4;
}

namespace {

// The code a character is read as: its replacement code, else its first candidate.
uint16_t readAs(const RECG *r) {
    return r->outCode != 0 ? r->outCode : firstCode(r);
}

bool isSeparatorMark(uint16_t c) {
    return c == sj::kFwComma || c == sj::kPeriod || c == sj::kMiddleDot || c == sj::kMinus;
}

struct PhoneWalk {
    FLD *list;
    RECG *head;
    bool vertical;
    int length;
    int *skip;
    RECG *p;
    int covered = 0;
    bool bracket = false;

    int remaining() const { return length - covered - *skip; }
    bool valid() const { return p != nullptr && p != head && p->candCount > 0 && remaining() > 0; }
    void pass() {
        p = p->Np;
        ++covered;
    }
    // A hyphen-like separator: passed over, two in a row both.
    bool passHyphens() {
        if (!valid() || !isSeparatorMark(readAs(p))) return false;
        CheckMiddleCode(list, p);
        pass();
        if (valid() && isSeparatorMark(readAs(p)) && CheckMiddleCode(list, p) == 1) pass();
        return true;
    }
    // A １ between groups: a closing bracket, a hyphen, or in vertical writing a －.
    bool passOne() {
        if (!valid() || readAs(p) != sj::kDigit1) return false;
        if (bracket) {
            p->outCode = sj::kRParen;
            bracket = false;
        } else if (CheckMiddleCode(list, p) != 1) {
            if (!vertical) return false;
            p->outCode = sj::kMinus;
        }
        pass();
        return true;
    }
};

}  // namespace

int classifyPhoneNumberRun(FLD *list, RECG *start, int length, int *skip, int *type) {
    FLD *fld = nullptr;
    LINE_FLD *line = nullptr;
    if (start == nullptr || findRecgOwner(list, start, &fld, &line) != 1) return 0;
    int numerals = 0, seenChars = 0;
    for (RECG *r = start; r != line->Rrp && r->candCount > 0 && seenChars < length; r = r->Np) {
        ++seenChars;
        for (int i = 0; i < 21; ++i) {
            if (firstCode(r) == kNumeralTable[i]) {
                ++numerals;
                break;
            }
        }
    }
    if (numerals < 4 && 2 * numerals < length) return 0;
    *type = 0;
    PhoneWalk w{list, line->Rrp, fld->mode.letterDir == 1, length, skip, start};
    const int32_t lineH = line->box[3] - line->box[1] + 1;

    // Leading noise.
    RECG *next = after(w.p);
    if (firstCode(w.p) == sj::kDigit3 && w.p->outCode == 0 && next != nullptr &&
        readAs(next) == sj::kLParen && !w.vertical && eng::recgWidth(w.p) < lineH / 3) {
        w.p->outCode = sj::kColon;
        setKindByte(w.p, KIND_DROP);
        ++*skip;
        w.p = next;
    } else if (w.p->outCode == 0 && matchPunctuationTable(list, w.p) == 1) {
        ++*skip;
        w.p = next;
    } else if ((isSeparatorMark(w.p->outCode) || w.p->outCode == sj::kColon ||
                w.p->outCode == sj::kSemicolon || w.p->outCode == sj::kRParen) &&
               next != nullptr &&
               (readAs(next) == sj::kDigit0 || readAs(next) == sj::kDigit1 ||
                readAs(next) == sj::kLParen)) {
        setKindByte(w.p, KIND_DROP);
        ++*skip;
        w.p = next;
    }
    if (!w.valid()) return w.covered;

    // Opening bracket or plus sign.
    bool international = false;
    const uint16_t open = readAs(w.p);
    next = after(w.p);
    if (open == kSmallT || (w.vertical && (open == sj::kCapA || open == kHachi)) ||
        ((open == sj::kDigit1 || (w.vertical && open == kIchi)) && next != nullptr &&
         readAs(next) == sj::kDigit0)) {
        w.p->outCode = sj::kLParen;
    } else if (open == kJu) {
        w.p->outCode = kPlus;
    }
    if (w.p->outCode == sj::kLParen) {
        w.bracket = true;
        w.pass();
    } else if (w.p->outCode == kPlus) {
        international = true;
        w.pass();
    }

    // Area code.
    int areaDigits = 0;
    if (length > 9 && w.valid()) {
        char digits[16] = {0};
        RECG *at = w.p;
        areaDigits = readAreaCodeDigits(w.head, &at, w.vertical, digits, w.bracket);
        for (; w.p != at && w.valid();) w.pass();
        const std::string_view area(digits);
        if (areaDigits == 4 && (area == "0120" || area == "0800")) {
            *type = 2;
        } else if (areaDigits == 3 && digits[2] == '0') {
            *type = digits[1] == '5' ? 1 : 3;
        } else if (areaDigits == 2 && area == "81") {
            international = true;
            if (w.valid() && readAs(w.p) == sj::kMiddleDot) w.p->outCode = sj::kPeriod;
            if (w.valid() && (readAs(w.p) == sj::kPeriod || readAs(w.p) == sj::kMinus)) w.pass();
            char national[16] = {0};
            at = w.p;
            int more = readAreaCodeDigits(w.head, &at, w.vertical, national, w.bracket);
            // A one-digit area code (＋８１－３－...) reads as its one digit.
            if (more == 0 && national[0] != 0) {
                more = 1;
                at = w.p->Np;
            }
            for (; w.p != at && w.valid();) w.pass();
            areaDigits = std::min(more, 5);
        }
        if (w.bracket) {
            for (RECG *r = w.p; r != w.head && r->candCount > 0; r = r->Np) {
                const uint16_t c = readAs(r);
                if (r->outCode == sj::kRParen || r->outCode == sj::kDigit1) break;
                if (r->outCode == sj::kMinus) break;
                if (r->outCode == 0 && (c == sj::kSpace || c == kN)) {
                    r->outCode = sj::kRParen;
                    break;
                }
            }
        }
    }

    // Separator after the area code.
    if (w.valid()) {
        const uint16_t c = readAs(w.p);
        if (c == sj::kRParen || c == sj::kLParen) {
            w.bracket = c == sj::kLParen;
            w.pass();
        } else if (!w.passHyphens() && !w.passOne() && w.vertical && c == kIchi &&
                   w.remaining() > 8) {
            w.p->outCode = w.bracket ? sj::kRParen : sj::kLParen;
            w.bracket = !w.bracket;
            w.pass();
        }
    }

    // Exchange group.
    int expected = *type == 3 ? 4 : *type == 2 ? 6 : (international ? 7 : 6) - areaDigits;
    int k = 0;
    for (RECG *r = w.p; r != w.head && r->candCount > 0 && k < w.remaining(); r = r->Np) {
        if (!(r->outCode > 0x824E || r->score > 1499)) break;
        ++k;
    }
    if (k >= 3 && k <= expected + 1) expected = k;
    if (w.valid() && !w.vertical && w.bracket && w.remaining() - expected == 5 &&
        w.p->outCode != 0 && w.p->outCode != sj::kDigit1 && w.p->Bp != nullptr &&
        w.p->Bp->outCode == sj::kDigit1) {
        w.p->Bp->outCode = sj::kRParen;
        w.bracket = false;
        --areaDigits;
    }
    if (w.valid() && w.vertical && w.p->outCode == 0 && w.p->dist[0] > 1500 && w.remaining() > 5) {
        w.p->outCode = sj::kLParen;
    }
    int taken = 0;
    while (taken < expected && w.valid()) {
        RECG *r = w.p;
        if (w.vertical && (r->outCode == sj::kLParen || r->outCode == sj::kRParen) &&
            r->score > 1500) {
            r->outCode = kIchi;
        }
        if (r->outCode == kSmallT) r->outCode = sj::kDigit1;
        if (r->outCode == 0) {
            for (int i = 0; i < r->candCount && i < 10; ++i) {
                if (numeralCodeToDigitChar(r->code[i]) != ' ') {
                    r->outCode = r->code[i];
                    r->score = r->dist[i];
                    break;
                }
            }
        }
        if (r->outCode == sj::kMinus || (r->outCode <= 0x824E && r->score <= 1499)) break;
        w.pass();
        ++taken;
    }
    if (*type == 2 && taken == expected) return w.covered;

    // Separator before the subscriber group.
    if (w.valid()) {
        const uint16_t c = readAs(w.p);
        if (w.p->outCode == 0 && !isSeparatorMark(c) && c != sj::kDigit1 && c != kIchi &&
            c != sj::kLParen && c != sj::kRParen) {
            if (w.remaining() >= 5) {
                w.p->outCode = sj::kMinus;
                w.pass();
            }
        } else if (c == sj::kLParen || c == sj::kRParen) {
            w.pass();
        } else if (!w.passHyphens() && !w.passOne() && c == kIchi) {
            if (w.vertical && w.bracket) {
                w.p->outCode = sj::kRParen;
                w.bracket = false;
                w.pass();
            } else if (w.remaining() >= 5) {
                w.p->outCode = sj::kMinus;
                w.pass();
            }
        }
    }

    // Subscriber group.
    const int Q = 10 + (international || *type == 3 ? 1 : 0) - (taken + areaDigits);
    const int limit = std::min(4, std::max(Q, w.remaining()));
    for (int i = 0; i < limit && w.valid(); ++i) {
        const RECG *r = w.p;
        if (!(r->outCode >= sj::kDigit0 || (r->outCode == 0 && r->dist[0] > 1100) ||
              r->score >= 1300)) {
            break;
        }
        w.pass();
    }

    // A bracketed attribute after the number.
    if (w.p != nullptr && w.p != w.head && w.p->candCount > 0 && readAs(w.p) == sj::kLParen) {
        int bracketed = 1;
        for (RECG *r = w.p->Np; r != w.head && r->candCount > 0; r = r->Np) {
            ++bracketed;
            if (readAs(r) == sj::kRParen) return w.covered + bracketed;
        }
    }
    return w.covered;
}
