/*
 * pair_context.cpp: the character-pair context of line recognition: a character whose two best
 * candidates are a known confusable pair takes the second when the text around it completes a
 * sequence of the pair table ("quorv10deepblue.lin") that the first does not.
 *
 *   Table lookups  findPairEntries, findPairTrieEntry, descendPairTrieForward,
 *                  descendPairTrieBackward
 *   Walks          scorePairContextForward, scorePairContextBackward, mergePairMatch
 *   Decision       combinePairScores, countKatakanaRun; the bodies shared
 *                  with other builds, countKatakanaRunIn and applyPairContextIn, take the
 *                  build's PairContextForm (its katakana-run codes, whether it reads a
 *                  sequence's flag); applyPairContext: pair_context_step.cpp
 *
 * A walk that reaches the end of the text (the field's first or last character) looks the code
 * 0xFFFF up as the last character and takes the sequences it completes, then stops.
 *
 * The table is checked when it is loaded (every range inside its level, every terminal entry
 * inside the result indices, every result inside the sequences), so the walks read it without
 * further checks; a range whose count is 0 or negative has no entries.
 */
#include <cmath>

#include "enomen.h"
#include "line_rules.h"
#include "template_dics.h"
#include "classifiers/classifiers_stage.h"

namespace eng {

namespace {

const PairTable &table() {
    return dics.pairs;
}

const PairTrieEntry *level(int direction, int32_t lv) {
    const PairTable &t = table();
    if (lv < 0 || lv >= t.levelCount[direction]) return nullptr;
    return t.levels[direction][lv];
}

/* The record after r in its chain, or at the chain's end the first of the next line's chain
 * (once); null when the text ends. */
struct Cursor {
    const RECG *head;
    const RECG *at;
    const LINE_FLD *other; /* the line to continue in, null once crossed */
    bool forward;

