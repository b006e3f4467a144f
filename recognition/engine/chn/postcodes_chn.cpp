/*
 * postcodes_chn.cpp: six-digit postcodes behind their labels, and the number marks of the
 * Chinese build.
 *
 *   Postcodes   checkPostcodes_CHN
 *   Numbers     countNumberRun_CHN
 *   Marks       CheckMiddleCode_CHN, markSmallLowMarkAsComma_CHN
 *
 * A postcode follows a label (邮编, 邮政编码, 〒 ...): the label gets kind '8', the digits kind
 * 'O', both with the postcode's number (from 1 over the card) in the step byte. A short run is
 * repaired first: unsure digits are read again with the digit set or cut at their ink gaps. No
 * postal dictionary is consulted.
 */
#include <vector>

#include "chn_dictionary_steps.h"
#include "correction/correction.h"
#include "correction/correction_services.h"
#include "correction/digit_run_codes.h"
#include "correction/line_steps.h"
#include "correction/text_walk.h"
#include "enomen_kinds.h"

namespace chnpost {

using eng::Cursor;
namespace words = eng::chnword;

constexpr uint16_t kMinus = 0xA3AD;       /* － */
constexpr uint16_t kComma = 0xA3AC;       /* ， */
constexpr uint16_t kLeftParen = 0xA3A8;   /* （ */
constexpr uint16_t kShi = 0xA5B7;         /* シ */
constexpr uint16_t kTo = 0xA5C8;          /* ト */
constexpr uint16_t kN = 0xA5F3;           /* ン */
constexpr int16_t kUnsureLabel = 1300;    /* a one-character label read worse is none */
constexpr int16_t kUnsureDigit = 1200;    /* a digit of a short run read this badly is re-read */
constexpr int16_t kUnsureRunEnd = 1500;   /* the same at the end of the run behind a hyphen */
constexpr int32_t kDigitSet = 5;
constexpr int kLabelRows = 10;
constexpr int kLabelWidth = 5;
constexpr int kNumerals = 20;
constexpr int kHyphens = 6;

/* What one postcode works with: its line and its number. */
struct Postcode {
    FLD *list;
    ImageInfo *image;
    RECG *head; /* the line's character-list head */
    LINE_FLD *line;
    bool vertical;
    int8_t step;

