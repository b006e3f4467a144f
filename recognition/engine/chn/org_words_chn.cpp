/*
 * org_words_chn.cpp: company, department and title words of the Chinese build.
 *
 *   Matchers   matchDepartmentWord_CHN, matchTitleWord_CHN
 *   Lines      correctCompanyNames_CHN, correctLatinCompanyNames_CHN, correctTitles_CHN,
 *              markDepartmentLines_CHN
 *   Forms      eng::chnword::isDepartmentLikeCompanyForm
 *
 * Company lines are found by their legal-form words (有限公司, 银行, 大学 ...), Latin company
 * lines by theirs (Ｌｔｄ．, Ｃｏｒｐ．), department lines by department words (销售部, 事业部)
 * at a line's start or end. A line takes its kind ('C', 'D', 'E') with an item number in the
 * step byte; the word found is written in its table form.
 */
#include <algorithm>
#include <climits>
#include <vector>

#include "chn_dictionary_steps.h"
#include "chn_stage.h"
#include "correction/correction.h"
#include "correction/correction_services.h"
#include "correction/line_correction_stage.h"
#include "correction/line_steps.h"
#include "correction/title_codes.h"
#include "enomen_kinds.h"

namespace eng::chnword {

bool isDepartmentLikeCompanyForm(const uint16_t *form) {
    size_t n = 0;
    while (n < 6 && form[n] != 0) ++n;
    if (n == 0 || n > 4) return false;
    for (const auto &dept : kDeptWords) {
        size_t m = 0;
        while (m < 4 && dept[m] != 0) ++m;
        if (m == n && std::equal(form, form + n, dept)) return true;
    }
    return false;
}

}  // namespace eng::chnword

