// The daemon's server in the test's own process: requests that are refused or do not fit an
// operation, results of operations without a scanner, exceptions as replies, and the service
// reached through the client library by a peer of the same user and of another one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "vq/database.h"
#include "vq/zq_daemon_ipc_client.h"
#include "vq/zq_daemon_ipc_server.h"
#include "vq/zq_daemon_settings.h"

namespace {

using namespace vq;

// Each test gets its own server object, not the one from instance(), and its own runtime
// directory. The directory is set before anything connects. serving stays unjoinable unless a test
// calls serve().
class DaemonIpcServer : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so afterwards pattern holds the path that setenv
        // needs. HOME must be set.
        std::string pattern = std::string(std::getenv("HOME")) + "/run-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1);
        ZQSystemDatabaseModel::instance().initialize();
    }
    void TearDown() override {
        // stop() has to come before join(), which waits for run() to return. Destroying a thread
        // that is still joinable would end the whole test process.
        if (serving.joinable()) {
            server.stop();
            serving.join();
        }
        ZQSystemDatabaseModel::instance().terminate();
        unsetenv("XDG_RUNTIME_DIR");
    }

    // The reply of a request handled directly.
    plist::Value handled(const std::string &selector, plist::Array arguments = {}) {
        // Goes straight to handle(), past the socket, the peer check and the lanes. An empty
        // optional, which handle() gives for terminateDaemonProgram, fails the test but is not
        // dereferenced.
        std::optional<plist::Value> reply = server.handle({selector, std::move(arguments)});
        EXPECT_TRUE(reply);
        return reply ? *reply : plist::Value();
    }

    void serve() {
        // The name is registered before the thread starts. A failed ASSERT leaves only this
        // method, so the calling test still continues.
        ASSERT_TRUE(server.initialize());
        serving = std::thread([this] { server.run(); });
    }

    ZQDaemonIpcServer server;
    std::thread serving;
};

TEST_F(DaemonIpcServer, RequestsThatFitNoOperationAreFailures) {
    // The first two selectors are not in the table: "getStatus" lacks its colon. The others are
    // known but have no argument, an integer for a text, and a text for a boolean.
    for (const auto &[selector, arguments] : std::vector<std::pair<std::string, plist::Array>>{
             {"noSuchOperation", {}},
             {"getStatus", {"S"}},
             {"getStatus:", {}},
             {"getStatus:", {int64_t{1}}},
             {"connectDeviceManually:portNumber:keepConnection:", {"127.0.0.1", int64_t{1}, "yes"}},
         }) {
        plist::Value reply = handled(selector, arguments);
        ASSERT_NE(reply.get(ZQIpcReply::failure), nullptr) << selector;
        EXPECT_EQ(reply.get(ZQIpcReply::result), nullptr);
    }
}

TEST_F(DaemonIpcServer, OperationsOnAScannerNotConnectedGiveNothing) {
    for (const auto &[selector, arguments] : std::vector<std::pair<std::string, plist::Array>>{
             {"getStatus:", {"RVT82000009"}},
             {"authAccessPass:accessPass:", {"RVT82000009", "pass"}},
             {"sendFirmwareFile:filePath:", {"RVT82000009", "/etc/hostname"}},
             {"getNameCardImage:getMethod:index:", {"RVT82000009", int64_t{0}, int64_t{0}}},
             {"deviceDisconnectRequest:", {"RVT82000009"}},
             {"ejectDevice:", {"RVT82000009"}},
         }) {
        plist::Value reply = handled(selector, arguments);
        // Failures and exceptions are dictionaries too, but with an entry, so only an empty one
        // shows that the operation ran and gave no result.
        ASSERT_NE(reply.dict(), nullptr) << selector;
        EXPECT_TRUE(reply.dict()->empty()) << selector;
    }
    // False or an empty list is still a result and must stand under its key, so the kind is
    // checked rather than the value.
    plist::Value flag = handled("deviceListChanged");
    ASSERT_NE(flag.get(ZQIpcReply::result), nullptr);
    EXPECT_NE(flag.get(ZQIpcReply::result)->boolean(), nullptr);
    plist::Value troubles = handled("tarvikErrorList");
    ASSERT_NE(troubles.get(ZQIpcReply::result), nullptr);
    EXPECT_NE(troubles.get(ZQIpcReply::result)->array(), nullptr);
}

TEST_F(DaemonIpcServer, BadAutoSaveSettingsRaiseTheParameterException) {
    // The text passes the kind check for 'a'; only parsing it in dispatch fails.
    plist::Value reply =
        handled("setTarvikAutoSaveSettings:settingsData:", {"RVT82000001", "too\tfew"});
    const plist::Value *exception = reply.get(ZQIpcReply::exception);
    ASSERT_NE(exception, nullptr);
    ASSERT_NE(exception->dict(), nullptr);
    EXPECT_EQ(exceptionFromDictionary(*exception->dict()).errorCode(), kErrorParameter);
}

TEST_F(DaemonIpcServer, TheClientReachesTheServerOfItsOwnUser) {
    serve();
    ZQDaemonIpcClient client;
    ZQTarvikAutoSaveSettingsData settings = client.getTarvikAutoSaveSettings("RVT82000002");
    EXPECT_EQ(settings.serialNumber(), "RVT82000002");
    settings.setEdited(true);
    client.setTarvikAutoSaveSettings("RVT82000002", settings);
    // Client and server share this process, so the singleton shows what the call stored.
    EXPECT_TRUE(ZQDaemonSettings::instance().getTarvikAutoSaveSettings("RVT82000002").edited());
    EXPECT_EQ(client.getStatus("RVT82000002"), nullptr);
    EXPECT_THROW(client.call("getStatus:", {}), ZQDaemonIpcError);
    EXPECT_THROW(client.call("noSuchOperation", {}), ZQDaemonIpcError);
}

TEST_F(DaemonIpcServer, APeerOfAnotherUserIsRefused) {
    // Set before serve(), so that initialize() already hands the altered source to the listening
    // server.
    server.setCredentialSource([](int fd) {
        std::optional<platform::ipc::PeerCredential> peer = platform::ipc::peerCredential(fd);
        if (peer) peer->uid = geteuid() + 1;
        return peer;
    });
    serve();
    ZQDaemonIpcClient client;
    ZQTarvikAutoSaveSettingsData settings;
    settings.setEdited(true);
    EXPECT_THROW(client.setTarvikAutoSaveSettings("RVT82000003", settings), ZQDaemonIpcError);
    // The exception alone would not prove that nothing was stored.
    EXPECT_FALSE(ZQDaemonSettings::instance().getTarvikAutoSaveSettings("RVT82000003").edited());
}

TEST_F(DaemonIpcServer, ASecondServerCannotTakeTheName) {
    serve();
    // Both servers use the same runtime directory, where the first already holds the name.
    ZQDaemonIpcServer second;
    EXPECT_FALSE(second.initialize());
}

}  // namespace
