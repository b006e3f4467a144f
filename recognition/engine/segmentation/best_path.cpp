/*
 * best_path.cpp: a line's result chain from its working list. Decided records are copied;
 * every run of undecided records (PASS -1) is replaced by the cheapest path through its cut
 * graph, where a step takes either one box or a merged alternative that jumps over the boxes
 * it covers.
 *
 *   Build        buildBestPathChain (on buildPathChain, path_chain.h, shared with the lattice)
 *   Search       bestPathOverRun, eng::relaxCutNodeBy (relaxCutNode: cut_node.cpp)
 *   Read-out     appendBestPath, copyRecgToChainEnd
 *
 * A step costs the candidate's first distance x its plausibility factor (cutCostFactor) x the
 * number of boxes it covers. An alternative's Np is the working-list record after the boxes it
 * covers. The node array (one node per working-list record + 2, zeroed) is lineRecgState's
 * while the build runs.
 */
#include <algorithm>
#include <cstring>

#include "enomen.h"
#include "line_recg_internal.h"
#include "segmentation/path_chain.h"
#include "segmentation/segmentation_stage.h"

namespace {

constexpr int16_t kReliableBox = 900;
constexpr int16_t kPoorAlternative = 1800;

}  // namespace

int copyRecgToChainEnd(RECG *result, const RECG *recg) {
    if (result == nullptr || recg == nullptr) return LINE_RECG_BAD_INPUT;
    RECG *copy = allocRecg();
    if (copy == nullptr) return LINE_RECG_NO_MEMORY;
    std::memcpy(copy, recg, sizeof *copy);
    copy->Dp = recg->PASS == SEG_PASS_MERGED ? recg->Dp : nullptr;
    copy->Bp = result->Bp;
    copy->Np = result;
    result->Bp->Np = copy;
    result->Bp = copy;
    return ENG_OK;
}

int eng::relaxCutNodeBy(CutFactorFn factor, const fmode *mode, LINE_FLD *line, RECG *head, RECG *p,
                        RECG *after, CutPathNode *nodes, int32_t i) {
    const bool lastBox = p->Np == after;
    CutPathNode &node = nodes[i];
    node.cost = static_cast<float>(p->dist[0]) * factor(mode, line, p, p) +
                (lastBox ? 0.0f : nodes[i + 1].cost);
    node.choice = p;
    if (p->PASS == SEG_PASS_MERGED) return ENG_OK;
    for (RECG *q = p->Dp; q != nullptr && q != head; q = q->Dp) {
        if (q->dist[0] > kPoorAlternative && p->dist[0] < kReliableBox) continue;
        int32_t h = 0;
        int16_t smallest = 0x7FFF;
        for (RECG *b = p; b != q->Np && b != after && b != head; b = b->Np) {
            ++h;
            smallest = std::min(smallest, b->dist[0]);
        }
        if (h == 0) continue;
        if (smallest < kReliableBox && q->dist[0] > kPoorAlternative) continue;
        const float cost =
            static_cast<float>(q->dist[0]) * factor(mode, line, q, p) * static_cast<float>(h) +
            (q->Np == after ? 0.0f : nodes[i + h].cost);
        if (cost < node.cost) {
            node.cost = cost;
            node.choice = q;
        }
    }
    return ENG_OK;
}

int bestPathOverRun(const fmode *mode, LINE_FLD *line, RECG *head, RECG *first, RECG *after) {
    CutPathNode *nodes = lineRecgState.pathNodes;
    if (nodes == nullptr) return LINE_RECG_BAD_INPUT;
    int32_t b = 0;
    for (RECG *r = first; r != after && r != head; r = r->Np) nodes[b++].box = r;
    for (int32_t i = b - 1; i >= 0; --i) {
        const int status = relaxCutNode(mode, line, head, nodes[i].box, after, nodes, i);
        if (status != ENG_OK) return status;
    }
    return ENG_OK;
}

int appendBestPath(RECG *, RECG *after, CutPathNode *nodes, int32_t b, RECG *result) {
    int32_t i = 0;
    while (b > 0) {
        const RECG *choice = nodes[i].choice;
        if (choice == nullptr) break;
        if (copyRecgToChainEnd(result, choice) != ENG_OK) return LINE_RECG_NO_MEMORY;
        const RECG *next = choice->Np;
        if (next == after) break;
        int32_t j = 0;
        while (j < b && nodes[j].box != next) ++j;
        if (j == b) break;
        i = j;
    }
    return ENG_OK;
}

int buildBestPathChain(const fmode *mode, LINE_FLD *line, RECG *head, RECG **result) {
    if (result == nullptr) return LINE_RECG_BAD_INPUT;
    *result = nullptr;
    if (line == nullptr || head == nullptr) return LINE_RECG_BAD_INPUT;
    return buildPathChain(
        head, result, nullptr, [](const RECG *r) { return r->PASS == SEG_PASS_UNDECIDED; },
        [&](RECG *first, RECG *after) { return bestPathOverRun(mode, line, head, first, after); });
}
