/*
 * jp_torvane_rvt820_user_client.cpp: the driver's user client.
 *
 *   Life              jp_torvane_RVT820UserClient, initWithTask, start, stop, willTerminate,
 *                     didTerminate, terminate, finalize, free, freeResource
 *   The program       clientClose, clientDied, registerNotificationPort,
 *                     unRegisterNotificationPort
 *   Methods           externalMethod, iMethods, the handlers, handleRequest, openUserClient,
 *                     closeUserClient, deviceCheck
 *
 * The program's release (clientClose, clientDied, or the device's departure through
 * didTerminate) may come while a request of another thread waits for its reply: freeResource
 * first makes that request give up and stops the transfers, then lets the driver go.
 */
#include "jp_torvane_rvt820_user_client.h"

#include "driver_log.h"
#include "rvt820/rvt820_driver.h"

using platform::usb::ExternalMethodDispatch;
using platform::usb::IOLog;
using platform::usb::IOOptionBits;
using platform::usb::IOReturn;
using platform::usb::kIOReturnError;
using platform::usb::kIOReturnNoDevice;
using platform::usb::kIOReturnSuccess;
using platform::usb::kIOReturnUnsupported;
using platform::usb::kIOUCVariableStructureSize;
using platform::usb::Service;
using rvt820::kLogIn;
using rvt820::kLogOut;
using rvt820::kLogStepIn;
using rvt820::kLogStepOut;
using rvt820::kLogTag;
using rvt820::logEnter;
using rvt820::logExit;

namespace {

using Engine = jp_zorvek_Tarvik_Ioctl;
using UserClient = jp_torvane_RVT820UserClient;

// What the handler of a request selector logs and which engine operation it runs.
struct Handler {
    const char *name; /* the entry and exit messages begin with it */
    bool exitMessage; /* whether refused arguments log an exit message */
    // A pointer to a member function, applied to the client's own engine_ by handleRequest, so
    // that one routine serves all fourteen requests.
    IOReturn (Engine::*operation)(const void *, void *, uint32_t, uint32_t);
};

// Indexed by selector, so the order of the rows is fixed. Rows 0 and 1 are empty because open and
// close have handlers of their own and do not pass through handleRequest; calling it with either
// would use a null name and a null operation.
const Handler kHandlers[kTarvikSelectorCount] = {
    {nullptr, false, nullptr},
    {nullptr, false, nullptr},
    {"ConnectRequest", true, &Engine::reqConnection},
    {"AuthenticateAccessPassRequest", false, &Engine::reqAuthenticateAccessPath},
    {"ChangeAccessPassRequest", true, &Engine::reqChangeAccessPath},
    {"ChangeSystemTimeRequest", true, &Engine::reqChangeTime},
    {"ChangeDeviceSettingRequest", true, &Engine::reqChangeTarvikSetting},
    {"ChangeNetworkSettingRequest", true, &Engine::reqChangeNetworkSetting},
    {"GetStatusRequest", true, &Engine::reqGetStatus},
    {"GetErrorLogRequest", true, &Engine::reqGetErrLog},
    {"GetScanImageRequest", true, &Engine::reqGetCardImg},
    {"ReceiveScanImageRequest", true, &Engine::reqRecvImg},
    {"InitializeSettingRequest", true, &Engine::reqInitTarvik},
    {"BeginFirmwareUpdateRequest", true, &Engine::reqStartFWUpdate},
    {"SendFirmwareFileRequest", true, &Engine::reqSendFWFile},
    {"DisconnectRequest", false, &Engine::reqDisconnect},
};

// The cast is unchecked: target must be a pointer to this very class turned into void *, which is
// what externalMethod supplies when its caller gives no target.
UserClient *self(void *target) {
    return static_cast<UserClient *>(target);
}

}  // namespace

// Leaves the structure sizes open in the dispatch table, so that the base class does not insist on
// one fixed size; checkParameter of the engine judges them later, in handleRequest.
constexpr uint32_t kAny = kIOUCVariableStructureSize;

