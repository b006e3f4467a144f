/*
 * vq/zq_usb_device_monitor.h: the older-device watch.
 *
 *   The singleton     instance (tests make their own)
 *   Start and stop    initialize, terminate, deviceMonitorOnBackground
 *   One pass          deviceMonitorProcess, ejectDevice
 *   Enumeration       listDevices, ZQUsbDeviceDescription
 *   Identification    convert, deviceKey
 *   The devices       connectedDeviceDict, setConnectedDeviceDict
 *
 * The maker's older card devices (second and third generation, Brisko) are USB disks. Every
 * 3 s (ZQDaemonTimings::olderDeviceWatch) the watch lists the attached devices with the
 * maker's vendor id ("usbVendorId" of the daemon settings; none matches while it is unset)
 * and the three product ids, finds their mounted volumes (platform/volumes), recognises each
 * device from its volume files, registers it in the system database on first sight and reports
 * it to the device manager on every pass (which lists it and starts the desktop application
 * the first time). A device no longer found is reported gone.
 *
 * Passes never overlap: one lock covers the pass, on the watch thread and through ejectDevice
 * (the inter-process request), so the connected devices stay consistent. An exception that
 * leaves a pass is logged ("USBデバイス監視処理で例外発生" with its text) and the watch goes
 * on. terminate waits for the watch thread, so no pass runs once it has returned.
 */
#ifndef VQ_ZQ_USB_DEVICE_MONITOR_H
#define VQ_ZQ_USB_DEVICE_MONITOR_H

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "vq/zq_daemon_settings.h"
#include "vq/zq_device_manager.h"
#include "vq/zq_thread.h"

namespace vq {

/* One attached device with a mounted volume, as the enumeration describes it. */
struct ZQUsbDeviceDescription {
    std::string deviceName; /* the device's product string */
    std::string bsdName;    /* the disk below it ("sdb") */
    std::string vendorId;   /* four lower-case hexadecimal digits */
    std::string productId;  /* the same */
    std::string releaseId;  /* the release number in decimal ("256" for bcdDevice 0100) */
    std::string volumnPath; /* where its volume is mounted */
};

/* The connected devices by device key. */
using ZQConnectedDeviceMap = std::map<std::string, ZQDeviceEntry>;

class ZQUsbDeviceMonitor : protected ZQThread {
public:
    /* instance: the daemon's watch, made on the first call, reading the daemon's settings. */
    static ZQUsbDeviceMonitor &instance();

    /* ZQUsbDeviceMonitor: a watch that reads the vendor id from the settings; not started. */
    explicit ZQUsbDeviceMonitor(ZQDaemonSettings &settings = ZQDaemonSettings::instance());

    /* ~ZQUsbDeviceMonitor: stops the watch thread first. */
    ~ZQUsbDeviceMonitor() override;

    /* initialize: no connected devices, then the watch thread (deviceMonitorOnBackground). */
    void initialize();

    /* terminate: asks the watch thread to end and waits until it has (within one wait step
     * or after the pass that is running). */
    void terminate();

    /* deviceMonitorOnBackground: starts the watch thread (nothing when it runs). */
    void deviceMonitorOnBackground();

    /*
     * deviceMonitorProcess: one pass, under the pass lock.
     *   (1) Each listed device is identified (convert); an unknown one is passed over. A known
     *       one is kept under its device key (the stored record's name follows the new one's)
     *       and reported to the device manager (onDeviceConnected) with the new record.
     *   (2) Every device kept from before and not found now leaves and is reported gone
     *       (onDeviceDisconnected) with its stored record.
     *   (3) An exception is logged ("USBデバイス監視処理で例外発生") and ends the pass.
     */
    void deviceMonitorProcess();

    /* ejectDevice: one pass at once on the caller's thread (the serial number is not used). */
    void ejectDevice(const std::string &serialNumber);

    /*
     * listDevices: the attached devices of the maker's vendor id and the products 1401, 2001
     * and 2201, in that order, that have a mounted volume.
     *   (1) Without a vendor id in the settings, none.
     *   (2) A device whose attributes cannot be read is logged and left out: a folder that
     *       cannot be listed as "プラグインの作成に失敗" ("Unable to create a plug-in
     *       (%08x)\n"), its release number as "デバイスインターフェースの作成に失敗"
     *       ("Couldn't create a device interface (%08x)\n"), its product string as
     *       "デバイス名の取得に失敗" ("IORegistryEntryGetName fail 0x%8x"), with the system's
     *       error number. A device without a disk or a mounted volume is left out silently.
     *   (3) A listing that cannot start raises platform::Exception named "Error".
     */
    std::vector<ZQUsbDeviceDescription> listDevices();
    std::vector<ZQUsbDeviceDescription> listDevices(int32_t vendorId, int32_t productId);

    /*
     * convert: the device record of the description, or null.
     *   (1) The vendor id must be the settings' one; then identifyOlderDevice (writing a new
     *       Brisko identifier). A device that is not recognised gives a record of kind unknown
     *       (or null), which the pass drops.
     *   (2) Registration, for a serial number: a record stored for it gives its name (a Brisko
     *       device's stored name is first replaced by the data file's when they differ); else a
     *       new record is stored, named after the serial number (a Brisko device after its data
     *       file). registerd is true either way; rootPath is the volume path.
     */
    virtual ZQDeviceEntry convert(const ZQUsbDeviceDescription &description);

    /* deviceKey: "<vendor>_<product>_<release>_<serial number>". */
    static std::string deviceKey(const ZQUsbDeviceDescription &description,
                                 const std::string &serialNumber);

    /* connectedDeviceDict: a copy of the connected devices; setConnectedDeviceDict replaces
     * them (for the next pass). */
    ZQConnectedDeviceMap connectedDeviceDict() const;
    void setConnectedDeviceDict(ZQConnectedDeviceMap devices);

    using ZQThread::isRunning;

protected:
    /* mainLoop: the watch loop: a pass, then olderDeviceWatch.sleepSteps waits of sleepStep,
     * ending at once when asked. */
    void mainLoop() override;

private:
    void runPass();

    ZQDaemonSettings &settings_;
    std::mutex passLock_;
    mutable std::mutex devicesLock_;
    ZQConnectedDeviceMap connectedDeviceDict_;
};

}  // namespace vq

#endif
