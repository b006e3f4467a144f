/*
 * zq_zip.cpp: whether a password opens an archive.
 *
 *   Password check    ZQZip::checkZipPassword
 *
 * Packing is in zip_folder.cpp, unpacking in zip_extract.cpp.
 */
#include <vector>

#include "platform/zip.h"
#include "vq/zq_zip.h"
#include "zip_passwords.h"

namespace vq {

bool ZQZip::checkZipPassword(const std::string &zipPath,
                             const std::optional<std::string> &password) {
    std::unique_ptr<platform::zip::Reader> reader = platform::zip::Reader::open(zipPath);
    if (!reader || !reader->first()) return false;
    const std::optional<std::string_view> usable = zip::usablePassword(password);
    for (;;) {
        std::optional<platform::zip::EntryInfo> info = reader->info();
        if (!info || !reader->openEntry(usable)) return false;
        const bool folder =
            !info->name.empty() && (info->name.back() == '/' || info->name.back() == '\\');
        if (!folder) break;
        reader->closeEntry();
        if (!reader->next()) return false;
    }
    // Up to 4,096 bytes; an entry that ends within them has been read whole, and its check
    // tells the rest.
    std::vector<uint8_t> buffer(4096);
    size_t total = 0;
    while (total < buffer.size()) {
        const int64_t got = reader->read(buffer.data() + total, buffer.size() - total);
        if (got < 0) return false;
        if (got == 0) return reader->closeEntry();
        total += static_cast<size_t>(got);
    }
    return true;
}

}  // namespace vq
