/*
 * pool_stats.h: a look into the engine's node pools, for tests and the dumps.
 *
 *   eng::EnginePool, eng::enginePoolStats
 */
#ifndef ENOMEN_POOL_STATS_H
#define ENOMEN_POOL_STATS_H

#include "node_pool.h"

namespace eng {

enum class EnginePool { RunSeg, Box, Contour, ContourPoint, Fld, LineFld, Recg, RuledLine };

/* Table, blocks and free-list length of one pool. */
PoolStats enginePoolStats(EnginePool pool);

}  // namespace eng

#endif
