/*
 * zq_task.cpp: running other programs.
 *
 *   Running           executeCommand, executeAndWait
 */
#include <algorithm>

#include "platform/process.h"
#include "platform/text.h"
#include "vq/zq_task.h"

namespace vq {

// Hands other programs to the platform's process layer, either detached or run with their output
// captured. Both methods return 0 on each of their return paths, so the result says nothing about
// how the program fared.
int32_t ZQTask::executeCommand(const std::string &program,
                               const std::vector<std::string> &arguments) {
    platform::process::spawnDetached(program, arguments);
    return 0;
}

int32_t ZQTask::executeAndWait(const std::string &program,
                               const std::vector<std::string> &arguments,
                               const std::string &workingFolder,
                               std::optional<std::string> *standardOutput) {
    platform::process::CapturedRun run =
        platform::process::runAndCapture(program, arguments, workingFolder);
    // Without output the caller's string keeps its former content.
    if (run.output.empty() || standardOutput == nullptr) return 0;
    // The text ends at the first zero byte: 41 42 00 43 decodes as "AB".
    auto end = std::find(run.output.begin(), run.output.end(), uint8_t{0});
    *standardOutput =
        platform::text::decode(run.output.data(), static_cast<size_t>(end - run.output.begin()),
                               platform::text::CodePage::ShiftJis);
    return 0;
}

}  // namespace vq
