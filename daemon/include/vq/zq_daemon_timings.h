/*
 * vq/zq_daemon_timings.h: the daemon's waits, time-outs and re-send counts.
 *
 *   The record        ZQDaemonTimings, ZQTarvikTimings, ZQControllerTimings,
 *                     ZQNetworkSearchTimings, ZQOlderDeviceWatchTimings, ZQUsbTimings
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

/* The scanner controller (ZQTarvikController): the wait between two polling cycles. */
struct ZQControllerTimings {
    milliseconds sleepStep{100};     /* one step of the wait; a stop is noticed after it */
    int64_t usbSleepSteps = 30;      /* steps of the wait over USB (about 3 s) */
    int64_t networkSleepSteps = 100; /* steps of the wait over the network (about 10 s) */
};

/* The network search (ZQTarvikUdpSearchThread). */
struct ZQNetworkSearchTimings {
    milliseconds probeWaitStep{100};    /* one step of the wait between two probe passes */
    int64_t probeWaitSteps = 600;       /* steps of that wait (about a minute) */
    milliseconds receiveTimeout{300};   /* one wait for a search reply; also the pause of the
                                           receive loop while there is nowhere to search */
    int64_t receivePasses = 200;        /* receives before the broadcast list is read again */
    milliseconds resultLifetime{10000}; /* a broadcast later than this after the previous one
                                           starts a new result list */
};

/* The older-device watch (ZQUsbDeviceMonitor): the wait between two passes. */
struct ZQOlderDeviceWatchTimings {
    milliseconds sleepStep{100}; /* one step of the wait; a stop is noticed after it */
    int64_t sleepSteps = 30;     /* steps of the wait (about 3 s) */
};

/* The USB link and its search (ZQTarvikUsbIF, ZQTarvikUsbSearchThread). Over USB the driver
 * bounds each request's wait itself; the connect's re-sends are tarvik.resendCount. */
struct ZQUsbTimings {
    milliseconds resendPauseStep{100}; /* one step of the pause before a re-send */
    int64_t resendPauseSteps = 10;     /* steps of that pause (about 1 s) */
    milliseconds searchWaitStep{100};  /* one step of the wait between two connect attempts */
    int64_t searchWaitSteps = 50;      /* steps of that wait (5 x 10, about 5 s) */
};

struct ZQDaemonTimings {
    ZQTarvikTimings tarvik;
    ZQControllerTimings controller;
    ZQNetworkSearchTimings networkSearch;
    ZQOlderDeviceWatchTimings olderDeviceWatch;
    ZQUsbTimings usb;

    /* current: a copy of the process's record (the defaults until set is called). */
    static ZQDaemonTimings current();

    /* set: replaces the process's record; later waits use the new values. */
    static void set(const ZQDaemonTimings &timings);

    /* reset: the defaults again. */
    static void reset();
};

}  // namespace vq

#endif
