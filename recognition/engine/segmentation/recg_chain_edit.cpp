/*
 * recg_chain_edit.cpp: the edits every segmentation step makes to a line's character list.
 *
 *   Merging          replaceRunWithMergedRecg, mergeRecgsByMask
 *   Splicing         spliceRecgChain, spliceRecgChainForRecg, replaceRecgByChain
 *   Order            reverseRecgChain
 *   Alternatives     dropDuplicateAltRecgs
 *   Results          copyRecgCand, clearRecgResult, findRecgByBoxInList
 *   Private          eng::detachRecgNeighbour, eng::freeRecgAlternatives, eng::listHeadOf
 *
 * Lists are rings through a head (box -1, PASS -1). A PASS 60 record owns a ring of its pieces
 * (Dp the first; Np from the first to the last and back to the owner; the first's Bp the
 * owner); a PASS -1 or 150 record a chain of alternatives through Dp, ended by null or by the
 * list head. A record that becomes the neighbour of a splice is detached: its alternatives are
 * freed, Dp cleared and PASS set to -1, unless it is 5, which stays.
 */
#include <cstring>

#include "enomen.h"
#include "seg_internal.h"
#include "segmentation/segmentation_stage.h"

namespace {

bool sameBox(const RECG *a, const RECG *b) {
    return a->box[0] == b->box[0] && a->box[1] == b->box[1] && a->box[2] == b->box[2] &&
           a->box[3] == b->box[3];
}

/* The head of a list has the box (-1, -1, -1, -1); alternatives and characters never do. */
bool isHeadBox(const RECG *r) {
    return r->box[0] == -1 && r->box[1] == -1 && r->box[2] == -1 && r->box[3] == -1;
}

void unlink(RECG *r) {
    r->Bp->Np = r->Np;
    r->Np->Bp = r->Bp;
}

void insertAfter(RECG *r, RECG *at) {
    r->Bp = at;
    r->Np = at->Np;
    at->Np->Bp = r;
    at->Np = r;
}

void insertBefore(RECG *r, RECG *at) {
    insertAfter(r, at->Bp);
}

/* Moves the records of *chain between pred and succ, frees its head and nulls *chain; the
 * chain's first and last record through the out pointers. */
void linkChain(RECG **chain, RECG *pred, RECG *succ, RECG **first, RECG **last) {
    RECG *chainHead = *chain;
    *first = chainHead->Np;
    *last = chainHead->Bp;
    pred->Np = *first;
    (*first)->Bp = pred;
    succ->Bp = *last;
    (*last)->Np = succ;
    chainHead->Np = chainHead->Bp = chainHead;
    freeRecg(chainHead);
    *chain = nullptr;
}

bool chainHoldsRecords(RECG **chain) {
    return chain != nullptr && *chain != nullptr && (*chain)->Np != *chain;
}

/* The common part of the three splices; the neighbours handled by the detach function. */
template <class Detach>
RECG *splice(RECG *p, RECG **chain, RECG *head, Detach detach, RECG **first, RECG **last,
             RECG **succOut) {
    RECG *pred = p->Bp;
    RECG *succ = p->Np;
    if (succ != head) detach(succ, head);
    if (pred != head) detach(pred, head);
    linkChain(chain, pred, succ, first, last);
    *succOut = succ;
    return succ->Bp;
}

}  // namespace

namespace eng {

RECG *listHeadOf(RECG *r) {
    RECG *h = r;
    while (!isHeadBox(h)) {
        h = h->Np;
        if (h == r) return nullptr;
    }
    return h;
}

void freeRecgAlternatives(RECG *r, RECG *head) {
    if (r->Dp == nullptr) return;
    if (r->PASS == SEG_PASS_MERGED) {
        freeRecgAltRing(r->Dp, r);
    } else {
        freeRecgAltChain(head, r->Dp);
    }
    r->Dp = nullptr;
}

void detachRecgNeighbour(RECG *r, RECG *head) {
    // A chain left hanging when Dp is cleared would never return to the pool, so the chain of
    // an undecided or lattice record goes with its ring-owning peers.
    freeRecgAlternatives(r, head);
    if (r->PASS != SEG_PASS_SMALL_LOW) r->PASS = SEG_PASS_UNDECIDED;
}

}  // namespace eng