namespace chnorg {

using eng::Cursor;
namespace words = eng::chnword;

constexpr uint16_t kLang = 0xC0C9;      /* 郎, read for 部 at the end of given names */
constexpr uint16_t kZhi = 0xD6A7;       /* 支 */
constexpr uint16_t kBen = 0xB1BE;       /* 本 */
constexpr uint16_t kAt = 0xA3C0;        /* ＠ */
constexpr uint16_t kCapQ = 0xA3D1;      /* Ｑ */
constexpr uint16_t kRi = 0xC8D5;        /* 日 */
constexpr uint16_t kZhu = 0xD6EA;       /* 株 */
constexpr uint16_t kLi = 0xC1A2;        /* 立 */
constexpr uint16_t kShi = 0xCABD;       /* 式 */
constexpr uint16_t kYing = 0xD3AA;      /* 营 */
constexpr uint16_t kYingT = 0xE0A1;     /* 營 */
constexpr uint16_t kYe = 0xD2B5;        /* 业 */
constexpr uint16_t kYeT = 0x9849;       /* 業 */
/* 员 員 长 長: a member or head after a word. */
constexpr uint16_t kMemberOrHead[4] = {0xD4B1, 0x8654, 0xB3A4, 0xE94C};

constexpr int kDeptRowBu = 42;
constexpr int kLatinTitleRowConsultant = 8;
constexpr int kLongTitleRowEngineer = 2;
constexpr int kCompanyOneCharStartLast = 84;
constexpr int kCompanyRowShe = 89;
constexpr int kCompanyRowsTitleEnd = 37;
constexpr int kCompanyRowSchool = 48;
constexpr int kLatinCompanyRowDepartment = 5;
constexpr int kLatinCompanyRowDept = 24;

struct TableTry {
    int status = 0;
    int index = 0;
    int16_t dist = 0x7FFF;
    int covered = 0;
};

template <size_t Rows, size_t Width>
TableTry tryTable(FLD *list, RECG *recg, const uint16_t (&table)[Rows][Width], int latinMode) {
    TableTry t;
    t.status = findBestTableWord(list, recg, &table[0][0], static_cast<int>(Rows),
                                 static_cast<int>(Width), &t.index, &t.dist, &t.covered, latinMode);
    if (t.status == 0 || t.covered <= 0) {
        t.status = 0;
        t.covered = 0;
    }
    return t;
}

void clearMatch(TableWordMatch *match) {
    match->word = nullptr;
    match->dist = 0x7FFF;
    match->covered = 0;
    match->slots = 0;
    match->group = 0;
}

void fill(TableWordMatch *match, const uint16_t *word, const TableTry &t, int slots, int group) {
    match->word = word;
    match->dist = t.dist;
    match->covered = static_cast<int16_t>(t.covered);
    match->slots = static_cast<int16_t>(slots);
    match->group = static_cast<int16_t>(group);
}

/* The character count - 1 places after first on its line (the run's last), null past the
 * line's end. */
RECG *runLast(RECG *first, const RECG *head, int covered) {
    return eng::charOnLine(first, head, covered - 1);
}

bool readsAsOneOf(RECG *r, const uint16_t *codes, int count) {
    for (int i = 0; i < count; ++i) {
        int16_t d = 0;
        if (r != nullptr && r->candCount > 0 && findCandCode(r, codes[i], &d) == 1) return true;
    }
    return false;
}

/* What the words behind a company word on its line say: the line is no company (veto), or
 * its characters behind the word take tail ('E', 'D'; 0 the company's own kind). */
struct Tail {
    bool veto = false;
    uint8_t kind = 0;
};
Tail examineTail(FLD *list, RECG *after, const RECG *head, int row, int covered, int item) {
    Tail out;
    for (RECG *p = after; p != nullptr;) {
        TableWordMatch m;
        if (matchTitleWord_CHN(list, p, &m, 1) != 0 && m.covered > 0 && m.group != 0) {
            if (row > kCompanyRowsTitleEnd && covered > 1 && item == 1) {
                out.kind = KIND_TITLE;
            } else {
                out.veto = true;
                return out;
            }
            p = eng::charOnLine(p, head, m.covered);
            continue;
        }
        if (matchDepartmentWord_CHN(list, p, &m) != 0 && m.covered > 0) {
            const bool salesAfterSchool = row == kCompanyRowSchool && m.covered == 3 &&
                                          (m.word[0] == kYing || m.word[0] == kYingT) &&
                                          (m.word[1] == kYe || m.word[1] == kYeT);
            if (item > 1 || salesAfterSchool) {
                out.veto = true;
                return out;
            }
            out.kind = KIND_DEPARTMENT;
            p = eng::charOnLine(p, head, m.covered);
            continue;
        }
        p = eng::charAfter(p, head);
    }
    return out;
}

/* A hanzi: a code outside the symbol rows 0xA1A0..0xA9FF. */
bool isHanzi(uint16_t c) {
    return c >= 0x8140 && (c < 0xA1A0 || c > 0xA9FF);
}
bool isKanaOrHanzi(uint16_t c) {
    return (c >= 0xA4A1 && c <= 0xA5F6) || isHanzi(c);
}
/* The member or head character after a department title keeps its own reading among 员 員 长
 * 長; anything else is written 长. */
uint16_t headCode(const RECG *r) {
    for (uint16_t code : kMemberOrHead) {
        if (eng::firstCode(r) == code) return code;
    }
    return kMemberOrHead[2];
}

int16_t matchTitle(FLD *list, RECG *recg, TableWordMatch *match, int language) {
    return matchTitleWord_CHN(list, recg, match, language);
}
int16_t matchDept(FLD *list, RECG *recg, TableWordMatch *match) {
    return matchDepartmentWord_CHN(list, recg, match);
}

const eng::TitleCodes kGbTitleCodes = {
    .space = 0xA1A1,
    .comma = 0xA3AC,      /* ， */
    .leftParen = 0xA3A8,  /* （ */
    .rightParen = 0xA3A9, /* ） */
    .slash = 0xA3AF,      /* ／ */
    .bar = 0xA3FC,        /* ｜ */
    .fuku = 0xB8B1,       /* 副 */
    .amp = 0xA3A6,        /* ＆ */
    .isKanaOrKanji = isKanaOrHanzi,
    .isTitleKanji = isHanzi,
    .headCode = headCode,
    .matchTitle = matchTitle,
    .matchDept = matchDept,
    .latinDeptWords = &words::kLatinDeptWords[0][0],
    .latinDeptRows = 5,
    .latinDeptWidth = 10,
    .deptWords = &words::kDeptWords[0][0],
    .deptRows = 73,
    .deptWidth = 4,
    .alwaysWrite = true,
};

}  // namespace chnorg

