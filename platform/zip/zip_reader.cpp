/*
 * zip_reader.cpp: reading archives with minizip, and AES entries beside it.
 *
 *   The file          Stream, streamOpen, streamRead, streamTell, streamSeek, ...
 *   Reading           Reader::open, first, next, info, openEntry, read, closeEntry
 *   Encrypted entries locateData, openEncrypted
 *
 * minizip walks the directory and reads plain entries, through our own file functions over
 * one descriptor. Encrypted entries are read by EncryptedEntry over the same descriptor:
 * minizip knows nothing of AES (method 99), and Debian's minizip does not decrypt the
 * traditional encryption either, so for them the reader takes the entry's place from
 * minizip's central directory position and reads the central and local headers itself.
 */
#include <fcntl.h>
#include <minizip/unzip.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "encrypted_entry.h"
#include "little_endian.h"
#include "platform/zip.h"

namespace platform::zip {
namespace {

// Reader keeps its whole condition in one State and handles one entry at a time. first and next
// move through the directory and forget the entry before; info loads and caches the current
// entry's details, on which openEntry relies. openEntry then chooses between minizip and an
// EncryptedEntry, and read and closeEntry follow that choice. The verdict on the content comes
// only from closeEntry, after the entry has been read to its end. The two DOS date functions at
// the end stand apart and work in the process's local time zone.
constexpr uint16_t kDataDescriptor = 1 << 3;
constexpr uint16_t kStrongEncryption = 1 << 6;
constexpr uint16_t kMethodAes = 99;
constexpr size_t kCentralHeader = 46;
constexpr size_t kLocalHeader = 30;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;

}  // namespace

// The archive file as minizip reads it: a descriptor with a position of our own.
// Not in an anonymous namespace: Reader::State has external linkage, and a member of a type
// local to one translation unit would make its definition differ between units.
namespace detail {
// Reads use pread at explicit offsets, so they never move the descriptor's own offset, and minizip
// and an encrypted entry can share it. The struct does not close the descriptor; Reader::State
// does.
struct Stream {
    int fd = -1;
    uint64_t size = 0;
    uint64_t position = 0;
    bool error = false;

    bool readAt(uint64_t offset, uint8_t *buffer, size_t length) const {
        // Comparing with size - offset avoids a sum that could wrap: with size 100 and offset 90,
        // a length of 20 is refused because only 10 bytes are left.
        if (offset > size || length > size - offset) return false;
        while (length > 0) {
            const ssize_t got = ::pread(fd, buffer, length, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR) continue;
            // A result of 0 means that the file has become shorter since its size was taken; going
            // on would loop for ever.
            if (got <= 0) return false;
            buffer += got;
            offset += static_cast<uint64_t>(got);
            length -= static_cast<size_t>(got);
        }
        return true;
    }
};
}  // namespace detail

using detail::Stream;

namespace {

// Nothing is opened here: the opaque pointer is already the Stream, and it becomes the handle that
// minizip passes to the other functions.
voidpf ZCALLBACK streamOpen(voidpf opaque, const void *, int) {
    return opaque;
}

uLong ZCALLBACK streamRead(voidpf, voidpf stream, void *buffer, uLong length) {
    Stream &s = *static_cast<Stream *>(stream);
    const uint64_t left = s.position < s.size ? s.size - s.position : 0;
    // A request across the end is shortened, not failed: 40 bytes asked for at position 990 of
    // 1000 give 10.
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(length, left));
    if (!s.readAt(s.position, static_cast<uint8_t *>(buffer), wanted)) {
        s.error = true;
        return 0;
    }
    s.position += wanted;
    return static_cast<uLong>(wanted);
}

// Archives are only read here, so a write attempt counts as an error.
uLong ZCALLBACK streamWrite(voidpf, voidpf stream, const void *, uLong) {
    static_cast<Stream *>(stream)->error = true;
    return 0;
}

ZPOS64_T ZCALLBACK streamTell(voidpf, voidpf stream) {
    return static_cast<Stream *>(stream)->position;
}

long ZCALLBACK streamSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    Stream &s = *static_cast<Stream *>(stream);
    uint64_t base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
        base = s.position;
    } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
        base = s.size;
    } else if (origin != ZLIB_FILEFUNC_SEEK_SET) {
        // An unknown origin leaves the position as it was.
        return -1;
    }
    // minizip moves back by adding a negative offset converted to unsigned: the sum wraps
    // round as it does in the file offsets of the C library. A place past the end reads nothing.
    s.position = base + offset;
    return 0;
}

// The descriptor stays open for State to close, after minizip has let go of the archive.
int ZCALLBACK streamClose(voidpf, voidpf) {
    return 0;
}

