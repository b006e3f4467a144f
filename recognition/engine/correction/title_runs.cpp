/*
 * title_runs.cpp: job titles, found by their title word.
 *
 *   markTitleRuns, markTitleLinesLatin
 *
 * A title word (部長, 代表取締役社長, Ｍａｎａｇｅｒ, Ｐｈ．Ｄ．) that starts its line, stands in
 * brackets, or is small print before the bigger name, gives its run the kind 'D'. On the way
 * the department in front of the title becomes 'E', the name in front of a degree or above a
 * Latin title 'B', and brackets and commas around the title '8'. A department and a title on
 * one line parted by a space, a slash or a bar ("営業部　部長", "Sales Dept. / Manager") are
 * split: the title counts wherever it stands, the department before it becomes 'E'.
 */
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "correction.h"
#include "correction_services.h"
#include "engine_state.h"
#include "enomen.h"
#include "enomen_kinds.h"
#include "correction/line_correction_stage.h"
#include "enomen_lists.h"
#include "line_steps.h"
#include "org_words.h"
#include "title_codes.h"
#include "correction/correction_stage.h"

namespace {

using namespace eng;

bool shiftJisKanaOrKanji(uint16_t c) {
    return c >= 0x829F;
}
bool shiftJisTitleKanji(uint16_t c) {
    return (c >= 0x889F && c <= 0x9872) || (c >= 0x989F && c <= 0xEAA4);
}
// The member or head character after a department title keeps 員 where it reads so (営業部員
// is a member, not the head); anything else is written 長.
uint16_t shiftJisHead(const RECG *r) {
    return firstCode(r) == sj::kIn ? sj::kIn : sj::kCho;
}

const TitleCodes kShiftJisTitleCodes = {
    .space = sj::kSpace,
    .comma = sj::kFwComma,
    .leftParen = sj::kLParen,
    .rightParen = sj::kRParen,
    .slash = sj::kSlash,
    .bar = 0x8162,  /* ｜ */
    .fuku = 0x959B, /* 副 */
    .amp = 0x8195,  /* ＆ */
    .isKanaOrKanji = shiftJisKanaOrKanji,
    .isTitleKanji = shiftJisTitleKanji,
    .headCode = shiftJisHead,
    .matchTitle = matchTitleWord,
    .matchDept = matchDeptWord,
    .latinDeptWords = &kLatinDeptWords[0][0],
    .latinDeptRows = 5,
    .latinDeptWidth = 10,
    .deptWords = &kJapaneseDeptWords[0][0],
    .deptRows = 38,
    .deptWidth = 4,
    .alwaysWrite = false,
};

/* The code set of the step running now. */
const TitleCodes *titleCodes = &kShiftJisTitleCodes;

constexpr int kGroupDegree = 2;
constexpr int kGroupDeptTitle = 3;

int wordCodeCount(const uint16_t *word, int slots) {
    int n = 0;
    while (word != nullptr && n < slots && word[n] != 0) ++n;
    return n;
}

bool hasKanaOrKanji(const uint16_t *word, int slots) {
    for (int i = 0; i < slots && word[i] != 0; ++i) {
        if (titleCodes->isKanaOrKanji(word[i])) return true;
    }
    return false;
}

// A character's size: its height, or its width when it is more than twice as wide as tall
// (the other way round in vertical fields).
int32_t charSize(const RECG *r, bool vertical) {
    const int32_t along = vertical ? recgWidth(r) : recgHeight(r);
    const int32_t across = vertical ? recgHeight(r) : recgWidth(r);
    return across > 2 * along ? across : along;
}

// The gap between a character and the one after it along the line.
int32_t gapTo(const RECG *before, const RECG *after, bool vertical) {
    return vertical ? after->box[1] - before->box[3] : after->box[0] - before->box[2];
}

// The last of covered characters from first (full-width spaces inside not counted), null
// when the line ends before.
RECG *runEndOnLine(RECG *first, const RECG *head, int covered) {
    RECG *r = first;
    for (int n = 1; n < covered && r != nullptr;) {
        r = charAfter(r, head);
        if (r != nullptr && firstCode(r) != titleCodes->space) ++n;
    }
    return r;
}

// A title word at r whose covered characters all lie on r's line: the character after it in
// *after (null at the line's end).
bool titleAt(FLD *list, RECG *r, const RECG *head, int language, TableWordMatch *m, RECG **after) {
    const int status = titleCodes->matchTitle(list, r, m, language);
    if (status == 0 || m->word == nullptr || m->covered <= 0) return false;
    RECG *last = runEndOnLine(r, head, m->covered);
    if (last == nullptr) return false;
    *after = charAfter(last, head);
    return true;
}

// The first character on the line from r on (r included) that reads code, null when none.
RECG *findOnLine(RECG *r, const RECG *head, uint16_t code) {
    for (; r != nullptr; r = charAfter(r, head)) {
        if (firstCode(r) == code) return r;
    }
    return nullptr;
}

// The nearest character before r on the line that reads code, null when none.
RECG *findBackOnLine(RECG *r, const RECG *head, uint16_t code) {
    for (r = charBefore(r, head); r != nullptr; r = charBefore(r, head)) {
        if (firstCode(r) == code) return r;
    }
    return nullptr;
}

bool isComma(RECG *r) {
    int16_t d = 0;
    return r != nullptr && r->candCount > 0 &&
           (firstCode(r) == titleCodes->comma || findCandCode(r, titleCodes->comma, &d) == 1);
}

// The name before a degree: 'B' up to the degree, a comma before it (and a space after the
// comma) '8'.
void markNameBeforeDegree(RECG *s, const RECG *head) {
    RECG *stop = charBefore(s, head);
    RECG *space = nullptr;
    if (stop != nullptr && firstCode(stop) == titleCodes->space) {
        space = stop;
        stop = charBefore(stop, head);
    }
    RECG *comma = isComma(stop) ? stop : nullptr;
    if (comma == nullptr) space = nullptr;
    RECG *end = comma != nullptr ? comma : space != nullptr ? space : s;
    for (RECG *r = head->Np; r != end && r != nullptr; r = charAfter(r, head)) {
        if (kindByte(r) == KIND_UNDETERMINED) markChar(r, KIND_FIRST_NAME, 1);
    }
    if (comma != nullptr) {
        markChar(comma, KIND_DROP, 1);
        comma->outCode = titleCodes->comma;
    }
    if (space != nullptr) {
        markChar(space, KIND_DROP, 1);
        space->outCode = titleCodes->space;
    }
}

// The name line above a Latin title: read again, every character of the new line 'B'.
void markNameAbove(FLD *list, const Cursor &c, ImageInfo *image) {
    FLD *fld = c.fld;
    LINE_FLD *lineHead = c.lineHead;
    LINE_FLD *line = c.line;
    if (stepToPrevTextLine(list, &fld, &lineHead, &line) == 0 || line == nullptr ||
        line->Rrp == nullptr || line == c.line) {
        return;
    }
    RECG *head = line->Rrp;
    RECG *first = head->Np;
    if (first == head || first->candCount <= 0 || kindByte(first) != KIND_UNDETERMINED) return;
    int count = 0, kana = 0;
    for (RECG *r = first; r != nullptr && kindByte(r) == KIND_UNDETERMINED;
         r = charAfter(r, head)) {
        ++count;
        if (titleCodes->isKanaOrKanji(firstCode(r))) ++kana;
    }
    if (5 * kana >= count || lineHasLatinDeptWord(list, line) != 0) return;
    if (correctionServices().rerecognizeLineRegion(list, line, &image->pict[0]) != 1) return;
    LINE_FLD *fresh = line->Np;
    if (fresh == nullptr || fresh == lineHead || fresh == c.line || fresh->Rrp == nullptr) return;
    deleteLineFld(line);
    for (RECG *r = fresh->Rrp->Np; r != fresh->Rrp && r->candCount > 0; r = r->Np) {
        markChar(r, KIND_FIRST_NAME, 1);
    }
}

// Where the title run of a title at s starts on its line.
RECG *runStart(RECG *s, const RECG *head, LINE_FLD *line, bool vertical) {
    int32_t G = line->lineWord[3];
    for (RECG *r = charAfter(s, head); r != nullptr; r = charAfter(r, head)) {
        RECG *before = charBefore(r, head);
        if (kindByte(r) == KIND_TITLE && before != nullptr) {
            G = std::max(G, gapTo(before, r, vertical));
        }
    }
    if (vertical) {
        // Vertical text: after the widest gap before the title word when it exceeds G.
        int32_t widest = 0;
        RECG *after = nullptr;
        for (RECG *u = head->Np; u != nullptr && u != s; u = charAfter(u, head)) {
            RECG *next = charAfter(u, head);
            if (next != nullptr && gapTo(u, next, true) > widest) {
                widest = gapTo(u, next, true);
                after = next;
            }
        }
        return widest > G && after != nullptr ? after : head->Np;
    }
    for (RECG *u = charBefore(s, head); u != nullptr; u = charBefore(u, head)) {
        RECG *next = charAfter(u, head);
        if (kindByte(u) != KIND_UNDETERMINED && kindByte(u) != KIND_DROP) return next;
        const int32_t gap = gapTo(u, next, vertical);
        if (gap > 2 * G) {
            RECG *prev = charBefore(u, head);
            if (prev == nullptr || gapTo(prev, u, vertical) < gap) return next;
        }
    }
    return head->Np;
}

// The size limit of a title run: 7/5 of the mean size of its 'D' characters, else of half
// the line's height.
int32_t sizeLimit(RECG *start, const RECG *head, const LINE_FLD *line, bool vertical) {
    long sum = 0;
    int count = 0;
    for (RECG *r = start; r != nullptr; r = charAfter(r, head)) {
        if (kindByte(r) != KIND_TITLE) continue;
        sum += std::max(recgHeight(r), recgWidth(r));
        ++count;
    }
    if (count > 0) return static_cast<int32_t>(sum / count) * 7 / 5;
    const int32_t extent =
        vertical ? line->box[2] - line->box[0] + 1 : line->box[3] - line->box[1] + 1;
    return extent / 2 * 7 / 5;
}

// What became of a title run.
enum class RunEnd { Line, Comma };

RunEnd markRun(RECG *from, RECG *stopAt, const RECG *head, LINE_FLD *line, int32_t T, bool noLimit,
               int language, bool vertical) {
    int32_t maxGap = 0;
    if (language == 2) {
        if (line->lineWord[0] == 0)
            line->lineWord[0] = static_cast<int16_t>(meanLineCharWidth(line));
        maxGap = 2 * line->lineWord[0];
    }
    // A Latin letter with both an ascender and a descender (ｊ) can pass the size limit and
    // still lie within the band of the title's own letters; bigger text reaches out of it.
    int32_t bandTop = INT32_MAX, bandBottom = INT32_MIN;
    if (language == 2 && !vertical) {
        for (RECG *r = head->Np; r != nullptr; r = charAfter(r, head)) {
            if (kindByte(r) != KIND_TITLE) continue;
            bandTop = std::min(bandTop, r->box[1]);
            bandBottom = std::max(bandBottom, r->box[3]);
        }
    }
    const auto withinBand = [&](const RECG *r) {
        return bandTop <= bandBottom && r->box[2] - r->box[0] < T && r->box[1] >= bandTop - T / 5 &&
               r->box[3] <= bandBottom + T / 5;
    };
    for (RECG *r = from; r != nullptr; r = charAfter(r, head)) {
        if (r == stopAt) break;
        if (!noLimit && (r->box[3] - r->box[1] >= T || r->box[2] - r->box[0] >= T) &&
            !withinBand(r)) {
            break;
        }
        const uint8_t k = kindByte(r);
        if (k != KIND_FIRST_NAME && k != KIND_COMPANY && k != KIND_TITLE && k != KIND_DROP) {
            if (firstCode(r) == titleCodes->comma) {
                setKindByte(r, KIND_UNDETERMINED);
                setStepByte(r, 0);
                return RunEnd::Comma;
            }
            markChar(r, KIND_TITLE, 1);
        }
        RECG *next = charAfter(r, head);
        if (language == 2 && next != nullptr && gapTo(r, next, vertical) > maxGap) break;
    }
    return RunEnd::Line;
}

// Where a title word at s (its covered characters end before t) stands on its line: whether it
// counts there, whether bigger text follows, and the brackets around it.
struct TitlePlace {
    bool take = true;
    bool bigTextFollows = false;
    bool bracketed = false;
    RECG *openMark = nullptr;
    RECG *closeMark = nullptr;
};

TitlePlace placeTitle(RECG *s, RECG *t, const RECG *head, int group, int n, bool vertical,
                      int language) {
    TitlePlace place;
    // Bigger text after the title: a tenth smaller still counts when a gap of half the bigger
    // text's size parts them (a title set before the name on its line).
    if (t != nullptr) {
        const int32_t small = charSize(s, vertical), big = charSize(t, vertical);
        RECG *last = charBefore(t, head);
        const bool apart = last != nullptr && 2 * gapTo(last, t, vertical) >= big;
        place.bigTextFollows = small <= big * 7 / 10 || (apart && small <= big * 8 / 10);
    }
    RECG *p = charBefore(s, head);
    if (p != nullptr) {
        if (firstCode(p) == titleCodes->leftParen) {
            place.openMark = p;
            place.closeMark = t != nullptr ? findOnLine(t, head, titleCodes->rightParen) : nullptr;
            place.bracketed = place.closeMark != nullptr;
        } else if (t != nullptr && firstCode(t) == titleCodes->rightParen) {
            place.closeMark = t;
            place.openMark = findBackOnLine(s, head, titleCodes->leftParen);
            place.bracketed = true;
        } else if (group != kGroupDegree && firstCode(p) != titleCodes->fuku &&
                   firstCode(p) != titleCodes->amp) {
            // A degree follows its name; other titles inside a line must be small print before
            // bigger text, or long. A Latin title word of four codes or more that ends its line
            // closes the title printed before it (Project Mgr., Team Leader).
            place.take =
                place.bigTextFollows || n >= 7 || (language == 2 && t == nullptr && n >= 4);
        }
    }
    return place;
}

// The title on a line read again with its word: the first character the reading marked 'D'
// in *s and the character after that run in *t; false when the reading marked none.
bool titleOnNewLine(const LINE_FLD *line, RECG **s, RECG **t) {
    const RECG *head = line->Rrp;
    RECG *r = head->Np;
    while (r != nullptr && kindByte(r) != KIND_TITLE) r = charAfter(r, head);
    if (r == nullptr) return false;
    *s = r;
    while (r != nullptr && kindByte(r) == KIND_TITLE) r = charAfter(r, head);
    *t = r;
    return true;
}

// Spaces the reading put inside the title's words (Ｄｉ　ｒｅｃｔｏｒ): the line was read with the
// words as its expected reading, so each is one piece. first and second are the words' code
// counts; a space after the first word's last letter parts the two words and stays.
void removeSpacesInsideWords(RECG *s, const RECG *t, const RECG *head, int first, int second) {
    int letters = 0;
    for (RECG *r = s; r != nullptr && r != t;) {
        RECG *next = charAfter(r, head);
        if (firstCode(r) != titleCodes->space) {
            ++letters;
        } else if ((letters > 0 && letters < first) ||
                   (letters > first && letters < first + second)) {
            unlinkAndFreeRecg(r);
        }
        r = next;
    }
}

// Whether r parts a department from the title after it: a full-width space (on Japanese cards;
// Latin words are parted by spaces), a slash or a vertical bar.
bool isDeptTitleSeparator(const RECG *r, int language) {
    const uint16_t code = firstCode(r);
    return code == titleCodes->slash || code == titleCodes->bar ||
           (language != 2 && (code == titleCodes->space || isSpaceCode(code)));
}

// A katakana code or the long-vowel mark (Shift_JIS).
bool isKatakanaCode(uint16_t code) {
    return (code >= 0x8340 && code <= 0x8396) || code == 0x815B;
}

// A Japanese department's last character (部 課 室 局 係) before a kana title head printed
// without a gap (推進室プロジェクトマネージャー): the department ends there as at a gap. Not
// before 長, 部 or 課, which make it part of a title (部長, 室長). Shift_JIS cards only.
bool endsJapaneseDepartment(const RECG *u, const RECG *next) {
    constexpr uint16_t kEnds[] = {0x9594, 0x89DB, 0x8EBA, 0x8BC7, 0x8C57}; /* 部 課 室 局 係 */
    constexpr uint16_t kTitleTails[] = {0x92B7, 0x9594, 0x89DB};           /* 長 部 課 */
    if (titleCodes != &kShiftJisTitleCodes || next == nullptr) return false;
    const uint16_t code = firstCode(u);
    const uint16_t after = firstCode(next);
    bool ends = false;
    for (uint16_t e : kEnds) ends = ends || code == e;
    for (uint16_t t : kTitleTails) ends = ends && after != t;
    return ends && (isKatakanaCode(after) || (after >= 0x829F && after <= 0x82F1));
}

// Whether a department word, read in full, lies wholly among the characters from first up to
// stop (a best match may run on past stop with a character read wrong: it does not count).
bool holdsDeptWord(FLD *list, RECG *first, const RECG *stop, const RECG *head, int language) {
    int before = 0; /* characters from first up to stop */
    for (RECG *r = first; r != nullptr && r != stop; r = charAfter(r, head)) ++before;
    const int latinRows = japaneseAddressFlag == 1 ? kLongLatinDeptRows : 8;
    int position = 0;
    for (RECG *r = first; r != nullptr && r != stop; r = charAfter(r, head), ++position) {
        int index = 0, covered = 0;
        int16_t dist = 0x7FFF;
        auto inside = [&](const uint16_t *table, int rows, int width) {
            covered = 0;
            /* The matcher lets a word take a stray separator after it: the separator that
             * parts the department from the title may end the covered run. */
            return findFirstPerfectTableWord(list, r, table, rows, width, &index, &dist,
                                             &covered) != 0 &&
                   covered > 0 &&
                   (position + covered <= before ||
                    (position + covered == before + 1 && stop != nullptr &&
                     isDeptTitleSeparator(stop, language)));
        };
        if (language == 2
                ? inside(&kLongLatinDeptWords[0][0], latinRows, 12)
                : inside(titleCodes->latinDeptWords, titleCodes->latinDeptRows,
                         titleCodes->latinDeptWidth) ||
                      inside(titleCodes->deptWords, titleCodes->deptRows, titleCodes->deptWidth)) {
            return true;
        }
    }
    return false;
}

// A department before the title word at s on its line, parted from the title by a separator
// (a space, a slash or a bar; on Japanese cards also a gap as wide as half the title's
// characters): the separator character in *separator (null for a gap) and the first
// character of the title's run (the one after the separator) in *runFirst. Every character
// before the separator must still be undecided, and they must hold a department word.
bool deptBeforeTitle(FLD *list, RECG *s, const RECG *head, int language, bool vertical,
                     RECG **separator, RECG **runFirst) {
    for (RECG *u = charBefore(s, head); u != nullptr; u = charBefore(u, head)) {
        RECG *next = charAfter(u, head);
        const bool mark = isDeptTitleSeparator(u, language);
        const bool gap = language != 2 && next != nullptr &&
                         2 * gapTo(u, next, vertical) >= charSize(next, vertical);
        const bool end = language != 2 && endsJapaneseDepartment(u, next);
        if (!mark && !gap && !end) {
            if (kindByte(u) != KIND_UNDETERMINED) return false;
            continue;
        }
        RECG *last = mark ? charBefore(u, head) : u; /* the department's last character */
        if (last == nullptr) return false;
        RECG *first = next; /* the title run's first character */
        if (!mark && language != 2) {
            // A gap inside a katakana title (プロジェクト マネージャー, set wide by a narrow ト)
            // is no department end when a department's last character stands before the kana.
            RECG *w = last;
            while (w != nullptr && kindByte(w) == KIND_UNDETERMINED &&
                   isKatakanaCode(firstCode(w))) {
                w = charBefore(w, head);
            }
            if (w != nullptr && w != last && endsJapaneseDepartment(w, charAfter(w, head)) &&
                holdsDeptWord(list, head->Np, charAfter(w, head), head, language)) {
                last = w;
                first = charAfter(w, head);
            }
        }
        for (RECG *r = head->Np; r != nullptr; r = charAfter(r, head)) {
            if (kindByte(r) != KIND_UNDETERMINED) return false;
            if (r == last) break;
        }
        if (!holdsDeptWord(list, head->Np, charAfter(last, head), head, language)) return false;
        *separator = mark ? u : nullptr;
        *runFirst = first;
        return true;
    }
    return false;
}

// The department before a separated title: 'E', the separator '8'.
void markDeptBeforeTitle(RECG *separator, RECG *runFirst, const RECG *head) {
    for (RECG *r = head->Np; r != nullptr && r != runFirst; r = charAfter(r, head)) {
        markChar(r, r == separator ? KIND_DROP : KIND_DEPARTMENT, 1);
    }
}

}  // namespace