using namespace chnorg;

int16_t matchDepartmentWord_CHN(FLD *list, RECG *recg, TableWordMatch *match) {
    clearMatch(match);
    TableTry t = tryTable(list, recg, words::kLatinDeptWords, 0);
    if (t.status != 0) {
        fill(match, words::kLatinDeptWords[t.index], t, 10, 1);
        return static_cast<int16_t>(t.status);
    }
    t = tryTable(list, recg, words::kDeptWords, 0);
    if (t.status == 0) return 0;
    // 部 read on a 郎 is the end of a given name, no department.
    if (t.index == kDeptRowBu && eng::firstCode(recg) == kLang) return 0;
    fill(match, words::kDeptWords[t.index], t, 4, 1);
    return static_cast<int16_t>(t.status);
}

int16_t matchTitleWord_CHN(FLD *list, RECG *recg, TableWordMatch *match, int) {
    clearMatch(match);
    TableTry t = tryTable(list, recg, words::kLatinTitleWords, 1);
    if (t.status != 0) {
        fill(match, words::kLatinTitleWords[t.index], t, 9,
             t.index == kLatinTitleRowConsultant ? 0 : 1);
        return static_cast<int16_t>(t.status);
    }
    t = tryTable(list, recg, words::kDegreeWords, 1);
    if (t.status != 0) {
        fill(match, words::kDegreeWords[t.index], t, 7, 2);
        return static_cast<int16_t>(t.status);
    }
    t = tryTable(list, recg, words::kLongTitleWords, 1);
    if (t.status != 0 && t.index == kLongTitleRowEngineer) {
        // エンジニアリング names a department, not a title.
        const TableTry x = tryTable(list, recg, words::kEngineeringWord, 0);
        if (x.status != 0 && x.covered > 6) t = TableTry{};
    }
    if (t.status != 0) {
        fill(match, words::kLongTitleWords[t.index], t, 5, 1);
        return static_cast<int16_t>(t.status);
    }
    t = tryTable(list, recg, words::kTitleWords, 1);
    if (t.status != 0) {
        fill(match, words::kTitleWords[t.index], t, 3, 1);
        return static_cast<int16_t>(t.status);
    }
    // A department word followed by a member or head character (销售部长) is a title of its
    // own class.
    TableWordMatch dept;
    matchDepartmentWord_CHN(list, recg, &dept);
    FLD *fld = nullptr;
    LINE_FLD *line = nullptr;
    if (dept.covered > 0 && findRecgOwner(list, recg, &fld, &line) == 1 && line != nullptr &&
        line->Rrp != nullptr) {
        const int c = dept.covered;
        RECG *last = runLast(recg, line->Rrp, c);
        RECG *after = last != nullptr ? eng::charAfter(last, line->Rrp) : nullptr;
        RECG *beforeLast = c > 2 ? eng::charOnLine(recg, line->Rrp, c - 2) : nullptr;
        if (after != nullptr &&
            (c <= 2 || eng::firstCode(beforeLast) != eng::firstCode(last)) &&
            readsAsOneOf(after, kMemberOrHead, 4)) {
            *match = dept;
            match->group = 3;
            return 1;
        }
    }
    clearMatch(match);
    return 0;
}

