/*
 * postal_codes_ksc.cpp: the postal code behind a postal label of a Korean card.
 *
 *   correctPostalCodes_KSC
 *
 * Behind 郵便番號, 우편번호, 郵便, 우편 or ⑨ the digits are repaired (read again, or cut in
 * halves) until at least six are counted, then the code is marked 'O' in two groups with the
 * separator between them (found, taken from a flat character, or made as a copy of a digit
 * with the code －). The label becomes '8'; every mark carries the running postal number.
 * The re-cut test's 0xA5B7, 0xA5C8 and 0xA5F3 are foreign codes kept as given.
 */
#include <algorithm>

#include "company_items_ksc.h"
#include "company_words_ksc.h"
#include "correction/correction.h"
#include "correction/correction_services.h"
#include "correction/correction_stage.h"
#include "correction/text_walk.h"
#include "enomen_correct.h"
#include "enomen_kinds.h"
#include "ksc_code_classes.h"
#include "ksc_correction.h"
#include "line_groups_ksc.h"

// The helpers in a namespace of their own: the builds compile their sources in unity batches.
namespace ksc_postal_codes {
namespace {

using namespace eng::kscwords;
using eng::charAfter;
using eng::Cursor;

// Only a record of kind '7' can start a label, so characters already marked '8' or 'O' are passed
// over when the walk meets them again.
constexpr uint8_t kFree = '7', kMark = '8', kPostal = 'O';
// The limits meet their boundary differently: a one-character label at exactly 1300 is still
// accepted, while a digit at exactly 1200 or a character at exactly 1500 is already repaired.
constexpr int16_t kLabelLimit = 1300;  /* a one-character label read worse is none */
constexpr int16_t kRepairLimit = 1200; /* a digit read this badly is read again */
constexpr int16_t kGroupLimit = 1500;  /* the same for the character behind the separator */
constexpr int32_t kDigitKinds = 5;     /* the kind set of the re-readings */
constexpr uint16_t kMinus = 0xA3AD, kOpen = 0xA3A8;

// Holds the list and page that the counting and repairing steps share. It owns neither, and a null
// page gives the services a null picture.
struct Walk {
    FLD *list;
    ImageInfo *page;

    CPict *pict() const { return page != nullptr ? &page->pict[0] : nullptr; }

    /* The numerals from start on its line (their digit codes written). */
    int count(RECG *head, RECG *start) const {
        // A null start counts as 0, so callers can pass the result of charAfter or nthAfter
        // unchecked. The kanji tally is required by the call and dropped here.
        int kanji = 0;
        return start == nullptr ? 0 : convertRecgRunToDigits(list, head, start, &kanji);
    }

    static bool isNumeral(RECG *r) {
        int index = -1;
        int16_t d = 0;
        return r != nullptr && r->candCount > 0 &&
               matchRecgToCodeTable(r, eng::kNumeralTable, 20, &index, &d) == 1 && index >= 0;
    }

    /* r read again around itself (kind set 5, limit its first distance), or cut in halves when
     * that fails: the record now at r's place (r may be freed). */
    RECG *repair(RECG *r, LINE_FLD *line) const {
        // The predecessor is remembered first because r may be freed below; its Np link is then
        // the only sure way to the record now at this place.
        RECG *before = r->Bp;
        const int32_t limit = r->candCount > 0 ? r->dist[0] : 0;
        if (before != nullptr && eng::correctionServices().rerecognizeAroundRecg(
                                     list, r, pict(), kDigitKinds, limit) == 1) {
            deleteRecg(r);
            return before->Np;
        }
        // Reached when the second reading fails or r has no predecessor. The outcome of the cut is
        // not tested: callers count the numerals again to learn whether it helped.
        RECG *pos = r;
        eng::correctionServices().trySplitRecgByGaps(&pos, pict(), line);
        return before != nullptr ? before->Np : pos;
    }

