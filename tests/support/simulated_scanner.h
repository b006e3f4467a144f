/*
 * simulated_scanner.h: a scanner on 127.0.0.1 that speaks the whole telegram protocol.
 *
 *   The scanner       SimulatedScanner (tcpPort, udpPort, stop)
 *   Its memory        SimScannerState, SimCard, SimErrorLogEntry; state, update
 *   Scripts           SimStep, SimScript; script, scriptEvery
 *   What it saw       SimRequest; requests, waitForRequests, acceptedCount, closedCount,
 *                     waitForClosed, dropConnections
 *
 * Shared by every daemon test and run by hand by vq3-scanner-sim. It listens for TCP
 * connections (every request of the protocol) and UDP datagrams (the search request 99) on
 * ports of its own, answers from the state it keeps (access pass, clock, settings, status,
 * error log, card images, firmware), and records every request it receives.
 *
 * Answers. Every request changes the state as a scanner would, once, when it arrives; the
 * reply is built from the state at that moment. Replies carry the result set for their number
 * in SimScannerState::results (0 by default), except where noted:
 *   01 -> 02  serial number with the image-position digits appended, name, firmware, access-
 *             pass status 1 when a pass is set, else 0
 *   03 -> 04  authResult 0 when no pass is set or the pass matches, else 1
 *   05 -> 06  sets the pass (result 0)          07 -> 08  sets the clock (result 0)
 *   09 -> 10  item 1 name, 2 data count, 3 feed counter (0 reads); the settings
 *   11 -> 12  item 27 sets every network value (0 reads); the network settings
 *   13 -> 14  status (the set bits plus: 0x02 when an error or jam flag is set, 0x04 with an
 *             error log, 0x10 with cards not yet transferred), counters, clock
 *   15 -> 16  the error log             24 -> 25  factory settings (result 0)
 *   17 -> 18  get method 0: the first card not yet transferred, which is then transferred;
 *             another method: the card at index (from 0); no such card: result 1
 *   26 -> 27, 28 -> 29 (keeps the file), 30 -> 31; 99 -> 00 (over UDP, to the sender)
 *
 * Scripts. Each request is handled by a script: the steps queued for its number (script),
 * else the steps for every request (scriptEvery), else one answer. A script is a list of
 * steps done in order: answer, a pause, a reply of another number or identifier, a reply cut
 * off in its body (and the connection closed), a header announcing a huge body, raw bytes, a
 * close. An empty script is a silent scanner.
 */
#ifndef VQTEST_SIMULATED_SCANNER_H
#define VQTEST_SIMULATED_SCANNER_H

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "vq/telegram.h"

namespace vqtest {

/* One card the scanner keeps: the front and back image files and the scan time. */
struct SimCard {
    std::vector<uint8_t> front;
    std::vector<uint8_t> back;
    std::array<uint16_t, 7> scanTime{2013, 4, 5, 6, 7, 8, 0};  // ... second, millisecond
    bool transferred = false;
};

/* One entry of the scanner's error log. */
struct SimErrorLogEntry {
    std::array<uint16_t, 6> time{2013, 4, 5, 6, 7, 8};
    uint32_t errorDetail = 0;
    uint32_t jamDetail = 0;
};

/* The serial number a simulated scanner has unless a test gives it another. */
inline const std::string kScannerSerial = "RVT82000001";

/* What the scanner holds; tests set any of it. */
struct SimScannerState {
    std::string serialNumber = "RVT82000001";
    std::string imagePositions;  // two digits sent after the serial ("37"), or nothing
    std::string deviceName = "RVT820";
    std::string factoryDeviceName = "RVT820";
    std::array<uint8_t, 4> firmware{1, 2, 0, 15};
    std::string accessPass;  // empty: the scanner has none
    std::array<uint16_t, 6> clock{2013, 4, 5, 6, 7, 8};
    int64_t dataCount = 0;
    int64_t feedCounter = 0;
    int64_t networkEnabled = 1;
    int64_t networkPort = 0;  // 0: the port it listens on
    std::string ipv4 = "127.0.0.1";
    std::string subnetMask = "255.0.0.0";
    std::string defaultGateway = "0.0.0.0";
    uint32_t status = 0;  // bits of reply 14 beyond those the state gives
    uint32_t errorDetail = 0;
    uint32_t jamDetail = 0;
    uint32_t totalFeedCount = 0;
    uint32_t romFreeSpace = 4000000;
    std::vector<SimErrorLogEntry> errorLog;
    std::vector<SimCard> cards;
    std::vector<uint8_t> firmwareFile;  // the last file received (28)
    bool firmwareUpdateStarted = false;
    std::map<std::string, int64_t> results;  // result of a reply by its number ("14": 117)
};

/* One step of a script. */
struct SimStep {
    enum class Kind {
        answer,
        pause,
        wrongNumber,
        wrongIdentifier,
        closeMidBody,
        hugeBody,
        raw,
        close
    };
    Kind kind = Kind::answer;
    std::chrono::milliseconds pauseFor{0};
    std::string number{};          // wrongNumber: the number the reply carries
    std::vector<uint8_t> bytes{};  // raw: the bytes sent