namespace chnorg {

/* One walk of the company step over the card, numbering from *item; with takeDepartmentLike
 * false a line whose form word is a department word too (中心, 局, 院) is passed over. */
void walkCompanyLines(FLD *list, bool takeDepartmentLike, int *itemNumber) {
    Cursor c;
    if (!eng::firstTextChar(list, &c)) return;
    int &item = *itemNumber;
    for (;;) {
        RECG *p = c.recg;
        if (kindByte(p) != KIND_UNDETERMINED) {
            if (c.next() == 0) return;
            continue;
        }
        const RECG *head = c.recgHead;
        RECG *first = head->Np;
        RECG *before = eng::charBefore(p, head);
        const TableTry t = tryTable(list, p, words::kCompanyFormWords, 0);
        bool counts = t.status != 0;
        RECG *last = counts ? runLast(p, head, t.covered) : nullptr;
        if (last == nullptr) counts = false;
        if (counts && t.covered == 1) {
            counts = p == first ? t.index <= kCompanyOneCharStartLast
                                : t.index > kCompanyOneCharStartLast &&
                                      eng::charAfter(p, head) == nullptr;
        }
        if (counts && t.index == kCompanyRowShe && before != nullptr &&
            (eng::firstCode(before) == kZhi || (before == first && eng::firstCode(before) == kBen))) {
            counts = false;
        }
        if (counts && !takeDepartmentLike &&
            words::isDepartmentLikeCompanyForm(words::kCompanyFormWords[t.index])) {
            counts = false;
        }
        if (!counts) {
            if (c.next() == 0) return;
            continue;
        }
        RECG *after = eng::charAfter(last, head);
        uint8_t kind = KIND_COMPANY;
        Tail tail;
        if (p == first && t.index <= kCompanyRowsTitleEnd) {
            if (after != nullptr && eng::charAfter(after, head) == nullptr &&
                readsAsOneOf(after, kMemberOrHead, 4)) {
                kind = KIND_TITLE;
            }
        } else if (before != nullptr && before == first) {
            // The word starts at the line's second character: a company line.
        } else {
            tail = examineTail(list, after, head, t.index, t.covered, item);
        }
        if (tail.veto) {
            if (c.next() == 0) return;
            continue;
        }
        FLD *fld = c.fld;
        LINE_FLD *line = c.line;
        Cursor w = c;
        applyWordAtPosition(list, &w.fld, &w.lineHead, &w.line, &w.recg,
                            words::kCompanyFormWords[t.index], 6, kind, t.dist,
                            static_cast<int8_t>(item), 1);
        // The rest of the line, switching to the tail's kind behind the written word.
        const uint8_t tailKind = tail.kind != 0 ? tail.kind : kind;
        bool behind = false;
        for (RECG *r = line->Rrp->Np; r != line->Rrp && r->candCount > 0; r = r->Np) {
            if (r == after) behind = true;
            if (kindByte(r) == KIND_UNDETERMINED) {
                eng::markChar(r, behind ? tailKind : kind, static_cast<int8_t>(item));
            }
        }
        // A logo mark read as ＠ or Ｑ before 日立 or 株式 is no part of the name.
        RECG *lead = line->Rrp->Np;
        RECG *second = lead != line->Rrp ? lead->Np : nullptr;
        RECG *third = second != nullptr && second != line->Rrp ? second->Np : nullptr;
        if (lead != line->Rrp && (lead->outCode == kAt || lead->outCode == kCapQ) &&
            second != nullptr && second != line->Rrp && third != nullptr && third != line->Rrp &&
            (eng::firstCode(second) == kRi || eng::firstCode(second) == kZhu ||
             kindByte(second) == kind) &&
            (eng::firstCode(third) == kLi || eng::firstCode(third) == kShi ||
             kindByte(third) == kind)) {
            setKindByte(lead, KIND_DROP);
        }
        ++item;
        eng::cursorToLineEnd(&c, fld, line);
        if (c.next() == 0) return;
    }
}

}  // namespace chnorg

/* Some company forms are department words too (研发中心, 某某设计院): their lines make a
 * company only on a card where no other form word made one, as a department word behind a
 * second company's form word makes that line none; the department step takes them. */
int correctCompanyNames_CHN(FLD *list) {
    Cursor c;
    if (!eng::firstTextChar(list, &c)) return 0;
    int item = 1;
    walkCompanyLines(list, false, &item);
    if (item == 1) walkCompanyLines(list, true, &item);
    return 1;
}

