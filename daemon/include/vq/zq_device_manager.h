/*
 * vq/zq_device_manager.h: the daemon's registry of attached devices and scanner controllers.
 *
 *   The singleton     instance
 *   Start and stop    initialize, terminate
 *   The change flag   deviceListChanged, setDeviceListChanged
 *   Arrivals          onDeviceConnected, startProcess
 *   Departures        onDeviceDisconnected
 *   Looking up        getTarvikIF, getTarvikController, ejectDevice
 *   Refreshing        reloadDeviceList
 *   Accessors         deviceList, arrivalDeviceMap, tarvikControllerMap and their setters
 *   The application   launchApplication
 *
 * One list of the attached devices (one entry per serial number, in arrival order) for the
 * desktop application; the devices arrived since the last launch pass; the controller of each
 * connected scanner. The scanner device monitor and the older-device watch report arrivals and
 * departures; a scanner's arrival starts its controller; a scanner attached by USB and every
 * older device start the desktop application when they arrive, a scanner on the network does
 * not.
 *
 * Entries are shared records: the list refresh and the controllers update them in place, and
 * the lists handed out are copies of the list (not of the entries) taken under the manager's
 * lock. Locks: arrivals, departures and the launch pass hold the manager's own re-entrant lock
 * for their whole run; it comes last in the order controller, transport, scanner device
 * monitor, manager, so the manager never calls into the monitor's locked operations. The change
 * flag is an atomic of its own.
 *
 * A controller removed by a departure usually learns of it on its own thread (its transport
 * went away during a request): the manager keeps it until its thread has ended, then collects
 * it, so no controller is destroyed while its thread runs.
 */
#ifndef VQ_ZQ_DEVICE_MANAGER_H
#define VQ_ZQ_DEVICE_MANAGER_H

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "vq/zq_base_tarvik_if.h"
#include "vq/zq_device_management.h"
#include "vq/zq_tarvik_controller.h"

namespace vq {

using ZQDeviceEntry = std::shared_ptr<ZQDeviceManagementData>;
using ZQDeviceEntryMap = std::map<std::string, ZQDeviceEntry>;
using ZQTarvikControllerMap = std::map<std::string, std::shared_ptr<ZQTarvikController>>;

class ZQDeviceManager {
public:
    /* instance: the process's manager, made on the first call (under a lock). */
    static ZQDeviceManager &instance();

    ZQDeviceManager(const ZQDeviceManager &) = delete;
    ZQDeviceManager &operator=(const ZQDeviceManager &) = delete;

    /*
     * initialize: an empty list and maps, then the inter-process server, the older-device
     * watch and the scanner device monitor (with its searches) are started, in that order.
     *   Returns false, starting nothing more, when the inter-process server cannot start.
     *   (1) Controllers of an earlier run are forgotten as by a departure (kept until their
     *       threads end).
     */
    bool initialize();

    /*
     * terminate: stops the inter-process server, the older-device watch and the scanner device
     * monitor, then every controller, and returns when no controller thread is left.
     *   (1) Each controller's stop disconnects its scanner, whose departure removes it from the
     *       map on the way; a controller still in the map after its stop has returned (its
     *       departure never came) is removed then.
     */
    void terminate();

    /* deviceListChanged: true once after a change (clearing the flag), false otherwise. */
    bool deviceListChanged();

    /* setDeviceListChanged: sets the flag to the value (callers pass true); any thread. */
    void setDeviceListChanged(bool changed);

    /*
     * onDeviceConnected: a device is attached (or reported again).
     *   (1) An entry of the same serial number is replaced by the device at its index; nothing
     *       else happens (no flag, no arrival, no controller, no launch).
     *   (2) Otherwise the device is appended, the flag set and the device recorded as arrived;
     *       a scanner (kind tarvik) without a controller gets one for the transport the scanner
     *       device monitor holds under its serial number (none when the monitor holds none),
     *       which is started; then the launch pass runs.
     *   (3) A null device is ignored. An exception from making or starting the controller
     *       passes to the caller (the device stays listed and arrived, without a controller).
     */
    void onDeviceConnected(const ZQDeviceEntry &device);

