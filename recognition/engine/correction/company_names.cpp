/*
 * company_names.cpp: the company-name lines, found by their company form or organisation word.
 *
 *   Japanese cards   markCompanyWords
 *   Latin cards      markLatinOrgWords, markLatinCompanyForms, splitMisreadLi
 *   First names      markTallestUnassignedLine, splitLatinName
 *
 * A company word (株式会社, ㈱, Ｌｔｄ．, Ｕｎｉｖｅｒｓｉｔｙ) makes the unassigned characters of
 * its line the company (kind 'C'); a Japanese company word may carry a department ('E') or
 * title ('D') tail behind it; an organisation word on the line right under a company line with a
 * legal form makes that line a department of the company. Every company line found gets the
 * next step number (1, 2, ...).
 * The Latin steps let the line be read again with the word as its expected reading.
 */
#include <cstdlib>
#include <vector>

#include "correction.h"
#include "correction_services.h"
#include "enomen.h"
#include "enomen_kinds.h"
#include "correction/line_correction_stage.h"
#include "enomen_lists.h"
#include "line_steps.h"
#include "org_words.h"
#include "correction/correction_stage.h"
#include "item_forms.h"

namespace {

using namespace eng;

using eng::sj::kCho;
using eng::sj::kHon;
using eng::sj::kIn;

constexpr uint16_t kShiBranch = 0x8E78; /* 支 */
constexpr uint16_t kGaku = 0x8A77;      /* 学 */
constexpr uint16_t kGi = 0x8B5A;        /* 技 */
constexpr uint16_t kJutsu = 0x8F70;     /* 術 */
constexpr uint16_t kKou = 0x8D5A;       /* 校 */
constexpr uint16_t kEi = 0x8963;        /* 営 */
constexpr uint16_t kGyo = 0x8BC6;       /* 業 */

/* Rows of kJapaneseCompanyForms. */
constexpr int kRowFirstSuffix = 52;      /* 省 庁 署 院 社 合同会社 */
constexpr int kRowCompanyMark = 50;      /* ㈱ and ㈲ */
constexpr int kRowSha = 56;              /* 社 */
constexpr int kRowSchool = 37;           /* 学校 */
constexpr int kRowsOfOrganisations = 30; /* 財団法人 .. 自衛隊 */
constexpr int kRowLastLegalForm = 12;    /* 財団法人 .. 有限公司 */
constexpr int kRowMutualCompany = 24;    /* 相互会社 */
constexpr int kRowOldKabushiki = 49;     /* 株式會社 */
constexpr int kRowGodoKaisha = 57;       /* 合同会社 */
/* Rows of kLatinOrgWords. */
constexpr int kOrgRowAssociates = 4;
constexpr int kOrgRowDepartment = 5;
constexpr int kOrgRowDept = 21;
constexpr int kMergedLimited = 1; /* Ｕｍｉｔｅｄ of kMergedLetterWords */

// The last character that is no full-width space among covered characters from first
// (spaces inside the run are not counted), the line's end ending the walk.
RECG *runEnd(RECG *first, const RECG *head, int covered) {
    RECG *last = first;
    RECG *r = first;
    for (int n = 1; n < covered;) {
        r = charAfter(r, head);
        if (r == nullptr) break;
        if (firstCode(r) != sj::kSpace) {
            last = r;
            ++n;
        }
    }
    return last;
}

// The tail state the text after a Japanese company word gives: 0 plain, 1 department tail, 2
// title tail, -1 the word is refused.
int tailState(FLD *list, RECG *t, const RECG *head, int row, int covered, int step, int language) {
    for (RECG *p = t; p != nullptr;) {
        TableWordMatch m;
        matchTitleWord(list, p, &m, language);
        if (m.covered > 0 && m.word != nullptr) {
            if (m.group != 0)
                return row >= kRowsOfOrganisations && covered > 1 && step == 1 ? 2 : -1;
            p = charOnLine(p, head, m.covered);
            continue;
        }
        matchDeptWord(list, p, &m);
        if (m.covered > 0 && m.word != nullptr) {
            if (step >= 2) return -1;
            const bool eigyo =
                codeCount(m.word, m.slots) == 3 && m.word[0] == kEi && m.word[1] == kGyo;
            return row == kRowSchool && eigyo ? -1 : 1;
        }
        p = charAfter(p, head);
    }
    return 0;
}

// The distance of 校 in a character's list (0x7FFF when absent).
int kouDistance(const RECG *recg) {
    for (int i = 0; i < recg->candCount && i < 10; ++i) {
        if (recg->code[i] == kKou) return recg->dist[i];
    }
    return 0x7FFF;
}

// Whether the company word found at e (row, covered characters) may stand where it stands.
bool acceptedInLine(RECG *e, const RECG *head, int row, int covered) {
    const bool first = startsLine(e, head);
    RECG *after = charOnLine(e, head, covered);
    if (covered == 1) {
        const bool suffix = row >= kRowFirstSuffix;
        if (first && suffix) return false;
        if (!first && (!suffix || after != nullptr)) return false;
        if (row == kRowCompanyMark || row == kRowCompanyMark + 1) return first;
    }
    if (row == kRowSha) {
        RECG *before = charBefore(e, head);
        if (before != nullptr && firstCode(before) == kShiBranch) return false;
        if (before != nullptr && startsLine(before, head) && firstCode(before) == kHon) {
            return false;
        }
    }
    if (row == kRowSchool && firstCode(e) == kGaku) {
        RECG *n1 = charAfter(e, head);
        RECG *n2 = n1 != nullptr ? charAfter(n1, head) : nullptr;
        if (n2 != nullptr && firstCode(n1) == kGi && firstCode(n2) == kJutsu && n1->candCount > 0 &&
            kouDistance(n1) > 2 * n1->dist[0]) {
            return false;
        }
    }
    return true;
}

// A stray mark (＠ or Ｑ) before 光陽 or 株式, or before characters already of the line's kind,
// is dropped.
void dropStrayFirstMark(RECG *first, const RECG *head, uint8_t kind, int8_t step) {
    const uint16_t code = firstCode(first);
    if ((code != sj::kAt && code != sj::cap('Q')) || kindByte(first) != KIND_UNDETERMINED) return;
    RECG *n1 = charAfter(first, head);
    RECG *n2 = n1 != nullptr ? charAfter(n1, head) : nullptr;
    if (n2 == nullptr) return;
    const bool fixedName =
        firstCode(n1) == kFixedCompanyName[4] && firstCode(n2) == kFixedCompanyName[5];
    const bool companyForm =
        firstCode(n1) == kFixedCompanyName[0] && firstCode(n2) == kFixedCompanyName[1];
    const bool sameKind = kindByte(n1) == kind && kindByte(n2) == kind;
    if (fixedName || companyForm || sameKind) markChar(first, KIND_DROP, step);
}

// Reads the line again with the word as its expected reading: the line to go on with.
LINE_FLD *readLineAgain(FLD *list, LINE_FLD *line, ImageInfo *image, const uint16_t *word,
                        int slots, uint8_t kind, const LINE_FLD *lineHead, bool *replaced) {
    *replaced = false;
    if (correctionServices().rerecognizeLineWithCodes(
            list, line, &image->pict[0], word, codeCount(word, slots), nullptr, 0, kind, 1) == 1 &&
        line->Np != nullptr && line->Np != lineHead) {
        LINE_FLD *fresh = line->Np;
        deleteLineFld(line);
        *replaced = true;
        return fresh;
    }
    return line;
}

// A full-width space between the first and the last character of a matched run.
bool spaceInsideRun(const LINE_FLD *line, const RECG *first, const RECG *last) {
    for (RECG *r = line->Rrp->Np; r != line->Rrp && r->candCount > 0; r = r->Np) {
        if (firstCode(r) == sj::kSpace && r->box[0] > first->box[0] && r->box[0] < last->box[2]) {
            return true;
        }
    }
    return false;
}

void resetRun(RECG *first, const RECG *last, const RECG *head) {
    for (RECG *r = first; r != nullptr; r = charAfter(r, head)) {
        setKindByte(r, KIND_UNDETERMINED);
        setStepByte(r, 0);
        r->outCode = 0;
        r->score = 0x7FFF;
        if (r == last) break;
    }
}

// What distinguishes the two Latin line steps.
struct LatinTable {
    const uint16_t *table = nullptr;
    int rows = 0;
    int slots = 0;
    bool forms = false;              // company forms or university words
    unsigned char *found = nullptr;  // set by every match of the forms
};

constexpr uint16_t kHeavyVBar = 0x84AB; /* ┃ */

// A stroke the capital I of a form is often read as (Ｉｎｃ. read ┃ｎｃ．, ｜ｎｃ．, １ｎｃ．).
bool isStrokeForI(uint16_t code) {
    return code == sj::kVBar || code == kHeavyVBar || code == sj::kDigit1 || code == sj::small('l');
}

/* A Latin form whose capital I was read as a stroke: the form is matched again with an Ｉ put
 * in the stroke's place and kept only when every character of a form starting with Ｉ then
 * reads; otherwise the character's candidates are restored. */
int matchFormWithStrokeAsI(FLD *list, RECG *r, const LatinTable &t, int *row, int16_t *dist,
                           int *covered) {
    if (!t.forms || r == nullptr || !isStrokeForI(firstCode(r))) return 0;
    const RECG saved = *r;
    SetCand(r, sj::cap('I'));
    *covered = 0;
    for (int i = 0; i < t.rows; ++i) {
        const uint16_t *word = t.table + static_cast<size_t>(i) * t.slots;
        if (word[0] != sj::cap('I')) continue;
        int at = 0, n = 0;
        int16_t d = 0x7FFF;
        double score = 0.0;
        if (findBestTableWordPlain(list, r, word, 1, t.slots, &at, &d, &n, &score) != 0 &&
            score >= 1.0 && n == codeCount(word, t.slots) && n > *covered) {
            *row = i;
            *dist = d;
            *covered = n;
        }
    }
    if (*covered > 0) return 1;
    *r = saved;
    return 0;
}

int markLatinLines(FLD *list, ImageInfo *image, const LatinTable &t, int language) {
    Cursor c;
    if (!firstTextChar(list, &c)) return 0;
    int8_t step = 1;
    for (;;) {
        if (kindByte(c.recg) != KIND_UNDETERMINED || t.table == nullptr) {
            if (c.next() == 0) return 1;
            continue;
        }
        int row = 0, covered = 0;
        int16_t dist = 0x7FFF;
        if ((findBestTableWord(list, c.recg, t.table, t.rows, t.slots, &row, &dist, &covered, 1) ==
                 0 ||
             covered <= 0) &&
            (language != 2 || matchFormWithStrokeAsI(list, c.recg, t, &row, &dist, &covered) == 0)) {
            if (c.next() == 0) return 1;
            continue;
        }
        if (t.forms && t.found != nullptr) *t.found = 1;
        RECG *last = runEnd(c.recg, c.recgHead, covered);
        if (last == nullptr) {
            if (c.next() == 0) return 1;
            continue;
        }
        const bool starts = startsLine(c.recg, c.recgHead);
        const bool ends = charAfter(last, c.recgHead) == nullptr;
        uint8_t kind = KIND_COMPANY;
        if (!t.forms) {
            if ((row == kOrgRowDepartment || row == kOrgRowDept) && step > 1)
                kind = KIND_DEPARTMENT;
            if (row == kOrgRowAssociates) {
                TableWordMatch m;
                matchTitleWord(list, last, &m, language);
                if (m.covered > 0 && m.word != nullptr) {
                    c.recg = last;  // Associate Professor: the title step takes it.
                    continue;
                }
                if (starts && !ends) {
                    if (c.next() == 0) return 1;
                    continue;
                }
            }
        }
        if (covered <= 5 && !starts && !(ends && covered > 1)) {
            if (c.next() == 0) return 1;
            continue;
        }

        FLD *fld = c.fld;
        const uint16_t *word = t.table + static_cast<size_t>(row) * t.slots;
        bool replaced = false;
        LINE_FLD *line =
            readLineAgain(list, c.line, image, word, t.slots, kind, fld->Lp, &replaced);
        if (t.forms && language == 2 && !replaced && spaceInsideRun(line, c.recg, last)) {
            resetRun(c.recg, last, c.recgHead);
            if (c.next() == 0) return 1;
            continue;
        }
        RECG *head = line->Rrp;
        // A mark drawn before the name and read as bracket-like pieces is no part of it.
        std::vector<const RECG *> lineChars;
        for (RECG *r = head->Np; r != head && r->candCount > 0; r = r->Np) lineChars.push_back(r);
        lineChars.resize(bracketMarkHead(lineChars, lineChars.size()));
        for (const RECG *r : lineChars) {
            if (kindByte(r) == KIND_UNDETERMINED) setKindByte(const_cast<RECG *>(r), 'G');
        }
        for (RECG *r = head->Np; r != head && r->candCount > 0; r = r->Np) {
            if (t.forms && language == 2) {
                int merged = 0, mergedCovered = 0;
                int16_t mergedDist = 0x7FFF;
                if (findBestTableWord(list, r, &kMergedLetterWords[0][0], 2, 6, &merged,
                                      &mergedDist, &mergedCovered, 1) != 0 &&
                    merged == kMergedLimited) {
                    splitMisreadLi(&r, image);
                }
            }
            if (kindByte(r) != KIND_UNDETERMINED) continue;
            if (r == head->Np && firstCode(r) == sj::kAt) continue;
            // Names of firms and departments start their words with capitals (Ｓａｐｐｏｒｏ
            // ｊｏｈｏ, ｌｎｓａｔｓｕ read for Ｊｏｈｏ, Ｉｎｓａｔｓｕ).
            if (language == 2) capitaliseWordStart(line, r);
            markChar(r, kind, step);
        }
        // A department line found here is left alone by the department step: it takes the
        // department line's letter case here.
        if (language == 2 && kind == KIND_DEPARTMENT) fixLetterCaseInLine(line);
        ++step;
        cursorToLineEnd(&c, fld, line);
        if (c.next() == 0) return 1;
    }
}

// The ink of one column of the box on a 1-bit page.
int columnInk(const CPict &page, int32_t x, int32_t top, int32_t bottom) {
    int ink = 0;
    for (int32_t y = top; y <= bottom; ++y) {
        const unsigned char byte = page.data[static_cast<size_t>(y) * page.cje + x / 8];
        if (byte & (0x80 >> (x % 8))) ++ink;
    }
    return ink;
}

/* A row of a legal form: the corporations and foundations (財団法人 .. 有限公司, 相互会社,
 * 株式會社, ㈱, ㈲, 合同会社), as against the organisation words that also name a unit of one
 * (研究所, 事務所, 病院 ...). */
bool isLegalFormRow(int row) {
    return row <= kRowLastLegalForm || row == kRowMutualCompany || row == kRowOldKabushiki ||
           row == kRowCompanyMark || row == kRowCompanyMark + 1 || row == kRowGodoKaisha;
}

/* A horizontal line printed right under the company line: its top within one company-line
 * height below that line's bottom and its left edge within one such height of that line's. */
bool printedUnder(const LINE_FLD *line, const LINE_FLD *company) {
    const int32_t h = company->box[3] - company->box[1] + 1;
    const int32_t below = line->box[1] - company->box[3];
    return below >= 0 && below <= h && std::abs(line->box[0] - company->box[0]) <= h;
}

}  // namespace

