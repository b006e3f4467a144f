// A run of the vq3-olddev program for its tests: what it printed and its exit status.
#ifndef VQ3_OLDDEV_TESTS_OLDDEV_RUNS_H
#define VQ3_OLDDEV_TESTS_OLDDEV_RUNS_H

#include <string>
#include <vector>

#include "tool_runs.h"

namespace vqtest {

inline ToolRun runOlddev(const std::vector<std::string> &arguments) {
    return runTool(VQ3_OLDDEV_PROGRAM, arguments);
}

}  // namespace vqtest

#endif