int ZCALLBACK streamError(voidpf, voidpf stream) {
    return static_cast<Stream *>(stream)->error ? 1 : 0;
}

}  // namespace

struct Reader::State {
    // minizip holds a pointer to this member, so a State must not move in memory once the archive
    // is open.
    Stream stream;
    unzFile file = nullptr;
    uint64_t count = 0;
    // Filled by info and dropped by first and next, together with centralExtra, which belongs to
    // the same entry.
    std::optional<EntryInfo> current;
    std::vector<uint8_t> centralExtra;
    // At most one of minizipOpen and encrypted is set; openEntry clears both before it sets
    // either.
    bool minizipOpen = false;
    std::unique_ptr<EncryptedEntry> encrypted;
    // These two follow only entries read through minizip; an EncryptedEntry keeps its own account.
    uint64_t bytesRead = 0;
    bool readError = false;

    ~State() {
        if (minizipOpen) unzCloseCurrentFile(file);
        if (file != nullptr) unzClose(file);
        if (stream.fd >= 0) ::close(stream.fd);
    }

    void forgetEntry() {
        closeOpenEntry();
        current.reset();
        centralExtra.clear();
    }

    int closeOpenEntry() {
        encrypted.reset();
        if (!minizipOpen) return UNZ_OK;
        // Cleared before the call, so that a failing close is not tried a second time by the
        // destructor.
        minizipOpen = false;
        // minizip reports a CRC mismatch here, and only if the entry was read to its end.
        return unzCloseCurrentFile(file);
    }

    // Where the stored data of the current entry lie, from its central and local headers.
    std::optional<RawData> locateData(const EntryInfo &info) const {
        const uint64_t central = unzGetOffset64(file);
        uint8_t header[kCentralHeader];
        // The header found at this place must agree with what minizip reported: signature, method,
        // name length and then the name itself. Otherwise the data of another entry could be taken
        // for this one's.
        if (!stream.readAt(central, header, sizeof header) || le32(header) != kCentralSignature ||
            le16(header + 10) != info.method || le16(header + 28) != info.name.size()) {
            return std::nullopt;
        }
        std::string name(info.name.size(), '\0');
        if (!stream.readAt(central + kCentralHeader, reinterpret_cast<uint8_t *>(name.data()),
                           name.size()) ||
            name != info.name) {
            return std::nullopt;
        }
        uint64_t local = le32(header + 42);
        if (local == UINT32_MAX) {
            // Zip64: the field holds, in order, the sizes that overflowed, then the offset.
            size_t skip = (le32(header + 24) == UINT32_MAX ? 8 : 0) +
                          (le32(header + 20) == UINT32_MAX ? 8 : 0);
            // With both sizes overflowed, skip is 16 and the offset is in bytes 16 to 23 of the
            // field; with neither, it comes first.
            std::optional<uint64_t> found;
            // Each extra record is a 2-byte id, a 2-byte size and then that many bytes. A record
            // that claims more than is left ends the search.
            for (size_t at = 0; at + 4 <= centralExtra.size();) {
                const size_t size = le16(centralExtra.data() + at + 2);
                if (at + 4 + size > centralExtra.size()) break;
                if (le16(centralExtra.data() + at) == 0x0001 && skip + 8 <= size) {
                    found = le64(centralExtra.data() + at + 4 + skip);
                    break;
                }
                at += 4 + size;
            }
            if (!found) return std::nullopt;
            local = *found;
        }
        uint8_t localHeader[kLocalHeader];
        if (!stream.readAt(local, localHeader, sizeof localHeader) ||
            le32(localHeader) != kLocalSignature || le16(localHeader + 8) != info.method) {
            return std::nullopt;
        }
        // The lengths come from the local header because its extra field may differ from the
        // central one. For a local header at 0 with a 5-byte name and no extra field, the data
        // start at 35.
        const uint64_t data =
            local + kLocalHeader + le16(localHeader + 26) + le16(localHeader + 28);
        // A RawData that is handed out lies wholly inside the file as measured at opening.
        if (data > stream.size || info.compressedSize > stream.size - data) return std::nullopt;
        return RawData{stream.fd, data, info.compressedSize};
    }
};

Reader::Reader(std::unique_ptr<State> state) : state_(std::move(state)) {}
Reader::~Reader() = default;