    static void clear(RECG *r) {
        setKindByte(r, kFree);
        setStepByte(r, 0);
        r->outCode = 0;
        r->score = 0;
    }
    // Sets kind and number only; the output code and score stay as they are, unlike in clear,
    // which resets all four.
    static void mark(RECG *r, int8_t number) {
        setKindByte(r, kPostal);
        setStepByte(r, number);
    }
};

// The size in the writing direction: height in vertical text, width in horizontal text.
int32_t along(const RECG *r, bool vertical) {
    return vertical ? r->box[3] - r->box[1] : r->box[2] - r->box[0];
}

}  // namespace
}  // namespace ksc_postal_codes

namespace eng {

// Walks the text once, and at each label counts and repairs the digits, marks the first group,
// settles the separator, then marks the second group. Returns 0 only for a null list; otherwise 1,
// also when the text ends midway or a step fails. A code that fails after its first group keeps
// those marks and uses up its number.
int correctPostalCodes_KSC(FLD *list, ImageInfo *page, int32_t) {
    namespace kp = ksc_postal_codes;
    using namespace kscwords;
    if (list == nullptr) return 0;
    kp::Walk walk{list, page};
    Cursor c;
    c.list = list;
    if (!firstWalkChar(list, &c)) return 1;
    int8_t number = 1;
    for (;;) {
        RECG *const r = c.recg;
        Word label;
        Place p;
        // A label must start on a free record, match the table, and have all its characters
        // reachable from r. The distance limit applies only to table rows of a single character,
        // as these are the easiest to match by chance.
        if (kindByte(r) != kp::kFree ||
            matchTable(list, r, &kPostalLabels[0][0], 5, 5, 0, &label) <= 0 ||
            (label.length == 1 && label.row[1] == 0 && label.dist > kp::kLabelLimit) ||
            !placeOf(list, r, &p) || nthAfter(r, p.head, label.length - 1) == nullptr) {
            if (c.next() == 0) return 1;
            continue;
        }
        RECG *const head = p.head;
        LINE_FLD *const line = p.c.line;
        const bool vertical = p.c.vertical();
        RECG *labelLast = r;
        // The label is marked before its digits are known; if too few follow, the marks are taken
        // back below. labelLast ends on the final label character, the anchor for finding the
        // digits.
        for (int i = 0; i < label.length; ++i) {
            RECG *q = nthAfter(r, head, i);
            setKindByte(q, kp::kMark);
            setStepByte(q, number);
            q->score = label.dist;
            q->outCode = firstCandidate(q);
            labelLast = q;
        }
        // Looked up afresh on each use, because a repair may free or replace the first digit. The
        // label's last record lies before everything repaired, so it stays a valid anchor.
        const auto digitsStart = [&] { return charAfter(labelLast, head); };
        int count = walk.count(head, digitsStart());
        if (count < 6) {
            // The repairs: the digits read badly, the bracket re-cut, the character where the
            // walk ended, a second run.
            RECG *ended = nullptr;
            const int before = count;
            // The bound is the count before any repair, while each digit is fetched by index
            // again, since repairs change the chain. A repair that leaves a run of 3 to 5 ends the
            // loop, that being a plausible first group.
            for (int i = 0; i < before; ++i) {
                RECG *d = nthAfter(digitsStart(), head, i);
                if (d == nullptr) break;
                if (d->candCount <= 0 || d->dist[0] < kp::kRepairLimit) continue;
                RECG *now = walk.repair(d, line);
                count = walk.count(head, digitsStart());
                if (count >= 3 && count <= 5) {
                    ended = now;
                    break;
                }
            }
            if (ended == nullptr) {
                RECG *behind = nthAfter(digitsStart(), head, count);
                // Two digits, an opening bracket and one of the three foreign codes are taken as a
                // misread digit and dash. The pair is cut again, and the record behind the digits
                // is looked up anew because the cut may replace it.
                if (count == 2 && behind != nullptr && firstCandidate(behind) == kp::kOpen) {
                    const uint16_t n = firstCandidate(charAfter(behind, head));
                    if (n == 0xA5B7 || n == 0xA5C8 || n == 0xA5F3) {
                        RECG *pos = behind;
                        resegmentPairWithMinus_KSC(&pos, walk.pict());
                        behind = nthAfter(digitsStart(), head, count);
                    }
                }
                ended = behind;
            }
            if (ended != nullptr) {
                walk.repair(ended, line);
                count = walk.count(head, digitsStart());
            }
            // Adds the run behind one skipped character, normally the separator. With 123-456 the
            // first run gives 3, index 4 is the digit 4, and the total becomes 6.
            if (count < 6) {
                count += walk.count(head, nthAfter(digitsStart(), head, count + 1));
            }
        }
        // Two digits or fewer make no postal code: label and digits are freed again, and the walk
        // resumes one character behind the label's start. The number is not advanced, so the next
        // label reuses it.
        if (count <= 2) {
            RECG *q = r;
            for (int i = 0; i < label.length + count && q != nullptr; ++i, q = charAfter(q, head)) {
                kp::Walk::clear(q);
            }
            if (!cursorAt(list, r, &c) || c.next() == 0) return 1;
            continue;
        }
        // The first group.
        Cursor g;
        if (!cursorAt(list, digitsStart(), &g)) return 1;
        int moved = 1;
        bool lineChanged = false, fieldChanged = false, textEnded = false;
        // Marks characters until one does not belong to the group, or the cursor leaves the line.
        // On leaving, g stands on the first character of the next line, which is then examined as
        // the separator.
        for (;;) {
            RECG *q = g.recg;
            RECG *next = charAfter(q, g.recgHead);
            bool takes = true;
            if (CheckMiddleCode(list, q) == 1) {
                const int32_t extent = vertical ? g.line->box[2] - g.line->box[0] + 1
                                                : g.line->box[3] - g.line->box[1] + 1;
                // A dash-like character normally ends the group. It is taken into the group only
                // if a level stroke follows and it spans at least half the line's thickness: with
                // a line box from 0 to 40 the extent is 41, so 20 is enough.
                takes = eng::ks::isLevelStroke(firstCandidate(next)) &&
                        kp::along(q, vertical) >= extent / 2;
            } else if (!kp::Walk::isNumeral(q)) {
                // A character that is no numeral is still taken as a misread digit when nothing
                // follows it or at least two numerals do.
                takes = next == nullptr || walk.count(g.recgHead, next) >= 2;
            }
            if (!takes) break;
            kp::Walk::mark(q, number);
            moved = g.next();
            if (moved == 0) {
                textEnded = true;
                break;
            }
            if (moved >= 2) {
                lineChanged = true;
                fieldChanged = moved >= 3;
                break;
            }
        }
        if (textEnded) return 1;
        (void)lineChanged;
        // The separator.
        RECG *sep = g.recg;
        RECG *const sepHead = g.recgHead;
        const auto goOnAt = [&](RECG *at) { return cursorAt(list, at, &c); };
        bool haveSeparator = CheckMiddleCode(list, sep) == 1;
        if (!haveSeparator) {
            // Without a dash, a short find is abandoned: a one-character label with 3 digits gives
            // 4 and stops, a two-character label with 3 digits gives 5 and goes on. The walk
            // resumes on sep itself, which may start another label.
            if (label.length + count < 5 || fieldChanged) {
                ++number;
                if (!goOnAt(sep)) return 1;
                continue;
            }
            const int32_t w = sep->box[2] - sep->box[0], h = sep->box[3] - sep->box[1];
            // Flat means a height under six tenths of the width: at width 20 the limit is 12, so
            // 11 is flat and 12 is not.
            const bool flat = h < 6 * w / 10;
            if (!kp::Walk::isNumeral(sep)) {
                // An unknown character passes as the separator only if it is flat and at least
                // three numerals follow it.
                if (!(flat && walk.count(sepHead, charAfter(sep, sepHead)) >= 3)) {
                    ++number;
                    if (!goOnAt(sep)) return 1;
                    continue;
                }
            } else if (!flat) {
                // The loop above takes every numeral it meets that is not dash-like, so one
                // standing here was reached by a line change. It is kept as a digit of the code,
                // and a separator record is made behind it.
                RECG *digit = sep;
                RECG *copy = digit;
                if (insertRecgCopyWithCode(&copy, kp::kMinus) != 1) return 1;
                RECG *behindCopy = charAfter(copy, sepHead);
                if (behindCopy != nullptr) {
                    // The new record needs room of its own. If the character behind is narrower
                    // than the digit, the digit gives up its right half: a box from 100 to 120 is
                    // cut to end at 110 and the copy starts at 111. Otherwise the room comes from
                    // the character behind.
                    if (behindCopy->box[2] - behindCopy->box[0] < w) {
                        const int32_t cut = digit->box[0] + w / 2;
                        copy->box[0] = cut + 1;
                        digit->box[2] = cut;
                    } else {
                        copy->box[2] =
                            copy->box[0] + (behindCopy->box[2] - behindCopy->box[0] + 1) / 2;
                        behindCopy->box[0] = copy->box[2] + 1;
                    }
                }
                kp::Walk::mark(digit, number);
                sep = copy;
            }
            haveSeparator = true;
        }
        // The second group.
        RECG *first = charAfter(sep, sepHead);
        int group = walk.count(sepHead, first);
        // Counts again after a repair. If the run is still under two, one unread character is
        // allowed at its head and counted as a digit: two numerals behind it give 3, none gives 0.
        const auto recount = [&]() {
            RECG *now = charAfter(sep, sepHead);
            const int n = walk.count(sepHead, now);
            if (n >= 2) return n;
            const int more = walk.count(sepHead, charAfter(now, sepHead));
            return 1 + more >= 2 ? 1 + more : 0;
        };
        if (group < 2) {
            RECG *nextChar = first != nullptr ? charAfter(first, sepHead) : nullptr;
            const int nextRun = walk.count(sepHead, nextChar);
            if (first == nullptr) {
                group = 0;
            } else if (nextRun >= 2 && group == 0) {
                // Two dash pieces are joined when the gap exceeds neither width. Pieces at 100 to
                // 110 and 114 to 126 have a gap of 4, so sep grows to 100 to 126 and the second is
                // deleted.
                const int32_t gap = first->box[0] - sep->box[2];
                if (CheckMiddleCode(list, first) == 1 && gap <= first->box[2] - first->box[0] &&
                    gap <= sep->box[2] - sep->box[0]) {
                    for (int i = 0; i < 2; ++i) sep->box[i] = std::min(sep->box[i], first->box[i]);
                    for (int i = 2; i < 4; ++i) sep->box[i] = std::max(sep->box[i], first->box[i]);
                    deleteRecg(first);
                    group = walk.count(sepHead, charAfter(sep, sepHead));
                } else if (first->candCount > 0 && first->dist[0] >= kp::kGroupLimit) {
                    walk.repair(first, sepHead == head ? line : g.line);
                    group = recount();
                } else {
                    group = 0;
                }
            } else if (group == 1 && nextRun == 0 && nextChar != nullptr) {
                if (nextChar->candCount > 0 && nextChar->dist[0] >= kp::kGroupLimit) {
                    walk.repair(nextChar, g.line);
                    group = recount();
                } else {
                    group = 0;
                }
            } else {
                group = 0;
            }
        }
        // The separator is marked only now, once a second group of at least two is certain. The
        // walk then resumes behind the last marked digit.
        if (group >= 2) {
            kp::Walk::mark(sep, number);
            RECG *q = charAfter(sep, sepHead);
            RECG *last = sep;
            for (int i = 0; i < group && q != nullptr; ++i, q = charAfter(q, sepHead)) {
                kp::Walk::mark(q, number);
                last = q;
            }
            ++number;
            if (!goOnAt(last) || c.next() == 0) return 1;
            continue;
        }
        // With a single numeral behind it, the separator is released as ordinary text. The first
        // group keeps its marks, so the number still advances.
        if (walk.count(sepHead, charAfter(sep, sepHead)) == 1) {
            sep->outCode = 0;
            sep->score = 0;
            setKindByte(sep, kp::kFree);
        }
        ++number;
        if (!goOnAt(sep) || c.next() == 0) return 1;
    }
}

}  // namespace eng
