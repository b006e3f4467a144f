/*
 * volume_files.h: reading and writing the files of a device's volume (private to the watch).
 *
 *   Paths             isPlainFile, isFolder, staysInside
 *   Logging           printable
 *
 * A volume is outside input; its files are read with readDeviceFile (vq/zq_older_device_files.h),
 * only when they are plain files and never past a bound, and
 * replaced whole with replaceDeviceFile.
 */
#ifndef VQ_WATCH_VOLUME_FILES_H
#define VQ_WATCH_VOLUME_FILES_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vq::watch {

/* isPlainFile, isFolder: what is at the path (links followed). */
bool isPlainFile(const std::string &path);
bool isFolder(const std::string &path);

/* staysInside: the path, read without its "." and ".." parts, is an entry of the folder. */
bool staysInside(const std::string &path, const std::string &folder);

/* printable: the text for a log line: bytes below 0x20, 0x7F and "\" as "\xNN". */
std::string printable(std::string_view text);

}  // namespace vq::watch

#endif
