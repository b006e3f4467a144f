// The Chinese build's two box readers in tests: the CJK classifier's and the dictionary path's
// (linked with --wrap=recognizeBoxByClassifier_CHN,--wrap=recognizeBoxByDictionary), each call
// logged, a box answered as scripted or, unscripted, by the real reader. Also what a failing
// test prints of a line: its working list with the alternatives, its result chain, the reader
// calls and the cache's hits.
#ifndef CHNTEST_CHN_READER_SCRIPT_H
#define CHNTEST_CHN_READER_SCRIPT_H

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "enomen.h"

namespace chntest {

using Box = std::array<int32_t, 4>;

// One reading: candidates (distances 500, 600, ... unless given), the PASS and the two result
// words the reader leaves, and the reader's status.
struct Reading {
    std::vector<uint16_t> codes;
    std::vector<int16_t> dists = {};
    int status = 1;
    int16_t pass = -1;
    uint16_t wordA = 0, wordB = 0;
};

// A reader call: 'C' the CJK classifier, 'D' the dictionary path, and the box it read.
struct ReaderCall {
    char reader;
    Box box;
    bool operator==(const ReaderCall &) const = default;
};

struct ReaderScript {
    std::map<Box, Reading> byBox;
    std::optional<Reading> otherwise;  // unscripted boxes; none: the real reader
    std::vector<ReaderCall> calls;
};

// The script of the running test; reset() clears it (every box to the real readers).
ReaderScript &script();
void resetScript();
// The calls of one reader ('C' or 'D').
std::vector<Box> callsOf(char reader);

// A line's working list (each record with its alternatives), its result chain, the calls so
// far and the cache's counts, for a failing test's message.
std::string describeLine(const LINE_FLD *line);

// The line cutting's stages traced: while on, every stage of the two sequences appends its
// name, status and the line's boxes after it (left..right or top..bottom and first code) to
// stageTrace(), as a cut is printed stage by stage; off puts the stages back.
void traceLineStages(bool on);
const std::string &stageTrace();

}  // namespace chntest

#endif
