/*
 * zq_daemon_factories.cpp: the process's record of the parts the device registry starts.
 *
 *   Reading it        ZQDaemonFactories::current
 *   Replacing it      ZQDaemonFactories::set, ZQDaemonFactories::reset
 *
 * The defaults are made where the daemon's parts are (ZQDaemonFactories::defaults).
 */
#include <optional>

#include "platform/guarded.h"
#include "vq/zq_daemon_factories.h"

namespace vq {
namespace {

// The record set by a test; nothing for the defaults.
platform::Guarded<std::optional<ZQDaemonFactories>> &replacement() {
    static platform::Guarded<std::optional<ZQDaemonFactories>> factories;
    return factories;
}

}  // namespace

ZQDaemonFactories ZQDaemonFactories::current() {
    std::optional<ZQDaemonFactories> set = replacement().get();
    return set ? *set : defaults();
}

void ZQDaemonFactories::set(const ZQDaemonFactories &factories) {
    replacement().set(factories);
}

void ZQDaemonFactories::reset() {
    replacement().set(std::nullopt);
}

}  // namespace vq
