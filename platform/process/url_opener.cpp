/*
 * url_opener.cpp: handing an address to the desktop's default handler through a replaceable
 * opener.
 *
 *   The opener        UrlOpener, setUrlOpener
 *   Opening           openUrl
 */
#include <cerrno>
#include <system_error>

#include "platform/guarded.h"
#include "platform/process.h"

namespace platform::process {
namespace {

// The desktop's opener of addresses (Debian's xdg-utils).
constexpr const char *kXdgOpen = "/usr/bin/xdg-open";

// The default: xdg-open with the address as its one argument, left to run on its own.
class XdgUrlOpener : public UrlOpener {
public:
    void open(const std::string &url) override { spawnDetached(kXdgOpen, {url}); }
};

// The opener put in place by a test; null for the default.
Guarded<std::shared_ptr<UrlOpener>> &replacement() {
    static Guarded<std::shared_ptr<UrlOpener>> opener;
    return opener;
}

}  // namespace

UrlOpener::~UrlOpener() = default;

void openUrl(const std::string &url) {
    // xdg-open would read an argument that starts with "-" as an option.
    if (url.empty() || url.front() == '-') {
        throw std::system_error(EINVAL, std::generic_category(), "not an address: " + url);
    }
    std::shared_ptr<UrlOpener> opener = replacement().get();
    if (opener) {
        opener->open(url);
        return;
    }
    XdgUrlOpener().open(url);
}

void setUrlOpener(std::shared_ptr<UrlOpener> opener) {
    replacement().set(std::move(opener));
}

}  // namespace platform::process