int markTitleRuns(FLD *list, ImageInfo *image, int language) {
    return eng::markTitleRunsWith(list, image, language, kShiftJisTitleCodes);
}

int eng::markTitleRunsWith(FLD *list, ImageInfo *image, int language, const TitleCodes &set) {
    struct Active {
        const TitleCodes *saved = titleCodes;
        explicit Active(const TitleCodes &set) { titleCodes = &set; }
        ~Active() { titleCodes = saved; }
    } active(set);
    Cursor c;
    if (!firstTextChar(list, &c)) return 0;
    for (;;) {
        if (kindByte(c.recg) != KIND_UNDETERMINED) {
            if (c.next() == 0) return 1;
            continue;
        }
        RECG *s = c.recg;
        RECG *head = c.recgHead;
        const bool vertical = c.vertical();
        TableWordMatch m, second;
        RECG *t = nullptr;
        bool take = titleAt(list, s, head, language, &m, &t);
        int n = m.covered;
        bool joined = false;
        if (take && t != nullptr) {
            TableWordMatch dept;
            RECG *afterSecond = nullptr;
            if (titleCodes->matchDept(list, t, &dept) != 0 && dept.covered > 0) {
                take = false;  // the department step takes it
            } else if (titleAt(list, t, head, language, &second, &afterSecond)) {
                n += second.covered;
                t = afterSecond;
                joined = true;
            }
        }
        TitlePlace place;
        RECG *separator = nullptr, *runFirst = nullptr;
        bool afterDept = false;
        if (take) {
            place = placeTitle(s, t, head, m.group, n, vertical, language);
            // A title parted from a department before it counts wherever it stands.
            afterDept = !place.bracketed &&
                        deptBeforeTitle(list, s, head, language, vertical, &separator, &runFirst);
            take = place.take || afterDept;
        }
        if (!take) {
            if (c.next() == 0) return 1;
            continue;
        }

        // Writing the word: kana and kanji over the characters, Latin by reading the line again.
        FLD *fld = c.fld;
        LINE_FLD *line = c.line;
        if (titleCodes->alwaysWrite || hasKanaOrKanji(m.word, m.slots)) {
            Cursor w = c;
            applyWordAtPosition(list, &w.fld, &w.lineHead, &w.line, &w.recg, m.word, m.slots,
                                KIND_TITLE, m.dist, 1, 1);
            if (m.group == kGroupDeptTitle && t != nullptr) {
                markChar(t, KIND_TITLE, 1);
                t->outCode = titleCodes->headCode(t);
            }
        } else if (correctionServices().rerecognizeLineWithCodes(
                       list, line, &image->pict[0], m.word, wordCodeCount(m.word, m.slots),
                       joined ? second.word : nullptr,
                       joined ? wordCodeCount(second.word, second.slots) : 0, KIND_TITLE, 1) == 1 &&
                   line->Np != nullptr && line->Np != c.lineHead) {
            LINE_FLD *fresh = line->Np;
            deleteLineFld(line);
            cursorToLineEnd(&c, fld, fresh);
            // The rest of the step works on the new line, where the reading marked the word.
            line = fresh;
            head = fresh->Rrp;
            if (!titleOnNewLine(fresh, &s, &t)) {
                if (c.next() == 0) return 1;
                continue;
            }
            place = placeTitle(s, t, head, m.group, n, vertical, language);
            afterDept = afterDept && !place.bracketed &&
                        deptBeforeTitle(list, s, head, language, vertical, &separator, &runFirst);
            if (!place.take && !afterDept) {
                if (c.next() == 0) return 1;
                continue;
            }
            removeSpacesInsideWords(s, t, head, wordCodeCount(m.word, m.slots),
                                    joined ? wordCodeCount(second.word, second.slots) : 0);
        }

        // Brackets around the title are dropped (after the write, which covers the word only).
        if (place.openMark != nullptr) markChar(place.openMark, KIND_DROP, 1);
        if (place.closeMark != nullptr) markChar(place.closeMark, KIND_DROP, 1);

        // The name or department around the title.
        bool noLimit = false;
        RECG *p = charBefore(s, head);
        if (m.group == kGroupDegree && p != nullptr) {
            markNameBeforeDegree(s, head);
            noLimit = true;
        } else if (language == 2 && japaneseAddressFlag == 0) {
            markNameAbove(list, c, image);
        } else if (p != nullptr && titleCodes->isTitleKanji(firstCode(s)) &&
                   firstCode(s) == firstCode(p)) {
            for (RECG *r = p; r != nullptr && kindByte(r) == KIND_UNDETERMINED;
                 r = charBefore(r, head)) {
                markChar(r, KIND_DEPARTMENT, 1);
            }
        }

        RECG *start = language == 2 ? head->Np : runStart(s, head, line, vertical);
        if (afterDept) {
            markDeptBeforeTitle(separator, runFirst, head);
            start = runFirst;
        }
        const int32_t T = sizeLimit(start, head, line, vertical);
        if (place.bracketed) {
            RECG *open = findBackOnLine(s, head, titleCodes->leftParen);
            if (open != nullptr && kindByte(open) == KIND_DROP) {
                bool before = false;
                for (RECG *r = head->Np; r != nullptr && r != open; r = charAfter(r, head)) {
                    if (r == start) before = true;
                    if (before && kindByte(r) == KIND_UNDETERMINED) {
                        markChar(r, KIND_DEPARTMENT, 1);
                    }
                }
                if (before || start == open) start = open;
            }
        }
        if (markRun(start, place.bigTextFollows ? t : nullptr, head, line, T, noLimit, language,
                    vertical) == RunEnd::Comma) {
            return 1;
        }
        cursorToLineEnd(&c, fld, line);
        if (c.next() == 0) return 1;
    }
}

