/*
 * merge_alternatives.cpp: the last step of cutting a line. Every admissible join of
 * neighbouring undecided records becomes an alternative record on the Dp chain of the join's
 * first record, for the whole-line recognition to choose among.
 *
 *   buildMergeAlternatives, buildMergeAlternativesV
 *
 * An alternative has the union box of its group, Np the record after the group, Bp null,
 * PASS -2. Runs longer than seven records are handled in chunks of seven that overlap by the
 * records whose join with the next chunk's first record stays narrower than U; a run reaching
 * the build's run break (segForm, 41 in the base) is broken there (PASS 30). A vertical line does the same along its column (top
 * and bottom for left and right, recognition direction 2), and a run or chunk without any
 * admissible join ends the handling of its run.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "enomen.h"
#include "seg_internal.h"
#include "segmentation/build_forms.h"
#include "segmentation/segmentation_stage.h"

namespace {

constexpr int kChunk = 7;
constexpr int kMaxStepsBack = 5;
constexpr int32_t kPruneDist = 1700;

/* The line's axis: a is the index of the edge where a box starts along the line (0 left, 1
 * top), a + 2 where it ends; the recognition direction; whether a chunk without a join stops
 * its run. */
struct Axis {
    int a;
    int16_t direction;
    bool stopWithoutJoin;
};

constexpr Axis kHorizontal{0, 1, false};
constexpr Axis kVertical{1, 2, true};

/* What attaching a chunk's patterns came to. */
enum class Attach { Joined, NoJoin, NoMemory };

/* One alternative for records[from .. to] (to > from), appended to the first record's chain
 * unless the chain holds one with the same start and end edges. false: no record. */
bool addAlternative(const std::vector<RECG *> &records, size_t from, size_t to, const Axis &ax) {
    RECG *first = records[from];
    RECG *last = records[to];
    const int a = ax.a, across = 1 - ax.a;
    RECG **tail = &first->Dp;
    for (RECG *alt = first->Dp; alt != nullptr; alt = alt->Dp) {
        if (alt->box[a] == first->box[a] && alt->box[a + 2] == last->box[a + 2]) return true;
        tail = &alt->Dp;
    }
    RECG *alt = allocRecg();
    if (alt == nullptr) return false;
    std::memset(alt, 0, sizeof *alt);
    alt->box[a] = first->box[a];
    alt->box[a + 2] = last->box[a + 2];
    alt->box[across] = first->box[across];
    alt->box[across + 2] = first->box[across + 2];
    for (size_t i = from + 1; i <= to; ++i) {
        alt->box[across] = std::min(alt->box[across], records[i]->box[across]);
        alt->box[across + 2] = std::max(alt->box[across + 2], records[i]->box[across + 2]);
    }
    alt->Np = last->Np;
    alt->PASS = SEG_PASS_ALTERNATIVE;
    *tail = alt;
    return true;
}

/* The admissible patterns of the k records (bit j joins records j and j + 1) and their
 * alternatives. */
Attach attachPatterns(const std::vector<RECG *> &records, int32_t limit, const Axis &ax) {
    const int k = static_cast<int>(records.size());
    if (k < 2) return Attach::Joined;
    const int a = ax.a;
    uint8_t admissible[1 << (kChunk - 1)] = {};
    const unsigned patterns = 1u << (k - 1);
    bool anyJoin = false;
    for (unsigned pattern = 0; pattern < patterns; ++pattern) {
        bool ok = true;
        size_t groupStart = 0;
        for (int i = 1; i < k && ok; ++i) {
            if ((pattern >> (i - 1)) & 1u) {
                ok = records[i]->box[a + 2] - records[groupStart]->box[a] < limit;
            } else {
                groupStart = static_cast<size_t>(i);
            }
        }
        admissible[pattern] = ok ? 1 : 0;
        anyJoin = anyJoin || (ok && pattern != 0);
    }
    if (!anyJoin) return Attach::NoJoin;
    for (unsigned pattern = 1; pattern < patterns; ++pattern) {
        if (admissible[pattern] == 0) continue;
        size_t groupStart = 0;
        for (int i = 1; i <= k; ++i) {
            const bool joined = i < k && ((pattern >> (i - 1)) & 1u);
            if (joined) continue;
            const size_t end = static_cast<size_t>(i - 1);
            if (end > groupStart && !addAlternative(records, groupStart, end, ax)) {
                return Attach::NoMemory;
            }
            groupStart = static_cast<size_t>(i);
        }
    }
    dropDuplicateAltRecgs(records.front()->Bp, records.back()->Np);
    return Attach::Joined;
}

