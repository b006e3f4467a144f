/*
 * latin_line_repairs.cpp: letter by letter repairs of a Latin line.
 *
 *   Letters      isLetterOfCase, isCaseAmbiguousLetter, fixLetterCaseInLine,
 *                capitaliseWordStart
 *   Widths       meanLineCharWidth
 *   Spaces       removeNarrowSpaces, insertGapSpaces
 *   Words        restoreMatchedWordCodes
 *
 * Small print merges and splits letters and spaces: narrow spaces are removed, missing ones
 * inserted where the gap is wide, and the letters inside a word take the case of its
 * majority (by their height and where their top lies).
 */
#include "enomen.h"
#include "correction.h"
#include "correction_services.h"
#include "enomen_kinds.h"
#include "correction/line_correction_stage.h"
#include "line_steps.h"
#include "correction/correction_stage.h"
#include "classifiers/classifiers_stage.h"

namespace {

using namespace eng;

// Holds for Shift JIS full-width letters: Ａ is 0x8260 and ａ 0x8281. Each use below first tests
// that the code is a capital or a small letter, as the offset means nothing for other codes.
constexpr int kCaseOffset = 0x21; /* a small letter is its capital + 0x21 */

bool isLetter(uint16_t code) {
    return isFullCapital(code) || isFullSmall(code);
}

// The top of recg lies within the top tenth of the line.
bool topInTopTenth(const RECG *recg, const LINE_FLD *line) {
    // Smaller box[1] is higher: in a line with top 100 and height 40 the limit is 104, so a top of
    // 103 passes and 104 does not.
    return recg->box[1] < line->box[1] + 0.1 * lineHeight(line);
}

void changeCode(RECG *recg, uint16_t code) {
    SetCand(recg, code);
    recg->outCode = code;
}

bool endsWord(uint16_t code) {
    return code == sj::kSpace || code == sj::kFwComma;
}

// Counts and corrects the case of the letters from q to the next full-width space.
void fixCaseFrom(LINE_FLD *line, RECG *q) {
    // A line height of 40 gives 13: a mark 12 high is too low for a letter, one 13 high is kept.
    const int32_t third = static_cast<int16_t>(lineHeight(line)) / 3;
    int capitals = 0, smalls = 0;
    for (RECG *r = q; r != nullptr && firstCode(r) != sj::kSpace; r = charAfter(r, line->Rrp)) {
        uint16_t code = firstCode(r);
        if (!isLetter(code)) continue;
        if (recgHeight(r) < third) {
            // Too low for a letter: the first other reading that is no letter.
            for (int i = 1; i < r->candCount && i < 10; ++i) {
                // If all the other readings are letters too, the code stays and still counts
                // below.
                if (!isLetter(r->code[i])) {
                    changeCode(r, r->code[i]);
                    break;
                }
            }
            // Read again because a replaced mark must not vote for either case.
            code = firstCode(r);
        }
        if (isFullCapital(code)) ++capitals;
        if (isFullSmall(code)) ++smalls;
    }
    // A tie gives no majority, so the case stays as read; marks replaced in the loop above keep
    // their new code.
    if (capitals == smalls) return;
    for (RECG *r = q; r != nullptr && firstCode(r) != sj::kSpace; r = charAfter(r, line->Rrp)) {
        const uint16_t code = firstCode(r);
        // ｌ is not among the ambiguous letters but must pass here, since it is confused with Ｉ.
        if (!isCaseAmbiguousLetter(code) && code != sj::small('l')) continue;
        if (capitals > smalls) {
            if (code == sj::small('l')) {
                changeCode(r, sj::cap('I'));
            } else if (isFullSmall(code) && topInTopTenth(r, line)) {
                changeCode(r, static_cast<uint16_t>(code - kCaseOffset));
            }
        } else if (isFullCapital(code) && !topInTopTenth(r, line)) {
            // Must come before the Ｉ test: an Ｉ whose top lies low becomes ｉ here, and only a tall
            // one goes on to become ｌ.
            changeCode(r, static_cast<uint16_t>(code + kCaseOffset));
        } else if (code == sj::cap('I')) {
            // A tall bar inside a word of small letters is ｌ (Ｐｌａｎｎｉｎｇ read as
            // ＰＩａｎｎｉｎｇ), as ｌ becomes Ｉ in a word of capitals.
            changeCode(r, sj::small('l'));
        }
    }
}

// The characters form a ring whose head Rrp is no character itself; a cell without candidates ends
// the walk as well.
int lineCharCount(const LINE_FLD *line) {
    int n = 0;
    for (const RECG *r = line->Rrp->Np; r != line->Rrp && r->candCount > 0; r = r->Np) ++n;
    return n;
}

}  // namespace

