/*
 * engine_state.cpp: the engine frame's process-wide state.
 *
 *   Kept lists      pageRuledLines, keptRuledLinesB, keptRuledLinesC, segKeptRecgList,
 *                   latticeKeptRecgList,
 *                   eng::clearKeptLists
 *   Line tangents   lineTanTable, initLineTanTable
 *   Recognition     currentLanguage, japaneseAddressFlag
 *   Segmentation    segParamDefaults, segParams, acceptDistanceLimit
 *   Run components  runComponentList (owned by whoever labels)
 *   Postal          eng::postalDics
 *   Classifier      eng::classifier, eng::clearClassifierState
 *   Line recognition lineRecgState, eng::resetLineRecgState
 */
#include <cmath>
#include <numbers>

#include "engine_state.h"
#include "segmentation/segmentation_stage.h"
#include "result_file.h"

RuledLinePair pageRuledLines = {nullptr, nullptr};
RuledLinePair keptRuledLinesB = {nullptr, nullptr};
RuledLinePair keptRuledLinesC = {nullptr, nullptr};
RECG *segKeptRecgList = nullptr;
RECG *latticeKeptRecgList = nullptr;
double lineTanTable[LINE_TAN_ENTRIES];
int32_t currentLanguage = 0;
int32_t japaneseAddressFlag = 0;
int32_t segParamDefaults[SEG_PARAM_SLOTS] = {};
int32_t segParams[SEG_PARAM_SLOTS] = {};
int16_t acceptDistanceLimit = 1100;
RL_COMP *runComponentList = nullptr;
LineRecgState lineRecgState{};

namespace eng {

FrameState frame;
PostalDicFiles postalDics;
ClassifierState classifier;

void clearClassifierState() {
    classifier = ClassifierState{};
    currentLanguage = 0;
}

void resetLineRecgState() {
    lineRecgState = LineRecgState{};
    lineRecgState.xHeightMin = 0x7FFF;
    lineRecgState.fitCount = -1;
}

void clearKeptLists() {
    pageRuledLines = {nullptr, nullptr};
    keptRuledLinesB = {nullptr, nullptr};
    keptRuledLinesC = {nullptr, nullptr};
    segKeptRecgList = nullptr;
    latticeKeptRecgList = nullptr;
    currentLanguage = 0;
    japaneseAddressFlag = 0;
    forgetResultHistory();
}

}  // namespace eng

/*
 * initLineTanTable: entry i = tan(i degrees) for i = 0 to 40; entry 0 is exactly 0.
 */
void initLineTanTable(void) {
    for (int i = 0; i < LINE_TAN_ENTRIES; ++i) {
        lineTanTable[i] = std::tan(i * std::numbers::pi / 180.0);
    }
}
