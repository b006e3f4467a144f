/*
 * zq_daemon_ipc_server.cpp: the service's lifecycle and the way from a request to its reply.
 *
 *   The singleton     instance
 *   Lifecycle         initialize, run, stop, setCredentialSource
 *   Lanes             laneOf (calls to one scanner in order, other scanners' at once)
 *   One request       handle, dispatch (the table of operations and their result forms)
 *
 * The operations themselves are in daemon_ipc_operations.cpp.
 */
#include <functional>
#include <map>

#include "vq/zq_daemon_ipc_server.h"
#include "vq/zq_daemon_operations.h"
#include "vq/zq_log.h"

namespace vq {
namespace {

constexpr const char *kStartFailed = "プロセス間通信の開始に失敗";
constexpr const char *kRequestException = "プロセス間通信処理で例外発生";
constexpr const char *kRequestRefused = "プロセス間通信の要求が不正";

using Args = plist::Array;
using Result = std::optional<plist::Value>;

// The arguments by position; their kinds have been checked against the operation's.
const std::string &text(const Args &a, size_t i) {
    return *a[i].string();
}
int64_t integer(const Args &a, size_t i) {
    return *a[i].integer();
}
// An integer the telegram carries in 16 bits (or a port), checked against its range rather
// than cut: code 13 naming the argument when it lies outside min..max.
int64_t ranged(const Args &a, size_t i, const char *name, int64_t min, int64_t max) {
    const int64_t value = integer(a, i);
    if (value < min || value > max) {
        ZQException::raise(kErrorParameter, "パラメータ不正", name,
                           std::to_string(value) + " is outside " + std::to_string(min) + ".." +
                               std::to_string(max));
    }
    return value;
}
constexpr int64_t kMost16 = 65535;
bool flag(const Args &a, size_t i) {
    return *a[i].boolean();
}
Date date(const Args &a, size_t i) {
    return *a[i].date();
}

// Result forms: a reply telegram (nothing for none), records, trouble entries.
Result reply(const std::shared_ptr<ZQBaseTarvikTelegram> &telegram) {
    if (!telegram) return std::nullopt;
    return plist::Value(telegramToDictionary(*telegram));
}
plist::Value records(const std::vector<ZQDeviceManagementData> &devices) {
    plist::Array list;
    for (const ZQDeviceManagementData &device : devices) list.emplace_back(device.toDictionary());
    return list;
}
plist::Value troubles(const std::vector<ZQTarvikErrorData> &errors) {
    plist::Array list;
    for (const ZQTarvikErrorData &error : errors) list.emplace_back(errorDataToDictionary(error));
    return list;
}

using Operation = std::function<Result(ZQDaemonIpcServer &, const Args &)>;

// Each operation of the service: how its arguments are read and its result written.
const std::map<std::string, Operation, std::less<>> &operations() {
    using S = ZQDaemonIpcServer;
    static const std::map<std::string, Operation, std::less<>> table = {
        {"ejectDevice:",
         [](S &s, const Args &a) -> Result {
             s.ejectDevice(text(a, 0));
             return {};
         }},
        {"getTarvikAutoSaveSettings:",
         [](S &s, const Args &a) -> Result {
             return autoSaveSettingsToValue(s.getTarvikAutoSaveSettings(text(a, 0)));
         }},
        {"setTarvikAutoSaveSettings:settingsData:",
         [](S &s, const Args &a) -> Result {
             std::optional<ZQTarvikAutoSaveSettingsData> settings = autoSaveSettingsFromValue(a[1]);
             if (!settings) {
                 ZQException::raise(kErrorParameter, "パラメータ不正", "settingsData", "");
             }
             s.setTarvikAutoSaveSettings(text(a, 0), *settings);
             return {};
         }},
        {"listDevices",
         [](S &s, const Args &) -> Result {
             std::vector<ZQDeviceManagementData> copies;
             for (const auto &entry : s.listDevices()) copies.push_back(*entry);
             return records(copies);
         }},
        {"reloadDeviceList",
         [](S &s, const Args &) -> Result {
             s.reloadDeviceList();
             return {};
         }},
        {"deviceListChanged",
         [](S &s, const Args &) -> Result { return plist::Value(s.deviceListChanged()); }},
        {"authAccessPass:accessPass:",
         [](S &s, const Args &a) { return reply(s.authAccessPass(text(a, 0), text(a, 1))); }},
        {"changeAccessPass:accessPass:",
         [](S &s, const Args &a) { return reply(s.changeAccessPass(text(a, 0), text(a, 1))); }},
        {"changeSystemTime:systemTime:",
         [](S &s, const Args &a) { return reply(s.changeSystemTime(text(a, 0), date(a, 1))); }},
        {"getDeviceSettings:",
         [](S &s, const Args &a) { return reply(s.getDeviceSettings(text(a, 0))); }},
        {"changeDeviceName:deviceName:",
         [](S &s, const Args &a) { return reply(s.changeDeviceName(text(a, 0), text(a, 1))); }},
        {"changeDataSaveCount:dataSaveCount:",
         [](S &s, const Args &a) {
             return reply(
                 s.changeDataSaveCount(text(a, 0), ranged(a, 1, "dataSaveCount", 0, kMost16)));
         }},
        {"changeFeedCounter:feedCounter:",
         [](S &s, const Args &a) {
             return reply(s.changeFeedCounter(text(a, 0), ranged(a, 1, "feedCounter", 0, kMost16)));
         }},
        {"getNetworkSettings:",
         [](S &s, const Args &a) { return reply(s.getNetworkSettings(text(a, 0))); }},
        {"enableNetworkSettings:tcpPortNumber:ipAddress:subnetMask:defaultGateway:",
         [](S &s, const Args &a) {
             return reply(s.enableNetworkSettings(text(a, 0),
                                                  ranged(a, 1, "tcpPortNumber", 1, kMost16),
                                                  text(a, 2), text(a, 3), text(a, 4)));
         }},
        {"getStatus:", [](S &s, const Args &a) { return reply(s.getStatus(text(a, 0))); }},
        {"getErrorLog:", [](S &s, const Args &a) { return reply(s.getErrorLog(text(a, 0))); }},
        {"getNameCardImage:getMethod:index:",
         [](S &s, const Args &a) {
             return reply(s.getNameCardImage(text(a, 0), ranged(a, 1, "getMethod", 0, kMost16),
                                             ranged(a, 2, "index", 0, kMost16)));
         }},
        {"initializeDevice:",
         [](S &s, const Args &a) { return reply(s.initializeDevice(text(a, 0))); }},
        {"forceInitialize:",
         [](S &s, const Args &a) { return reply(s.forceInitialize(text(a, 0))); }},
        {"startFirmwareUpdate:",
         [](S &s, const Args &a) { return reply(s.startFirmwareUpdate(text(a, 0))); }},
        {"sendFirmwareFile:filePath:",
         [](S &s, const Args &a) { return reply(s.sendFirmwareFile(text(a, 0), text(a, 1))); }},
        {"terminateDaemonProgram",
         [](S &s, const Args &) -> Result {
             s.terminateDaemonProgram();
             return {};
         }},
        {"tarvikErrorList",
         [](S &s, const Args &) -> Result { return troubles(s.tarvikErrorList()); }},
        {"broadcastRequest",
         [](S &s, const Args &) -> Result {
             s.broadcastRequest();
             return {};
         }},
        {"getUdpBroadcastResult",
         [](S &s, const Args &) -> Result { return records(s.getUdpBroadcastResult()); }},
        {"connectDeviceManually:portNumber:keepConnection:",
         [](S &s, const Args &a) {
             return reply(s.connectDeviceManually(
                 text(a, 0), ranged(a, 1, "portNumber", 1, kMost16), flag(a, 2)));
         }},
        {"deviceDisconnectRequest:",
         [](S &s, const Args &a) -> Result {
             s.deviceDisconnectRequest(text(a, 0));
             return {};
         }},
    };
    return table;
}

plist::Value failure(const std::string &text) {
    return plist::Dict{{ZQIpcReply::failure, text}};
}

// The lane of a request: the scanner its serial number names, so a call waits only for the
// calls to that scanner; the daemon's own operations (lists, searches, a connection by
// address, the stop) share one lane. Requests not matching their operation take the daemon's
// lane, where they are answered at once.
std::string laneOf(const platform::ipc::Request &request) {
    const ZQDaemonOperation *operation = findDaemonOperation(request.selector);
    if (operation == nullptr || !argumentsMatch(*operation, request.arguments) ||
        request.selector == "connectDeviceManually:portNumber:keepConnection:" ||
        request.arguments.empty() || request.arguments[0].string() == nullptr) {
        return {};
    }
    return "scanner " + *request.arguments[0].string();
}

}  // namespace

ZQDaemonIpcServer &ZQDaemonIpcServer::instance() {
    static ZQDaemonIpcServer server;
    return server;
}

ZQDaemonIpcServer::ZQDaemonIpcServer() : credentials_(platform::ipc::peerCredential) {}

bool ZQDaemonIpcServer::initialize() {
    auto server = std::make_unique<platform::ipc::Server>(
        [this](const platform::ipc::Request &request) { return handle(request); });
    server->setCredentialSource(credentials_);
    server->setLanes(laneOf);
    // A frame that is no request (broken, too deep, a NUL in a text) is answered, not dropped;
    // so is an idle connection closed to make room, with its own reason.
    server->setRefusalHandler([](const std::string &why) -> std::optional<plist::Value> {
        if (why == platform::ipc::kCrowdedOut) return failure("service busy: " + why);
        ZQLog::error(kRequestRefused, why);
        return failure("malformed request: " + why);
    });
    try {
        if (!server->registerName(kDaemonServiceName)) return false;
    } catch (const platform::ipc::Error &error) {
        ZQLog::error(kStartFailed, error.what());
        return false;
    }
    server_ = std::move(server);
    return true;
}

void ZQDaemonIpcServer::run() {
    if (server_) server_->run();
}

void ZQDaemonIpcServer::stop() {
    if (server_) server_->stop();
}

void ZQDaemonIpcServer::setCredentialSource(platform::ipc::CredentialSource source) {
    credentials_ = std::move(source);
    if (server_) server_->setCredentialSource(credentials_);
}

std::optional<plist::Value> ZQDaemonIpcServer::handle(const platform::ipc::Request &request) {
    const ZQDaemonOperation *operation = findDaemonOperation(request.selector);
    if (operation == nullptr) return failure("unknown operation " + request.selector);
    if (!argumentsMatch(*operation, request.arguments)) {
        return failure("wrong arguments for " + request.selector);
    }
    if (request.selector == "terminateDaemonProgram") {
        terminateDaemonProgram();
        return std::nullopt;  // the caller sees its connection end
    }
    try {
        Result result = dispatch(request.selector, request.arguments);
        plist::Dict answer;
        if (result) answer.emplace(ZQIpcReply::result, std::move(*result));
        return plist::Value(std::move(answer));
    } catch (const ZQException &exception) {
        ZQLog::error(kRequestException, exception.description());
        return plist::Value(plist::Dict{{ZQIpcReply::exception, exceptionToDictionary(exception)}});
    } catch (const std::exception &exception) {
        ZQLog::error(kRequestException, exception.what());
        return failure(request.selector + ": " + exception.what());
    }
}

std::optional<plist::Value> ZQDaemonIpcServer::dispatch(const std::string &selector,
                                                        const plist::Array &args) {
    auto found = operations().find(selector);
    if (found == operations().end()) throw std::logic_error("no operation " + selector);
    return found->second(*this, args);
}

}  // namespace vq
