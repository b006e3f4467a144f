// The double of linecut_double.h.
#include "linecut_double.h"

#include <algorithm>

#include "engine_state.h"
#include "stage_services.h"

namespace linecut {

Double &state() {
    static Double d;
    return d;
}

Scope::Scope() {
    state() = Double{};
    segKeptRecgList = nullptr;
    initHCharSegParams();
    resetHCharSegParams(0, 400);
}

Scope::~Scope() {
    segKeptRecgList = nullptr;  // its nodes go with the pools
}

RECG *addRead(RECG **list, Box box, Reading reading) {
    RECG *r = enginetest::addRecg(list, box[0], box[1], box[2], box[3]);
    for (size_t i = 0; i < reading.codes.size() && i < 10; ++i) {
        r->code[i] = reading.codes[i];
        r->dist[i] = reading.dists[i];
    }
    r->candCount = static_cast<int16_t>(std::min<size_t>(reading.codes.size(), 10));
    state().readings[box] = std::move(reading);
    return r;
}

LINE_FLD *makeLine(LINE_FLD **lines, RECG *records, std::array<int16_t, 6> words) {
    int32_t box[4] = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (RECG *r = records->Np; r != records; r = r->Np) {
        box[0] = std::min(box[0], r->box[0]);
        box[1] = std::min(box[1], r->box[1]);
        box[2] = std::max(box[2], r->box[2]);
        box[3] = std::max(box[3], r->box[3]);
    }
    LINE_FLD *line = enginetest::addLine(lines, box[0], box[1], box[2], box[3]);
    line->Rp = records;
    for (int i = 0; i < 6; ++i) line->lineWord[i] = words[static_cast<size_t>(i)];
    return line;
}

std::vector<int> passes(const RECG *head) {
    std::vector<int> out;
    for (const RECG *r = head->Np; r != head; r = r->Np) out.push_back(r->PASS);
    return out;
}

std::vector<std::pair<int, int>> chainOf(const RECG *r) {
    std::vector<std::pair<int, int>> out;
    for (const RECG *a = r->Dp; a != nullptr; a = a->Dp) out.emplace_back(a->box[0], a->box[2]);
    return out;
}

}  // namespace linecut

using linecut::state;

int recogCharBox(CPict *, RECG *recg, LINE_FLD *, int16_t direction) {
    auto &d = state();
    const linecut::Box box{recg->box[0], recg->box[1], recg->box[2], recg->box[3]};
    d.recognised.push_back(box);
    d.directions.push_back(direction);
    if (d.recogStatus <= 0) return d.recogStatus;
    const auto found = d.readings.find(box);
    const linecut::Reading &reading = found != d.readings.end() ? found->second : d.fallback;
    for (int i = 0; i < 10; ++i) {
        const bool given = static_cast<size_t>(i) < reading.codes.size();
        recg->code[i] = given ? reading.codes[static_cast<size_t>(i)] : 0x8140;
        recg->dist[i] = given ? reading.dists[static_cast<size_t>(i)] : 0x7FFF;
        recg->candFlag[i] = 0;
    }
    recg->candCount = static_cast<int16_t>(std::min<size_t>(reading.codes.size(), 10));
    return 1;
}

int32_t scaleByCodeWidth(uint16_t, int32_t value) {
    return value;
}

int isCodeUnflaggedForCut(uint16_t code) {
    return state().simpleShapes.count(code) ? 0 : 1;
}

int isRecgSizeFitForCode(const RECG *, const LINE_FLD *, int16_t) {
    return state().sizeFit;
}

namespace {

int step(const char *name) {
    auto &d = state();
    d.steps.emplace_back(name);
    const auto found = d.stepStatus.find(name);
    return found != d.stepStatus.end() ? found->second : 1;
}

}  // namespace

int joinUpperMarksH(LINE_FLD *, CPict *) {
    return step("joinUpperMarksH");
}
int joinOverlappingBitsH(LINE_FLD *, CPict *) {
    return step("joinOverlappingBitsH");
}
int recutParenXAsZerosH(LINE_FLD *, CPict *) {
    return step("recutParenXAsZerosH");
}
void keepPunctuationCandsH(LINE_FLD *) {
    step("keepPunctuationCandsH");
}
int splitLatinBoxes(LINE_FLD *, CPict *) {
    return step("splitLatinBoxes");
}
int splitWideBoxes(LINE_FLD *line, int16_t mode, int16_t limit, CPict *) {
    // The reliable distance the cut rules see, in the name.
    return step(("splitWideBoxes " + std::to_string(mode) + " " + std::to_string(limit) + " " +
                 std::to_string(line->lineWord[LINE_RELIABLE_DIST]))
                    .c_str());
}
int refineLineCutsByPitch(LINE_FLD *, int16_t side, int16_t limit, CPict *) {
    return step(
        ("refineLineCutsByPitch " + std::to_string(side) + " " + std::to_string(limit)).c_str());
}
int mergeSmallKana(LINE_FLD *, CPict *) {
    return step("mergeSmallKana");
}
int mergePiecePairs(LINE_FLD *, CPict *) {
    return step("mergePiecePairs");
}
int resplitWideSymbolsInFour(LINE_FLD *, CPict *) {
    return step("resplitWideSymbolsInFour");
}
int resplitWideSymbolsInThree(LINE_FLD *, CPict *) {
    return step("resplitWideSymbolsInThree");
}
int resplitWideSymbolsInHalves(LINE_FLD *, CPict *) {
    return step("resplitWideSymbolsInHalves");
}
