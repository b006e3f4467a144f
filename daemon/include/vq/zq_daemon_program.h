/*
 * vq/zq_daemon_program.h: the daemon program vq-3_daemon.
 *
 *   The program       runDaemonProgram
 *   Test settings     kDaemonOverridesVariable, applyDaemonOverrides
 *   Simulated USB     ZQUsbSimulatorSettings, usbSimulatorSettings
 *
 * The daemon takes no arguments. For tests and for running it against the simulated scanner,
 * the environment variable VQ3_DAEMON_OVERRIDES may name a property-list file (XML or binary)
 * whose root dictionary changes the daemon's timings, broadcast targets and search port, and
 * puts a simulated USB scanner in place of the machine's USB devices:
 *
 *   "tarvik", "controller", "networkSearch",  dictionaries of the ZQDaemonTimings fields of
 *   "olderDeviceWatch", "usb"                 that group by name: waits in milliseconds,
 *                                             counts as integers
 *   "usbDriver"                               dictionary of the USB driver's waits
 *                                             (rvt820::RVT820DriverTimings) by name, in
 *                                             milliseconds
 *   "usbSimulator"                            dictionary: "port", the TCP port of a simulated
 *                                             scanner on 127.0.0.1, and "vendorId" and
 *                                             "productId", the ids the simulated USB device
 *                                             presents (integers; the simulated device's own
 *                                             when absent)
 *   "broadcastAddresses"                      list of dotted addresses searched in place of
 *                                             the interfaces' broadcast addresses
 *   "searchPort"                              the UDP port of the search telegram
 *
 * Without the variable the daemon's own values hold.
 */
#ifndef VQ_ZQ_DAEMON_PROGRAM_H
#define VQ_ZQ_DAEMON_PROGRAM_H

#include <cstdint>
#include <optional>
#include <string>

#include "platform/plist.h"
#include "platform/usb_simulated.h"

namespace vq {

/* The environment variable naming the overrides file. */
inline constexpr const char *kDaemonOverridesVariable = "VQ3_DAEMON_OVERRIDES";

/* The simulated USB scanner of an overrides file ("usbSimulator"). */
struct ZQUsbSimulatorSettings {
    uint16_t scannerPort = 0; /* the simulated scanner's TCP port on 127.0.0.1 */
    uint16_t vendorId = platform::usb::kSimulatedVendorId;
    uint16_t productId = platform::usb::kSimulatedProductId;
};

/*
 * runDaemonProgram: the daemon from start to end; returns its exit status: 0, or 1 when the
 * system database cannot be opened (logged "システムデータベースの初期化に失敗").
 *   (1) SIGPIPE is ignored, the log points at "daemon.log", the overrides are applied, the
 *       system database is opened, the USB driver started and the device manager initialised
 *       (the service, the older-device watch and the scanner monitor with its searches). When
 *       the service starts, its requests are served until terminateDaemonProgram; when it does
 *       not (another daemon runs), nothing else is started. Then the USB driver is stopped and
 *       the database closed.
 *   (2) The USB driver serves the ids "usbVendorId" and "usbProductId" of "daemon.settings";
 *       while either is unset it is not started and no scanner is found on USB. Its devices
 *       are the machine's (libusb; a failure to start is logged "USBデバイスの監視開始に失敗"
 *       and the daemon goes on without USB), or the simulated USB scanner of the overrides
 *       (one that cannot reach its scanner is logged "USBシミュレータへの接続に失敗").
 */
int runDaemonProgram();

/*
 * applyDaemonOverrides: applies an overrides dictionary (see above) to ZQDaemonTimings, the
 * USB driver's timings, the network search and the simulated USB scanner.
 *   Returns false, applying nothing, when the value is no dictionary, a key is unknown or a
 *   value is of the wrong type or negative; the reason is logged ("デーモン設定上書きが不正"
 *   with the key).
 */
bool applyDaemonOverrides(const plist::Value &overrides);

/* usbSimulatorSettings: the simulated USB scanner the overrides applied asked for; nothing
 * when none did. */
std::optional<ZQUsbSimulatorSettings> usbSimulatorSettings();

}  // namespace vq

#endif