int markCompanyWords(FLD *list, int language) {
    Cursor c;
    if (!firstTextChar(list, &c)) return 0;
    int8_t step = 1;
    /* The last line marked for a legal form, and whether its field is horizontal. */
    const LINE_FLD *legalLine = nullptr;
    for (;;) {
        if (kindByte(c.recg) != KIND_UNDETERMINED) {
            if (c.next() == 0) return 1;
            continue;
        }
        RECG *e = c.recg;
        int row = 0, covered = 0;
        int16_t dist = 0x7FFF;
        int state = -1;
        if (findBestTableWord(list, e, &kJapaneseCompanyForms[0][0], 58, 6, &row, &dist, &covered,
                              0) != 0 &&
            covered > 0 && acceptedInLine(e, c.recgHead, row, covered)) {
            RECG *first = c.recgHead->Np;
            RECG *t = charOnLine(e, c.recgHead, covered);
            int16_t d = 0;
            // A form starting a line that ends in 員 or 長 makes a title line (会社員, 大学長).
            const bool titleEnd = e == first && t != nullptr &&
                                  charAfter(t, c.recgHead) == nullptr &&
                                  (findCandCode(t, kIn, &d) == 1 || findCandCode(t, kCho, &d) == 1);
            if (charBefore(e, c.recgHead) == first) {
                state = 0;
            } else if (titleEnd) {
                state = 4;
            } else if (e == first && row < kRowsOfOrganisations) {
                state = 0;
            } else {
                state = tailState(list, t, c.recgHead, row, covered, step, language);
            }
        }
        if (state < 0) {
            if (c.next() == 0) return 1;
            continue;
        }

        /* An organisation word on the line printed right under a company line with a legal
         * form names a unit of that company (its laboratory, its office): the line is the
         * department, not a second company. */
        const bool unit = state == 0 && legalLine != nullptr && !c.vertical() &&
                          !isLegalFormRow(row) && printedUnder(c.line, legalLine);
        const uint8_t kind = state == 4 ? KIND_TITLE : unit ? KIND_DEPARTMENT : KIND_COMPANY;
        const uint8_t tail = state == 1   ? static_cast<uint8_t>(KIND_DEPARTMENT)
                             : state == 2 ? static_cast<uint8_t>(KIND_TITLE)
                                          : kind;
        legalLine = kind == KIND_COMPANY && !c.vertical() && isLegalFormRow(row) ? c.line
                                                                                 : nullptr;
        FLD *fld = c.fld;
        LINE_FLD *line = c.line;
        Cursor w = c;
        applyWordAtPosition(list, &w.fld, &w.lineHead, &w.line, &w.recg, kJapaneseCompanyForms[row],
                            6, kind, dist, step, 1);
        RECG *head = line->Rrp;
        dropStrayFirstMark(head->Np, head, kind, step);
        bool passedWord = false;
        for (RECG *r = head->Np; r != head && r->candCount > 0; r = r->Np) {
            if (kindByte(r) == KIND_UNDETERMINED) {
                markChar(r, passedWord ? tail : kind, step);
            } else if (kindByte(r) == kind) {
                passedWord = true;
            }
        }
        ++step;
        cursorToLineEnd(&c, fld, line);
        if (c.next() == 0) return 1;
    }
}