/*
 * replaceRunWithMergedRecg
 *   out: merged; in: source, first, last (consecutive in one list)
 *   Return: 1; -111 no record from the pool (nothing changed)
 * Notes:
 *   1. Members' alternatives are freed, their PASS becomes -1; they form the ring of the new
 *      record, which takes their place in the list.
 */
int replaceRunWithMergedRecg(RECG **merged, const RECG *source, RECG *first, RECG *last) {
    if (merged == nullptr || source == nullptr || first == nullptr || last == nullptr) {
        return ENG_ERR_MEMORY;
    }
    RECG *r = allocRecg();
    if (r == nullptr) return ENG_ERR_MEMORY;
    RECG *head = eng::listHeadOf(first);
    for (RECG *m = first;; m = m->Np) {
        if (m->Dp != nullptr && (m->PASS == SEG_PASS_MERGED || m->PASS == SEG_PASS_UNDECIDED)) {
            eng::freeRecgAlternatives(m, head);
        }
        if (m == last) break;
    }
    std::memset(r, 0, sizeof *r);
    std::memcpy(r->box, source->box, sizeof r->box);
    copyRecgCand(source, r);
    r->PASS = SEG_PASS_MERGED;
    r->Dp = first;
    for (RECG *m = first;; m = m->Np) {
        m->PASS = SEG_PASS_UNDECIDED;
        if (m == last) break;
    }
    RECG *pred = first->Bp;
    RECG *succ = last->Np;
    r->Bp = pred;
    r->Np = succ;
    pred->Np = r;
    succ->Bp = r;
    first->Bp = r;
    last->Np = r;
    *merged = r;
    return ENG_OK;
}

/*
 * spliceRecgChain
 *   Return: the record before p's former successor; p when the chain holds nothing
 * Notes:
 *   1. p is freed with its alternatives.
 */
RECG *spliceRecgChain(RECG *p, RECG **chain, RECG *head) {
    if (p == nullptr || head == nullptr || !chainHoldsRecords(chain)) return p;
    RECG *first = nullptr, *last = nullptr, *succ = nullptr;
    RECG *result = splice(p, chain, head, eng::detachRecgNeighbour, &first, &last, &succ);
    eng::freeRecgAlternatives(p, head);
    freeRecg(p);
    return result;
}

/*
 * spliceRecgChainForRecg
 *   As spliceRecgChain, then the inserted records and their neighbours are put back in
 *   left-edge order at both seams: a neighbour that stands out of order is detached and moved
 *   past the inserted records, first from the left seam, then from the right.
 */
RECG *spliceRecgChainForRecg(RECG *p, RECG **chain, RECG *head) {
    if (p == nullptr || head == nullptr || !chainHoldsRecords(chain)) return p;
    RECG *first = nullptr, *last = nullptr, *succ = nullptr;
    splice(p, chain, head, eng::detachRecgNeighbour, &first, &last, &succ);
    eng::freeRecgAlternatives(p, head);
    freeRecg(p);

    RECG *pred = first->Bp;
    if ((pred == head || first->box[0] >= pred->box[0]) &&
        (succ == head || succ->box[0] >= last->box[0])) {
        return succ->Bp;
    }
    // Forward: the current record moves left past every predecessor that starts after it.
    for (RECG *cur = first; cur != last && cur != head;) {
        RECG *before = cur->Bp;
        if (before != head && cur->box[0] < before->box[0]) {
            eng::detachRecgNeighbour(before, head);
            unlink(before);
            insertAfter(before, cur);
        } else {
            cur = cur->Np;
        }
    }
    if (first->Bp != head) eng::detachRecgNeighbour(first->Bp, head);
    // Backward, the mirror: successors that start before the current record move before it.
    for (RECG *cur = last; cur != first && cur != head;) {
        RECG *after = cur->Np;
        if (after != head && after->box[0] < cur->box[0]) {
            eng::detachRecgNeighbour(after, head);
            unlink(after);
            insertBefore(after, cur);
        } else {
            cur = cur->Bp;
        }
    }
    return succ->Bp;
}

/*
 * replaceRecgByChain
 *   As spliceRecgChain, but the neighbours only get Dp null and PASS -1 (unless 5), nothing of
 *   theirs is freed, and p is freed alone.
 */
