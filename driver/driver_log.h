/*
 * driver_log.h: the prefixes of the driver's log lines (private to the driver).
 *
 * Every line of the driver begins with "[RVT820]:"; the arrows show how deep in a request a
 * line was written: the user client's handlers and the requests ("--> " in, "<-- " out), the
 * engine's helpers ("----> ", "<---- ") and the transfers ("<------ "). The driver's and the user
 * client's own operations log their entry and exit (logEnter, logExit).
 */
#ifndef RVT820_DRIVER_LOG_H
#define RVT820_DRIVER_LOG_H

#include "platform/usb_log.h"

namespace rvt820 {

inline constexpr const char *kLogTag = "[RVT820]:";
inline constexpr const char *kLogIn = "[RVT820]:--> ";
inline constexpr const char *kLogOut = "[RVT820]:<-- ";
inline constexpr const char *kLogStepIn = "[RVT820]:----> ";
inline constexpr const char *kLogStepOut = "[RVT820]:<---- ";
inline constexpr const char *kLogTransfer = "[RVT820]:<------ ";

inline void logEnter(const char *operation, const void *self) {
    platform::usb::IOLog("%s%s(%p) Enter.\n", kLogTag, operation, self);
}

inline void logExit(const char *operation, const void *self) {
    platform::usb::IOLog("%s%s(%p) Exit.\n", kLogTag, operation, self);
}

}  // namespace rvt820

#endif
