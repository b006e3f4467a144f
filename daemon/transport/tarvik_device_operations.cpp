/*
 * tarvik_device_operations.cpp: one operation per request of the scanner protocol.
 *
 *   The common steps  ZQBaseTarvikIF::operate
 *   Access pass       authAccessPass, changeAccessPass
 *   Settings          changeSystemTime, getDeviceSettings, changeDeviceName,
 *                     changeDataSaveCount, changeFeedCounter, getNetworkSettings,
 *                     enableNetworkSettings
 *   Status and data   getStatus, getErrorLog, getNameCardImage
 *   Maintenance       initializeDevice, startFirmwareUpdate, sendFirmwareFile
 *
 * Every operation holds the object's lock from the connection check to the reply, builds its
 * request, exchanges it and logs its own message when no reply came.
 */
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "vq/zq_base_tarvik_if.h"
#include "vq/zq_daemon_timings.h"

namespace vq {
namespace {

// The settings items of request 09 and 11.
constexpr int64_t kReadItem = 0;
constexpr int64_t kDeviceNameItem = 1;
constexpr int64_t kDataSaveCountItem = 2;
constexpr int64_t kFeedCounterItem = 3;
constexpr int64_t kNetworkSettingsItem = 27;

// The enabled value of request 11: an address from the network, or a fixed one.
constexpr int64_t kNetworkFromDhcp = 1;
constexpr int64_t kNetworkFixedAddress = 3;
constexpr std::string_view kAnyAddress = "0.0.0.0";

// The largest file the firmware request carries: its size field is 32 bits and counts itself.
constexpr uintmax_t kMaxFirmwareFileSize = UINT32_MAX - 4;

// The whole file, or nothing when it is not a regular file that reads to its end or is too
// large for the firmware request (refused before any byte is read).
std::optional<std::vector<uint8_t>> readWholeFile(const std::string &path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxFirmwareFileSize) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return data;
}

// One local calendar field of the date, as its text in the pattern reads.
int64_t dateField(Date date, std::string_view pattern) {
    return std::stoll(ZQDate::stringByDate(date, pattern));
}

}  // namespace

template <typename Reply, typename Build>
std::shared_ptr<Reply> ZQBaseTarvikIF::operate(Build build, std::string_view expected, Wait wait,
                                               std::string_view timeoutMessage) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    requireConnected();
    auto request = build();
    const ZQTarvikTimings timings = ZQDaemonTimings::current().tarvik;
    std::chrono::milliseconds timeout = timings.replyTimeout;
    int64_t retryCount = timings.resendCount;
    if (wait == Wait::image) timeout = timings.imageReplyTimeout;
    if (wait == Wait::firmware) {
        timeout = timings.firmwareReplyTimeout;
        retryCount = timings.firmwareResendCount;
    }
    std::shared_ptr<ZQBaseTarvikTelegram> reply =
        sendRequest(request, expected, timeout, retryCount);
    if (!reply) {
        errorLog(timeoutMessage, nullptr);
        return nullptr;
    }
    return std::dynamic_pointer_cast<Reply>(reply);
}

std::shared_ptr<ZQXR04AuthAccessPassResponseTelegram> ZQBaseTarvikIF::authAccessPass(
    const std::string &accessPass) {
    return operate<ZQXR04AuthAccessPassResponseTelegram>(
        [&] { return ZQXR03AuthAccessPassRequestTelegram(accessPass); }, "04", Wait::reply,
        "アクセスパス認証要求タイムアウト。");
}

std::shared_ptr<ZQXR06ChangeAccessPassResponseTelegram> ZQBaseTarvikIF::changeAccessPass(
    const std::string &accessPass) {
    return operate<ZQXR06ChangeAccessPassResponseTelegram>(
        [&] { return ZQXR05ChangeAccessPassRequestTelegram(accessPass); }, "06", Wait::reply,
        "アクセスパス変更要求タイムアウト。");
}

std::shared_ptr<ZQXR08ChangeSystemTimeResponseTelegram> ZQBaseTarvikIF::changeSystemTime(
    Date date) {
    return operate<ZQXR08ChangeSystemTimeResponseTelegram>(
        [&] {
            return ZQXR07ChangeSystemTimeRequestTelegram(
                dateField(date, "yyyy"), dateField(date, "MM"), dateField(date, "dd"),
                dateField(date, "HH"), dateField(date, "mm"), dateField(date, "ss"));
        },
        "08", Wait::reply, "時刻設定変更要求タイムアウト。");
}

std::shared_ptr<ZQXR10ChangeDeviceSettingsResponseTelegram> ZQBaseTarvikIF::getDeviceSettings() {
    return operate<ZQXR10ChangeDeviceSettingsResponseTelegram>(
        [] { return ZQXR09ChangeDeviceSettingsRequestTelegram(kReadItem, "", 0, 0); }, "10",
        Wait::reply, "本体設定変更要求タイムアウト。");
}

std::shared_ptr<ZQXR10ChangeDeviceSettingsResponseTelegram> ZQBaseTarvikIF::changeDeviceName(
    const std::string &name) {
    return operate<ZQXR10ChangeDeviceSettingsResponseTelegram>(
        [&] { return ZQXR09ChangeDeviceSettingsRequestTelegram(kDeviceNameItem, name, 0, 0); },
        "10", Wait::reply, "本体設定変更要求タイムアウト。");
}

