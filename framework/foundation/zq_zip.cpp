/*
 * zq_zip.cpp: whether a password opens an archive.
 *
 *   Password check    ZQZip::checkZipPassword
 *   Failures          ZQZip::lastFailure, zip::failureText
 *
 * Packing is in zip_folder.cpp, unpacking in zip_extract.cpp.
 */
#include <vector>

#include "platform/zip.h"
#include "vq/zq_zip.h"
#include "zip_passwords.h"

namespace vq {

std::string &zip::failureText() {
    thread_local std::string text;
    return text;
}

std::string ZQZip::lastFailure() {
    return zip::failureText();
}

bool ZQZip::checkZipPassword(const std::string &zipPath,
                             const std::optional<std::string> &password) {
    zip::failureText().clear();
    std::unique_ptr<platform::zip::Reader> reader = platform::zip::Reader::open(zipPath);
    if (!reader) return zip::failed("cannot open the archive " + zipPath);
    if (!reader->first()) return zip::failed("the archive holds no entry");
    const std::optional<std::string_view> usable = zip::usablePassword(password);
    for (;;) {
        std::optional<platform::zip::EntryInfo> info = reader->info();
        if (!info) return zip::failed("damaged entry in the archive");
        if (!reader->openEntry(usable)) {
            return zip::failed("wrong password or damaged entry: " + info->name);
        }
        const bool folder =
            !info->name.empty() && (info->name.back() == '/' || info->name.back() == '\\');
        if (!folder) break;
        reader->closeEntry();
        if (!reader->next()) return zip::failed("the archive holds no file entry");
    }
    // Up to 4,096 bytes; an entry that ends within them has been read whole, and its check
    // tells the rest.
    std::vector<uint8_t> buffer(4096);
    size_t total = 0;
    while (total < buffer.size()) {
        const int64_t got = reader->read(buffer.data() + total, buffer.size() - total);
        if (got < 0) return zip::failed("wrong password or damaged entry (it does not unpack)");
        if (got == 0) {
            return reader->closeEntry() ||
                   zip::failed("wrong password or damaged entry (its check fails)");
        }
        total += static_cast<size_t>(got);
    }
    return true;
}

}  // namespace vq
