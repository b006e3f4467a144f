/*
 * platform/zip.h: zip archives with passwords (on minizip, WinZip AES on OpenSSL).
 *
 *   Entries           EntryInfo, NewEntry, kAttributeShift
 *   Writing           Writer
 *   Reading           Reader
 *   Dates             toDosDateTime, fromDosDateTime
 *
 * Writing makes deflated entries, encrypted with the traditional PKWARE encryption when a
 * password is given (the 12-byte header's random bytes from platform::randomBytes). Reading
 * understands stored and deflated entries, plain, with the traditional encryption, or with
 * WinZip AES (128, 192 or 256 bits; AE-1 and AE-2). minizip writes the archive and walks its
 * directory; both encryptions are our own.
 *
 * A wrong password is refused when the entry is opened wherever the format allows it: by the
 * check byte of the traditional encryption header (a wrong password passes it once in 256
 * times) and by the password verifier of AES entries. Whatever passes, the entry's CRC or AES
 * authentication code is checked when it has been read whole (closeEntry), so a caller that
 * keeps data only after closeEntry succeeds never keeps data read with a wrong password.
 */
#ifndef PLATFORM_ZIP_H
#define PLATFORM_ZIP_H

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/export.h"

namespace platform::zip {

/* POSIX permissions and file type sit in the upper 16 bits of the external attributes. */
inline constexpr int kAttributeShift = 16;

/* What the central directory says of an entry. */
struct EntryInfo {
    std::string name; /* the stored bytes of the name */
    uint64_t compressedSize = 0;
    uint64_t size = 0; /* uncompressed */
    uint32_t crc = 0;
    uint32_t dosDateTime = 0; /* DOS date in the upper, time in the lower 16 bits */
    uint32_t externalAttributes = 0;
    uint16_t flags = 0;  /* general purpose bits */
    uint16_t method = 0; /* 0 stored, 8 deflated, 99 WinZip AES */
    bool encrypted = false;
    int aesStrength = 0; /* 1, 2, 3 for AES-128, 192, 256; 0 for other entries */
};

/* An entry to write. */
struct NewEntry {
    std::string name;
    uint32_t dosDateTime = 0;
    uint32_t externalAttributes = 0;
    /* The password of the traditional encryption; none writes the entry plain. */
    std::optional<std::string> password;
    /* The CRC-32 of the whole content, which keys the encryption header. */
    uint32_t crc = 0;
    /* The content may reach 4 GiB: the entry gets Zip64 sizes. */
    bool large = false;
};

class VQ_PLATFORM_API Writer {
public:
    /* create: a new archive at the path (an existing file is replaced); nullptr on failure. */
    static std::unique_ptr<Writer> create(const std::string &path);
    ~Writer();

    /* openEntry: starts an entry, deflated at the default level (made by Unix, names with
     * characters beyond ASCII marked as UTF-8). */
    bool openEntry(const NewEntry &entry);
    /* write: appends content to the open entry. */
    bool write(const void *bytes, size_t length);
    /* closeEntry: ends the open entry; false also when an encrypted entry's content does not
     * have the CRC its header was keyed with (it would not read back). */
    bool closeEntry();
    /* close: writes the central directory and closes the file; false when any step failed.
     * The destructor closes an archive not closed yet. */
    bool close();

    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    struct State;

private:
    explicit Writer(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

class VQ_PLATFORM_API Reader {
public:
    /* open: the archive at the path; nullptr when it is no readable zip archive. */
    static std::unique_ptr<Reader> open(const std::string &path);
    ~Reader();

    /* entryCount: the number of entries the central directory announces. */
    uint64_t entryCount() const;

    /* first, next: moves to the first or the next entry; false when there is none or the
     * directory cannot be read. */
    bool first();
    bool next();

    /* info: the current entry; nothing when it cannot be read. */
    std::optional<EntryInfo> info();

    /*
     * openEntry: opens the current entry for reading.
     *   (1) False when it cannot be read: an encrypted entry without a password, a password
     *       the check byte or the AES verifier refuses, an unknown method or encryption, or
     *       data outside the file.
     */
    bool openEntry(const std::optional<std::string_view> &password);

    /* read: the next bytes of the open entry: their count, 0 at the end, negative on an error
     * (corrupt data, a wrong AES authentication code at the end). */
    int64_t read(void *buffer, size_t length);

    /* closeEntry: closes the open entry; true only when it was read to its end and its CRC
     * (and for AES its authentication code) is right. */
    bool closeEntry();

    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    struct State;

private:
    explicit Reader(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

/* toDosDateTime: the local time of the moment as a DOS date and time (2-second steps), held
 * to 1980-01-01 .. 2107-12-31. */
VQ_PLATFORM_API uint32_t toDosDateTime(time_t moment);

/* fromDosDateTime: the moment of a DOS date and time read as local time; nothing for a date
 * or time that is no real one. */
VQ_PLATFORM_API std::optional<time_t> fromDosDateTime(uint32_t dosDateTime);

}  // namespace platform::zip

#endif
