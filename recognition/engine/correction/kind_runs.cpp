/*
 * kind_runs.cpp: the passes over runs of one item kind that open the context post-correction,
 * and the bulletin-board identifier rule.
 *
 *   demoteCompanyUnitRuns, findTableWordInRun, lowercaseKindsByStep, upcaseRecgKindCodes,
 *   keepLargestNameRun
 *   Private:  eng::correctBulletinBoardId
 *
 * A run is a maximal sequence of characters, in text order (fields, lines, characters), with
 * one kind code and, for company runs, one step byte.
 */
#include <vector>

#include "correction.h"
#include "correction/correction_stage.h"

namespace {

using namespace eng;

// Word tables: zero-padded words of a fixed length, ended by an empty word.
constexpr int kWordLength = 5;
constexpr uint16_t kCompanyWords[][kWordLength] = {
    {0x8A94, 0x8EAE, 0x89EF, 0x8ED0, 0}, /* 株式会社 */
    {0, 0, 0, 0, 0}};
constexpr uint16_t kResearchWords[][kWordLength] = {{0x8CA4, 0x8B86, 0x8F8A, 0, 0}, /* 研究所 */
                                                    {0, 0, 0, 0, 0}};
constexpr uint16_t kUnitWords[][kWordLength] = {
    {0x834A, 0x8393, 0x8370, 0x836A, 0x815B}, /* カンパニー */
    {0, 0, 0, 0, 0}};

// Calls visit(fld, line, recg) for every character in text order; skipPictures passes over
// picture fields.
template <class Visit>
void forEachChar(FLD *list, bool skipPictures, Visit visit) {
    for (FLD *f = list->Np; f != list; f = f->Np) {
        if ((skipPictures && f->mode.areaType == 101) || f->Lp == nullptr) continue;
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            if (l->Rrp == nullptr) continue;
            for (RECG *r = l->Rrp->Np; r != l->Rrp; r = r->Np) visit(f, l, r);
        }
    }
}

// The index of the first table word found contiguous in codes[0 .. count - 1], -1 when none.
int findWordInCodes(const uint16_t *codes, int count, const uint16_t *table, int wordLength) {
    for (int word = 0; table[word * wordLength] != 0; ++word) {
        const uint16_t *w = table + word * wordLength;
        int length = 0;
        while (length < wordLength && w[length] != 0) ++length;
        for (int start = 0; start + length <= count; ++start) {
            int i = 0;
            while (i < length && codes[start + i] == w[i]) ++i;
            if (i == length) return word;
        }
    }
    return -1;
}

// Renumbers the step bytes of one kind over the text: up by one at each change of the old
// step byte from the previous character of that kind, starting at 1.
void renumberSteps(FLD *list, uint8_t kind) {
    bool any = false;
    int8_t previous = 0;
    int number = 0;
    forEachChar(list, false, [&](FLD *, LINE_FLD *, RECG *r) {
        if (kindByte(r) != kind) return;
        const int8_t old = stepByte(r);
        if (!any || old != previous) ++number;
        any = true;
        previous = old;
        setStepByte(r, static_cast<int8_t>(number));
    });
}

// Lower-case letters of the second address block's kinds.
constexpr uint8_t kBlockKinds[] = {'M', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V'};

bool isBlockKind(uint8_t kind) {
    for (uint8_t k : kBlockKinds) {
        if (k == kind) return true;
    }
    return false;
}

// Neither hiragana nor kanji, for the name runs.
bool isOtherThanName(uint16_t code) {
    return code < 0x829E || (code >= 0x8340 && code <= 0x889D);
}

int32_t lineExtent(const FLD *fld, const LINE_FLD *line) {
    return fld->mode.letterDir == 1 ? line->box[2] - line->box[0] + 1
                                    : line->box[3] - line->box[1] + 1;
}

}  // namespace

int findTableWordInRun(const RECG *first, const RECG *last, const uint16_t *table, int wordLength) {
    if (first == nullptr || last == nullptr || table == nullptr || wordLength <= 0) return -1;
    std::vector<uint16_t> codes;
    for (const RECG *r = first;; r = r->Np) {
        codes.push_back(firstCode(r));
        if (r == last || r->Np == nullptr || r->Np == first) break;
    }
    return findWordInCodes(codes.data(), static_cast<int>(codes.size()), table, wordLength);
}

/*
 * demoteCompanyUnitRuns
 *   Return: 1; 0 for an empty list, or when the run lists cannot be had (nothing changed)
 * Notes:
 *   1. When a company run holds 株式会社, the company runs holding 研究所 or カンパニー are
 *      departments of it: they become department runs, each with a step byte of its own, and
 *      the step bytes of the company and department characters are numbered afresh.
 */
