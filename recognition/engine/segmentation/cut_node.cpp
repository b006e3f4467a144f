/*
 * cut_node.cpp: the base build's step of the best path, weighed with cutCostFactor. A source
 * of its own so that another build can leave it out and bind relaxCutNode to its own step
 * (the body, eng::relaxCutNodeBy, is shared: best_path.cpp).
 */
#include "enomen.h"
#include "segmentation/segmentation_stage.h"

int relaxCutNode(const fmode *mode, LINE_FLD *line, RECG *head, RECG *p, RECG *after,
                 CutPathNode *nodes, int32_t i) {
    return eng::relaxCutNodeBy(cutCostFactor, mode, line, head, p, after, nodes, i);
}
