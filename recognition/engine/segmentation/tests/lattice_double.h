// A counting double of the Latin classifier entry for the lattice path's tests (linked in
// through the linker's wrap of recogCharBoxEng), and the lines, pages and records they build.
#ifndef ENOMEN_LATTICE_DOUBLE_H
#define ENOMEN_LATTICE_DOUBLE_H

#include <array>
#include <map>
#include <vector>

#include "enomen.h"
#include "segmentation/lattice_stage.h"
#include "synthetic_images.h"
#include "test_lists.h"
#include "segmentation/segmentation_stage.h"

namespace lattice {

using Box = std::array<int32_t, 4>;

// One reading: candidates best first.
struct Reading {
    std::vector<uint16_t> codes;
    std::vector<int16_t> dists;
};

struct Double {
    bool real = false;                   // hand every call to the real classifier
    std::map<Box, Reading> readings;     // by box on the page the call was given
    Reading fallback{{0x8260}, {500}};   // Ａ, read reliably
    int status = 1;                      // what a scripted call answers
    std::vector<Box> calls;              // the boxes read, in order
    std::vector<int32_t> inkSeen;        // the black pixels of each box read
};

Double &state();

// A fresh double, fresh pools, the shape table and a cleared geometry; the cache emptied at
// the end.
struct Scope {
    Scope();
    ~Scope();
    enginetest::PoolScope pools;
};

// A circular list with a head, the line record around it.
struct Line {
    LINE_FLD line{};
    Line();
    ~Line();
    // Appends a record with the box and the reading (the first candidate's code and distance;
    // further candidates may follow).
    RECG *add(Box box, std::vector<uint16_t> codes = {0x8260}, std::vector<int16_t> dists = {500},
              int16_t pass = SEG_PASS_UNDECIDED);
    // The line's box becomes the union of its records; the size words are set.
    void words(int16_t w, int16_t h, int16_t reliable = 950);
    RECG *head() { return line.Rp != nullptr ? line.Rp : line.Rrp; }
    // The records become the line's result chain (Rrp), as the candidate rules find them.
    void asResult() {
        line.Rrp = line.Rp;
        line.Rp = nullptr;
    }
    std::vector<uint16_t> codes();
    std::vector<int> passes();
};

// A white 1-bit page.
vqtest::Pict page(int32_t width, int32_t height);
// Fills the rectangle with ink.
void ink(vqtest::Pict &page, int32_t left, int32_t top, int32_t right, int32_t bottom);
// The geometry: small and large gap, cap, x-height, base and descender lines (slope 0).
void geometry(int32_t smallGap, int32_t largeGap, float cap, float xHeight, float base,
              float descender);

}  // namespace lattice

#endif
