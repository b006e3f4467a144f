// The scripted Korean classifier of the layout tests: recognizeBoxByClassifier_KSC is wrapped
// (ksc_box_cleanup_test.cpp) and, while a script is active, reads its readings in turn.
#ifndef KSC_SCRIPTED_READING_H
#define KSC_SCRIPTED_READING_H

#include <cstdint>
#include <deque>

namespace ksctest {

struct Reading {
    uint16_t code;
    int16_t dist = 500;
    uint8_t flag = 0;
    uint16_t second = 0;
    int16_t secondDist = 900;
};

struct Script {
    bool active = false;
    int status = 1;
    std::deque<Reading> readings;
    // When set, the k-th reading of the test (from 0) gets this distance.
    int16_t (*distanceOf)(int call) = nullptr;
    int calls = 0;
};

inline Script script;

}  // namespace ksctest

#endif
