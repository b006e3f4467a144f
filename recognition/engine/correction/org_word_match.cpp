/*
 * org_word_match.cpp: the matchers that try the company, title and department words at a
 * character.
 *
 *   matchDeptWord, matchLatinDeptWord, matchTitleWord, lineHasLatinDeptWord
 *
 * Each matcher runs findBestTableWord over its tables in a fixed order and fills a
 * TableWordMatch; none changes a character.
 */
#include "correction.h"
#include "enomen.h"
#include "enomen_kinds.h"
#include "correction/line_correction_stage.h"
#include "engine_state.h"
#include "line_steps.h"
#include "org_words.h"
#include "correction/correction_stage.h"

namespace {

using namespace eng;

using eng::sj::kCho;
using eng::sj::kIn;

constexpr uint16_t kRou = 0x9859;                                         /* 郎 */
constexpr uint16_t kCenterWithMark[4] = {0x835A, 0x8393, 0x835E, 0x815B}; /* センター */

// A cleared match carries the largest int16_t as its distance, so comparing distances never
// prefers it to a real word, and covered 0 can stand for "nothing found".
void clearMatch(TableWordMatch *match) {
    match->word = nullptr;
    match->dist = 0x7FFF;
    match->covered = 0;
    match->slots = 0;
    match->group = 0;
}

struct TableTry {
    int status = 0;
    int index = 0;
    int16_t dist = 0x7FFF;
    int covered = 0;
};

// Width is deduced from the table and passed on as the row stride, so it cannot disagree with the
// table's declaration. rows is a separate argument because some callers search just the first
// rows; it must not exceed Rows, since the search gets a bare pointer.
template <size_t Rows, size_t Width>
TableTry tryTable(FLD *list, RECG *recg, const uint16_t (&table)[Rows][Width], int rows,
                  int latinMode) {
    TableTry t;
    t.status = findBestTableWord(list, recg, &table[0][0], rows, static_cast<int>(Width), &t.index,
                                 &t.dist, &t.covered, latinMode);
    if (t.status == 0) t.covered = 0;
    return t;
}

// match->word points into the static table and is no copy. slots is the row width given by hand,
// so it has to follow the table when a width changes: 10 for kLatinDeptWords, 4 for
// kJapaneseDeptWords.
void fill(TableWordMatch *match, const uint16_t *word, const TableTry &t, int slots, int group) {
    match->word = word;
    match->dist = t.dist;
    match->covered = static_cast<int16_t>(t.covered);
    match->slots = static_cast<int16_t>(slots);
    match->group = static_cast<int16_t>(group);
}

// The line that holds recg, null when the list does not hold it.
LINE_FLD *lineOf(FLD *list, RECG *recg) {
    FLD *fld = nullptr;
    LINE_FLD *line = nullptr;
    if (findRecgOwner(list, recg, &fld, &line) != 1 || line == nullptr || line->Rrp == nullptr) {
        return nullptr;
    }
    return line;
}

bool isRomanOrDigit(uint16_t code) {
    return isFullDigit(code) || code == sj::cap('I') || code == sj::cap('V') ||
           code == sj::cap('X') || code == sj::small('i') || code == sj::small('v') ||
           code == sj::small('x');
}

// Unless the flag is 1, just the first 8 of the 53 rows take part, so moving a row across that
// border changes what matches.
int longDeptRows() {
    return japaneseAddressFlag == 1 ? kLongLatinDeptRows : 8;
}

}  // namespace

// The Latin table goes first and any hit there ends the search, even if a Japanese word would have
// a smaller distance. On a 0 return the match stays cleared.
int16_t matchDeptWord(FLD *list, RECG *recg, TableWordMatch *match) {
    clearMatch(match);
    TableTry t = tryTable(list, recg, kLatinDeptWords, 5, 0);
    if (t.status != 0) {
        fill(match, kLatinDeptWords[t.index], t, 10, 1);
        return static_cast<int16_t>(t.status);
    }
    t = tryTable(list, recg, kJapaneseDeptWords, 38, 0);
    if (t.status == 0) return 0;
    // 部 read on a 郎 is the end of a given name such as 太郎, no department.
    if (t.index == kDeptRowBu && firstCode(recg) == kRou) return 0;
    fill(match, kJapaneseDeptWords[t.index], t, 4, 1);
    return static_cast<int16_t>(t.status);
}

