/*
 * vq/zq_tarvik_usb_search_thread.h: finding the scanner attached by USB.
 *
 *   The worker        ZQTarvikUsbSearchThread: instance, mainLoop, stop
 *   One attempt       searchByUsbIF
 *   Its transport     usbIf
 *
 * A scanner on USB is found by trying to connect it: about every 5 s (ZQDaemonTimings::usb)
 * the worker connects its USB transport when it is not connected, and hands a transport that
 * connected to the scanner device monitor, whatever the connect reply's response code. At most
 * one USB scanner is served at a time (the driver takes one program). Each attempt after a
 * disconnection uses a new transport, so a controller still polling the old one sees it gone.
 *
 * The scanner device monitor starts the worker when it initialises and stops it when it
 * terminates (ZQDaemonFactories::usbSearch). stop disconnects the transport, then waits for
 * the loop, which disconnects it again at its end: a scanner connected by an attempt under way
 * is released too.
 */
#ifndef VQ_ZQ_TARVIK_USB_SEARCH_THREAD_H
#define VQ_ZQ_TARVIK_USB_SEARCH_THREAD_H

#include <memory>

#include "platform/guarded.h"
#include "vq/zq_tarvik_usb_if.h"
#include "vq/zq_thread.h"

namespace vq {

class ZQTarvikUsbSearchThread : public ZQThread {
public:
    /* instance: the daemon's USB search, made on the first call (under a lock). */
    static ZQTarvikUsbSearchThread &instance();

    /* ZQTarvikUsbSearchThread: a search not started, without a transport (a test's own). */
    ZQTarvikUsbSearchThread() = default;
    ~ZQTarvikUsbSearchThread() override;

    /*
     * searchByUsbIF: one connect attempt, on the caller's thread.
     *   (1) Nothing while the transport is connected. Otherwise a new transport connects; with
     *       a reply it takes the reply's device name and goes to the scanner device monitor
     *       (onConnected).
     *   (2) An exception is logged ("USB接続処理で例外発生") and the transport disconnected.
     */
    void searchByUsbIF();

    /* stop: disconnects the transport (ignoring failures), then stops the worker as
     * ZQThread::stop does. */
    void stop() override;

    /* usbIf: the transport of the latest attempt; null before the first. */
    std::shared_ptr<ZQTarvikUsbIF> usbIf() const { return usbIf_.get(); }

protected:
    /* mainLoop: an attempt, then the wait, while running; at the end the transport is
     * disconnected (a failure logged "Tarvik探索スレッドの終了に失敗"). */
    void mainLoop() override;

private:
    platform::Guarded<std::shared_ptr<ZQTarvikUsbIF>> usbIf_;
};

}  // namespace vq

#endif
