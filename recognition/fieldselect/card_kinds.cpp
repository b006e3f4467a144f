/*
 * card_kinds.cpp: the per-card kind counts of the pipeline and the decisions taken on them
 * before the name passes.
 *
 *   Card kinds   buildCardKinds, freeCardKinds
 *   Kind runs    countKindRuns
 *   Names        recoverNameRuns
 *   Companies    resolveCompanies
 */
#include <cstring>

#include "enomen_kinds.h"
#include "select_alloc.h"
#include "select_pipeline.h"

namespace wqs {

namespace {

constexpr int kNameLineClass = 21;

// Sets character c of item i to kind k in its kind string and its SEL_CHAR.
void setKind(SEL_ITEM *items, CardKinds *card, int i, int c, uint8_t k) {
    items[i].line->chars[c].kind = k;
    card->kindStrings[i][c] = k;
}

int charCount(const SEL_ITEM &item) {
    return item.line != nullptr && item.line->count > 0 ? item.line->count : 0;
}

// The first byte of the company entry of item i: its field class + 1, 0 when not recorded.
int companyClass(const CardKinds &card, int i) {
    return i < kCompanyLines ? card.companyLines[i][0] : 0;
}

// Records item i, of field class fieldClass, as holding a company character. Item indexes and
// field classes + 1 outside the table are not written: the rules read only the first 100 items
// and field classes 20, 21, 31 and 32.
void recordCompanyLine(CardKinds *card, int i, int fieldClass) {
    const int entry = fieldClass + 1;
    if (i >= kCompanyLines || entry < 0 || entry >= kCompanyLines) return;
    card->companyLines[i][0] = static_cast<uint8_t>(entry);
    uint8_t *byClass = card->companyLines[entry];
    if (byClass[1] == 0) {
        byClass[1] = static_cast<uint8_t>(i);
    } else if (byClass[2] == 0) {
        byClass[2] = static_cast<uint8_t>(i);
    }
}

// Every company character of item i becomes a department character.
void companyToDepartment(SEL_ITEM *items, CardKinds *card, int i) {
    const int n = charCount(items[i]);
    for (int c = 0; c < n; ++c) {
        if (card->kindStrings[i][c] == 'C') setKind(items, card, i, c, 'E');
    }
}

}  // namespace

int buildCardKinds(FLD *head, const SEL_ITEM *items, int count, CardKinds *card) {
    std::memset(card, 0, sizeof *card);
    card->kindStrings = static_cast<uint8_t **>(
        selCalloc(static_cast<unsigned long>(count) + 1, sizeof(uint8_t *)));
    if (card->kindStrings == nullptr) return WQS_ERR_MEMORY;
    for (int i = 0; i < count; ++i) {
        card->kindStrings[i] = static_cast<uint8_t *>(
            selCalloc(static_cast<unsigned long>(charCount(items[i])) + 1, 1));
        if (card->kindStrings[i] == nullptr) {
            freeCardKinds(card, count);
            return WQS_ERR_MEMORY;
        }
    }
    forEachItemLine(head, [&](FLD *, LINE_FLD *l) {
        forEachItemRecg(l, [&](RECG *r) {
            if (card->engineCount < kEngineKinds)
                card->engineKinds[card->engineCount++] = kindByte(r);
        });
    });
    return WQS_OK;
}

void freeCardKinds(CardKinds *card, int count) {
    if (card->kindStrings == nullptr) return;
    for (int i = 0; i < count; ++i) selFree(card->kindStrings[i]);
    selFree(card->kindStrings);
    card->kindStrings = nullptr;
}

void countKindRuns(const SEL_ITEM *items, int count, CardKinds *card) {
    for (int i = 0; i < count; ++i) {
        const int n = charCount(items[i]);
        uint8_t previous = 0;
        for (int c = 0; c < n; ++c) {
            const uint8_t k = items[i].line->chars[c].kind;
            card->kindStrings[i][c] = k;
            if (k != previous && card->kindRuns[k] < 255) ++card->kindRuns[k];
            previous = k;
        }
    }
}

/*
 * recoverNameRuns
 * Notes:
 *   1. A title or department character before a run makes it 'B' whatever its length; a run of
 *      2 to 7 is 'B' in any case; a run of 8 or more then becomes 'C' while the card has no
 *      company run and no earlier run became 'C'. The scan goes on two characters after a run.
 *   2. Afterwards the counts of 'B' and 'C' runs are 1 when a run became that kind, also a
 *      'B' run that then became 'C'.
 */
void recoverNameRuns(SEL_ITEM *items, int count, CardKinds *card) {
    if (card->kindRuns['A'] != 0 || card->kindRuns['B'] != 0) return;
    bool setB = false, setC = false;
    for (int i = 0; i < count; ++i) {
        if (items[i].fieldClass != kNameLineClass) continue;
        const int n = charCount(items[i]);
        const uint8_t *kinds = card->kindStrings[i];
        bool titleSeen = false;
        for (int c = 0; c < n;) {
            const uint8_t k = kinds[c];
            if (k == 'D' || k == 'E') {
                titleSeen = true;
                ++c;
                continue;
            }
            if (k != '7') {
                ++c;
                continue;
            }
            int j = c;
            while (j + 1 < n && kinds[j + 1] == '7') ++j;
            if (j == c) break;
            uint8_t to = 0;
            if (titleSeen) to = 'B';
            if (j - c < 7) {
                to = 'B';
            } else if (card->kindRuns['C'] == 0 && !setC) {
                if (to == 'B') setB = true;
                to = 'C';
            }
            if (to != 0) {
                for (int t = c; t <= j; ++t) setKind(items, card, i, t, to);
                if (to == 'B') setB = true;
                if (to == 'C') setC = true;
            }
            c = j + 2;
        }
    }
    if (setC) card->kindRuns['C'] = 1;
    if (setB) card->kindRuns['B'] = 1;
}

/*
 * resolveCompanies
 * Notes:
 *   1. With a legal-form company ('c'), every 'C' character becomes 'E' and every 'c' one 'C'.
 *   2. Else, with two or more company runs: walking from the last item, the first item with a
 *      name character is the name line and every item with a company character before any
 *      name character is recorded with its field class. A company line of field class 31 or 32
 *      at or before the name line keeps only those company lines and turns the others into
 *      departments; one after it turns the company lines before the name line into
 *      departments. Without such a line, a card with a company line of field class 20 and no
 *      line that left the company state at 'C' turns every company line into departments. The
 *      lines of field class 21 stay.
 */
void resolveCompanies(SEL_ITEM *items, int count, CardKinds *card) {
    if (card->kindRuns['c'] != 0) {
        for (int i = count - 1; i >= 0; --i) {
            const int n = charCount(items[i]);
            for (int c = 0; c < n; ++c) {
                const uint8_t k = card->kindStrings[i][c];
                if (k == 'C') setKind(items, card, i, c, 'E');
                if (k == 'c') setKind(items, card, i, c, 'C');
            }
        }
        return;
    }
    if (card->kindRuns['C'] < 2) return;

    int nameLine = -1;
    for (int i = count - 1; i >= 0; --i) {
        const int n = charCount(items[i]);
        for (int c = 0; c < n; ++c) {
            const uint8_t k = card->kindStrings[i][c];
            if (nameLine < 0 && (k == 'A' || k == 'B')) {
                nameLine = i;
                break;
            }
            if (k == 'C') {
                recordCompanyLine(card, i, items[i].fieldClass);
                break;
            }
        }
    }

    int position = 0;
    bool classTwenty = false;
    for (int i = 0; i < count; ++i) {
        const int entry = companyClass(*card, i);
        if (entry == 32 || entry == 33) position = i <= nameLine ? 2 : 1;
        if (entry == 21) classTwenty = true;
    }

    for (int i = 0; i < count; ++i) {
        const int entry = companyClass(*card, i);
        if (entry == kNameLineClass + 1) continue;
        bool convert = false;
        if (position == 1) {
            convert = i < nameLine;
        } else if (position == 2) {
            convert = entry != 32 && entry != 33;
        } else {
            convert = classTwenty && !card->companySeen;
        }
        if (convert) companyToDepartment(items, card, i);
    }
}

}  // namespace wqs
