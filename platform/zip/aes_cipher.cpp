/*
 * aes_cipher.cpp: WinZip AES entries.
 *
 *   The extra field   findAesField, aesHeaderLength
 *   Keys              openAesCipher, hmacSha1
 *   Decrypting        AesCipher
 */
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <array>
#include <climits>
#include <cstring>
#include <vector>

#include "entry_ciphers.h"
#include "little_endian.h"

namespace platform::zip {
namespace {

// Turns an entry's AES extra field, password and header bytes into a cipher that decrypts in place
// and authenticates what it decrypted. findAesField yields the strength and version;
// aesHeaderLength says how many header bytes openAesCipher needs, which derives the keys, tests
// the verifier and gives AesCipher two keyed OpenSSL contexts. AesCipher carries its counter,
// unused keystream and running HMAC from call to call, so pieces must arrive in file order, with
// checkTrailer once after the last.
constexpr uint16_t kAesFieldId = 0x9901;
constexpr size_t kVerifierLength = 2;
constexpr int kRounds = 1000;
constexpr size_t kBlock = 16;

size_t saltLength(int strength) {
    return static_cast<size_t>(4 + 4 * strength);  // 8, 12, 16
}

size_t keyLength(int strength) {
    return static_cast<size_t>(8 + 8 * strength);  // 16, 24, 32
}

struct CipherFree {
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
struct MacFree {
    void operator()(EVP_MAC_CTX *ctx) const { EVP_MAC_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;
using MacContext = std::unique_ptr<EVP_MAC_CTX, MacFree>;

// ECB supplies the bare block function: AesCipher builds the counter blocks itself because
// OpenSSL's CTR mode counts big-endian. The default is strength 3, since openAesCipher lets
// nothing outside 1 to 3 through.
const EVP_CIPHER *aesEcb(int strength) {
    switch (strength) {
        case 1:
            return EVP_aes_128_ecb();
        case 2:
            return EVP_aes_192_ecb();
        default:
            return EVP_aes_256_ecb();
    }
}

// An HMAC-SHA1 context keyed with the key; null when OpenSSL cannot make one.
MacContext hmacSha1(const uint8_t *key, size_t length) {
    EVP_MAC *mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    if (mac == nullptr) return nullptr;
    MacContext ctx(EVP_MAC_CTX_new(mac));
    // The context keeps its own reference to the algorithm, so the fetched handle can go at once,
    // before the null check.
    EVP_MAC_free(mac);
    if (!ctx) return nullptr;
    char digest[] = "SHA1";
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                           OSSL_PARAM_construct_end()};
    if (EVP_MAC_init(ctx.get(), key, length, params) != 1) return nullptr;
    return ctx;
}

// AES in counter mode (little-endian counter from 1) over the content; HMAC-SHA1 over the
// encrypted bytes, checked against the code that follows them.
class AesCipher : public EntryCipher {
public:
    AesCipher(CipherContext cipher, MacContext mac, bool checksCrc)
        : cipher_(std::move(cipher)), mac_(std::move(mac)), checksCrc_(checksCrc) {}

    bool decrypt(uint8_t *bytes, size_t length) override {
        // The HMAC covers the encrypted bytes, so it must run before the XOR below overwrites
        // them.
        if (EVP_MAC_update(mac_.get(), bytes, length) != 1) return false;
        // Keystream left by the previous call goes first: after a first call of 20 bytes used_ is
        // 4, so this call takes up to 12 bytes from it.
        size_t i = 0;
        while (i < length && used_ < kBlock) bytes[i++] ^= keystream_[used_++];
        // Whole blocks of keystream in one call, the last partial block kept for the next.
        const size_t count = (length - i + kBlock - 1) / kBlock;
        if (count == 0) return true;
        // EVP_EncryptUpdate takes its length as an int.
        if (count > static_cast<size_t>(INT_MAX) / kBlock) return false;
        blocks_.resize(count * kBlock);
        for (size_t b = 0; b < count; ++b) {
            // Adds one with carry from the lowest byte, before use, so the zeroed counter gives 1
            // for the first block; FF 00 becomes 00 01.
            for (size_t k = 0; k < 8 && ++counter_[k] == 0; ++k) {
            }
            std::memcpy(blocks_.data() + b * kBlock, counter_.data(), kBlock);
        }
        int written = 0;
        if (EVP_EncryptUpdate(cipher_.get(), blocks_.data(), &written, blocks_.data(),
                              static_cast<int>(blocks_.size())) != 1 ||
            written != static_cast<int>(blocks_.size())) {
            return false;
        }
        // With 40 bytes to go, count is 3 and whole is 32; the third block is saved, covers the
        // last 8 bytes and leaves used_ at 8.
        const size_t whole = (length - i) / kBlock * kBlock;
        for (size_t k = 0; k < whole; ++k) bytes[i + k] ^= blocks_[k];
        i += whole;
        if (i < length) {
            std::memcpy(keystream_.data(), blocks_.data() + whole, kBlock);
            used_ = 0;
            while (i < length) bytes[i++] ^= keystream_[used_++];
        }
        return true;
    }

