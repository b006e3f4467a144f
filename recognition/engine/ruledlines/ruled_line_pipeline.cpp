/*
 * ruled_line_pipeline.cpp: the base build's ruled-line stages in the extraction's order
 * (runRuledLinePipeline). A build with stages of its own leaves this file out and defines
 * runRuledLinePipeline over its own table.
 */
#include "enomen.h"
#include "ruledlines/ruledlines_stage.h"

namespace {

constexpr RuledLineStages kBaseStages = {buildHRuledLineRuns,      buildVRuledLineRuns,
                                         settleRuledLinesByLayout, removeWeakShortVRuledLines,
                                         joinCollinearHRuledLines, joinCollinearVRuledLines,
                                         bridgeHRuledLineGaps,     bridgeVRuledLineGaps};

}  // namespace

/* runRuledLinePipeline: runRuledLineStages over the base stages. 1; 0; -111. */
int runRuledLinePipeline(RuledLinePair *pair, ImageInfo *info, int16_t mode) {
    return runRuledLineStages(&kBaseStages, pair, info, mode);
}
