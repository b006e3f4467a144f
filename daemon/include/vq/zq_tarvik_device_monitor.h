/*
 * vq/zq_tarvik_device_monitor.h: the register of connected scanners.
 *
 *   The singleton     instance
 *   Start and stop    initialize, terminate
 *   Connections       onConnected, onDisconnected
 *   Troubles          onErrorStateChanged, errorlist
 *   Looking up        isConnected, getTarvikIF
 *
 * The searches hand over each scanner they connect; the monitor keeps its transport and a live
 * device record under its serial number, writes the scanner into the system database, sets up
 * its image positions on first contact, settles a scanner reached over two links and tells the
 * device manager of arrivals and departures. Each controller hands over the trouble list of its
 * last status poll; the stored list keeps them grouped per scanner, in the order of their
 * updates.
 *
 * A transport is bound to the monitor by onConnected (its disconnect listener): its
 * disconnection removes the scanner only while it is the transport registered for its serial
 * number, so a second link that is dropped, or a probe of a registered scanner that fails,
 * leaves the registered link, its entry and its controller in place.
 *
 * Locks: onConnected, onDisconnected and onErrorStateChanged hold the monitor's re-entrant lock
 * for their whole run (a transport disconnected there reports back on the same thread); the
 * device manager is called inside it. The maps and the list are guarded by an inner lock that
 * nothing else is taken under, so the look-ups serve any thread, the manager included. Whoever
 * calls a transport holds a reference to it for the call (the monitor may drop its own during a
 * disconnection).
 */
#ifndef VQ_ZQ_TARVIK_DEVICE_MONITOR_H
#define VQ_ZQ_TARVIK_DEVICE_MONITOR_H

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "vq/telegram.h"
#include "vq/zq_base_tarvik_if.h"
#include "vq/zq_device_management.h"

namespace vq {

class ZQTarvikDeviceMonitor {
public:
    /* instance: the process's monitor, made on the first call (under a lock). */
    static ZQTarvikDeviceMonitor &instance();

    ZQTarvikDeviceMonitor(const ZQTarvikDeviceMonitor &) = delete;
    ZQTarvikDeviceMonitor &operator=(const ZQTarvikDeviceMonitor &) = delete;

    /* initialize: empty maps and list, then the network and the USB search are started
     * (ZQDaemonFactories). */
    void initialize();

    /* terminate: stops both searches, each waiting until its thread has ended. */
    void terminate();

    /*
     * onConnected: registers a connected scanner.
     *   (1) Its record: kind tarvik, serial number, name and firmware version from the
     *       transport; over the network its address, fixed address and port too.
     *   (2) A serial number that is not empty is written into the system database: a stored
     *       record takes the scanner's name (and gives the live record its fixed address and
     *       port); otherwise the record is inserted.
     *   (3) Image positions never stored for the serial number are stored from the positions
     *       the scanner reported: front (0, 77 + rf, 71, 71) and back (41 - rb, 0, 71, 71) in
     *       ZQPadding order top, bottom, left, right, rf and rb being round((position - 5) x
     *       0.5 x 23.6).
     *   (4) A scanner already registered under the serial number: a link of the same kind
     *       replaces the older one, which is disconnected; a USB link replaces a network link;
     *       a network link to a scanner on USB is disconnected and not registered. A disconnect
     *       that raises is logged ("切断処理に失敗" with its text); after it the registration
     *       goes on, unless it was the new link's.
     *   (5) The transport and the record are registered and the device manager told.
     *   (6) A null transport, or one no longer connected, is ignored (a link that went down
     *       before it was bound to the monitor would never report its departure). Database
     *       failures pass to the caller.
     */
    void onConnected(const std::shared_ptr<ZQBaseTarvikIF> &transport);

    /*
     * onDisconnected: when the transport is the one registered for its serial number, the
     * scanner leaves the maps, its trouble entries leave the list and the device manager is
     * told; otherwise nothing happens.
     */
    void onDisconnected(ZQBaseTarvikIF &transport);

    /*
     * onErrorStateChanged: the trouble entries of the scanner are replaced by the list, each
     * entry taking the scanner's serial number and link (address, or empty and isUsb for a USB
     * link), appended after the entries of the other scanners. Nothing happens unless the
     * transport is the one registered for its serial number.
     */
    void onErrorStateChanged(ZQBaseTarvikIF &transport, std::vector<ZQTarvikErrorData> errorList);

    /* errorlist: a copy of the stored trouble entries. */
    std::vector<ZQTarvikErrorData> errorlist() const;

    /* isConnected: a scanner is registered under the serial number. */
    bool isConnected(const std::string &serialNumber) const;

    /* getTarvikIF: the registered transport of the serial number; null when none. */
    std::shared_ptr<ZQBaseTarvikIF> getTarvikIF(const std::string &serialNumber) const;

private:
    ZQTarvikDeviceMonitor() = default;

    // Settles a second link to a registered scanner; false when the new link is dropped.
    bool settleTwoLinks(const std::shared_ptr<ZQBaseTarvikIF> &registered,
                        const std::shared_ptr<ZQBaseTarvikIF> &arriving);

    std::recursive_mutex lock_;
    mutable std::mutex dataLock_;
    std::map<std::string, std::shared_ptr<ZQBaseTarvikIF>> connectedTarvikMap_;
    std::map<std::string, std::shared_ptr<ZQDeviceManagementData>> deviceManagementMap_;
    std::vector<ZQTarvikErrorData> storedErrorList_;
};

}  // namespace vq

#endif
