/*
 * vq/zq_daemon_operations.h: the 28 operations of the daemon's service and their arguments.
 *
 *   One operation     ZQDaemonOperation (selector, argument kinds)
 *   The table         daemonOperations, findDaemonOperation
 *   Checking a call   argumentsMatch
 *
 * The server checks every request against this table before it runs the operation; the client
 * and vq3-ctl build their requests from it. Argument kinds, one letter each: 's' text,
 * 'i' signed 64-bit integer, 'b' boolean, 'd' date, 'a' auto-save settings (their line, a
 * text).
 */
#ifndef VQ_ZQ_DAEMON_OPERATIONS_H
#define VQ_ZQ_DAEMON_OPERATIONS_H

#include <span>
#include <string_view>

#include "platform/plist.h"

namespace vq {

struct ZQDaemonOperation {
    std::string_view selector;      /* "getNameCardImage:getMethod:index:" */
    std::string_view argumentKinds; /* "sii" */
    bool answers = true;            /* a result is expected (nothing then means it failed) */
};

/* daemonOperations: the 28 operations in the order of the server's class. */
std::span<const ZQDaemonOperation> daemonOperations();

/* findDaemonOperation: the operation of the selector; null when there is none. */
const ZQDaemonOperation *findDaemonOperation(std::string_view selector);

/* argumentsMatch: the arguments are as many as the operation's kinds, each of its kind. */
bool argumentsMatch(const ZQDaemonOperation &operation, const plist::Array &arguments);

}  // namespace vq

#endif
