/*
 * sha256.cpp: SHA-256 through OpenSSL's digest interface, and digests as text.
 *
 *   SHA-256           Sha256, sha256
 *   Text              hexText
 */
#include <openssl/evp.h>

#include <stdexcept>

#include "platform/crypto.h"

namespace platform {

// Feeds bytes to an OpenSSL digest context held behind a private pointer, so that the header needs
// no OpenSSL types. The constructor starts the digest, update adds to it any number of times and
// finish closes it; sha256 runs these three steps on one buffer. The digest bytes become text
// separately, in hexText.
struct Sha256::Context {
    EVP_MD_CTX *md = nullptr;
    ~Context() { EVP_MD_CTX_free(md); }
};

Sha256::Sha256() : context_(std::make_unique<Context>()) {
    context_->md = EVP_MD_CTX_new();
    // A throw here still frees the context, because context_ is already built and its destructor
    // runs.
    if (context_->md == nullptr || EVP_DigestInit_ex(context_->md, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 is not available");
    }
}

// Defined where Context is complete, which unique_ptr needs in order to delete it.
Sha256::~Sha256() = default;

void Sha256::update(const void *bytes, size_t length) {
    if (bytes == nullptr && length != 0) throw std::invalid_argument("sha256 of a null buffer");
    if (length == 0) return;
    if (EVP_DigestUpdate(context_->md, bytes, length) != 1) {
        throw std::runtime_error("SHA-256 is not available");
    }
}

Sha256Digest Sha256::finish() {
    Sha256Digest digest{};
    unsigned int written = 0;
    if (EVP_DigestFinal_ex(context_->md, digest.data(), &written) != 1 ||
        written != digest.size()) {
        throw std::runtime_error("SHA-256 is not available");
    }
    return digest;
}

Sha256Digest sha256(const void *bytes, size_t length) {
    Sha256 digest;
    digest.update(bytes, length);
    return digest.finish();
}

std::string hexText(const uint8_t *bytes, size_t length) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * length);
    for (size_t i = 0; i < length; ++i) {
        // The high half comes first: 0xBA gives 'b' (11), then 'a' (10).
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

}  // namespace platform