int demoteCompanyUnitRuns(FLD *list) {
    if (list == nullptr || list->Np == list) return 0;
    // Pass 1: the number of company characters and runs.
    int chars = 0;
    int runs = 0;
    const RECG *previous = nullptr;
    forEachChar(list, true, [&](FLD *, LINE_FLD *, RECG *r) {
        const bool company = kindByte(r) == KIND_COMPANY;
        if (company) {
            ++chars;
            if (previous == nullptr || stepByte(previous) != stepByte(r)) ++runs;
        }
        previous = company ? r : nullptr;
    });
    if (runs == 0) return 1;
    auto **members = static_cast<RECG **>(engineCalloc(static_cast<size_t>(chars), sizeof(RECG *)));
    auto *codes =
        static_cast<uint16_t *>(engineCalloc(static_cast<size_t>(chars), sizeof(uint16_t)));
    auto *starts = static_cast<int *>(engineCalloc(static_cast<size_t>(runs) + 1, sizeof(int)));
    auto *lists = static_cast<int *>(engineCalloc(static_cast<size_t>(runs), sizeof(int)));
    if (members == nullptr || codes == nullptr || starts == nullptr || lists == nullptr) {
        engineFree(members);
        engineFree(codes);
        engineFree(starts);
        engineFree(lists);
        return 0;
    }
    // Pass 2: the runs, and which list each joins (1 company word, 2 research unit, 3 unit).
    int n = 0;
    int run = 0;
    previous = nullptr;
    forEachChar(list, true, [&](FLD *, LINE_FLD *, RECG *r) {
        const bool company = kindByte(r) == KIND_COMPANY;
        if (company) {
            if (previous == nullptr || stepByte(previous) != stepByte(r)) starts[run++] = n;
            members[n] = r;
            codes[n++] = firstCode(r);
        }
        previous = company ? r : nullptr;
    });
    starts[runs] = n;
    bool anyCompany = false;
    for (int i = 0; i < runs; ++i) {
        const uint16_t *runCodes = codes + starts[i];
        const int length = starts[i + 1] - starts[i];
        if (findWordInCodes(runCodes, length, &kCompanyWords[0][0], kWordLength) >= 0) {
            lists[i] = 1;
            anyCompany = true;
        } else if (findWordInCodes(runCodes, length, &kResearchWords[0][0], kWordLength) >= 0) {
            lists[i] = 2;
        } else if (findWordInCodes(runCodes, length, &kUnitWords[0][0], kWordLength) >= 0) {
            lists[i] = 3;
        }
    }
    if (anyCompany) {
        int demoted = 0;
        for (int i = 0; i < runs; ++i) {
            if (lists[i] < 2) continue;
            // A step byte no earlier department character carries: negative, one per run.
            const auto step = static_cast<int8_t>(-1 - (demoted++ % 127));
            for (int k = starts[i]; k < starts[i + 1]; ++k) {
                setKindByte(members[k], KIND_DEPARTMENT);
                setStepByte(members[k], step);
            }
        }
        renumberSteps(list, KIND_COMPANY);
        renumberSteps(list, KIND_DEPARTMENT);
    }
    engineFree(members);
    engineFree(codes);
    engineFree(starts);
    engineFree(lists);
    return 1;
}

int lowercaseKindsByStep(FLD *list) {
    if (list == nullptr) return 1;
    forEachChar(list, false, [](FLD *, LINE_FLD *, RECG *r) {
        if (isBlockKind(kindByte(r)) && stepByte(r) > 1) {
            setKindByte(r, kindSecondBlock(kindByte(r)));
        }
    });
    return 1;
}

int upcaseRecgKindCodes(FLD *list) {
    if (list == nullptr) return 1;
    forEachChar(list, false, [](FLD *, LINE_FLD *, RECG *r) {
        const uint8_t upper = kindAnyBlock(kindByte(r));
        if (kindByte(r) >= 'a' && isBlockKind(upper)) setKindByte(r, upper);
    });
    return 1;
}

/*
 * keepLargestNameRun
 *   Return: 1; 0 when the list holds no character
 * Notes:
 *   1. Name runs are runs of kinds 'A' and 'B' (a 'B' followed by an 'A' starts a new one),
 *      read through their replacement codes. With two or more runs and a Latin letter or
 *      kanji among them, every run is numbered; the kept runs are those with at most two
 *      characters other than hiragana and kanji, a kanji, and the largest line extent S (at
 *      their first kanji, met before any other character), or the last run when none was kept
 *      before it. The others go back to '7'.
 */
