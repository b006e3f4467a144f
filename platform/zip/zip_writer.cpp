/*
 * zip_writer.cpp: writing archives with minizip.
 *
 *   Writing           Writer::create, openEntry, write, closeEntry, close
 *   Encrypted entries State::openEncrypted, State::deflateOut
 *
 * Plain entries are deflated by minizip. Encrypted ones are handed to minizip raw: the layer
 * deflates them itself, writes the 12-byte encryption header and encrypts the deflated bytes,
 * and gives minizip the size and CRC at the end (Debian's minizip reads the CRC table with
 * the wrong width and so cannot be used for the encryption).
 *
 * Entries are marked as made by Unix, so that the permissions in the upper half of their
 * external attributes are honoured by other unzip programs; names beyond ASCII carry the
 * UTF-8 flag (general purpose bit 11).
 */
#include <minizip/zip.h>

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <vector>

#include "entry_ciphers.h"
#include "platform/random.h"
#include "platform/zip.h"

namespace platform::zip {
namespace {

constexpr uLong kMadeByUnix = 3 << 8 | 20;  // Unix, format version 2.0
constexpr uLong kUtf8Names = 1 << 11;
constexpr size_t kDeflatedPiece = 16384;

bool beyondAscii(const std::string &text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

struct Writer::State {
    zipFile file = nullptr;
    bool entryOpen = false;
    // The open encrypted entry.
    bool encrypting = false;
    std::optional<TraditionalKeys> keys;
    z_stream deflater{};
    bool deflating = false;
    uint32_t headerCrc = 0;
    uint32_t crc = 0;
    uint64_t size = 0;
    std::vector<uint8_t> out = std::vector<uint8_t>(kDeflatedPiece);

    ~State() {
        endDeflate();
        if (file != nullptr) zipClose(file, nullptr);
    }

    void endDeflate() {
        if (deflating) deflateEnd(&deflater);
        deflating = false;
    }

    // Encrypts and writes bytes of the open raw entry.
    bool writeEncrypted(uint8_t *bytes, size_t length) {
        for (size_t i = 0; i < length; ++i) bytes[i] = keys->encrypt(bytes[i]);
        return zipWriteInFileInZip(file, bytes, static_cast<unsigned>(length)) == ZIP_OK;
    }

    // Runs the deflater over its input (to the end with Z_FINISH), writing what comes out.
    bool deflateOut(int flush) {
        for (;;) {
            deflater.next_out = out.data();
            deflater.avail_out = static_cast<uInt>(out.size());
            const int result = deflate(&deflater, flush);
            if (result == Z_STREAM_ERROR) return false;
            const size_t made = out.size() - deflater.avail_out;
            if (made > 0 && !writeEncrypted(out.data(), made)) return false;
            if (flush == Z_FINISH ? result == Z_STREAM_END
                                  : deflater.avail_in == 0 && deflater.avail_out != 0) {
                return true;
            }
        }
    }

    // Opens an encrypted entry raw, with its header written.
    bool openEncrypted(const NewEntry &entry, const zip_fileinfo &info, uLong flags) {
        uint8_t header[kTraditionalHeader];
        try {
            platform::randomBytes(header, kTraditionalHeader - 1);
        } catch (const std::runtime_error &) {
            return false;
        }
        header[kTraditionalHeader - 1] = static_cast<uint8_t>(entry.crc >> 24);
        if (deflateInit2(&deflater, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, DEF_MEM_LEVEL,
                         Z_DEFAULT_STRATEGY) != Z_OK) {
            return false;
        }
        deflating = true;
        if (zipOpenNewFileInZip4_64(file, entry.name.c_str(), &info, nullptr, 0, nullptr, 0,
                                    nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 1, -MAX_WBITS,
                                    DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, kMadeByUnix,
                                    flags | kEncrypted, entry.large ? 1 : 0) != ZIP_OK) {
            endDeflate();
            return false;
        }
        entryOpen = true;
        encrypting = true;
        keys.emplace(*entry.password);
        headerCrc = entry.crc;
        crc = 0;
        size = 0;
        return writeEncrypted(header, sizeof header);
    }
};

Writer::Writer(std::unique_ptr<State> state) : state_(std::move(state)) {}
Writer::~Writer() = default;

std::unique_ptr<Writer> Writer::create(const std::string &path) {
    auto state = std::make_unique<State>();
    state->file = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (state->file == nullptr) return nullptr;
    return std::unique_ptr<Writer>(new Writer(std::move(state)));
}

bool Writer::openEntry(const NewEntry &entry) {
    State &s = *state_;
    if (s.file == nullptr || s.entryOpen) return false;
    zip_fileinfo info{};
    info.dosDate = entry.dosDateTime;
    info.external_fa = entry.externalAttributes;
    const uLong flags = beyondAscii(entry.name) ? kUtf8Names : 0;
    if (entry.password) return s.openEncrypted(entry, info, flags);
    s.entryOpen = zipOpenNewFileInZip4_64(s.file, entry.name.c_str(), &info, nullptr, 0, nullptr, 0,
                                          nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS,
                                          DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                          kMadeByUnix, flags, entry.large ? 1 : 0) == ZIP_OK;
    return s.entryOpen;
}

bool Writer::write(const void *bytes, size_t length) {
    State &s = *state_;
    if (!s.entryOpen) return false;
    const uint8_t *at = static_cast<const uint8_t *>(bytes);
    while (length > 0) {
        const size_t piece = std::min<size_t>(length, UINT_MAX);
        if (s.encrypting) {
            s.crc = static_cast<uint32_t>(crc32_z(s.crc, at, piece));
            s.size += piece;
            s.deflater.next_in = const_cast<Bytef *>(at);
            s.deflater.avail_in = static_cast<uInt>(piece);
            if (!s.deflateOut(Z_NO_FLUSH)) return false;
        } else if (zipWriteInFileInZip(s.file, at, static_cast<unsigned>(piece)) != ZIP_OK) {
            return false;
        }
        at += piece;
        length -= piece;
    }
    return true;
}

bool Writer::closeEntry() {
    State &s = *state_;
    if (!s.entryOpen) return false;
    s.entryOpen = false;
    if (!s.encrypting) return zipCloseFileInZip(s.file) == ZIP_OK;
    s.encrypting = false;
    s.deflater.next_in = nullptr;
    s.deflater.avail_in = 0;
    const bool finished = s.deflateOut(Z_FINISH);
    s.endDeflate();
    const bool closed = zipCloseFileInZipRaw64(s.file, s.size, s.crc) == ZIP_OK;
    return finished && closed && s.crc == s.headerCrc;
}

bool Writer::close() {
    State &s = *state_;
    if (s.file == nullptr) return false;
    bool ok = true;
    if (s.entryOpen) ok = closeEntry() && ok;
    ok = zipClose(s.file, nullptr) == ZIP_OK && ok;
    s.file = nullptr;
    return ok;
}

}  // namespace platform::zip