    CPict *page() const { return image != nullptr ? &image->pict[0] : nullptr; }
    RECG *next(RECG *r) const { return r == nullptr ? nullptr : eng::charAfter(r, head); }
    RECG *nth(RECG *r, int k) const {
        for (int i = 0; i < k && r != nullptr; ++i) r = next(r);
        return r;
    }
    /* The numerals from r on along the line, given their table codes as replacement codes;
     * the run stops where full-width digits and numeral characters would mix. */
    int digits(RECG *r) const {
        int n = 0, family = -1;
        for (RECG *t = r; t != nullptr && t->candCount > 0; t = next(t)) {
            int index = -1;
            for (int i = 0; i < kNumerals; ++i) {
                if (eng::firstCode(t) == words::kNumeralCodes[i]) index = i;
            }
            const int f = index < 10 ? 0 : 1;
            if (index < 0 || (family >= 0 && f != family)) break;
            family = f;
            t->outCode = words::kNumeralCodes[index];
            ++n;
        }
        return n;
    }
};

void markPostcodeChar(RECG *r, uint8_t kind, int8_t step) {
    setKindByte(r, kind);
    setStepByte(r, step);
}

void unmark(RECG *r) {
    setKindByte(r, KIND_UNDETERMINED);
    setStepByte(r, 0);
    r->outCode = 0;
    r->score = 0;
}

/* Reads r again with the digit set, or cuts it at its ink gaps: the record now standing first
 * in its place (r itself when nothing changed). */
RECG *rereadDigit(const Postcode &p, RECG *r) {
    RECG *before = r->Bp;
    const int32_t limit = r->candCount > 0 ? r->dist[0] : 0;
    if (eng::correctionServices().rerecognizeAroundRecg(p.list, r, p.page(), kDigitSet, limit) ==
        1) {
        eng::unlinkAndFreeRecg(r);
        return before != nullptr ? before->Np : nullptr;
    }
    RECG *pos = r;
    eng::correctionServices().trySplitRecgByGaps(&pos, p.page(), p.line);
    return before != nullptr ? before->Np : r;
}

/* The repairs of a run of at most two digits from *g (which may change): the count reached. */
int repairShortRun(const Postcode &p, RECG **g, RECG *label) {
    int n = p.digits(*g);
    for (int i = 0; i < n && n <= 2; ++i) {
        RECG *d = p.nth(*g, i);
        if (d == nullptr || d->candCount == 0 || d->dist[0] < kUnsureDigit) continue;
        RECG *now = rereadDigit(p, d);
        if (i == 0) *g = now != nullptr ? now : p.next(label);
        n = p.digits(*g);
    }
    if (n == 2) {
        RECG *bracket = p.nth(*g, 2);
        const uint16_t c = eng::firstCode(p.next(bracket));
        if (eng::firstCode(bracket) == kLeftParen && (c == kShi || c == kTo || c == kN)) {
            RECG *pair = p.nth(*g, 1);
            eng::correctionServices().trySplitOffDashBetween(&pair, p.page());
            n = p.digits(*g);
        }
    }
    if (n <= 2) {
        RECG *t = n == 0 ? *g : p.nth(*g, n);
        if (t != nullptr) {
            RECG *now = rereadDigit(p, t);
            if (n == 0) *g = now != nullptr ? now : p.next(label);
            n = p.digits(*g);
        }
    }
    return n;
}

/* A digit standing where the hyphen should: a copy read as － goes in behind it, the two
 * sharing the digit's box side by side (the digit the left half). The copy, or null when no
 * record could be had. */
RECG *insertHyphenCopy(RECG *t) {
    const int32_t left = t->box[0], top = t->box[1], right = t->box[2], bottom = t->box[3];
    const int32_t middle = left + (right - left + 1) / 2;
    RECG *pos = t;
    if (insertRecgCopyWithCode(&pos, kMinus) != 1) return nullptr;
    eng::setRecgBox(t, left, top, middle - 1, bottom);
    eng::setRecgBox(pos, middle, top, right, bottom);
    return pos;
}

/* The digits behind a hyphen: the last one marked, or null when too few follow. */
RECG *digitsAfterHyphen(const Postcode &p, RECG *hyphen) {
    RECG *f = p.next(hyphen);
    if (f == nullptr) return nullptr;
    int n = p.digits(f);
    if (n < 2) {
        for (RECG *t = f; t != nullptr; t = p.next(t)) {
            if (t->candCount > 0 && t->dist[0] >= kUnsureRunEnd) {
                rereadDigit(p, t);
                break;
            }
            if (p.digits(t) == 0) break;
        }
        f = p.next(hyphen);
        n = p.digits(f);
    }
    if (n == 0) return nullptr;
    RECG *last = nullptr;
    for (RECG *r = f; n > 0 && r != nullptr; --n, r = p.next(r)) {
        markPostcodeChar(r, KIND_POSTCODE, p.step);
        last = r;
    }
    return last;
}

/* One postcode at the label found at s: the last character it marked, or null when there is
 * none (the label back at '7'). */
RECG *readPostcode(Postcode &p, RECG *s, int covered, int16_t dist) {
    std::vector<RECG *> label;
    for (RECG *r = s; r != nullptr && static_cast<int>(label.size()) < covered; r = p.next(r)) {
        label.push_back(r);
    }
    for (RECG *r : label) {
        markPostcodeChar(r, KIND_DROP, p.step);
        r->score = dist;
        r->outCode = eng::firstCode(r);
    }
    RECG *g = p.next(label.back());
    int n = p.digits(g);
    if (n < 6 && g != nullptr) n = repairShortRun(p, &g, label.back());
    int runChars = n;
    if (n <= 2) {
        const int more = p.digits(p.nth(g, n + 1));
        if (n + more <= 2) {
            for (RECG *r : label) unmark(r);
            for (RECG *r = g; r != nullptr && n > 0; --n, r = p.next(r)) unmark(r);
            return nullptr;
        }
        runChars = n + 1 + more;
    }
    RECG *last = nullptr;
    RECG *r = g;
    for (int i = 0; i < runChars && r != nullptr; ++i, r = p.next(r)) {
        markPostcodeChar(r, KIND_POSTCODE, p.step);
        last = r;
    }
    const int32_t across = p.vertical ? eng::rectWidth(p.line->box) : eng::rectHeight(p.line->box);
    for (RECG *t = p.next(last); t != nullptr; t = p.next(last)) {
        if (CheckMiddleCode_CHN(p.list, t) == 1) {
            const int32_t along = p.vertical ? eng::recgHeight(t) : eng::recgWidth(t);
            if (eng::firstCode(p.next(t)) != kMinus || 2 * along < across) break;
        }
        if (p.digits(t) < 1 && p.digits(p.next(t)) < 2) break;
        markPostcodeChar(t, KIND_POSTCODE, p.step);
        last = t;
        ++runChars;
    }
    // A hyphen and the digits behind it.
    RECG *t = p.next(last);
    if (t == nullptr) return last;
    const bool hyphen = CheckMiddleCode_CHN(p.list, t) == 1;
    if (!hyphen && static_cast<int>(label.size()) + runChars < 5) return last;
    const bool flat = eng::recgHeight(t) < eng::recgWidth(t) * 6 / 10;
    RECG *dash = nullptr;
    if (p.digits(t) < 1) {
        if (flat && p.digits(p.next(t)) >= 3) dash = t;
    } else if (flat) {
        dash = t;
    } else if (RECG *copy = insertHyphenCopy(t)) {
        markPostcodeChar(t, KIND_POSTCODE, p.step);
        dash = copy;
    }
    if (dash == nullptr) return last;
    markPostcodeChar(dash, KIND_POSTCODE, p.step);
    last = dash;
    if (RECG *end = digitsAfterHyphen(p, dash)) last = end;
    return last;
}

/* ｛ and ｝ stand for brackets. */
uint16_t separatorWritten(uint16_t code) {
    if (code == 0xA3FB) return kLeftParen;
    if (code == 0xA3FD) return 0xA3A9;
    return code;
}

constexpr uint16_t kColons[2] = {0xA3BA, 0xA973};     /* ： ﹕ */
constexpr uint16_t kSemicolons[2] = {0xA3BB, 0xA972}; /* ； ﹔ */
/* ― － ー and the small dash: flat, they stay dashes though read as a numeral. */
constexpr uint16_t kFlatDashes[4] = {0xA1AA, 0xA3AD, 0xA960, 0xA843};
constexpr uint16_t kStopMarks[1] = {0xA893}; /* 〒 */

const eng::DigitRunCodes kGbRunCodes = {
    .numerals = words::kNumeralCodes,
    .separators = words::kNumberSeparators,
    .separatorCount = 13,
    .written = separatorWritten,
    .colons = kColons,
    .colonCount = 2,
    .semicolons = kSemicolons,
    .semicolonCount = 2,
    .flatDashes = kFlatDashes,
    .flatDashCount = 4,
    .flatDashExcept = 10, /* 一 */
    .stopMarks = kStopMarks,
    .stopMarkCount = 1,
    .minus = kMinus,
    .plus = 0xA3AB,  /* ＋ */
    .space = 0xA1A1,
    .leftParen = kLeftParen,
    .rightParen = 0xA3A9,
    .spaceAfterBracket = 0xA1AB, /* ～ */
    .sevenLookAlike = 0xA5A2,    /* ア */
    .letterFloor = 0xA3C0,
    .capC = 0xA3C3,   /* Ｃ */
    .smallC = 0xA3E3, /* ｃ */
    .ku = 0xA4AF,     /* く */
    .bracketsH = {0xA3BC, 0xA3BE},  /* ＜ ＞ */
    .bracketsV = {0xA3C1, 0xA3D6},  /* Ａ Ｖ */
    .checkMiddle = CheckMiddleCode_CHN,
};

}  // namespace chnpost