int keepLargestNameRun(FLD *list) {
    if (list == nullptr || list->Np == list) return 0;
    struct Member {
        FLD *fld;
        LINE_FLD *line;
        RECG *recg;
        int run;
    };
    std::vector<Member> members;
    bool anyChar = false;
    int runs = 0;
    uint8_t previousKind = 0;
    forEachChar(list, false, [&](FLD *f, LINE_FLD *l, RECG *r) {
        anyChar = true;
        const uint8_t kind = kindByte(r);
        const bool name = kind == KIND_LAST_NAME || kind == KIND_FIRST_NAME;
        if (name) {
            const bool startsRun =
                previousKind == 0 || (previousKind == KIND_FIRST_NAME && kind == KIND_LAST_NAME);
            if (startsRun) ++runs;
            members.push_back({f, l, r, runs - 1});
        }
        previousKind = name ? kind : 0;
    });
    if (!anyChar) return 0;
    bool letterOrKanji = false;
    for (const Member &m : members) {
        const uint16_t code = m.recg->outCode;
        if ((code >= 0x8260 && code <= 0x829D) || code > 0x889E) letterOrKanji = true;
    }
    if (runs < 2 || !letterOrKanji) return 1;

    std::vector<int> others(static_cast<size_t>(runs), 0);
    std::vector<int32_t> extent(static_cast<size_t>(runs), -1);
    for (const Member &m : members) {
        if (isOtherThanName(m.recg->outCode)) ++others[static_cast<size_t>(m.run)];
        if (extent[static_cast<size_t>(m.run)] < 0) {
            extent[static_cast<size_t>(m.run)] = lineExtent(m.fld, m.line);
        }
    }
    int32_t largest = 0;
    for (int i = 0; i < runs; ++i) {
        if (others[static_cast<size_t>(i)] <= 2)
            largest = std::max(largest, extent[static_cast<size_t>(i)]);
    }

    bool keptAny = false;
    size_t at = 0;
    for (int run = 0; run < runs; ++run) {
        const size_t first = at;
        int met = 0;
        bool kanji = false;
        bool sizeFits = false;
        for (; at < members.size() && members[at].run == run; ++at) {
            const Member &m = members[at];
            setStepByte(m.recg, static_cast<int8_t>(run + 1));
            const uint16_t code = m.recg->outCode;
            if (code > 0x889E && !kanji) {
                kanji = true;
                sizeFits = met == 0 && lineExtent(m.fld, m.line) == largest;
            }
            if (isOtherThanName(code)) ++met;
        }
        const bool kept = (met <= 2 && kanji && sizeFits) || (run == runs - 1 && !keptAny);
        if (kept) {
            keptAny = true;
            continue;
        }
        for (size_t i = first; i < at; ++i) {
            setKindByte(members[i].recg, KIND_UNDETERMINED);
            setStepByte(members[i].recg, 0);
        }
    }
    return 1;
}

namespace eng {

/*
 * correctBulletinBoardId: from the line's last character back over up to five characters of
 * kind 'Y', each gets its first digit candidate first (Ｉ, ｉ, ｌ become １); over up to three
 * further ones, their first full-width capital (１, ｉ, ｌ become Ｉ).
 */
void correctBulletinBoardId(LINE_FLD *line) {
    RECG *head = line->Rrp;
    RECG *r = head->Bp;
    const auto promote = [](RECG *c, bool (*wanted)(uint16_t), uint16_t fallback,
                            std::initializer_list<uint16_t> fallbackFrom) {
        if (wanted(firstCode(c))) return;
        for (int i = 1; i < c->candCount && i < 10; ++i) {
            if (wanted(c->code[i])) {
                SetCand(c, c->code[i]);
                return;
            }
        }
        for (uint16_t from : fallbackFrom) {
            if (firstCode(c) == from) {
                SetCand(c, fallback);
                return;
            }
        }
    };
    for (int i = 0; i < 5 && r != head && kindByte(r) == KIND_BBS_ID; ++i, r = r->Bp) {
        promote(r, isFullDigit, sj::kDigit1, {sj::cap('I'), sj::small('i'), sj::small('l')});
    }
    for (int i = 0; i < 3 && r != head && kindByte(r) == KIND_BBS_ID; ++i, r = r->Bp) {
        promote(r, isFullCapital, sj::cap('I'), {sj::kDigit1, sj::small('i'), sj::small('l')});
    }
}

}  // namespace eng
