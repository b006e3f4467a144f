/*
 * zq_cipher.cpp: the scrambler of stored card texts and images.
 *
 *   The alphabet      kAlphabet, alphabetPosition
 *   Keys              ZQCipher, keySum, makeImageEncryptKey, makeTextEncryptKey
 *   Texts             encryptText, decryptText
 *   Images            encryptImage, decryptImage
 */
#include "vq/zq_cipher.h"

#include "platform/text.h"

namespace vq {
namespace {

// The 64 characters of the scrambled texts. Entry 63 is never reached ((b >> 3) + H and
// (b & 31) + L are at most 62). Stored texts read back only with this table unchanged.
constexpr std::string_view kAlphabet =
    "8I0Sdp7mQbcs2UrnhZX6WYqkVKxC_HG4JeEAgvR5afwPuziB1TMjO9D3LltNF-oy";

constexpr bool distinctPrintable(std::string_view alphabet) {
    for (size_t i = 0; i < alphabet.size(); ++i) {
        if (alphabet[i] < 0x21 || alphabet[i] > 0x7E) return false;
        for (size_t j = i + 1; j < alphabet.size(); ++j) {
            if (alphabet[i] == alphabet[j]) return false;
        }
    }
    return true;
}
static_assert(kAlphabet.size() == 64 && distinctPrintable(kAlphabet));

// Position of each byte in the alphabet; -1 for bytes outside it.
constexpr std::array<int8_t, 256> positions() {
    std::array<int8_t, 256> table{};
    for (int i = 0; i < 256; ++i) table[size_t(i)] = -1;
    for (size_t i = 0; i < kAlphabet.size(); ++i) {
        table[static_cast<unsigned char>(kAlphabet[i])] = int8_t(i);
    }
    return table;
}
constexpr std::array<int8_t, 256> kPositions = positions();

}  // namespace

ZQCipher::ZQCipher(std::string serialNumber)
    : serialNumber_(std::move(serialNumber)),
      imageEncryptKey_(makeImageEncryptKey()),
      textEncryptKey_(makeTextEncryptKey()) {
    const int low = textEncryptKey_ & 31, high = (textEncryptKey_ >> 5) & 31;
    textDecryptMap_.fill(-1);
    for (int b = 0; b < 256; ++b) {
        const int first = (b >> 3) + high, second = (b & 31) + low;
        textEncryptMap_[size_t(b)] = {kAlphabet[size_t(first)], kAlphabet[size_t(second)]};
        textDecryptMap_[size_t(first * 64 + second)] = int16_t(b);
    }
}

int64_t ZQCipher::keySum() const {
    int64_t sum = 0;
    for (char c : serialNumber_) sum += static_cast<unsigned char>(c);
    return sum;
}

uint8_t ZQCipher::makeImageEncryptKey() const {
    return uint8_t(keySum() % 256);
}

int ZQCipher::makeTextEncryptKey() const {
    return int(keySum() % 1024);
}

std::string ZQCipher::encryptText(std::string_view text) const {
    std::string scrambled;
    scrambled.reserve(text.size() * 2);
    for (char c : text) scrambled.append(textEncryptMap_[static_cast<unsigned char>(c)].data(), 2);
    return scrambled;
}

std::optional<std::string> ZQCipher::decryptText(std::string_view scrambled) const {
    if (scrambled.empty() || scrambled.size() % 2 != 0) return std::string();
    std::string text;
    text.reserve(scrambled.size() / 2);
    for (size_t i = 0; i < scrambled.size(); i += 2) {
        const int first = kPositions[static_cast<unsigned char>(scrambled[i])];
        const int second = kPositions[static_cast<unsigned char>(scrambled[i + 1])];
        const int b = first < 0 || second < 0 ? -1 : textDecryptMap_[size_t(first * 64 + second)];
        // A pair outside the map is byte 0, where the text ends.
        if (b <= 0) break;
        text.push_back(char(b));
    }
    if (!platform::text::toUtf16(text)) return std::nullopt;
    return text;
}

std::vector<uint8_t> ZQCipher::encryptImage(const std::vector<uint8_t> &bytes) const {
    std::vector<uint8_t> result(bytes);
    const size_t scrambled = imageEncryptLength_ <= 0 ? 0
                             : uint64_t(imageEncryptLength_) < result.size()
                                 ? size_t(imageEncryptLength_)
                                 : result.size();
    for (size_t i = 0; i < scrambled; ++i) result[i] ^= imageEncryptKey_;
    return result;
}

std::vector<uint8_t> ZQCipher::decryptImage(const std::vector<uint8_t> &bytes) const {
    return encryptImage(bytes);
}

}  // namespace vq
