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
#include "digit_run_codes.h"

namespace {

using eng::firstCode;
using eng::kNumeralTable;
using eng::kPunctuationTable;
using eng::sj::kIchi;
using eng::sj::kJu;
using eng::sj::kKu;
using eng::sj::kN;
namespace sj = eng::sj;

constexpr uint16_t kSmallT = 0x8294; /* ｔ */
constexpr uint16_t kHachi = 0x94AA;  /* 八 */
constexpr uint16_t kPlus = 0x817B;   /* ＋ */

constexpr uint16_t kShiftJisColons[1] = {sj::kColon};
constexpr uint16_t kShiftJisSemicolons[1] = {sj::kSemicolon};
constexpr uint16_t kShiftJisDashes[1] = {sj::kMinus};
constexpr uint16_t kShiftJisStops[3] = {sj::kTelMarkB, sj::kTelMark, sj::kPostalMark};

const eng::DigitRunCodes kShiftJisRunCodes = {
    .numerals = eng::kNumeralTable,
    .separators = eng::kPunctuationTable,
    .separatorCount = 9,
    .written = nullptr,
    .colons = kShiftJisColons,
    .colonCount = 1,
    .semicolons = kShiftJisSemicolons,
    .semicolonCount = 1,
    .flatDashes = kShiftJisDashes,
    .flatDashCount = 1,
    .flatDashExcept = -1,
    .stopMarks = kShiftJisStops,
    .stopMarkCount = 3,
    .minus = sj::kMinus,
    .plus = kPlus,
    .space = sj::kSpace,
    .leftParen = sj::kLParen,
    .rightParen = sj::kRParen,
    .spaceAfterBracket = sj::kRParen,
    .sevenLookAlike = 0x8341, /* ア */
    .letterFloor = 0x825F,
    .capC = 0x8262,   /* Ｃ */
    .smallC = 0x8283, /* ｃ */
    .ku = sj::kKu,
    .bracketsH = {sj::kLess, sj::kGreater},
    .bracketsV = {sj::kCapA, 0x8275 /* Ｖ */},
    .checkMiddle = CheckMiddleCode,
};

/* The code set of the walk running now. */
const eng::DigitRunCodes *runCodes = &kShiftJisRunCodes;

bool inCodes(uint16_t code, const uint16_t *codes, int count) {
    for (int i = 0; i < count; ++i) {
        if (codes[i] == code) return true;
    }
    return false;
}
bool isColon(uint16_t code) {
    return inCodes(code, runCodes->colons, runCodes->colonCount);
}
bool isSemicolon(uint16_t code) {
    return inCodes(code, runCodes->semicolons, runCodes->semicolonCount);
}
/* The code a matched separator is written as. */
uint16_t separatorWritten(int index) {
    const uint16_t code = runCodes->separators[index];
    return runCodes->written != nullptr ? runCodes->written(code) : code;
}
int matchSeparator(RECG *r, int *index, int16_t *dist) {
    return matchRecgToCodeTable(r, runCodes->separators, runCodes->separatorCount, index, dist);
}

// The character after r on its line (or the run), null at the end.
RECG *after(const RECG *r) {
    RECG *next = r->Np;
    return next != nullptr && next->candCount > 0 ? next : nullptr;
}

int numeralIndex(RECG *r, int searched, int16_t *dist) {
    int index = -1;
    int16_t d = 0x7FFF;
    if (r == nullptr || matchRecgToCodeTable(r, runCodes->numerals, searched, &index, &d) != 1) {
        return -1;
    }
    if (dist != nullptr) *dist = d;
    return index;
}

bool isSmall(const RECG *r, int32_t s) {
    return eng::recgWidth(r) < s && eng::recgHeight(r) < s;
}

}  // namespace