int markLatinOrgWords(FLD *list, ImageInfo *image, int language) {
    LatinTable t;
    t.table = &kLatinOrgWords[0][0];
    t.rows = 28;
    t.slots = 12;
    return markLatinLines(list, image, t, language);
}

int markLatinCompanyForms(FLD *list, ImageInfo *image, int wordSet, unsigned char *found,
                          int language) {
    LatinTable t;
    t.forms = true;
    t.found = found;
    if (wordSet == 1) {
        t.table = &kLatinCompanyForms[0][0];
        t.rows = 14;
        t.slots = 12;
    } else if (wordSet == 2) {
        t.table = &kUniversityWords[0][0];
        t.rows = 4;
        t.slots = 10;
    }
    return markLatinLines(list, image, t, language);
}

int splitMisreadLi(RECG **recg, ImageInfo *image) {
    RECG *r = *recg;
    const CPict &page = image->pict[0];
    int32_t box[4] = {r->box[0], r->box[1], r->box[2], r->box[3]};
    clipToPage(box, image);
    const int32_t width = box[2] - box[0] + 1;
    if (page.data == nullptr || page.depth != 1 || page.cje * 8 < box[2] + 1 ||
        page.height < box[3] + 1 || width < 3) {
        return ENG_ERR_DIC_MEMORY;
    }
    // The cut: the column of least ink from a third to five sixths of the width, the
    // rightmost of equals, so the foot of the L stays left and the i goes right.
    int32_t cut = box[0] + width / 3;
    int least = columnInk(page, cut, box[1], box[3]);
    for (int32_t x = cut + 1; x <= box[0] + 5 * width / 6 && x < box[2]; ++x) {
        const int ink = columnInk(page, x, box[1], box[3]);
        if (ink <= least) {
            least = ink;
            cut = x;
        }
    }
    RECG *parts[2];
    if (!takeRecgs(parts, 2)) return ENG_ERR_MEMORY;
    setRecgBox(parts[0], box[0], box[1], cut - 1, box[3]);
    setRecgBox(parts[1], cut, box[1], box[2], box[3]);
    for (RECG *p : parts) {
        const int status = readPart(p, image, nullptr);
        if (status != 1 || p->candCount <= 0 || p->dist[0] >= 1800) {
            for (RECG *q : parts) freeRecg(q);
            return status != 1 ? status : 1;
        }
    }
    int capitals = 0, smalls = 0;
    RECG *t = r->Np;
    for (int i = 0; i < 5 && t != nullptr && t->candCount > 0; ++i, t = t->Np) {
        if (isFullCapital(firstCode(t))) ++capitals;
        if (isFullSmall(firstCode(t))) ++smalls;
    }
    SetCand(parts[0], sj::cap('L'));
    SetCand(parts[1], smalls < capitals ? sj::cap('I') : sj::small('i'));
    for (RECG *p : parts) {
        p->PASS = r->PASS;
        setKindByte(p, kindByte(r));
        setStepByte(p, stepByte(r));
        p->outCode = p->code[0];
        p->score = p->dist[0];
    }
    replaceByParts(r, parts, 2);
    *recg = parts[0];
    return 1;
}

