/*
 * fuzz_first_group_password.cpp: bytes as a first-generation group or serial-password file.
 *
 *   Entry point       LLVMFuzzerTestOneInput
 *
 * The first byte chooses the file (even: a group file of bookmarks, odd: a serial-password
 * file); the other bytes are the file. A group file gives at most one group per whole slot,
 * numbered from 1, and its groups written back give a file of 6000 bytes that reads again. A
 * serial-password file of 1024 bytes or more gives its record, which written back reads the
 * same (a field that was no text reads empty); a shorter one raises the length failure.
 */
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "../scratch_folder.h"
#include "platform/exception.h"
#include "vq/zq_olmera_files.h"

namespace {

void writeFile(const std::string &path, const uint8_t *data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), std::streamsize(size));
    if (!out) std::abort();
}

void groupFile(const std::string &path, size_t size) {
    const vq::ZQOlmeraGroupMasterDao dao(path, 2);
    const auto groups = dao.readAll();
    if (groups.size() > size / 50 + 1) std::abort();
    for (size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].displayOrder() != int64_t(i + 1) || groups[i].groupId() != "1") std::abort();
    }
    if (groups.size() > 120) return;
    dao.writeAll(groups);
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (in.tellg() != 6000) std::abort();
    if (dao.readAll().size() > groups.size()) std::abort();
}

void passwordFile(const std::string &path, size_t size) {
    const vq::ZQOlmeraSerialPasswordDao dao(path);
    vq::ZQOlmeraSerialPasswordData data;
    try {
        data = dao.read();
    } catch (const platform::Exception &failure) {
        if (size >= 1024 || failure.name() != std::string(vq::kOlmeraPasswordFileLength)) {
            std::abort();
        }
        return;
    }
    if (size < 1024 || data.passwordMark() < 0 || data.passwordMark() > 255) std::abort();
    dao.write(data);
    const vq::ZQOlmeraSerialPasswordData again = dao.read();
    // A field that was no text is written empty.
    if (again.serialNumber() != data.serialNumber().value_or("") ||
        again.password() != data.password().value_or("") ||
        again.passwordMark() != data.passwordMark()) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const std::string &folder = vqfuzz::scratchFolder("fuzz_first_group_password");
    if (folder.empty()) std::abort();
    const std::string path = folder + "/file.dat";
    writeFile(path, data + 1, size - 1);
    if (data[0] % 2 == 0) {
        groupFile(path, size - 1);
    } else {
        passwordFile(path, size - 1);
    }
    return 0;
}
