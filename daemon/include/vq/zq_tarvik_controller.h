/*
 * vq/zq_tarvik_controller.h: the worker that serves one connected scanner.
 *
 *   Making it         ZQTarvikController (initWithTarvikIF)
 *   Its scanner       tarvikIF, serialNumber, checkContinue
 *   What it knows     authenticated, hasTransferImage
 *   Polling           reloadStatus
 *   Its end           stop, cleanup
 *
 * The device manager makes one controller per arriving scanner (through
 * ZQDaemonFactories::tarvikController) and starts it; its thread serves the scanner while the
 * transport stays connected and ends by itself once it is not. The manager's list refresh reads
 * what the controller knows and asks it for one status poll.
 *
 * Until the scanner's polling is built, the bodies are provisional (daemon/provisional): the
 * thread only waits for the transport to go away, and the controller knows nothing.
 */
#ifndef VQ_ZQ_TARVIK_CONTROLLER_H
#define VQ_ZQ_TARVIK_CONTROLLER_H

#include <memory>
#include <string>

#include "vq/zq_base_tarvik_if.h"
#include "vq/zq_thread.h"

namespace vq {

class ZQTarvikController : public ZQThread {
public:
    /* ZQTarvikController: a controller of the transport, not started. */
    explicit ZQTarvikController(std::shared_ptr<ZQBaseTarvikIF> tarvikIF);

    /* ~ZQTarvikController: stops a thread still running (without disconnecting). */
    ~ZQTarvikController() override;

    /* tarvikIF: the scanner's transport. */
    std::shared_ptr<ZQBaseTarvikIF> tarvikIF() const { return tarvikIF_; }

    /* serialNumber: the transport's serial number. */
    std::string serialNumber() const;

    /* checkContinue: the worker runs and its transport is connected. */
    bool checkContinue() const;

    /* authenticated: the scanner accepted the access pass in the last cycle. */
    virtual bool authenticated() const;

    /* hasTransferImage: the last status reply reported images waiting for transfer. */
    virtual bool hasTransferImage() const;

    /* reloadStatus: one status poll; any thread. */
    virtual void reloadStatus();

    /* stop: cleanup, then stops the thread and waits until it has ended. */
    void stop() override;

    /* cleanup: disconnects the transport. */
    virtual void cleanup();

protected:
    void mainLoop() override;

private:
    std::shared_ptr<ZQBaseTarvikIF> tarvikIF_;
};

}  // namespace vq

#endif
