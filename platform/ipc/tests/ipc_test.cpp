// Tests of the named service: the runtime folder's checks, calls and their replies, the name
// held by one live server, stale sockets, peers of another user, clients that send nothing or
// read nothing, crowds of idle connections, and lanes that do not wait for each other.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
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

// A gate a handler waits at until the test opens it.
class Gate {
public:
    void wait() {
        std::unique_lock<std::mutex> hold(lock_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(hold, [&] { return open_; });
    }
    bool waitForWaiter(std::chrono::milliseconds bound = 5s) {
        std::unique_lock<std::mutex> hold(lock_);
        return changed_.wait_for(hold, bound, [&] { return waiting_ > 0; });
    }
    void open() {
        std::lock_guard<std::mutex> hold(lock_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    int waiting_ = 0;
    bool open_ = false;
};

// A server whose calls of the selector "slow" wait at the gate; every reply holds a number of
// bytes given as the first argument (0 when none), and the lane is the second argument.
std::unique_ptr<ipc::Server> gatedServer(Gate &gate) {
    auto server = std::make_unique<ipc::Server>([&gate](const ipc::Request &request) {
        if (request.selector == "slow") gate.wait();
        size_t size = 0;
        if (!request.arguments.empty() && request.arguments[0].integer() != nullptr) {
            size = static_cast<size_t>(*request.arguments[0].integer());
        }
        plist::Dict reply{{"selector", request.selector}, {"bytes", plist::Data(size, 7)}};
        return std::optional<plist::Value>(plist::Value(reply));
    });
    server->setLanes([](const ipc::Request &request) {
        return request.arguments.size() > 1 && request.arguments[1].string() != nullptr
                   ? *request.arguments[1].string()
                   : std::string();
    });
    return server;
}

// Sends the request on a new connection and returns the connection unread.
int sendOnly(const std::string &path, const ipc::Request &request) {
    int fd = ipc::detail::connectTo(path);
    EXPECT_GE(fd, 0);
    plist::Dict message{{"selector", request.selector}, {"arguments", request.arguments}};
    EXPECT_TRUE(ipc::detail::writeMessage(
        fd, *plist::serialize(plist::Value(message), plist::Format::Binary)));
    return fd;
}

TEST_F(IpcTest, ACallWaitsOnlyForCallsOfItsOwnLane) {
    Gate gate;
    auto server = gatedServer(gate);
    ASSERT_TRUE(server->registerName(kName));
    serveInBackground(*server);

    const int stalled = sendOnly(server->path(), {"slow", {0, "scanner A"}});
    ASSERT_TRUE(gate.waitForWaiter());
    const int queued = sendOnly(server->path(), {"after", {0, "scanner A"}});
    // Another lane, and the lane of no name, answer while scanner A's call is held.
    EXPECT_TRUE(ipc::call(kName, {"fast", {0, "scanner B"}}, 2s));
    EXPECT_TRUE(ipc::call(kName, {"fast", {}}, 2s));
    // The call queued behind the held one on lane A has no reply yet; both come once it ends.
    pollfd entry{queued, POLLIN, 0};
    EXPECT_EQ(poll(&entry, 1, 100), 0);
    gate.open();
    for (int fd : {stalled, queued}) {
        std::optional<std::vector<uint8_t>> reply =
            ipc::detail::readMessage(fd, std::chrono::steady_clock::now() + 5s);
        EXPECT_TRUE(reply);
        close(fd);
    }
    stopServing(*server);
}

TEST_F(IpcTest, AClientThatNeverReadsHoldsNoOneUpAndIsClosed) {
    Gate gate;
    auto server = gatedServer(gate);
    server->setSendTimeout(300ms);
    ASSERT_TRUE(server->registerName(kName));
    serveInBackground(*server);

    // Replies far larger than a socket buffer, asked for and never read.
    std::vector<int> silent;
    for (int i = 0; i < 3; ++i) silent.push_back(sendOnly(server->path(), {"image", {4 << 20}}));
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(ipc::call(kName, {"listDevices", {}}, 2s));
    // After the send time-out each silent client's connection has been closed: reading drains
    // what was sent and then meets its end, short of the whole reply.
    for (int fd : silent) {
        std::this_thread::sleep_for(400ms);
        size_t total = 0;
        char buffer[65536];
        for (;;) {
            pollfd entry{fd, POLLIN, 0};
            if (poll(&entry, 1, 2000) <= 0) break;
            ssize_t got = recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            total += static_cast<size_t>(got);
        }
        EXPECT_LT(total, size_t{4} << 20);
        close(fd);
    }
    stopServing(*server);
}

TEST_F(IpcTest, IdleConnectionsPastTheLimitAreToldWhyAndWholeRequestsKept) {
    Gate gate;
    auto server = gatedServer(gate);
    server->setRequestTimeout(30s);  // only crowding closes connections here
    server->setRefusalHandler([](const std::string &why) {
        return std::optional<plist::Value>(plist::Value(plist::Dict{{"refused", why}}));
    });
    ASSERT_TRUE(server->registerName(kName));
    serveInBackground(*server);

    // A whole request held at the gate, then more idle connections than the server keeps.
    const int whole = sendOnly(server->path(), {"slow", {0, "A"}});
    ASSERT_TRUE(gate.waitForWaiter());
    std::vector<int> idle;
    for (size_t i = 0; i < ipc::kMostIdle + 40; ++i) {
        idle.push_back(ipc::detail::connectTo(server->path()));
        ASSERT_GE(idle.back(), 0);
    }
    // A real call still gets through, however many idle ones came before it.
    EXPECT_TRUE(ipc::call(kName, {"listDevices", {}}, 2s));
    // The oldest idle ones were closed with the reason; the newest are still open.
    std::optional<std::vector<uint8_t>> told =
        ipc::detail::readMessage(idle.front(), std::chrono::steady_clock::now() + 2s);
    ASSERT_TRUE(told);
    EXPECT_EQ(*plist::parse(*told)->get("refused")->string(), std::string(ipc::kCrowdedOut));
    pollfd entry{idle.back(), POLLIN, 0};
    EXPECT_EQ(poll(&entry, 1, 50), 0);
    // An evicted client that sends its request afterwards is told the reason as its reply.
    plist::Dict message{{"selector", "listDevices"}, {"arguments", plist::Array{}}};
    (void)ipc::detail::writeMessage(
        idle[1], *plist::serialize(plist::Value(message), plist::Format::Binary));
    told = ipc::detail::readMessage(idle[1], std::chrono::steady_clock::now() + 2s);
    ASSERT_TRUE(told);
    EXPECT_TRUE(plist::parse(*told)->get("refused"));
    // The whole request was never closed to make room: it is answered once let through.
    gate.open();
    std::optional<std::vector<uint8_t>> reply =
        ipc::detail::readMessage(whole, std::chrono::steady_clock::now() + 5s);
    ASSERT_TRUE(reply);
    EXPECT_EQ(*plist::parse(*reply)->get("selector")->string(), "slow");
    for (int fd : idle) close(fd);
    close(whole);
    stopServing(*server);
}

}  // namespace