    /*
     * onDeviceDisconnected: a device went away: a scanner's controller leaves the map (it is
     * not stopped: it ends by itself as its transport is no longer connected), every entry of
     * the serial number leaves the list, the serial leaves the arrivals, and the flag is set.
     * A null device is ignored.
     */
    void onDeviceDisconnected(const ZQDeviceEntry &device);

    /*
     * startProcess: the launch pass: for each arrived device, the desktop application is
     * launched unless the device's kind is unknown (or absent) or it is a scanner with an
     * address (attached over the network); then the arrivals are emptied.
     *   (1) An exception while handling one device is logged ("PCソフト起動処理で例外発生。
     *       処理は継続する。" with its text) and the pass goes on.
     */
    void startProcess();

    /* getTarvikIF: the connected transport of the scanner, as the scanner device monitor
     * holds it; null when none. */
    std::shared_ptr<ZQBaseTarvikIF> getTarvikIF(const std::string &serialNumber) const;

    /* getTarvikController: the controller of the scanner; null when none. */
    std::shared_ptr<ZQTarvikController> getTarvikController(const std::string &serialNumber) const;

    /* ejectDevice: runs one pass of the older-device watch on the caller's thread. */
    void ejectDevice(const std::string &serialNumber);

    /*
     * reloadDeviceList: refreshes every listed entry from the system database and, for a
     * scanner, from its controller.
     *   (1) With a database record: registerd true, the record's name and access pass. Without:
     *       registerd false, the serial number as name, the empty access pass.
     *   (2) A scanner with a controller: one status poll (an exception is logged as
     *       "Tarvik状態再読み込みに失敗" with its text, and the refresh goes on); hasImportData
     *       from the controller; the transport's address unless it is a USB link; authenticated
     *       set when the controller is (never cleared here).
     *   (3) The manager's lock is held only while the list is copied. Database failures pass to
     *       the caller.
     */
    void reloadDeviceList();

    /* Accessors: copies taken under the lock; the setters replace the whole list or map (a
     * controller the new map no longer holds is kept until its thread ends). */
    std::vector<ZQDeviceEntry> deviceList() const;
    void setDeviceList(std::vector<ZQDeviceEntry> list);
    ZQDeviceEntryMap arrivalDeviceMap() const;
    void setArrivalDeviceMap(ZQDeviceEntryMap map);
    ZQTarvikControllerMap tarvikControllerMap() const;
    void setTarvikControllerMap(ZQTarvikControllerMap map);

    /*
     * launchApplication: starts the desktop application for the serial number, with the one
     * argument "/serial:<serial number>".
     *   (1) The program is the daemon settings' applicationPath ("/Applications/VQ-3.app" by
     *       default); it is started through platform::process::launchApplication, without a
     *       shell. The launch is logged ("PCソフトを起動 - url:file://<path>, arg:<argument>").
     *   (2) A launch that fails is logged ("PCソフト起動に失敗。処理は継続する。" with the
     *       system's message); nothing else happens. Other exceptions pass to the caller.
     */
    static void launchApplication(const std::string &serialNumber);

private:
    ZQDeviceManager() = default;

    // The steps of an arrival (lock held): the replacement in place of a listed entry (false
    // when none is listed), a new arrival, the start of a scanner's controller.
    bool replaceListed(const ZQDeviceEntry &device);
    void arrive(const ZQDeviceEntry &device);
    void startController(const std::string &serialNumber);

    // Keeps a controller that left the map until its thread has ended (lock held).
    void retire(std::shared_ptr<ZQTarvikController> controller);
    // Takes out of the retired ones those whose thread has ended (lock held).
    std::vector<std::shared_ptr<ZQTarvikController>> takeEnded();
    // Stops (collects) controllers outside the lock.
    static void collect(std::vector<std::shared_ptr<ZQTarvikController>> controllers);

    mutable std::recursive_mutex lock_;
    std::atomic<bool> deviceListChanged_{false};
    std::vector<ZQDeviceEntry> deviceList_;
    ZQDeviceEntryMap arrivalDeviceMap_;
    ZQTarvikControllerMap tarvikControllerMap_;
    std::vector<std::shared_ptr<ZQTarvikController>> retired_;
};

}  // namespace vq

#endif
