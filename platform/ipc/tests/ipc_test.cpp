// Tests of the named service: the runtime folder's checks, calls and their replies, the name
// held by one live server, stale sockets, peers of another user and clients that send nothing.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/ipc.h"

namespace ipc = platform::ipc;
using namespace std::chrono_literals;

namespace {

const std::string kName = "test.service";

// Every test has a runtime folder of its own below its HOME.
class IpcTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = std::string(std::getenv("HOME")) + "/run-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }

    // A server that echoes its request as {"selector", "arguments"} and counts the calls.
    std::unique_ptr<ipc::Server> echoServer() {
        return std::make_unique<ipc::Server>([this](const ipc::Request &request) {
            ++handled;
            plist::Dict reply{{"selector", request.selector}, {"arguments", request.arguments}};
            return std::optional<plist::Value>(plist::Value(reply));
        });
    }

    // Serves until stopped, on a thread of its own.
    void serveInBackground(ipc::Server &server) {
        serving = std::thread([&server] { server.run(); });
    }
    void stopServing(ipc::Server &server) {
        server.stop();
        if (serving.joinable()) serving.join();
    }

    std::string folder;
    std::atomic<int> handled{0};
    std::thread serving;
};

TEST_F(IpcTest, RuntimeFolderIsTheUsersPrivateFolder) {
    EXPECT_EQ(ipc::runtimeFolder(), folder);
    EXPECT_EQ(ipc::socketPath(kName), folder + "/" + kName);

    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    EXPECT_THROW(ipc::runtimeFolder(), ipc::Error);
    ASSERT_EQ(chmod(folder.c_str(), 0700), 0);

    std::string link = folder + "-link";
    ASSERT_EQ(symlink(folder.c_str(), link.c_str()), 0);
    setenv("XDG_RUNTIME_DIR", link.c_str(), 1);
    EXPECT_THROW(ipc::runtimeFolder(), ipc::Error);

    setenv("XDG_RUNTIME_DIR", (folder + "/missing").c_str(), 1);
    EXPECT_THROW(ipc::runtimeFolder(), ipc::Error);
}