namespace {

// Where countDigitRun stands on its walk, and what it has read so far.
struct DigitRunWalk {
    FLD *list;
    RECG *stop;
    RECG *start;
    bool vertical;
    int32_t lineW, lineH;
    int32_t s;        // a character smaller than this both ways is read as punctuation
    int32_t longGap;  // a gap longer than this before a character ends the run
    int along;        // the box index along the writing direction
    bool write;       // mode 0: the characters get their replacement codes
    enum class Group { None, Digits, Kanji, Any } group = Group::None;
    int n = 0;
    int searched = 20;
    bool seen = false, bracket = false, skipped = false, lastNumeral = false;
    RECG *prev = nullptr;
};

// How one character is read.
struct RunChar {
    uint16_t punctuation = 0;
    int16_t punctuationDist = 0;
    bool isNumeral = false;
    bool toPunctuation = false;
    int index = -1;
    int16_t d = 0;
};

// What one character does to the run: it ends it, it is read on (numeral or punctuation still
// open), it was counted, or it was passed over.
enum class RunStep { Stop, Read, Counted, Passed };

// The first look: small characters, non-numerals, a thin colon or minus are punctuation; a ＋
// look-alike before a digit is a plus sign.
void lookAtChar(DigitRunWalk &w, RECG *r, RECG *next, uint16_t f0, RunChar &c) {
    c.toPunctuation = isSmall(r, w.s);
    if (!c.toPunctuation) {
        c.index = numeralIndex(r, w.searched, &c.d);
        c.toPunctuation = c.index < 0;
    }
    if (!c.toPunctuation) {
        const int32_t wd = eng::recgWidth(r), h = eng::recgHeight(r);
        if ((c.index == 11 && isColon(f0) && wd < h / 2) ||
            (c.index != runCodes->flatDashExcept &&
             inCodes(f0, runCodes->flatDashes, runCodes->flatDashCount) && h < wd / 2)) {
            if (w.write) r->outCode = f0;
            c.toPunctuation = true;
        }
    }
    if (!c.toPunctuation && c.index == 19 && w.group != DigitRunWalk::Group::Kanji) {
        const int following = numeralIndex(next, 20, nullptr);
        if (following >= 1 && following <= 9) {
            c.punctuation = runCodes->plus;
            c.punctuationDist = c.d;
        }
    }
}

// A numeral candidate: the run ends before a word it belongs to or after a long gap; a middle
// dot between numerals is counted; else it is punctuation or a numeral of the run's group.
RunStep readNumeral(DigitRunWalk &w, RECG *r, RECG *next, uint16_t f0, RunChar &c) {
    // Does the character belong to the word that follows the run?
    RECG *nx = next;
    const bool wordFollows =
        nx != nullptr && numeralIndex(nx, 20, nullptr) < 0 && firstCode(nx) > runCodes->letterFloor;
    const bool atStart = r == w.start;
    bool firstIsNumeral = false;
    for (int i = 0; i < 20; ++i) firstIsNumeral = firstIsNumeral || runCodes->numerals[i] == f0;
    const bool tested = atStart ? (f0 == runCodes->sevenLookAlike && !w.vertical) : !firstIsNumeral;
    const int along = w.along;
    RECG *prev = w.prev;
    if (wordFollows && tested && prev != nullptr) {
        const int32_t g1 = r->box[along] - prev->box[along + 2];
        const int32_t g2 = nx->box[along] - r->box[along + 2];
        const double c1 = (r->box[along] + r->box[along + 2]) / 2.0 -
                          (prev->box[along] + prev->box[along + 2]) / 2.0;
        const double c2 =
            (nx->box[along] + nx->box[along + 2]) / 2.0 - (r->box[along] + r->box[along + 2]) / 2.0;
        if (2 * g2 < g1 && 1.2 * c2 < c1) return RunStep::Stop;
        if (f0 == runCodes->sevenLookAlike && !w.vertical) {
            const bool narrow = eng::recgWidth(r) < eng::recgHeight(r) / 2;
            if (narrow ? (g2 < g1 && c2 < c1) : g2 < g1) return RunStep::Stop;
        }
    }
    if (!atStart && prev != nullptr && r->box[along] - prev->box[along + 2] > w.longGap) {
        return RunStep::Stop;
    }
    if (w.seen && (c.index == 1 || c.index == 10)) {
        const int32_t length = w.vertical ? eng::recgHeight(r) : eng::recgWidth(r);
        const bool beforeMinus = next != nullptr && firstCode(next) == runCodes->minus &&
                                 length >= (w.vertical ? w.lineW : w.lineH) / 2;
        if (runCodes->checkMiddle(w.list, r) == 1 && !beforeMinus) {
            ++w.n;
            if (!w.write) {
                r->outCode = 0;
                r->score = 0;
            }
            w.lastNumeral = false;
            w.skipped = false;
            return RunStep::Counted;
        }
    }
    int pi = -1;
    int16_t pd = 0x7FFF;
    const bool wideColon = eng::recgWidth(r) >= eng::recgHeight(r) / 2;
    if (matchSeparator(r, &pi, &pd) == 1 && pd < c.d &&
        !((isColon(runCodes->separators[pi]) || isSemicolon(runCodes->separators[pi])) &&
          wideColon && c.index == 11)) {
        c.punctuation = separatorWritten(pi);
        c.punctuationDist = pd;
        return RunStep::Read;
    }
    using Group = DigitRunWalk::Group;
    const bool kanji = c.index >= 10;
    const bool digit = c.index >= 1 && c.index <= 9;
    if (w.group == Group::None) {
        if (digit) {
            w.group = Group::Digits;
            w.searched = 10;
        } else if (kanji) {
            w.group = Group::Kanji;
        } else {
            w.group = Group::Any;
        }
    } else if ((w.group == Group::Digits && kanji) || (w.group == Group::Kanji && digit)) {
        return RunStep::Stop;
    }
    if (w.write) {
        r->outCode = runCodes->numerals[c.index];
        r->score = c.d;
    }
    w.seen = true;
    c.isNumeral = true;
    return RunStep::Read;
}

// Punctuation, or a bracket look-alike of the writing direction. A colon or semicolon cannot
// open the run, nor a wide colon stand in vertical writing.
RunStep readPunctuation(const DigitRunWalk &w, RECG *r, RECG *next, uint16_t f0, RunChar &c) {
    int pi = -1;
    int16_t pd = 0x7FFF;
    if (matchSeparator(r, &pi, &pd) == 1) {
        c.punctuation = separatorWritten(pi);
        c.punctuationDist = pd;
    } else if (matchRecgToCodeTable(r, w.vertical ? runCodes->bracketsV : runCodes->bracketsH, 2,
                                    &pi, &pd) == 1) {
        c.punctuation = pi == 0 ? runCodes->leftParen : runCodes->rightParen;
        c.punctuationDist = pd;
    } else if (!w.vertical && w.lastNumeral && numeralIndex(next, 20, nullptr) >= 0 &&
               (f0 == runCodes->ku || ((f0 == runCodes->capC || f0 == runCodes->smallC) &&
                                        eng::recgWidth(r) < eng::recgHeight(r) / 3))) {
        c.punctuation = runCodes->leftParen;
        c.punctuationDist = r->dist[0];
    }
    if (c.punctuation != 0) {
        if (w.n == 0 && (isColon(c.punctuation) || isSemicolon(c.punctuation))) {
            return RunStep::Stop; /* the run is empty */
        }
        if (w.vertical && isColon(c.punctuation) &&
            eng::recgWidth(r) >= eng::recgHeight(r) / 2) {
            return RunStep::Stop;
        }
    }
    return RunStep::Read;
}

// A numeral or punctuation read: counted, its replacement code written in the writing mode.
RunStep countChar(DigitRunWalk &w, RECG *r, const RunChar &c) {
    if (c.punctuation == runCodes->leftParen) w.bracket = true;
    if (c.punctuation == runCodes->rightParen) w.bracket = false;
    if (w.write && c.punctuation != 0) {
        r->outCode = c.punctuation;
        r->score = c.punctuationDist;
    }
    ++w.n;
    w.skipped = false;
    w.lastNumeral = c.isNumeral;
    return RunStep::Counted;
}

// Another character: passed over when uncertain and followed by more of the number.
RunStep passOver(DigitRunWalk &w, RECG *r, RECG *next, uint16_t f0) {
    if (w.bracket && f0 == runCodes->space) {
        if (w.write) {
            r->outCode = runCodes->spaceAfterBracket;
            r->score = r->dist[0];
        }
        w.bracket = false;
    }
    RECG *r2 = next;
    if (r2 == nullptr || r2 == w.stop || !w.seen || w.skipped || r->dist[0] < 1000) {
        return RunStep::Stop;
    }
    if (isSmall(r2, w.s) || numeralIndex(r2, w.searched, nullptr) < 0) {
        int pi = -1;
        int16_t pd = 0;
        if (matchSeparator(r2, &pi, &pd) != 1) return RunStep::Stop;
    } else if (!w.bracket && f0 == runCodes->ku) {
        if (w.write) {
            r->outCode = runCodes->leftParen;
            r->score = r->dist[0];
        }
        w.bracket = true;
    }
    ++w.n;
    w.skipped = true;
    w.lastNumeral = false;
    return RunStep::Passed;
}

}  // namespace

