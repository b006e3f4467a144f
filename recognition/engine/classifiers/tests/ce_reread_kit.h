// Test kit of the company-name re-reading: a scripted ce classifier in place of the real one,
// class codes written into the loaded (or a test-owned) ce model, 0/1 pages with ink blocks,
// and ce lines built by hand.
#ifndef ENOMEN_CE_REREAD_KIT_H
#define ENOMEN_CE_REREAD_KIT_H

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "ce/ce_lines.h"
#include "vktimgio.h"

namespace cetest {

// One scripted reading: the classifier's result, the code of its best class, the best
// discriminant distance (the final distances are dist and dist + 100) and the short holes the
// glyph statistics report.
struct Reading {
    int32_t result = 1;
    uint16_t code = 0x889F;
    int32_t dist = 100;
    int16_t shortHoles = 0;
};

// The readings given to the re-reading while it is in scope, in call order; when the queue is
// empty, answer(glyph) decides (by default the fallback reading). Every call's pass count is
// recorded.
class ScriptedCe {
public:
    ScriptedCe();
    ~ScriptedCe();
    ScriptedCe(const ScriptedCe &) = delete;
    ScriptedCe &operator=(const ScriptedCe &) = delete;

    std::deque<Reading> queue;
    std::function<Reading(const uint8_t *glyph)> answer;
    std::vector<int32_t> passes;
    std::vector<std::vector<uint8_t>> glyphs;

private:
    static int classify(eng::CeGlyphStats *stats, uint8_t *glyph, int32_t passes, eng::CeWork *work,
                        int32_t wanted, int32_t writingType, double slant[2], double density[2]);
    eng::CeClassifyFn saved_;
};

// The class of a code in the ce model, given to a free class (enabled, both directions) the
// first time the code is asked for.
int32_t classOfCode(uint16_t code);

// Code tables of the ce model owned by the test while no model is loaded.
class OwnedCeCodes {
public:
    OwnedCeCodes();
    ~OwnedCeCodes();
    OwnedCeCodes(const OwnedCeCodes &) = delete;
    OwnedCeCodes &operator=(const OwnedCeCodes &) = delete;

private:
    std::vector<uint16_t> codes_;
    std::vector<char> texts_;
    std::vector<int16_t> enabled_, directions_;
};

// An 8-bit page, 1 ink and 0 background (depth 1 for the 1-bit form).
struct Page {
    CPict pict;
    Page(int32_t width, int32_t height, int16_t depth = 8);
    ~Page();
    Page(const Page &) = delete;
    Page &operator=(const Page &) = delete;
    // Ink over the inclusive rectangle.
    void fill(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t value = 1);
    uint8_t at(int32_t x, int32_t y) const;
    int32_t inkCount() const;
};

// One character of a hand-built line.
struct CharRow {
    int32_t left, top, right, bottom;
    int32_t dist = 100;  // best discriminant distance
    int32_t level = 5;   // confidence level
    int32_t cls = 1;     // script class
    int32_t link = 0;    // to the next character
    uint16_t code = 0;   // first code of its result record (none when 0)
};

// A line built by hand: characters with their readings, the marks record, and result records
// (plain, not pooled) holding the codes.
class HandLine {
public:
    explicit HandLine(const std::vector<CharRow> &rows);
    ~HandLine();
    HandLine(const HandLine &) = delete;
    HandLine &operator=(const HandLine &) = delete;

    eng::CeLine *line() { return line_; }
    eng::CeLineMarks *marks() { return marks_; }
    eng::CeChar *at(int32_t i) { return eng::ceCharAt(line_, i); }
    // The marked positions (state 1, mark 8).
    std::vector<int32_t> logos() const;

private:
    eng::CeLine *lines_ = nullptr;
    eng::CeLine *line_ = nullptr;
    eng::CeLineMarks *marksList_ = nullptr;
    eng::CeLineMarks *marks_ = nullptr;
    std::vector<RECG> recgs_;
};

}  // namespace cetest

#endif
