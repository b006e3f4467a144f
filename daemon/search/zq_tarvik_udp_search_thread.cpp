/*
 * zq_tarvik_udp_search_thread.cpp: the search worker and its receive thread.
 *
 *   The worker        ZQTarvikUdpSearchThread::instance, ~ZQTarvikUdpSearchThread
 *   Its loop          mainLoop, waitForNextPass, closeSocket
 *   The log           dump
 *   Receive thread    ZQUdpReceiveThread::mainLoop
 *
 * The probe passes are in tcp_probe.cpp, the broadcasts in udp_broadcast.cpp, the answers in
 * udp_search_replies.cpp.
 */
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>

#include "vq/zq_daemon_timings.h"
#include "vq/zq_log.h"
#include "vq/zq_string.h"
#include "vq/zq_tarvik_udp_search_thread.h"

namespace vq {
namespace {

constexpr const char *kStartFailure = "Tarvik探索スレッドの開始に失敗";

}  // namespace

void ZQUdpReceiveThread::mainLoop() {
    if (action_) action_();
}

ZQTarvikUdpSearchThread &ZQTarvikUdpSearchThread::instance() {
    static ZQTarvikUdpSearchThread search;
    return search;
}

ZQTarvikUdpSearchThread::~ZQTarvikUdpSearchThread() {
    ZQThread::stop();
}

void ZQTarvikUdpSearchThread::mainLoop() {
    std::signal(SIGPIPE, SIG_IGN);
    const int sock = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (sock < 0) {
        ZQLog::error(kStartFailure);
        return;
    }
    const int on = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    udpSock_ = sock;
    {
        ZQUdpReceiveThread receiver([this] { udpReceiveMainLoop(); });
        try {
            receiver.start();
            while (running) {
                doSearch_ = false;
                probeRegistered(true);
                waitForNextPass();
            }
        } catch (...) {
            // The receive loop follows the worker's flag: it ends before the socket closes.
            running = false;
            receiver.stop();
            closeSocket();
            throw;
        }
        receiver.stop();
    }
    closeSocket();
}

void ZQTarvikUdpSearchThread::waitForNextPass() {
    const ZQNetworkSearchTimings timings = ZQDaemonTimings::current().networkSearch;
    for (int64_t step = 0; step < timings.probeWaitSteps; ++step) {
        std::this_thread::sleep_for(timings.probeWaitStep);
        if (!running || doSearch_) return;
    }
}

void ZQTarvikUdpSearchThread::closeSocket() {
    std::lock_guard<std::mutex> hold(socketLock_);
    const int sock = udpSock_.exchange(-1);
    if (sock >= 0) ::close(sock);
}

void ZQTarvikUdpSearchThread::dump(std::string_view label, std::span<const uint8_t> data) {
    ZQLog::dump(std::string(label) + ZQString::dump(data.data(), data.size()));
}

}  // namespace vq