    size_t trailerLength() const override { return kAesCodeLength; }

    // EVP_MAC_final ends the running HMAC, so call this once, after all the content went through
    // decrypt. Only the first 10 of SHA-1's 20 bytes are compared.
    bool checkTrailer(const uint8_t *trailer) override {
        uint8_t computed[EVP_MAX_MD_SIZE];
        size_t length = 0;
        return EVP_MAC_final(mac_.get(), computed, &length, sizeof computed) == 1 &&
               length >= kAesCodeLength && CRYPTO_memcmp(trailer, computed, kAesCodeLength) == 0;
    }

    bool checksCrc() const override { return checksCrc_; }

private:
    CipherContext cipher_;
    MacContext mac_;
    bool checksCrc_;
    std::array<uint8_t, kBlock> counter_{};
    std::array<uint8_t, kBlock> keystream_{};
    // kBlock means no keystream is left, which makes the first decrypt generate some.
    size_t used_ = kBlock;
    std::vector<uint8_t> blocks_;
};

}  // namespace

std::optional<AesField> findAesField(const uint8_t *extra, size_t length) {
    if (extra == nullptr) return std::nullopt;
    for (size_t at = 0; at + 4 <= length;) {
        const uint16_t id = le16(extra + at);
        const size_t size = le16(extra + at + 2);
        // A record running past the end stops the search, as there is no next record to step to.
        if (at + 4 + size > length) return std::nullopt;
        if (id == kAesFieldId) {
            const uint8_t *field = extra + at + 4;
            if (size != 7 || field[2] != 'A' || field[3] != 'E') return std::nullopt;
            AesField aes{le16(field), field[4], le16(field + 5)};
            if (aes.vendorVersion != 1 && aes.vendorVersion != 2) return std::nullopt;
            if (aes.strength < 1 || aes.strength > 3) return std::nullopt;
            if (aes.method != 0 && aes.method != Z_DEFLATED) return std::nullopt;
            return aes;
        }
        at += 4 + size;
    }
    return std::nullopt;
}

size_t aesHeaderLength(int strength) {
    return saltLength(strength) + kVerifierLength;
}

std::unique_ptr<EntryCipher> openAesCipher(const AesField &field, std::string_view password,
                                           const uint8_t *header) {
    if (field.strength < 1 || field.strength > 3 ||
        password.size() > static_cast<size_t>(INT_MAX)) {
        return nullptr;
    }
    const size_t saltSize = saltLength(field.strength);
    const size_t keySize = keyLength(field.strength);
    // AES key, HMAC key, password verifier.
    uint8_t keys[2 * 32 + kVerifierLength];
    // Strength 1 derives 34 bytes: 0-15 the AES key, 16-31 the HMAC key, 32-33 the verifier.
    // Strength 3 fills all 66.
    if (PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()), header,
                               static_cast<int>(saltSize), kRounds,
                               static_cast<int>(2 * keySize + kVerifierLength), keys) != 1) {
        return nullptr;
    }
    std::unique_ptr<EntryCipher> cipher;
    // Two bytes let about one wrong password in 65,536 through; the authentication code is left to
    // catch it at the end.
    if (CRYPTO_memcmp(keys + 2 * keySize, header + saltSize, kVerifierLength) == 0) {
        CipherContext aes(EVP_CIPHER_CTX_new());
        MacContext mac = hmacSha1(keys + keySize, keySize);
        if (aes && mac &&
            EVP_EncryptInit_ex(aes.get(), aesEcb(field.strength), nullptr, keys, nullptr) == 1 &&
            EVP_CIPHER_CTX_set_padding(aes.get(), 0) == 1) {
            cipher = std::make_unique<AesCipher>(std::move(aes), std::move(mac),
                                                 field.vendorVersion == 1);
        }
    }
    // A refused verifier or a failed context falls through to here with cipher still null, so the
    // keys are wiped then too.
    OPENSSL_cleanse(keys, sizeof keys);
    return cipher;
}

}  // namespace platform::zip