namespace {

// Latin letters in either form: full width, or one byte held in the high half.
bool isLatinLetterCode(uint16_t c) {
    const int b = c >> 8;
    return isFullLatin(c) ||
           ((c & 0xFF) == 0 && ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')));
}
bool isCapitalCode(uint16_t c) {
    const int b = c >> 8;
    return isFullCapital(c) || ((c & 0xFF) == 0 && b >= 'A' && b <= 'Z');
}

// The characters of a Latin name with its spaces left out; false when it holds more than one
// space (the name is then left whole).
bool nameLetters(const std::vector<RECG *> &run, std::vector<RECG *> *letters) {
    int spaces = 0;
    for (RECG *r : run) {
        if (isSpaceCode(firstCode(r))) {
            ++spaces;
        } else {
            letters->push_back(r);
        }
    }
    return spaces <= 1;
}

// The word gap of a horizontal Latin name: the index of the character after which its widest
// gap lies, or -1 when that gap does not stand out as the gap between two words. It does when
// it is at least half the mean character width and a third of the mean height, and no other
// gap is more than 0.8 of it (the gap test field selection applies to a Latin name).
int latinWordGap(const std::vector<RECG *> &chars) {
    if (chars.size() < 2) return -1;
    int p = -1;
    int32_t largest = 0;
    double widths = 0, heights = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        widths += recgWidth(chars[i]);
        heights += recgHeight(chars[i]);
        if (i == 0) continue;
        const int32_t gap = chars[i]->box[0] - chars[i - 1]->box[2] - 1;
        if (p < 0 || gap > largest) {
            largest = gap;
            p = static_cast<int>(i) - 1;
        }
    }
    const double n = static_cast<double>(chars.size());
    if (largest < widths / n / 2 || largest < heights / n / 3) return -1;
    for (size_t i = 1; i < chars.size(); ++i) {
        const int32_t gap = chars[i]->box[0] - chars[i - 1]->box[2] - 1;
        if (static_cast<int>(i) - 1 != p && 5 * gap > 4 * largest) return -1;
    }
    return p;
}

// Whether a horizontal line reads as a Latin name of two words: from its first unassigned
// character on, every character is unassigned, more than 0.8 of the three or more that are no
// space are Latin letters, and their widest gap is a word gap.
bool readsAsTwoWordName(const LINE_FLD *line) {
    std::vector<RECG *> run;
    for (RECG *r = line->Rrp->Np; r != line->Rrp && r->candCount > 0; r = r->Np) {
        if (kindByte(r) == KIND_UNDETERMINED) {
            run.push_back(r);
        } else if (!run.empty()) {
            return false;
        }
    }
    std::vector<RECG *> letters;
    if (!nameLetters(run, &letters) || letters.size() < 3) return false;
    size_t latin = 0;
    for (RECG *r : letters) latin += isLatinLetterCode(firstCode(r)) ? 1 : 0;
    if (5 * latin <= 4 * letters.size()) return false;
    return latinWordGap(letters) >= 0;
}

// The share of capitals among the Latin letters of chars[from, to): -1 with one letter or
// none.
double capitalShare(const std::vector<RECG *> &chars, size_t from, size_t to) {
    int letters = 0, capitals = 0;
    for (size_t i = from; i < to; ++i) {
        const uint16_t c = firstCode(chars[i]);
        if (!isLatinLetterCode(c)) continue;
        ++letters;
        if (isCapitalCode(c)) ++capitals;
    }
    return letters > 1 ? static_cast<double>(capitals) / letters : -1;
}

/* A Latin name is letters only: a one or a bar read among them is the letter it looks like.
 * After a small letter of its word it is ｉ, or ｌ when the recogniser put ｌ before ｉ among
 * its candidates (Ｏｂａｙａｓｈ１, Ｍａｋ１ｎｏ); starting a word before a small letter it is
 * Ｉ (｜ｓｏｙａ). The words are letters[0, cut) and letters[cut, end). */
void lettersForStrokesInName(const std::vector<RECG *> &letters, size_t cut) {
    const auto stroke = [](uint16_t c) {
        return c == sj::kDigit1 || c == sj::kVBar || c == kHeavyVBar;
    };
    for (size_t i = 0; i < letters.size(); ++i) {
        RECG *r = letters[i];
        if (!stroke(firstCode(r))) continue;
        const bool wordStart = i == 0 || i == cut;
        const bool nextSmall = i + 1 < letters.size() && i + 1 != cut &&
                               isFullSmall(firstCode(letters[i + 1]));
        if (!wordStart && isFullSmall(firstCode(letters[i - 1]))) {
            uint16_t letter = sj::small('i');
            for (int k = 1; k < r->candCount && k < 10; ++k) {
                if (r->code[k] == sj::small('i')) break;
                if (r->code[k] == sj::small('l')) {
                    letter = sj::small('l');
                    break;
                }
            }
            SetCand(r, letter);
        } else if (wordStart && nextSmall) {
            SetCand(r, sj::cap('I'));
        }
    }
}

}  // namespace

