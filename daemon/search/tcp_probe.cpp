/*
 * tcp_probe.cpp: connecting scanners at known addresses.
 *
 *   Probe pass        ZQTarvikUdpSearchThread::searchByTcpIF, probeRegistered
 *   By hand           searchByTcpIFManually
 *   The reply         acceptConnectReply
 *
 * A transport that connected belongs to the scanner device monitor from onConnected on; every
 * other one is disconnected here and dropped.
 */
#include <exception>
#include <string>

#include "vq/zq_log.h"
#include "vq/zq_system_database_model.h"
#include "vq/zq_tarvik_device_monitor.h"
#include "vq/zq_tarvik_tcp_if.h"
#include "vq/zq_tarvik_udp_search_thread.h"

namespace vq {
namespace {

constexpr const char *kProbeException = "TCP検索処理で例外発生";

// Whether the connect reply lets the scanner be registered: it came with response code 0
// (the transport then takes the name it reports). Otherwise the transport is disconnected, a
// reply of another code logged.
bool acceptConnectReply(ZQTarvikTcpIF &transport,
                        const std::shared_ptr<ZQXR02ConnectResponseTelegram> &reply) {
    if (reply && reply->responseCode() == 0) {
        transport.setDeviceName(reply->deviceName());
        return true;
    }
    if (reply) {
        ZQLog::error("応答コードが成功以外。code=" + std::to_string(reply->responseCode()), "");
    }
    transport.disconnect();
    return false;
}

}  // namespace

void ZQTarvikUdpSearchThread::searchByTcpIF() {
    probeRegistered(false);
}

void ZQTarvikUdpSearchThread::probeRegistered(bool untilStopped) {
    ZQTarvikDeviceMonitor &monitor = ZQTarvikDeviceMonitor::instance();
    try {
        for (const ZQDeviceManagementData &record :
             ZQSystemDatabaseModel::instance().deviceManagementList()) {
            if (untilStopped && !running) return;
            const std::string serial = record.serialNumber().value_or(std::string());
            const std::string address = record.staticIp().value_or(std::string());
            if (address.empty() || monitor.isConnected(serial)) continue;
            auto transport =
                std::make_shared<ZQTarvikTcpIF>(serial, address, record.staticPortNumber());
            std::shared_ptr<ZQXR02ConnectResponseTelegram> reply;
            try {
                reply = transport->connect();
            } catch (const std::exception &) {
                transport->disconnect();
                continue;
            }
            if (acceptConnectReply(*transport, reply)) monitor.onConnected(transport);
        }
    } catch (const std::exception &failure) {
        ZQLog::error(kProbeException, failure.what());
    }
}

std::shared_ptr<ZQXR02ConnectResponseTelegram> ZQTarvikUdpSearchThread::searchByTcpIFManually(
    const std::string &ipAddress, int64_t portNumber, bool keepConnection) {
    auto transport = std::make_shared<ZQTarvikTcpIF>("", ipAddress, portNumber);
    try {
        std::shared_ptr<ZQXR02ConnectResponseTelegram> reply = transport->connect();
        if (!keepConnection) {
            transport->disconnect();
            return reply;
        }
        if (acceptConnectReply(*transport, reply)) {
            ZQTarvikDeviceMonitor::instance().onConnected(transport);
        }
        return reply;
    } catch (const std::exception &) {
        try {
            transport->disconnect();
        } catch (const std::exception &) {
            // Nothing is logged for a manual probe; the link is gone either way.
        }
        return nullptr;
    }
}

}  // namespace vq
