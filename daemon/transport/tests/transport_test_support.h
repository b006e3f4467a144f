// Helpers of the transport tests: shortened timings, the logs in the test's home, a recorder
// of disconnection reports, a simulated scanner with a transport pointed at it, and a link
// without sockets for the exchange rules.
#ifndef VQ_TRANSPORT_TEST_SUPPORT_H
#define VQ_TRANSPORT_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "simulated_scanner.h"
#include "telegram_bytes.h"
#include "vq/daemon.h"
#include "vq/zq_log.h"
#include "vq/zq_vessaro_file_constants.h"

namespace vqtest {

using std::chrono::milliseconds;

// 2013-05-01 10:20:30 in Tokyo: the time the tests set on the scanner (and, where they need
// one, the computer's clock).
inline const vq::Date kDate = vq::Date(std::chrono::seconds(1367371230));

inline std::string readText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::string daemonLogPath() {
    return std::string(std::getenv("HOME")) + "/daemon.log";
}

inline std::string scannerLogPath(const std::string &name) {
    return vq::ZQVessaroFileConstants::systemDatabaseFolderPath() + "/RVT820_" + name + ".log";
}

// The serials of the transports whose disconnection was reported, in order.
class Reports {
public:
    vq::ZQTarvikDisconnectListener listener() {
        return [this](vq::ZQBaseTarvikIF &transport) {
            std::lock_guard<std::mutex> hold(lock_);
            serials_.push_back(transport.serialNumber());
        };
    }
    std::vector<std::string> serials() const {
        std::lock_guard<std::mutex> hold(lock_);
        return serials_;
    }
    size_t count() const { return serials().size(); }

private:
    mutable std::mutex lock_;
    std::vector<std::string> serials_;
};

// Timings short enough for a silent scanner to cost a fraction of a second; the socket
// waits stay long enough that a scanner that answers is never taken for a silent one.
inline vq::ZQDaemonTimings shortTimings() {
    vq::ZQDaemonTimings timings;
    vq::ZQTarvikTimings &t = timings.tarvik;
    t.connectWait = milliseconds(2000);
    t.socketReceiveTimeout = milliseconds(1000);
    t.socketSendTimeout = milliseconds(1000);
    t.replyTimeout = milliseconds(1000);
    t.imageReplyTimeout = milliseconds(1000);
    t.firmwareReplyTimeout = milliseconds(1000);
    t.disconnectReplyTimeout = milliseconds(1000);
    t.receivePause = milliseconds(1);
    t.readPause = milliseconds(1);
    return timings;
}

// The same, for tests where the scanner stays silent: every wait 150 ms.
inline vq::ZQDaemonTimings silentTimings() {
    vq::ZQDaemonTimings timings = shortTimings();
    vq::ZQTarvikTimings &t = timings.tarvik;
    t.socketReceiveTimeout = t.replyTimeout = t.imageReplyTimeout = t.firmwareReplyTimeout =
        t.disconnectReplyTimeout = milliseconds(150);
    return timings;
}

// Tests with the logs in the test's home, short timings and Tokyo time.
class TransportTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "JST-9", 1);
        tzset();
        vq::ZQDaemonTimings::set(shortTimings());
        vq::ZQLog::setPath(daemonLogPath());
    }
    void TearDown() override {
        vq::ZQLog::setPath(std::nullopt);
        vq::ZQDaemonTimings::reset();
        unsetenv("TZ");
        tzset();
    }
    Reports reports;
};

// A simulated scanner and a transport for it, not yet connected.
class TcpTransportTest : public TransportTest {
protected:
    void SetUp() override {
        TransportTest::SetUp();
        SimScannerState state;
        state.imagePositions = "37";
        scanner = std::make_unique<SimulatedScanner>(state);
        transport = makeTransport("");
    }
    void TearDown() override {
        transport.reset();
        scanner.reset();
        TransportTest::TearDown();
    }

    std::shared_ptr<vq::ZQTarvikTcpIF> makeTransport(const std::string &serial) {
        auto made = std::make_shared<vq::ZQTarvikTcpIF>(serial, "127.0.0.1", scanner->tcpPort());
        made->setDisconnectListener(reports.listener());
        return made;
    }

    // Connects and forgets the requests of the connection (01, 03, 07).
    void connectQuietly() {
        ASSERT_NE(transport->connect(), nullptr);
        ASSERT_TRUE(scanner->waitForRequests(3));
        requestsBefore = scanner->requests().size();
    }

    // The requests received since connectQuietly.
    std::vector<SimRequest> newRequests() const {
        std::vector<SimRequest> all = scanner->requests();
        return std::vector<SimRequest>(all.begin() + static_cast<ptrdiff_t>(requestsBefore),
                                       all.end());
    }

    std::unique_ptr<SimulatedScanner> scanner;
    std::shared_ptr<vq::ZQTarvikTcpIF> transport;
    size_t requestsBefore = 0;
};

// A link without sockets: it records what is sent and receives what the test gives.
class FakeLink : public vq::ZQBaseTarvikIF {
public:
    bool up = true;
    std::vector<std::vector<uint8_t>> sent;
    std::function<std::vector<uint8_t>()> incoming;  // what each receive gives
    int disconnects = 0;

    std::string loggerName() const override { return serialNumber(); }
    bool connected() const override { return up; }
    void send(std::span<const uint8_t> bytes) override {
        sent.emplace_back(bytes.begin(), bytes.end());
    }
    std::vector<uint8_t> receive() override {
        return incoming ? incoming() : std::vector<uint8_t>();
    }
    void disconnect() override {
        ++disconnects;
        up = false;
        reportDisconnected();
    }
};

}  // namespace vqtest

#endif