int markTallestUnassignedLine(FLD *list, ImageInfo *image) {
    (void)image;
    if (list == nullptr || list->Np == list) return 0;
    LINE_FLD *best = nullptr;
    int32_t bestSize = 0;
    for (FLD *fld = list->Np; fld != list; fld = fld->Np) {
        if (fld->Lp == nullptr) continue;
        for (LINE_FLD *line = fld->Lp->Np; line != fld->Lp; line = line->Np) {
            if (line->Rrp == nullptr) continue;
            int unassigned = 0;
            for (RECG *r = line->Rrp->Np; r != line->Rrp && r->candCount > 0; r = r->Np) {
                if (kindByte(r) == KIND_FIRST_NAME) return 1;
                if (kindByte(r) == KIND_UNDETERMINED) ++unassigned;
            }
            const int32_t size = fld->mode.letterDir == 0 ? line->box[3] - line->box[1]
                                                          : line->box[2] - line->box[0];
            // A short line counts too when it reads as a name of two words: a printed name
            // of ten letters or fewer would otherwise be lost.
            const bool candidate =
                unassigned > 10 || (fld->mode.letterDir == 0 && readsAsTwoWordName(line));
            if (candidate && (best == nullptr || size > bestSize)) {
                best = line;
                bestSize = size;
            }
        }
    }
    if (best == nullptr) return 0;
    markUnassignedInLine(best, KIND_FIRST_NAME, 1);
    return 1;
}

