/*
 * candidate_tests.cpp: whether a code is among a character's candidates, and the edits of a
 * character's first candidate.
 *
 *   nearCandidates, hasCandidateCode, hasAnyCandidateCode, hasCandidate,
 *   hasLookAlikeCandidate, hasLatinCandidate, setFirstCode, promoteCharCandidate,
 *   hasSymbolCandidateRun
 */
#include <cstring>

#include "char_tests.h"

namespace wqs {

namespace {

constexpr int kFarDistance = 1800;  // a candidate this far is no longer taken for the character
constexpr uint16_t kFirstKanji = 0x889E;
constexpr int kCloseCandidates = 5;  // candidates searched whatever their distance

// Searches the first n candidates: 1 when found.
int searchCandidates(const SEL_CHAR *c, int n, uint16_t code, bool limitFar) {
    for (int k = 0; k < n; ++k) {
        const SEL_CAND &cand = c->cand[k];
        // Passed over without ending the search, so codes below 0x0100 can never be matched here.
        if (cand.code < 0x0100) continue;
        // Indexes 0 to 4 are exempt. From index 5 on, the first distance above 1800 ends the
        // search, so a closer candidate stored behind it is not looked at either.
        if (limitFar && k >= kCloseCandidates && cand.dist > kFarDistance) break;
        if (cand.code == code) return 1;
    }
    return 0;
}

// Whether the code is among the near candidates before the first one farther than 1800.
bool amongCloseCandidates(const SEL_CHAR *c, uint16_t code) {
    const int n = nearCandidates(c);
    for (int k = 0; k < n; ++k) {
        // Tested before the code and from index 0, with no exempt candidates: a first candidate at
        // distance 1801 gives false even when its code is the one sought.
        if (c->cand[k].dist > kFarDistance) return false;
        if (c->cand[k].code == code) return true;
    }
    return false;
}

int candidateCount(const SEL_CHAR *c) {
    // Keeps loops over the candidates inside the cand array when the stored count is larger.
    return c->candCount > kMaxCands ? kMaxCands : c->candCount;
}

}  // namespace

int nearCandidates(const SEL_CHAR *c) {
    int n = c->nearCount;
    if (n > candidateCount(c)) n = candidateCount(c);
    return n;
}

int hasCandidateCode(int euc, const char *bytes, const SEL_CHAR *c) {
    if (static_cast<uint8_t>(bytes[0]) < 0x20) return 0;
    const uint16_t code = codeFromBytes(euc, bytes);
    // The distance limit applies only below kFirstKanji; a kanji is searched through every near
    // candidate.
    return searchCandidates(c, nearCandidates(c), code, code < kFirstKanji);
}

int hasAnyCandidateCode(int euc, const char *bytes, const SEL_CHAR *c) {
    if (static_cast<uint8_t>(bytes[0]) < 0x20) return 0;
    return searchCandidates(c, candidateCount(c), codeFromBytes(euc, bytes), false);
}

int hasCandidate(const SEL_CHAR *c, uint16_t code) {
    if (amongCloseCandidates(c, code)) return 1;
    return hasLookAlikeCandidate(c, code);
}

int hasLookAlikeCandidate(const SEL_CHAR *c, uint16_t code) {
    const uint16_t *row = lookAlikeRow(code);
    if (row == nullptr) return 0;
    // Entry 0 is the code itself, which hasCandidate has already tried, so this function alone
    // does not report it.
    for (int i = 1; i < 5 && row[i] != 0; ++i) {
        if (amongCloseCandidates(c, row[i])) return 1;
    }
    return 0;
}

int hasLatinCandidate(const SEL_CHAR *c) {
    const int n = nearCandidates(c);
    for (int k = 0; k < n; ++k) {
        if (c->cand[k].code >= 0x825F && c->cand[k].code <= 0x829E) return 1;
    }
    return 0;
}

void setFirstCode(int euc, SEL_LINE *line, int index, const char *bytes) {
    if (line == nullptr || index < 0 || index >= line->count) return;
    SEL_CAND &first = line->chars[index].cand[0];
    // Only code and text change; distance, replacement and the counts stay those of the old
    // reading.
    first.code = codeFromBytes(euc, bytes);
    putCodeBytes(first.code, first.str);
    first.str[2] = '\0';
}

void promoteCharCandidate(SEL_CHAR *c, uint16_t code) {
    int at = -1;
    // Looks through every slot, not just the counted ones; code 0 skips the search and goes to the
    // insertion below.
    for (int k = 0; k < kMaxCands && code != 0; ++k) {
        if (c->cand[k].code == code) {
            at = k;
            break;
        }
    }
    if (at == 0) return;
    if (at > 0) {
        // Copied first because the shift overwrites its slot: with at = 3, slots 0 to 2 move to 1
        // to 3.
        const SEL_CAND moved = c->cand[at];
        std::memmove(&c->cand[1], &c->cand[0], sizeof(SEL_CAND) * static_cast<size_t>(at));
        c->cand[0] = moved;
        return;
    }
    const uint16_t firstDist = c->cand[0].dist;
    std::memmove(&c->cand[1], &c->cand[0], sizeof(SEL_CAND) * (kMaxCands - 1));
    SEL_CAND &first = c->cand[0];
    putCodeBytes(code, first.str);
    first.str[2] = '\0';
    first.code = code;
    first.repl = 0;
    first.dist = firstDist;
    // nearCount is left alone, so with 3 near candidates the former third moves to index 3 and is
    // no longer near.
    if (c->candCount < kMaxCands - 1) ++c->candCount;
}

int hasSymbolCandidateRun(const uint16_t *codes, int n) {
    for (int i = 0; i < n; ++i) {
        if (isDecorationSymbol(codes[i])) return 1;
    }
    return 0;
}

}  // namespace wqs
