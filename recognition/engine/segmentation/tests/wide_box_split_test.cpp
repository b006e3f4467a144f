// Cutting wide boxes of a horizontal line into chains of pieces, on inked pages with readings
// scripted by the pieces' geometry.
#include <gtest/gtest.h>

#include "engine_state.h"
#include "fault_runs.h"
#include "linecut_double.h"

namespace {

}  // namespace
