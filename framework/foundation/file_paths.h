/*
 * file_paths.h: path texts (private to the foundation).
 */
#ifndef VQ_FILE_PATHS_H
#define VQ_FILE_PATHS_H

#include <string>
#include <string_view>

namespace vq::paths {

// The user's home folder: $HOME, else the password database's entry; "/" when neither.
std::string homeFolder();

// The login name of the user the process runs as: the password database's entry, else
// $LOGNAME or $USER, else the user id in decimal.
std::string loginName();

// The path with a leading "~" (alone or before "/") replaced by the home folder.
std::string expandTilde(const std::string &path);

// The folder path with one more component: "a" + "b" is "a/b", "a/" + "b" is "a/b".
std::string appendComponent(std::string_view folder, std::string_view component);

// The last component of a path ("a/b/" gives "b").
std::string lastComponent(const std::string &path);

// The system's error text of an errno value.
std::string errorText(int error);

// Whether the test's failure hook (ZQFile::setFailureHook) fails the operation on the path;
// never outside builds with VQ_FAULT_INJECTION.
#ifdef VQ_FAULT_INJECTION
bool failureInjected(std::string_view operation, const std::string &path);
#else
inline bool failureInjected(std::string_view, const std::string &) {
    return false;
}
#endif

}  // namespace vq::paths

#endif