// Row n answers selector n, and each row reads handler, scalar inputs, input structure size,
// scalar outputs, output structure size. No method takes scalars, and the first two take no
// structures either. For example, row 8 is sReqGetStatus, whose handleRequest call leads to the
// GetStatusRequest row of kHandlers and so to reqGetStatus. A new selector needs a row in both
// tables.
const ExternalMethodDispatch jp_torvane_RVT820UserClient::iMethods[16] = {
    {&sOpenUserClient, 0, 0, 0, 0},
    {&sCloseUserClient, 0, 0, 0, 0},
    {&sReqConnection, 0, kAny, 0, kAny},
    {&sReqAuthenticateAccessPath, 0, kAny, 0, kAny},
    {&sReqChangeAccessPath, 0, kAny, 0, kAny},
    {&sReqChangeTime, 0, kAny, 0, kAny},
    {&sReqChangeTarvikSetting, 0, kAny, 0, kAny},
    {&sReqChangeNetworkSetting, 0, kAny, 0, kAny},
    {&sReqGetStatus, 0, kAny, 0, kAny},
    {&sReqGetErrLog, 0, kAny, 0, kAny},
    {&sReqGetCardImg, 0, kAny, 0, kAny},
    {&sReqRecvImg, 0, kAny, 0, kAny},
    {&sReqInitTarvik, 0, kAny, 0, kAny},
    {&sReqStartFWUpdate, 0, kAny, 0, kAny},
    {&sReqSendFWFile, 0, kAny, 0, kAny},
    {&sReqDisconnect, 0, kAny, 0, kAny},
};

/* ---- life ---- */

jp_torvane_RVT820UserClient::jp_torvane_RVT820UserClient()
    : platform::usb::UserClient(rvt820::kUserClientClassName) {}

jp_torvane_RVT820UserClient::~jp_torvane_RVT820UserClient() = default;

bool jp_torvane_RVT820UserClient::initWithTask(platform::usb::Task *owningTask, void *securityID,
                                               uint32_t type,
                                               const platform::usb::Properties *properties) {
    IOLog("%s%s(type %d) Enter.\n", kLogTag, "initWithTask", static_cast<int>(type));
    if (!UserClient::initWithTask(owningTask, securityID, type, properties)) return false;
    // Only the presence of the key counts: whatever value the opener gave it, the client's own
    // property is set to true.
    if (properties != nullptr && properties->count(rvt820::kUserClientClassName) != 0) {
        setProperty(rvt820::kUserClientClassName, true);
    }
    std::lock_guard<std::mutex> hold(lock_);
    // Kept for start, which hands the task to the engine; freeResource clears it again.
    owningTask_ = owningTask;
    notificationPort_ = 0;
    provider_.reset();
    return true;
}

bool jp_torvane_RVT820UserClient::start(Service *provider) {
    logEnter("start", this);
    {
        std::lock_guard<std::mutex> hold(lock_);
        provider_.reset();
    }
    // Set before the first step that can fail, so that a freeResource after a partial start still
    // does its work instead of returning at once.
    resourcesHeld_ = true;
    if (!UserClient::start(provider)) return false;
    std::shared_ptr<jp_torvane_RVT820Driver> driver;
    if (provider != nullptr) {
        // Only this driver class will do as provider, since the client needs its pipes and its
        // client count. A null or foreign provider leaves driver null.
        driver = std::dynamic_pointer_cast<jp_torvane_RVT820Driver>(provider->shared_from_this());
    }
    if (driver == nullptr) {
        IOLog("%sstart(%p) Null Device failure.\n", kLogTag, static_cast<void *>(this));
        return false;
    }
    // Copied out under the lock so that the engine calls below, which include waits, run without
    // holding it.
    platform::usb::Task *task;
    {
        std::lock_guard<std::mutex> hold(lock_);
        provider_ = driver;
        task = owningTask_;
    }
    if (!engine_.initResource()) {
        IOLog("%sstart(%p) Allocate resource failed\n", kLogTag, static_cast<void *>(this));
        return false;
    }
    // The pipes are fetched once, here, and the engine works with these; the getters give null if
    // the driver has been stopped in the meantime.
    if (!engine_.setInfo(driver->bulkInPipe(), driver->bulkOutPipe(), task)) {
        IOLog("%sstart(%p) Set device information failed\n", kLogTag, static_cast<void *>(this));
        return false;
    }
    // Whatever the scanner still had to send is read and thrown away until a wait passes
    // without a wake; a second wait follows when anything came.
    const rvt820::RVT820DriverTimings timings = rvt820::RVT820DriverTimings::current();
    // A read has to be outstanding before the wait, or there would be nothing to catch the
    // leftover data.
    if (engine_.submitBulkIn() != kIOReturnSuccess) return false;
    engine_.waitForReadCompletion(static_cast<uint32_t>(timings.flushWait.count()));
    // One quiet wait is enough: with no stale data the second read is not submitted. If some came,
    // exactly one more read and wait follow, with no loop, so the start takes a bounded number of
    // waits.
    if (engine_.staleDataSeen()) {
        if (engine_.submitBulkIn() != kIOReturnSuccess) return false;
        engine_.waitForReadCompletion(static_cast<uint32_t>(timings.staleFlushWait.count()));
    }
    // Raised only after the last step that can fail, so a client whose start failed does not keep
    // the next program out. countedAsClient_ remembers the raise, so that freeResource lowers the
    // count only for a client that was counted.
    driver->raiseClientCount();
    {
        std::lock_guard<std::mutex> hold(lock_);
        countedAsClient_ = true;
    }
    engine_.setBulkIn();
    logExit("start", this);
    return true;
}

