// Helpers of the tests that run the daemon program (the daemon's and vq3-ctl's): a runtime
// folder and an overrides file of the test's own, the daemon started as a program and waited
// for, and a simulated scanner it can reach over the network and, when asked, over a simulated
// USB device.
#ifndef VQTEST_DAEMON_PROCESS_H
#define VQTEST_DAEMON_PROCESS_H

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/plist.h"
#include "platform/usb_simulated.h"
#include "simulated_scanner.h"
#include "vq/zq_daemon_ipc_client.h"
#include "vq/zq_vessaro_file_constants.h"

extern char **environ;

namespace vqtest {

// Waits, up to a generous bound (not a timing test), until the condition holds.
template <typename Condition>
bool eventually(Condition condition, int steps = 2000) {
    for (int i = 0; i < steps; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

inline std::string readText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A running vq-3_daemon of the test's environment.
class DaemonProcess {
public:
    DaemonProcess() {
        const char *argv[] = {VQ3_DAEMON_PROGRAM, nullptr};
        int failed = posix_spawn(&pid_, VQ3_DAEMON_PROGRAM, nullptr, nullptr,
                                 const_cast<char **>(argv), environ);
        if (failed != 0) pid_ = -1;
    }
    ~DaemonProcess() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            wait();
        }
    }
    DaemonProcess(const DaemonProcess &) = delete;
    DaemonProcess &operator=(const DaemonProcess &) = delete;

    bool started() const { return pid_ > 0; }

    // The exit status once the program has ended, nothing when it has not within the bound
    // (a killed program gives 128 + its signal).
    std::optional<int> exitStatus(std::chrono::seconds bound = std::chrono::seconds(20)) {
        const auto until = std::chrono::steady_clock::now() + bound;
        while (!exited_) {
            int status = 0;
            pid_t done = waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                exited_ = true;
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            if (std::chrono::steady_clock::now() > until) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return status_;
    }

private:
    void wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        exited_ = true;
    }

    pid_t pid_ = -1;
    bool exited_ = false;
    int status_ = -1;
};

// Tests that run the daemon with a runtime folder and overrides of their own, beside a
// simulated scanner on 127.0.0.1 whose UDP port is the daemon's search port.
class DaemonServiceTest : public testing::Test {
protected:
    void SetUp() override {
        home = std::getenv("HOME");
        std::string pattern = home + "/run-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1);
        runtime = pattern;
        socket = runtime + "/" + vq::kDaemonServiceName;

        plist::Dict tarvik{{"replyTimeout", 2000},
                           {"resendCount", 1},
                           {"connectWait", 2000},
                           {"disconnectReplyTimeout", 200}};
        plist::Dict controller{{"sleepStep", 10}, {"networkSleepSteps", 5}};
        plist::Dict search{{"probeWaitStep", 10}, {"probeWaitSteps", 20}, {"receiveTimeout", 20}};
        overrides = plist::Dict{{"tarvik", tarvik},
                                {"controller", controller},
                                {"networkSearch", search},
                                {"broadcastAddresses", plist::Array{"127.0.0.1"}},
                                {"searchPort", int64_t{scanner.udpPort()}}};
        writeOverrides();
    }

    // The overrides file from overrides, named by the environment.
    void writeOverrides() {
        const std::string path = home + "/overrides.plist";
        ASSERT_TRUE(plist::writeFile(path, plist::Value(overrides)));
        setenv("VQ3_DAEMON_OVERRIDES", path.c_str(), 1);
    }

    // Before startDaemon: the daemon also reaches the scanner through a simulated USB device
    // (its ids the simulated device's), with short USB waits; the home's "daemon.settings"
    // holds those ids as the daemon's USB ids (so the driver serves it) with idsInSettings, and
    // is removed without.
    void useUsbScanner(bool idsInSettings = true) {
        overrides["usbSimulator"] = plist::Dict{{"port", int64_t{scanner.tcpPort()}}};
        overrides["usbDriver"] = plist::Dict{{"flushWait", 20}, {"staleFlushWait", 20}};
        overrides["usb"] =
            plist::Dict{{"resendPauseStep", 10}, {"searchWaitStep", 10}, {"searchWaitSteps", 5}};
        writeOverrides();
        std::filesystem::remove(vq::ZQVessaroFileConstants::daemonSettingsFilePath());
        if (!idsInSettings) return;
        std::filesystem::create_directories(vq::ZQVessaroFileConstants::daemonSettingsFolderPath());
        plist::Dict ids{{"usbVendorId", int64_t{platform::usb::kSimulatedVendorId}},
                        {"usbProductId", int64_t{platform::usb::kSimulatedProductId}}};
        ASSERT_TRUE(plist::writeFile(vq::ZQVessaroFileConstants::daemonSettingsFilePath(),
                                     plist::Value(ids), plist::Format::Xml));
    }

    void TearDown() override {
        unsetenv("VQ3_DAEMON_OVERRIDES");
        unsetenv("XDG_RUNTIME_DIR");
    }

    // Starts the daemon and waits until its service answers.
    std::unique_ptr<DaemonProcess> startDaemon() {
        auto daemon = std::make_unique<DaemonProcess>();
        EXPECT_TRUE(daemon->started());
        EXPECT_TRUE(eventually([&] {
            try {
                client.tarvikErrorList();
                return true;
            } catch (const vq::ZQDaemonIpcError &) {
                return false;
            }
        }));
        return daemon;
    }

    // The daemon log of the test's home.
    std::string daemonLog() const {
        return readText(vq::ZQVessaroFileConstants::daemonLogFilePath());
    }

    std::string home;
    std::string runtime;
    std::string socket;
    plist::Dict overrides;
    SimulatedScanner scanner;
    vq::ZQDaemonIpcClient client;
};

}  // namespace vqtest

#endif
