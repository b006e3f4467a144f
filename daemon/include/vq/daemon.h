/*
 * vq/daemon.h: the chief header of the device daemon's classes (library vq3_daemon_core).
 *
 *   Timings           ZQDaemonTimings, ZQTarvikTimings, ZQControllerTimings,
 *                     ZQNetworkSearchTimings, ZQOlderDeviceWatchTimings, ZQUsbTimings
 *                     (vq/zq_daemon_timings.h)
 *   Scanner link      ZQBaseTarvikIF (vq/zq_base_tarvik_if.h)
 *   TCP link          ZQTarvikTcpIF, kMaxTelegramBodySize (vq/zq_tarvik_tcp_if.h)
 *   USB link          ZQTarvikUsbIF (vq/zq_tarvik_usb_if.h)
 *   Device manager    ZQDeviceManager, ZQDeviceEntry (vq/zq_device_manager.h)
 *   Scanner register  ZQTarvikDeviceMonitor (vq/zq_tarvik_device_monitor.h)
 *   Scanner worker    ZQTarvikController, ZQAuthAccessPassController, kTarvikStatus...
 *                     (vq/zq_tarvik_controller.h)
 *   Network search    ZQTarvikUdpSearchThread, ZQUdpReceiveThread, kTarvikSearchPort
 *                     (vq/zq_tarvik_udp_search_thread.h)
 *   USB search        ZQTarvikUsbSearchThread (vq/zq_tarvik_usb_search_thread.h)
 *   Older devices     ZQUsbDeviceMonitor, ZQUsbDeviceDescription (vq/zq_usb_device_monitor.h);
 *                     identifyOlderDevice, ZQOlderDeviceIdentity
 *                     (vq/zq_older_device_identification.h)
 *   Started parts     ZQDaemonFactories (vq/zq_daemon_factories.h)
 *   Settings file     ZQDaemonSettings, kDefaultApplicationPath (vq/zq_daemon_settings.h)
 *   Service           ZQDaemonIpcServer (vq/zq_daemon_ipc_server.h); its clients' side is
 *                     ZQDaemonIpcClient (vq/zq_daemon_ipc_client.h, library vq3_daemon_client)
 *   The program       runDaemonProgram, applyDaemonOverrides (vq/zq_daemon_program.h)
 *
 * Every class is in namespace vq.
 */
#ifndef VQ_DAEMON_H
#define VQ_DAEMON_H

#include "vq/zq_base_tarvik_if.h"
#include "vq/zq_daemon_factories.h"
#include "vq/zq_daemon_ipc_server.h"
#include "vq/zq_daemon_program.h"
#include "vq/zq_daemon_settings.h"
#include "vq/zq_daemon_timings.h"
#include "vq/zq_device_manager.h"
#include "vq/zq_tarvik_controller.h"
#include "vq/zq_tarvik_device_monitor.h"
#include "vq/zq_tarvik_tcp_if.h"
#include "vq/zq_older_device_identification.h"
#include "vq/zq_tarvik_udp_search_thread.h"
#include "vq/zq_tarvik_usb_if.h"
#include "vq/zq_tarvik_usb_search_thread.h"
#include "vq/zq_usb_device_monitor.h"

#endif