RECG *replaceRecgByChain(RECG *p, RECG **chain, RECG *head) {
    if (p == nullptr || head == nullptr || !chainHoldsRecords(chain)) return p;
    RECG *first = nullptr, *last = nullptr, *succ = nullptr;
    auto weakDetach = [](RECG *r, RECG *) {
        r->Dp = nullptr;
        if (r->PASS != SEG_PASS_SMALL_LOW) r->PASS = SEG_PASS_UNDECIDED;
    };
    RECG *result = splice(p, chain, head, weakDetach, &first, &last, &succ);
    freeRecg(p);
    return result;
}

/* reverseRecgChain: every record before the last moves, in order, to just after it. */
void reverseRecgChain(RECG *head) {
    if (head == nullptr || head->Np == head) return;
    RECG *q = head->Bp;
    while (head->Np != q) {
        RECG *r = head->Np;
        unlink(r);
        insertAfter(r, q);
    }
}

/*
 * mergeRecgsByMask
 *   in/out: the records from start's successor on, up to end
 *   in:     mask, bit i for position i; count, the positions walked
 *   Return: 1
 */
int mergeRecgsByMask(RECG *start, RECG *end, uint32_t mask, int32_t count) {
    if (start == nullptr) return ENG_OK;
    RECG *cur = start->Np;
    for (int32_t i = 0; i < count && i < 32 && cur != end && cur != start; ++i) {
        if ((mask >> i) & 1u) {
            RECG *next = cur->Np;
            if (next == end || next == start || isHeadBox(next)) break;
            cur->box[2] = next->box[2];
            if (next->box[1] < cur->box[1]) cur->box[1] = next->box[1];
            if (next->box[3] > cur->box[3]) cur->box[3] = next->box[3];
            deleteRecg(next);
        } else {
            cur = cur->Np;
        }
    }
    return ENG_OK;
}

/* dropDuplicateAltRecgs: the first of equal boxes stays in each chain. Return: 1. */
int dropDuplicateAltRecgs(RECG *start, RECG *end) {
    if (start == nullptr) return ENG_OK;
    for (RECG *r = start->Np; r != end && r != start && !isHeadBox(r); r = r->Np) {
        for (RECG *a = r->Dp; a != nullptr && !isHeadBox(a); a = a->Dp) {
            RECG *prev = a;
            while (prev->Dp != nullptr && !isHeadBox(prev->Dp)) {
                RECG *b = prev->Dp;
                if (sameBox(a, b)) {
                    prev->Dp = b->Dp;
                    freeRecg(b);
                } else {
                    prev = b;
                }
            }
        }
    }
    return ENG_OK;
}

void copyRecgCand(const RECG *source, RECG *target) {
    if (source == nullptr || target == nullptr) return;
    const int count = source->candCount < 0 ? 0 : (source->candCount > 10 ? 10 : source->candCount);
    for (int i = 0; i < count; ++i) {
        target->code[i] = source->code[i];
        target->dist[i] = source->dist[i];
        target->candFlag[i] = source->candFlag[i];
    }
    target->candCount = source->candCount;
    target->PASS = source->PASS;
    target->recgWordA = source->recgWordA;
    target->recgWordB = source->recgWordB;
}

int clearRecgResult(RECG *recg) {
    if (recg == nullptr) return ENG_OK;
    std::memset(recg->box, 0, sizeof recg->box);
    std::memset(recg->code, 0, sizeof recg->code);
    std::memset(recg->dist, 0, sizeof recg->dist);
    std::memset(recg->candFlag, 0, sizeof recg->candFlag);
    recg->candCount = 0;
    recg->PASS = SEG_PASS_FRESH;
    recg->recgWordA = 0;
    recg->recgWordB = 0;
    recg->attr = static_cast<int16_t>(recg->attr & ~0xFF); /* the kind byte; the step stays */
    recg->outCode = 0;
    return ENG_OK;
}

RECG *findRecgByBoxInList(const RECG *recg, RECG *head) {
    if (recg == nullptr || head == nullptr) return nullptr;
    for (RECG *r = head->Np; r != head; r = r->Np) {
        if (sameBox(r, recg)) return r;
    }
    return nullptr;
}