// *row is written once a word is found, *extended in every case. With *extended at 1, match->word
// is a buffer from engineCalloc to which no other pointer is kept here; with 0 it is a table row
// and must not be freed.
int16_t matchLatinDeptWord(FLD *list, RECG *recg, TableWordMatch *match, int *row, int *extended) {
    clearMatch(match);
    *extended = 0;
    const TableTry t = tryTable(list, recg, kLongLatinDeptWords, longDeptRows(), 1);
    if (t.status == 0) return 0;
    *row = t.index;
    const uint16_t *tableRow = kLongLatinDeptWords[t.index];
    fill(match, tableRow, t, 12, 1);
    if (japaneseAddressFlag != 1) return static_cast<int16_t>(t.status);

    // The unassigned characters after the word on its line; a number at their end joins it.
    LINE_FLD *line = lineOf(list, recg);
    // covered counts recg itself, so the last character of the word lies covered - 1 places after
    // it.
    RECG *last = line != nullptr ? charOnLine(recg, line->Rrp, t.covered - 1) : nullptr;
    if (last == nullptr) return static_cast<int16_t>(t.status);
    int n = 0;
    RECG *reached = last;
    for (RECG *next = charAfter(last, line->Rrp);
         next != nullptr && kindByte(next) == KIND_UNDETERMINED;
         next = charAfter(next, line->Rrp)) {
        reached = next;
        ++n;
    }
    // The last character of the run decides for all of it: two unassigned characters ending in a
    // digit or in I, V or X both join the word, while a run ending in anything else leaves the
    // plain table match.
    if (n == 0 || !isRomanOrDigit(firstCode(reached))) return static_cast<int16_t>(t.status);
    const int count = t.covered;
    uint16_t *word = static_cast<uint16_t *>(engineCalloc(count + n + 1, sizeof(uint16_t)));
    if (word == nullptr) {
        clearMatch(match);
        return 0;
    }
    // A table row has 12 codes, so the copy stops there whatever the covered count says.
    for (int i = 0; i < count && i < 12; ++i) word[i] = tableRow[i];
    RECG *r = last;
    for (int i = 0; i < n; ++i) {
        r = charAfter(r, line->Rrp);
        word[count + i] = firstCode(r);
    }
    match->word = word;
    match->slots = static_cast<int16_t>(12 + n);
    match->covered = static_cast<int16_t>(count + n);
    *extended = 1;
    return static_cast<int16_t>(t.status);
}

