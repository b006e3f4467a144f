/*
 * jp_torvane_rvt820_user_client.h: the driver's user client (private to the driver).
 *
 *   jp_torvane_RVT820UserClient: initWithTask, start, stop, externalMethod, clientClose,
 *   clientDied, didTerminate, willTerminate, terminate, finalize, free,
 *   registerNotificationPort, unRegisterNotificationPort, openUserClient, closeUserClient,
 *   deviceCheck, freeResource; the sixteen method handlers sOpenUserClient ...
 *   sReqDisconnect
 *
 * Made by the driver for the one program that opens it. It holds the request engine, drains
 * the scanner's stale input when it starts, and hands each of the sixteen selectors to its
 * handler: 0 and 1 open and close the driver for the program, 2 to 15 check their structures
 * and run one request of the engine (11 sends nothing).
 */
#ifndef RVT820_JP_TORVANE_RVT820_USER_CLIENT_H
#define RVT820_JP_TORVANE_RVT820_USER_CLIENT_H

#include <atomic>
#include <memory>
#include <mutex>

#include "jp_torvane_rvt820_driver.h"
#include "jp_zorvek_tarvik_ioctl.h"
#include "platform/usb.h"

class jp_torvane_RVT820UserClient : public platform::usb::UserClient {
public:
    using IOReturn = platform::usb::IOReturn;
    using Arguments = platform::usb::ExternalMethodArguments;
    using Service = platform::usb::Service;

    jp_torvane_RVT820UserClient();
    ~jp_torvane_RVT820UserClient() override;

    void free() override;
    bool willTerminate(Service *provider, platform::usb::IOOptionBits options) override;
    bool didTerminate(Service *provider, platform::usb::IOOptionBits options, bool *defer) override;
    bool start(Service *provider) override;
    void stop(Service *provider) override;
    bool terminate(platform::usb::IOOptionBits options = 0) override;
    bool finalize(platform::usb::IOOptionBits options) override;
    IOReturn externalMethod(uint32_t selector, Arguments *arguments,
                            const platform::usb::ExternalMethodDispatch *dispatch, void *target,
                            void *reference) override;
    IOReturn registerNotificationPort(uint32_t port, uint32_t type, uint64_t reference) override;
    bool initWithTask(platform::usb::Task *owningTask, void *securityID, uint32_t type,
                      const platform::usb::Properties *properties) override;
    IOReturn clientClose() override;
    IOReturn clientDied() override;

    IOReturn unRegisterNotificationPort();
    IOReturn deviceCheck();
    IOReturn openUserClient();
    IOReturn closeUserClient();
    /* freeResource: once: the engine's transfers stop (a waiting request gives up), the
     * driver is released for the next program. */
    void freeResource();

    static IOReturn sOpenUserClient(void *target, void *reference, Arguments *arguments);
    static IOReturn sCloseUserClient(void *target, void *reference, Arguments *arguments);
    static IOReturn sReqConnection(void *target, void *reference, Arguments *arguments);
    static IOReturn sReqAuthenticateAccessPath(void *target, void *reference, Arguments *arguments);
    static IOReturn sReqChangeAccessPath(void *target, void *reference, Arguments *arguments);
    static IOReturn sReqChangeTime(void *target, void *reference, Arguments *arguments);
    static IOReturn sReqChangeTarvikSetting(void *target, void *reference, Arguments *arguments);
    static IOReturn sReqChangeNetworkSetting(void *target, void *reference, Arguments *arguments);
    static IOReturn sReqGetStatus(void *target, void *reference, Arguments *arguments);
    static IOReturn sReqGetErrLog(void *target, void *reference, Arguments *arguments);
    static IOReturn sReqGetCardImg(void *target, void *reference, Arguments *arguments);
    static IOReturn sReqRecvImg(void *target, void *reference, Arguments *arguments);
    static IOReturn sReqInitTarvik(void *target, void *reference, Arguments *arguments);
    static IOReturn sReqStartFWUpdate(void *target, void *reference, Arguments *arguments);
    static IOReturn sReqSendFWFile(void *target, void *reference, Arguments *arguments);
    static IOReturn sReqDisconnect(void *target, void *reference, Arguments *arguments);

    /* The engine and the driver this client serves (for tests). */
    jp_zorvek_Tarvik_Ioctl &engine() { return engine_; }
    std::shared_ptr<jp_torvane_RVT820Driver> provider() const;

private:
    IOReturn handleRequest(uint32_t selector, Arguments *arguments);

    static const platform::usb::ExternalMethodDispatch iMethods[16];

    mutable std::mutex lock_;
    uint32_t notificationPort_ = 0;
    platform::usb::Task *owningTask_ = nullptr;
    std::atomic<bool> resourcesHeld_{false};
    bool countedAsClient_ = false;
    std::shared_ptr<jp_torvane_RVT820Driver> provider_;
    jp_zorvek_Tarvik_Ioctl engine_;
};

#endif
