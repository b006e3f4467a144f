/*
 * socket_timeout.h: socket time-outs of the daemon's links (private to the daemon library).
 *
 *   socketTimeout
 */
#ifndef VQ_SOCKET_TIMEOUT_H
#define VQ_SOCKET_TIMEOUT_H

#include <sys/time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace vq {

// A socket time-out (SO_RCVTIMEO, SO_SNDTIMEO); at least 1 ms, since a zero time-out would
// mean no time-out at all.
inline timeval socketTimeout(std::chrono::milliseconds timeout) {
    const int64_t micros = std::max<int64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(timeout).count(), 1000);
    return timeval{static_cast<time_t>(micros / 1000000),
                   static_cast<suseconds_t>(micros % 1000000)};
}

}  // namespace vq

#endif
