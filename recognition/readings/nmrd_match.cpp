/*
 * nmrd_match.cpp: dictionary characters matched against recognised positions, and the walk
 * down the reading tree.
 *
 *   nmrd::matchFirstCandidates, nmrd::matchKeyChar, nmrd::walkRubyTrie, nmrd::freeRubyCands
 *   Private: matchOne (direct and look-alike matches)
 *
 * A score is 100 for the first candidate and 100 more for each place further down the
 * candidate list, or the candidate's own score (a recognition distance) when the positions give
 * one; a character split into pieces scores the mean of its pieces.
 */
#include <cstring>

#include "postal_dic_reader.h"
#include "nmrd_internal.h"

namespace nmrd {

namespace {

// The score a three-piece slot starts from.
constexpr int kSlotStart = 2000;

// The key at position p directly or by a look-alike: true with its score.
bool matchOne(const Positions &in, int p, uint16_t key, int *score) {
    if (in.code(p) < kSpace) return false;
    if (int16_t direct = 0; matchFirstCandidates(in, p, key, &direct) != 0) {
        *score = direct;
        return true;
    }
    const uint16_t *row = lookAlikeRow(key);
    if (row == nullptr) return false;
    int best = 0;
    for (int i = 1; i <= 4 && row[i] != 0; ++i) {
        int16_t s = 0;
        if (matchFirstCandidates(in, p, row[i], &s) != 0 && (best == 0 || s < best)) best = s;
    }
    if (best == 0) return false;
    *score = best;
    return true;
}

}  // namespace

int matchFirstCandidates(const Positions &in, int p, uint16_t key, int16_t *score) {
    *score = 0;
    for (int k = 0; k < in.width(); ++k) {
        const uint16_t c = in.code(p, k);
        if (k > 0 && c < kSpace) break;
        if (c == key) {
            *score = in.score(p, k);
            return 1;
        }
    }
    return 0;
}

int matchKeyChar(const Positions &in, int p, uint16_t key, int16_t *score) {
    int s = 0;
    *score = 0;
    if (matchOne(in, p, key, &s)) {
        *score = static_cast<int16_t>(s);
        return 1;
    }
    const int remaining = in.count - p;
    if (remaining <= 1) return 0;
    if (const uint16_t *row = splitRow(key)) {
        int first = 0;
        int second = 0;
        if (matchOne(in, p, row[1], &first) && in.code(p + 1) > kSpace &&
            matchOne(in, p + 1, row[2], &second)) {
            const int mean = (first + second) / 2;
            if (mean > 0) {
                *score = static_cast<int16_t>(mean);
                return 2;
            }
        }
    }
    if (remaining == 2) return 0;
    if (const uint16_t *row = threePieceRow(key)) {
        int slots[3] = {kSlotStart, kSlotStart, kSlotStart};
        int found = 0;
        for (int i = 0; i < 3; ++i) {
            const int q = p + i;
            int s3 = 0;
            if ((i == 0 || in.code(q) > kSpace) && matchOne(in, q, row[i + 1], &s3)) {
                slots[i] = s3;
                ++found;
            } else if (in.count - q >= 2) {
                slots[i] = 0;
            }
        }
        if (found > 1) {
            const int mean = (slots[0] + slots[1] + slots[2]) / 3;
            if (mean > 0) {
                *score = static_cast<int16_t>(mean);
                return 3;
            }
        }
    }
    return 0;
}

void freeRubyCands(RubyCand **list) {
    if (list == nullptr) return;
    RubyCand *at = *list;
    while (at != nullptr) {
        RubyCand *next = at->next;
        nmrdFree(at->reading);
        nmrdFree(at);
        at = next;
    }
    *list = nullptr;
}

/*
 * walkRubyTrie
 * Notes:
 *   1. A node holds a 2-byte count and 8-byte entries (code, the block offset of its reading
 *      list, the 32-bit child offset); a reading list is a count byte and zero-terminated
 *      readings, all inside the block. A node that breaks this ends the walk.
 *   2. Every step moves on by at least one position, so the walk ends with the text even on
 *      a file whose child offsets form a cycle.
 */
int walkRubyTrie(const Positions &in, int p, FILE *dic, RubyCand **list) {
    pdic::DicBlock node;
    int status = node.read(dic, 0);
    if (status == PDIC_ERR_MEMORY) return NMRD_ERR_MEMORY;
    if (status != PDIC_OK) return NMRD_OK;
    int matched = 0;
    int total = 0;
    int at = p;
    while (at < in.count && std::ferror(dic) == 0) {
        const uint32_t entries = node.length() >= 2 ? pdic::be16(node.data()) : 0;
        if (entries == 0 || !pdic::entriesFit(node.length(), 2, entries, 8)) break;
        const uint8_t *chosen = nullptr;
        int16_t best = 0;
        int n = 0;
        for (uint32_t i = 0; i < entries; ++i) {
            const uint8_t *e = node.data() + 2 + 8 * i;
            int16_t score = 0;
            const int covered = matchKeyChar(in, at, static_cast<uint16_t>(pdic::be16(e)), &score);
            if (covered > 0 && (chosen == nullptr || score < best)) {
                chosen = e;
                best = score;
                n = covered;
            }
        }
        if (chosen == nullptr) break;
        matched += n;
        total += best;
        if (const uint32_t readings = pdic::be16(chosen + 2); readings != 0) {
            if (readings >= node.length()) break;
            const uint8_t *r = node.data() + readings;
            const uint8_t *end = node.data() + node.length();
            const int k = *r++;
            for (int i = 0; i < k; ++i) {
                const auto *zero = static_cast<const uint8_t *>(std::memchr(r, 0, end - r));
                if (zero == nullptr) break;
                auto *cand = static_cast<RubyCand *>(nmrdCalloc(1, sizeof(RubyCand)));
                auto *text = static_cast<char *>(nmrdCalloc(zero - r + 1, 1));
                if (cand == nullptr || text == nullptr) {
                    nmrdFree(cand);
                    nmrdFree(text);
                    return NMRD_ERR_MEMORY;
                }
                std::memcpy(text, r, zero - r);
                cand->reading = text;
                cand->matched = matched;
                cand->meanScore = total / matched;
                cand->next = *list;
                *list = cand;
                r = zero + 1;
            }
        }
        const uint32_t child = pdic::be32(chosen + 4);
        if (child == 0) break;
        status = node.read(dic, child);
        if (status == PDIC_ERR_MEMORY) return NMRD_ERR_MEMORY;
        if (status != PDIC_OK) break;
        at += n;
    }
    return NMRD_OK;
}

}  // namespace nmrd