// freeResource finds the driver through provider_ to lower its count and close it, so it has to
// run before this reset.
void jp_torvane_RVT820UserClient::stop(Service *provider) {
    logEnter("stop", this);
    UserClient::stop(provider);
    {
        std::lock_guard<std::mutex> hold(lock_);
        provider_.reset();
    }
    logExit("stop", this);
}

bool jp_torvane_RVT820UserClient::willTerminate(Service *provider, IOOptionBits options) {
    logEnter("willTerminate", this);
    bool result = UserClient::willTerminate(provider, options);
    logExit("willTerminate", this);
    return result;
}

bool jp_torvane_RVT820UserClient::didTerminate(Service *provider, IOOptionBits options,
                                               bool *defer) {
    logEnter("didTerminate", this);
    // The transfers are stopped and the driver let go before the base class handles the
    // termination. After a clientClose this call does nothing, because the resources are already
    // given up.
    freeResource();
    bool result = UserClient::didTerminate(provider, options, defer);
    logExit("didTerminate", this);
    return result;
}

bool jp_torvane_RVT820UserClient::terminate(IOOptionBits options) {
    logEnter("terminate", this);
    bool result = UserClient::terminate(options);
    logExit("terminate", this);
    return result;
}

bool jp_torvane_RVT820UserClient::finalize(IOOptionBits options) {
    logEnter("finalize", this);
    bool result = UserClient::finalize(options);
    logExit("finalize", this);
    return result;
}

void jp_torvane_RVT820UserClient::free() {
    logEnter("free", this);
    UserClient::free();
    logExit("free", this);
}

void jp_torvane_RVT820UserClient::freeResource() {
    // The exchange lets exactly one caller through, even when the program's close and the device's
    // departure arrive together on two threads. start arms it again.
    if (!resourcesHeld_.exchange(false)) return;
    // The order matters: the waiting request is woken first, then the transfers are stopped, and
    // only then is the engine's information freed, which they might still be using.
    engine_.interruptWait();
    engine_.stopTransfer();
    engine_.freeInfo();
    // Takes lock_ itself, so it must be called before the block below locks the same mutex. Its
    // error for a port that was never registered is of no interest here.
    unRegisterNotificationPort();
    std::shared_ptr<jp_torvane_RVT820Driver> driver;
    bool counted;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Empties provider_, so that from now on deviceCheck answers with the no-device code and
        // openUserClient no longer reaches the driver. The local reference keeps the driver alive
        // for the calls below.
        driver = std::move(provider_);
        counted = countedAsClient_;
        countedAsClient_ = false;
        owningTask_ = nullptr;
    }
    if (driver == nullptr) return;
    if (counted) driver->lowerClientCount();
    // The program may have closed the driver already through selector 1, or never opened it, hence
    // the test.
    if (driver->isOpen()) driver->close(this);
}

std::shared_ptr<jp_torvane_RVT820Driver> jp_torvane_RVT820UserClient::provider() const {
    std::lock_guard<std::mutex> hold(lock_);
    return provider_;
}

/* ---- the program ---- */

IOReturn jp_torvane_RVT820UserClient::clientClose() {
    // Resources go first, so a request waiting in another thread is released before termination
    // begins. The didTerminate that may follow finds nothing left to free.
    freeResource();
    terminate();
    return kIOReturnSuccess;
}

IOReturn jp_torvane_RVT820UserClient::clientDied() {
    return UserClient::clientDied();
}

