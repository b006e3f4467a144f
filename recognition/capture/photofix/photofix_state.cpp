/*
 * Holds one process-wide record and hands each progress report to its callback; an answer of 65536
 * has zero low 16 bits, so the stage goes on.
 */
#include "photofix_state.h"

#include <cstdint>

namespace cap {

namespace {
PhotofixState g_state;
}

PhotofixState &photofixState() {
    return g_state;
}

void resetPhotofixState() {
    g_state = PhotofixState{};
}

bool progressCancels(int phase, int position, int height, int width, unsigned char *row) {
    if (!g_state.callback) return false;
    const int answer = g_state.callback(phase, position, height, width, row);
    return static_cast<uint16_t>(answer) != 0;
}

}  // namespace cap
