/*
 * platform/usb_log.h: the log of the driver side.
 *
 *   Writing           IOLog
 *   Where it goes     LogSink, setLogSink, resetLogSink
 *
 * A driver writes its log in pieces (a prefix, then a message); IOLog gathers the pieces of
 * each thread until a line break and hands every whole line, without the break, to the sink:
 * the system log (syslog, facility user, level debug) unless a test has put its own sink in
 * place. A piece that never ends its line stays pending on its thread and is joined to the
 * next one written there, as kernel log lines are.
 */
#ifndef PLATFORM_USB_LOG_H
#define PLATFORM_USB_LOG_H

#include <functional>
#include <string>

#include "platform/export.h"

namespace platform::usb {

/* IOLog: writes printf-formatted text to the log. */
VQ_PLATFORM_API void IOLog(const char *format, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(const std::string &line)>;

/* setLogSink: every later whole line goes to sink, from any thread (sink must be safe to call
 * from several threads). resetLogSink: the system log again. */
VQ_PLATFORM_API void setLogSink(LogSink sink);
VQ_PLATFORM_API void resetLogSink();

}  // namespace platform::usb

#endif
