/*
 * vq/zq_daemon_factories.h: where the device manager and the scanner device monitor get the
 * parts they start.
 *
 *   The record        ZQDaemonFactories
 *   Reading it        ZQDaemonFactories::current, ZQDaemonFactories::defaults
 *   Replacing it      ZQDaemonFactories::set, ZQDaemonFactories::reset
 *
 * The controller of each arriving scanner, the network and USB searches, the older-device watch
 * and the inter-process server are made or reached through this record, so that tests put
 * their own parts in place. The defaults are the daemon's own classes (ZQTarvikController,
 * ZQTarvikUdpSearchThread, ZQTarvikUsbSearchThread, ZQUsbDeviceMonitor, ZQDaemonIpcServer).
 */
#ifndef VQ_ZQ_DAEMON_FACTORIES_H
#define VQ_ZQ_DAEMON_FACTORIES_H

#include <functional>
#include <memory>
#include <string>

#include "vq/zq_base_tarvik_if.h"
#include "vq/zq_tarvik_controller.h"
#include "vq/zq_thread.h"

namespace vq {

struct ZQDaemonFactories {
    /* tarvikController: a new controller, not started, for a connected scanner's transport. */
    std::function<std::shared_ptr<ZQTarvikController>(std::shared_ptr<ZQBaseTarvikIF>)>
        tarvikController;

    /* networkSearch, usbSearch: the search workers (singletons) that the scanner device
     * monitor starts at its initialize and stops at its terminate. */
    std::function<ZQThread &()> networkSearch;
    std::function<ZQThread &()> usbSearch;

    /* The older-device watch: started by the manager's initialize, stopped by its terminate
     * (which waits for the watch thread), and run once at once by its ejectDevice (with the
     * serial number). */
    std::function<void()> startOlderDeviceWatch;
    std::function<void()> stopOlderDeviceWatch;
    std::function<void(const std::string &)> olderDeviceWatchPass;

    /* The inter-process server: started first by the manager's initialize, false when it
     * cannot start (another daemon holds its name); stopped by its terminate. */
    std::function<bool()> startIpcServer;
    std::function<void()> stopIpcServer;

    /* defaults: the daemon's own parts. */
    static ZQDaemonFactories defaults();

    /* current: a copy of the process's record (the defaults until set is called). */
    static ZQDaemonFactories current();

    /* set: replaces the process's record; an empty entry later does nothing (or gives no
     * controller, or a server that starts). */
    static void set(const ZQDaemonFactories &factories);

    /* reset: the defaults again. */
    static void reset();
};

}  // namespace vq

#endif
