// The daemon as a hostile client meets it: frames that libplist cannot take (a NUL in a text
// or key, nesting of 100,000 levels, nesting hidden in a quoted attribute), damaged settings
// and overrides files, integers beyond what their telegram field holds, idle connections and
// clients that never read, which must not hold up a real call, and a stalled scanner, which
// must not hold up calls to another.
#include <sys/socket.h>

#include <chrono>
#include <thread>

#include "card_jpeg.h"
#include "daemon_process.h"
#include "platform/ipc.h"
#include "vq/zq_exception.h"

namespace vqtest {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

void put32(Bytes &out, uint64_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// A binary property list of the objects (4-byte references and offsets), root object 0.
Bytes binaryList(const std::vector<Bytes> &objects) {
    Bytes out{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<uint64_t> offsets;
    for (const Bytes &object : objects) {
        offsets.push_back(out.size());
        out.insert(out.end(), object.begin(), object.end());
    }
    const uint64_t table = out.size();
    for (uint64_t offset : offsets) put32(out, offset);
    out.insert(out.end(), {0, 0, 0, 0, 0, 0, 4, 4, 0, 0, 0, 0});
    put32(out, objects.size());
    out.insert(out.end(), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    put32(out, table);
    return out;
}

Bytes text16(const std::u16string &text) {
    Bytes out{static_cast<uint8_t>(0x60 | text.size())};
    for (char16_t unit : text) {
        out.push_back(static_cast<uint8_t>(unit >> 8));
        out.push_back(static_cast<uint8_t>(unit));
    }
    return out;
}

// {key: selector, "arguments": []} with the key and selector as UTF-16 texts.
Bytes requestFrame(const std::u16string &selector, const std::u16string &key = u"selector") {
    return binaryList({Bytes{0xD2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4}, text16(key),
                       text16(u"arguments"), text16(selector), Bytes{0xA0}});
}

Bytes nestedArrays(uint64_t count) {
    std::vector<Bytes> objects;
    for (uint64_t i = 0; i + 1 < count; ++i) {
        Bytes array{0xA1};
        put32(array, i + 1);
        objects.push_back(array);
    }
    objects.push_back(Bytes{0xA0});
    return binaryList(objects);
}

std::string nestedXml(size_t count) {
    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (size_t i = 0; i < count; ++i) xml += "<array>";
    for (size_t i = 0; i < count; ++i) xml += "</array>";
    return xml + "</plist>";
}

// Levels of arrays after a quoted attribute's opening quote: a reader that took the quote for
// the start of a value would skip them unseen.
std::string quotedNestingXml(size_t count) {
    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\" a='>";
    for (size_t i = 0; i < count; ++i) xml += "<array>";
    for (size_t i = 0; i < count; ++i) xml += "</array>";
    return xml + "'></plist>";
}

// Sends the frame to the daemon's socket and reads its reply: nothing when the connection
// ended without one.
std::optional<plist::Value> sendFrame(const std::string &socket, const Bytes &frame) {
    int fd = platform::ipc::detail::connectTo(socket);
    EXPECT_GE(fd, 0);
    EXPECT_TRUE(platform::ipc::detail::writeMessage(fd, frame));
    std::optional<Bytes> reply = platform::ipc::detail::readMessage(
        fd, std::chrono::steady_clock::now() + std::chrono::seconds(10));
    ::close(fd);
    if (!reply) return std::nullopt;
    return plist::parse(*reply);
}

using DaemonHostileInput = DaemonServiceTest;

TEST_F(DaemonHostileInput, BrokenFramesAreAnsweredAndTheDaemonServesOn) {
    auto daemon = startDaemon();
    const std::string deepXml = nestedXml(100000);
    const std::string quotedXml = quotedNestingXml(200000);
    const Bytes frames[] = {
        requestFrame(std::u16string(u"\u00e9\u0000", 2)),
        requestFrame(u"listDevices", std::u16string(u"selector\u0000", 9)),
        nestedArrays(100000),
        Bytes(deepXml.begin(), deepXml.end()),
        Bytes(quotedXml.begin(), quotedXml.end()),
    };
    for (const Bytes &frame : frames) {
        std::optional<plist::Value> reply = sendFrame(socket, frame);
        ASSERT_TRUE(reply);
        ASSERT_TRUE(reply->get("failure"));
        EXPECT_EQ(reply->get("failure")->string()->rfind("malformed request: ", 0), 0u);
    }
    EXPECT_TRUE(client.listDevices().empty());
    EXPECT_EQ(daemon->exitStatus(std::chrono::seconds(0)), std::nullopt);
}

TEST_F(DaemonHostileInput, ADamagedSettingsFileReadsAsDefaults) {
    const std::string path = vq::ZQVessaroFileConstants::daemonSettingsFilePath();
    std::filesystem::create_directories(vq::ZQVessaroFileConstants::daemonSettingsFolderPath());
    std::string truncated =
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>autoSaveSettings</key>"
        "<array><string>S1,1,/tmp";
    const std::string contents[] = {"", nestedXml(100000), truncated, quotedNestingXml(200000)};
    std::optional<vq::ZQTarvikAutoSaveSettingsData> defaults;  // what no file gives
    for (const std::string &content : contents) {
        std::filesystem::remove(path);
        if (!content.empty()) std::ofstream(path, std::ios::binary) << content;
        auto daemon = startDaemon();
        vq::ZQTarvikAutoSaveSettingsData found = client.getTarvikAutoSaveSettings("S1");
        if (!defaults) defaults = found;
        EXPECT_EQ(found, *defaults);
        EXPECT_EQ(daemon->exitStatus(std::chrono::seconds(0)), std::nullopt);
        // Read as empty, not rewritten until a save.
        if (!content.empty()) {
            EXPECT_EQ(readText(path), content);
        }
        client.call("terminateDaemonProgram", {});
        EXPECT_EQ(daemon->exitStatus(), 0);
    }
}

TEST_F(DaemonHostileInput, IntegersBeyondTheirTelegramFieldAreRefused) {
    auto daemon = startDaemon();
    struct Case {
        std::string selector;
        plist::Array arguments;
        std::string argument;
    };
    const int64_t port = scanner.tcpPort();
    const Case cases[] = {
        {"getNameCardImage:getMethod:index:", {"RVT82000001", 1, 65536}, "index"},
        {"getNameCardImage:getMethod:index:", {"RVT82000001", 1, -1}, "index"},
        {"getNameCardImage:getMethod:index:", {"RVT82000001", 65537, 0}, "getMethod"},
        {"connectDeviceManually:portNumber:keepConnection:",
         {"127.0.0.1", port + 65536, true},
         "portNumber"},
        {"connectDeviceManually:portNumber:keepConnection:", {"127.0.0.1", 0, true}, "portNumber"},
        {"changeFeedCounter:feedCounter:", {"RVT82000001", 70000}, "feedCounter"},
        {"enableNetworkSettings:tcpPortNumber:ipAddress:subnetMask:defaultGateway:",
         {"RVT82000001", 0, "127.0.0.1", "255.0.0.0", "0.0.0.0"},
         "tcpPortNumber"},
        {"changeDataSaveCount:dataSaveCount:", {"RVT82000001", -5}, "dataSaveCount"},
    };
    for (const Case &c : cases) {
        try {
            client.call(c.selector, c.arguments);
            ADD_FAILURE() << c.selector << " was not refused";
        } catch (const vq::ZQException &refused) {
            EXPECT_EQ(refused.errorCode(), vq::kErrorParameter) << c.selector;
            EXPECT_EQ(refused.appendix(), c.argument);
        }
    }
    // Nothing was connected through the wrapped port.
    EXPECT_TRUE(client.listDevices().empty());
}

TEST_F(DaemonHostileInput, IdleConnectionsDoNotDelayARealCall) {
    auto daemon = startDaemon();
    std::vector<int> idle;
    for (int i = 0; i < 50; ++i) {
        int fd = platform::ipc::detail::connectTo(socket);
        ASSERT_GE(fd, 0);
        if (i % 2 == 1) {
            const uint8_t partial[] = {0, 0, 0, 40, 1};  // a request that never completes
            ASSERT_EQ(::send(fd, partial, sizeof partial, 0), 5);
        }
        idle.push_back(fd);
    }
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(client.listDevices().empty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    for (int fd : idle) ::close(fd);
}

TEST_F(DaemonHostileInput, ADamagedOverridesFileIsReportedAndTheDefaultsKept) {
    const std::string path = home + "/overrides.plist";
    std::ofstream(path, std::ios::binary) << quotedNestingXml(200000);
    auto daemon = startDaemon();
    EXPECT_TRUE(client.tarvikErrorList().empty());
    // libplist took the levels after a=' for elements; XML (and the reader) refuse the '<'.
    EXPECT_NE(daemonLog().find(path + ": '<' in an attribute value"), std::string::npos)
        << daemonLog();
    EXPECT_EQ(daemon->exitStatus(std::chrono::seconds(0)), std::nullopt);
}

TEST_F(DaemonHostileInput, AThousandIdleConnectionsPushOutNoRealCall) {
    auto daemon = startDaemon();
    std::vector<int> idle;
    for (int i = 0; i < 1000; ++i) {
        int fd = platform::ipc::detail::connectTo(socket);
        ASSERT_GE(fd, 0) << i;
        idle.push_back(fd);
    }
    int answered = 0;
    for (int i = 0; i < 20; ++i) {
        try {
            client.listDevices();
            ++answered;
        } catch (const vq::ZQDaemonIpcError &error) {
            ADD_FAILURE() << error.what();
        }
    }
    EXPECT_EQ(answered, 20);
    for (int fd : idle) ::close(fd);
    EXPECT_EQ(daemon->exitStatus(std::chrono::seconds(0)), std::nullopt);
}

// The frame of a request with the arguments, as the client writes it.
Bytes request(const std::string &selector, const plist::Array &arguments) {
    plist::Dict message{{"selector", selector}, {"arguments", arguments}};
    return *plist::serialize(plist::Value(message), plist::Format::Binary);
}

// Connects the simulated scanner (by address, kept) and waits until the daemon lists it.
void connectKept(vq::ZQDaemonIpcClient &client, const SimulatedScanner &sim) {
    ASSERT_TRUE(client.connectDeviceManually("127.0.0.1", sim.tcpPort(), true));
    const std::string serial = sim.state().serialNumber;
    ASSERT_TRUE(eventually([&] {
        for (const auto &device : client.listDevices()) {
            if (device.serialNumber() == serial) return true;
        }
        return false;
    }));
}

TEST_F(DaemonHostileInput, AClientThatNeverReadsItsImageHoldsUpNoOne) {
    // A card image far larger than what a socket buffers.
    scanner.update([](SimScannerState &s) {
        s.cards = {SimCard{cardJpeg(1600, 1200, 5), {}, {}, false}};
    });
    ASSERT_GT(scanner.state().cards[0].front.size(), 500000u);
    auto daemon = startDaemon();
    connectKept(client, scanner);

    const size_t before = scanner.requests().size();
    int silent = platform::ipc::detail::connectTo(socket);
    ASSERT_GE(silent, 0);
    ASSERT_TRUE(platform::ipc::detail::writeMessage(
        silent, request("getNameCardImage:getMethod:index:", {"RVT82000001", 1, 0})));
    ASSERT_TRUE(scanner.waitForRequests(before + 1));
    std::this_thread::sleep_for(500ms);
    // Answered within 2 s, or call throws.
    std::optional<plist::Value> reply =
        platform::ipc::call(vq::kDaemonServiceName, {"listDevices", {}}, 2s);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->get("result"));
    ::close(silent);
    EXPECT_EQ(daemon->exitStatus(std::chrono::seconds(0)), std::nullopt);
}

TEST_F(DaemonHostileInput, AStalledScannerHoldsUpNoCallToAnother) {
    SimScannerState second;
    second.serialNumber = "RVT82000002";
    SimulatedScanner other(second);
    scanner.update([](SimScannerState &s) {
        s.cards = {SimCard{cardJpeg(64, 32, 1), {}, {}, false}};
    });
    auto daemon = startDaemon();
    connectKept(client, scanner);
    connectKept(client, other);

    // The first scanner takes its time over a card image: the call holds its lane.
    scanner.script("17", {SimStep::pause(3s), SimStep::answer()});
    const size_t before = scanner.requests().size();
    std::thread stalled([&] {
        try {
            platform::ipc::call(vq::kDaemonServiceName,
                                {"getNameCardImage:getMethod:index:", {"RVT82000001", 1, 0}}, 20s);
        } catch (const platform::ipc::Error &) {
        }
    });
    ASSERT_TRUE(scanner.waitForRequests(before + 1));
    // The other scanner answers within 1 s, or call throws.
    std::optional<plist::Value> status =
        platform::ipc::call(vq::kDaemonServiceName, {"getStatus:", {"RVT82000002"}}, 1s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->get("result"));
    stalled.join();
    EXPECT_EQ(daemon->exitStatus(std::chrono::seconds(0)), std::nullopt);
}

}  // namespace
}  // namespace vqtest
