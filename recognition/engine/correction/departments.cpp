/*
 * departments.cpp: the department line, found by its department word and, on Latin cards,
 * repaired letter by letter.
 *
 *   markDepartmentRuns, splitMisreadIvi, splitTrailingPeriod
 *
 * A department word (営業部, Ｄｉｖｉｓｉｏｎ, Ｄｅｐｔ．) that starts or ends its line, or
 * stands well apart before a title or department, makes its line the department (kind 'E').
 * Department names are small print: on Latin cards merged letters are split again (the M of
 * ＤＭｓｉｏｎ), a full stop is split off an abbreviation and spaces and letter case are
 * repaired (latin_line_repairs.cpp).
 */
#include <algorithm>
#include <iterator>

#include "correction.h"
#include "correction_services.h"
#include "engine_state.h"
#include "enomen.h"
#include "enomen_kinds.h"
#include "correction/line_correction_stage.h"
#include "enomen_lists.h"
#include "line_steps.h"
#include "org_words.h"
#include "correction/correction_stage.h"

namespace {

using namespace eng;

using eng::sj::kHon;

constexpr uint16_t kBu = 0x9594; /* 部 */
/* Rows of the long Latin department words that are abbreviations: Ｄｅｐｔ Ｄｉｖ Ｓｅｃｔ
 * Ｓｅｃ. */
constexpr int kAbbreviationRows[] = {12, 14, 18, 20};
constexpr int kMergedDivision = 0; /* ＤＭｓｉｏｎ of kMergedLetterWords */
constexpr uint16_t kLongVowelMark = 0x815B; /* ー */

bool isKanjiDigit(uint16_t code) {
    return isFullDigit(code) || isKanjiNumeral(code) || code == sj::kMaru;
}

bool hasNoKanaOrKanji(const uint16_t *word, int slots) {
    for (int i = 0; i < slots && word[i] != 0; ++i) {
        if (word[i] >= 0x829F) return false;
    }
    return true;
}

// The gap parameter of the line raised to the largest gap between the covered characters.
int wordGap(const LINE_FLD *line, RECG *first, int covered, bool vertical) {
    int gap = line->lineWord[3];
    RECG *r = first;
    for (int i = 1; i < covered; ++i) {
        RECG *next = charAfter(r, line->Rrp);
        if (next == nullptr) break;
        gap = std::max(gap, vertical ? next->box[1] - r->box[3] : next->box[0] - r->box[2]);
        r = next;
    }
    return gap;
}

// The abbreviations Ｄｅｐｔ, Ｄｉｖ, Ｓｅｃｔ and Ｓｅｃ get their full stop.
void fixAbbreviationStops(FLD *list, LINE_FLD *line, ImageInfo *image) {
    for (RECG *c = line->Rrp->Np; c != line->Rrp && c->candCount > 0; c = c->Np) {
        int index = 0, covered = 0;
        int16_t dist = 0x7FFF;
        if (findBestTableWord(list, c, &kLongLatinDeptWords[0][0], kLongLatinDeptRows, 12, &index,
                              &dist, &covered, 1) == 0 ||
            std::find(std::begin(kAbbreviationRows), std::end(kAbbreviationRows), index) ==
                std::end(kAbbreviationRows)) {
            continue;
        }
        RECG *last = charOnLine(c, line->Rrp, codeCount(kLongLatinDeptWords[index], 12) - 1);
        if (last == nullptr) continue;
        RECG *after = charAfter(last, line->Rrp);
        if (after != nullptr && firstCode(after) == sj::kFwComma) SetCand(after, sj::kPeriod);
        if ((after == nullptr || firstCode(after) != sj::kPeriod) &&
            firstCode(last) != sj::kPeriod) {
            splitTrailingPeriod(&last, image);
        }
        c = last;
    }
}

// The repairs of one character of a Latin department line before it is marked; r may be
// replaced (the reference then points at the first new character).
void repairChar(FLD *list, LINE_FLD *line, RECG **r, ImageInfo *image, int meanWidth,
                bool *mergedFound) {
    if (japaneseAddressFlag == 1 && !*mergedFound) {
        int index = 0, covered = 0;
        int16_t dist = 0x7FFF;
        if (findBestTableWord(list, *r, &kMergedLetterWords[0][0], 2, 6, &index, &dist, &covered,
                              0) != 0) {
            *mergedFound = true;
            RECG *m = charAfter(*r, line->Rrp);
            if (index == kMergedDivision && m != nullptr) splitMisreadIvi(&m, image);
        }
    }
    RECG *c = *r;
    const uint16_t code = firstCode(c);
    if ((code == sj::cap('E') || code == sj::cap('S') || code == sj::cap('Z')) &&
        recgWidth(c) < meanWidth / 2.0) {
        for (int i = 1; i < c->candCount && i < 10; ++i) {
            const uint16_t k = c->code[i];
            if (k == sj::kDigit1 || k == sj::cap('I') || k == sj::small('i') ||
                k == sj::small('l')) {
                SetCand(c, k);
                break;
            }
        }
    }
    capitaliseWordStart(line, c);
    if (c->candCount > 0 && c->dist[0] == 0) {
        SetCand(c, sj::kSpace);
        c->outCode = sj::kSpace;
    }
}

// Writes the department word found at s on its line: the line to go on with (a line read
// again replaces the old one), null when the list lost it.
LINE_FLD *writeDeptWord(FLD *list, Cursor *s, const TableWordMatch &m, ImageInfo *image) {
    const int n = codeCount(m.word, m.slots);
    if (hasNoKanaOrKanji(m.word, m.slots)) {
        LINE_FLD *line = s->line;
        // A department word corrects look-alikes only: Accounts read into Accounting would
        // leave Accountsng.
        if (correctionServices().rerecognizeLineWithCodes(list, line, &image->pict[0], m.word, n,
                                                          nullptr, 0, KIND_DEPARTMENT, 2) == 1 &&
            line->Np != nullptr && line->Np != s->lineHead) {
            LINE_FLD *fresh = line->Np;
            deleteLineFld(line);
            return fresh;
        }
        return line;
    }
    // 営業三部: a numeral in the place of 本 keeps its own reading.
    RECG *third = n == 4 && m.word[2] == kHon && m.word[3] == kBu
                      ? charOnLine(s->recg, s->recgHead, 2)
                      : nullptr;
    const bool keepThird = third != nullptr && isKanjiDigit(firstCode(third));
    Cursor w = *s;
    LINE_FLD *line = s->line;
    // Only characters that can stand for the word's codes take them (技術開発部 stays).
    applyWordAtPosition(list, &w.fld, &w.lineHead, &w.line, &w.recg, m.word, m.slots,
                        KIND_DEPARTMENT, m.dist, 1, 2);
    if (keepThird) third->outCode = firstCode(third);
    return line;
}

}  // namespace

