/*
 * zip_passwords.h: the passwords ZQZip hands to the archive layer, and the reason of the last
 * failure (private to the foundation).
 */
#ifndef VQ_ZIP_PASSWORDS_H
#define VQ_ZIP_PASSWORDS_H

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace vq::zip {

inline bool isAscii(const std::string &text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The password as the archive layer takes it: none for no password, an empty one, or one with
// characters beyond 7-bit ASCII.
inline std::optional<std::string_view> usablePassword(const std::optional<std::string> &password) {
    if (!password || password->empty() || !isAscii(*password)) return std::nullopt;
    return std::string_view(*password);
}

// The reason the last operation of this thread failed, as ZQZip::lastFailure gives it.
std::string &failureText();

// Records the reason and answers false, for "return failed(...)".
inline bool failed(std::string reason) {
    failureText() = std::move(reason);
    return false;
}

}  // namespace vq::zip

#endif