IOReturn jp_torvane_RVT820UserClient::registerNotificationPort(uint32_t port, uint32_t, uint64_t) {
    std::lock_guard<std::mutex> hold(lock_);
    // Zero stands for no port, so one port is held at a time: a second registration is refused,
    // even with the same number, until the first is removed. The type and reference are ignored.
    if (notificationPort_ != 0) {
        IOLog("%sregisterNotificationPort Driver port already registered.\n", kLogTag);
        return kIOReturnError;
    }
    notificationPort_ = port;
    return kIOReturnSuccess;
}

IOReturn jp_torvane_RVT820UserClient::unRegisterNotificationPort() {
    std::lock_guard<std::mutex> hold(lock_);
    // With nothing registered this is an error and changes nothing, so of two calls in a row the
    // second one fails.
    if (notificationPort_ == 0) return kIOReturnError;
    notificationPort_ = 0;
    return kIOReturnSuccess;
}

/* ---- methods ---- */

IOReturn jp_torvane_RVT820UserClient::externalMethod(uint32_t selector, Arguments *arguments,
                                                     const ExternalMethodDispatch *, void *target,
                                                     void *reference) {
    IOLog("%sExternalMethod(Selector No.%02d) Enter.\n", kLogTag, static_cast<int>(selector));
    // This bound protects both tables. iMethods has sixteen rows, so kTarvikSelectorCount must not
    // grow beyond that without new rows.
    if (selector < kTarvikSelectorCount) {
        // The dispatch entry passed by the caller is ignored in favour of the table's own row. The
        // base class then calls the handler with the target, which falls back to this client
        // because the handlers are static and need an object.
        return UserClient::externalMethod(selector, arguments, &iMethods[selector],
                                          target != nullptr ? target : this, reference);
    }
    IOLog("%sUnsupporte Method(Selector No.%02d). returned 0x%x.\n", kLogIn,
          static_cast<int>(selector), kIOReturnUnsupported);
    return kIOReturnUnsupported;
}

IOReturn jp_torvane_RVT820UserClient::handleRequest(uint32_t selector, Arguments *arguments) {
    // There is no range check here: selector must be the constant of one of the engine requests,
    // as the static handlers pass it.
    const Handler &handler = kHandlers[selector];
    IOLog("%s%s Enter.\n", kLogIn, handler.name);
    // The structures and their sizes are checked before the operation sees them, and a refusal is
    // returned as it is without running the request.
    IOReturn result =
        engine_.checkParameter(arguments->structureInput, arguments->structureOutput,
                               arguments->structureInputSize, arguments->structureOutputSize);
    if (result != kIOReturnSuccess) {
        // The flag is false for AuthenticateAccessPassRequest and DisconnectRequest, so refused
        // arguments leave only an entry line for these two. It has no bearing on a request that
        // does run.
        if (handler.exitMessage) IOLog("%s%s Exit.(0x%x)\n", kLogOut, handler.name, result);
        return result;
    }
    return (engine_.*handler.operation)(arguments->structureInput, arguments->structureOutput,
                                        arguments->structureInputSize,
                                        arguments->structureOutputSize);
}

IOReturn jp_torvane_RVT820UserClient::deviceCheck() {
    IOLog("%sDeviceCheck Enter.\n", kLogStepIn);
    // A copy of the reference, so the driver cannot vanish between the null test and the
    // isInactive call even if freeResource runs in another thread.
    std::shared_ptr<jp_torvane_RVT820Driver> driver = provider();
    if (driver != nullptr && !driver->isInactive()) {
        IOLog("%sDeviceCheck Exit.(0x%x)\n", kLogStepOut, 0);
        return kIOReturnSuccess;
    }
    IOLog("%sDeviceCheck Failed. Device not attached.(0x%x)\n", kLogStepOut, kIOReturnNoDevice);
    return kIOReturnNoDevice;
}

IOReturn jp_torvane_RVT820UserClient::openUserClient() {
    IOLog("%sTarvikUserClientOpen Enter.\n", kLogIn);
    IOReturn result = deviceCheck();
    if (result == kIOReturnSuccess) {
        // Fetched anew and tested again, because freeResource may have emptied provider_ since
        // deviceCheck looked.
        std::shared_ptr<jp_torvane_RVT820Driver> driver = provider();
        if (driver != nullptr) driver->open(this);
    }
    IOLog("%sTarvikUserClientOpen Exit.(0x%x)\n", kLogOut, result);
    return result;
}

