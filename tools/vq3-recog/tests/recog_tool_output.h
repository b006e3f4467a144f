// The tool tests' helpers: a command's standard output and its exit status, as one text, and
// the ci data folder the build makes (DICGEN_CI_FOLDER, set by the test's target).
#ifndef VQ3_RECOG_TOOL_OUTPUT_H
#define VQ3_RECOG_TOOL_OUTPUT_H

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace recogtest {

inline const std::filesystem::path kFolder = DICGEN_CI_FOLDER;

/* The command's standard output followed by "exit N\n". */
inline std::string run(const std::string &command) {
    std::string out;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    const int status = pclose(pipe);
    return out + "exit " + std::to_string(WEXITSTATUS(status)) + "\n";
}

}  // namespace recogtest

#endif
