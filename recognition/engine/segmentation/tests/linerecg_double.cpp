// The double of linerecg_double.h.
#include "linerecg_double.h"

#include <algorithm>
#include <cstring>

#include "engine_state.h"
#include "segmentation/segmentation_stage.h"
#include "enomen_classify.h"
#include "enomen_segmentation.h"
#include "classifiers/classifiers_stage.h"
#include "base/char_records_stage.h"

namespace linerecg {

Double &state() {
    static Double d;
    return d;
}

Scope::Scope() {
    state() = Double{};
    eng::resetLineRecgState();
    eng::classifier.page = {};
}

// Clears the page record because it may still point into the bits of a TestPage that was destroyed
// before this scope.
Scope::~Scope() {
    eng::resetLineRecgState();
    eng::classifier.page = {};
}

namespace {

// Fills all ten slots, so a shorter reading leaves no old candidates behind; dists must match
// codes in length.
void writeReading(RECG *r, const Reading &reading) {
    for (size_t i = 0; i < 10; ++i) {
        const bool given = i < reading.codes.size();
        r->code[i] = given ? reading.codes[i] : 0x8140;
        r->dist[i] = given ? reading.dists[i] : 0x7FFF;
        r->candFlag[i] = 0;
    }
    r->candCount = static_cast<int16_t>(std::min<size_t>(reading.codes.size(), 10));
}

// Logs the kind set active at the moment of the call, then answers the scripted status. The
// records passed to a stage are not touched.
int stage(const char *name) {
    auto &d = state();
    d.calls.push_back({name, d.activeSet});
    const auto found = d.status.find(name);
    return found != d.status.end() ? found->second : 1;
}

}  // namespace

// A row of 50 bytes holds the 400 pixels. The picture and the page record borrow the storage of
// bits, which must therefore not be resized. Create the page after the Scope, whose constructor
// empties the page record.
TestPage::TestPage() : bits(50 * 200, 0) {
    InitCPictInfo(&pict);
    pict.data = bits.data();
    pict.cje = 50;
    pict.width = 400;
    pict.height = 200;
    pict.depth = 1;
    eng::classifier.page = {pict.data, pict.cje, pict.height};
}

void TestPage::ink(Box box) {
    for (int32_t y = box[1]; y <= box[3]; ++y) {
        for (int32_t x = box[0]; x <= box[2]; ++x) {
            // The highest bit is the leftmost pixel: x = 13 sets 0x04 in byte 1 of the row. The
            // box must lie inside the page.
            bits[static_cast<size_t>(y) * 50 + static_cast<size_t>(x / 8)] |=
                static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
}

RECG *addRead(RECG **list, Box box, Reading reading, int16_t pass) {
    RECG *r = enginetest::addRecg(list, box[0], box[1], box[2], box[3]);
    writeReading(r, reading);
    r->PASS = pass;
    // Scripting the same reading for the box makes a later recognition of it give the same
    // candidates.
    state().readings[box] = std::move(reading);
    return r;
}

// The box is the union of the covered ones: (0, 20, 19, 59) and (22, 18, 40, 59) give (0, 18, 40,
// 59). The last record must be reachable from the first through Np, or the loop does not end where
// it should.
RECG *addAlternative(RECG *first, RECG *last, Reading reading) {
    RECG *alt = allocRecg();
    // Clears Dp as well, which the walk to the chain's end relies on.
    std::memset(alt, 0, sizeof *alt);
    for (int i = 0; i < 4; ++i) alt->box[i] = first->box[i];
    for (RECG *r = first; r != last->Np; r = r->Np) {
        for (int i = 0; i < 2; ++i) alt->box[i] = std::min(alt->box[i], r->box[i]);
        for (int i = 2; i < 4; ++i) alt->box[i] = std::max(alt->box[i], r->box[i]);
    }
    // Leads past the covered records, so following the alternative continues behind the last of
    // them.
    alt->Np = last->Np;
    alt->PASS = SEG_PASS_ALTERNATIVE;
    writeReading(alt, reading);
    state().readings[{alt->box[0], alt->box[1], alt->box[2], alt->box[3]}] = std::move(reading);
    // Walking the links themselves lets an empty chain be extended like a filled one.
    RECG **tail = &first->Dp;
    while (*tail != nullptr) tail = &(*tail)->Dp;
    *tail = alt;
    return alt;
}

// Appending creates the head, and deleting the appended record leaves it alone in the list.
RECG *emptyRecgList() {
    RECG *list = nullptr;
    deleteRecg(appendRecg(&list));
    return list;
}

std::vector<std::string> callNames() {
    std::vector<std::string> out;
    for (const auto &c : state().calls) out.push_back(c.name);
    return out;
}

std::vector<uint16_t> codesOf(const RECG *head) {
    std::vector<uint16_t> out;
    if (head == nullptr) return out;
    for (const RECG *r = head->Np; r != head; r = r->Np) out.push_back(r->code[0]);
    return out;
}

}  // namespace linerecg

using linerecg::state;

int recogCharBox(CPict *, RECG *recg, LINE_FLD *, int16_t) {
    auto &d = state();
    const linerecg::Box box{recg->box[0], recg->box[1], recg->box[2], recg->box[3]};
    d.recognised.push_back(box);
    const auto found = d.readings.find(box);
    linerecg::writeReading(recg, found != d.readings.end() ? found->second : d.fallback);
    return 1;
}

// Goes down the Dp chain first, so the alternatives are read from the far end back to the record
// itself. A merged record's chain is not followed, and a status other than 1 ends the walk.
int recogRecgAlternatives(RECG *head, RECG *recg, LINE_FLD *line, int16_t direction) {
    if (recg->Dp != nullptr && recg->Dp != head && recg->PASS != SEG_PASS_MERGED) {
        const int status = recogRecgAlternatives(head, recg->Dp, line, direction);
        if (status != 1) return status;
    }
    // A record that already has a first code keeps it and logs no call.
    if (recg->code[0] != 0) return 1;
    state().calls.push_back({"recognise", state().activeSet});
    return recogCharBox(nullptr, recg, line, direction);
}

// Changes the active set but not the admitted table, which a test fills separately.
int selectCharKindSet(int32_t set) {
    auto &d = state();
    d.selections.push_back(set);
    d.activeSet = set;
    return 1;
}

const uint8_t *getCharKindTable(void) {
    return state().admitted.data();
}

int32_t getActiveCharKindSet(void) {
    return state().activeSet;
}

int32_t scaleByCodeWidth(uint16_t, int32_t value) {
    return value;
}

int32_t scaleByCodeHeight(uint16_t, int32_t value) {
    return value;
}

int isCodeFragmentShape(uint16_t, int) {
    return 0;
}

int16_t getLineRecgMode(void) {
    return state().lineRecgMode;
}

int expandSequenceRecgs(const FLD *, const RECG *, RECG *) {
    return linerecg::stage("expandSequenceRecgs");
}

int refineRecgCuts(const CharPage *, LINE_FLD *, RECG *, RECG *) {
    return linerecg::stage("refineRecgCuts");
}
int repairResultMerges(const CharPage *, FLD *, LINE_FLD *, RECG *, RECG *) {
    return linerecg::stage("repairResultMerges");
}
int fixLookalikesByContext(const CharPage *, FLD *, LINE_FLD *, RECG *, RECG *) {
    return linerecg::stage("fixLookalikesByContext");
}
int fixMarksAndSmallKana(const CharPage *, FLD *, LINE_FLD *, RECG *, RECG *) {
    return linerecg::stage("fixMarksAndSmallKana");
}
int applyPairContext(CPict *, FLD *, LINE_FLD *, RECG *, RECG *) {
    return linerecg::stage("applyPairContext");
}
// Leaves both output values unwritten, so the caller keeps what it had put there.
int meanKanjiKanaDist(const FLD *, int16_t *, int16_t *) {
    return linerecg::stage("meanKanjiKanaDist");
}
int lineDistStats(const LINE_FLD *, int16_t *, int16_t *) {
    return linerecg::stage("lineDistStats");
}
int rerecognizeLatinLine(FLD *, LINE_FLD *, CPict *, int16_t) {
    return linerecg::stage("rerecognizeLatinLine");
}
int recogRectToRecgList(CPict *, int32_t, int32_t, int32_t, int32_t, fmode *, RECG **out) {
    *out = state().lattice;
    // The list is handed out once, whatever the scripted status; a further call gives null unless
    // the test sets a new one.
    state().lattice = nullptr;
    return linerecg::stage("recogRectToRecgList");
}