int splitMisreadIvi(RECG **recg, ImageInfo *image) {
    RECG *r = *recg;
    int32_t box[4] = {r->box[0], r->box[1], r->box[2], r->box[3]};
    clipToPage(box, image);
    const int32_t g = box[2] - box[0] + 1;
    const int32_t cuts[4] = {box[0], box[0] + g / 6, box[0] + 5 * g / 6, box[2]};
    RECG *parts[3];
    if (!takeRecgs(parts, 3)) return ENG_ERR_MEMORY;
    for (int i = 0; i < 3; ++i) {
        setRecgBox(parts[i], i == 0 ? cuts[0] : cuts[i] + 1, box[1], cuts[i + 1], box[3]);
        const int status = readPart(parts[i], image, nullptr);
        if (status != 1 || parts[i]->candCount <= 0 || parts[i]->dist[0] >= 1800) {
            for (RECG *p : parts) freeRecg(p);
            return status != 1 ? status : 1;
        }
    }
    // The case of the four characters after the M decides ＩＶＩ or ｉｖｉ.
    int capitals = 0, smalls = 0;
    RECG *t = r->Np;
    for (int i = 0; i < 4 && t != nullptr && t->candCount > 0; ++i, t = t->Np) {
        if (isFullCapital(firstCode(t))) ++capitals;
        if (firstCode(t) >= sj::kSmallA && firstCode(t) <= sj::kSmallZ) ++smalls;
    }
    const bool upper = smalls < capitals;
    const uint16_t codes[3] = {upper ? sj::cap('I') : sj::small('i'),
                               upper ? sj::cap('V') : sj::small('v'),
                               upper ? sj::cap('I') : sj::small('i')};
    for (int i = 0; i < 3; ++i) {
        setFirstCode(parts[i], codes[i], parts[i]->dist[0]);
        setKindByte(parts[i], KIND_DEPARTMENT);
        setStepByte(parts[i], 1);
        parts[i]->PASS = 10;
        parts[i]->outCode = parts[i]->code[0];
        parts[i]->score = parts[i]->dist[0];
    }
    replaceByParts(r, parts, 3);
    *recg = parts[0];
    return 1;
}