// The tables are tried in the order Latin titles, degrees, short titles, Japanese titles, and the
// first hit wins without comparing distances across tables. The group tells the results apart: 1
// for titles, 0 for the consultant row, 2 for degrees, 3 for a department with its head or member
// suffix.
int16_t matchTitleWord(FLD *list, RECG *recg, TableWordMatch *match, int language) {
    clearMatch(match);
    // The short search ends at row 13, so the planner row, 37, can be reported only when all the
    // rows are searched.
    const int latinRows = language == 1 || japaneseAddressFlag == 0 ? 14 : kLatinTitleRows;
    TableTry t = tryTable(list, recg, kLatinTitleWords, latinRows, 1);
    if (t.status != 0) {
        if (language == 2 && t.index == kTitleRowEngineer) {
            // Ｅｎｇｉｎｅｅｒｉｎｇ names a department, not a title.
            const TableTry x = tryTable(list, recg, kEngineeringWord, 1, 1);
            // Covered becomes 0 but the status stays nonzero: the caller learns that a word was
            // found that takes no characters, and the later tables are not tried.
            if (x.status != 0 && x.covered > 9) t.covered = 0;
        } else if (language == 2 && t.index == kTitleRowPlanner) {
            const TableTry x = tryTable(list, recg, kPlanningWord, 1, 1);
            // Ｐｌａｎｎｅｒ has 7 letters, so more than 7 covered means that the longer word fits as
            // well.
            if (x.status != 0 && x.covered > 7) t.covered = 0;
        }
        fill(match, kLatinTitleWords[t.index], t, 11, t.index == kTitleRowConsultant ? 0 : 1);
        return static_cast<int16_t>(t.status);
    }
    t = tryTable(list, recg, kDegreeWords, 4, 1);
    if (t.status != 0) {
        fill(match, kDegreeWords[t.index], t, 7, 2);
        return static_cast<int16_t>(t.status);
    }
    t = tryTable(list, recg, kShortTitleWords, 10, 1);
    if (t.status != 0) {
        if (t.index == kShortTitleRowEngineer) {
            const TableTry x = tryTable(list, recg, kEngineeringKanaWord, 1, 0);
            if (x.status != 0 && x.covered > 6) t.covered = 0;
        }
        fill(match, kShortTitleWords[t.index], t, 5, 1);
        return static_cast<int16_t>(t.status);
    }
    t = tryTable(list, recg, kJapaneseTitleWords, 48, 1);
    if (t.status != 0) {
        fill(match, kJapaneseTitleWords[t.index], t, 3, 1);
        return static_cast<int16_t>(t.status);
    }

    // A department word followed by 員 or 長 (営業部長) is a title of its own kind.
    TableWordMatch dept;
    // The status can be ignored, since a failed search leaves covered at 0 and the block below is
    // then skipped.
    matchDeptWord(list, recg, &dept);
    const int c = dept.covered;
    LINE_FLD *line = c > 0 ? lineOf(list, recg) : nullptr;
    if (line != nullptr) {
        RECG *last = charOnLine(recg, line->Rrp, c - 1);
        RECG *after = last != nullptr ? charAfter(last, line->Rrp) : nullptr;
        RECG *beforeLast = c > 2 ? charOnLine(recg, line->Rrp, c - 2) : nullptr;
        int16_t d = 0;
        // The suffix may be any candidate of the character, not just its first reading.
        const auto headTail = [&](RECG *r) {
            return r != nullptr &&
                   (findCandCode(r, kIn, &d) == 1 || findCandCode(r, kCho, &d) == 1);
        };
        // A word of three or more characters whose last two read the same is refused here.
        // beforeLast is null for shorter words, so the length test has to come first.
        if (after != nullptr && (c <= 2 || firstCode(beforeLast) != firstCode(last)) &&
            headTail(after)) {
            *match = dept;
            // covered stays that of the department word; the 員 or 長 after it is not counted.
            match->group = 3;
            return 1;
        }
        // The table writes センタ without its long-vowel mark: printed with it before 長
        // (センター長, the mark often read as 一), the mark is the word's own.
        if (dept.word == kJapaneseDeptWords[kDeptRowCenter] && after != nullptr &&
            findCandCode(after, sj::kLongVowel, &d) == 1 && headTail(charAfter(after, line->Rrp))) {
            *match = dept;
            match->word = kCenterWithMark;
            match->covered = static_cast<int16_t>(c + 1);
            match->group = 3;
            return 1;
        }
    }
    clearMatch(match);
    return 0;
}

// Each character is tried as the start of a word, up to the ring's head or the first character
// without candidates. Any nonzero status counts, however large the distance.
int lineHasLatinDeptWord(FLD *list, LINE_FLD *line) {
    if (line == nullptr || line->Rrp == nullptr) return 0;
    for (RECG *r = line->Rrp->Np; r != line->Rrp && r->candCount > 0; r = r->Np) {
        if (tryTable(list, r, kLongLatinDeptWords, longDeptRows(), 1).status != 0) return 1;
    }
    return 0;
}
