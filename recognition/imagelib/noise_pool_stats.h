/*
 * noise_pool_stats.h: a look into the labelling pools of the image library, for tests.
 *
 *   vi::NoisePool, vi::noisePoolStats
 */
#ifndef VKTIMGIO_NOISE_POOL_STATS_H
#define VKTIMGIO_NOISE_POOL_STATS_H

#include "node_pool.h"

namespace vi {

enum class NoisePool { Run, Box };

/* Table, blocks and free-list length of one of the two pools. */
eng::PoolStats noisePoolStats(NoisePool pool);

}  // namespace vi

#endif