int splitTrailingPeriod(RECG **recg, ImageInfo *image) {
    RECG *r = *recg;
    int32_t box[4] = {r->box[0], r->box[1], r->box[2], r->box[3]};
    clipToPage(box, image);
    if (box[2] <= box[0]) return 1;
    RECG *parts[2];
    if (!takeRecgs(parts, 2)) return ENG_ERR_MEMORY;
    setRecgBox(parts[0], box[0], box[1], box[2] - 1, box[3]);
    setRecgBox(parts[1], box[2], box[1], box[2], box[3]);
    for (RECG *p : parts) {
        const int status = readPart(p, image, nullptr);
        if (status != 1) {
            for (RECG *q : parts) freeRecg(q);
            return status;
        }
    }
    const uint16_t first = firstCode(r);
    const int16_t firstDist = r->candCount > 0 ? r->dist[0] : 0;
    setFirstCode(parts[0], first, firstDist);
    setFirstCode(parts[1], sj::kPeriod, firstDist);
    for (RECG *p : parts) {
        setKindByte(p, kindByte(r));
        setStepByte(p, stepByte(r));
    }
    parts[0]->outCode = first;
    parts[0]->score = firstDist;
    parts[1]->outCode = sj::kPeriod;
    parts[1]->score = parts[1]->dist[0];
    replaceByParts(r, parts, 2);
    *recg = parts[0];
    return 1;
}

// Whether the characters from first up to (not including) stop are one Latin word: letters
// only, no space, and no gap between two of them as wide as half a letter's height.
int isOneLatinWord(RECG *first, const RECG *stop, const RECG *head) {
    int n = 0;
    for (RECG *r = first; r != nullptr && r != stop; r = charAfter(r, head), ++n) {
        const uint16_t c = firstCode(r);
        if (!isFullCapital(c) && !isFullSmall(c)) return 0;
        RECG *next = charAfter(r, head);
        if (next != nullptr && next != stop &&
            2 * (next->box[0] - r->box[2]) >= r->box[3] - r->box[1] + 1) {
            return 0;
        }
    }
    return n >= 2 ? 1 : 0;
}