std::unique_ptr<Reader> Reader::open(const std::string &path) {
    auto state = std::make_unique<State>();
    // From here on State owns the descriptor, so each early return below closes it.
    state->stream.fd =
        ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // a FIFO never blocks
    if (state->stream.fd < 0) return nullptr;
    struct stat info {};
    // Only a regular file has a size that the bounds checks can rely on.
    if (::fstat(state->stream.fd, &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
    state->stream.size = static_cast<uint64_t>(info.st_size);

    zlib_filefunc64_def functions{};
    functions.zopen64_file = streamOpen;
    functions.zread_file = streamRead;
    functions.zwrite_file = streamWrite;
    functions.ztell64_file = streamTell;
    functions.zseek64_file = streamSeek;
    functions.zclose_file = streamClose;
    functions.zerror_file = streamError;
    functions.opaque = &state->stream;
    // The path is only passed on to streamOpen, which ignores it; the file is not opened a second
    // time.
    state->file = unzOpen2_64(path.c_str(), &functions);
    if (state->file == nullptr) return nullptr;
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(state->file, &global) != UNZ_OK) return nullptr;
    state->count = global.number_entry;
    // Moving the pointer leaves the State where it is, so the stream address given to minizip
    // stays valid.
    return std::unique_ptr<Reader>(new Reader(std::move(state)));
}

uint64_t Reader::entryCount() const {
    return state_->count;
}

bool Reader::first() {
    // An entry still open is closed without a verdict; a caller who wants one must call closeEntry
    // first.
    state_->forgetEntry();
    return state_->count > 0 && unzGoToFirstFile(state_->file) == UNZ_OK;
}

bool Reader::next() {
    state_->forgetEntry();
    return unzGoToNextFile(state_->file) == UNZ_OK;
}

std::optional<EntryInfo> Reader::info() {
    State &s = *state_;
    if (s.current) return s.current;
    unz_file_info64 raw{};
    // The first call only learns the lengths of the name and the extra field; the second fills
    // buffers of those sizes.
    if (unzGetCurrentFileInfo64(s.file, &raw, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        return std::nullopt;
    }
    EntryInfo entry;
    entry.name.assign(raw.size_filename, '\0');
    s.centralExtra.assign(raw.size_file_extra, 0);
    // The extra byte lets minizip write its closing NUL, which lands on the string's own
    // terminator.
    if (unzGetCurrentFileInfo64(s.file, &raw, entry.name.data(), entry.name.size() + 1,
                                s.centralExtra.data(), s.centralExtra.size(), nullptr,
                                0) != UNZ_OK) {
        return std::nullopt;
    }
    entry.compressedSize = raw.compressed_size;
    entry.size = raw.uncompressed_size;
    entry.crc = static_cast<uint32_t>(raw.crc);
    entry.dosDateTime = static_cast<uint32_t>(raw.dosDate);
    entry.externalAttributes = static_cast<uint32_t>(raw.external_fa);
    entry.flags = static_cast<uint16_t>(raw.flag);
    entry.method = static_cast<uint16_t>(raw.compression_method);
    entry.encrypted = (entry.flags & kEncrypted) != 0;
    // For AES, method stays 99 here; the real compression method is in the AES field, from which
    // openEntry takes it.
    if (entry.method == kMethodAes) {
        if (std::optional<AesField> field =
                findAesField(s.centralExtra.data(), s.centralExtra.size())) {
            entry.aesStrength = field->strength;
        }
    }
    // Cached only once everything has been read, so a failed call leaves nothing half filled in
    // current.
    s.current = entry;
    return entry;
}

bool Reader::openEntry(const std::optional<std::string_view> &password) {
    State &s = *state_;
    // Opening the same entry again therefore starts from its beginning.
    s.closeOpenEntry();
    // This also fills centralExtra, which locateData and findAesField need below.
    std::optional<EntryInfo> entry = info();
    if (!entry) return false;
    s.bytesRead = 0;
    s.readError = false;
    if (!entry->encrypted) {
        // A password given for a plain entry is ignored. Only stored and deflated data are
        // accepted.
        if (entry->method != 0 && entry->method != Z_DEFLATED) return false;
        s.minizipOpen = unzOpenCurrentFile(s.file) == UNZ_OK;
        return s.minizipOpen;
    }
    if (!password || (entry->flags & kStrongEncryption)) return false;
    std::optional<RawData> data = s.locateData(*entry);
    if (!data) return false;
    const std::string_view key = *password;
    if (entry->method == kMethodAes) {
        std::optional<AesField> field = findAesField(s.centralExtra.data(), s.centralExtra.size());
        if (!field) return false;
        s.encrypted = EncryptedEntry::open(
            *data, aesHeaderLength(field->strength),
            [&](const uint8_t *header) { return openAesCipher(*field, key, header); },
            field->method, entry->size, entry->crc);
    } else {
        // With a data descriptor the CRC was not yet known when the header was written, so the
        // check byte is the high byte of the time instead: 0x5A2B6000 gives 0x60. Without one it
        // is the CRC's top byte.
        const uint8_t check = (entry->flags & kDataDescriptor)
                                  ? static_cast<uint8_t>(entry->dosDateTime >> 8)
                                  : static_cast<uint8_t>(entry->crc >> 24);
        s.encrypted = EncryptedEntry::open(
            *data, kTraditionalHeader,
            [&](const uint8_t *header) { return openTraditionalCipher(key, header, check); },
            entry->method, entry->size, entry->crc);
    }
    return s.encrypted != nullptr;
}

int64_t Reader::read(void *buffer, size_t length) {
    State &s = *state_;
    if (s.encrypted) return s.encrypted->read(static_cast<uint8_t *>(buffer), length);
    if (!s.minizipOpen) return -1;
    // minizip returns the count as an int, so one call is held to INT_MAX bytes; a caller must go
    // on until it gets 0.
    const int got = unzReadCurrentFile(s.file, buffer,
                                       static_cast<unsigned>(std::min<size_t>(length, INT_MAX)));
    if (got < 0) {
        s.readError = true;
    } else {
        s.bytesRead += static_cast<uint64_t>(got);
    }
    return got;
}

bool Reader::closeEntry() {
    State &s = *state_;
    if (s.encrypted) {
        // The verdict has to be taken before reset destroys the entry that holds it.
        const bool verified = s.encrypted->verified();
        s.encrypted.reset();
        return verified;
    }
    if (!s.minizipOpen) return false;
    // minizip does not check the CRC of an entry left early, so the count must also match: 600
    // bytes read of 1000 is not whole.
    const bool whole = !s.readError && s.current && s.bytesRead == s.current->size;
    // The close stands first so that it runs even when whole is already false.
    return s.closeOpenEntry() == UNZ_OK && whole;
}

uint32_t toDosDateTime(time_t moment) {
    struct tm local {};
    if (localtime_r(&moment, &local) == nullptr || local.tm_year < 80) {
        return 0 << 25 | 1 << 21 | 1 << 16;  // 1980-01-01 00:00:00
    }
    if (local.tm_year > 207) {
        return 127u << 25 | 12 << 21 | 31 << 16 | 23 << 11 | 59 << 5 | 29;  // 2107-12-31 23:59:58
    }
    // From the top: 7 bits for years since 1980, 4 for the month, 5 for the day, 5 for hours, 6
    // for minutes and 5 for pairs of seconds. For 12:00:00 on 11 January 2025 that is 45, 1, 11,
    // 12, 0, 0, or 0x5A2B6000.
    return static_cast<uint32_t>(local.tm_year - 80) << 25 |
           static_cast<uint32_t>(local.tm_mon + 1) << 21 |
           static_cast<uint32_t>(local.tm_mday) << 16 | static_cast<uint32_t>(local.tm_hour) << 11 |
           static_cast<uint32_t>(local.tm_min) << 5 | static_cast<uint32_t>(local.tm_sec / 2);
}

std::optional<time_t> fromDosDateTime(uint32_t dosDateTime) {
    struct tm local {};
    local.tm_year = static_cast<int>(dosDateTime >> 25) + 80;
    local.tm_mon = static_cast<int>(dosDateTime >> 21 & 0x0F) - 1;
    local.tm_mday = static_cast<int>(dosDateTime >> 16 & 0x1F);
    local.tm_hour = static_cast<int>(dosDateTime >> 11 & 0x1F);
    local.tm_min = static_cast<int>(dosDateTime >> 5 & 0x3F);
    local.tm_sec = static_cast<int>(dosDateTime & 0x1F) * 2;
    // Leaves it to mktime to decide whether daylight saving applied at that time.
    local.tm_isdst = -1;
    // mktime rewrites its argument, so the fields asked for are kept for the comparison
    // afterwards.
    const struct tm asked = local;
    // mktime would carry hour 24 or minute 60 over instead of refusing it. The seconds field can
    // hold 30 or 31, which would mean 60 or 62 seconds.
    if (asked.tm_mon < 0 || asked.tm_mon > 11 || asked.tm_mday < 1 || asked.tm_hour > 23 ||
        asked.tm_min > 59 || asked.tm_sec > 59) {
        return std::nullopt;
    }
    const time_t moment = mktime(&local);
    // A day past the month's end comes back normalised into the next month.
    if (moment == static_cast<time_t>(-1) || local.tm_mday != asked.tm_mday ||
        local.tm_mon != asked.tm_mon) {
        return std::nullopt;
    }
    return moment;
}

}  // namespace platform::zip