int correctLatinCompanyNames_CHN(FLD *list, ImageInfo *image) {
    Cursor c;
    if (!eng::firstTextChar(list, &c)) return 0;
    int8_t step = 1;
    for (;;) {
        if (kindByte(c.recg) != KIND_UNDETERMINED) {
            if (c.next() == 0) return 1;
            continue;
        }
        const TableTry t = tryTable(list, c.recg, words::kLatinCompanyWords, 1);
        RECG *last = t.status != 0 ? runLast(c.recg, c.recgHead, t.covered) : nullptr;
        if (last == nullptr) {
            if (c.next() == 0) return 1;
            continue;
        }
        const bool starts = eng::startsLine(c.recg, c.recgHead);
        const bool ends = eng::charAfter(last, c.recgHead) == nullptr;
        if (t.covered <= 5 && !starts && !(ends && t.covered > 1)) {
            if (c.next() == 0) return 1;
            continue;
        }
        const bool deptWord =
            t.index == kLatinCompanyRowDepartment || t.index == kLatinCompanyRowDept;
        const uint8_t kind = deptWord && step > 1 ? static_cast<uint8_t>(KIND_DEPARTMENT)
                                                  : static_cast<uint8_t>(KIND_COMPANY);
        FLD *fld = c.fld;
        LINE_FLD *line = c.line;
        const uint16_t *word = words::kLatinCompanyWords[t.index];
        if (eng::correctionServices().rerecognizeLineWithCodes(
                list, line, image != nullptr ? &image->pict[0] : nullptr, word, eng::codeCount(word, 12), nullptr, 0, kind,
                1) == 1 &&
            line->Np != nullptr && line->Np != fld->Lp) {
            LINE_FLD *fresh = line->Np;
            deleteLineFld(line);
            line = fresh;
        }
        eng::markUnassignedInLine(line, kind, step);
        ++step;
        eng::cursorToLineEnd(&c, fld, line);
        if (c.next() == 0) return 1;
    }
}

namespace chnorg {

/* Chinese titles are mostly compounds: a function word before the title word, on a line of
 * their own (销售经理, 技术总监, 部门经理). The base step takes a title word inside a line only in
 * small print before bigger text or parted from a department, which leaves such a line to the
 * department step when its function word is a department word (销售). A line of one to four
 * hanzi and a title word that ends it, all of one size, is a title line, unless it starts with
 * a surname: a name before a title (王经理, 张三总经理) stays for the name rules. The marks are
 * kinds only: the characters keep their readings. */
constexpr int kMostBeforeTitle = 4;

bool isCompoundTitleLine(FLD *list, const std::vector<RECG *> &chars, bool vertical) {
    const int n = static_cast<int>(chars.size());
    if (n < 3 || n > kMostBeforeTitle + 5) return false;
    int32_t smallest = INT32_MAX, largest = 0;
    for (const RECG *r : chars) {
        if (r->candCount <= 0 || kindByte(r) != KIND_UNDETERMINED || !isHanzi(eng::firstCode(r))) {
            return false;
        }
        const int32_t size = vertical ? r->box[2] - r->box[0] + 1 : r->box[3] - r->box[1] + 1;
        smallest = std::min(smallest, size);
        largest = std::max(largest, size);
    }
    if (4 * largest > 5 * smallest) return false;
    bool ends = false;
    for (int i = 1; i <= kMostBeforeTitle && i < n - 1 && !ends; ++i) {
        TableWordMatch m;
        ends = matchTitleWord_CHN(list, chars[static_cast<size_t>(i)], &m, 1) != 0 &&
               m.covered > 0 && m.group != 0 && i + m.covered == n;
    }
    if (!ends) return false;
    /* Without a surname tree a name cannot be told from a function word: no compound. */
    const WordTrieNode *surnames = eng::surnameTree();
    if (surnames == nullptr || surnames->child == nullptr) return false;
    int32_t surname = 0;
    return eng::lookupSurname_CHN(chars[0], 2, &surname, surnames) <= 0;
}

int markCompoundTitleLines(FLD *list) {
    eng::Cursor c;
    if (!eng::firstTextChar(list, &c)) return 0;
    for (;;) {
        const RECG *head = c.recgHead;
        if (c.recg == head->Np) {
            std::vector<RECG *> chars;
            for (RECG *r = head->Np; r != nullptr; r = eng::charAfter(r, head)) chars.push_back(r);
            if (isCompoundTitleLine(list, chars, c.vertical())) {
                for (RECG *r : chars) eng::markChar(r, KIND_TITLE, 1);
                eng::cursorToLineEnd(&c, c.fld, c.line);
            }
        }
        if (c.next() == 0) return 1;
    }
}

}  // namespace chnorg

