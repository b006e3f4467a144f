/*
 * line_recognition_ksc.cpp: the Korean build's box readers and best-path step.
 *
 *   Best path     relaxCutGraphNode_KSC, relaxCutGraphRun_KSC; relaxCutNode (adapter: the base's
 *                 cut_node.cpp is left out, so bestPathOverRun weighs by distance alone)
 *   Box readers   recogCharBox, recogRecgAlternatives (adapters: the base's
 *                 classifiers/box_reading.cpp is left out)
 *
 * A box is read by the Korean classifier while a classifier mode is set, by the dictionary
 * path otherwise; the segmentation's cache is the Chinese build's (recognition_cache.cpp,
 * recognizeBoxCached_CHN), compiled here, whose classifier reader reaches
 * recognizeBoxByClassifier_KSC.
 */
#include "enomen.h"
#include "ksc_segmentation.h"
#include "ksc_stage.h"
#include "classifiers/classifiers_stage.h"

namespace {

/* No context factor: every node weighs its distance alone. */
float unitFactor(const fmode *, const LINE_FLD *, const RECG *, const RECG *) {
    return 1.0f;
}

}  // namespace

int relaxCutGraphNode_KSC(const fmode *mode, LINE_FLD *line, RECG *head, RECG *p, RECG *after,
                          CutPathNode *nodes, int32_t i) {
    return eng::relaxCutNodeBy(unitFactor, mode, line, head, p, after, nodes, i);
}

int relaxCutGraphRun_KSC(const fmode *mode, LINE_FLD *line, RECG *head, RECG *first, RECG *after) {
    return bestPathOverRun(mode, line, head, first, after);
}

/* ---- The base names (bindings.list adapters) ---- */

int relaxCutNode(const fmode *mode, LINE_FLD *line, RECG *head, RECG *p, RECG *after,
                 CutPathNode *nodes, int32_t i) {
    return relaxCutGraphNode_KSC(mode, line, head, p, after, nodes, i);
}

int recogCharBox(CPict *page, RECG *recg, LINE_FLD *line, int16_t) {
    if (page == nullptr || recg == nullptr) return ENG_ERR_DIC_MEMORY;
    if (eng::getClassifierMode() != 0) return recognizeBoxByClassifier_KSC(page, recg);
    return recognizeBoxByDictionary(page, recg, line);
}

int recogRecgAlternatives(RECG *head, RECG *recg, LINE_FLD *line, int16_t) {
    if (eng::getClassifierMode() != 0) return recognizeRecgChainByClassifier_KSC(head, recg);
    return recognizeChainByDictionary(head, recg, line);
}
