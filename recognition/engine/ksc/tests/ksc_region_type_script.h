/*
 * ksc_region_type_script.h: the region classifier scripted for the Korean layout test program.
 * classifyRegionType is wrapped once (ksc_text_lines_test.cpp); every test file of the program
 * scripts it through this record. While `active` is false the real classifier answers.
 */
#ifndef KSC_REGION_TYPE_SCRIPT_H
#define KSC_REGION_TYPE_SCRIPT_H

#include <cstdint>

namespace ksctest {

struct RegionTypeScript {
    bool active = false;
    uint16_t regionClass = 100;  // the class every scripted call gives
    double score = 0;            // its first score (the second is 0)
    int calls = 0;               // scripted calls made
};
extern RegionTypeScript regionTypeScript;

}  // namespace ksctest

#endif
