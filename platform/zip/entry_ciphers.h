/*
 * entry_ciphers.h: the two encryptions of zip entries (private to the zip layer).
 *
 *   Interface         EntryCipher, kEncrypted
 *   Traditional       TraditionalKeys, kTraditionalHeader, openTraditionalCipher
 *   WinZip AES        AesField, findAesField, aesHeaderLength, kAesCodeLength, openAesCipher
 *
 * The traditional PKWARE encryption (APPNOTE 6.1) keys three 32-bit words with the password
 * and runs them over every byte; its 12-byte header ends with a check byte, the CRC's high
 * byte (the time's high byte when the entry has a data descriptor).
 *
 * A WinZip AES entry has the method 99 and an extra field 0x9901 (vendor version 1 or 2, "AE",
 * the strength 1-3 and the real method). Its data are a salt of 8, 12 or 16 bytes, a 2-byte
 * password verifier, the encrypted content and a 10-byte authentication code. PBKDF2-HMAC-SHA1
 * over the password and the salt with 1000 rounds gives the AES key, the HMAC-SHA1 key and the
 * verifier; the content is AES in counter mode with a little-endian counter from 1, and the
 * code is the first 10 bytes of the HMAC-SHA1 of the encrypted content. AE-2 entries carry no
 * CRC.
 */
#ifndef PLATFORM_ZIP_ENTRY_CIPHERS_H
#define PLATFORM_ZIP_ENTRY_CIPHERS_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace platform::zip {

/* Decrypts the content of one entry, in order, piece by piece. */
class EntryCipher {
public:
    virtual ~EntryCipher() = default;
    /* decrypt: the next encrypted bytes, in place; false when the cipher fails. */
    virtual bool decrypt(uint8_t *bytes, size_t length) = 0;
    /* trailerLength: the bytes that follow the content (the AES code). */
    virtual size_t trailerLength() const = 0;
    /* checkTrailer: whether the bytes after the content are right for what was decrypted. */
    virtual bool checkTrailer(const uint8_t *trailer) = 0;
    /* checksCrc: whether the entry's CRC must match the content. */
    virtual bool checksCrc() const = 0;
};

/* The general purpose flag bit of an encrypted entry. */
inline constexpr uint16_t kEncrypted = 1 << 0;

/* The key words of the traditional encryption. */
class TraditionalKeys {
public:
    /* The keys after the password, up to its first NUL. */
    explicit TraditionalKeys(std::string_view password);
    uint8_t decrypt(uint8_t byte);
    uint8_t encrypt(uint8_t byte);

private:
    void update(uint8_t plain);
    uint8_t keystream() const;
    uint32_t k_[3];
};

inline constexpr size_t kTraditionalHeader = 12;

/* openTraditionalCipher: the cipher after the 12-byte header; nullptr when the header's last
 * byte does not decrypt to the check byte. */
std::unique_ptr<EntryCipher> openTraditionalCipher(std::string_view password, const uint8_t *header,
                                                   uint8_t checkByte);

/* What the 0x9901 extra field says. */
struct AesField {
    int vendorVersion = 0; /* 1 (AE-1: the CRC is checked) or 2 (AE-2: no CRC) */
    int strength = 0;      /* 1, 2, 3 */
    uint16_t method = 0;   /* 0 stored or 8 deflated */
};

/* findAesField: the AES field among extra fields; nothing when absent or not understood. */
std::optional<AesField> findAesField(const uint8_t *extra, size_t length);

/* aesHeaderLength: salt and verifier, 10, 14 or 18 bytes for strengths 1-3. */
size_t aesHeaderLength(int strength);

inline constexpr size_t kAesCodeLength = 10;

/* openAesCipher: the cipher after the salt and the verifier; nullptr when the verifier refuses
 * the password or OpenSSL cannot make the keys. */
std::unique_ptr<EntryCipher> openAesCipher(const AesField &field, std::string_view password,
                                           const uint8_t *header);

}  // namespace platform::zip

#endif