std::shared_ptr<ZQXR10ChangeDeviceSettingsResponseTelegram> ZQBaseTarvikIF::changeDataSaveCount(
    int64_t count) {
    return operate<ZQXR10ChangeDeviceSettingsResponseTelegram>(
        [&] { return ZQXR09ChangeDeviceSettingsRequestTelegram(kDataSaveCountItem, "", count, 0); },
        "10", Wait::reply, "本体設定変更要求タイムアウト。");
}

std::shared_ptr<ZQXR10ChangeDeviceSettingsResponseTelegram> ZQBaseTarvikIF::changeFeedCounter(
    int64_t counter) {
    return operate<ZQXR10ChangeDeviceSettingsResponseTelegram>(
        [&] { return ZQXR09ChangeDeviceSettingsRequestTelegram(kFeedCounterItem, "", 0, counter); },
        "10", Wait::reply, "本体設定変更要求タイムアウト。");
}

std::shared_ptr<ZQXR12ChangeNetworkSettingsResponseTelegram> ZQBaseTarvikIF::getNetworkSettings() {
    return operate<ZQXR12ChangeNetworkSettingsResponseTelegram>(
        [] {
            return ZQXR11ChangeNetworkSettingsRequestTelegram(
                kReadItem, 0, 0, std::string(kAnyAddress), std::string(kAnyAddress),
                std::string(kAnyAddress));
        },
        "12", Wait::reply, "ネットワーク設定変更要求タイムアウト。");
}

std::shared_ptr<ZQXR12ChangeNetworkSettingsResponseTelegram> ZQBaseTarvikIF::enableNetworkSettings(
    int64_t tcpPort, const std::string &ipAddress, const std::string &subnetMask,
    const std::string &defaultGateway) {
    return operate<ZQXR12ChangeNetworkSettingsResponseTelegram>(
        [&] {
            int64_t enabled = ipAddress == kAnyAddress ? kNetworkFromDhcp : kNetworkFixedAddress;
            return ZQXR11ChangeNetworkSettingsRequestTelegram(
                kNetworkSettingsItem, enabled, tcpPort, ipAddress, subnetMask, defaultGateway);
        },
        "12", Wait::reply, "ネットワーク設定変更要求タイムアウト。");
}

std::shared_ptr<ZQXR14GetStatusResponseTelegram> ZQBaseTarvikIF::getStatus() {
    return operate<ZQXR14GetStatusResponseTelegram>([] { return ZQXR13GetStatusRequestTelegram(); },
                                                    "14", Wait::reply,
                                                    "ステータス取得要求タイムアウト。");
}

std::shared_ptr<ZQXR16GetErrorLogResponseTelegram> ZQBaseTarvikIF::getErrorLog() {
    return operate<ZQXR16GetErrorLogResponseTelegram>(
        [] { return ZQXR15GetErrorLogRequestTelegram(); }, "16", Wait::reply,
        "エラーログ取得要求タイムアウト。");
}

std::shared_ptr<ZQXR18GetNameCardImageResponseTelegram> ZQBaseTarvikIF::getNameCardImage(
    int64_t getMethod, int64_t index) {
    return operate<ZQXR18GetNameCardImageResponseTelegram>(
        [&] {
            return ZQXR17GetNameCardImageRequestTelegram(getMethod, getMethod == 0 ? 0 : index);
        },
        "18", Wait::image, "名刺画像取得要求タイムアウト。");
}

std::shared_ptr<ZQXR25InitializeDeviceResponseTelegram> ZQBaseTarvikIF::initializeDevice() {
    return operate<ZQXR25InitializeDeviceResponseTelegram>(
        [] { return ZQXR24InitializeDeviceRequestTelegram(); }, "25", Wait::reply,
        "本体初期化要求タイムアウト。");
}

std::shared_ptr<ZQXR27StartFirmwareUpdateResponseTelegram> ZQBaseTarvikIF::startFirmwareUpdate() {
    return operate<ZQXR27StartFirmwareUpdateResponseTelegram>(
        [] { return ZQXR26StartFirmwareUpdateRequestTelegram(); }, "27", Wait::reply,
        "ファームウェア更新開始要求タイムアウト。");
}

std::shared_ptr<ZQXR29SendFirmwareFileResponseTelegram> ZQBaseTarvikIF::sendFirmwareFile(
    const std::string &path) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    requireConnected();
    // Sending an empty file in place of one that cannot be read would let the scanner start
    // an update from nothing: nothing is sent.
    std::optional<std::vector<uint8_t>> file = readWholeFile(path);
    if (!file) {
        errorLog("ファームウェアファイル読込失敗。path=" + path, nullptr);
        return nullptr;
    }
    return operate<ZQXR29SendFirmwareFileResponseTelegram>(
        [&] { return ZQXR28SendFirmwareFileRequestTelegram(std::move(*file)); }, "29",
        Wait::firmware, "ファームウェアファイル送信要求タイムアウト。");
}

}  // namespace vq
