/*
 * data_paths.h: the path of a data file from a caller's folder, in a fixed buffer.
 *
 *   pathFits, joinDataPath
 *
 * Shared by the kana readings and the postcode libraries (inline, hidden in each). A "/" is put
 * between the folder and the name when the folder does not end in one; an empty folder names
 * the file alone.
 */
#ifndef WQ_READINGS_DATA_PATHS_H
#define WQ_READINGS_DATA_PATHS_H

#include <cstddef>
#include <cstring>

namespace wqpaths {

/* Bytes of every path buffer of the two libraries. */
constexpr size_t kPathBytes = 1024;

/* True when folder + "/" + name and its terminator fit kPathBytes; false for a null folder. */
inline bool pathFits(const char *folder, const char *name) {
    if (folder == nullptr) return false;
    const size_t n = std::strlen(folder);
    const size_t slash = n != 0 && folder[n - 1] != '/' ? 1 : 0;
    return n + slash + std::strlen(name) < kPathBytes;
}

/* Writes the path into out (kPathBytes); the caller has checked pathFits. */
inline void joinDataPath(char *out, const char *folder, const char *name) {
    const size_t n = std::strlen(folder);
    std::memcpy(out, folder, n);
    size_t at = n;
    if (n != 0 && folder[n - 1] != '/') out[at++] = '/';
    std::strcpy(out + at, name);
}

}  // namespace wqpaths

#endif