TEST_F(IpcTest, WithoutXdgTheFolderIsMadeInTmp) {
    unsetenv("XDG_RUNTIME_DIR");
    const std::string expected = "/tmp/vq3-" + std::to_string(geteuid());
    ASSERT_EQ(ipc::runtimeFolder(), expected);
    struct stat info {};
    ASSERT_EQ(lstat(expected.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
}

TEST_F(IpcTest, BadServiceNamesAreRefused) {
    for (const std::string &name : std::vector<std::string>{
             "", ".", "..", "a/b", std::string("a\0b", 3), std::string(200, 'x')}) {
        EXPECT_THROW(ipc::socketPath(name), ipc::Error) << name;
    }
}

TEST_F(IpcTest, ACallGetsItsReply) {
    auto server = echoServer();
    ASSERT_TRUE(server->registerName(kName));
    struct stat info {};
    ASSERT_EQ(lstat(server->path().c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    serveInBackground(*server);

    plist::Array arguments{plist::Value("SERIAL"), plist::Value(int64_t{-7}),
                           plist::Value(plist::Data{0, 1, 255}), plist::Value(true)};
    for (int round = 0; round < 3; ++round) {
        std::optional<plist::Value> reply = ipc::call(kName, {"getStatus:", arguments}, 5s);
        ASSERT_TRUE(reply);
        EXPECT_EQ(*reply->get("selector")->string(), "getStatus:");
        EXPECT_EQ(*reply->get("arguments")->array(), arguments);
    }
    stopServing(*server);
    EXPECT_EQ(handled, 3);
    const std::string path = server->path();
    server.reset();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(IpcTest, AHandlerWithoutReplyEndsTheConnection) {
    ipc::Server server([](const ipc::Request &) { return std::optional<plist::Value>(); });
    ASSERT_TRUE(server.registerName(kName));
    serveInBackground(server);
    EXPECT_FALSE(ipc::call(kName, {"terminateDaemonProgram", {}}, 5s));
    stopServing(server);
}

TEST_F(IpcTest, AServerStoppedByARequestHasGivenUpItsNameWhenTheCallEnds) {
    ipc::Server first([&](const ipc::Request &) {
        first.stop();
        return std::optional<plist::Value>();
    });
    ASSERT_TRUE(first.registerName(kName));
    serveInBackground(first);
    EXPECT_FALSE(ipc::call(kName, {"terminateDaemonProgram", {}}, 5s));
    auto second = echoServer();
    EXPECT_TRUE(second->registerName(kName));
    serving.join();
}

TEST_F(IpcTest, NoServerIsAnError) {
    EXPECT_THROW(ipc::call(kName, {"listDevices", {}}), ipc::Error);
}

TEST_F(IpcTest, TheNameIsHeldByOneLiveServer) {
    auto first = echoServer();
    ASSERT_TRUE(first->registerName(kName));
    auto second = echoServer();
    EXPECT_FALSE(second->registerName(kName));
    EXPECT_TRUE(std::filesystem::exists(first->path()));
    first.reset();
    EXPECT_TRUE(second->registerName(kName));
}

TEST_F(IpcTest, AStaleSocketIsReplaced) {
    // A socket file left by a server that ended without removing it.
    const std::string path = ipc::socketPath(kName);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    close(fd);
    ASSERT_TRUE(std::filesystem::exists(path));

    auto server = echoServer();
    ASSERT_TRUE(server->registerName(kName));
    serveInBackground(*server);
    EXPECT_TRUE(ipc::call(kName, {"listDevices", {}}, 5s));
    stopServing(*server);
}

TEST_F(IpcTest, AFileThatIsNoSocketIsNotRemoved) {
    const std::string path = ipc::socketPath(kName);
    { std::ofstream(path) << "keep"; }
    auto server = echoServer();
    EXPECT_THROW(server->registerName(kName), ipc::Error);
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

TEST_F(IpcTest, APeerOfAnotherUserIsRefused) {
    auto server = echoServer();
    server->setCredentialSource([](int fd) {
        std::optional<ipc::PeerCredential> real = ipc::peerCredential(fd);
        if (real) real->uid += 1;
        return real;
    });
    ASSERT_TRUE(server->registerName(kName));
    serveInBackground(*server);
    std::optional<plist::Value> reply;
    try {
        reply = ipc::call(kName, {"terminateDaemonProgram", {}}, 5s);
    } catch (const ipc::Error &) {
        // the refusal may reach the caller as a failed send
    }
    EXPECT_FALSE(reply);
    stopServing(*server);
    EXPECT_EQ(handled, 0);
}

TEST_F(IpcTest, TheRealCredentialIsTheCallersOwn) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    std::optional<ipc::PeerCredential> peer = ipc::peerCredential(pair[0]);
    ASSERT_TRUE(peer);
    EXPECT_EQ(peer->uid, geteuid());
    EXPECT_EQ(peer->pid, getpid());
    close(pair[0]);
    close(pair[1]);
}

TEST_F(IpcTest, AClientThatSendsNoWholeRequestIsDropped) {
    auto server = echoServer();
    server->setRequestTimeout(100ms);
    ASSERT_TRUE(server->registerName(kName));
    serveInBackground(*server);

    int slow = ipc::detail::connectTo(server->path());
    ASSERT_GE(slow, 0);
    const uint8_t partial[] = {0, 0, 0, 40, 1, 2};
    ASSERT_EQ(send(slow, partial, sizeof partial, 0), static_cast<ssize_t>(sizeof partial));

    // The next caller is served once the slow one has been dropped.
    EXPECT_TRUE(ipc::call(kName, {"deviceListChanged", {}}, 5s));
    char byte;
    EXPECT_EQ(recv(slow, &byte, 1, 0), 0);  // dropped without a reply
    close(slow);
    stopServing(*server);
    EXPECT_EQ(handled, 1);
}

TEST_F(IpcTest, MalformedRequestsAreDropped) {
    auto server = echoServer();
    ASSERT_TRUE(server->registerName(kName));
    serveInBackground(*server);
    const std::vector<std::vector<uint8_t>> messages = {
        {'n', 'o', 't'},
        *plist::serialize(plist::Value(plist::Dict{{"selector", int64_t{1}}}),
                          plist::Format::Binary),
        *plist::serialize(plist::Value(plist::Dict{{"selector", "x"}}), plist::Format::Binary),
    };
    for (const auto &message : messages) {
        int fd = ipc::detail::connectTo(server->path());
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(ipc::detail::writeMessage(fd, message));
        bool ended = false;
        EXPECT_FALSE(ipc::detail::readMessage(fd, std::nullopt, &ended));
        EXPECT_TRUE(ended);
        close(fd);
    }
    // A length above the largest message is not waited for.
    int fd = ipc::detail::connectTo(server->path());
    const uint8_t huge[] = {0xFF, 0xFF, 0xFF, 0xFF};
    ASSERT_EQ(send(fd, huge, 4, 0), 4);
    bool ended = false;
    EXPECT_FALSE(ipc::detail::readMessage(fd, std::nullopt, &ended));
    EXPECT_TRUE(ended);
    close(fd);
    stopServing(*server);
    EXPECT_EQ(handled, 0);
}

}  // namespace