namespace {

/* A horizontal line of one Latin word, capitalised (a capital, then small letters, five or
 * more), all of it unassigned. */
bool isLoneCapitalisedWordLine(LINE_FLD *line) {
    RECG *head = line->Rrp;
    int n = 0;
    for (RECG *r = head->Np; r != head && r->candCount > 0; r = r->Np, ++n) {
        if (kindByte(r) != KIND_UNDETERMINED) return false;
        const uint16_t c = firstCode(r);
        if (n == 0 ? !isFullCapital(c) : !isFullSmall(c)) return false;
    }
    return n >= 5 && isOneLatinWord(head->Np, nullptr, head) == 1;
}

/* Whether line stands right above or below the department line dept: the gap between them
 * within one department-line height and their left edges within one such height. */
bool besideDepartmentLine(const LINE_FLD *line, const LINE_FLD *dept) {
    const int32_t h = dept->box[3] - dept->box[1] + 1;
    const int32_t below = line->box[1] - dept->box[3];
    const int32_t above = dept->box[1] - line->box[3];
    return ((below >= 0 && below <= h) || (above >= 0 && above <= h)) &&
           std::abs(line->box[0] - dept->box[0]) <= h;
}

/* With no title word on the card, a title longer than the table's words printed alone on its
 * line ("Representative") stands next to the department: a horizontal line of one capitalised
 * Latin word right above or below a department line, left-aligned with it, is the title when
 * it is the only such line. */
int markLoneTitleBesideDepartment(FLD *list) {
    std::vector<LINE_FLD *> departments, words;
    for (FLD *f = list->Np; f != list; f = f->Np) {
        if (f->mode.areaType == kPictureArea || f->Lp == nullptr || f->mode.letterDir == 1 ||
            f->mode.letterDir == 3) {
            continue;
        }
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            if (l->Rrp == nullptr || l->Rrp->Np == l->Rrp) continue;
            bool department = true;
            for (RECG *r = l->Rrp->Np; r != l->Rrp && r->candCount > 0; r = r->Np) {
                const uint8_t k = kindByte(r);
                if (k != KIND_DEPARTMENT && k != KIND_DROP && k != KIND_SPACE) department = false;
            }
            if (department && kindByte(l->Rrp->Np) == KIND_DEPARTMENT) departments.push_back(l);
            if (isLoneCapitalisedWordLine(l)) words.push_back(l);
        }
    }
    LINE_FLD *title = nullptr;
    for (LINE_FLD *w : words) {
        for (const LINE_FLD *d : departments) {
            if (!besideDepartmentLine(w, d)) continue;
            if (title != nullptr && title != w) return 0;
            title = w;
        }
    }
    if (title == nullptr) return 0;
    markUnassignedInLine(title, KIND_TITLE, 1);
    return 1;
}

}  // namespace

int markTitleLinesLatin(FLD *list) {
    Cursor c;
    if (!firstTextChar(list, &c)) return 0;
    do {
        if (kindByte(c.recg) == KIND_TITLE) return 0;
    } while (c.next() != 0);
    firstTextChar(list, &c);
    int marked = 0;
    for (;;) {
        int row = 0, covered = 0;
        int16_t dist = 0x7FFF;
        if (kindByte(c.recg) == KIND_UNDETERMINED &&
            findBestTableWord(list, c.recg, &kLatinTitleWords[0][0], kLatinTitleRows, 11, &row,
                              &dist, &covered, 0) != 0 &&
            covered > 0) {
            markUnassignedInLine(c.line, KIND_TITLE, 1);
            marked = 1;
            cursorToLineEnd(&c, c.fld, c.line);
        }
        if (c.next() == 0) return marked != 0 ? marked : markLoneTitleBesideDepartment(list);
    }
}
