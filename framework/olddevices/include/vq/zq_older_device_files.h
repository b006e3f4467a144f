/*
 * vq/zq_older_device_files.h: reading a file of an older device's volume.
 *
 *   Reading           ZQDeviceFile, readDeviceFile
 *   Writing           replaceDeviceFile
 *
 * A device's volume is outside input: a "file" may be a folder, a named pipe that would block
 * a reader, a device node, or far larger than its kind ever is. Its files are read only when
 * they are plain files, and never past a bound; they are replaced whole or not at all.
 */
#ifndef VQ_ZQ_OLDER_DEVICE_FILES_H
#define VQ_ZQ_OLDER_DEVICE_FILES_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vq/export.h"

namespace vq {

/* The first bytes of a plain file and its whole size. */
struct ZQDeviceFile {
    std::vector<uint8_t> bytes;
    uint64_t size = 0;
};

/*
 * readDeviceFile: at most limit bytes from the start of the plain file (links followed) and its
 * size.
 *   (1) Nothing when it is missing, not a plain file, or cannot be opened or read; it is
 *       opened without blocking, so a named pipe is refused at once.
 *   (2) A file cut while it is read has the size that was read.
 */
VQ_API std::optional<ZQDeviceFile> readDeviceFile(const std::string &path, uint64_t limit);

/*
 * replaceDeviceFile: writes the bytes to a new file beside the path, then renames it over the
 * path, so the old content stays whole until the new one is complete; the new file takes the
 * old one's permission bits.
 *   (1) Returns the reason on failure (a folder that refuses the new file, a full volume);
 *       nothing is left behind then.
 */
VQ_API std::optional<std::string> replaceDeviceFile(const std::string &path,
                                                    const std::vector<uint8_t> &bytes);

}  // namespace vq

#endif