IOReturn jp_torvane_RVT820UserClient::closeUserClient() {
    IOLog("%sTarvikUserClientClose Enter.\n", kLogIn);
    std::shared_ptr<jp_torvane_RVT820Driver> driver = provider();
    // Gives up only the program's opening of the driver. The engine, the transfers and the client
    // count stay as they are, so the client still keeps others out until freeResource. Closing
    // when nothing is open also counts as success.
    if (driver != nullptr && driver->isOpen()) driver->close(this);
    IOLog("%sTarvikUserClientClose Exit.(0x%x)\n", kLogOut, 0);
    return kIOReturnSuccess;
}

// Selectors 0 and 1 carry no structures, so the arguments are not looked at.
IOReturn jp_torvane_RVT820UserClient::sOpenUserClient(void *target, void *, Arguments *) {
    return self(target)->openUserClient();
}

IOReturn jp_torvane_RVT820UserClient::sCloseUserClient(void *target, void *, Arguments *) {
    return self(target)->closeUserClient();
}

// The constant given here, not anything in the arguments, picks the row of kHandlers. Each handler
// below must therefore name the selector whose iMethods row points to it, or the program would get
// another request's operation.
IOReturn jp_torvane_RVT820UserClient::sReqConnection(void *target, void *, Arguments *arguments) {
    return self(target)->handleRequest(kTarvikConnect, arguments);
}

IOReturn jp_torvane_RVT820UserClient::sReqAuthenticateAccessPath(void *target, void *,
                                                                 Arguments *arguments) {
    return self(target)->handleRequest(kTarvikAuthenticateAccessPass, arguments);
}

IOReturn jp_torvane_RVT820UserClient::sReqChangeAccessPath(void *target, void *,
                                                           Arguments *arguments) {
    return self(target)->handleRequest(kTarvikChangeAccessPass, arguments);
}

IOReturn jp_torvane_RVT820UserClient::sReqChangeTime(void *target, void *, Arguments *arguments) {
    return self(target)->handleRequest(kTarvikChangeSystemTime, arguments);
}

IOReturn jp_torvane_RVT820UserClient::sReqChangeTarvikSetting(void *target, void *,
                                                              Arguments *arguments) {
    return self(target)->handleRequest(kTarvikChangeDeviceSetting, arguments);
}

IOReturn jp_torvane_RVT820UserClient::sReqChangeNetworkSetting(void *target, void *,
                                                               Arguments *arguments) {
    return self(target)->handleRequest(kTarvikChangeNetworkSetting, arguments);
}

IOReturn jp_torvane_RVT820UserClient::sReqGetStatus(void *target, void *, Arguments *arguments) {
    return self(target)->handleRequest(kTarvikGetStatus, arguments);
}

IOReturn jp_torvane_RVT820UserClient::sReqGetErrLog(void *target, void *, Arguments *arguments) {
    return self(target)->handleRequest(kTarvikGetErrorLog, arguments);
}

// The handler and the engine operation say CardImg where the constant and the log say ScanImage;
// all of them belong to row 10.
IOReturn jp_torvane_RVT820UserClient::sReqGetCardImg(void *target, void *, Arguments *arguments) {
    return self(target)->handleRequest(kTarvikGetScanImage, arguments);
}

IOReturn jp_torvane_RVT820UserClient::sReqRecvImg(void *target, void *, Arguments *arguments) {
    return self(target)->handleRequest(kTarvikReceiveScanImage, arguments);
}

IOReturn jp_torvane_RVT820UserClient::sReqInitTarvik(void *target, void *, Arguments *arguments) {
    return self(target)->handleRequest(kTarvikInitializeSetting, arguments);
}

IOReturn jp_torvane_RVT820UserClient::sReqStartFWUpdate(void *target, void *,
                                                        Arguments *arguments) {
    return self(target)->handleRequest(kTarvikBeginFirmwareUpdate, arguments);
}

IOReturn jp_torvane_RVT820UserClient::sReqSendFWFile(void *target, void *, Arguments *arguments) {
    return self(target)->handleRequest(kTarvikSendFirmwareFile, arguments);
}

// The last row, selector 15. It ends only the engine's connection request; the driver stays open
// and the client counted until closeUserClient and freeResource do their parts.
IOReturn jp_torvane_RVT820UserClient::sReqDisconnect(void *target, void *, Arguments *arguments) {
    return self(target)->handleRequest(kTarvikDisconnect, arguments);
}