    /* The reply to the request. */
    static SimStep answer() { return {}; }
    /* Nothing for a while (a slow scanner). */
    static SimStep pause(std::chrono::milliseconds duration);
    /* The reply with another number in its header ("98" unless given). */
    static SimStep wrongNumber(std::string number = "98");
    /* The reply with the identifier "YR". */
    static SimStep wrongIdentifier();
    /* The reply's header and half its body, then the connection closed. */
    static SimStep closeMidBody();
    /* A header of the reply's number announcing a body of 0xFFFFFFF0 bytes, and 16 of them. */
    static SimStep hugeBody();
    /* These bytes as they are. */
    static SimStep raw(std::vector<uint8_t> bytes);
    /* The connection closed (TCP). */
    static SimStep close();
};
using SimScript = std::vector<SimStep>;

/* One request as received. */
struct SimRequest {
    std::string number;                                  // "13"; "" when unreadable
    std::vector<uint8_t> bytes;                          // the whole telegram
    std::shared_ptr<vq::ZQBaseTarvikTelegram> telegram;  // the request object, or null
    bool udp = false;
};

class SimulatedScanner {
public:
    /*
     * SimulatedScanner: listens on 127.0.0.1 and starts answering at once.
     *   tcpPort, udpPort   ports to listen on; 0 takes a free one
     *   bindAddress        the dotted address to listen on ("0.0.0.0" also hears broadcasts)
     *   Throws std::runtime_error when a socket cannot be made or bound.
     */
    explicit SimulatedScanner(SimScannerState state = {}, uint16_t tcpPort = 0,
                              uint16_t udpPort = 0, const std::string &bindAddress = "127.0.0.1");
    /* ~SimulatedScanner: stops (closes every connection and joins every thread). */
    ~SimulatedScanner();
    SimulatedScanner(const SimulatedScanner &) = delete;
    SimulatedScanner &operator=(const SimulatedScanner &) = delete;

    uint16_t tcpPort() const { return tcpPort_; }
    uint16_t udpPort() const { return udpPort_; }

    /* state: a copy of what the scanner holds now. update: changes it under the lock. */
    SimScannerState state() const;
    void update(const std::function<void(SimScannerState &)> &change);

    /* script: the steps for the next request of that number; queued calls serve successive
     * requests. scriptEvery: the steps for every request that has none queued. */
    void script(const std::string &number, SimScript steps);
    void scriptEvery(SimScript steps);

    /* requests: every request received so far, in order. numbers: their numbers alone. */
    std::vector<SimRequest> requests() const;
    std::vector<std::string> numbers() const;
    /* waitForRequests: true once count requests have come, false after the wait. */
    bool waitForRequests(size_t count, std::chrono::milliseconds wait = std::chrono::seconds(5));

    /* acceptedCount, closedCount: TCP connections accepted, and ended (by either side). */
    size_t acceptedCount() const;
    size_t closedCount() const;
    /* waitForClosed: true once count connections have ended. */
    bool waitForClosed(size_t count, std::chrono::milliseconds wait = std::chrono::seconds(5));

    /* dropConnections: closes every open connection from the scanner's side. */
    void dropConnections();

    /* setLogger: a line for every request and connection (the tool prints them). */
    void setLogger(std::function<void(const std::string &)> logger);

    /* stop: stops answering; the destructor calls it. */
    void stop();

private:
    struct Connection;

    void acceptLoop();
    void serveConnection(std::shared_ptr<Connection> connection);
    void udpLoop();
    SimScript scriptFor(const std::string &number);
    std::vector<uint8_t> handle(const SimRequest &request);
    void record(SimRequest request);
    void log(const std::string &line);
    bool pauseFor(std::chrono::milliseconds duration);
    bool readExactly(int fd, uint8_t *into, size_t count);
    bool runSteps(const SimScript &steps, const std::vector<uint8_t> &reply,
                  const std::function<void(const std::vector<uint8_t> &)> &send);
    void closeSockets();

    mutable std::mutex lock_;
    std::condition_variable changed_;
    SimScannerState state_;
    std::map<std::string, std::deque<SimScript>> scripts_;
    std::optional<SimScript> everyScript_;
    std::vector<SimRequest> requests_;
    size_t accepted_ = 0;
    size_t closed_ = 0;
    std::function<void(const std::string &)> logger_;
    std::vector<std::shared_ptr<Connection>> connections_;
    bool stopping_ = false;
    bool stopped_ = false;

    int listenFd_ = -1;
    int udpFd_ = -1;
    int wakeFd_ = -1;  // readable once stop has begun
    uint16_t tcpPort_ = 0;
    uint16_t udpPort_ = 0;
    std::thread acceptThread_;
    std::thread udpThread_;
};

}  // namespace vqtest

#endif