int countDigitRun(FLD *list, RECG *stop, RECG *start, int mode) {
    return eng::countDigitRunWith(list, stop, start, mode, kShiftJisRunCodes);
}

int eng::countDigitRunWith(FLD *list, RECG *stop, RECG *start, int mode, const DigitRunCodes &set) {
    struct Active {
        const DigitRunCodes *saved = runCodes;
        explicit Active(const DigitRunCodes &set) { runCodes = &set; }
        ~Active() { runCodes = saved; }
    } active(set);
    FLD *fld = nullptr;
    LINE_FLD *line = nullptr;
    if (start == nullptr || stop == nullptr || start == stop ||
        findRecgOwner(list, start, &fld, &line) != 1) {
        return 0;
    }
    DigitRunWalk w{};
    w.list = list;
    w.stop = stop;
    w.start = start;
    w.vertical = fld->mode.letterDir == 1;
    w.lineH = line->box[3] - line->box[1] + 1;
    w.lineW = line->box[2] - line->box[0] + 1;
    w.s = w.vertical ? w.lineW / 3 : w.lineH / 2;
    w.longGap = 5 * ((w.vertical ? w.lineW : w.lineH) - 1) + 5;
    w.along = w.vertical ? 1 : 0;
    w.write = mode == 0;
    w.prev = start->Bp != nullptr && start->Bp->candCount > 0 ? start->Bp : nullptr;

    RECG *r = start;
    while (r != nullptr && r != stop) {
        const uint16_t f0 = firstCode(r);
        if (kindByte(r) != KIND_UNDETERMINED ||
            inCodes(f0, runCodes->stopMarks, runCodes->stopMarkCount)) {
            return w.n;
        }
        RECG *next = after(r);
        RunChar c;
        lookAtChar(w, r, next, f0, c);
        RunStep step = RunStep::Read;
        if (!c.toPunctuation && c.punctuation == 0) step = readNumeral(w, r, next, f0, c);
        if (step == RunStep::Read && !c.isNumeral && c.punctuation == 0) {
            step = readPunctuation(w, r, next, f0, c);
        }
        if (step == RunStep::Read && (c.isNumeral || c.punctuation != 0)) step = countChar(w, r, c);
        if (step == RunStep::Read) step = passOver(w, r, next, f0);
        if (step == RunStep::Stop) return w.n;
        if (step == RunStep::Counted && next == stop) return w.n;
        w.prev = r;
        r = next;
    }
    return w.n;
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
// Leading noise: a ３ before an opening bracket, punctuation, or a separator before ０, １ or an
// opening bracket is skipped (the first and last dropped).
void skipLeadingNoise(PhoneWalk &w, FLD *list, int32_t lineH) {
    RECG *next = after(w.p);
    if (firstCode(w.p) == sj::kDigit3 && w.p->outCode == 0 && next != nullptr &&
        readAs(next) == sj::kLParen && !w.vertical && eng::recgWidth(w.p) < lineH / 3) {
        w.p->outCode = sj::kColon;
        setKindByte(w.p, KIND_DROP);
        ++*w.skip;
        w.p = next;
    } else if (w.p->outCode == 0 && matchPunctuationTable(list, w.p) == 1) {
        ++*w.skip;
        w.p = next;
    } else if ((isSeparatorMark(w.p->outCode) || w.p->outCode == sj::kColon ||
                w.p->outCode == sj::kSemicolon || w.p->outCode == sj::kRParen) &&
               next != nullptr &&
               (readAs(next) == sj::kDigit0 || readAs(next) == sj::kDigit1 ||
                readAs(next) == sj::kLParen)) {
        setKindByte(w.p, KIND_DROP);
        ++*w.skip;
        w.p = next;
    }
}

// An opening bracket or plus sign, look-alikes included. True for the plus sign.
bool readOpening(PhoneWalk &w) {
    const uint16_t open = readAs(w.p);
    RECG *next = after(w.p);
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
        w.pass();
        return true;
    }
    return false;
}

