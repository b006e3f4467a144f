/*
 * md5.cpp: MD5 through OpenSSL's digest interface.
 *
 *   MD5               md5
 */
#include "platform/crypto.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace platform {

// Each call makes its own OpenSSL context, feeds it the whole input and finishes it; the owning
// pointer frees the context on return and on every throw.
Md5Digest md5(const void *bytes, size_t length) {
    static const unsigned char nothing = 0;
    if (bytes == nullptr) {
        if (length != 0) throw std::invalid_argument("md5 of a null buffer");
        // OpenSSL then gets a real address even for no bytes; the length stays 0, so the byte is
        // not hashed.
        bytes = &nothing;
    }
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    &EVP_MD_CTX_free);
    Md5Digest digest{};
    unsigned int written = 0;
    // The tests stop at the first failure, so no step runs on a missing or uninitialised context.
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), bytes, length) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest.data(), &written) != 1 ||
        written != digest.size()) {
        throw std::runtime_error("MD5 is not available");
    }
    return digest;
}

}  // namespace platform