int splitLatinName(FLD *list) {
    if (list == nullptr || list->Np == list) return 0;
    // The name: the first run of first-name characters, on a horizontal line.
    std::vector<RECG *> run;
    bool vertical = false;
    for (FLD *fld = list->Np; fld != list; fld = fld->Np) {
        if (fld->Lp == nullptr) continue;
        for (LINE_FLD *line = fld->Lp->Np; line != fld->Lp; line = line->Np) {
            if (line->Rrp == nullptr) continue;
            for (RECG *r = line->Rrp->Np; r != line->Rrp && r->candCount > 0; r = r->Np) {
                if (kindByte(r) == KIND_LAST_NAME) return 0;
                if (kindByte(r) == KIND_FIRST_NAME && (run.empty() || r->Bp == run.back())) {
                    if (run.empty()) vertical = fld->mode.letterDir != 0;
                    run.push_back(r);
                }
            }
        }
    }
    std::vector<RECG *> letters;
    if (run.empty() || vertical || !nameLetters(run, &letters)) return 0;
    const int p = latinWordGap(letters);
    if (p < 0) return 0;
    // Latin cards print the given name first; a first word in capitals before one that is
    // not is the family name.
    const size_t cut = static_cast<size_t>(p) + 1;
    const double left = capitalShare(letters, 0, cut);
    const double right = capitalShare(letters, cut, letters.size());
    const bool familyFirst = left > 0.8 && right >= 0 && right < 0.5;
    for (size_t i = 0; i < letters.size(); ++i) {
        const bool first = i < cut;
        setKindByte(letters[i], first != familyFirst ? KIND_FIRST_NAME : KIND_LAST_NAME);
    }
    for (RECG *r : run) {
        if (isSpaceCode(firstCode(r))) setKindByte(r, KIND_SPACE);
    }
    lettersForStrokesInName(letters, cut);
    return 1;
}