// The area code of a run longer than 9: its digits (the national ones after ８１), the number's
// type (2 free dial, 1 or 3 by the 0x0 codes) and the closing bracket it leaves open.
int readAreaCode(PhoneWalk &w, int *type, bool &international) {
    if (w.length <= 9 || !w.valid()) return 0;
    char digits[16] = {0};
    RECG *at = w.p;
    int areaDigits = readAreaCodeDigits(w.head, &at, w.vertical, digits, w.bracket);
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
    return areaDigits;
}

// The separator after the area code: a bracket, hyphens, a １, or in vertical writing 一.
void passAreaSeparator(PhoneWalk &w) {
    if (!w.valid()) return;
    const uint16_t c = readAs(w.p);
    if (c == sj::kRParen || c == sj::kLParen) {
        w.bracket = c == sj::kLParen;
        w.pass();
    } else if (!w.passHyphens() && !w.passOne() && w.vertical && c == kIchi && w.remaining() > 8) {
        w.p->outCode = w.bracket ? sj::kRParen : sj::kLParen;
        w.bracket = !w.bracket;
        w.pass();
    }
}

// The exchange group: as many digits as the area code leaves (expected), its uncertain
// characters read as their first numeral candidate. Returns the digits taken; a １ read as the
// area code's closing bracket takes one digit off areaDigits.
int readExchange(PhoneWalk &w, int type, bool international, int &areaDigits, int &expected) {
    expected = type == 3 ? 4 : type == 2 ? 6 : (international ? 7 : 6) - areaDigits;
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
    return taken;
}

// The separator before the subscriber group: an unread character becomes a hyphen when five
// characters follow; brackets, hyphens, a １ or 一 are passed.
void passSubscriberSeparator(PhoneWalk &w) {
    if (!w.valid()) return;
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
    skipLeadingNoise(w, list, line->box[3] - line->box[1] + 1);
    if (!w.valid()) return w.covered;

    bool international = readOpening(w);
    int areaDigits = readAreaCode(w, type, international);
    passAreaSeparator(w);
    int expected = 0;
    const int taken = readExchange(w, *type, international, areaDigits, expected);
    if (*type == 2 && taken == expected) return w.covered;
    passSubscriberSeparator(w);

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
