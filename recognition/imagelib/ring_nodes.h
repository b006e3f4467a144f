/*
 * ring_nodes.h: circular lists behind a head node, for the image library's own list records
 * (run rings, run chains, ink components and regions, contours and their points).
 *
 *   vi::newRingHead, vi::linkRingTail, vi::unlinkRingNode, vi::appendRingNode,
 *   vi::spliceRingInto
 *
 * A node type has prev and next links; an empty list is a head linked to itself. Nodes are
 * zeroed allocations of ICALLOC, released with IFREE.
 */
#ifndef VKTIMGIO_RING_NODES_H
#define VKTIMGIO_RING_NODES_H

#include "vktalloc9.h"

namespace vi {

// A zeroed node linked to itself; null when no memory.
template <class Node>
Node *newRingHead() {
    auto *node = static_cast<Node *>(ICALLOC(1, sizeof(Node)));
    if (node != nullptr) node->prev = node->next = node;
    return node;
}

// Links node in at the end, before head.
template <class Node>
void linkRingTail(Node *head, Node *node) {
    node->prev = head->prev;
    node->next = head;
    head->prev->next = node;
    head->prev = node;
}

// Takes node out of its ring.
template <class Node>
void unlinkRingNode(Node *node) {
    node->prev->next = node->next;
    node->next->prev = node->prev;
}

// A new zeroed node at the end of *list, the head made first; null when no memory (a head
// made for it stays, empty).
template <class Node>
Node *appendRingNode(Node **list) {
    if (list == nullptr) return nullptr;
    if (*list == nullptr) {
        *list = newRingHead<Node>();
        if (*list == nullptr) return nullptr;
    }
    auto *node = static_cast<Node *>(ICALLOC(1, sizeof(Node)));
    if (node != nullptr) linkRingTail(*list, node);
    return node;
}

// Moves every node of the ring behind from, in order, to the end of the ring behind to; from
// is left empty.
template <class Node>
void spliceRingInto(Node *from, Node *to) {
    if (from == nullptr || from->next == from) return;
    Node *first = from->next;
    Node *last = from->prev;
    first->prev = to->prev;
    to->prev->next = first;
    last->next = to;
    to->prev = last;
    from->next = from->prev = from;
}

}  // namespace vi

#endif
