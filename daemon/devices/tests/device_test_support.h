// Helpers of the device registry's tests: links without sockets, controllers that only wait,
// search workers that only run, a recording application launcher, and a fixture that puts them
// in place with a fresh system database and the log in the test's home.
#ifndef VQ_DEVICE_TEST_SUPPORT_H
#define VQ_DEVICE_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/process.h"
#include "vq/daemon.h"
#include "vq/zq_common_settings.h"
#include "vq/zq_device_ids.h"
#include "vq/zq_log.h"
#include "vq/zq_system_database_model.h"
#include "vq/zq_vessaro_file_constants.h"

namespace vqtest {

inline std::string home() {
    return std::getenv("HOME");
}

inline std::string logPath() {
    return home() + "/daemon.log";
}

inline std::string readText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Waits, up to a generous bound (not a timing test), until the condition holds.
template <typename Condition>
bool eventually(Condition condition) {
    for (int i = 0; i < 2000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

// Timings with which the simulated scanner's link answers within milliseconds, yet a scanner
// that answers is never taken for a silent one.
inline vq::ZQDaemonTimings quickLinkTimings() {
    vq::ZQDaemonTimings timings;
    timings.tarvik.replyTimeout = timings.tarvik.disconnectReplyTimeout =
        std::chrono::milliseconds(1000);
    timings.tarvik.receivePause = std::chrono::milliseconds(1);
    return timings;
}

// A scanner link without a socket: connected until disconnected, which it reports.
class FakeLink : public vq::ZQBaseTarvikIF {
public:
    // A link over the network (address given) or USB (empty address).
    FakeLink(const std::string &serial, const std::string &address, int64_t port = 8449,
             int64_t front = 5, int64_t back = 5) {
        setSerialNumber(serial);
        setDeviceName("name of " + serial);
        setFwVersion("1.2.0.15");
        setFrontImagePosition(front);
        setBackImagePosition(back);
        address_ = address;
        port_ = port;
    }

    bool isUsb() const override { return address_.empty(); }
    bool connected() const override { return up_; }
    std::string ipAddress() const override { return address_; }
    int64_t tcpPort() const override { return port_; }
    void disconnect() override {
        if (failDisconnect) throw std::runtime_error("the link would not close");
        if (!up_.exchange(false)) return;
        ++closes;
        reportDisconnected();
    }

    std::atomic<int> closes{0};  // disconnects that closed the link
    std::atomic<bool> failDisconnect{false};

private:
    std::string address_;
    int64_t port_;
    std::atomic<bool> up_{true};
};

inline std::shared_ptr<FakeLink> networkLink(const std::string &serial,
                                             const std::string &address = "192.168.0.20") {
    return std::make_shared<FakeLink>(serial, address);
}

inline std::shared_ptr<FakeLink> usbLink(const std::string &serial) {
    return std::make_shared<FakeLink>(serial, "");
}

// A controller that waits while its link is up and reports what the test sets.
class FakeController : public vq::ZQTarvikController {
public:
    using vq::ZQTarvikController::ZQTarvikController;

    bool authenticated() const override { return authenticatedValue; }
    bool hasTransferImage() const override { return transferImage; }
    void reloadStatus() override {
        ++reloads;
        if (failReload) vq::ZQException::raise(vq::kErrorParameter, "接続していない", "", "");
    }

    std::atomic<bool> authenticatedValue{false};
    std::atomic<bool> transferImage{false};
    std::atomic<bool> failReload{false};
    std::atomic<int> reloads{0};

protected:
    void mainLoop() override {
        while (checkContinue()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
};

// A search worker that runs until stopped.
class IdleWorker : public vq::ZQThread {
protected:
    void mainLoop() override {
        while (running) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
};

// Records every application launch; can be told to fail.
class RecordingLauncher : public platform::process::ApplicationLauncher {
public:
    struct Launch {
        std::string application;
        std::vector<std::string> arguments;
        bool operator==(const Launch &) const = default;
    };

    void launch(const std::string &application,
                const std::vector<std::string> &arguments) override {
        std::lock_guard<std::mutex> hold(lock_);
        if (failure) failure(arguments);
        launches_.push_back({application, arguments});
    }
    std::vector<Launch> launches() const {
        std::lock_guard<std::mutex> hold(lock_);
        return launches_;
    }
    // Called before a launch is recorded; may throw.
    std::function<void(const std::vector<std::string> &)> failure;

private:
    mutable std::mutex lock_;
    std::vector<Launch> launches_;
};

// The launch of the desktop application for a serial number.
inline RecordingLauncher::Launch launchFor(const std::string &serial) {
    return {vq::kDefaultApplicationPath, {"/serial:" + serial}};
}

// A device record of an older device or an unknown one.
inline vq::ZQDeviceEntry device(int64_t kind, const std::string &serial) {
    auto record = std::make_shared<vq::ZQDeviceManagementData>();
    record->setDeviceId(kind);
    record->setSerialNumber(serial);
    record->setDeviceName(serial);
    return record;
}

// The manager and the monitor with fake parts, a fresh system database and a recording
// launcher; every controller made is kept for the test to look at.
class DeviceRegistryTest : public testing::Test {
protected:
    void SetUp() override {
        vq::ZQLog::setPath(logPath());
        std::filesystem::remove(vq::ZQVessaroFileConstants::systemDatabaseFilePath());
        vq::ZQSystemDatabaseModel::instance().initialize();
        platform::process::setApplicationLauncher(launcher);

        vq::ZQDaemonFactories factories;
        factories.tarvikController = [this](std::shared_ptr<vq::ZQBaseTarvikIF> transport) {
            auto made = std::make_shared<FakeController>(std::move(transport));
            std::lock_guard<std::mutex> hold(controllersLock_);
            controllers_.push_back(made);
            return made;
        };
        factories.networkSearch = [this]() -> vq::ZQThread & { return networkSearch; };
        factories.usbSearch = [this]() -> vq::ZQThread & { return usbSearch; };
        factories.startOlderDeviceWatch = [this] { ++watchStarts; };
        factories.stopOlderDeviceWatch = [this] { ++watchStops; };
        factories.olderDeviceWatchPass = [this](const std::string &serial) {
            watchPasses.push_back(serial);
        };
        factories.startIpcServer = [this] {
            ++serverStarts;
            return serverStarts > serverFailures;
        };
        factories.stopIpcServer = [this] { ++serverStops; };
        vq::ZQDaemonFactories::set(factories);
        ASSERT_TRUE(manager().initialize());
        manager().deviceListChanged();
    }

    void TearDown() override {
        manager().terminate();
        vq::ZQDaemonFactories::reset();
        platform::process::setApplicationLauncher(nullptr);
        vq::ZQSystemDatabaseModel::instance().terminate();
        vq::ZQLog::setPath(std::nullopt);
    }

    static vq::ZQDeviceManager &manager() { return vq::ZQDeviceManager::instance(); }
    static vq::ZQTarvikDeviceMonitor &monitor() { return vq::ZQTarvikDeviceMonitor::instance(); }
    static vq::ZQSystemDatabaseModel &model() { return vq::ZQSystemDatabaseModel::instance(); }

    std::vector<std::shared_ptr<FakeController>> controllers() const {
        std::lock_guard<std::mutex> hold(controllersLock_);
        return controllers_;
    }

    // The controller the manager holds for the serial, as the fake it is.
    std::shared_ptr<FakeController> controllerOf(const std::string &serial) const {
        return std::dynamic_pointer_cast<FakeController>(manager().getTarvikController(serial));
    }

    // The serial numbers of the listed devices, in order.
    static std::vector<std::string> listedSerials() {
        std::vector<std::string> serials;
        for (const vq::ZQDeviceEntry &entry : manager().deviceList()) {
            serials.push_back(entry->serialNumber().value_or("(none)"));
        }
        return serials;
    }

    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
    IdleWorker networkSearch;
    IdleWorker usbSearch;
    std::atomic<int> watchStarts{0}, watchStops{0}, serverStarts{0}, serverStops{0};
    int serverFailures = 0;
    std::vector<std::string> watchPasses;

private:
    mutable std::mutex controllersLock_;
    std::vector<std::shared_ptr<FakeController>> controllers_;
};

}  // namespace vqtest

#endif
