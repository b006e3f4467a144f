/*
 * vq/zq_tarvik_controller.h: the worker that serves one connected scanner.
 *
 *   Status codes      kTarvikStatusNotKnown, kTarvikStatusRefused, kTarvikStatusReady,
 *                     kTarvikStatusScanning (the troubles 6 to 13 are vq/telegram.h's)
 *   Making it         ZQTarvikController (initWithTarvikIF)
 *   Its scanner       tarvikIF, serialNumber, deviceData, checkContinue, getDeviceManagementData
 *   What it knows     tarvikStatus, changeTarvikStatus, authenticated, setAuthenticated,
 *                     hasTransferImage, setHasTransferImage
 *   Authentication    authAccessPass, ZQAuthAccessPassController
 *   Polling           reloadStatus, getStatus, getTroubleDetailStatus, createTarvikErrorList,
 *                     onTrouble, onRunning, onDetectData
 *   Its end           stop, cleanup
 *
 * The device manager makes one controller per arriving scanner (ZQDaemonFactories) and starts
 * it. Its thread polls the scanner while the transport stays connected: each cycle reads the
 * scanner's record from the system database, authenticates while the status is 0 or 1, reads
 * the status (turning its trouble flags into the scanner device monitor's trouble list and
 * noticing newly scanned images), and every tenth authenticated cycle copies a name changed on
 * the scanner into the database; then it waits about 10 s (3 s over USB, ZQDaemonTimings). It
 * ends by itself when the transport goes away or the record is deleted (disconnecting the
 * scanner then), and stop ends it within one step of the wait.
 *
 * Locks: each cycle and each status poll hold the controller's own re-entrant lock (first in
 * the order controller, transport, scanner device monitor, device manager); the wait does not.
 * The flags and the status are readable from any thread.
 */
#ifndef VQ_ZQ_TARVIK_CONTROLLER_H
#define VQ_ZQ_TARVIK_CONTROLLER_H

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/guarded.h"
#include "vq/telegram.h"
#include "vq/zq_base_tarvik_if.h"
#include "vq/zq_device_management.h"
#include "vq/zq_thread.h"

namespace vq {

/* The controller's own status codes (tarvikStatus); 6 to 13 are the trouble codes. */
inline constexpr int32_t kTarvikStatusNotKnown = 0; /* new, after a failed cycle, or unknown */
inline constexpr int32_t kTarvikStatusRefused = 1;  /* the access pass was refused */
inline constexpr int32_t kTarvikStatusReady = 2;
inline constexpr int32_t kTarvikStatusScanning = 3;

/* Results of an authentication step. */
inline constexpr int32_t kAuthAccepted = 1;
inline constexpr int32_t kAuthRefused = 2; /* refused, or no answer */
inline constexpr int32_t kAuthSkipped = 3; /* the scanner was found to accept it before */

class ZQTarvikController : public ZQThread {
public:
    /* ZQTarvikController: a controller of the transport, not started; status 0, the name
     * check due in 10 cycles. */
    explicit ZQTarvikController(std::shared_ptr<ZQBaseTarvikIF> tarvikIF);

    /* ~ZQTarvikController: stops a thread still running (without disconnecting). */
    ~ZQTarvikController() override;

    /* tarvikIF: the scanner's transport. */
    std::shared_ptr<ZQBaseTarvikIF> tarvikIF() const { return tarvikIF_; }

    /* serialNumber: the transport's serial number. */
    std::string serialNumber() const;

    /* deviceData: the scanner's record as read in the current (or last) cycle; null before. */
    std::shared_ptr<ZQDeviceManagementData> deviceData() const { return deviceData_.get(); }

    /* checkContinue: the worker runs and its transport is connected. */
    bool checkContinue() const;

    /* getDeviceManagementData: the scanner's record in the system database, nothing when it
     * is not registered. Database failures raise ZQException. */
    std::optional<ZQDeviceManagementData> getDeviceManagementData() const;

    /* tarvikStatus: the status code (0 to 3, or a trouble code 6 to 13). */
    int32_t tarvikStatus() const { return tarvikStatus_; }

    /* changeTarvikStatus: stores the code; true when it differs from the one before. */
    bool changeTarvikStatus(int32_t status);

    /* authenticated: the scanner accepted the access pass in the last cycle. */
    virtual bool authenticated() const;

    /* setAuthenticated: stores the flag; a change sets the device manager's change flag. */
    void setAuthenticated(bool authenticated);

    /* hasTransferImage: the last status reply reported images waiting for transfer. */
    virtual bool hasTransferImage() const;
    void setHasTransferImage(bool hasTransferImage) { hasTransferImage_ = hasTransferImage; }

