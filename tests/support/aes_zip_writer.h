// Zip archives with WinZip AES entries, written by hand on OpenSSL for the tests of the AES
// reader: the stored layout (salt, password verifier, AES-CTR content with a little-endian
// counter from 1, 10 bytes of HMAC-SHA1), built apart from the reader so the two check each
// other.
#ifndef VQTEST_AES_ZIP_WRITER_H
#define VQTEST_AES_ZIP_WRITER_H

#include <cstdint>
#include <string>
#include <vector>

namespace vqtest {

struct AesZipEntry {
    std::string name;
    std::string content;
    std::string password;
    int strength = 3;                   // 1 AES-128, 2 AES-192, 3 AES-256
    bool deflate = true;                // else stored
    int vendorVersion = 2;              // 1 AE-1 (CRC kept), 2 AE-2 (CRC 0)
    uint32_t dosDateTime = 0x5A210000;  // 2025-01-01 00:00:00
    uint32_t mode = 0100644;            // the upper half of the external attributes
};

// The bytes of an archive holding the entries, in order.
std::vector<uint8_t> aesZipArchive(const std::vector<AesZipEntry> &entries);

// Where an entry's encrypted content begins in the archive made of the same entries.
size_t aesContentOffset(const std::vector<AesZipEntry> &entries, size_t index);

}  // namespace vqtest

#endif
