/*
 * fuzz_older_device_files.cpp: bytes as one file of an older device's volume, identified.
 *
 *   Entry point       LLVMFuzzerTestOneInput
 *
 * The first byte chooses the file (its value modulo 3: the second generation's
 * SONAKI2/CurSerialNo.txt, the third generation's SONAKI3/serialNo.dat, the Brisko device's
 * DRAVL2.DAT beside CARDPIC) and, by its bit 2, whether a blank Brisko identifier is written;
 * the other bytes are the file. Whatever the bytes, identification must not fail, a serial
 * number it gives must be safe to name a file, no settings database is there (version
 * "00.00"), and a Brisko file of at least 256 bytes gives the identifier it holds or, when
 * written, the one now in the file.
 */
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "vq/zq_guid.h"
#include "vq/zq_older_device_identification.h"

namespace {

namespace fs = std::filesystem;

// The volume folder of this process, emptied for every input and removed at exit.
const fs::path &volume() {
    static const fs::path folder = [] {
        std::string pattern = "/tmp/fuzz_older_device_files_XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        return fs::path(pattern);
    }();
    static const bool registered = [] {
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        });
        return true;
    }();
    (void)registered;
    return folder;
}

void write(const fs::path &path, const uint8_t *data, size_t size) {
    fs::create_directories(path.parent_path());
    FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

std::string readAll(const fs::path &path) {
    std::string bytes;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return bytes;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, got);
    std::fclose(f);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const fs::path &folder = volume();
    std::error_code ignored;
    for (const auto &entry : fs::directory_iterator(folder)) fs::remove_all(entry, ignored);
    const int choice = data[0] % 3;
    const bool writeIdentifier = (data[0] & 4) != 0;
    ++data;
    --size;

    static const char *const products[] = {vq::kOlmera2ProductId, vq::kOlmera3ProductId,
                                           vq::kBriskoProductId};
    if (choice == 0) write(folder / "SONAKI2" / "CurSerialNo.txt", data, size);
    if (choice == 1) write(folder / "SONAKI3" / "serialNo.dat", data, size);
    if (choice == 2) {
        write(folder / "DRAVL2.DAT", data, size);
        fs::create_directories(folder / "CARDPIC");
    }
    const vq::ZQOlderDeviceIdentity identity =
        vq::identifyOlderDevice(folder.string(), products[choice], writeIdentifier);

    if (choice < 2 && identity.kind != vq::ZQDeviceIds::unknown()) {
        if (identity.serialNumber.empty() || !vq::isSafeSerialNumber(identity.serialNumber) ||
            identity.version != "00.00") {
            __builtin_trap();
        }
    }
    if (choice == 2) {
        if ((size >= 256) != (identity.kind == vq::ZQDeviceIds::brisko())) __builtin_trap();
        if (size >= 256) {
            const std::string file = readAll(folder / "DRAVL2.DAT");
            if (file.size() != size) __builtin_trap();
            const std::optional<std::string> stored =
                vq::ZQGuid::guidFromBytes(reinterpret_cast<const uint8_t *>(file.data()) + 60);
            if (identity.serialNumber != stored.value_or("")) __builtin_trap();
            if (writeIdentifier && !stored) __builtin_trap();
            if (identity.version.size() != 4 || identity.version[1] != '.') __builtin_trap();
        }
    }
    return 0;
}
