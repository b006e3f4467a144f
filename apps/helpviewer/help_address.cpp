/*
 * help_address.cpp: the address of the help page and the links that may leave the viewer.
 *
 *   Addresses         fileUrl, helpPageAddress
 *   Links             opensOutside
 */
#include "help_address.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "vq/zq_file.h"

namespace helpviewer {

// Turns the resources folder and an anchor into the address the viewer loads, and decides by
// scheme which links may leave it. Bytes are handled one at a time, so a multi-byte UTF-8
// character becomes several escapes.
std::string fileUrl(const std::string &path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            url += char(c);
        } else {
            url += '%';
            // The high four bits come first: a blank, 0x20, gives "%20".
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

std::optional<std::string> helpPageAddress(const std::string &resourcesFolder,
                                           const std::optional<std::string> &fragment) {
    if (resourcesFolder.empty()) return std::nullopt;
    std::error_code error;
    std::filesystem::path page = std::filesystem::absolute(resourcesFolder, error) / kHelpPage;
    if (error || !vq::ZQFile::existsFile(page.string())) return std::nullopt;
    // Only the path is escaped, and before the fragment is joined, so a "#" in a folder name
    // becomes "%23" and does not start the fragment.
    std::string address = fileUrl(page.lexically_normal().string());
    if (fragment && !fragment->empty()) address += "#" + *fragment;
    return address;
}

bool opensOutside(const std::string &url) {
    size_t colon = url.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return scheme == "http" || scheme == "https" || scheme == "mailto";
}

}  // namespace helpviewer
