/*
 * url_records.cpp: operations on the engine's RECGs of mail and URL text, grouped by their
 * block (step byte).
 *
 *   collectKindRecgs, fixUrlRecgGroups, fixUrlRecgs, balanceBracketRecgs
 *
 * They are offered beside the per-line rules; the pipeline does not call them.
 */
#include <vector>

#include "char_codes.h"
#include "enomen_kinds.h"
#include "line_rules.h"
#include "select_alloc.h"

namespace wqs {

namespace {

constexpr uint16_t kHttp[4] = {0x8288, 0x8294, 0x8294, 0x8290};  // ｈｔｔｐ
constexpr uint16_t kSchemeMarks[3] = {0x8146, 0x815E, 0x815E};   // ：／／

uint16_t codeOf(const RECG *r) { return r->code[0]; }

// Both fields take the same value because codeOf reads only code[0]; later tests in this file
// therefore see the corrected code.
void setRecgCode(RECG *r, uint16_t code) {
    r->code[0] = code;
    r->outCode = code;
}

// Calls visit(first, end) for each run of equal step bytes.
template <class Visit>
void forEachGroup(RECG **recgs, int count, Visit visit) {
    // Only neighbours are compared, so recgs must already be sorted by step byte or one step is
    // visited as several groups. A visit gets at least one record, and a count of 0 gives no
    // visit.
    for (int i = 0; i < count;) {
        int end = i + 1;
        while (end < count && stepByte(recgs[end]) == stepByte(recgs[i])) ++end;
        visit(i, end);
        i = end;
    }
}

}  // namespace

// recgs must have room for kMaxKindRecgs pointers; matches beyond that are passed over. The return
// value is the number of distinct step bytes, while *count receives the number of records.
int collectKindRecgs(FLD *head, RECG **recgs, int kind, int *count) {
    int n = 0;
    // Every field is walked: fields carry no kind of their own.
    forEachItemLine(head, [&](FLD *, LINE_FLD *line) {
        forEachItemRecg(line, [&](RECG *r) {
            if (n < kMaxKindRecgs && kindByte(r) == kind) recgs[n++] = r;
        });
    });
    for (int pass = 0; pass < n; ++pass) {
        bool swapped = false;
        for (int i = 0; i + 1 < n - pass; ++i) {
            // The strict comparison keeps records of equal step in the order they were walked,
            // which the searches for consecutive letters depend on.
            if (stepByte(recgs[i]) > stepByte(recgs[i + 1])) {
                RECG *t = recgs[i];
                recgs[i] = recgs[i + 1];
                recgs[i + 1] = t;
                swapped = true;
            }
        }
        if (!swapped) break;
    }
    *count = n;
    // Counting changes between neighbours works because the array is now sorted: steps 1, 1, 3
    // give 2 groups.
    int groups = 0;
    for (int i = 0; i < n; ++i) {
        if (i == 0 || stepByte(recgs[i]) != stepByte(recgs[i - 1])) ++groups;
    }
    return groups;
}

void fixUrlRecgGroups(RECG **recgs, int count) {
    forEachGroup(recgs, count, [&](int first, int end) {
        int http = -1, www = -1;
        for (int i = first; i + 3 < end && http < 0; ++i) {
            bool all = true;
            for (int k = 0; k < 4 && all; ++k) all = codeOf(recgs[i + k]) == kHttp[k];
            if (all) http = i;
        }
        for (int i = first; i + 2 < end && www < 0; ++i) {
            bool all = true;
            for (int k = 0; k < 3 && all; ++k) {
                const uint16_t c = codeOf(recgs[i + k]);
                // Either case matches, even mixed within one triple; the hit is then rewritten as
                // three small letters.
                all = c == kSmallW || c == kCapitalW;
            }
            if (all) www = i;
        }
        if (www >= 0) {
            for (int k = 0; k < 3; ++k) setRecgCode(recgs[www + k], kSmallW);
            if (http < 0) {
                // Without ｈｔｔｐ the address is taken to begin at ｗｗｗ, so only the records ahead of
                // it change kind.
                for (int i = first; i < www; ++i) setKindByte(recgs[i], '7');
            } else if (www - http >= 4 && www - http <= 6) {
                // The scheme's marks between ｈｔｔｐ and ｗｗｗ were misread.
                for (int i = http + 4, k = 0; i < www && k < 3; ++i, ++k)
                    setRecgCode(recgs[i], kSchemeMarks[k]);
            }
        } else if (http < 0 && end - first > 7) {
            // With neither marker found, a group of 8 or more records changes kind as a whole; one
            // of 7 or fewer stays as it is.
            for (int i = first; i < end; ++i) setKindByte(recgs[i], '7');
        }
    });
}

int fixUrlRecgs(FLD *head) {
    RECG **recgs = static_cast<RECG **>(selCalloc(kMaxKindRecgs, sizeof(RECG *)));
    if (recgs == nullptr) return WQS_ERR_DIC_MEMORY;
    int count = 0;
    if (collectKindRecgs(head, recgs, 'Z', &count) > 0) fixUrlRecgGroups(recgs, count);
    // Only the pointer array is released; the records belong to the fields and keep the edits made
    // in place.
    selFree(recgs);
    return 1;
}

void balanceBracketRecgs(RECG **recgs, int count) {
    forEachGroup(recgs, count, [&](int first, int end) {
        // Indices of brackets still waiting for a partner, innermost last, so nested pairs match
        // correctly.
        std::vector<int> open;
        for (int i = first; i < end; ++i) {
            const uint16_t c = codeOf(recgs[i]);
            if (c == kOpenParen) {
                open.push_back(i);
            } else if (c == kCloseParen) {
                if (open.empty()) {
                    setKindByte(recgs[i], '7');
                    continue;
                }
                const int o = open.back();
                open.pop_back();
                // Counts the records strictly between the pair: brackets at 4 and 6 enclose one
                // and both change kind, at 4 and 7 they enclose two and stay.
                if (i - o - 1 < 2) {
                    setKindByte(recgs[o], '7');
                    setKindByte(recgs[i], '7');
                }
            }
        }
        for (int o : open) setKindByte(recgs[o], '7');
        // Groups are never empty, so both ends exist; in a group of one they are the same record.
        if (codeOf(recgs[first]) == kMinus) setKindByte(recgs[first], '7');
        if (codeOf(recgs[end - 1]) == kMinus) setKindByte(recgs[end - 1], '7');
    });
}

}  // namespace wqs