// An unknown selector gives -1, which is also true in a plain condition, so compare the result
// with 1.
int isLetterOfCase(uint16_t code, char selector) {
    if (selector == 'c') return isFullCapital(code) ? 1 : 0;
    if (selector == 's') return isFullSmall(code) ? 1 : 0;
    return -1;
}

// Takes either case by folding to the capital first: ｃ 0x8283 becomes 0x8262, which the switch
// sees as 'C' and accepts, while ａ ends as 'A' and gives 0.
int isCaseAmbiguousLetter(uint16_t code) {
    if (isFullSmall(code)) code = static_cast<uint16_t>(code - kCaseOffset);
    if (!isFullCapital(code)) return 0;
    switch (code - sj::kCapA + 'A') {
        case 'C':
        case 'I':
        case 'J':
        case 'K':
        case 'O':
        case 'P':
        case 'S':
        case 'U':
        case 'V':
        case 'W':
        case 'X':
        case 'Y':
        case 'Z':
            return 1;
        default:
            return 0;
    }
}

void fixLetterCaseInLine(LINE_FLD *line) {
    if (line == nullptr || line->Rrp == nullptr) return;
    bool wordStart = true;
    for (RECG *r = line->Rrp->Np; r != line->Rrp && r->candCount > 0; r = r->Np) {
        const uint16_t code = firstCode(r);
        if (endsWord(code)) {
            wordStart = true;
            continue;
        }
        // A word's first letter is passed over, as its capital says nothing about the rest. The
        // majority is taken anew from each later letter to the word's end, on codes that earlier
        // calls may have changed.
        if (!wordStart && isLetter(code)) fixCaseFrom(line, r);
        wordStart = false;
    }
}

void capitaliseWordStart(LINE_FLD *line, RECG *c) {
    RECG *before = charBefore(c, line->Rrp);
    const uint16_t now = firstCode(c);
    if ((before == nullptr || firstCode(before) == sj::kSpace) && isFullSmall(now)) {
        RECG *n1 = charAfter(c, line->Rrp);
        RECG *n2 = n1 != nullptr ? charAfter(n1, line->Rrp) : nullptr;
        // Tested apart because ｌ is not an ambiguous letter: before ｓｔ it is the digit of １ｓｔ,
        // otherwise it becomes Ｉ whatever its height.
        if (now == sj::small('l')) {
            SetCand(c, firstCode(n1) == sj::small('s') && firstCode(n2) == sj::small('t')
                           ? sj::kDigit1
                           : sj::cap('I'));
        } else if (isCaseAmbiguousLetter(now) && topInTopTenth(c, line)) {
            SetCand(c, static_cast<uint16_t>(now - kCaseOffset));
        }
    }
}

// Separators are left out of the mean, which is cut to a whole number: widths 10, 11 and 11 give
// 10. A result of 0 can mean that nothing was measured, so test it before dividing.
int meanLineCharWidth(LINE_FLD *line) {
    if (line == nullptr || line->Rrp == nullptr) return 0;
    long sum = 0;
    int count = 0;
    for (RECG *r = line->Rrp->Np; r != line->Rrp && r->candCount > 0; r = r->Np) {
        if (indexOfSeparatorCode(firstCode(r)) != 0) continue;
        sum += recgWidth(r);
        ++count;
    }
    return count > 0 ? static_cast<int>(static_cast<double>(sum) / count) : 0;
}

int removeNarrowSpaces(LINE_FLD *line) {
    if (line == nullptr || line->Rrp == nullptr || lineCharCount(line) < 2) return 0;
    long sum = 0;
    int count = 0;
    // Starts at the second character so that r->Bp is a character and not the ring's head.
    for (RECG *r = line->Rrp->Np->Np; r != line->Rrp && r->candCount > 0; r = r->Np) {
        if (firstCode(r) == sj::kSpace || firstCode(r->Bp) == sj::kSpace) continue;
        const int gap = r->box[0] - r->Bp->box[2];
        // Overlapping boxes would pull the mean down.
        if (gap < 0) continue;
        sum += gap;
        ++count;
    }
    if (count == 0) return 0;
    const double mean = static_cast<double>(sum) / count;
    for (RECG *r = line->Rrp->Np; r != line->Rrp && r->candCount > 0;) {
        RECG *next = r->Np;
        // With a mean gap of 3 the limit is 4.5: a space measuring 4 goes, one measuring 5 stays.
        // Behind a digit a space goes at any width.
        if (firstCode(r) == sj::kSpace && (r->box[2] - r->box[0] < 1.5 * mean ||
                                           (r->Bp != line->Rrp && isFullDigit(firstCode(r->Bp))))) {
            unlinkAndFreeRecg(r);
        }
        r = next;
    }
    return 1;
}

