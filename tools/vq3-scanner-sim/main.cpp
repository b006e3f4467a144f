/*
 * main.cpp: vq3-scanner-sim, a simulated scanner run by hand.
 *
 *   vq3-scanner-sim [--port N] [--udp-port N] [--bind ADDRESS] [--serial TEXT] [--name TEXT]
 *                   [--pass TEXT] [--positions DIGITS] [--card FRONT[,BACK]]...
 *
 * Listens on ADDRESS (127.0.0.1 by default) at TCP port N (0, the default, takes a free one)
 * and UDP port N (8449 by default, the search port; 0 takes a free one), prints the ports,
 * then one line for every connection and request, until interrupted (SIGINT or SIGTERM).
 * --card adds a card whose front (and back) image is read from the files given. Exit status 0
 * after an interruption, 1 when it cannot listen or read a card, 2 for bad usage.
 */
#include <signal.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "simulated_scanner.h"

namespace {

constexpr uint16_t kSearchPort = 8449;

int usage() {
    std::cerr << "usage: vq3-scanner-sim [--port N] [--udp-port N] [--bind ADDRESS] "
                 "[--serial TEXT]\n"
                 "                       [--name TEXT] [--pass TEXT] [--positions DIGITS]\n"
                 "                       [--card FRONT[,BACK]]...\n";
    return 2;
}

std::optional<uint16_t> portOf(const std::string &text) {
    try {
        size_t used = 0;
        unsigned long port = std::stoul(text, &used);
        if (used != text.size() || port > 65535) return std::nullopt;
        return static_cast<uint16_t>(port);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<std::vector<uint8_t>> readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
}

// A card from "FRONT" or "FRONT,BACK"; nothing when a file cannot be read.
std::optional<vqtest::SimCard> cardOf(const std::string &argument) {
    vqtest::SimCard card;
    size_t comma = argument.find(',');
    std::optional<std::vector<uint8_t>> front = readFile(argument.substr(0, comma));
    if (!front) return std::nullopt;
    card.front = std::move(*front);
    if (comma != std::string::npos) {
        std::optional<std::vector<uint8_t>> back = readFile(argument.substr(comma + 1));
        if (!back) return std::nullopt;
        card.back = std::move(*back);
    }
    return card;
}

}  // namespace

int main(int argc, char **argv) {
    vqtest::SimScannerState state;
    uint16_t tcpPort = 0;
    uint16_t udpPort = kSearchPort;
    std::string bind = "127.0.0.1";
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (i + 1 >= argc) return usage();
        std::string value = argv[++i];
        if (option == "--port" || option == "--udp-port") {
            std::optional<uint16_t> port = portOf(value);
            if (!port) return usage();
            (option == "--port" ? tcpPort : udpPort) = *port;
        } else if (option == "--bind") {
            bind = value;
        } else if (option == "--serial") {
            state.serialNumber = value;
        } else if (option == "--name") {
            state.deviceName = value;
        } else if (option == "--pass") {
            state.accessPass = value;
        } else if (option == "--positions") {
            state.imagePositions = value;
        } else if (option == "--card") {
            std::optional<vqtest::SimCard> card = cardOf(value);
            if (!card) {
                std::cerr << "vq3-scanner-sim: cannot read " << value << "\n";
                return 1;
            }
            state.cards.push_back(std::move(*card));
        } else {
            return usage();
        }
    }

    // The signals are taken by sigwait below, not by handlers.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        vqtest::SimulatedScanner scanner(state, tcpPort, udpPort, bind);
        scanner.setLogger([](const std::string &line) { std::cout << line << std::endl; });
        std::cout << "scanner " << state.serialNumber << " listening on " << bind << ": tcp "
                  << scanner.tcpPort() << ", udp " << scanner.udpPort() << std::endl;
        int received = 0;
        sigwait(&stopSignals, &received);
        scanner.stop();
        std::cout << "stopped after " << scanner.requests().size() << " requests" << std::endl;
    } catch (const std::runtime_error &error) {
        std::cerr << "vq3-scanner-sim: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