namespace {

// Whether a word of the table lies wholly among the characters from first up to (not
// including) stop on the line of head.
bool holdsLatinWord(FLD *list, RECG *first, const RECG *stop, const RECG *head,
                    const uint16_t *table, int rows, int width) {
    // The matcher lets a word take the separators after it (Ｒｅｓｅａｒｃｈｅｒ，　): a word
    // whose covered run reaches stop holds there when it passes stop over separators only.
    const auto endsBeforeStop = [&](RECG *r, int covered) {
        bool past = false;
        int n = 0;
        for (RECG *q = r; q != nullptr && n < covered; q = charAfter(q, head), ++n) {
            past = past || q == stop;
            if (past && indexOfSeparatorCode(firstCode(q)) == 0) return false;
        }
        return true;
    };
    for (RECG *r = first; r != nullptr && r != stop; r = charAfter(r, head)) {
        int index = 0, covered = 0;
        int16_t dist = 0x7FFF;
        if (findBestTableWord(list, r, table, rows, width, &index, &dist, &covered, 0) != 0 &&
            covered > 0 && endsBeforeStop(r, covered)) {
            return true;
        }
    }
    return false;
}

// A Latin title and department on one line parted by a comma ("Researcher, Overseas Sales
// Div.", "Representative, Accounting Dept."): the title step or the department step took the
// whole line, or the title its first part only. When the characters after the first comma
// hold a department word and those before it are the title, hold a title word, or are one
// Latin word that holds no department word (a title longer than the table's words), the part
// before becomes 'D', the comma '8' and the part after 'E'.
void splitTitleAndDepartmentAtComma(FLD *list) {
    for (FLD *f = list->Np; f != list; f = f->Np) {
        if (f->mode.areaType == kPictureArea || f->Lp == nullptr || f->mode.letterDir == 1 ||
            f->mode.letterDir == 3) {
            continue;
        }
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            RECG *head = l->Rrp;
            if (head == nullptr || head->Np == head) continue;
            RECG *comma = nullptr;
            bool titleBefore = true, open = true;
            for (RECG *r = head->Np; r != nullptr; r = charAfter(r, head)) {
                const uint8_t k = kindByte(r);
                if (k != KIND_TITLE && k != KIND_DEPARTMENT && k != KIND_UNDETERMINED &&
                    k != KIND_DROP) {
                    open = false;
                    break;
                }
                if (comma == nullptr && firstCode(r) == sj::kFwComma) {
                    comma = r;
                } else if (comma == nullptr && k != KIND_TITLE) {
                    titleBefore = false;
                }
            }
            if (!open || comma == nullptr || comma == head->Np) continue;
            RECG *afterComma = charAfter(comma, head);
            if (afterComma == nullptr ||
                !holdsLatinWord(list, afterComma, nullptr, head, &kLongLatinDeptWords[0][0],
                                japaneseAddressFlag == 1 ? kLongLatinDeptRows : 8, 12) ||
                !(titleBefore ||
                  holdsLatinWord(list, head->Np, comma, head, &kLatinTitleWords[0][0],
                                 kLatinTitleRows, 11) ||
                  (isOneLatinWord(head->Np, comma, head) &&
                   !holdsLatinWord(list, head->Np, comma, head, &kLongLatinDeptWords[0][0],
                                   kLongLatinDeptRows, 12)))) {
                continue;
            }
            uint8_t kind = KIND_TITLE;
            for (RECG *r = head->Np; r != nullptr; r = charAfter(r, head)) {
                if (r == comma) {
                    markChar(r, KIND_DROP, 1);
                    kind = KIND_DEPARTMENT;
                    continue;
                }
                markChar(r, kind, 1);
            }
        }
    }
}

// A department ending that starts its line and runs on, without a word gap, into a title
// word that ends the line (グループ + リーダー, チーム + リーダー) is no department: the
// line is one compound title. A trailing long-vowel mark the title table leaves out
// (リーダ for リーダー) may close the line.
bool startsCompoundTitle(FLD *list, RECG *first, RECG *last, const LINE_FLD *line,
                         const RECG *head, int covered, bool vertical, int language) {
    // Only a katakana ending (グループ, チーム, ユニット): a department written out in kanji
    // (営業部マネージャー) is left to the steps that split a department from its title.
    const uint16_t end = firstCode(last);
    if (!(end >= 0x8340 && end <= 0x8396) && end != kLongVowelMark) return false;
    RECG *after = charAfter(last, head);
    if (after == nullptr || kindByte(after) != KIND_UNDETERMINED) return false;
    const int G = wordGap(line, first, covered, vertical);
    const int gap = vertical ? after->box[1] - last->box[3] : after->box[0] - last->box[2];
    if (gap >= 2 * G) return false;
    TableWordMatch t;
    if (matchTitleWord(list, after, &t, language) == 0 || t.covered <= 0 || t.group == 3) {
        return false;
    }
    RECG *titleLast = charOnLine(after, head, t.covered - 1);
    if (titleLast == nullptr) return false;
    for (RECG *r = charAfter(titleLast, head); r != nullptr; r = charAfter(r, head)) {
        if (firstCode(r) != kLongVowelMark || kindByte(r) != KIND_UNDETERMINED) return false;
    }
    return true;
}

