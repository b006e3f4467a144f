/*
 * zq_base_tarvik_if.cpp: the transport's identity, its link hooks and its disconnections.
 *
 *   Construction      ZQBaseTarvikIF, ~ZQBaseTarvikIF
 *   Link hooks        loggerName, isUsb, connected, connect, disconnect, send, receive,
 *                     ipAddress, tcpPort (no link in the base)
 *   Connecting        requireConnected, applyConnectReply
 *   Disconnections    setDisconnectListener, reportDisconnected
 *
 * The exchange is in tarvik_exchange.cpp, the device operations in
 * tarvik_device_operations.cpp, the logs in tarvik_logs.cpp.
 */
#include "platform/clock.h"
#include "vq/zq_base_tarvik_if.h"
#include "vq/zq_exception.h"

namespace vq {

ZQBaseTarvikIF::ZQBaseTarvikIF() = default;

ZQBaseTarvikIF::~ZQBaseTarvikIF() = default;

std::string ZQBaseTarvikIF::loggerName() const {
    return {};
}

bool ZQBaseTarvikIF::isUsb() const {
    return false;
}

bool ZQBaseTarvikIF::connected() const {
    return false;
}

std::shared_ptr<ZQXR02ConnectResponseTelegram> ZQBaseTarvikIF::connect() {
    return nullptr;
}

void ZQBaseTarvikIF::disconnect() {}

void ZQBaseTarvikIF::send(std::span<const uint8_t>) {}

std::vector<uint8_t> ZQBaseTarvikIF::receive() {
    return {};
}

std::string ZQBaseTarvikIF::ipAddress() const {
    return {};
}

int64_t ZQBaseTarvikIF::tcpPort() const {
    return 0;
}

void ZQBaseTarvikIF::requireConnected() const {
    if (!connected()) ZQException::raise(kErrorParameter, "接続していない", "", "");
}

void ZQBaseTarvikIF::applyConnectReply(const ZQXR02ConnectResponseTelegram &reply) {
    setSerialNumber(reply.serialNumber());
    setDeviceName(reply.deviceName());
    setFwVersion(reply.fwVersion());
    // A scanner without an access pass takes the empty one and the computer's clock at once;
    // what it answers does not change the connection.
    if (reply.statusAccessPass() == 0) {
        authAccessPass("");
        changeSystemTime(platform::now());
    }
    setFrontImagePosition(reply.frontImagePosition());
    setBackImagePosition(reply.backImagePosition());
}

void ZQBaseTarvikIF::setDisconnectListener(ZQTarvikDisconnectListener listener) {
    listener_.set(std::move(listener));
}

void ZQBaseTarvikIF::reportDisconnected() {
    if (forceInitialize_) return;
    ZQTarvikDisconnectListener listener = listener_.get();
    if (listener) listener(*this);
}

}  // namespace vq
