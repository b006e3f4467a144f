/*
 * zq_file_info.cpp: whether a file or a folder is at a path. Kept apart from zq_file.cpp, which
 * raises ZQException, so the help viewer compiles these two alone.
 *
 *   Tests             existsFile, existsDir
 */
#include <sys/stat.h>

#include "vq/zq_file.h"

namespace vq {

bool ZQFile::existsFile(const std::string &path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool ZQFile::existsDir(const std::string &path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace vq
