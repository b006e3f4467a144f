/*
 * usb_log.cpp: the driver side's log.
 *
 *   Writing           IOLog
 *   Where it goes     setLogSink, resetLogSink, the system log
 *
 * Each thread keeps the text of its unfinished line; a line break hands the line over.
 */
#include <syslog.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/guarded.h"
#include "platform/usb_log.h"

namespace platform::usb {
namespace {

Guarded<std::shared_ptr<const LogSink>> &sink() {
    static Guarded<std::shared_ptr<const LogSink>> chosen;
    return chosen;
}

void toSystemLog(const std::string &line) {
    ::syslog(LOG_USER | LOG_DEBUG, "%s", line.c_str());
}

}  // namespace

void IOLog(const char *format, ...) {
    thread_local std::string pending;
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    if (length > 0) {
        std::vector<char> text(static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        pending.append(text.data(), static_cast<size_t>(length));
    }
    va_end(again);

    size_t end;
    while ((end = pending.find('\n')) != std::string::npos) {
        std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        std::shared_ptr<const LogSink> chosen = sink().get();
        if (chosen && *chosen) {
            (*chosen)(line);
        } else {
            toSystemLog(line);
        }
    }
}

void setLogSink(LogSink chosen) {
    sink().set(std::make_shared<const LogSink>(std::move(chosen)));
}

void resetLogSink() {
    sink().set(nullptr);
}

}  // namespace platform::usb