    /*
     * authAccessPass: the authentication step of a cycle.
     *   Returns kAuthSkipped while the status is above 1; otherwise the result of a
     *   ZQAuthAccessPassController for this controller (kAuthAccepted or kAuthRefused).
     */
    int32_t authAccessPass();

    /*
     * reloadStatus: one status poll (any thread; nothing unless authenticated).
     *   (1) No usable reply (none, or its result is not 0): nothing changes. Results 102 and
     *       103 disconnect the scanner first.
     *   (2) The reply's transfer flag against the controller's: a rise gives onDetectData(true),
     *       a fall onDetectData(false).
     *   (3) The trouble code of the reply becomes the status when it differs from the status;
     *       otherwise the status becomes 3 when the scanner runs (then onRunning), else 2. So a
     *       lasting trouble shows on every other poll, and a running scanner alternates 2 and 3.
     *   (4) The trouble list of the reply goes to the scanner device monitor every time.
     *   Raises ZQException code 13 when the transport is not connected.
     */
    virtual void reloadStatus();

    /* getStatus: reply 14 when one came with result 0; null otherwise (results 102 and 103
     * disconnect the scanner). */
    std::shared_ptr<ZQXR14GetStatusResponseTelegram> getStatus();

    /*
     * getTroubleDetailStatus: the one status code of a reply: 2 without error detail;
     * otherwise the first flag set of cover open 8, missed feed 11, card remaining 9, size
     * error 10, lamp 13, box full 6, no box 7, memory full 12; 0 when none is set.
     */
    static int32_t getTroubleDetailStatus(const ZQXR14GetStatusResponseTelegram &reply);

    /*
     * createTarvikErrorList: one trouble record per flag set in the reply (error detail or
     * not), in the order 8, 11, 10, 9, 13, 6, 7, 12; serial number, address and link are
     * filled in by the scanner device monitor.
     */
    static std::vector<ZQTarvikErrorData> createTarvikErrorList(
        const ZQXR14GetStatusResponseTelegram &reply);

    /* onTrouble: hands the list to the scanner device monitor (onErrorStateChanged). */
    void onTrouble(std::vector<ZQTarvikErrorData> errorList);

    /*
     * onDetectData: images arrived on the scanner (true) or were all transferred (false).
     *   (1) On arrival the scanner's auto-save settings (ZQDaemonSettings) are read; when they
     *       are edited, auto-save is on and auto-start is on, the desktop application is
     *       started for the serial number (ZQDeviceManager::launchApplication).
     *   (2) Either way the device manager's change flag is set.
     */
    void onDetectData(bool detected);

    /* stop: cleanup, then stops the thread and waits until it has ended. */
    void stop() override;

    /* cleanup: disconnects the transport. */
    virtual void cleanup();

protected:
    /* mainLoop: the polling loop; cleanup when it ends. */
    void mainLoop() override;

    /* sleep: the wait between cycles, in steps; it ends after the step in which the worker
     * was stopped or the transport went away. */
    void sleep();

    /* onRunning: called when a poll finds the scanner running; nothing here. */
    virtual void onRunning();

private:
    // One cycle from the record read on (the lock held); false when the loop must end.
    bool cycle();
    // Every tenth authenticated cycle: the name the scanner holds into the record.
    void checkDeviceName(ZQDeviceManagementData &record);

    std::shared_ptr<ZQBaseTarvikIF> tarvikIF_;
    std::atomic<int32_t> tarvikStatus_{kTarvikStatusNotKnown};
    platform::Guarded<std::shared_ptr<ZQDeviceManagementData>> deviceData_;
    int64_t countDown_ = 10;
    std::atomic<bool> authenticated_{false};
    std::atomic<bool> hasTransferImage_{false};
    // The controller's lock: a cycle from the record read to its end, and every status poll.
    std::recursive_mutex cycleLock_;
};

/*
 * ZQAuthAccessPassController: one authentication of a controller's scanner.
 *   execute first offers the empty access pass. A scanner that takes it has none: a stored
 *   pass is cleared in the controller's record and in the system database. Otherwise the
 *   stored pass is offered, unless there is none. Returns kAuthAccepted, or kAuthRefused (also
 *   when no reply came or an exception was raised, which is logged as "アクセスパス認証失敗").
 */
class ZQAuthAccessPassController {
public:
    explicit ZQAuthAccessPassController(ZQTarvikController &tarvikController)
        : tarvikController_(tarvikController) {}
    int32_t execute();

private:
    ZQTarvikController &tarvikController_;
};

}  // namespace vq

#endif
