/*
 * recg_list.cpp: character lists and their alternatives.
 *
 *   Creation   appendRecg, appendRecgCopy
 *   Copies     copyRecgList, assignRecgList
 *   Release    freeRecgList, freeRecgAltRing, freeRecgAltChain, freeRecgRun, deleteRecg
 *   Splicing   spliceRecgList
 *   Counting   countRecg
 *   Private    eng::makeRecgHead
 *
 * Alternatives hang from a RECG's Dp: with PASS 60 they form a ring through Np that comes
 * back to the owner; with PASS 150 or -1 a chain through Dp that ends at a null Dp or at the
 * head of the owner's list.
 */
#include <vector>

#include "result_rings.h"

using eng::RecgRing;

namespace {

constexpr int16_t kPassRing = 60;
constexpr int16_t kPassChain = 150;
using eng::kPassNew;

RECG *takeRecgHead() {
    return eng::makeRecgHead();
}

// The nodes of the Dp chain from first, up to a null Dp or stop, or a node met twice.
template <class Stop>
std::vector<RECG *> dpChain(RECG *first, Stop stop) {
    std::vector<RECG *> chain;
    for (RECG *r = first; r != nullptr && !stop(r); r = r->Dp) {
        for (const RECG *c : chain) {
            if (c == r) return chain;
        }
        chain.push_back(r);
    }
    return chain;
}

// True when node is one of the nodes of the ring that holds member (the head included).
bool inRingOf(const RECG *member, const RECG *node) {
    const RECG *p = member;
    do {
        if (p == node) return true;
        p = p->Np;
    } while (p != nullptr && p != member);
    return false;
}

// Frees the alternatives of one RECG as its PASS says; head is the list the owner is in.
void freeAlternatives(RECG *owner, const RECG *head) {
    if (owner->Dp == nullptr) return;
    if (owner->PASS == kPassRing) {
        freeRecgAltRing(owner->Dp, owner);
    } else if (owner->PASS == kPassChain || owner->PASS == kPassNew) {
        freeRecgAltChain(const_cast<RECG *>(head), owner->Dp);
        owner->Dp = nullptr;
    }
}

}  // namespace

namespace eng {

RECG *makeRecgHead() {
    RECG *head = RecgRing::makeHead(allocRecg);
    if (head == nullptr) return nullptr;
    head->box[0] = head->box[1] = head->box[2] = head->box[3] = -1;
    head->PASS = kPassNew;
    return head;
}

}  // namespace eng

/*
 * appendRecg
 *   in/out: list; a new head gets box (-1, -1, -1, -1) and PASS -1
 *   Return: the new RECG (zeroed, PASS -1, no alternatives), or null when no node could be had
 */
RECG *appendRecg(RECG **list) {
    RECG *recg = RecgRing::append(list, allocRecg, takeRecgHead);
    if (recg != nullptr) recg->PASS = kPassNew;
    return recg;
}

/*
 * appendRecgCopy
 *   in:     recg, copied from box to recgValueE (no alternatives); null does nothing
 *   in/out: list
 *   Return: 1; -111
 */
int appendRecgCopy(const RECG *recg, RECG **list) {
    if (recg == nullptr) return ENG_OK;
    RECG *copy = appendRecg(list);
    if (copy == nullptr) return ENG_ERR_MEMORY;
    eng::copyRecgBody(copy, recg);
    return ENG_OK;
}

/*
 * copyRecgList
 *   in:  src
 *   out: dst, set to a new list of flat copies; not freed first
 *   Return: 1; -111 with the nodes copied so far in *dst
 */
int copyRecgList(const RECG *src, RECG **dst) {
    return eng::copyIntoNoList(src, dst, appendRecgCopy);
}

/*
 * assignRecgList
 *   in:     src
 *   in/out: dst, freed first, then receives a flat copy of every source RECG
 *   Return: 1; -111
 * Notes:
 *   1. Assigning a list to itself leaves it as it is.
 */
int assignRecgList(const RECG *src, RECG **dst) {
    return eng::copyReplacing(src, dst, freeRecgList, appendRecgCopy);
}

/*
 * freeRecgList
 *   in/out: list, set to null
 * Notes:
 *   1. First the alternatives of every RECG: a ring for PASS 60, a chain for PASS 150 and -1;
 *      alternatives under other PASS values are left alone.
 *   2. Then every node from the first to the last, then the head.
 */
void freeRecgList(RECG **list) {
    if (list == nullptr || *list == nullptr) return;
    RECG *head = *list;
    for (RECG *r = head->Np; r != head && r != nullptr; r = r->Np) freeAlternatives(r, head);
    freeRecgRun(head->Np, head);
    freeRecg(head);
    *list = nullptr;
}

/*
 * freeRecgAltRing
 *   in:     first, the first alternative of owner
 *   in/out: owner, whose Dp becomes null
 * Notes:
 *   1. Frees the ring from first->Np up to the owner (not included), then first. The walk
 *      also ends at a null link or back at first, so a broken ring frees what it can reach.
 */
void freeRecgAltRing(RECG *first, RECG *owner) {
    if (first == nullptr) return;
    RECG *r = first->Np;
    while (r != nullptr && r != owner && r != first) {
        RECG *next = r->Np;
        freeRecg(r);
        r = next;
    }
    freeRecg(first);
    if (owner != nullptr) owner->Dp = nullptr;
}

/*
 * freeRecgAltChain
 *   in: head, the list the owner is in (the chain may end there)
 *   in: first, the first alternative
 * Notes:
 *   1. Frees first and every RECG reached through Dp up to a null Dp or head, the farthest
 *      first. A chain that comes back to one of its own nodes ends there.
 */
void freeRecgAltChain(RECG *head, RECG *first) {
    const std::vector<RECG *> chain = dpChain(first, [head](const RECG *r) { return r == head; });
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) freeRecg(*it);
}

/* freeRecgRun: frees node and the nodes after it through Np up to stop (not freed). */
void freeRecgRun(RECG *node, RECG *stop) {
    while (node != nullptr && node != stop) {
        RECG *next = node->Np;
        freeRecg(node);
        node = next;
    }
}

/*
 * deleteRecg
 *   in: recg, a node of a list
 *   Return: the node before it; null for null
 * Notes:
 *   1. The node's alternatives go with it; a chain stops at any node of the node's own list.
 */
RECG *deleteRecg(RECG *recg) {
    if (recg == nullptr) return nullptr;
    const RECG *end = nullptr;
    if (recg->Dp != nullptr && (recg->PASS == kPassChain || recg->PASS == kPassNew)) {
        // The chain ends at the owner's list head, which is somewhere in the owner's ring.
        const auto chain = dpChain(recg->Dp, [recg](const RECG *r) { return inRingOf(recg, r); });
        if (!chain.empty()) end = chain.back()->Dp;
    }
    freeAlternatives(recg, end);
    RECG *before = RecgRing::unlink(recg);
    freeRecg(recg);
    return before;
}

/* spliceRecgList: as spliceFldList, for characters. Return: 1; -111. */
int spliceRecgList(RECG **src, RECG **dst) {
    return RecgRing::splice(src, dst, takeRecgHead, freeRecg) ? ENG_OK : ENG_ERR_MEMORY;
}

/* countRecg: characters of the list, 0 for null. */
int countRecg(const RECG *head) {
    return RecgRing::count(head);
}
