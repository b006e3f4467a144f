/*
 * run_node_pool.cpp: the run-segment pool of the component labelling, one per library.
 *
 *   initRunNodePool, engine_common::runNodePool
 */
#include "common_boxes.h"
#include "run_labelling.h"

namespace engine_common {

namespace {

// Nodes per block, initial table entries, table growth.
#if defined(ENGINE_COMMON_IN_ENGINE)
constinit RunNodePool pool({300, 10, 10});
#else
constinit RunNodePool pool({500, 20, 10});
#endif

}  // namespace

RunNodePool &runNodePool() {
    return pool;
}

}  // namespace engine_common

/*
 * initRunNodePool: a fresh run-segment pool for one labelling.
 *   Return: 1; -111 no memory for the block table (the pool is then empty)
 * Notes:
 *   1. A pool holding a table is released first, so the nodes of an earlier run are gone.
 */
int initRunNodePool(void) {
    engine_common::RunNodePool &pool = engine_common::runNodePool();
    if (pool.hasTable()) pool.release();
    return pool.makeTable() ? 1 : -111;
}
