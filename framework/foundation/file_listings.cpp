/*
 * file_listings.cpp: listings of folders.
 *
 *   Listings          listItemAtPath, fileSystemEntries
 *   Filters           matchesName
 */
#include <filesystem>

#include "file_paths.h"
#include "platform/text.h"
#include "vq/zq_file.h"
#include "vq/zq_log.h"

namespace vq {
namespace fs = std::filesystem;
namespace {

// Builds lists of the items in a folder as paths that start with the folder as the caller gave it.
// The one-argument listItemAtPath reads a single level; the filtered overload narrows its result,
// and the recursive overload combines both for each subfolder. fileSystemEntries walks the whole
// tree with an iterator of its own. A listing error is logged and gives an empty list, so callers
// cannot tell it from an empty folder. Nothing is sorted: the order is the file system's.
void logListingFailure(const std::string &folder, const std::error_code &error) {
    ZQLog::error("ファイル一覧の取得に失敗。path=" + folder, error.message());
}

// The name begins with the prefix and ends with the suffix (both already in upper case).
bool matchesName(const std::string &path, const std::string &upperPrefix,
                 const std::string &upperSuffix) {
    std::string name = platform::text::toUpper(paths::lastComponent(path));
    // Both size tests must come first, since the subtraction below would wrap for a name shorter
    // than the suffix. Prefix and suffix may overlap: "AB" matches prefix "AB" with suffix "B".
    return name.size() >= upperPrefix.size() && name.size() >= upperSuffix.size() &&
           name.compare(0, upperPrefix.size(), upperPrefix) == 0 &&
           name.compare(name.size() - upperSuffix.size(), upperSuffix.size(), upperSuffix) == 0;
}

}  // namespace

std::vector<std::string> ZQFile::listItemAtPath(const std::string &folder) {
    std::vector<std::string> items;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        items.push_back(paths::appendComponent(folder, it->path().filename().string()));
    }
    // Entries gathered before a failing step are dropped, so a partial listing is not returned as
    // complete.
    if (error) {
        logListingFailure(folder, error);
        return {};
    }
    return items;
}

std::vector<std::string> ZQFile::listItemAtPath(const std::string &folder,
                                                const std::string &prefix,
                                                const std::string &suffix) {
    std::vector<std::string> items = listItemAtPath(folder);
    if (prefix.empty() && suffix.empty()) return items;
    std::string upperPrefix = platform::text::toUpper(prefix);
    std::string upperSuffix = platform::text::toUpper(suffix);
    std::vector<std::string> matches;
    for (std::string &item : items) {
        if (matchesName(item, upperPrefix, upperSuffix)) matches.push_back(std::move(item));
    }
    return matches;
}

std::vector<std::string> ZQFile::listItemAtPath(const std::string &folder,
                                                const std::string &prefix,
                                                const std::string &suffix,
                                                bool includeSubDirectories) {
    std::vector<std::string> matches = listItemAtPath(folder, prefix, suffix);
    if (!includeSubDirectories) return matches;
    // Lists the folder again without the filter, so subfolders whose own names do not match are
    // still searched.
    for (const std::string &item : listItemAtPath(folder)) {
        if (!isDir(item)) continue;
        // A subfolder that cannot be read adds nothing here, while matches from elsewhere stay.
        std::vector<std::string> below = listItemAtPath(item, prefix, suffix, true);
        matches.insert(matches.end(), below.begin(), below.end());
    }
    return matches;
}

std::vector<std::string> ZQFile::fileSystemEntries(const std::string &folder) {
    std::vector<std::string> entries;
    std::error_code error;
    fs::path base(folder);
    // Linked folders are listed but not entered, the iterator's default.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::string relative = it->path().lexically_relative(base).string();
        // Tests the start of the path relative to the folder, so ".git/config" is left out along
        // with ".git".
        if (relative.empty() || relative[0] == '.' || relative.rfind("/.", 0) == 0) continue;
        entries.push_back(paths::appendComponent(folder, relative));
    }
    if (error) {
        logListingFailure(folder, error);
        return {};
    }
    return entries;
}

}  // namespace vq