    const RECG *step() {
        at = forward ? at->Np : at->Bp;
        if (at != nullptr && at != head) return at;
        if (other == nullptr || other->Rrp == nullptr) return at = nullptr;
        head = other->Rrp;
        other = nullptr;
        at = forward ? head->Np : head->Bp;
        if (at == nullptr || at == head) return at = nullptr;
        return at;
    }
};

/* Appends the sequences of the terminal entry that starts the range, if it has one. */
void takeTerminal(int direction, int32_t lv, int32_t start, int32_t count, PairMatch *matches,
                  int32_t before, int32_t *n, int32_t depth) {
    if (count <= 0) return;
    const PairTrieEntry &e = level(direction, lv)[start];
    if (e.code != 0) return;
    const PairTable &t = table();
    for (int32_t k = 0; k < -e.count; ++k) {
        const int32_t seq = t.results[e.start + k];
        if (direction == PAIR_FORWARD) {
            if (*n >= PAIR_MATCH_CAPACITY) return;
            matches[(*n)++] = {seq, static_cast<int16_t>(t.sequences[seq].length),
                               static_cast<int16_t>(depth)};
        } else {
            mergePairMatch(seq, matches, before, n, depth);
        }
    }
}

/* The walk of one candidate code from the centre recg in one direction. */
void walk(int direction, uint16_t centre, const LINE_FLD *other, const RECG *head, const RECG *recg,
          PairMatch *matches, int32_t *n) {
    int32_t count = 0;
    int32_t start = findPairEntries(centre, direction, &count);
    if (start < 0) return;
    const int32_t before = *n;
    Cursor cursor{head, recg, other, direction == PAIR_FORWARD};
    const RECG *r = cursor.step();
    for (int32_t lv = 0;; ++lv) {
        const uint16_t code = r != nullptr ? r->code[0] : PAIR_END_OF_TEXT;
        const int32_t searchedStart = start, searchedCount = count;
        const int found = direction == PAIR_FORWARD
                              ? descendPairTrieForward(code, lv, &start, &count)
                              : descendPairTrieBackward(code, lv, &start, &count);
        takeTerminal(direction, lv, searchedStart, searchedCount, matches, before, n, lv + 1);
        if (found == 0) return;
        if (r == nullptr) {
            /* The end of the text is the last character: the sequences it completes end the
             * walk. */
            takeTerminal(direction, lv + 1, start, count, matches, before, n, lv + 2);
            return;
        }
        r = cursor.step();
    }
}

bool isKatakanaRunCode(uint16_t c) {
    return c == 0x815B || c == 0x817C || (c >= 0x8340 && c <= 0x8396);
}

/* Katakana-run characters from r on in the direction, continuing once into other's chain when
 * the run reaches the chain's end. */
int32_t runFrom(const PairContextForm &form, const RECG *head, const RECG *r, const LINE_FLD *other,
                bool forward) {
    int32_t n = 0;
    for (;;) {
        while (r != nullptr && r != head && form.isRunCode(r->code[0])) {
            ++n;
            r = forward ? r->Np : r->Bp;
        }
        if (r != nullptr && r != head) return n;
        if (other == nullptr || other->Rrp == nullptr) return n;
        head = other->Rrp;
        r = forward ? head->Np : head->Bp;
        other = nullptr;
    }
}

void swapFirstCodes(RECG *r) {
    const uint16_t c = r->code[0];
    r->code[0] = r->code[1];
    r->code[1] = c;
}

bool complete(const PairMatch &m) {
    return m.matched == m.length;
}

/* The decision for one record of the chain. */
void decide(const PairContextForm &form, const LINE_FLD *prev, const LINE_FLD *next,
            const RECG *head, RECG *r) {
    if (r->candCount < 2) return;
    if ((getCodeProperty(r->code[0]) & CODE_PROP_LOOK_ALIKE) == 0 ||
        (getCodeProperty(r->code[1]) & CODE_PROP_LOOK_ALIKE) == 0) {
        return;
    }
    PairMatch first[PAIR_MATCH_CAPACITY], second[PAIR_MATCH_CAPACITY];
    int32_t n1 = 0, n2 = 0;
    scorePairContextForward(next, head, r, first, &n1, second, &n2);
    scorePairContextBackward(prev, head, r, first, &n1, second, &n2);
    const PairMatch b1 = first[combinePairScores(first, n1)];
    const PairMatch b2 = second[combinePairScores(second, n2)];
    if (n2 == 0 || !complete(b2)) return;
    if (n1 == 0) {
        swapFirstCodes(r);
        return;
    }
    if (complete(b1) && b2.length - b1.length <= 1) return;
    if (form.readsSequenceFlag && (table().sequences[b1.sequence].flags & 2) == 0) {
        swapFirstCodes(r);
        return;
    }
    if (b2.length >= countKatakanaRunIn(form, head, r, next, prev)) swapFirstCodes(r);
}

}  // namespace

int32_t findPairEntries(uint16_t code, int direction, int32_t *count) {
    if (count != nullptr) *count = 0;
    const PairTable &t = table();
    int32_t lo = 0, hi = t.indexCount - 1;
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        const PairIndexRecord &rec = t.index[mid];
        if (rec.code < code) {
            lo = mid + 1;
        } else if (rec.code > code) {
            hi = mid - 1;
        } else {
            const int32_t n = direction == PAIR_FORWARD ? rec.forwardCount : rec.backwardCount;
            if (n <= 0) return -1;
            if (count != nullptr) *count = n;
            return direction == PAIR_FORWARD ? rec.forwardStart : rec.backwardStart;
        }
    }
    return -1;
}

int32_t findPairTrieEntry(uint16_t code, int direction, int32_t lv, int32_t start, int32_t count) {
    const PairTrieEntry *entries = level(direction, lv);
    if (entries == nullptr || count <= 0 || start < 0) return -1;
    int32_t lo = start, hi = start + count - 1;
    while (hi - lo + 1 > 5) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (entries[mid].code < code) {
            lo = mid + 1;
        } else if (entries[mid].code > code) {
            hi = mid - 1;
        } else {
            return mid;
        }
    }
    for (int32_t k = lo; k <= hi; ++k) {
        if (entries[k].code == code) return k;
    }
    return -1;
}