int correctTitles_CHN(FLD *list, ImageInfo *image, int language) {
    const int result = eng::markTitleRunsWith(list, image, language, kGbTitleCodes);
    if (result != 1) return result;
    return chnorg::markCompoundTitleLines(list);
}

int markDepartmentLines_CHN(FLD *list, ImageInfo *image) {
    Cursor c;
    if (!eng::firstTextChar(list, &c)) return 0;
    for (;;) {
        RECG *p = c.recg;
        if (kindByte(p) != KIND_UNDETERMINED) {
            if (c.next() == 0) return 1;
            continue;
        }
        const RECG *head = c.recgHead;
        RECG *first = head->Np;
        TableWordMatch m;
        RECG *last = nullptr;
        if (matchDepartmentWord_CHN(list, p, &m) != 0 && m.covered > 0) {
            last = runLast(p, head, m.covered);
        }
        bool counts = last != nullptr;
        if (counts) {
            const bool vertical = c.vertical();
            int32_t h = c.line->lineWord[3];
            for (RECG *r = p; r != last; r = eng::charAfter(r, head)) {
                RECG *n = eng::charAfter(r, head);
                const int32_t gap = vertical ? n->box[1] - r->box[3] - 1 : n->box[0] - r->box[2] - 1;
                h = std::max(h, gap);
            }
            RECG *after = eng::charAfter(last, head);
            const int32_t gapAfter = after == nullptr ? 0
                                     : vertical       ? after->box[1] - last->box[3] - 1
                                                      : after->box[0] - last->box[2] - 1;
            counts = after == nullptr || p == first ||
                     ((kindByte(after) == KIND_TITLE || kindByte(after) == KIND_DEPARTMENT) &&
                      gapAfter >= 2 * h);
            if (kindByte(first) == KIND_TITLE || (p == first && m.covered == 1)) counts = false;
        }
        if (!counts) {
            if (c.next() == 0) return 1;
            continue;
        }
        FLD *fld = c.fld;
        LINE_FLD *line = c.line;
        bool symbolsOnly = true;
        const int n = eng::codeCount(m.word, m.slots);
        for (int i = 0; i < n; ++i) {
            if (m.word[i] < 0xA1A1 || m.word[i] > 0xA4A0) symbolsOnly = false;
        }
        if (symbolsOnly) {
            if (eng::correctionServices().rerecognizeLineWithCodes(
                    list, line, image != nullptr ? &image->pict[0] : nullptr, m.word, n, nullptr, 0, KIND_DEPARTMENT, 1) == 1 &&
                line->Np != nullptr && line->Np != fld->Lp) {
                LINE_FLD *fresh = line->Np;
                deleteLineFld(line);
                line = fresh;
            }
        } else {
            Cursor w = c;
            applyWordAtPosition(list, &w.fld, &w.lineHead, &w.line, &w.recg, m.word, m.slots,
                                KIND_DEPARTMENT, m.dist, 1, 1);
        }
        if (line->Rrp != nullptr && line->Rrp->Np != line->Rrp) {
            /* The whole line is the department: its first character too when it is a hanzi
             * (a department word found at the line's end leaves the name before it, 财 of
             * 财务部, unassigned otherwise); a leading mark or letter stays as it is. */
            RECG *start = line->Rrp->Np;
            if (start->candCount <= 0 || !isHanzi(eng::firstCode(start))) start = start->Np;
            for (RECG *r = start; r != line->Rrp && r->candCount > 0; r = r->Np) {
                if (kindByte(r) == KIND_UNDETERMINED) eng::markChar(r, KIND_DEPARTMENT, 1);
            }
        }
        eng::cursorToLineEnd(&c, fld, line);
        if (c.next() == 0) return 1;
    }
}
