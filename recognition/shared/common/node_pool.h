/*
 * node_pool.h: one pool of fixed-size nodes, the shape every engine pool shares.
 *
 *   eng::PoolParams, eng::PoolStats, eng::NodePool
 *
 * Nodes are allocated in zero-filled blocks recorded in a growing table; free nodes are
 * threaded through one of their own pointer fields. Taking and returning a node is constant
 * time; blocks go back to the system only when the whole pool is released. Blocks and the
 * table come from the allocation wrappers, so tests can make any of them fail.
 */
#ifndef ENOMEN_NODE_POOL_H
#define ENOMEN_NODE_POOL_H

#include <cstring>

#include "vktalloc9.h"

namespace eng {

struct PoolParams {
    int perBlock;       /* nodes per block */
    int initialEntries; /* block-table entries of a new table */
    int growth;         /* entries added when the table is full */
};

/* What a test may see of a pool. */
struct PoolStats {
    bool hasTable;
    int capacity;  /* table entries */
    int blocks;    /* blocks in the table */
    int perBlock;  /* nodes per block in force */
    int freeNodes; /* length of the free list */
};

template <class Node, Node *Node::*Link>
class NodePool {
public:
    explicit constexpr NodePool(PoolParams params) : defaults_(params), params_(params) {}

    /* Parameters to their defaults and the state to empty; blocks still held are forgotten. */
    void reset() {
        params_ = defaults_;
        table_ = nullptr;
        capacity_ = 0;
        blocks_ = 0;
        perBlock_ = 0;
        free_ = nullptr;
    }

    /* Every block and the table back to the system, then reset(). */
    void release() {
        for (int i = 0; i < blocks_; ++i) FREE(table_[i], 0);
        FREE(table_, 0);
        reset();
    }

    /* A new, empty table of the initial entries. False when it cannot be allocated. */
    bool makeTable() {
        void **table = static_cast<void **>(CALLOC(params_.initialEntries, sizeof(void *)));
        if (table == nullptr) return false;
        table_ = table;
        capacity_ = params_.initialEntries;
        blocks_ = 0;
        perBlock_ = params_.perBlock;
        free_ = nullptr;
        return true;
    }

    bool hasTable() const { return table_ != nullptr; }

    /* A zeroed node, or null when memory ran out (the pool keeps what it had). */
    Node *take() {
        if (table_ == nullptr && !makeTable()) return nullptr;
        if (free_ == nullptr && !addBlock()) return nullptr;
        Node *node = free_;
        free_ = node->*Link;
        std::memset(static_cast<void *>(node), 0, sizeof(Node));
        return node;
    }

    /* Pushes a node onto the free list without clearing it. */
    void give(Node *node) {
        node->*Link = free_;
        free_ = node;
    }

    PoolStats stats() const {
        int freeNodes = 0;
        for (const Node *n = free_; n != nullptr; n = n->*Link) ++freeNodes;
        return {table_ != nullptr, capacity_, blocks_, perBlock_, freeNodes};
    }

private:
    // Grows the table when full, then threads a new block into the free list in address order.
    bool addBlock() {
        if (blocks_ == capacity_) {
            const int grown = capacity_ + params_.growth;
            void *table = REALLOC(table_, static_cast<unsigned long>(grown) * sizeof(void *));
            if (table == nullptr) return false;
            table_ = static_cast<void **>(table);
            capacity_ = grown;
        }
        Node *block = static_cast<Node *>(CALLOC(perBlock_, sizeof(Node)));
        if (block == nullptr) return false;
        table_[blocks_++] = block;
        for (int i = 0; i + 1 < perBlock_; ++i) block[i].*Link = &block[i + 1];
        block[perBlock_ - 1].*Link = free_;
        free_ = block;
        return true;
    }

    PoolParams defaults_;
    PoolParams params_;
    void **table_ = nullptr;
    int capacity_ = 0;
    int blocks_ = 0;
    int perBlock_ = 0;
    Node *free_ = nullptr;
};

}  // namespace eng

#endif
