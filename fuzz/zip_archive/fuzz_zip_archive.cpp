/*
 * fuzz_zip_archive.cpp: any bytes read as a zip archive.
 *
 *   Entry point       LLVMFuzzerTestOneInput
 *
 * The archive is walked entry by entry (at most 64), each entry opened with the password the
 * seeds were made with ("fuzz") and read to its end in pieces, its checks run on closing; the
 * password check runs over the same file. Output is bounded: an entry may not give more than
 * it announces, and the reading stops after 4 MiB.
 */
#include <cstddef>
#include <cstdint>
#include <vector>

#include "../scratch_file.h"
#include "platform/zip.h"
#include "vq/zq_zip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string &path = vqfuzz::scratchFile("fuzz_zip_archive");
    if (!vqfuzz::writeScratch(path, data, size)) return 0;
    vq::ZQZip::checkZipPassword(path, "fuzz");
    std::unique_ptr<platform::zip::Reader> reader = platform::zip::Reader::open(path);
    if (!reader || !reader->first()) return 0;
    std::vector<uint8_t> buffer(5000);
    uint64_t total = 0;
    for (int entry = 0; entry < 64 && total < (4u << 20); ++entry) {
        std::optional<platform::zip::EntryInfo> info = reader->info();
        if (info && reader->openEntry("fuzz")) {
            uint64_t produced = 0;
            int64_t got = 0;
            while (total < (4u << 20) && (got = reader->read(buffer.data(), buffer.size())) > 0) {
                produced += static_cast<uint64_t>(got);
                total += static_cast<uint64_t>(got);
            }
            const bool verified = reader->closeEntry();
            if (verified && (got != 0 || produced != info->size)) __builtin_trap();
        }
        if (!reader->next()) break;
    }
    return 0;
}
