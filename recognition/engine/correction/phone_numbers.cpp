/*
 * phone_numbers.cpp: telephone, fax, telex and mobile numbers with their label words.
 *
 *   Entry      markPhoneFaxNumbers
 *   Locating   the run after a label, re-read or passed over until it holds a number
 *   Long runs  a run cut before a label word that follows a wide gap
 *   Repairs    brackets read for a dash, flat 一 in the middle band read as －, dashes merged
 *              into digits
 *   Kinds      the number's kind from its label, its type, the characters before it read
 *              again as a card of their own, or the previous number
 *   Marking    labels; the number with 番, ／ between two numbers, attribute words and the
 *              extension digits after them, a trailing separator and digit group; a bracket
 *              left open closed at its ）; the line's few unassigned characters
 *
 * Each number gets the next step of its own kind (telephone, fax and mobile are counted apart
 * from 1), so that several numbers of one card stay apart until the address blocks number them.
 */
#include <algorithm>
#include <vector>

#include "correction.h"
#include "correction_services.h"
#include "../layout/layout_rerecog.h"
#include "engine_state.h"
#include "enomen.h"
#include "correction/phone_postal_stage.h"
#include "item_segments.h"
#include "phone_labels.h"
#include "text_walk.h"
#include "segmentation/segmentation_stage.h"
#include "correction/correction_stage.h"

namespace eng {
namespace {

using eng::sj::kBan;
using eng::sj::kN;
using eng::sj::kRe;
using eng::sj::kShi;
using eng::sj::kTo;

constexpr uint16_t kCapF = 0x8265;   /* Ｆ */
constexpr uint16_t kSmallF = 0x8286; /* ｆ */
constexpr int32_t kDigitAndDashSet = 35;
constexpr int16_t kUnsure = 1800;
/* The one-field card of the characters before a number: the layout's character-kind setting
 * and its switch that joins the field's region into one block. */
constexpr int16_t kOneFieldCharKind = 20;
constexpr uint8_t kJoinIntoOneBlock = 1;

/* A label word found: its table row, distance, characters, kinds. */
struct Label {
    bool found = false;
    int row = -1;
    int16_t dist = 0;
    int covered = 0;
    uint8_t kind = 0;   /* '1'..'4', or 'U' for an attribute word */
    uint8_t number = 0; /* 'U', 'V', 'W' */
    RECG *first = nullptr;
};

/* The row of the label's table. */
const uint16_t *labelWord(const Label &l) {
    switch (l.kind) {
        case '1':
            return kTelephoneWords[l.row];
        case '2':
            return kFaxWords[l.row];
        case '3':
            return kTelexWords[l.row];
        case '4':
            return kMobileWords[l.row];
        default:
            return kAttributeWords[l.row];
    }
}

struct PhoneFaxWalk {
    FLD *list;
    ImageInfo *image;
    int8_t tel = 1, fax = 1, mobile = 1;
    uint8_t previous = '7';
    uint8_t lettered = 0; /* the kind a lone label letter gave the number after it */

