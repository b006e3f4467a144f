/*
 * tarvik_exchange.cpp: one request and the wait for its reply; the forced initialisation.
 *
 *   The exchange      ZQBaseTarvikIF::sendRequest, acceptReply
 *   Initialisation    ZQBaseTarvikIF::forceInitialize
 *
 * A request goes out at most re-send count + 1 times, each time with the whole time-out; a
 * reply of another identifier or number does not end an attempt, a card-image reply whose
 * image is no whole JPEG ends it as failed. A link without a matching
 * reply is disconnected, except while the disconnect request itself waits for "31", so that
 * the disconnection never starts another one.
 */
#include <thread>

#include "jpeg_check.h"
#include "vq/zq_base_tarvik_if.h"
#include "vq/zq_daemon_timings.h"

namespace vq {
namespace {

// The reply number of the disconnect request: waiting for it never disconnects.
constexpr std::string_view kDisconnectReply = "31";

// A card-image reply holds whole JPEG files only: the protocol carries no checksum, so an image
// damaged on the way is known by a decode that does not reach its end cleanly.
bool imagesAreWhole(const ZQBaseTarvikTelegram &reply) {
    const auto *image = dynamic_cast<const ZQXR18GetNameCardImageResponseTelegram *>(&reply);
    if (image == nullptr || image->responseCode() != 0) return true;
    for (const std::vector<uint8_t> *data : {&image->frontImageData(), &image->backImageData()}) {
        if (!data->empty() && !vi::jpegBytesAreWhole(data->data(), data->size())) return false;
    }
    return true;
}

}  // namespace

bool ZQBaseTarvikIF::acceptReply(const std::shared_ptr<ZQBaseTarvikTelegram> &reply,
                                 std::string_view expected) {
    if (!reply) {
        errorLog("受信電文不正", nullptr);
        return false;
    }
    if (reply->commandId() != kTelegramCommandId) {
        errorLog("コマンド識別子不正(" + reply->commandId() + ")", nullptr);
        return false;
    }
    if (reply->commandNumber() != expected) {
        errorLog("コマンド番号不正(" + reply->commandNumber() + ")", nullptr);
        return false;
    }
    return true;
}

std::shared_ptr<ZQBaseTarvikTelegram> ZQBaseTarvikIF::sendRequest(
    const ZQBaseTarvikTelegram &request, std::string_view expected,
    std::chrono::milliseconds timeout, int64_t retryCount) {
    const bool disconnects = expected != kDisconnectReply;
    const std::chrono::milliseconds pause = ZQDaemonTimings::current().tarvik.receivePause;
    try {
        for (int64_t attempt = 0; attempt <= retryCount;) {
            if (!connected()) return nullptr;
            send(request.toData());
            const auto start = std::chrono::steady_clock::now();
            while (std::chrono::steady_clock::now() - start < timeout) {
                std::vector<uint8_t> bytes = receive();
                if (!bytes.empty()) {
                    std::shared_ptr<ZQBaseTarvikTelegram> reply =
                        ZQBaseTarvikTelegram::fromBinary(bytes);
                    if (acceptReply(reply, expected)) {
                        if (imagesAreWhole(*reply)) return reply;
                        // A damaged image: this attempt failed, the request goes again.
                        errorLog("受信画像不正", nullptr);
                        break;
                    }
                }
                std::this_thread::sleep_for(pause);
                if (!connected()) return nullptr;
            }
            if (retryCount <= 0) break;
            ++attempt;
        }
    } catch (...) {
        if (disconnects) disconnect();
        throw;
    }
    if (disconnects) disconnect();
    return nullptr;
}

std::shared_ptr<ZQXR25InitializeDeviceResponseTelegram> ZQBaseTarvikIF::forceInitialize() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    forceInitialize_ = true;
    try {
        disconnect();
    } catch (...) {
        forceInitialize_ = false;
        throw;
    }
    forceInitialize_ = false;
    if (!connect()) {
        disconnect();
        return nullptr;
    }
    std::shared_ptr<ZQXR25InitializeDeviceResponseTelegram> reply = initializeDevice();
    if (!reply) {
        disconnect();
        return nullptr;
    }
    return reply;
}

}  // namespace vq
