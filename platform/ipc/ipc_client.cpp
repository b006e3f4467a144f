/*
 * ipc_client.cpp: the caller's end of a call.
 *
 *   One call          call
 *
 * The caller checks the runtime folder as the server does and talks only to a server of its
 * own user, so a socket someone else put in place never hears its arguments.
 */
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/ipc.h"

namespace platform::ipc {

std::optional<plist::Value> call(const std::string &serviceName, const Request &request,
                                 std::chrono::milliseconds replyTimeout) {
    plist::Dict message{{"selector", plist::Value(request.selector)},
                        {"arguments", plist::Value(request.arguments)}};
    std::optional<std::vector<uint8_t>> bytes =
        plist::serialize(plist::Value(std::move(message)), plist::Format::Binary);
    if (!bytes) throw Error("request " + request.selector + " cannot be written");

    const std::string path = socketPath(serviceName);
    int fd = detail::connectTo(path);
    if (fd < 0) throw Error("no service " + serviceName + ": " + std::strerror(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    std::optional<PeerCredential> peer = peerCredential(fd);
    if (!peer || peer->uid != ::geteuid()) {
        throw Error("service " + serviceName + " is run by another user");
    }
    if (!detail::writeMessage(fd, *bytes)) {
        // A server that closed the connection to make room said why first: that is the reply.
        std::optional<std::vector<uint8_t>> said = detail::readMessage(
            fd, std::chrono::steady_clock::now() + std::chrono::milliseconds(100));
        std::optional<plist::Value> value = said ? plist::parse(*said) : std::nullopt;
        if (value) return value;
        throw Error("request " + request.selector + " could not be sent");
    }
    std::optional<std::chrono::steady_clock::time_point> deadline;
    if (replyTimeout.count() > 0) deadline = std::chrono::steady_clock::now() + replyTimeout;

    bool noReply = false;
    std::optional<std::vector<uint8_t>> reply = detail::readMessage(fd, deadline, &noReply);
    if (noReply) return std::nullopt;  // the server closed the connection without a reply
    if (!reply) throw Error("no whole reply to " + request.selector);
    std::optional<plist::Value> value = plist::parse(*reply);
    if (!value) throw Error("broken reply to " + request.selector);
    return value;
}

}  // namespace platform::ipc
