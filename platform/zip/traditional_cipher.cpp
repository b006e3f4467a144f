/*
 * traditional_cipher.cpp: the traditional PKWARE encryption.
 *
 *   Keys              TraditionalKeys
 *   Reading           TraditionalCipher, openTraditionalCipher
 */
#include <zlib.h>

#include "entry_ciphers.h"

namespace platform::zip {
namespace {

// Three 32-bit keys, stirred by each plain byte, yield the keystream byte for the next one, so
// bytes must pass in order from the start. openTraditionalCipher feeds them the password and then
// the header, and hands the advanced keys to a TraditionalCipher, which decrypts the data from
// there.
const z_crc_t *const kCrcTable = get_crc_table();

uint32_t crcByte(uint32_t crc, uint8_t byte) {
    return static_cast<uint32_t>(kCrcTable[(crc ^ byte) & 0xFF]) ^ (crc >> 8);
}

class TraditionalCipher : public EntryCipher {
public:
    explicit TraditionalCipher(const TraditionalKeys &keys) : keys_(keys) {}
    bool decrypt(uint8_t *bytes, size_t length) override {
        for (size_t i = 0; i < length; ++i) bytes[i] = keys_.decrypt(bytes[i]);
        return true;
    }
    size_t trailerLength() const override { return 0; }
    bool checkTrailer(const uint8_t *) override { return true; }
    // There is no trailer to authenticate the data, so the content's CRC has to be checked.
    bool checksCrc() const override { return true; }

private:
    TraditionalKeys keys_;
};

}  // namespace

TraditionalKeys::TraditionalKeys(std::string_view password)
    : k_{0x12345678, 0x23456789, 0x34567890} {
    for (char c : password) {
        // "ab\0cd" gives the same keys as "ab".
        if (c == '\0') break;
        update(static_cast<uint8_t>(c));
    }
}

void TraditionalKeys::update(uint8_t plain) {
    k_[0] = crcByte(k_[0], plain);
    k_[1] = (k_[1] + (k_[0] & 0xFF)) * 134775813u + 1;
    k_[2] = crcByte(k_[2], static_cast<uint8_t>(k_[1] >> 24));
}

uint8_t TraditionalKeys::keystream() const {
    const uint32_t t = (k_[2] & 0xFFFF) | 2;
    return static_cast<uint8_t>((t * (t ^ 1)) >> 8);
}

uint8_t TraditionalKeys::decrypt(uint8_t byte) {
    const uint8_t plain = byte ^ keystream();
    update(plain);
    return plain;
}

uint8_t TraditionalKeys::encrypt(uint8_t byte) {
    const uint8_t secret = byte ^ keystream();
    // The keys take the plain byte, as in decrypt; taking the encrypted one would put the two
    // sides out of step.
    update(byte);
    return secret;
}

std::unique_ptr<EntryCipher> openTraditionalCipher(std::string_view password, const uint8_t *header,
                                                   uint8_t checkByte) {
    TraditionalKeys keys(password);
    uint8_t last = 0;
    for (size_t i = 0; i < kTraditionalHeader; ++i) last = keys.decrypt(header[i]);
    // Only the header's last plain byte is compared; the ones before it just stir the keys.
    if (last != checkByte) return nullptr;
    return std::make_unique<TraditionalCipher>(keys);
}

}  // namespace platform::zip
