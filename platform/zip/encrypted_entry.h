/*
 * encrypted_entry.h: reading encrypted entries (private to the zip layer).
 *
 *   Raw data          RawData, readFully
 *   Reading           EncryptedEntry
 *
 * The stored data of an encrypted entry are a cipher header, the encrypted (stored or
 * deflated) content and the cipher's trailer. They are read in pieces through the archive's
 * descriptor, decrypted piece by piece and inflated straight into the caller's buffer, so an
 * entry of any size takes one piece of memory. Nothing counts as read until the end has been
 * checked: the size, the CRC (unless the cipher carries none) and the cipher's trailer.
 */
#ifndef PLATFORM_ZIP_ENCRYPTED_ENTRY_H
#define PLATFORM_ZIP_ENCRYPTED_ENTRY_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "entry_ciphers.h"

namespace platform::zip {

/* The stored data of an entry: length bytes from offset in the open file. */
struct RawData {
    int fd = -1;
    uint64_t offset = 0;
    uint64_t length = 0;
};

/* readFully: length bytes at the offset; false when the file ends first or a read fails. */
bool readFully(int fd, uint64_t offset, uint8_t *buffer, size_t length);

/* Makes the cipher from the header bytes; nullptr refuses the entry (a wrong password). */
using CipherMaker = std::function<std::unique_ptr<EntryCipher>(const uint8_t *header)>;

class EncryptedEntry {
public:
    /*
     * open: the entry ready to read; nullptr when the data cannot hold the header and the
     * trailer, cannot be read, or the cipher maker refuses the header.
     */
    static std::unique_ptr<EncryptedEntry> open(const RawData &data, size_t headerLength,
                                                const CipherMaker &makeCipher, uint16_t method,
                                                uint64_t size, uint32_t crc);
    ~EncryptedEntry();

    /* read: decrypted content; its count, 0 at the end, -1 on an error (unreadable or corrupt
     * data, more or fewer bytes than size, a wrong CRC or trailer). */
    int64_t read(uint8_t *buffer, size_t length);

    /* verified: the whole entry was read and every check passed. */
    bool verified() const;

    struct State;

private:
    explicit EncryptedEntry(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace platform::zip

#endif
