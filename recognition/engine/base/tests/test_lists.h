// Helpers of the engine tests: node pools for one test, small lists, captured dumps.
#ifndef ENOMEN_TEST_LISTS_H
#define ENOMEN_TEST_LISTS_H

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "enomen.h"
#include "pool_stats.h"

namespace enginetest {

// Fresh, empty pools for the duration of one test, all released at its end.
struct PoolScope {
    PoolScope() { initNodePools(); }
    ~PoolScope() { freeAllNodePools(); }
};

int freeNodes(eng::EnginePool pool);

RECG *addRecg(RECG **list, int left, int top, int right, int bottom, uint16_t code = 0);
LINE_FLD *addLine(LINE_FLD **list, int left, int top, int right, int bottom);
FLD *addFld(FLD **list, int left, int top, int right, int bottom, uint8_t formStyle = 2,
            uint8_t areaType = 100);

// The left edges of a list's nodes, in order.
std::vector<int> lefts(const FLD *head);
std::vector<int> lefts(const RECG *head);

// What a dump writes into a stream, with every pointer value replaced by "P".
std::string capture(const std::function<void(FILE *)> &dump);
// The same for a dump that writes to standard output.
std::string captureStdout(const std::function<void()> &dump);

}  // namespace enginetest

#endif
