/*
 * vcard_values.cpp: escaping, quoted-printable and Base64 for the vCard writers.
 *
 *   3.0 escaping      escapeVCard30
 *   2.1 forms         escapeSemicolons, hasLineBreak, quotedPrintable
 *   Photo             base64, photoLines
 */
#include "vcard_values.h"

namespace vq::vcard {
namespace {

// Turns property values and photo bytes into text that fits a vCard line. A value is escaped first
// and only then, if it must be, passed to quotedPrintable, which works on encoded bytes; a photo
// goes through base64 and then photoLines. The functions share no state and return new strings.
constexpr size_t kQuotedPrintableLine = 76;
constexpr size_t kBase64Line = 72;
constexpr char kHex[] = "0123456789ABCDEF";

}  // namespace

std::string escapeVCard30(std::string_view value) {
    std::string escaped;
    escaped.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\\' || c == ',' || c == ';') {
            escaped += '\\';
            escaped += c;
        } else if (c == '\r' || c == '\n') {
            escaped += "\\n";
            // CR LF is one break, so the LF is skipped: "a\r\n\r\nb" gives two "\n", not four.
            if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string escapeSemicolons(std::string_view value) {
    std::string escaped;
    escaped.reserve(value.size());
    for (char c : value) {
        if (c == ';') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

bool hasLineBreak(std::string_view value) {
    return value.find_first_of("\r\n") != std::string_view::npos;
}

std::string quotedPrintable(std::string_view prefix, std::span<const uint8_t> bytes) {
    std::string out(prefix);
    // The prefix counts towards the first line: after 30 characters of prefix, 45 more fit before
    // the soft break's "=".
    size_t lineLength = prefix.size();
    // Each token arrives whole, so a soft break never splits an =XX.
    auto put = [&](std::string_view token) {
        // Room is kept for the "=" of a soft line break. A space that would begin the next
        // line is written =20, so that no reader takes that line for a folded one.
        if (lineLength + token.size() + 1 > kQuotedPrintableLine) {
            out += "=\r\n";
            lineLength = 0;
            // Replaced before the length is added, so the new line starts at 3, not 1.
            if (token == " ") token = "=20";
        }
        out += token;
        lineLength += token.size();
    };
    for (size_t i = 0; i < bytes.size(); ++i) {
        const uint8_t byte = bytes[i];
        if (byte == '\r' || byte == '\n') {
            if (byte == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            put("=0D");
            put("=0A");
        } else if (byte >= 0x20 && byte <= 0x7E && byte != '=') {
            const char c = char(byte);
            put(std::string_view(&c, 1));
        } else {
            const char token[3] = {'=', kHex[byte >> 4], kHex[byte & 15]};
            put(std::string_view(token, 3));
        }
    }
    return out;
}

std::string base64(std::span<const uint8_t> bytes) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    // Exact size, a partial group rounded up: 4 bytes give 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t left = bytes.size() - i;
        // Missing bytes count as zero bits and their characters become "=": the single byte 0x4D
        // gives indices 19 and 16, hence "TQ==".
        const uint32_t word = uint32_t(bytes[i]) << 16 |
                              (left > 1 ? uint32_t(bytes[i + 1]) << 8 : 0) |
                              (left > 2 ? uint32_t(bytes[i + 2]) : 0);
        text += kAlphabet[word >> 18 & 63];
        text += kAlphabet[word >> 12 & 63];
        text += left > 1 ? kAlphabet[word >> 6 & 63] : '=';
        text += left > 2 ? kAlphabet[word & 63] : '=';
    }
    return text;
}

std::string photoLines(std::string_view text) {
    std::string lines;
    // substr stops at the end, so 100 characters give lines of 72 and 28; empty text gives none.
    for (size_t at = 0; at < text.size(); at += kBase64Line) {
        lines += ' ';
        lines += text.substr(at, kBase64Line);
        lines += "\r\n";
    }
    return lines;
}

}  // namespace vq::vcard
