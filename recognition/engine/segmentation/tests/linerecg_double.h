// A double of what line recognition calls outside its folder: the classifier (scripted
// readings by box, the calls and the kind set active at each), the kind sets (selections
// recorded, a table of admitted codes), the code sizes (none: sizes as they are), the mode word,
// and the later stages (calls recorded with the kind set active, statuses scripted).
#ifndef ENOMEN_LINERECG_DOUBLE_H
#define ENOMEN_LINERECG_DOUBLE_H

#include <array>
#include <map>
#include <string>
#include <vector>

#include "enomen.h"
#include "test_lists.h"
#include "segmentation/segmentation_stage.h"

namespace linerecg {

using Box = std::array<int32_t, 4>;

// One reading: candidates best first.
struct Reading {
    std::vector<uint16_t> codes;
    std::vector<int16_t> dists;
};

// A call of a later stage or of the classifier: its name and the kind set active then.
struct Call {
    std::string name;
    int32_t kindSet;
    bool operator==(const Call &) const = default;
};

struct Double {
    std::map<Box, Reading> readings;    // by box; others read as fallback
    Reading fallback{{0x889F}, {500}};  // a kanji read reliably
    std::vector<Box> recognised;        // boxes recogCharBox read, in order
    std::vector<int32_t> selections;    // kind sets selected, in order
    int32_t activeSet = 0;
    std::vector<uint8_t> admitted = std::vector<uint8_t>(65536, 1);  // the active set's table
    int16_t lineRecgMode = 2;
    std::vector<Call> calls;            // later stages called, in order
    std::map<std::string, int> status;  // a stage's scripted status (default 1)
    RECG *lattice = nullptr;            // the list recogRectToRecgList hands out (then null)
};

Double &state();

// A fresh double, fresh pools and line-recognition state, an empty page record.
struct Scope {
    Scope();
    ~Scope();
    enginetest::PoolScope pools;
};

// A blank 1-bit page of 400 x 200 pixels, set as the classifier's page record; boxes can be
// inked.
struct TestPage {
    TestPage();
    void ink(Box box);
    std::vector<uint8_t> bits;
    CPict pict;
};

// Appends a record with the box, the reading (also scripted for its box) and PASS.
RECG *addRead(RECG **list, Box box, Reading reading, int16_t pass = SEG_PASS_UNDECIDED);
// A merged alternative over the boxes from first to last (inclusive) on first's Dp chain,
// reading as given.
RECG *addAlternative(RECG *first, RECG *last, Reading reading);
// A new list of no record (its head only).
RECG *emptyRecgList();
// The names of the later stages called, in order.
std::vector<std::string> callNames();
// The first codes of a list, in order.
std::vector<uint16_t> codesOf(const RECG *head);

}  // namespace linerecg

#endif
