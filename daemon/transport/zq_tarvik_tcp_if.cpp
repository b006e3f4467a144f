/*
 * zq_tarvik_tcp_if.cpp: the TCP link's life: making it, connecting, disconnecting.
 *
 *   Construction      ZQTarvikTcpIF, ~ZQTarvikTcpIF, loggerName
 *   Connecting        connect
 *   Disconnecting     disconnect
 *
 * The socket calls themselves (open, close, send, receive) are in tcp_socket_io.cpp.
 */
#include "vq/zq_daemon_timings.h"
#include "vq/zq_exception.h"
#include "vq/zq_tarvik_tcp_if.h"

namespace vq {

ZQTarvikTcpIF::ZQTarvikTcpIF(std::string serialNumber, std::string ipAddress, int64_t portNumber)
    : ipAddress_(std::move(ipAddress)), portNumber_(portNumber) {
    setSerialNumber(std::move(serialNumber));
}

ZQTarvikTcpIF::~ZQTarvikTcpIF() {
    closeSocket();
}

std::string ZQTarvikTcpIF::loggerName() const {
    return serialNumber();
}

std::shared_ptr<ZQXR02ConnectResponseTelegram> ZQTarvikTcpIF::connect() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (connected()) ZQException::raise(kErrorParameter, "接続済み", "", "");
    if (!openSocket()) return nullptr;
    const ZQTarvikTimings timings = ZQDaemonTimings::current().tarvik;
    std::shared_ptr<ZQXR02ConnectResponseTelegram> reply =
        std::dynamic_pointer_cast<ZQXR02ConnectResponseTelegram>(sendRequest(
            ZQXR01ConnectRequestTelegram(), "02", timings.replyTimeout, timings.resendCount));
    if (!reply) {
        // A link that went down (a closed connection, a reply of a size no telegram has, whose
        // reason receive logged) is no time-out.
        const std::string where = "IP=" + ipAddress_ + ", port=" + std::to_string(portNumber_);
        errorLog(linkBroken_ ? "接続要求失敗(回線切断)。" + where : "接続要求タイムアウト。" + where,
                 nullptr);
        return nullptr;
    }
    applyConnectReply(*reply);
    return reply;
}

void ZQTarvikTcpIF::disconnect() {
    if (!connected() || disconnecting_.exchange(true)) return;
    // Only the disconnect that claimed the mark closes the socket; it may have been closed
    // between the test and the claim.
    if (!connected()) {
        disconnecting_ = false;
        return;
    }
    std::unique_lock<std::recursive_mutex> owner(lock_, std::try_to_lock);
    if (owner.owns_lock()) {
        if (!linkBroken_) {
            try {
                const ZQTarvikTimings timings = ZQDaemonTimings::current().tarvik;
                sendRequest(ZQXR30DisconnectRequestTelegram(), "31", timings.disconnectReplyTimeout,
                            0);
            } catch (const std::exception &) {
                // The goodbye is a courtesy: whatever it meets, the socket closes.
            }
        }
    } else {
        // Another thread waits in a request: end its receive now rather than talk over it.
        shutdownSocket();
    }
    closeSocket();
    disconnecting_ = false;
    if (owner.owns_lock()) owner.unlock();
    reportDisconnected();
}

}  // namespace vq
