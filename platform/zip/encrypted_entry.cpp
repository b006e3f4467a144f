/*
 * encrypted_entry.cpp: reading encrypted entries.
 *
 *   Raw data          readFully
 *   Reading           EncryptedEntry::open, EncryptedEntry::read, fill, finish
 */
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "encrypted_entry.h"

namespace platform::zip {
namespace {

// Streams one encrypted entry from the file to the caller's buffer. open reads the header, lets
// the maker build the cipher and works out where the content ends; read then calls fill for one
// decrypted piece at a time and copies or inflates from it. When the content is used up, read
// calls finish and reports the end only if its checks pass. Position, piece and totals live in
// State, where ended and failed are final: after either, read does no more work.
constexpr size_t kPiece = 16384;

}  // namespace

bool readFully(int fd, uint64_t offset, uint8_t *buffer, size_t length) {
    while (length > 0) {
        if (offset > static_cast<uint64_t>(INT64_MAX)) return false;
        // pread leaves the shared file position alone and may return fewer bytes than asked, hence
        // the loop; 0 means the file ended.
        const ssize_t got = ::pread(fd, buffer, length, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        buffer += got;
        offset += static_cast<uint64_t>(got);
        length -= static_cast<size_t>(got);
    }
    return true;
}

struct EncryptedEntry::State {
    RawData data;
    std::unique_ptr<EntryCipher> cipher;
    uint16_t method = 0;
    uint64_t size = 0;
    uint32_t crc = 0;
    uint64_t nextOffset = 0;  // the next encrypted byte in the file
    uint64_t left = 0;        // encrypted content bytes not read yet
    z_stream inflater{};
    bool inflating = false;
    bool streamEnded = false;
    std::vector<uint8_t> piece;  // decrypted bytes of the current piece
    size_t pieceUsed = 0;
    uint64_t produced = 0;
    uint32_t producedCrc = 0;
    bool ended = false;
    bool failed = false;

    ~State() {
        if (inflating) inflateEnd(&inflater);
    }

    // Reads and decrypts the next piece of content.
    bool fill() {
        // Replaces the piece, so unread bytes in it are lost. For 20,001 bytes of content the
        // calls give 16,384 and then 3,617.
        const size_t length = static_cast<size_t>(std::min<uint64_t>(kPiece, left));
        piece.resize(length);
        pieceUsed = 0;
        if (!readFully(data.fd, nextOffset, piece.data(), length)) return false;
        nextOffset += length;
        left -= length;
        return cipher->decrypt(piece.data(), length);
    }

    // Decrypts what is left of the content, then checks the trailer, the size and the CRC.
    bool finish() {
        // A deflate stream can end before the encrypted bytes do; the rest must still pass through
        // the cipher, which authenticates all of it, and nextOffset must reach the trailer.
        while (left > 0) {
            if (!fill()) return false;
        }
        std::vector<uint8_t> trailer(cipher->trailerLength());
        if (!readFully(data.fd, nextOffset, trailer.data(), trailer.size()) ||
            !cipher->checkTrailer(trailer.data())) {
            return false;
        }
        // read has already refused excess output, so the size test here catches content that is
        // too short.
        return produced == size && (!cipher->checksCrc() || producedCrc == crc);
    }

    int64_t fail() {
        failed = true;
        return -1;
    }
};

EncryptedEntry::EncryptedEntry(std::unique_ptr<State> state) : state_(std::move(state)) {}
EncryptedEntry::~EncryptedEntry() = default;

std::unique_ptr<EncryptedEntry> EncryptedEntry::open(const RawData &data, size_t headerLength,
                                                     const CipherMaker &makeCipher, uint16_t method,
                                                     uint64_t size, uint32_t crc) {
    if ((method != 0 && method != Z_DEFLATED) || data.length < headerLength) return nullptr;
    std::vector<uint8_t> header(headerLength);
    if (!readFully(data.fd, data.offset, header.data(), header.size())) return nullptr;
    auto state = std::make_unique<State>();
    state->cipher = makeCipher(header.data());
    // Checked before the subtraction for left, which is unsigned and would wrap.
    if (!state->cipher || data.length - headerLength < state->cipher->trailerLength()) {
        return nullptr;
    }
    if (method == Z_DEFLATED) {
        // Negative window bits select raw deflate, with no zlib header, as zip stores it. zlib
        // keeps a pointer back to the z_stream, so State must stay at its heap address.
        if (inflateInit2(&state->inflater, -MAX_WBITS) != Z_OK) return nullptr;
        state->inflating = true;
    }
    state->data = data;
    state->method = method;
    state->size = size;
    state->crc = crc;
    state->nextOffset = data.offset + headerLength;
    // 128 stored bytes with an 18-byte header and a 10-byte trailer leave 100.
    state->left = data.length - headerLength - state->cipher->trailerLength();
    return std::unique_ptr<EncryptedEntry>(new EncryptedEntry(std::move(state)));
}

int64_t EncryptedEntry::read(uint8_t *buffer, size_t length) {
    State &s = *state_;
    if (s.failed) return -1;
    if (s.ended || length == 0) return 0;
    // zlib counts in uInt; a longer request just gets a shorter read.
    length = std::min<size_t>(length, UINT_MAX);
    for (;;) {
        if (s.pieceUsed == s.piece.size() && s.left > 0 && !s.streamEnded) {
            if (!s.fill()) return s.fail();
        }
        const size_t available = s.piece.size() - s.pieceUsed;
        size_t out = 0;
        bool contentDone = false;
        if (s.method == 0) {
            out = std::min(length, available);
            if (out > 0) std::memcpy(buffer, s.piece.data() + s.pieceUsed, out);
            s.pieceUsed += out;
            contentDone = out == 0 && s.left == 0;
        } else {
            s.inflater.next_in = s.piece.data() + s.pieceUsed;
            s.inflater.avail_in = static_cast<uInt>(available);
            s.inflater.next_out = buffer;
            s.inflater.avail_out = static_cast<uInt>(length);
            // Z_BUF_ERROR only means no progress was possible with this input and output, so an
            // emptied piece sends the loop round for the next one.
            const int result = inflate(&s.inflater, Z_NO_FLUSH);
            const size_t used = available - s.inflater.avail_in;
            s.pieceUsed += used;
            out = length - s.inflater.avail_out;
            if (result == Z_STREAM_END) {
                s.streamEnded = true;
            } else if (result != Z_OK && result != Z_BUF_ERROR) {
                return s.fail();
            } else if (out == 0 && used == 0 && (s.pieceUsed < s.piece.size() || s.left == 0)) {
                return s.fail();  // no progress: corrupt, or the data end inside the stream
            }
            // If the last call gave both output and the stream end, the next read calls inflate
            // again, gets no output and ends here.
            contentDone = out == 0 && s.streamEnded;
        }
        if (out > 0) {
            s.produced += out;
            if (s.produced > s.size) return s.fail();
            s.producedCrc =
                static_cast<uint32_t>(crc32(s.producedCrc, buffer, static_cast<uInt>(out)));
            return static_cast<int64_t>(out);
        }
        if (contentDone) {
            if (!s.finish()) return s.fail();
            s.ended = true;
            return 0;
        }
    }
}

// Stays false until a read with a nonzero length has reported the end, even for an empty entry.
bool EncryptedEntry::verified() const {
    return state_->ended && !state_->failed;
}

}  // namespace platform::zip
