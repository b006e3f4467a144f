/*
 * vq/zq_daemon_timings.h: the daemon's waits, time-outs and re-send counts.
 *
 *   The record        ZQDaemonTimings, ZQTarvikTimings
 *   Reading it        ZQDaemonTimings::current
 *   Replacing it      ZQDaemonTimings::set, ZQDaemonTimings::reset
 *
 * Every wait of the daemon comes from one record whose defaults are the daemon's own values;
 * tests replace it with shorter ones so that a whole exchange with a silent scanner takes
 * milliseconds. Each part of the daemon has its own group in the record.
 */
#ifndef VQ_ZQ_DAEMON_TIMINGS_H
#define VQ_ZQ_DAEMON_TIMINGS_H

#include <chrono>
#include <cstdint>

namespace vq {

using std::chrono::milliseconds;

/* The scanner link (ZQBaseTarvikIF, ZQTarvikTcpIF). */
struct ZQTarvikTimings {
    milliseconds connectWait{5000};            /* a TCP connection must be made within it */
    milliseconds socketReceiveTimeout{10000};  /* one socket receive waits at most this long */
    milliseconds socketSendTimeout{10000};     /* one socket send waits at most this long */
    milliseconds replyTimeout{5000};           /* the wait for a reply, per attempt */
    milliseconds imageReplyTimeout{10000};     /* the same for a card image (17) */
    milliseconds firmwareReplyTimeout{60000};  /* the same for the firmware file (28) */
    milliseconds disconnectReplyTimeout{1000}; /* the same for the disconnect request (30) */
    int64_t resendCount = 3;                   /* re-sends of a request without its reply */
    int64_t firmwareResendCount = 0;           /* re-sends of the firmware file */
    milliseconds receivePause{10};             /* the pause after each receive of a wait */
    milliseconds readPause{1};                 /* the pause after every 100 socket reads */
};

struct ZQDaemonTimings {
    ZQTarvikTimings tarvik;

    /* current: a copy of the process's record (the defaults until set is called). */
    static ZQDaemonTimings current();

    /* set: replaces the process's record; later waits use the new values. */
    static void set(const ZQDaemonTimings &timings);

    /* reset: the defaults again. */
    static void reset();
};

}  // namespace vq

#endif
