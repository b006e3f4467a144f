/*
 * zq_daemon_ipc_client.cpp: the calls of the daemon's service.
 *
 *   Any operation     ZQDaemonIpcClient::call
 *   Result shapes     telegramCall, devicesCall
 *   The operations    one method each, in the order of the server's class
 */
#include "vq/zq_daemon_ipc_client.h"

#include "platform/ipc.h"
#include "vq/zq_daemon_operations.h"

namespace vq {

// Every operation below goes through here. An empty return means that the daemon answered without
// a result, or ended as asked; all failures leave as exceptions.
std::optional<plist::Value> ZQDaemonIpcClient::call(const std::string &selector,
                                                    const plist::Array &arguments) const {
    // The selector and its arguments are checked before anything is sent, so a mistake in the
    // caller fails at once and does not cost a trip to the daemon or a wait for the timeout.
    const ZQDaemonOperation *operation = findDaemonOperation(selector);
    if (operation == nullptr) throw ZQDaemonIpcError("unknown operation " + selector);
    if (!argumentsMatch(*operation, arguments)) {
        throw ZQDaemonIpcError("wrong arguments for " + selector);
    }
    std::optional<plist::Value> reply;
    try {
        // The message is an array of two: the selector, then all arguments as one inner array,
        // which stays in place even when it is empty.
        reply = platform::ipc::call(serviceName_, {selector, arguments}, replyTimeout_);
    } catch (const platform::ipc::Error &failure) {
        // Transport errors are turned into the client's own type, so callers need not know the
        // platform layer.
        throw ZQDaemonIpcError(failure.what());
    }
    // A daemon told to end may be gone before it answers. For this one operation a missing reply
    // counts as success; for the others it is an error.
    const bool ends = selector == "terminateDaemonProgram";
    if (!reply) {
        if (ends) return std::nullopt;
        throw ZQDaemonIpcError("the daemon ended " + selector + " without a reply");
    }
    // The exception is looked at before the failure text and the result, so it wins if a reply
    // holds more than one of them. An entry that is not a dictionary is passed over and the later
    // checks decide.
    if (const plist::Value *exception = reply->get(ZQIpcReply::exception)) {
        // Rebuilt and thrown here, the daemon's exception reaches the caller with its code,
        // message, appendix and detail, as a ZQException and not as a ZQDaemonIpcError.
        if (exception->dict() != nullptr) throw exceptionFromDictionary(*exception->dict());
    }
    if (const plist::Value *failure = reply->get(ZQIpcReply::failure)) {
        // A failure without text still throws, with a message made from the selector, such as
        // "getStatus: failed".
        throw ZQDaemonIpcError(failure->string() != nullptr ? *failure->string()
                                                            : selector + " failed");
    }
    if (reply->dict() == nullptr) throw ZQDaemonIpcError("broken reply to " + selector);
    const plist::Value *result = reply->get(ZQIpcReply::result);
    // No result is a normal answer, as for operations that return nothing. Callers that need one
    // decide for themselves what its absence means.
    if (result == nullptr) return std::nullopt;
    return *result;
}

// Null means that the daemon answered without a result, so callers have to test the pointer. A
// result that is present but unusable throws instead.
template <typename Reply>
std::shared_ptr<Reply> ZQDaemonIpcClient::telegramCall(const std::string &selector,
                                                       const plist::Array &arguments) const {
    std::optional<plist::Value> result = call(selector, arguments);
    if (!result) return nullptr;
    if (result->dict() == nullptr) throw ZQDaemonIpcError("broken result of " + selector);
    // The class comes from the command number in the dictionary and not from Reply. The cast
    // catches a mismatch, such as a reply numbered 10 to getStatus:, and an unknown number, which
    // gives null, ends in the same error.
    auto reply = std::dynamic_pointer_cast<Reply>(telegramFromDictionary(*result->dict()));
    if (!reply) throw ZQDaemonIpcError("unexpected reply class from " + selector);
    return reply;
}

// More lenient than telegramCall: a missing result or one that is not an array gives an empty
// list, so callers cannot tell that case from a daemon without devices.
std::vector<ZQDeviceManagementData> ZQDaemonIpcClient::devicesCall(
    const std::string &selector) const {
    std::optional<plist::Value> result = call(selector, {});
    std::vector<ZQDeviceManagementData> devices;
    if (!result || result->array() == nullptr) return devices;
    for (const plist::Value &entry : *result->array()) {
        // Entries that are not dictionaries are left out and the rest of the list is kept.
        if (entry.dict() != nullptr) {
            devices.push_back(ZQDeviceManagementData::fromDictionary(*entry.dict()));
        }
    }
    return devices;
}

void ZQDaemonIpcClient::ejectDevice(const std::string &serial) const {
    // The result is ignored here and in the other void methods, but call still throws if the
    // operation failed.
    call("ejectDevice:", {serial});
}

ZQTarvikAutoSaveSettingsData ZQDaemonIpcClient::getTarvikAutoSaveSettings(
    const std::string &serial) const {
    std::optional<plist::Value> result = call("getTarvikAutoSaveSettings:", {serial});
    // A missing result and a line that cannot be read both leave this empty and end in the same
    // error.
    std::optional<ZQTarvikAutoSaveSettingsData> settings =
        result ? autoSaveSettingsFromValue(*result) : std::nullopt;
    // Returning defaults here would look like real settings, and a caller could store them over
    // the scanner's own.
    if (!settings) throw ZQDaemonIpcError("broken auto-save settings from the daemon");
    return *settings;
}

void ZQDaemonIpcClient::setTarvikAutoSaveSettings(
    const std::string &serial, const ZQTarvikAutoSaveSettingsData &settingsData) const {
    // The settings travel as one line of text, so the operation has two arguments however many
    // settings there are.
    call("setTarvikAutoSaveSettings:settingsData:",
         {serial, autoSaveSettingsToValue(settingsData)});
}

std::vector<ZQDeviceManagementData> ZQDaemonIpcClient::listDevices() const {
    return devicesCall("listDevices");
}

void ZQDaemonIpcClient::reloadDeviceList() const {
    call("reloadDeviceList", {});
}

bool ZQDaemonIpcClient::deviceListChanged() const {
    std::optional<plist::Value> result = call("deviceListChanged", {});
    // The pointer shows whether the result is a boolean, and its target is the answer. A missing
    // result or one of another type counts as unchanged.
    return result && result->boolean() != nullptr && *result->boolean();
}

std::shared_ptr<ZQXR04AuthAccessPassResponseTelegram> ZQDaemonIpcClient::authAccessPass(
    const std::string &serial, const std::string &accessPass) const {
    return telegramCall<ZQXR04AuthAccessPassResponseTelegram>("authAccessPass:accessPass:",
                                                              {serial, accessPass});
}

std::shared_ptr<ZQXR06ChangeAccessPassResponseTelegram> ZQDaemonIpcClient::changeAccessPass(
    const std::string &serial, const std::string &accessPass) const {
    return telegramCall<ZQXR06ChangeAccessPassResponseTelegram>("changeAccessPass:accessPass:",
                                                                {serial, accessPass});
}

std::shared_ptr<ZQXR08ChangeSystemTimeResponseTelegram> ZQDaemonIpcClient::changeSystemTime(
    const std::string &serial, Date systemTime) const {
    // The time is passed as a date value; formatting it as text first would fail the check of the
    // arguments.
    return telegramCall<ZQXR08ChangeSystemTimeResponseTelegram>("changeSystemTime:systemTime:",
                                                                {serial, systemTime});
}

std::shared_ptr<ZQXR10ChangeDeviceSettingsResponseTelegram> ZQDaemonIpcClient::getDeviceSettings(
    const std::string &serial) const {
    // Reading the settings and changing the name, the save count or the feed counter all give the
    // same reply class, so each of them returns the settings as a whole.
    return telegramCall<ZQXR10ChangeDeviceSettingsResponseTelegram>("getDeviceSettings:", {serial});
}

std::shared_ptr<ZQXR10ChangeDeviceSettingsResponseTelegram> ZQDaemonIpcClient::changeDeviceName(
    const std::string &serial, const std::string &deviceName) const {
    return telegramCall<ZQXR10ChangeDeviceSettingsResponseTelegram>("changeDeviceName:deviceName:",
                                                                    {serial, deviceName});
}

std::shared_ptr<ZQXR10ChangeDeviceSettingsResponseTelegram> ZQDaemonIpcClient::changeDataSaveCount(
    const std::string &serial, int64_t dataSaveCount) const {
    // The count has to stay an integer value, since the argument check compares kinds and converts
    // nothing.
    return telegramCall<ZQXR10ChangeDeviceSettingsResponseTelegram>(
        "changeDataSaveCount:dataSaveCount:", {serial, dataSaveCount});
}

std::shared_ptr<ZQXR10ChangeDeviceSettingsResponseTelegram> ZQDaemonIpcClient::changeFeedCounter(
    const std::string &serial, int64_t feedCounter) const {
    return telegramCall<ZQXR10ChangeDeviceSettingsResponseTelegram>(
        "changeFeedCounter:feedCounter:", {serial, feedCounter});
}

std::shared_ptr<ZQXR12ChangeNetworkSettingsResponseTelegram> ZQDaemonIpcClient::getNetworkSettings(
    const std::string &serial) const {
    // The reply class is shared with enableNetworkSettings, so the class check in telegramCall
    // cannot tell the two apart; the selector alone does.
    return telegramCall<ZQXR12ChangeNetworkSettingsResponseTelegram>("getNetworkSettings:",
                                                                     {serial});
}

std::shared_ptr<ZQXR12ChangeNetworkSettingsResponseTelegram>
ZQDaemonIpcClient::enableNetworkSettings(const std::string &serial, int64_t tcpPortNumber,
                                         const std::string &ipAddress,
                                         const std::string &subnetMask,
                                         const std::string &defaultGateway) const {
    // Five colons, five arguments in the same order. The address, mask and gateway are all
    // strings, so exchanging them would pass the argument check unnoticed.
    return telegramCall<ZQXR12ChangeNetworkSettingsResponseTelegram>(
        "enableNetworkSettings:tcpPortNumber:ipAddress:subnetMask:defaultGateway:",
        {serial, tcpPortNumber, ipAddress, subnetMask, defaultGateway});
}

std::shared_ptr<ZQXR14GetStatusResponseTelegram> ZQDaemonIpcClient::getStatus(
    const std::string &serial) const {
    return telegramCall<ZQXR14GetStatusResponseTelegram>("getStatus:", {serial});
}

std::shared_ptr<ZQXR16GetErrorLogResponseTelegram> ZQDaemonIpcClient::getErrorLog(
    const std::string &serial) const {
    return telegramCall<ZQXR16GetErrorLogResponseTelegram>("getErrorLog:", {serial});
}

std::shared_ptr<ZQXR18GetNameCardImageResponseTelegram> ZQDaemonIpcClient::getNameCardImage(
    const std::string &serial, int64_t getMethod, int64_t index) const {
    // Both numbers are integers, so the check cannot notice if they are exchanged; their order has
    // to follow the selector.
    return telegramCall<ZQXR18GetNameCardImageResponseTelegram>("getNameCardImage:getMethod:index:",
                                                                {serial, getMethod, index});
}

std::shared_ptr<ZQXR25InitializeDeviceResponseTelegram> ZQDaemonIpcClient::initializeDevice(
    const std::string &serial) const {
    return telegramCall<ZQXR25InitializeDeviceResponseTelegram>("initializeDevice:", {serial});
}

std::shared_ptr<ZQXR25InitializeDeviceResponseTelegram> ZQDaemonIpcClient::forceInitialize(
    const std::string &serial) const {
    // Same argument and reply class as initializeDevice; the selector is the sole difference
    // between the two calls.
    return telegramCall<ZQXR25InitializeDeviceResponseTelegram>("forceInitialize:", {serial});
}

std::shared_ptr<ZQXR27StartFirmwareUpdateResponseTelegram> ZQDaemonIpcClient::startFirmwareUpdate(
    const std::string &serial) const {
    return telegramCall<ZQXR27StartFirmwareUpdateResponseTelegram>("startFirmwareUpdate:",
                                                                   {serial});
}

std::shared_ptr<ZQXR29SendFirmwareFileResponseTelegram> ZQDaemonIpcClient::sendFirmwareFile(
    const std::string &serial, const std::string &filePath) const {
    // Just the path is sent. The file is neither opened nor checked on this side.
    return telegramCall<ZQXR29SendFirmwareFileResponseTelegram>("sendFirmwareFile:filePath:",
                                                                {serial, filePath});
}

void ZQDaemonIpcClient::terminateDaemonProgram() const {
    // This text has to stay equal to the one compared in call, or a daemon that ends without
    // answering would be reported as an error.
    call("terminateDaemonProgram", {});
}

std::vector<ZQTarvikErrorData> ZQDaemonIpcClient::tarvikErrorList() const {
    std::optional<plist::Value> result = call("tarvikErrorList", {});
    std::vector<ZQTarvikErrorData> errors;
    // As in devicesCall, an unusable result gives an empty list and entries of the wrong type are
    // skipped.
    if (!result || result->array() == nullptr) return errors;
    for (const plist::Value &entry : *result->array()) {
        if (entry.dict() != nullptr) errors.push_back(errorDataFromDictionary(*entry.dict()));
    }
    return errors;
}

void ZQDaemonIpcClient::broadcastRequest() const {
    // Nothing is returned here; the devices found are asked for separately with
    // getUdpBroadcastResult.
    call("broadcastRequest", {});
}

std::vector<ZQDeviceManagementData> ZQDaemonIpcClient::getUdpBroadcastResult() const {
    return devicesCall("getUdpBroadcastResult");
}

std::shared_ptr<ZQXR02ConnectResponseTelegram> ZQDaemonIpcClient::connectDeviceManually(
    const std::string &ipAddress, int64_t portNumber, bool keepConnection) const {
    // The scanner is named by address and port, as its serial number first becomes known from the
    // reply. The last argument has to remain a boolean, because an integer 1 is refused.
    return telegramCall<ZQXR02ConnectResponseTelegram>(
        "connectDeviceManually:portNumber:keepConnection:",
        {ipAddress, portNumber, keepConnection});
}

void ZQDaemonIpcClient::deviceDisconnectRequest(const std::string &serial) const {
    call("deviceDisconnectRequest:", {serial});
}

}  // namespace vq
