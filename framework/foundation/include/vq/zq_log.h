/*
 * vq/zq_log.h: the process's plain-text log.
 *
 *   The log file      setPath, path
 *   Writing lines     debug, info, warn, dump, error, logging
 *   Rotation          kLogRotationBytes
 *
 * One line per call: "yyyy-MM-dd HH:mm:ss.fff [level] message - description\n" in local time,
 * the level being "info ", "warn ", "dump " or "error", the description empty but for errors.
 * Lines go to the current path (setPath) or to the path given; without a path nothing is
 * written. A file larger than kLogRotationBytes is moved to its name with ".backup" appended
 * (replacing an older backup) before the next line. Any thread may log: lines of all threads
 * and files are written whole, one after another.
 */
#ifndef VQ_ZQ_LOG_H
#define VQ_ZQ_LOG_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vq/export.h"

namespace vq {

/* A log file strictly larger than this is moved to its backup before the next line. */
inline constexpr uint64_t kLogRotationBytes = 3145728;

class VQ_API ZQLog {
public:
    /*
     * setPath: the current log file of the process; nothing stops logging to it.
     */
    static void setPath(std::optional<std::string> path);

    /* path: the current log file, nothing when none is set. */
    static std::optional<std::string> path();

    /* debug: writes nothing at all. */
    static void debug(std::string_view message);

    /* info, warn, dump: a line of that level, with an empty description. */
    static void info(std::string_view message);
    static void info(std::string_view message, const std::string &path);
    static void warn(std::string_view message);
    static void dump(std::string_view message);
    static void dump(std::string_view message, const std::string &path);

    /* error: an error line with the description (usually an exception's text). */
    static void error(std::string_view message, std::string_view description = {});
    static void error(std::string_view message, std::string_view description,
                      const std::string &path);

    /*
     * logging: writes one line of the level text to the path; every writer above comes here.
     *   (1) Without a path, nothing is written. The path's folder is created when missing; when
     *       it cannot be, the line is lost.
     *   (2) Rotation and writing happen under one process-wide lock. When the move to the
     *       backup fails, the ZQException of ZQFile::rename (code 2) leaves the call and the
     *       line is not written; every other failure loses the one line silently.
     */
    static void logging(std::string_view level, std::string_view message,
                        std::string_view description, const std::optional<std::string> &path);
};

}  // namespace vq

#endif
