/*
 * vq/zq_task.h: running other programs.
 *
 *   Running           executeCommand, executeAndWait
 *
 * Programs start from their path and an argument list, without a shell.
 */
#ifndef VQ_ZQ_TASK_H
#define VQ_ZQ_TASK_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vq/export.h"

namespace vq {

class VQ_API ZQTask {
public:
    /*
     * executeCommand: starts the program with the arguments, inheriting the caller's
     * environment, working folder and standard streams; returns 0 at once.
     *   (1) A program that cannot be started throws std::system_error; the exit status is
     *       never read.
     */
    static int32_t executeCommand(const std::string &program,
                                  const std::vector<std::string> &arguments);

    /*
     * executeAndWait: runs the program in the working folder (the caller's when empty) to its
     * end and returns 0 whatever its exit status.
     *   (1) When it wrote anything to its standard output, the output up to its first NUL byte
     *       decoded as Shift_JIS (code page 932) is stored in *standardOutput, or nothing when
     *       the bytes are not valid Shift_JIS. An empty output leaves *standardOutput as it
     *       was; a null standardOutput stores nothing.
     *   (2) A program that cannot be started throws std::system_error.
     */
    static int32_t executeAndWait(const std::string &program,
                                  const std::vector<std::string> &arguments,
                                  const std::string &workingFolder,
                                  std::optional<std::string> *standardOutput);
};

}  // namespace vq

#endif
