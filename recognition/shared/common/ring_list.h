/*
 * ring_list.h: the ring operations every engine list shares.
 *
 *   eng::Ring<Node, Next, Prev>: makeHead, next, clear, linkTail, linkAfter, append, unlink,
 *                                count, freeAll, splice, sort
 *
 * A list is a pointer to a head node; the nodes form a ring through the head by the Next and
 * Prev links; an empty list is a head linked to itself. Nodes come from a pool through the
 * take and release functions the caller names.
 */
#ifndef ENOMEN_RING_LIST_H
#define ENOMEN_RING_LIST_H

namespace eng {

template <class Node, Node *Node::*Next, Node *Node::*Prev>
struct Ring {
    using Take = Node *(*)();
    using Release = void (*)(Node *);

    /* An empty head from the pool, linked to itself; null when no node. */
    static Node *makeHead(Take take) {
        Node *head = take();
        if (head == nullptr) return nullptr;
        head->*Next = head;
        head->*Prev = head;
        return head;
    }

    /* The node after node. */
    static Node *next(const Node *node) { return node->*Next; }

    /* Makes head an empty ring again (its former nodes are not touched). */
    static void clear(Node *head) {
        head->*Next = head;
        head->*Prev = head;
    }

    /* Links node in before head, at the tail. */
    static void linkTail(Node *head, Node *node) {
        Node *last = head->*Prev;
        node->*Prev = last;
        node->*Next = head;
        last->*Next = node;
        head->*Prev = node;
    }

    /* Links node in right after at. */
    static void linkAfter(Node *at, Node *node) {
        Node *after = at->*Next;
        node->*Prev = at;
        node->*Next = after;
        after->*Prev = node;
        at->*Next = node;
    }

    /* A new node at the end of *list (the head made first when *list is null, by takeHead
     * when given); null when no node could be had (a head made for it stays, empty). */
    static Node *append(Node **list, Take take, Take takeHead = nullptr) {
        if (list == nullptr) return nullptr;
        if (*list == nullptr) {
            *list = takeHead != nullptr ? takeHead() : makeHead(take);
            if (*list == nullptr) return nullptr;
        }
        Node *node = take();
        if (node == nullptr) return nullptr;
        linkTail(*list, node);
        return node;
    }

    /* Takes node out of its ring and returns the node before it. */
    static Node *unlink(Node *node) {
        Node *before = node->*Prev;
        Node *after = node->*Next;
        before->*Next = after;
        after->*Prev = before;
        node->*Next = nullptr;
        node->*Prev = nullptr;
        return before;
    }

    static int count(const Node *head) {
        if (head == nullptr) return 0;
        int n = 0;
        for (const Node *p = head->*Next; p != head && p != nullptr; p = p->*Next) ++n;
        return n;
    }

    /* Releases every node, unlinking each first, then the head; *list becomes null. */
    static void freeAll(Node **list, Release release) {
        if (list == nullptr || *list == nullptr) return;
        Node *head = *list;
        *list = nullptr;
        for (Node *p = head->*Next; p != head && p != nullptr; p = head->*Next) {
            unlink(p);
            release(p);
        }
        release(head);
    }

    /* Moves the nodes of *src, in order, to the end of *dst, then releases the source head.
     * False when the destination head could not be made (nothing moved). A list spliced onto
     * itself stays as it is. */
    static bool splice(Node **src, Node **dst, Take takeHead, Release release) {
        if (src == nullptr || *src == nullptr || dst == nullptr || *src == *dst) return true;
        if (*dst == nullptr) {
            Node *head = takeHead();
            if (head == nullptr) return false;
            head->*Next = head;
            head->*Prev = head;
            *dst = head;
        }
        Node *from = *src;
        Node *to = *dst;
        Node *first = from->*Next;
        if (first != from) {
            Node *last = from->*Prev;
            Node *tail = to->*Prev;
            tail->*Next = first;
            first->*Prev = tail;
            last->*Next = to;
            to->*Prev = last;
            from->*Next = from;
            from->*Prev = from;
        }
        *src = nullptr;
        release(from);
        return true;
    }

    /*
     * Stable insertion sort in place. Each node from the second on is taken out and put back
     * behind the nearest earlier node whose key does not exceed its own (descending: is not
     * below its own), or behind the head.
     */
    template <class Key>
    static void sort(Node *head, Key key, bool descending) {
        if (head == nullptr) return;
        Node *p = head->*Next;
        if (p == head) return;
        p = p->*Next;
        while (p != head) {
            Node *following = p->*Next;
            const auto k = key(p);
            Node *at = p->*Prev;
            while (at != head && (descending ? key(at) < k : key(at) > k)) at = at->*Prev;
            if (at != p->*Prev) {
                unlink(p);
                linkAfter(at, p);
            }
            p = following;
        }
    }
};

}  // namespace eng

#endif
