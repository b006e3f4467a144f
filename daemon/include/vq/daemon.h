/*
 * vq/daemon.h: the chief header of the device daemon's classes (library vq3_daemon_core).
 *
 *   Timings           ZQDaemonTimings, ZQTarvikTimings (vq/zq_daemon_timings.h)
 *   Scanner link      ZQBaseTarvikIF (vq/zq_base_tarvik_if.h)
 *   TCP link          ZQTarvikTcpIF, kMaxTelegramBodySize (vq/zq_tarvik_tcp_if.h)
 *
 * Every class is in namespace vq.
 */
#ifndef VQ_DAEMON_H
#define VQ_DAEMON_H

#include "vq/zq_base_tarvik_if.h"
#include "vq/zq_daemon_timings.h"
#include "vq/zq_tarvik_tcp_if.h"

#endif
