/*
 * manifest.cpp: the data folder's SHA-256 manifest, written and checked.
 *
 *   Digests           fileDigest, folderFiles
 *   The manifest      writeManifest, verifyManifest
 */
#include "manifest.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "platform/crypto.h"

namespace dicgen {
namespace {

namespace fs = std::filesystem;

// The SHA-256 of the file as hexadecimal text; nothing when it cannot be read.
std::optional<std::string> fileDigest(const fs::path &path) {
    // Binary mode hashes the bytes as stored, with no line-end translation on platforms that do
    // one.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    platform::Sha256 digest;
    std::vector<char> block(1 << 16);
    // The last read usually comes up short and sets the fail state, but gcount still gives the
    // bytes it got, so they are hashed before the loop ends. With 65536-byte blocks, a file of
    // 70000 bytes gives updates of 65536 and 4464.
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        digest.update(block.data(), static_cast<size_t>(in.gcount()));
    }
    // Reaching the end and a failed read both end the loop; only the bad state tells them apart.
    if (in.bad()) return std::nullopt;
    const platform::Sha256Digest bytes = digest.finish();
    return platform::hexText(bytes.data(), bytes.size());
}

// The regular files of the folder but the manifest, in byte order of their names.
std::vector<std::string> folderFiles(const fs::path &folder, std::error_code &error) {
    std::vector<std::string> names;
    // The listing does not descend into subfolders, so the names hold no "/", which verifyManifest
    // refuses in a line. If the folder cannot be opened, the loop is empty and error is set, so
    // callers test error before they trust the names.
    for (const fs::directory_entry &entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name != kManifestName) names.push_back(name);
    }
    // Directory order is unspecified; sorting gives the same files the same manifest text.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::string writeManifest(const std::string &folder) {
    std::error_code error;
    const std::vector<std::string> names = folderFiles(folder, error);
    if (error) return "cannot list " + folder + ": " + error.message();
    // The text is gathered in full before the manifest is opened, so an unreadable file leaves an
    // earlier manifest as it was.
    std::ostringstream text;
    for (const std::string &name : names) {
        const std::optional<std::string> digest = fileDigest(fs::path(folder) / name);
        if (!digest) return "cannot read " + name;
        text << *digest << "  " << name << "\n";
    }
    std::ofstream out(fs::path(folder) / kManifestName, std::ios::binary | std::ios::trunc);
    out << text.str();
    // Closing flushes the buffer, so a write that fails only then still shows in the test below.
    out.close();
    if (!out) return std::string("cannot write ") + kManifestName;
    return {};
}

ManifestCheck verifyManifest(const std::string &folder) {
    ManifestCheck check;
    std::ifstream in(fs::path(folder) / kManifestName, std::ios::binary);
    if (!in) {
        check.error = std::string("no ") + kManifestName + " in " + folder;
        return check;
    }
    std::map<std::string, std::string> listed;
    std::string line;
    size_t number = 0;
    while (std::getline(in, line)) {
        ++number;
        // "<64 hex digits>  <name>"; a name holds no "/" (the files lie in the folder).
        if (line.size() < 67 || line.compare(64, 2, "  ") != 0 ||
            line.find_first_not_of("0123456789abcdef") < 64 ||
            line.find('/', 66) != std::string::npos) {
            check.error = std::string(kManifestName) + ": line " + std::to_string(number) +
                          " is not \"<SHA-256>  <name>\"";
            return check;
        }
        // The name starts after 64 digits and two spaces, at index 66, hence the minimum length of
        // 67. A name listed twice keeps its last digest.
        listed[line.substr(66)] = line.substr(0, 64);
    }
    std::error_code error;
    const std::vector<std::string> present = folderFiles(folder, error);
    if (error) {
        check.error = "cannot list " + folder + ": " + error.message();
        return check;
    }
    const std::set<std::string> presentSet(present.begin(), present.end());
    for (const auto &[name, digest] : listed) {
        if (presentSet.count(name) == 0) {
            check.differs.push_back(name + ": missing");
            continue;
        }
        // Missing files never get here, but a file that turns out unreadable is still counted.
        ++check.checked;
        const std::optional<std::string> now = fileDigest(fs::path(folder) / name);
        if (!now) {
            check.differs.push_back(name + ": cannot be read");
        } else if (*now != digest) {
            check.differs.push_back(name + ": changed (SHA-256 " + *now + ", the manifest holds " +
                                    digest + ")");
        }
    }
    // The reverse pass finds files without a line; they are reported but neither hashed nor
    // counted.
    for (const std::string &name : present) {
        if (listed.count(name) == 0) check.differs.push_back(name + ": not in the manifest");
    }
    return check;
}

}  // namespace dicgen
