/*
 * second_opinion.cpp: the gold classifier's second opinion on an ambiguous result.
 *
 *   eng::secondOpinionWanted, eng::mergeSecondOpinion
 *
 * Only the codes of the candidate list change; distances, flags and marks stay in place. A
 * clear gold answer (a wide gap between its first two distances, or a good first distance)
 * replaces the codes; otherwise the gold codes, the candidate list and the coarse codes saved
 * before the fine match vote.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "template_dics.h"
#include "base/char_records_stage.h"

namespace eng {

namespace {

/* Codes up to four of each list take part in the vote. */
constexpr int32_t kVoteDepth = 4;

struct Voted {
    uint16_t code;
    int32_t votes;
    int32_t score;
};

/* Orders v[from .. to) by the key: every later entry with a strictly better key is exchanged
 * into the current place. */
template <class Better>
void exchangeOrder(std::vector<Voted> &v, size_t from, size_t to, Better better) {
    for (size_t k = from; k < to; ++k) {
        for (size_t j = k + 1; j < to; ++j) {
            if (better(v[j], v[k])) std::swap(v[j], v[k]);
        }
    }
}

/* Writes codes into the list: stops at a zero code, the count and the gold count. */
template <class CodeAt>
void writeCodes(CandEntry *list, CharWork *work, int32_t goldCount, int32_t available,
                CodeAt codeAt) {
    const int32_t count = work->candCount;
    int32_t written = 0;
    while (written < count && written < goldCount && written < available && codeAt(written) != 0) {
        list[written].code = codeAt(written);
        ++written;
    }
    work->candCount = static_cast<int16_t>(count > 0 && goldCount > 0 ? written : 0);
}

}  // namespace

/*
 * secondOpinionWanted: the second-opinion table flags the best code, and with g the integer part
 * of the gap between the first two calibrated distances, g / 2 - ⌊cal0 / 8⌋ <= 79 and g <= 549.
 */
bool secondOpinionWanted(const CandEntry *list) {
    if (dics.secondOpinion == nullptr || dics.secondOpinion[list[0].code] == 0) return false;
    /* The gap of an unused second entry is far above 549: refused before it is truncated. */
    const double gap = static_cast<double>(list[1].calDist) - list[0].calDist;
    if (!(gap < 550.0) || gap <= -1e9) return false;
    const int32_t g = static_cast<int32_t>(gap);
    const int32_t eighth = static_cast<int32_t>(std::floor(0.125 * list[0].calDist));
    return g / 2 - eighth <= 79 && g <= 549;
}

void mergeSecondOpinion(int32_t savedCount, const uint16_t *saved, int32_t goldCount,
                        const uint16_t *goldCodes, const int32_t *goldDists, CharWork *work,
                        CandEntry *list) {
    if (goldCount <= 0) return;
    const int32_t count = work->candCount;
    if (goldCount == 1) {
        const uint16_t c = goldCodes[0];
        int32_t d = 0;
        while (d < count && list[d].code != c) ++d;
        const int32_t last = d < count ? d : count - 1;
        for (int32_t i = last; i > 0; --i) list[i].code = list[i - 1].code;
        list[0].code = c;
        return;
    }
    if (goldDists[1] - goldDists[0] > 1201 || goldDists[0] <= 1999) {
        writeCodes(list, work, goldCount, goldCount, [&](int32_t i) { return goldCodes[i]; });
        return;
    }

    /* The vote: 21 slots of gold codes, list codes and saved coarse codes. */
    uint16_t slots[21] = {};
    for (int32_t i = 0; i < std::min(goldCount, kVoteDepth); ++i) slots[i] = goldCodes[i];
    for (int32_t i = 0; i < std::min(count, kVoteDepth); ++i) slots[7 + i] = list[i].code;
    for (int32_t i = 0; i < std::min(savedCount, kVoteDepth); ++i) slots[14 + i] = saved[i];
    std::vector<Voted> v;
    for (uint16_t code : slots) {
        if (code == 0) continue;
        bool known = false;
        for (Voted &e : v) {
            if (e.code == code) {
                ++e.votes;
                known = true;
            }
        }
        if (!known) v.push_back({code, 1, 0});
    }
    exchangeOrder(v, 0, v.size(), [](const Voted &a, const Voted &b) { return a.votes > b.votes; });
    auto writeOrdered = [&] {
        writeCodes(list, work, goldCount, static_cast<int32_t>(v.size()),
                   [&](int32_t i) { return v[i].code; });
    };
    if (v.size() < 2 || v[0].votes != v[1].votes) {
        writeOrdered();
        return;
    }

    /* A tie: the codes with the top vote count ordered by their places in the three lists (a
     * code missing from a list counts as the place after its last). */
    size_t tied = 0;
    while (tied < v.size() && v[tied].votes == v[0].votes) ++tied;
    const uint16_t *lists[3] = {&slots[0], &slots[7], &slots[14]};
    for (size_t k = 0; k < tied; ++k) {
        for (const uint16_t *l : lists) {
            int32_t place = kVoteDepth;
            for (int32_t i = 0; i < kVoteDepth; ++i) {
                if (l[i] == v[k].code) {
                    place = i;
                    break;
                }
            }
            v[k].score += place;
        }
    }
    exchangeOrder(v, 0, tied, [](const Voted &a, const Voted &b) { return a.score < b.score; });
    if (v[0].score != v[1].score) {
        writeOrdered();
        return;
    }
    writeCodes(list, work, goldCount, goldCount, [&](int32_t i) { return goldCodes[i]; });
}

}  // namespace eng
