// The double of linecut_double.h.
#include "linecut_double.h"

#include <algorithm>

#include "engine_state.h"
#include "segmentation/segmentation_stage.h"
#include "enomen_classify.h"
#include "enomen_segmentation.h"
#include "classifiers/classifiers_stage.h"

namespace linecut {

Double &state() {
    static Double d;
    return d;
}

// The pools member is constructed before this body runs, so the parameters are set up on fresh
// pools.
Scope::Scope() {
    state() = Double{};
    segKeptRecgList = nullptr;
    initHCharSegParams();
    resetHCharSegParams(0, 400);
}

// The body runs before the pools member is destroyed, so the global pointer is cleared before its
// nodes disappear.
Scope::~Scope() {
    segKeptRecgList = nullptr;  // its nodes go with the pools
}

// Writes just the given candidates, ten at most; dists must be as long as the part of codes used.
// A second reading for the same box replaces the first in the script.
RECG *addRead(RECG **list, Box box, Reading reading) {
    RECG *r = enginetest::addRecg(list, box[0], box[1], box[2], box[3]);
    for (size_t i = 0; i < reading.codes.size() && i < 10; ++i) {
        r->code[i] = reading.codes[i];
        r->dist[i] = reading.dists[i];
    }
    r->candCount = static_cast<int16_t>(std::min<size_t>(reading.codes.size(), 10));
    // The move comes last because the loop and candCount above still need the reading.
    state().readings[box] = std::move(reading);
    return r;
}

// The walk starts behind the head, whose own box does not count. Boxes (0, 20, 39, 59) and (50,
// 10, 89, 59) give a line of (0, 10, 89, 59). The list needs at least one record, or the inverted
// start values become the line's box.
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

// Starts at the first alternative, so the record's own box is not in the result.
std::vector<std::pair<int, int>> chainOf(const RECG *r) {
    std::vector<std::pair<int, int>> out;
    for (const RECG *a = r->Dp; a != nullptr; a = a->Dp) out.emplace_back(a->box[0], a->box[2]);
    return out;
}

std::vector<Box> boxes(const RECG *head) {
    std::vector<Box> out;
    for (const RECG *r = head->Np; r != head; r = r->Np) {
        out.push_back({r->box[0], r->box[1], r->box[2], r->box[3]});
    }
    return out;
}

std::vector<uint16_t> codes(const RECG *head) {
    std::vector<uint16_t> out;
    for (const RECG *r = head->Np; r != head; r = r->Np) {
        // A record without candidates gives 0 instead of being skipped, so the entries stay in
        // step with those of boxes().
        out.push_back(r->candCount > 0 ? r->code[0] : 0);
    }
    return out;
}

InkPage::InkPage(int32_t width, int32_t height) {
    InitCPictInfo(&pict);
    pict.width = width;
    pict.height = height;
    pict.depth = 1;
    pict.xres = pict.yres = pict.res = 400;
    // The row length cje is read after the image is created, and clearing whole rows covers their
    // padding too.
    if (CreateNewImageToCPictInfo(&pict) == VI_OK) {
        std::fill(pict.data, pict.data + static_cast<size_t>(pict.cje) * pict.height, 0);
    }
}

InkPage::~InkPage() {
    ClearCPictInfo(&pict);
}

void InkPage::fill(Box box) {
    for (int32_t y = box[1]; y <= box[3]; ++y) {
        for (int32_t x = box[0]; x <= box[2]; ++x) {
            // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1 of the row.
            // Nothing is clipped, so the box must lie inside the page.
            pict.data[static_cast<size_t>(y) * pict.cje + x / 8] |=
                static_cast<unsigned char>(0x80 >> (x % 8));
        }
    }
}

}  // namespace linecut

using linecut::state;

int recogCharBox(CPict *, RECG *recg, LINE_FLD *, int16_t direction) {
    auto &d = state();
    const linecut::Box box{recg->box[0], recg->box[1], recg->box[2], recg->box[3]};
    // Recorded before the status is looked at, so a call scripted to fail is counted too; it
    // leaves the record's candidates untouched.
    d.recognised.push_back(box);
    d.directions.push_back(direction);
    if (d.recogStatus <= 0) return d.recogStatus;
    const auto found = d.readings.find(box);
    // Since the reader returns by value, the whole expression yields a temporary copy, which the
    // reference keeps alive to the end of the function.
    const linecut::Reading &reading = found != d.readings.end() ? found->second
                                      : d.reader                ? d.reader(box)
                                                                : d.fallback;
    // All ten slots are written, so nothing of an earlier reading survives behind a shorter one.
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

int isRecgSizeFitForCode(const RECG *recg, const LINE_FLD *, int16_t) {
    // A listed first code overrides sizeFit; a record without candidates gets sizeFit.
    if (recg->candCount > 0 && state().unfit.count(recg->code[0])) return 0;
    return state().sizeFit;
}

int isCodeFragmentShape(uint16_t code, int kind) {
    const auto &d = state();
    // Any kind other than 'L' is looked up among the right parts.
    return (kind == 'L' ? d.leftParts : d.rightParts).count(code) ? 1 : 0;
}

// As the classifier's: a code among the candidates changes place with the first; a new one
// goes first.
int promoteCandCode(RECG *recg, uint16_t code) {
    // Only codes move; the distances stay in their slots, so a promoted code takes over the first
    // distance.
    for (int i = 0; i < recg->candCount && i < 10; ++i) {
        if (recg->code[i] == code) {
            std::swap(recg->code[i], recg->code[0]);
            return 0;
        }
    }
    // Copying from the back keeps the overlapping shift from overwriting codes not yet moved; the
    // tenth code drops out and candCount stays as it was.
    std::copy_backward(recg->code, recg->code + 9, recg->code + 10);
    recg->code[0] = code;
    return 0;
}
