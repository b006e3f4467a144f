/*
 * csv_encodings.cpp: the encodings a CSV file may come in, and finding which one it is.
 *
 *   Decoding          decodeAs
 *   Detection         ZQCSV::detectEncoding, ZQCSV::encodingName
 *
 * Detection tries the encodings in a fixed order and takes the first in which the whole file
 * decodes. Each decoder is strict, so the order decides: 7-bit text is valid UTF-8 and never
 * reaches the escaped-ASCII step, and Mac OS Roman assigns every byte, so nothing reaches the
 * steps after it; they stay in the order all the same.
 */
#include "csv_encodings.h"
#include "platform/text.h"

namespace vq {
namespace {

using Encoding = ZQCSV::Encoding;
using platform::text::CodePage;

constexpr Encoding kDetectionOrder[] = {
    Encoding::UTF8,          Encoding::ShiftJIS,
    Encoding::UTF16,         Encoding::UTF16LittleEndian,
    Encoding::NonLossyASCII, Encoding::EUCJP,
    Encoding::MacOSRoman,    Encoding::Windows1251,
    Encoding::Windows1252,   Encoding::Windows1253,
    Encoding::Windows1254,   Encoding::Windows1250,
    Encoding::ISOLatin1,
};

std::optional<std::string> decodeUtf8(const uint8_t *bytes, size_t length) {
    std::string_view text(reinterpret_cast<const char *>(bytes), length);
    if (!platform::text::toUtf16(text)) return std::nullopt;
    return std::string(text);
}

}  // namespace

namespace csv {

std::optional<std::string> decodeAs(const uint8_t *bytes, size_t length, Encoding encoding) {
    if (bytes == nullptr && length != 0) return std::nullopt;
    switch (encoding) {
        case Encoding::UTF8:
            return decodeUtf8(bytes, length);
        case Encoding::ShiftJIS:
            return platform::text::decode(bytes, length, CodePage::ShiftJis);
        case Encoding::UTF16:
            return platform::text::decodeUtf16(bytes, length,
                                               platform::text::Utf16Order::ByteOrderMark);
        case Encoding::UTF16LittleEndian:
            return platform::text::decodeUtf16(bytes, length,
                                               platform::text::Utf16Order::LittleEndian);
        case Encoding::NonLossyASCII:
            return platform::text::decodeNonLossyAscii(bytes, length);
        case Encoding::EUCJP:
            return platform::text::decode(bytes, length, CodePage::EucJp);
        case Encoding::MacOSRoman:
            return platform::text::decode(bytes, length, CodePage::MacRoman);
        case Encoding::Windows1251:
            return platform::text::decode(bytes, length, CodePage::Windows1251);
        case Encoding::Windows1252:
            return platform::text::decode(bytes, length, CodePage::Windows1252);
        case Encoding::Windows1253:
            return platform::text::decode(bytes, length, CodePage::Windows1253);
        case Encoding::Windows1254:
            return platform::text::decode(bytes, length, CodePage::Windows1254);
        case Encoding::Windows1250:
            return platform::text::decode(bytes, length, CodePage::Windows1250);
        case Encoding::ISOLatin1:
            return platform::text::decode(bytes, length, CodePage::Latin1);
    }
    return std::nullopt;
}

}  // namespace csv

ZQCSV::Encoding ZQCSV::detectEncoding(const std::vector<uint8_t> &data) {
    for (Encoding encoding : kDetectionOrder) {
        if (csv::decodeAs(data.data(), data.size(), encoding)) return encoding;
    }
    return Encoding::UTF8;
}

std::string ZQCSV::encodingName(Encoding encoding) {
    switch (encoding) {
        case Encoding::UTF8:
            return "UTF-8";
        case Encoding::ShiftJIS:
            return "Shift_JIS";
        case Encoding::UTF16:
            return "UTF-16";
        case Encoding::UTF16LittleEndian:
            return "UTF-16LE";
        case Encoding::NonLossyASCII:
            return "non-lossy ASCII";
        case Encoding::EUCJP:
            return "EUC-JP";
        case Encoding::MacOSRoman:
            return "Mac OS Roman";
        case Encoding::Windows1251:
            return "windows-1251";
        case Encoding::Windows1252:
            return "windows-1252";
        case Encoding::Windows1253:
            return "windows-1253";
        case Encoding::Windows1254:
            return "windows-1254";
        case Encoding::Windows1250:
            return "windows-1250";
        case Encoding::ISOLatin1:
            return "ISO-8859-1";
    }
    return "UTF-8";
}

}  // namespace vq