namespace {

int descend(int direction, uint16_t code, int32_t lv, int32_t *start, int32_t *count) {
    /* Code 0 is the terminal entry's, never a character's. */
    if (code == 0) return 0;
    const int32_t k = findPairTrieEntry(code, direction, lv, *start, *count);
    if (k < 0) return 0;
    const PairTrieEntry &e = level(direction, lv)[k];
    *start = e.start;
    *count = e.count;
    return 1;
}

}  // namespace

int descendPairTrieForward(uint16_t code, int32_t lv, int32_t *start, int32_t *count) {
    return descend(PAIR_FORWARD, code, lv, start, count);
}

int descendPairTrieBackward(uint16_t code, int32_t lv, int32_t *start, int32_t *count) {
    return descend(PAIR_BACKWARD, code, lv, start, count);
}

void mergePairMatch(int32_t sequence, PairMatch *matches, int32_t before, int32_t *count,
                    int32_t depth) {
    for (int32_t i = 0; i < before; ++i) {
        if (matches[i].sequence == sequence) {
            matches[i].matched = static_cast<int16_t>(matches[i].matched + depth - 1);
            return;
        }
    }
    if (*count >= PAIR_MATCH_CAPACITY) return;
    matches[(*count)++] = {sequence, static_cast<int16_t>(table().sequences[sequence].length),
                           static_cast<int16_t>(depth)};
}

void scorePairContextForward(const LINE_FLD *next, const RECG *head, const RECG *recg,
                             PairMatch *first, int32_t *firstCount, PairMatch *second,
                             int32_t *secondCount) {
    walk(PAIR_FORWARD, recg->code[0], next, head, recg, first, firstCount);
    walk(PAIR_FORWARD, recg->code[1], next, head, recg, second, secondCount);
}

void scorePairContextBackward(const LINE_FLD *prev, const RECG *head, const RECG *recg,
                              PairMatch *first, int32_t *firstCount, PairMatch *second,
                              int32_t *secondCount) {
    walk(PAIR_BACKWARD, recg->code[0], prev, head, recg, first, firstCount);
    walk(PAIR_BACKWARD, recg->code[1], prev, head, recg, second, secondCount);
}

int32_t combinePairScores(PairMatch *matches, int32_t count) {
    if (count <= 0) {
        matches[0] = {0, 1000, 0};
        return 0;
    }
    int32_t best = 0, bestScore = 0, bestMatched = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (matches[i].length == 0) continue;
        const auto score =
            static_cast<int32_t>(std::floor(matches[i].matched * 100.0 / matches[i].length + 0.5));
        if (score > bestScore || (score == bestScore && matches[i].matched > bestMatched)) {
            best = i;
            bestScore = score;
            bestMatched = matches[i].matched;
        }
    }
    return best;
}

const PairContextForm kShiftJisPairContext{isKatakanaRunCode, true};

int32_t countKatakanaRunIn(const PairContextForm &form, const RECG *head, const RECG *recg,
                           const LINE_FLD *next, const LINE_FLD *prev) {
    int32_t n = 0;
    if (form.isRunCode(recg->code[0])) n = 1 + runFrom(form, head, recg->Np, next, true);
    return n + runFrom(form, head, recg->Bp, prev, false);
}

int32_t countKatakanaRun(const RECG *head, const RECG *recg, const LINE_FLD *next,
                         const LINE_FLD *prev) {
    return countKatakanaRunIn(kShiftJisPairContext, head, recg, next, prev);
}

int applyPairContextIn(const PairContextForm &form, FLD *fld, LINE_FLD *line, RECG *head,
                       RECG *first) {
    if (line == nullptr || head == nullptr || first == nullptr) return ENG_OK;
    const LINE_FLD *lines = fld != nullptr ? fld->Lp : nullptr;
    const LINE_FLD *prev = line->Bp != nullptr && line->Bp != lines ? line->Bp : nullptr;
    const LINE_FLD *next = line->Np != nullptr && line->Np != lines ? line->Np : nullptr;
    for (RECG *r = first; r != nullptr && r != head; r = r->Np) decide(form, prev, next, head, r);
    return ENG_OK;
}

}  // namespace eng
