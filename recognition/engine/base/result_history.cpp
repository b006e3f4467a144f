/*
 * result_history.cpp: the engine's history of earlier results, and the release of its work
 * data.
 *
 *   History    resultHistory, keptResultCellStruct, clearResultHistory, pushResultHistory,
 *              restoreResultHistory, eng::forgetResultHistory
 *   Work data  freeEngineWorkData
 */
#include <initializer_list>

#include "enomen.h"
#include "engine_state.h"
#include "result_file.h"
#include "ruled_line_ring.h"

namespace {

ResultHistory gHistory{};

// Frees entry 9, moves the second to fifth lists of entries 0 to 8 up one entry and leaves
// entry 0's second to fifth lists empty. The first lists stay where they are.
void shiftUp(ResultHistory *h) {
    CellStruct &last = h->entries[RESULT_HISTORY_ENTRIES - 1];
    freeCellStructLists(&last);
    for (int i = RESULT_HISTORY_ENTRIES - 1; i > 0; --i) {
        CellStruct &to = h->entries[i];
        CellStruct &from = h->entries[i - 1];
        to.layoutFld = from.layoutFld;
        to.hRuleFld = from.hRuleFld;
        to.vRuleFld = from.vRuleFld;
        to.restoreFld = from.restoreFld;
        from.layoutFld = from.hRuleFld = from.vRuleFld = from.restoreFld = nullptr;
    }
}

void freeRuledLines(RuledLinePair &pair) {
    eng::RuledLineRing::freeAll(&pair.horizontal, freeRuledLineNode);
    eng::RuledLineRing::freeAll(&pair.vertical, freeRuledLineNode);
}

}  // namespace

ResultHistory *resultHistory(void) {
    return &gHistory;
}

const CellStruct *keptResultCellStruct(void) {
    return &gHistory.kept;
}

void clearResultHistory(void) {
    for (CellStruct &entry : gHistory.entries) freeCellStructLists(&entry);
    gHistory.counters[0] = 0;
    gHistory.counters[1] = 0;
}

int pushResultHistory(const CellStruct *cells, ResultHistory *history) {
    if (cells == nullptr || history == nullptr) return ENG_ERR_PARAM;
    shiftUp(history);
    return copyCellStructResults(cells, &history->entries[0]);
}

int restoreResultHistory(ResultHistory *history, int index) {
    if (history == nullptr || index < 0 || index >= RESULT_HISTORY_ENTRIES) return ENG_ERR_PARAM;
    // The copy is made first, so entry 9 can be restored before it is freed.
    CellStruct copy{};
    int status = copyCellStructResults(&history->entries[index], &copy);
    if (status != ENG_OK) {
        freeCellStructLists(&copy);
        return status;
    }
    shiftUp(history);
    CellStruct &first = history->entries[0];
    first.layoutFld = copy.layoutFld;
    first.hRuleFld = copy.hRuleFld;
    first.vRuleFld = copy.vRuleFld;
    first.restoreFld = copy.restoreFld;
    return ENG_OK;
}

namespace eng {

void forgetResultHistory() {
    gHistory = ResultHistory{};
}

}  // namespace eng

/*
 * freeEngineWorkData: frees the three kept ruled-line pairs, the kept CellStruct and the ten
 * history entries, then every node pool. No stage calls it.
 */
void freeEngineWorkData(void) {
    freeRuledLines(pageRuledLines);
    freeRuledLines(keptRuledLinesB);
    freeRuledLines(keptRuledLinesC);
    freeCellStructLists(&gHistory.kept);
    clearResultHistory();
    freeAllNodePools();
    eng::clearKeptLists();
}
