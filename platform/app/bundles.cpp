/*
 * bundles.cpp: the information of application bundles.
 *
 *   Bundles           bundleInfo, bundleInfoText
 */
#include <filesystem>

#include "platform/bundles.h"

namespace platform::app {

// Reads a bundle's information dictionary from disk and picks single texts out of it;
// bundleInfoText calls bundleInfo each time and keeps no copy between calls.
std::optional<plist::Dict> bundleInfo(const std::string &bundle) {
    // An empty name would otherwise become the relative path Contents/Info.plist, looked up in the
    // current folder.
    if (bundle.empty()) return std::nullopt;
    std::optional<plist::Value> info =
        plist::readFile((std::filesystem::path(bundle) / "Contents" / "Info.plist").string());
    if (!info || info->dict() == nullptr) return std::nullopt;
    return std::move(*info->dict());
}

std::optional<std::string> bundleInfoText(const std::string &bundle, std::string_view key) {
    std::optional<plist::Dict> info = bundleInfo(bundle);
    if (!info) return std::nullopt;
    auto entry = info->find(key);
    if (entry == info->end() || entry->second.string() == nullptr) return std::nullopt;
    return *entry->second.string();
}

}  // namespace platform::app
