/*
 * daemon_operations.cpp: the table of the daemon service's operations.
 *
 *   The table         daemonOperations, findDaemonOperation
 *   Checking a call   argumentsMatch
 */
#include <array>

#include "vq/zq_daemon_operations.h"

namespace vq {
namespace {

// Each selector has as many colons as its kinds have letters. The server's dispatch map must hold
// the same selectors: one missing there passes the checks and then ends in a failure reply, while
// one missing here is refused before dispatch.
constexpr std::array<ZQDaemonOperation, 28> kOperations{{
    {"ejectDevice:", "s", false},
    {"getTarvikAutoSaveSettings:", "s"},
    {"setTarvikAutoSaveSettings:settingsData:", "sa", false},
    {"listDevices", ""},
    {"reloadDeviceList", "", false},
    {"deviceListChanged", ""},
    {"authAccessPass:accessPass:", "ss"},
    {"changeAccessPass:accessPass:", "ss"},
    {"changeSystemTime:systemTime:", "sd"},
    {"getDeviceSettings:", "s"},
    {"changeDeviceName:deviceName:", "ss"},
    {"changeDataSaveCount:dataSaveCount:", "si"},
    {"changeFeedCounter:feedCounter:", "si"},
    {"getNetworkSettings:", "s"},
    {"enableNetworkSettings:tcpPortNumber:ipAddress:subnetMask:defaultGateway:", "sisss"},
    {"getStatus:", "s"},
    {"getErrorLog:", "s"},
    {"getNameCardImage:getMethod:index:", "sii"},
    {"initializeDevice:", "s"},
    {"forceInitialize:", "s"},
    {"startFirmwareUpdate:", "s"},
    {"sendFirmwareFile:filePath:", "ss"},
    {"terminateDaemonProgram", "", false},
    {"tarvikErrorList", ""},
    {"broadcastRequest", "", false},
    {"getUdpBroadcastResult", ""},
    {"connectDeviceManually:portNumber:keepConnection:", "sib"},
    {"deviceDisconnectRequest:", "s", false},
}};

// For 'a' only the text is checked here; its content is parsed when the operation runs. An unknown
// letter matches no value, so its operation could not be called.
bool isOfKind(const plist::Value &value, char kind) {
    switch (kind) {
        case 's':
        case 'a':
            return value.string() != nullptr;
        case 'i':
            return value.integer() != nullptr;
        case 'b':
            return value.boolean() != nullptr;
        case 'd':
            return value.date() != nullptr;
        default:
            return false;
    }
}

}  // namespace

// The span refers to a constant with static lifetime, so it stays valid.
std::span<const ZQDaemonOperation> daemonOperations() {
    return kOperations;
}

// Compares the whole selector, colons included. The pointer leads into the table and must not be
// freed.
const ZQDaemonOperation *findDaemonOperation(std::string_view selector) {
    for (const ZQDaemonOperation &operation : kOperations) {
        if (operation.selector == selector) return &operation;
    }
    return nullptr;
}

// Comparing the counts first keeps the index valid in both sequences. The server dereferences
// arguments by position without a null check, so it relies on this result. No kinds and no
// arguments match.
bool argumentsMatch(const ZQDaemonOperation &operation, const plist::Array &arguments) {
    if (arguments.size() != operation.argumentKinds.size()) return false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (!isOfKind(arguments[i], operation.argumentKinds[i])) return false;
    }
    return true;
}

}  // namespace vq