// Finds the word in the output codes, ignoring case and passing over spaces. Where a match took in
// a space, characters whose output differs from their reading get the reading back and become
// undetermined again; other matches stay as they are.
void restoreMatchedWordCodes(LINE_FLD *line, const uint16_t *word, int length) {
    if (line == nullptr || line->Rrp == nullptr || word == nullptr) return;
    int n = 0;
    while (n < length && word[n] != 0) ++n;
    if (n == 0) return;
    const auto folded = [](uint16_t code) {
        return isFullCapital(code) ? static_cast<uint16_t>(code + kCaseOffset) : code;
    };
    RECG *r = line->Rrp->Np;
    while (r != line->Rrp && r->candCount > 0) {
        // At least n characters from r.
        int remaining = 0;
        for (RECG *t = r; t != line->Rrp && t->candCount > 0 && remaining < n; t = t->Np) {
            ++remaining;
        }
        // Later starts have even fewer characters left, so the search can end.
        if (remaining < n) return;
        int k = 0;
        bool space = false;
        RECG *t = r;
        for (; t != line->Rrp && t->candCount > 0 && k < n; t = t->Np) {
            if (firstCode(t) == sj::kSpace) {
                space = true;
                continue;
            }
            if (folded(t->outCode) != folded(word[k])) break;
            ++k;
        }
        if (k < n) {
            r = r->Np;
            continue;
        }
        if (space) {
            for (RECG *u = r; u != t; u = u->Np) {
                if (firstCode(u) == sj::kSpace) continue;
                if (u->outCode != firstCode(u)) {
                    u->outCode = firstCode(u);
                    setKindByte(u, KIND_UNDETERMINED);
                }
            }
        }
        // Goes on behind the match, so matches never overlap.
        r = t;
    }
}

int insertGapSpaces(LINE_FLD *line, ImageInfo *image) {
    if (line == nullptr || line->Rrp == nullptr || image == nullptr) return 0;
    long sum = 0;
    int pairs = 0, chars = 0;
    for (RECG *r = line->Rrp->Np; r != line->Rrp && r->candCount > 0; r = r->Np) {
        // Spaces inserted below carry distance 0, so a line that already holds one is not worked
        // on again.
        if (firstCode(r) == sj::kSpace && r->dist[0] == 0) return 0;
        if (indexOfSeparatorCode(firstCode(r)) == 0) ++chars;
        RECG *next = r->Np;
        if (next != line->Rrp && next->candCount > 0) {
            // Box edges are inclusive: a right edge of 20 and a left edge of 26 leave 5 free
            // columns. Overlaps count as negative here, unlike in removeNarrowSpaces.
            sum += next->box[0] - r->box[2] - 1;
            ++pairs;
        }
    }
    if (chars == 0 || sum <= 0 || pairs == 0) return 0;
    const int16_t mean = static_cast<int16_t>(sum / pairs);
    for (RECG *r = line->Rrp->Np; r != line->Rrp && r->candCount > 0; r = r->Np) {
        RECG *next = r->Np;
        if (next == line->Rrp || next->candCount <= 0) break;
        // Gaps of 2, 3, 3 and 12 have the mean 5, so only the 12 exceeds the limit of 10.
        if (next->box[0] - r->box[2] - 1 <= 2 * mean) continue;
        RECG *gap = allocRecg();
        if (gap == nullptr) return ENG_ERR_MEMORY;
        setRecgBox(gap, r->box[2] + 1, r->box[1], next->box[0] - 1, next->box[3]);
        const int status = correctionServices().recogCharBox(&image->pict[0], gap, line, 1);
        if (status <= 0) {
            // The cell is not linked yet and must be freed here; spaces inserted earlier stay in
            // the line.
            freeRecg(gap);
            return status;
        }
        // Only an empty result is made a space; a character recognised in the gap is kept.
        if (gap->candCount <= 0) setFirstCode(gap, sj::kSpace, 0);
        gap->dist[0] = 0;
        gap->PASS = r->PASS;
        // Kind and step come from the left neighbour, so the new cell does not split a field
        // already marked.
        setKindByte(gap, kindByte(r));
        setStepByte(gap, stepByte(r));
        gap->outCode = firstCode(gap);
        gap->score = 0;
        gap->Bp = r;
        gap->Np = next;
        r->Np = gap;
        next->Bp = gap;
        // Steps onto the new cell, so the next gap measured is the one behind next.
        r = gap;
    }
    return 1;
}