    CPict *page() const { return image != nullptr ? &image->pict[0] : nullptr; }
    int8_t *counter(uint8_t kind) {
        if (kind == 'V') return &fax;
        if (kind == 'W') return &mobile;
        return &tel;
    }
};

Label findLabel(FLD *list, RECG *head, RECG *r) {
    Label l;
    if (r == nullptr) return l;
    l.found =
        matchPhoneLabelWord(list, head, r, &l.row, &l.dist, &l.covered, &l.kind, &l.number) > 0 &&
        l.covered > 0;
    l.first = r;
    return l;
}

RECG *nth(RECG *r, const RECG *head, int k) {
    for (int i = 0; i < k && r != nullptr; ++i) r = charAfter(r, head);
    return r;
}

int measure(FLD *list, RECG *head, RECG *start, int mode) {
    return start == nullptr ? 0 : countDigitRun(list, head, start, mode);
}

void clearReplacement(RECG *r, const RECG *head, int count) {
    for (int i = 0; i < count && r != nullptr; ++i, r = charAfter(r, head)) r->outCode = 0;
}

void reset(RECG *r) {
    setKindByte(r, '7');
    setStepByte(r, 0);
    r->outCode = 0;
    r->score = 0;
}

void mark(RECG *r, uint8_t kind, int8_t step) {
    setKindByte(r, kind);
    setStepByte(r, step);
}

/* r read again with the digit and dash set; the record standing in its place. */
RECG *reread(const PhoneFaxWalk &w, RECG *r) {
    RECG *before = r->Bp;
    const int32_t limit = r->candCount > 0 ? r->dist[0] : 0;
    if (correctionServices().rerecognizeAroundRecg(w.list, r, w.page(), kDigitAndDashSet, limit) ==
            1 &&
        before != nullptr) {
        unlinkAndFreeRecg(r);
        return before->Np;
    }
    return r;
}

/* A long run cut before a label word after a wide gap. */
int cutLongRun(const PhoneFaxWalk &w, RECG *head, const LINE_FLD *line, RECG *start, int n) {
    if (n <= 26) return n;
    RECG *prev = start;
    RECG *x = charAfter(start, head);
    for (int k = 1; k < n && x != nullptr; ++k, prev = x, x = charAfter(x, head)) {
        if (k <= 9) continue;
        const Label l = findLabel(w.list, head, x);
        if (!l.found) continue;
        const int32_t gap = x->box[0] - prev->box[2] + 1;
        if (gap >= 3 * line->lineWord[3] && n - k - l.covered >= k - 3) return k;
        return n;
    }
    return n;
}

/* Dash repairs over the run of horizontal text; the run's new length. */
int repairRun(const PhoneFaxWalk &w, RECG *head, RECG *start, int n, int passed) {
    int32_t h = 0, top = 0x7FFFFFFF, bottom = -1;
    RECG *r = start;
    for (int i = 0; i < n + passed && r != nullptr; ++i, r = charAfter(r, head)) {
        h = std::max(h, recgHeight(r));
        top = std::min(top, r->box[1]);
        bottom = std::max(bottom, r->box[3]);
        RECG *after = charAfter(r, head);
        const uint16_t c = firstCode(after);
        if (firstCode(r) == sj::kLParen && (c == kShi || c == kTo || c == kRe || c == kN)) {
            RECG *pos = r;
            correctionServices().trySplitOffDashBetween(&pos, w.page());
        }
    }
    for (r = start; r != nullptr; r = charAfter(r, head)) {
        const int32_t height = recgHeight(r), width = recgWidth(r);
        const int32_t centre = (r->box[1] + r->box[3]) / 2;
        if (isJisLevelKanji(firstCode(r)) && height <= h / 4 && 3 * height < 2 * width &&
            centre > top + h / 4 && centre < bottom - h / 4) {
            SetCand(r, sj::kMinus);
        }
    }
    const int cuts = correctionServices().fixDigitRunDashes(head, start, w.page(), n + passed, 0);
    return n + std::max(cuts, 0);
}

bool onLine(const RECG *r, const RECG *head) {
    for (const RECG *x = head->Np; r != nullptr && x != head && x != nullptr; x = x->Np) {
        if (x == r) return true;
    }
    return false;
}

/* One to four unassigned characters of the line of s filled from their neighbours. */
void fillLine(RECG *head, RECG *end, int type) {
    int open = 0, assigned = 0;
    for (RECG *r = head->Np; r != head && r != nullptr; r = r->Np) {
        if (kindByte(r) == '7')
            ++open;
        else
            ++assigned;
    }
    if (open < 1 || open > 4) return;
    int following = 0;
    for (RECG *r = end != nullptr ? end->Np : nullptr; r != head && r != nullptr; r = r->Np) {
        ++following;
    }
    RECG *stop = following <= 2 ? head : (end != nullptr ? charAfter(end, head) : head);
    uint8_t lastKind = 0;
    int8_t lastStep = 0;
    for (RECG *r = head->Np; r != head && r != nullptr; r = r->Np) {
        const uint8_t kind = kindByte(r);
        if (kind != '7') {
            lastKind = kind;
            lastStep = stepByte(r);
        } else if (lastKind != 0) {
            mark(r, lastKind, lastStep);
            r->outCode = firstCode(r);
            r->score = r->candCount > 0 ? r->dist[0] : 0;
        } else {
            /* Before the first assigned character: the label kind of the next one's kind. */
            RECG *q = r->Np;
            while (q != head && q != nullptr && kindByte(q) == '7') q = q->Np;
            uint8_t k = '8';
            int8_t step = 0;
            if (assigned > 0 && q != head && q != nullptr) {
                const uint8_t qk = kindByte(q);
                k = qk == 'U' ? '1' : qk == 'V' ? '2' : (qk == 'W' && type == 3) ? '4' : qk;
                step = stepByte(q);
            }
            mark(r, k, step);
            r->outCode = firstCode(r);
            r->score = r->candCount > 0 ? r->dist[0] : 0;
        }
        if (r == stop) break;
    }
}

/* The text image's area laid out as a card of one horizontal field joined into one block and
 * read again: true when the first line of the result holds a fax word at its first or second
 * character. Nothing of the card's own lists changes; a failing layout answers false. */
bool faxWordInArea(const PhoneFaxWalk &w, const int32_t *rect) {
    if (w.image == nullptr || w.image->pict[0].data == nullptr) return false;
    fmode mode;
    CLInitFMode(&mode);
    mode.letterDir = 0;
    mode.charKind = kOneFieldCharKind;
    mode.forceConnect = kJoinIntoOneBlock;
    OneFieldLayout one(&w.image->pict[0]);
    if (one.add(rect, mode) != 1 || one.layOut(&pageRuledLines) != 1 ||
        correctionServices().rerecognizeFieldLines(one.fields(), w.image) != 1) {
        return false;
    }
    FLD *list = one.fields();
    FLD *fld = list != nullptr ? list->Np : nullptr;
    LINE_FLD *line = fld != nullptr && fld != list && fld->Lp != nullptr ? fld->Lp->Np : nullptr;
    RECG *head = line != nullptr && line != fld->Lp ? line->Rrp : nullptr;
    RECG *r = head != nullptr && head->Np != head ? head->Np : nullptr;
    for (int i = 0; i < 2 && r != nullptr; ++i, r = charAfter(r, head)) {
        int index = -1, covered = 0;
        int16_t dist = 0;
        if (findBestTableWord(list, r, &kFaxWords[0][0], kFaxRows, 10, &index, &dist, &covered, 0) >
            0) {
            return true;
        }
    }
    return false;
}

/* The kind of an ordinary number without a label word: after a telephone number,
 * the unassigned characters right before it may be a fax label that was read as something
 * else (one or two of them with an F, or their area read again). */
uint8_t unlabelledKind(const PhoneFaxWalk &w, RECG *head, RECG *s) {
    RECG *before = charBefore(s, head);
    if (w.tel > 1 && before != nullptr && kindByte(before) == '7') {
        int count = 0;
        bool f = false;
        int32_t area[4] = {before->box[0], before->box[1], before->box[2], before->box[3]};
        for (RECG *u = before; u != nullptr && kindByte(u) == '7'; u = charBefore(u, head)) {
            ++count;
            const uint16_t c = firstCode(u);
            f = f || c == kCapF || c == kSmallF;
            area[0] = std::min(area[0], u->box[0]);
            area[1] = std::min(area[1], u->box[1]);
            area[2] = std::max(area[2], u->box[2]);
            area[3] = std::max(area[3], u->box[3]);
        }
        if (count <= 2 && f) return 'V';
        if (faxWordInArea(w, area)) return 'V';
    }
    return w.previous == '7' ? 'U' : w.previous;
}

/* Writes a label word over its characters from *pos with kind and step; *pos moves behind it.
 * false when the write failed. */
bool writeLabel(PhoneFaxWalk &w, Cursor *pos, const Label &l, uint8_t kind, int8_t step) {
    return applyWordAtPosition(w.list, &pos->fld, &pos->lineHead, &pos->line, &pos->recg,
                               labelWord(l), 10, kind, l.dist, step, 1) == 1;
}

/* The code a character is read as: its replacement code, else its first candidate. */
uint16_t readAs(const RECG *r) {
    return r->outCode != 0 ? r->outCode : firstCode(r);
}

/* True when one of the character's candidates is the code on its own box. */
bool standsFor(RECG *r, uint16_t code) {
    int16_t dist = 0;
    return r != nullptr && r->candCount > 0 && findCandCode(r, code, &dist) == 1;
}

/* Opens (1) or closes (-1) a bracket when the code is one, else 0. */
int bracketOf(uint16_t code) {
    return code == sj::kLParen ? 1 : code == sj::kRParen ? -1 : 0;
}

/* Where the marking of a number stopped. */
struct NumberEnd {
    RECG *last = nullptr;       /* the last character given to the number */
    int8_t step = 0;            /* the step of the number's last part */
    bool openAfterWord = false; /* a bracket left open when an attribute word ended the number */
    Cursor pos;                 /* the character after the number */
    bool more = false;          /* pos holds a character of the number's line or the next */
};

/* What writing an attribute word after a number did. */
enum class WordWrite { None, Written, WrittenToTextEnd };

/* An attribute word of the number at pos, on pos's line and unassigned: written with the
 * number's kind and step (（㈹ as ㈹), pos behind it (unchanged when the word ends the text).
 * *brackets: the brackets the matched word opens (positive) or closes. */
WordWrite writeAttributeWord(PhoneFaxWalk &w, Cursor *pos, uint8_t kind, int8_t step,
                             int16_t labelDist, int *brackets) {
    *brackets = 0;
    RECG *at = pos->recg;
    int index = -1, covered = 0;
    int16_t dist = 0;
    if (at == nullptr || kindByte(at) != '7' ||
        findBestTableWord(w.list, at, &kAttributeWords[0][0], kAttributeRows, 10, &index, &dist,
                          &covered, 0) <= 0 ||
        index < 0 || covered <= 0 || nth(at, pos->recgHead, covered - 1) == nullptr) {
        return WordWrite::None;
    }
    for (int i = 0; i < 10 && kAttributeWords[index][i] != 0; ++i) {
        *brackets += bracketOf(kAttributeWords[index][i]);
    }
    const int row = index == kOpenDaihyoRow ? kDaihyoRow : index;
    Cursor behind = *pos;
    /* The writer answers 0 when its walk ran past the text's last character. */
    if (applyWordAtPosition(w.list, &behind.fld, &behind.lineHead, &behind.line, &behind.recg,
                            kAttributeWords[row], 10, kind, labelDist, step, 1) != 1) {
        return WordWrite::WrittenToTextEnd;
    }
    behind.recgHead = behind.line->Rrp;
    *pos = behind;
    return WordWrite::Written;
}

/* The number's characters from pos, count of them, marked with its kind and step: dashes side
 * by side joined, a 番 after a digit taken in, a ／ starting a second number of the kind,
 * attribute words after the number written with it and the extension digits after them, a
 * separator and a digit group after the end taken in. The number crosses into the next line
 * only when that line starts with （. */
NumberEnd markNumber(PhoneFaxWalk &w, Cursor pos, int count, uint8_t kind, int8_t step,
                     int16_t labelDist) {
    NumberEnd e;
    e.step = step;
    e.pos = pos;
    int open = 0;
    bool afterWord = false;
    int remaining = count;
    auto finish = [&](bool more) {
        e.more = more;
        e.openAfterWord = afterWord && open > 0;
        return e;
    };
    /* Steps pos on; false when the number ends there (text end, or a new line without （). */
    auto advance = [&]() {
        const int moved = e.pos.next();
        if (moved == 0) return false;
        return moved == 1 || readAs(e.pos.recg) == sj::kLParen;
    };
    auto take = [&](RECG *r, uint16_t code, int16_t dist) {
        mark(r, kind, e.step);
        r->outCode = code;
        r->score = dist;
        e.last = r;
    };
    while (remaining > 0) {
        RECG *r = e.pos.recg;
        bool stepped = false;
        --remaining;
        if (e.last != nullptr && standsFor(r, sj::kSlash) && r->outCode != sj::kDigit7) {
            /* A second number of the same kind follows the ／. */
            mark(r, '8', e.step);
            r->outCode = sj::kSlash;
            r->score = labelDist;
            int8_t *counter = w.counter(kind);
            e.step = *counter;
            ++*counter;
        } else if (e.last != nullptr && e.last->outCode == sj::kMinus && r->outCode == sj::kMinus) {
            RECG *keep = e.last;
            keep->box[2] = r->box[2];
            keep->box[1] = std::min(keep->box[1], r->box[1]);
            keep->box[3] = std::max(keep->box[3], r->box[3]);
            const bool going = advance();
            unlinkAndFreeRecg(r);
            if (!going) break;
            if (remaining > 0) continue;
            stepped = true;
        } else {
            mark(r, kind, e.step);
            if (r->score == 0 && r->candCount > 0) r->score = r->dist[0];
            open += bracketOf(r->outCode);
            e.last = r;
        }
        if (!stepped && !advance()) break;
        RECG *next = e.pos.recg;
        if (kindByte(next) == '7' && standsFor(next, kBan)) {
            take(next, kBan, labelDist);
            if (remaining > 0) --remaining;
            if (!advance()) break;
            next = e.pos.recg;
        }
        const bool end = remaining <= 0;
        if (end || readAs(next) == sj::kLParen) {
            int brackets = 0;
            const WordWrite written =
                writeAttributeWord(w, &e.pos, kind, e.step, labelDist, &brackets);
            if (written == WordWrite::WrittenToTextEnd) break;
            if (written == WordWrite::Written) {
                open += brackets;
                afterWord = true;
                Cursor before = e.pos;
                if (before.prev() != 0) {
                    e.last = before.recg;
                    if (before.recg->outCode == sj::kSlash) setKindByte(before.recg, '8');
                }
                /* Extension digits after the word go with the number. */
                RECG *x = e.pos.recg;
                int digits =
                    x != nullptr && kindByte(x) == '7' ? measure(w.list, e.pos.recgHead, x, 0) : 0;
                if (digits > 0 && readAs(nth(x, e.pos.recgHead, digits - 1)) == sj::kLParen) {
                    --digits;
                }
                if (digits < 3 || digits > 4) return finish(true);
                remaining = digits;
                continue;
            }
        }
        if (!end) continue;
        const uint16_t c = readAs(next);
        if (kindByte(next) != '7' ||
            (c != sj::kFwComma && c != sj::kMiddleDot && c != sj::kMinus)) {
            return finish(true);
        }
        take(next, firstCode(next), next->dist[0]);
        RECG *after = charAfter(next, e.pos.recgHead);
        const int digits = after != nullptr ? measure(w.list, e.pos.recgHead, after, 0) : 0;
        if (!advance()) break;
        if (digits <= 3) return finish(true);
        remaining = digits;
    }
    return finish(false);
}

/* A bracket left open after an attribute word, closed at the first ） of the line from
 * the number's end, the characters up to it taken into the number and a ／ after it marked;
 * a fax word on the way ends the search. The last character taken. */
RECG *closeBracket(PhoneFaxWalk &w, const NumberEnd &e, uint8_t kind) {
    RECG *head = e.pos.recgHead;
    RECG *from = e.pos.recg;
    for (RECG *x = from; x != nullptr; x = charAfter(x, head)) {
        int index = -1, covered = 0;
        int16_t dist = 0;
        if (findBestTableWord(w.list, x, &kFaxWords[0][0], kFaxRows, 10, &index, &dist, &covered,
                              0) > 0) {
            RECG *before = charBefore(x, head);
            if (before != nullptr && readAs(before) == sj::kLParen) reset(before);
            return nullptr;
        }
        if (!standsFor(x, sj::kRParen)) continue;
        for (RECG *y = from;; y = charAfter(y, head)) {
            mark(y, kind, e.step);
            y->outCode = firstCode(y);
            y->score = y->dist[0];
            if (y == x) break;
        }
        RECG *after = charAfter(x, head);
        if (standsFor(after, sj::kSlash)) {
            mark(after, '8', e.step);
            after->outCode = sj::kSlash;
            return after;
        }
        return x;
    }
    return nullptr;
}

/* What the walk found at a '7' character: its label, the run of the number and its kind. */
struct NumberRun {
    Label label;
    Label second;       /* a second label at the run's start */
    uint8_t kind = 0;   /* the label's number kind, else the attribute word's, else 0 */
    RECG *r = nullptr;  /* the run's first character, after the label */
    int passed = 0;     /* characters passed over before the number */
    int n = 0;          /* the run's length */
    bool taken = false; /* a run long enough for a number was found */
    bool refused = false;
};

/* Without a label only a long run may be a number: a shorter one is cleared and refused; an
 * attribute word in a long one makes it a mobile number, a fax word after ( a fax number. */
void checkUnlabelledRun(FLD *list, RECG *head, RECG *s, NumberRun &run) {
    const int len = measure(list, head, s, 1);
    if (len < 11) {
        clearReplacement(s, head, len);
        run.refused = true;
        return;
    }
    RECG *x = charAfter(s, head);
    for (int i = 1; i < len && x != nullptr; ++i, x = charAfter(x, head)) {
        int index = -1, covered = 0;
        int16_t dist = 0;
        if (findBestTableWord(list, x, &kAttributeWords[0][0], kAttributeRows, 10, &index, &dist,
                              &covered, 0) > 0) {
            if (index == kMobilePhoneAttributeRow || index == kMobileAttributeRow) run.kind = 'W';
            break;
        }
        if (firstCode(charBefore(x, head)) == sj::kLParen &&
            findBestTableWord(list, x, &kFaxWords[0][0], kFaxRows, 10, &index, &dist, &covered, 0) >
                0) {
            run.kind = 'V';
            break;
        }
    }
}

/* The run of the number after the label: a run behind the label or short is read again from
 * the next character; a second label or up to three characters are passed over in search of
 * a long run; else a run of 7 to 9 is taken. */
void findNumberRun(PhoneFaxWalk &w, RECG *head, RECG *s, bool horizontal, NumberRun &run) {
    FLD *list = w.list;
    const Label &label = run.label;
    Label &second = run.second;
    RECG *&r = run.r;
    int &passed = run.passed;
    int &n = run.n;
    bool &taken = run.taken;
    RECG *end = nth(r, head, n - 1);
    const bool behind =
        n > 0 && end != nullptr && (horizontal ? end->box[2] < s->box[0] : end->box[3] < s->box[1]);
    if (behind || n < 6) {
        const int rest = measure(list, head, charAfter(r, head), 0);
        if (rest > 9) {
            if (horizontal) {
                RECG *now = reread(w, r);
                if (now != r) {
                    r = now;
                    n = measure(list, head, r, 0);
                } else {
                    n = rest + 1;
                }
            } else {
                n = rest + 1;
            }
            taken = n > 9;
        }
    }
    if (!taken) {
        if (label.found) second = findLabel(list, head, r);
        if (!second.found || (label.kind == '4' && label.row != kCellularRow)) {
            second.found = second.found && !(label.kind == '4');
            if (horizontal) {
                RECG *x = r;
                for (int i = 0; i < 12 && x != nullptr; ++i, x = charAfter(x, head)) {
                    if (x->candCount > 0 && x->dist[0] > kUnsure) {
                        RECG *now = reread(w, x);
                        if (x == r) r = now;
                        break;
                    }
                }
            }
        } else {
            passed = second.covered;
        }
        const int again = measure(list, head, nth(r, head, passed), 0);
        if (again > 9) {
            n = again;
            taken = true;
        } else if (passed > 0) {
            n = again;
        }
    }
    /* Passing over up to three characters in search of a long run. */
    while (!taken && passed <= 2) {
        ++passed;
        RECG *from = nth(r, head, passed);
        if (from == nullptr) break;
        const int m = measure(list, head, from, 0);
        RECG *mEnd = nth(from, head, m - 1);
        if (m > 9 && mEnd != nullptr &&
            (horizontal ? mEnd->box[2] > s->box[2] : mEnd->box[3] > s->box[3])) {
            n = m;
            taken = true;
        } else if (m > 9) {
            break;
        }
    }
    if (!taken) {
        if (second.found)
            passed = second.covered;
        else
            passed = 0;
        n = measure(list, head, nth(r, head, passed), 0);
        taken = n >= 7 && n <= 9;
    }
}

/* A long run classified again with the brackets read as １ put back; kept when the whole run
 * then reads as one number, else the １s are restored. */
void reclassifyBrackets(FLD *list, RECG *head, RECG *start, int n, int &covered, int &skip,
                        int &type) {
    std::vector<RECG *> brackets;
    RECG *x = start;
    for (int i = 0; i < n && x != nullptr; ++i, x = charAfter(x, head)) {
        const uint16_t f = firstCode(x);
        if ((f == sj::kLParen || f == sj::kRParen) && x->outCode == sj::kDigit1) {
            brackets.push_back(x);
            x->outCode = f;
        }
    }
    if (brackets.empty()) return;
    int skip2 = 0, type2 = 0;
    const int again = classifyPhoneNumberRun(list, start, n, &skip2, &type2);
    if (again == n) {
        covered = again;
        skip = skip2;
        type = type2;
    } else {
        for (RECG *b : brackets) b->outCode = sj::kDigit1;
    }
}

/* The number's kind from its type and labels, and the kind the second label's words take
 * (*secondKind). */
uint8_t numberKind(PhoneFaxWalk &w, RECG *head, RECG *s, const NumberRun &run, int type,
                   uint8_t *secondKind) {
    const Label &label = run.label;
    const Label &second = run.second;
    uint8_t kind = run.kind;
    if (kind == 0) {
        if (type == 3)
            kind = 'W';
        else if (type == 1 || type == 2)
            kind = 'U';
        else
            kind = unlabelledKind(w, head, s);
    } else if (label.found && currentLanguage == 1) {
        if (type == 3 && kind == 'U' && label.kind == '1' && label.row >= 6 && label.row <= 17) {
            kind = 'W';
        } else if (type == 1 && label.kind == '4') {
            kind = 'U';
        }
    }
    *secondKind = second.found ? second.kind : 0;
    if (second.found) {
        if (label.kind == '4' && label.row == kCellularRow && second.kind == '1' &&
            second.row == kPhoneRow) {
            *secondKind = '4';
            kind = 'W';
        } else if (label.kind == '1' && second.kind == '2') {
            *secondKind = '1';
            kind = 'U';
        } else {
            kind = second.number;
        }
    }
    return kind;
}

/* The label words: the first label at c, the second at the run's start. False when a label
 * could not be written (the walk stops). */
bool writeLabels(PhoneFaxWalk &w, const Cursor &c, const NumberRun &run, uint8_t secondKind,
                 uint8_t *firstLabelKind, int8_t *labelStep) {
    const Label &label = run.label;
    const Label &second = run.second;
    if (!label.found) return true;
    *firstLabelKind = label.kind == 'U' && label.number == 'W' ? '4' : label.kind;
    *labelStep = *w.counter(*firstLabelKind == '1' || *firstLabelKind == 'U' ? 'U'
                            : *firstLabelKind == '4'                         ? 'W'
                                                                             : 'V');
    Cursor pos = c;
    bool labelsWritten = writeLabel(w, &pos, label, *firstLabelKind, *labelStep);
    if (labelsWritten && second.found) {
        const int8_t secondStep = *w.counter(secondKind == '4'                          ? 'W'
                                             : second.kind == '2' || second.kind == '3' ? 'V'
                                                                                        : 'U');
        Cursor at;
        if (cursorAt(w.list, run.r, &at)) {
            labelsWritten = writeLabel(w, &at, second, secondKind, secondStep);
        }
    }
    return labelsWritten;
}

/* A label letter alone before a number (T or D a telephone or direct line, F a fax, M a
 * mobile; printed without a full stop, so no label word spells it): a character with the
 * capital among its first candidates (a D is often read as 0), first on its line or apart
 * from what stands before it, and apart from the digit after it by a quarter of its height and
 * by more than twice the widest gap between that digit and the three after it. The number's
 * kind, 0 when the character is no such label. */
uint8_t loneLabelLetter(RECG *head, RECG *s, uint16_t *letter) {
    struct LabelLetter {
        uint16_t code;
        uint8_t kind;
    };
    static constexpr LabelLetter kLetters[] = {
        {sj::cap('T'), 'U'}, {sj::cap('D'), 'U'}, {kCapF, 'V'}, {sj::cap('M'), 'W'}};
    uint8_t kind = 0;
    for (int i = 0; i < s->candCount && i < 3 && kind == 0; ++i) {
        for (const LabelLetter &l : kLetters) {
            if (s->code[i] == l.code) {
                kind = l.kind;
                *letter = l.code;
            }
        }
    }
    if (kind == 0) return 0;
    RECG *digit = charAfter(s, head);
    while (digit != nullptr && isSpaceCode(firstCode(digit))) digit = charAfter(digit, head);
    if (digit == nullptr || !isFullDigit(firstCode(digit))) return 0;
    return standsApartAsLabel(s, s, digit, head) ? kind : 0;
}

/* The '7' character at c: its label and run found, the run classified and marked. *resume:
 * the last character given to a number (the walk goes on after it), else null. Returns false
 * when the walk stops. */
bool readNumberAt(PhoneFaxWalk &w, const Cursor &c, RECG **resume) {
    FLD *list = w.list;
    RECG *s = c.recg;
    RECG *head = c.recgHead;
    const bool horizontal = !c.vertical();
    *resume = nullptr;
    uint16_t letter = 0;
    if (const uint8_t lettered = horizontal ? loneLabelLetter(head, s, &letter) : 0) {
        mark(s, lettered == 'U' ? '1' : lettered == 'V' ? '2' : '4', *w.counter(lettered));
        s->outCode = letter;
        w.lettered = lettered;
        *resume = s;
        return true;
    }
    const uint8_t lettered = w.lettered;
    w.lettered = 0;
    NumberRun run;
    run.label = findLabel(list, head, s);
    const Label &label = run.label;
    run.kind = label.found ? label.number : 0;
    if (!label.found) checkUnlabelledRun(list, head, s, run);
    if (!label.found && run.kind == 0) run.kind = lettered;
    /* The run of the number. */
    run.r = label.found ? nth(s, head, label.covered) : s;
    run.n = run.r != nullptr && !run.refused ? measure(list, head, run.r, 0) : 0;
    if (!run.refused && run.r != nullptr) findNumberRun(w, head, s, horizontal, run);
    if (run.refused) return true;
    int n = run.n;
    RECG *start = run.taken ? nth(run.r, head, run.passed) : nullptr;
    if (!run.taken || start == nullptr) {
        clearReplacement(s, head, n);
        w.previous = '7';
        return true;
    }
    if (horizontal) {
        n = cutLongRun(w, head, c.line, start, n);
        n = repairRun(w, head, start, n, 0);
    }
    /* The classification. */
    int skip = 0, type = 0;
    int covered = classifyPhoneNumberRun(list, start, n, &skip, &type);
    if (covered <= 7) {
        const int span = (label.found ? label.covered : 0) + run.passed + n;
        RECG *x = s;
        for (int i = 0; i < span && x != nullptr; ++i, x = charAfter(x, head)) reset(x);
        w.previous = '7';
        return true;
    }
    if (n > 9) reclassifyBrackets(list, head, start, n, covered, skip, type);
    const int length = covered + skip >= n - 2 ? skip + covered : n;
    uint8_t secondKind = 0;
    const uint8_t kind = numberKind(w, head, s, run, type, &secondKind);
    /* The label words. */
    uint8_t firstLabelKind = 0;
    int8_t labelStep = 0;
    if (!writeLabels(w, c, run, secondKind, &firstLabelKind, &labelStep)) return false;
    RECG *x = start;
    for (int i = 0; i < skip && x != nullptr; ++i, x = charAfter(x, head)) {
        mark(x, firstLabelKind != 0 ? firstLabelKind : '8', labelStep);
        x->score = label.dist;
        x->outCode = firstCode(x);
    }
    /* The number. */
    int8_t *counter = w.counter(kind);
    const int8_t step = *counter;
    ++*counter;
    w.previous = kind;
    Cursor from;
    if (x == nullptr || !cursorAt(list, x, &from)) return false;
    const NumberEnd end = markNumber(w, from, length - skip, kind, step, label.dist);
    RECG *last = end.last;
    /* A bracket left open when an attribute word ended the number is closed. */
    if (end.openAfterWord && end.more) {
        if (RECG *closed = closeBracket(w, end, kind)) last = closed;
    }
    fillLine(head, onLine(last, head) ? last : nullptr, type);
    *resume = last;
    return true;
}

}  // namespace
}  // namespace eng

using namespace eng;

extern "C" int markPhoneFaxNumbers(FLD *list, ImageInfo *image) {
    Cursor c;
    if (!firstWalkChar(list, &c)) return 0;
    PhoneFaxWalk w{list, image};
    for (;;) {
        RECG *resume = nullptr; /* the walk goes on after this character */
        if (kindByte(c.recg) == '7' && !readNumberAt(w, c, &resume)) return 1;
        if (resume != nullptr && cursorAt(list, resume, &c)) {
            if (c.next() == 0) return 1;
            continue;
        }
        const int step = c.next();
        if (step == 0) return 1;
        if (step >= 2) {
            w.previous = '7';
            w.lettered = 0;
        }
    }
}
