/*
 * simulated_scanner_answers.cpp: what the simulated scanner does with each request.
 *
 *   Dispatch          answerRequest
 *   Session           connectReply, searchReply
 *   Access pass       authReply, changePassReply
 *   Settings          clockReply, deviceSettingsReply, networkSettingsReply
 *   Status and data   statusReply, errorLogReply, cardImageReply
 *   Maintenance       initializeReply, result-only replies
 *
 * Replies are written with the test-side Telegram builder in the layouts the daemon reads.
 */
#include "simulated_scanner_answers.h"

#include <arpa/inet.h>

#include <set>

#include "telegram_bytes.h"

namespace vqtest {
namespace {

using vq::ZQBaseTarvikTelegram;

// Turns one request into the bytes of its reply, changing the scanner state on the way.
// answerRequest checks the number, opens a Telegram under the reply number and hands a copy to the
// helper for that request. The helpers look up the configured result with resultOf, and those that
// change settings do so only when it is 0. Fields are appended in wire order, so the order of the
// builder calls is the layout. Nothing here takes a lock: the state is the caller's, who must keep
// other threads off it during the call.
constexpr int64_t kNoCard = 1;
constexpr int64_t kAuthRefused = 1;
constexpr uint32_t kStatusErrorDetail = 0x02;
constexpr uint32_t kStatusErrorLog = 0x04;
constexpr uint32_t kStatusTransferImage = 0x10;

// The reply number of a request number: one more, or "00" for the search.
std::string replyNumber(const std::string &request) {
    // Adding one to 99 would give 100, whose tens character '0' + 10 is ':' and not a digit.
    if (request == "99") return "00";
    // std::stoi throws on text that is not a number, so the number must be checked first, as
    // answerRequest does with kKnown.
    int n = std::stoi(request) + 1;
    // Both digits are written, keeping the leading zero: "01" gives "02", "09" gives "10".
    return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
}

// A reply with no entry has result 0. The lookup uses find because the state is const here and
// must not gain entries.
int64_t resultOf(const SimScannerState &state, const std::string &reply) {
    auto found = state.results.find(reply);
    return found == state.results.end() ? 0 : found->second;
}

Telegram &address(Telegram &t, const std::string &dotted) {
    in_addr a{};
    // Text that is no address is sent as 0.0.0.0.
    if (inet_aton(dotted.c_str(), &a) == 0) a.s_addr = 0;
    const auto *b = reinterpret_cast<const uint8_t *>(&a.s_addr);
    return t.ip(b[0], b[1], b[2], b[3]);
}

template <typename T>
const T *as(const SimRequest &request) {
    // Null when the request has no telegram or one of another type, so callers test the pointer
    // before reading fields.
    return dynamic_cast<const T *>(request.telegram.get());
}

std::vector<uint8_t> connectReply(const SimScannerState &state, Telegram t) {
    // With imagePositions "37" the default serial goes out as "RVT8200000137".
    t.i32(resultOf(state, "02")).text(state.serialNumber + state.imagePositions, 20);
    t.text(state.deviceName, 48);
    t.u8(state.firmware[0]).u8(state.firmware[1]).u8(state.firmware[2]).u8(state.firmware[3]);
    return t.i32(state.accessPass.empty() ? 0 : 1).bytes();
}

std::vector<uint8_t> searchReply(const SimScannerState &state, Telegram t, uint16_t tcpPort) {
    t.i32(resultOf(state, "00")).text(state.serialNumber + state.imagePositions, 20);
    address(t, state.ipv4);
    // The port actually listened on, even when state.networkPort holds another;
    // networkSettingsReply prefers the stored one.
    return t.u16(tcpPort).bytes();
}

std::vector<uint8_t> authReply(const SimScannerState &state, const SimRequest &request,
                               Telegram t) {
    const auto *auth = as<vq::ZQXR03AuthAccessPassRequestTelegram>(request);
    // Without a pass any request is accepted, even one whose telegram is not of the expected type.
    bool accepted = state.accessPass.empty() || (auth && auth->accessPass() == state.accessPass);
    int64_t result = resultOf(state, "04");
    // A configured result wins over the check: 117 under "04" is sent even for the right pass,
    // while 0 and a wrong pass send 1.
    return t.i32(result != 0 ? result : accepted ? 0 : kAuthRefused).bytes();
}

std::vector<uint8_t> changePassReply(SimScannerState &state, const SimRequest &request,
                                     Telegram t) {
    const auto *change = as<vq::ZQXR05ChangeAccessPassRequestTelegram>(request);
    int64_t result = resultOf(state, "06");
    // A nonzero result leaves the old pass in force. An empty new pass means no pass from then on.
    if (change && result == 0) state.accessPass = change->accessPass();
    return t.i32(result).bytes();
}

std::vector<uint8_t> clockReply(SimScannerState &state, const SimRequest &request, Telegram t) {
    const auto *clock = as<vq::ZQXR07ChangeSystemTimeRequestTelegram>(request);
    int64_t result = resultOf(state, "08");
    if (clock && result == 0) {
        // The clock is a stored value that nothing here advances; statusReply sends it as it was
        // last set.
        state.clock = {
            static_cast<uint16_t>(clock->year()),   static_cast<uint16_t>(clock->month()),
            static_cast<uint16_t>(clock->day()),    static_cast<uint16_t>(clock->hour()),
            static_cast<uint16_t>(clock->minute()), static_cast<uint16_t>(clock->second())};
    }
    return t.i32(result).bytes();
}

std::vector<uint8_t> deviceSettingsReply(SimScannerState &state, const SimRequest &request,
                                         Telegram t) {
    const auto *change = as<vq::ZQXR09ChangeDeviceSettingsRequestTelegram>(request);
    int64_t result = resultOf(state, "10");
    if (change && result == 0) {
        // The item selects the one value to change; any other item changes nothing, which makes
        // the request a read.
        if (change->item() == 1) state.deviceName = change->deviceName();
        if (change->item() == 2) state.dataCount = change->dataCount();
        if (change->item() == 3) state.feedCounter = change->feedCounter();
    }
    // Built after the change, so the reply shows the new values. They follow a nonzero result too,
    // unlike in statusReply.
    t.i32(result).text(state.deviceName, 48);
    return t.u16(static_cast<uint16_t>(state.dataCount))
        .u16(static_cast<uint16_t>(state.feedCounter))
        .bytes();
}

std::vector<uint8_t> networkSettingsReply(SimScannerState &state, const SimRequest &request,
                                          Telegram t, uint16_t tcpPort) {
    const auto *change = as<vq::ZQXR11ChangeNetworkSettingsRequestTelegram>(request);
    int64_t result = resultOf(state, "12");
    // All five values are replaced together, and for item 27 alone.
    if (change && result == 0 && change->item() == 27) {
        state.networkEnabled = change->networkEnabled();
        state.networkPort = change->tcpPortNumber();
        state.ipv4 = change->ipv4();
        state.subnetMask = change->subnetMask();
        state.defaultGateway = change->defaultGateway();
    }
    t.i32(result).u16(static_cast<uint16_t>(state.networkEnabled));
    // A stored port of 0 is reported as the port listened on. Storing another changes the report,
    // not the socket.
    t.u16(static_cast<uint16_t>(state.networkPort != 0 ? state.networkPort : tcpPort));
    address(t, state.ipv4);
    address(t, state.subnetMask);
    return address(t, state.defaultGateway).bytes();
}

size_t cardsToTransfer(const SimScannerState &state) {
    size_t count = 0;
    for (const SimCard &card : state.cards) count += card.transferred ? 0 : 1;
    return count;
}

std::vector<uint8_t> statusReply(const SimScannerState &state, Telegram t) {
    int64_t result = resultOf(state, "14");
    t.i32(result);
    // A nonzero result ends the reply here, except the one value that is still followed by all the
    // fields.
    if (result != 0 && result != vq::kStatusResultWithFields) return t.bytes();
    // Worked on in a copy, so derived bits are never stored and vanish with their cause. Status
    // 0x01 with errorDetail 5, an empty log and one card waiting gives 0x01 | 0x02 | 0x10 = 0x13.
    uint32_t status = state.status;
    if (state.errorDetail != 0 || state.jamDetail != 0) status |= kStatusErrorDetail;
    if (!state.errorLog.empty()) status |= kStatusErrorLog;
    if (cardsToTransfer(state) != 0) status |= kStatusTransferImage;
    t.i32(status).i32(state.errorDetail).i32(state.jamDetail);
    t.i32(static_cast<int64_t>(state.errorLog.size())).i32(state.totalFeedCount);
    t.i32(static_cast<int64_t>(cardsToTransfer(state)));
    t.i32(static_cast<int64_t>(state.cards.size())).i32(state.romFreeSpace).i32(0).i32(0);
    const auto &c = state.clock;
    return t.date(c[0], c[1], c[2], c[3], c[4], c[5]).bytes();
}

std::vector<uint8_t> errorLogReply(const SimScannerState &state, Telegram t) {
    int64_t result = resultOf(state, "16");
    // The count must match the entries that follow, so it is 0 when a nonzero result stops the
    // reply.
    t.i32(result).i32(result == 0 ? static_cast<int64_t>(state.errorLog.size()) : 0);
    if (result != 0) return t.bytes();
    for (const SimErrorLogEntry &entry : state.errorLog) {
        const auto &d = entry.time;
        t.date(d[0], d[1], d[2], d[3], d[4], d[5]).i32(entry.errorDetail).i32(entry.jamDetail);
    }
    return t.bytes();
}

// Finds the card without marking it; cardImageReply does that once the result is known. The
// pointer leads into state.cards and holds only while that vector is not resized.
SimCard *pickCard(SimScannerState &state, int64_t getMethod, int64_t index) {
    if (getMethod == 0) {
        for (SimCard &card : state.cards) {
            if (!card.transferred) return &card;
        }
        return nullptr;
    }
    // Index 3 of three cards is refused, 0 to 2 are taken. Transferred cards can be fetched again
    // this way.
    if (index < 0 || static_cast<size_t>(index) >= state.cards.size()) return nullptr;
    return &state.cards[static_cast<size_t>(index)];
}

std::vector<uint8_t> cardImageReply(SimScannerState &state, const SimRequest &request, Telegram t) {
    const auto *get = as<vq::ZQXR17GetNameCardImageRequestTelegram>(request);
    SimCard *card = get ? pickCard(state, get->getMethod(), get->index()) : nullptr;
    int64_t result = resultOf(state, "18");
    // A configured failure keeps its own number; a missing card matters only when the result would
    // be 0.
    if (result == 0 && card == nullptr) result = kNoCard;
    t.i32(result);
    if (result != 0) return t.bytes();
    // Result 0 here implies a card, and a card implies a request object, so both pointers can be
    // used.
    const auto &s = card->scanTime;
    t.date(s[0], s[1], s[2], s[3], s[4], s[5]).u16(s[6]).u16(0);
    // Both lengths precede the images, so the reader can split them: sizes 3 and 2, then five
    // bytes.
    t.i32(static_cast<int64_t>(card->front.size())).i32(static_cast<int64_t>(card->back.size()));
    t.raw(card->front).raw(card->back);
    // Marked only after the failure return, so a card refused by a configured result is offered
    // again by the next request.
    if (get->getMethod() == 0) card->transferred = true;
    return t.bytes();
}

std::vector<uint8_t> initializeReply(SimScannerState &state, Telegram t) {
    int64_t result = resultOf(state, "25");
    if (result == 0) {
        // Serial, clock, network settings, status bits, total feed count and configured results
        // are kept.
        state.accessPass.clear();
        state.deviceName = state.factoryDeviceName;
        state.dataCount = 0;
        state.feedCounter = 0;
        state.errorLog.clear();
        state.cards.clear();
    }
    return t.i32(result).bytes();
}

}  // namespace

std::vector<uint8_t> answerRequest(SimScannerState &state, const SimRequest &request,
                                   uint16_t tcpPort) {
    static const std::set<std::string> kKnown = {"99", "01", "03", "05", "07", "09", "11",
                                                 "13", "15", "17", "24", "26", "28", "30"};
    const std::string &n = request.number;
    // Unreadable or unlisted requests leave the state untouched. This must precede replyNumber,
    // which needs a numeric string.
    if (!request.telegram || kKnown.count(n) == 0) return {};
    std::string reply = replyNumber(n);
    Telegram t(reply);
    if (n == "99") return searchReply(state, t, tcpPort);
    if (n == "01") return connectReply(state, t);
    if (n == "03") return authReply(state, request, t);
    if (n == "05") return changePassReply(state, request, t);
    if (n == "07") return clockReply(state, request, t);
    if (n == "09") return deviceSettingsReply(state, request, t);
    if (n == "11") return networkSettingsReply(state, request, t, tcpPort);
    if (n == "13") return statusReply(state, t);
    if (n == "15") return errorLogReply(state, t);
    if (n == "17") return cardImageReply(state, request, t);
    if (n == "24") return initializeReply(state, t);
    // Assigned rather than only set: a later 26 with a nonzero result turns the flag off again.
    if (n == "26") state.firmwareUpdateStarted = resultOf(state, reply) == 0;
    if (n == "28") {
        if (const auto *file = as<vq::ZQXR28SendFirmwareFileRequestTelegram>(request)) {
            // Replaces the previous file whatever result is configured for the reply, unlike the
            // settings.
            state.firmwareFile = file->fileData();
        }
    }
    if (n == "26" || n == "28" || n == "30") return t.i32(resultOf(state, reply)).bytes();
    return {};
}

}  // namespace vqtest