/* A run of undecided records, handled whole or in chunks. false: no record. */
bool handleRun(const std::vector<RECG *> &run, int32_t limit, const Axis &ax) {
    if (run.size() == 1) {
        run[0]->PASS = SEG_PASS_LONE;
        return true;
    }
    size_t start = 0;
    while (run.size() - start > static_cast<size_t>(kChunk)) {
        const std::vector<RECG *> chunk(run.begin() + static_cast<long>(start),
                                        run.begin() + static_cast<long>(start + kChunk));
        const Attach done = attachPatterns(chunk, limit, ax);
        if (done == Attach::NoMemory) return false;
        if (done == Attach::NoJoin && ax.stopWithoutJoin) return true;
        const RECG *e = run[start + kChunk];
        size_t v = start + kChunk - 1;
        for (int steps = 0;
             steps < kMaxStepsBack && v > start && e->box[ax.a + 2] - run[v]->box[ax.a] + 1 < limit;
             ++steps) {
            --v;
        }
        start = v + 1;
    }
    const std::vector<RECG *> rest(run.begin() + static_cast<long>(start), run.end());
    return attachPatterns(rest, limit, ax) != Attach::NoMemory;
}

/* Recognises the alternatives of r's chain but its last, pruning those that read above 1700
 * and above the mean first distance of the records they span; the last takes the cache's
 * result for its box when it has none. */
int recogniseChain(RECG *r, RECG *head, LINE_FLD *line, CPict *page, int16_t direction) {
    int32_t count = 1;
    int32_t sum = eng::firstDist(r);
    RECG *along = r;
    RECG **link = &r->Dp;
    while (*link != nullptr && (*link)->Dp != nullptr) {
        RECG *alt = *link;
        if (along != head) along = along->Np;
        if (along != head) sum += eng::firstDist(along);
        ++count;
        const int status = recogniseRecgCached(page, alt, &segKeptRecgList, line, direction);
        if (status <= 0) return status;
        alt->PASS = SEG_PASS_ALTERNATIVE;
        if (eng::firstDist(alt) > kPruneDist && eng::firstDist(alt) > sum / count) {
            *link = alt->Dp;
            freeRecg(alt);
        } else {
            link = &alt->Dp;
        }
    }
    RECG *last = *link;
    if (last != nullptr && last->code[0] == 0) {
        if (const RECG *kept = findRecgByBoxInList(last, segKeptRecgList); kept != nullptr) {
            const int16_t pass = last->PASS;
            copyRecgCand(kept, last);
            last->PASS = pass;
        }
    }
    return ENG_OK;
}

/* The alternatives of every run of undecided records of the line, groups shorter than limit
 * along it. */
int buildAlternatives(LINE_FLD *line, CPict *page, int32_t limit, const Axis &ax) {
    RECG *head = line->Rp;
    eng::resetTransientPass(head);
    for (RECG *r = head->Np; r != head; r = r->Np) {
        if (r->PASS == SEG_PASS_UNDECIDED && r->Dp != nullptr) eng::freeRecgAlternatives(r, head);
    }
    const int runBreak = eng::segForm().runBreak;
    int inRun = 0;
    for (RECG *r = head->Np; r != head; r = r->Np) {
        if (r->PASS != SEG_PASS_UNDECIDED) {
            inRun = 0;
        } else if (++inRun == runBreak) {
            r->PASS = SEG_PASS_ISOLATED;
            inRun = 0;
        }
    }
    std::vector<RECG *> run;
    for (RECG *r = head->Np;; r = r->Np) {
        if (r != head && r->PASS == SEG_PASS_UNDECIDED) {
            run.push_back(r);
            continue;
        }
        if (!run.empty() && !handleRun(run, limit, ax)) return ENG_ERR_MEMORY;
        run.clear();
        if (r == head) break;
    }
    for (RECG *r = head->Np; r != head; r = r->Np) {
        if (r->Dp == nullptr || r->PASS == SEG_PASS_MERGED) continue;
        const int status = recogniseChain(r, head, line, page, ax.direction);
        if (status <= 0) return status;
    }
    return ENG_OK;
}

}  // namespace

/*
 * buildMergeAlternatives
 *   Return: 1; -111 no record for an alternative (those attached stay); a recognition's status
 * Notes:
 *   1. U = b x altMergeWidthPct / 100 with b the line's size base; a group is admissible when
 *      each member's right edge lies less than U from the group's left edge.
 */
int buildMergeAlternatives(LINE_FLD *line, CPict *page) {
    if (line == nullptr || line->Rp == nullptr) return ENG_OK;
    return eng::buildMergeAlternativesFrom(line, page, getLineSizeBase(line));
}

/* buildMergeAlternatives with the size base b of its limit given. */
int eng::buildMergeAlternativesFrom(LINE_FLD *line, CPict *page, int32_t sizeBase) {
    if (line == nullptr || line->Rp == nullptr) return ENG_OK;
    const int32_t limit = sizeBase * eng::segParam(SEG_ALT_MERGE_WIDTH_PCT) / 100;
    return buildAlternatives(line, page, limit, kHorizontal);
}

/*
 * buildMergeAlternativesV
 *   Return: as buildMergeAlternatives
 * Notes:
 *   1. h = H x vAltMergeHeightPct / 100 with H the expected height; a group is admissible when
 *      each member's bottom lies less than h below the group's top.
 */
int buildMergeAlternativesV(LINE_FLD *line, CPict *page) {
    if (line == nullptr || line->Rp == nullptr) return ENG_OK;
    const int32_t limit =
        line->lineWord[LINE_CHAR_H] * eng::segParam(SEG_V_ALT_MERGE_HEIGHT_PCT) / 100;
    return buildAlternatives(line, page, limit, kVertical);
}
