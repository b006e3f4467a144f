// Zip archives with WinZip AES entries, written by hand (see aes_zip_writer.h).
#include "aes_zip_writer.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <zlib.h>

#include <stdexcept>

namespace vqtest {
namespace {

// Builds zip archives in memory with entries encrypted in the WinZip AES format. Each content is
// deflated if asked, then encrypted and authenticated by encryptedData; build frames it with a
// local header and gathers the central directory in a second buffer, which goes after the last
// entry. Numbers are written low byte first, as zip requires. Nothing in the build is random, so
// aesContentOffset can build the archive anew and give an offset that fits the one from
// aesZipArchive.
void put16(std::vector<uint8_t> &out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t> &out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

std::vector<uint8_t> rawDeflate(const std::string &content) {
    z_stream z{};
    // Negative window bits give a bare deflate stream without zlib header and checksum, the form
    // zip stores.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    // deflateBound covers the worst case, so a single Z_FINISH call can end the stream; the
    // surplus is cut off afterwards.
    std::vector<uint8_t> out(deflateBound(&z, content.size()));
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(content.data()));
    z.avail_in = static_cast<uInt>(content.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Salt, verifier, encrypted content and code of one entry. The salt is fixed per entry so
// archives (and the fuzz seeds made from them) come out the same every run.
std::vector<uint8_t> encryptedData(const AesZipEntry &e, const std::vector<uint8_t> &plain) {
    // Strengths 1, 2 and 3 give keys of 16, 24 and 32 bytes and salts of 8, 12 and 16.
    const int keyLength = 8 + 8 * e.strength;
    const int saltLength = 4 + 4 * e.strength;
    std::vector<uint8_t> salt(static_cast<size_t>(saltLength));
    for (size_t i = 0; i < salt.size(); ++i) salt[i] = static_cast<uint8_t>(0xA5 ^ (i * 29));
    // One derivation yields the encryption key, the authentication key and the two verifier bytes,
    // in that order: 66 bytes for strength 3.
    std::vector<uint8_t> keys(static_cast<size_t>(2 * keyLength + 2));
    PKCS5_PBKDF2_HMAC_SHA1(e.password.data(), static_cast<int>(e.password.size()), salt.data(),
                           saltLength, 1000, static_cast<int>(keys.size()), keys.data());
    const EVP_CIPHER *cipher = e.strength == 1   ? EVP_aes_128_ecb()
                               : e.strength == 2 ? EVP_aes_192_ecb()
                                                 : EVP_aes_256_ecb();
    // Counter mode is built by hand from single ECB blocks, because this format counts with the
    // low byte first while OpenSSL's own CTR mode counts with the high byte first.
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, cipher, nullptr, keys.data(), nullptr);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    std::vector<uint8_t> secret = plain;
    uint64_t counter = 0;
    for (size_t at = 0; at < secret.size(); at += 16) {
        // The counter is raised before use, so the first block is encrypted with 1, not 0.
        ++counter;
        uint8_t block[16] = {};
        for (int i = 0; i < 8; ++i) block[i] = static_cast<uint8_t>(counter >> (8 * i));
        uint8_t stream[16];
        int length = 0;
        EVP_EncryptUpdate(ctx, stream, &length, block, 16);
        // The last block may be partial: 20 bytes of content use 16 and then 4 stream bytes, so
        // the length does not change.
        for (size_t i = 0; i < 16 && at + i < secret.size(); ++i) secret[at + i] ^= stream[i];
    }
    EVP_CIPHER_CTX_free(ctx);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macLength = 0;
    // The code is taken over the encrypted bytes with the second key. Only the first 10 of its 20
    // bytes are stored.
    HMAC(EVP_sha1(), keys.data() + keyLength, keyLength, secret.data(), secret.size(), mac,
         &macLength);
    std::vector<uint8_t> data = salt;
    data.insert(data.end(), keys.end() - 2, keys.end());
    data.insert(data.end(), secret.begin(), secret.end());
    data.insert(data.end(), mac, mac + 10);
    return data;
}

struct Built {
    std::vector<uint8_t> archive;
    std::vector<size_t> contentOffsets;
};

Built build(const std::vector<AesZipEntry> &entries) {
    Built built;
    std::vector<uint8_t> central;
    for (const AesZipEntry &e : entries) {
        const std::vector<uint8_t> plain(e.content.begin(), e.content.end());
        const std::vector<uint8_t> data =
            encryptedData(e, e.deflate ? rawDeflate(e.content) : plain);
        // Version 1 entries carry the checksum of the plain content; otherwise the field is 0 and
        // the authentication code alone guards the content.
        const uint32_t crc =
            e.vendorVersion == 1
                ? static_cast<uint32_t>(crc32(0, plain.data(), static_cast<uInt>(plain.size())))
                : 0;
        std::vector<uint8_t> extra;
        // The extra field has 7 bytes of data: version 2, vendor letters 2, strength 1, real
        // compression method 2.
        put16(extra, 0x9901);
        put16(extra, 7);
        put16(extra, static_cast<uint32_t>(e.vendorVersion));
        extra.push_back('A');
        extra.push_back('E');
        extra.push_back(static_cast<uint8_t>(e.strength));
        put16(extra, e.deflate ? 8 : 0);

        // Taken before the local header is written, since the central record must point at that
        // header.
        const uint32_t offset = static_cast<uint32_t>(built.archive.size());
        std::vector<uint8_t> &a = built.archive;
        put32(a, 0x04034b50);
        put16(a, 51);
        put16(a, 1);
        // Method 99 marks an AES entry; the real method, 8 or 0, stands in the extra field.
        put16(a, 99);
        put32(a, e.dosDateTime);
        put32(a, crc);
        // The stored size includes salt, verifier and code: for strength 3 that is 16 + 2 + 10 =
        // 28 bytes more than the content.
        put32(a, static_cast<uint32_t>(data.size()));
        put32(a, static_cast<uint32_t>(plain.size()));
        put16(a, static_cast<uint32_t>(e.name.size()));
        put16(a, static_cast<uint32_t>(extra.size()));
        a.insert(a.end(), e.name.begin(), e.name.end());
        a.insert(a.end(), extra.begin(), extra.end());
        // Must be worked out after name and extra field are in and before the data is. It skips
        // salt and verifier, 10 bytes for strength 1.
        built.contentOffsets.push_back(a.size() + static_cast<size_t>(4 + 4 * e.strength) + 2);
        a.insert(a.end(), data.begin(), data.end());

        put32(central, 0x02014b50);
        // The high byte 3 names Unix as the host, so readers take the upper half of the external
        // attributes, set below from mode, as a Unix file mode.
        put16(central, 3 << 8 | 51);
        put16(central, 51);
        put16(central, 1);
        put16(central, 99);
        put32(central, e.dosDateTime);
        put32(central, crc);
        put32(central, static_cast<uint32_t>(data.size()));
        put32(central, static_cast<uint32_t>(plain.size()));
        put16(central, static_cast<uint32_t>(e.name.size()));
        put16(central, static_cast<uint32_t>(extra.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, e.mode << 16);
        put32(central, offset);
        central.insert(central.end(), e.name.begin(), e.name.end());
        central.insert(central.end(), extra.begin(), extra.end());
    }
    const uint32_t centralOffset = static_cast<uint32_t>(built.archive.size());
    built.archive.insert(built.archive.end(), central.begin(), central.end());
    put32(built.archive, 0x06054b50);
    put16(built.archive, 0);
    put16(built.archive, 0);
    put16(built.archive, static_cast<uint32_t>(entries.size()));
    put16(built.archive, static_cast<uint32_t>(entries.size()));
    put32(built.archive, static_cast<uint32_t>(central.size()));
    put32(built.archive, centralOffset);
    put16(built.archive, 0);
    return built;
}

}  // namespace

std::vector<uint8_t> aesZipArchive(const std::vector<AesZipEntry> &entries) {
    return build(entries).archive;
}

// An index past the last entry throws std::out_of_range.
size_t aesContentOffset(const std::vector<AesZipEntry> &entries, size_t index) {
    return build(entries).contentOffsets.at(index);
}

}  // namespace vqtest