using namespace chnpost;

int CheckMiddleCode_CHN(FLD *list, RECG *recg) {
    FLD *fld = nullptr;
    LINE_FLD *line = nullptr;
    if (list == nullptr || recg == nullptr || recg->candCount <= 0 ||
        findRecgOwner(list, recg, &fld, &line) != 1) {
        return 0;
    }
    const int32_t w = eng::recgWidth(recg);
    const int32_t h = eng::recgHeight(recg);
    if (fld->mode.letterDir != 1 || recg->PASS == 10) {
        if (!(h <= ((line->box[3] - line->box[1]) * 6 + 6) / 10 && w >= h / 2)) return 0;
    } else if (!(w <= ((line->box[2] - line->box[0]) * 6 + 6) / 10 && h >= w / 2)) {
        return 0;
    }
    int16_t best = 0;
    for (int i = 0; i < kHyphens; ++i) {
        const uint16_t code = words::kHyphenLookalikes[i];
        const int16_t d = eng::firstCode(recg) == code ? (recg->dist[0] > 0 ? recg->dist[0] : 100)
                                                       : getCandCodeDistance(recg, code);
        if (d > 0 && (best == 0 || d < best)) best = d;
    }
    if (best == 0) return 0;
    recg->outCode = kMinus;
    recg->score = best;
    return 1;
}

int countNumberRun_CHN(FLD *list, RECG *stop, RECG *start, int mode) {
    return eng::countDigitRunWith(list, stop, start, mode, kGbRunCodes);
}

int markSmallLowMarkAsComma_CHN(LINE_FLD *line, RECG *recg) {
    if (line == nullptr || recg == nullptr || recg->candCount <= 0) return 0;
    const int32_t lineH = eng::rectHeight(line->box);
    if (eng::recgWidth(recg) < lineH / 10 && eng::recgHeight(recg) < lineH / 5 &&
        recg->box[1] > (line->box[1] + line->box[3]) / 2) {
        recg->PASS = 5;
        SetCand(recg, kComma);
        return 1;
    }
    return 0;
}

int checkPostcodes_CHN(FLD *list, ImageInfo *image, int) {
    Cursor c;
    if (!eng::firstWalkChar(list, &c)) return 0;
    int8_t number = 1;
    for (;;) {
        RECG *s = c.recg;
        if (kindByte(s) == KIND_UNDETERMINED) {
            int index = -1, covered = 0;
            int16_t dist = 0;
            const int found = findBestTableWord(list, s, &words::kPostcodeLabels[0][0], kLabelRows,
                                                kLabelWidth, &index, &dist, &covered, 0);
            if (found > 0 && covered > 0 && !(covered == 1 && dist > kUnsureLabel)) {
                Postcode p{list, image, c.recgHead, c.line, c.vertical(), number};
                if (RECG *last = readPostcode(p, s, covered, dist)) {
                    ++number;
                    if (!eng::cursorAt(list, last, &c)) return 1;
                }
            }
        }
        if (c.next() == 0) return 1;
    }
}
