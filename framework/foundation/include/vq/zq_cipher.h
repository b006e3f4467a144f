/*
 * vq/zq_cipher.h: the scrambler of the texts and images a card database stores.
 *
 *   The scrambler     ZQCipher, serialNumber, imageEncryptLength, setImageEncryptLength
 *   Keys              makeImageEncryptKey, makeTextEncryptKey, imageEncryptKey, textEncryptKey
 *   Texts             encryptText, decryptText, textPair
 *   Images            encryptImage, decryptImage
 *
 * The card databases keep card texts and the leading bytes of card images in a scrambled
 * form, keyed by a key text (the stock id of a card library, the serial number of an older
 * card device). The scrambling is a fixed, reversible obfuscation of the stored format: anyone
 * with the key text, or a few stored samples, reads the data back. It is no protection and
 * nothing may rely on it as such.
 *
 * Both keys come from S, the sum of the key text's UTF-8 bytes: the image key is S mod 256,
 * the 10-bit text key S mod 1024 (L its bits 0-4, H its bits 5-9). A text byte b becomes two
 * characters of a 64-character alphabet, entry (b >> 3) + H then entry (b & 31) + L; image
 * bytes before imageEncryptLength (567 by default) are XORed with the image key.
 */
#ifndef VQ_ZQ_CIPHER_H
#define VQ_ZQ_CIPHER_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vq/export.h"

namespace vq {

class VQ_API ZQCipher {
public:
    /* The number of leading image bytes scrambled by default. */
    static constexpr int64_t kDefaultImageEncryptLength = 567;

    /*
     * ZQCipher: the scrambler of the key text (may be empty): derives both keys and builds the
     * two 256-entry text maps once; imageEncryptLength is 567.
     */
    explicit ZQCipher(std::string serialNumber);

    /* serialNumber: the key text given at construction. */
    const std::string &serialNumber() const { return serialNumber_; }

    /* makeImageEncryptKey, makeTextEncryptKey: the keys of the key text, derived anew (S mod
     * 256, S mod 1024). */
    uint8_t makeImageEncryptKey() const;
    int makeTextEncryptKey() const;

    /* imageEncryptKey, textEncryptKey: the keys derived at construction. */
    uint8_t imageEncryptKey() const { return imageEncryptKey_; }
    int textEncryptKey() const { return textEncryptKey_; }

    /* textPair: the two characters byte b becomes. */
    std::string_view textPair(uint8_t b) const { return {textEncryptMap_[b].data(), 2}; }

    /*
     * encryptText: each UTF-8 byte of the text as its pair, in order: twice as many characters
     * as the text has bytes. The empty text gives the empty text.
     */
    std::string encryptText(std::string_view text) const;

    /*
     * decryptText: the text back from its pairs.
     *   (1) The empty text and a text of an odd number of bytes give the empty text.
     *   (2) A pair that no byte makes stands for byte 0: the text ends before it.
     *   (3) Nothing when the bytes are not valid UTF-8.
     */
    std::optional<std::string> decryptText(std::string_view scrambled) const;

    /*
     * encryptImage: a copy of the bytes with those before imageEncryptLength XORed with the
     * image key; a length of 0 or below changes nothing. decryptImage is the same operation.
     */
    std::vector<uint8_t> encryptImage(const std::vector<uint8_t> &bytes) const;
    std::vector<uint8_t> decryptImage(const std::vector<uint8_t> &bytes) const;

    /* imageEncryptLength: how many leading image bytes are scrambled (567 at first; the
     * third-generation older-device tables set the largest value to scramble whole images). */
    int64_t imageEncryptLength() const { return imageEncryptLength_; }
    void setImageEncryptLength(int64_t length) { imageEncryptLength_ = length; }

private:
    int64_t keySum() const;

    std::string serialNumber_;
    uint8_t imageEncryptKey_;
    int textEncryptKey_;
    std::array<std::array<char, 2>, 256> textEncryptMap_;
    // Byte of each pair of alphabet positions (first * 64 + second); -1 where no byte maps.
    std::array<int16_t, 64 * 64> textDecryptMap_;
    int64_t imageEncryptLength_ = kDefaultImageEncryptLength;
};

}  // namespace vq

#endif
