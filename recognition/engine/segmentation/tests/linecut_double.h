// A double of what the horizontal cutting calls outside its folder: the classifier (scripted
// readings by box, calls counted), the code properties (no code table: widths as they are, a
// set of simple shapes, sets of fragment shapes) and the promotion of a candidate; with
// linecut_steps_double.cpp also the cut rules (calls counted, statuses scripted).
#ifndef ENOMEN_LINECUT_DOUBLE_H
#define ENOMEN_LINECUT_DOUBLE_H

#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "enomen.h"
#include "test_lists.h"

namespace linecut {

// One reading: candidates best first.
struct Reading {
    std::vector<uint16_t> codes;
    std::vector<int16_t> dists;
};

using Box = std::array<int32_t, 4>;

// Codes the tests read boxes as: a kanji, the full-width digit one and the long-vowel bar.
constexpr uint16_t kKanji = 0x88A0, kOne = 0x8250, kBar = 0x815B;

struct Double {
    std::map<Box, Reading> readings;  // by box; others read by reader, else fallback
    std::function<Reading(const Box &)> reader;
    Reading fallback{{0x889F}, {500}};         // a kanji read reliably
    int recogStatus = 1;                       // what recogCharBox answers
    std::vector<Box> recognised;               // the boxes recogCharBox read, in order
    std::vector<int16_t> directions;           // and the directions it was given
    std::set<uint16_t> simpleShapes;           // codes isCodeUnflaggedForCut answers 0 for
    int sizeFit = 1;                           // what isRecgSizeFitForCode answers
    std::set<uint16_t> unfit;                  // first codes it answers 0 for
    std::set<uint16_t> leftParts, rightParts;  // isCodeFragmentShape's 'L' and 'R' codes
    std::vector<std::string> steps;            // the later cut rules called, in order
    std::map<std::string, int> stepStatus;     // a rule's scripted status (default 1)
};

Double &state();
// A fresh double, fresh pools, the parameters started and reset, an empty cache.
struct Scope {
    Scope();
    ~Scope();
    enginetest::PoolScope pools;
};

// Appends a record with the box and the reading (also scripted for its box).
RECG *addRead(RECG **list, Box box, Reading reading);
// A line over its records' union, with the given size words (width, height, flag, gap, pitch,
// reliable distance).
LINE_FLD *makeLine(LINE_FLD **lines, RECG *records, std::array<int16_t, 6> words);
// The PASS values of a list, in order.
std::vector<int> passes(const RECG *head);
// The boxes of a record's Dp chain as {left, right}.
std::vector<std::pair<int, int>> chainOf(const RECG *r);
// The boxes and first codes of a list, in order.
std::vector<Box> boxes(const RECG *head);
std::vector<uint16_t> codes(const RECG *head);

// A 1-bit page, white, with rectangles of ink.
struct InkPage {
    CPict pict{};
    InkPage(int32_t width, int32_t height);
    ~InkPage();
    InkPage(const InkPage &) = delete;
    InkPage &operator=(const InkPage &) = delete;
    // Sets every pixel of the box (left, top, right, bottom) inclusive.
    void fill(Box box);
};

}  // namespace linecut

#endif