int markDepartmentLines(FLD *list, ImageInfo *image, int language);

}  // namespace

int markDepartmentRuns(FLD *list, ImageInfo *image, int language) {
    const int status = markDepartmentLines(list, image, language);
    if (status == 1 && language == 2) splitTitleAndDepartmentAtComma(list);
    return status;
}

namespace {

int markDepartmentLines(FLD *list, ImageInfo *image, int language) {
    Cursor c;
    if (!firstTextChar(list, &c)) return 0;
    for (;;) {
        if (kindByte(c.recg) != KIND_UNDETERMINED) {
            if (c.next() == 0) return 1;
            continue;
        }
        TableWordMatch m;
        int row = -1, extended = 0;
        if (language == 2) {
            matchLatinDeptWord(list, c.recg, &m, &row, &extended);
        } else {
            matchDeptWord(list, c.recg, &m);
        }
        auto release = [&]() {
            if (extended == 1) engineFree(const_cast<uint16_t *>(m.word));
            extended = 0;
        };
        bool accepted = m.covered > 0 && m.word != nullptr;
        if (accepted) {
            const bool vertical = c.vertical();
            RECG *last = charOnLine(c.recg, c.recgHead, m.covered - 1);
            RECG *after = last != nullptr ? charAfter(last, c.recgHead) : nullptr;
            const bool starts = startsLine(c.recg, c.recgHead);
            bool apart = false;
            if (after != nullptr &&
                (kindByte(after) == KIND_TITLE || kindByte(after) == KIND_DEPARTMENT)) {
                const int G = wordGap(c.line, c.recg, m.covered, vertical);
                const int gap =
                    vertical ? after->box[1] - last->box[3] : after->box[0] - last->box[2];
                apart = gap >= 2 * G;
            }
            accepted = after == nullptr || starts || apart;
            RECG *lineFirst = c.recgHead->Np;
            if (kindByte(lineFirst) == KIND_TITLE || (starts && m.covered == 1) ||
                (language == 2 && starts && row == kLongDeptRowHQ)) {
                accepted = false;
            }
            if (accepted && starts && language != 2 && last != nullptr &&
                startsCompoundTitle(list, c.recg, last, c.line, c.recgHead, m.covered, vertical,
                                    language)) {
                release();
                for (RECG *r = c.recgHead->Np; r != nullptr; r = charAfter(r, c.recgHead)) {
                    if (kindByte(r) == KIND_UNDETERMINED) markChar(r, KIND_TITLE, 1);
                }
                cursorToLineEnd(&c, c.fld, c.line);
                if (c.next() == 0) return 1;
                continue;
            }
        }
        if (!accepted) {
            release();
            if (c.next() == 0) return 1;
            continue;
        }

        FLD *fld = c.fld;
        LINE_FLD *line = writeDeptWord(list, &c, m, image);
        if (language == 2) {
            removeNarrowSpaces(line);
            if (japaneseAddressFlag == 1) {
                restoreMatchedWordCodes(line, m.word, codeCount(m.word, m.slots));
            }
            insertGapSpaces(line, image);
            fixAbbreviationStops(list, line, image);
        }
        release();
        const int meanWidth = meanLineCharWidth(line);
        bool mergedFound = false;
        for (RECG *r = line->Rrp->Np; r != line->Rrp && r->candCount > 0; r = r->Np) {
            if (language == 2) repairChar(list, line, &r, image, meanWidth, &mergedFound);
            if (kindByte(r) == KIND_UNDETERMINED) markChar(r, KIND_DEPARTMENT, 1);
        }
        if (language == 2) fixLetterCaseInLine(line);
        cursorToLineEnd(&c, fld, line);
        if (c.next() == 0) return 1;
    }
}

}  // namespace
