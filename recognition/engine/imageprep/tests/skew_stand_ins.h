// Stand-ins wrapped over the engine's static build (the linker's --wrap) for the skew
// correction and form direction tests: the skew measure, the classifier's character-kind
// selection and its recognition of one box. Each passes through to the real function unless a
// test switches it on.
#ifndef SKEW_STAND_INS_H
#define SKEW_STAND_INS_H

#include <cstdint>

namespace skewtest {

// The skew measure: when active, every call reports angle and status (and counts itself).
struct Measure {
    bool active = false;
    double angle = 0;
    int status = 1;
    int calls = 0;
};
extern Measure measure;

// The character-kind selection: when active, every call answers status.
struct KindSet {
    bool active = false;
    int status = 1;
};
extern KindSet kindSet;

// The recognition of one box: when active, a box at the place the character takes after
// favoured clockwise quarter turns of its cut-out reads at distance good, any other at poor;
// failAt > 0 makes that call (counted from 1) fail with -110.
struct Reader {
    bool active = false;
    int favoured = 0;
    int16_t good = 500;
    int16_t poor = 2000;
    int failAt = 0;
    int calls = 0;
    int beyondWidth = 0;  // readings whose box reaches past the image's width
};
extern Reader reader;

}  // namespace skewtest

#endif
