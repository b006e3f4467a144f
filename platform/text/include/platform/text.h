/*
 * platform/text.h: text conversions on ICU.
 *
 *   Code pages        CodePage, encode, decode
 *   Byte forms        Utf16Order, decodeUtf16, decodeNonLossyAscii
 *   Unicode forms     toUtf16, fromUtf16, toUtf16Replacing, fromUtf16Replacing, toUpper
 *   Transforms        Transform, transform
 *
 * Text is UTF-8 everywhere in the system; these functions move it to and from the code pages
 * that files and devices use (932 Shift_JIS, 936 GBK, 950 Big5, 949 Korean, EUC-JP and the
 * European ones),
 * read UTF-16 and escaped ASCII bytes of files, and give the UTF-16 code units that
 * character-level text rules work on. Every conversion is strict: a character the
 * target cannot hold, or bytes that are not valid in the source, make the whole conversion
 * fail, never a silent substitute.
 */
#ifndef PLATFORM_TEXT_H
#define PLATFORM_TEXT_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/export.h"

namespace platform::text {

/* The code pages the system reads and writes. */
enum class CodePage {
    ShiftJis,    /* code page 932: Shift_JIS with the NEC and IBM extensions */
    Gbk,         /* code page 936: simplified Chinese */
    Big5,        /* code page 950: traditional Chinese */
    Uhc,         /* code page 949: Korean (KS X 1001 and the Unified Hangul Code extension) */
    EucJp,       /* EUC-JP: JIS X 0208 and 0212 with half-width katakana */
    MacRoman,    /* Mac OS Roman */
    Windows1250, /* central European */
    Windows1251, /* Cyrillic */
    Windows1252, /* western European */
    Windows1253, /* Greek */
    Windows1254, /* Turkish */
    Latin1,      /* ISO-8859-1 */
};

/*
 * encode: UTF-8 text, or UTF-16 code units, in the code page.
 *   (1) Returns nothing when the text is not valid UTF-8 (or holds an unpaired surrogate) or
 *       holds a character the code page has no code for. The empty text gives no bytes.
 */
VQ_PLATFORM_API std::optional<std::vector<uint8_t>> encode(std::string_view utf8, CodePage page);
VQ_PLATFORM_API std::optional<std::vector<uint8_t>> encode(std::u16string_view utf16,
                                                           CodePage page);

/*
 * decode: bytes of the code page as UTF-8 text.
 *   (1) Returns nothing when a byte sequence is not valid in the code page (a lead byte
 *       without its trail byte included). A NUL byte is decoded as U+0000; callers that stop
 *       at the first NUL cut the bytes first.
 */
VQ_PLATFORM_API std::optional<std::string> decode(const uint8_t *bytes, size_t length,
                                                  CodePage page);
VQ_PLATFORM_API std::optional<std::string> decode(const std::vector<uint8_t> &bytes, CodePage page);

/* The byte order of UTF-16 bytes. */
enum class Utf16Order {
    ByteOrderMark, /* taken from the mark FE FF or FF FE that must begin the bytes */
    BigEndian,
    LittleEndian,
};

/*
 * decodeUtf16: UTF-16 bytes as UTF-8 text.
 *   (1) With ByteOrderMark the bytes must begin with FE FF (big-endian) or FF FE
 *       (little-endian); the mark is not part of the text. Without a mark nothing is returned.
 *       With a fixed order every unit is text, a leading U+FEFF included.
 *   (2) Returns nothing for an odd number of bytes or an unpaired surrogate.
 */
VQ_PLATFORM_API std::optional<std::string> decodeUtf16(const uint8_t *bytes, size_t length,
                                                       Utf16Order order);

/*
 * decodeNonLossyAscii: 7-bit text in which other characters are escaped, as UTF-8 text.
 *   (1) "\uXXXX" (four hexadecimal digits, either case) is that UTF-16 unit (a surrogate
 *       pair as two escapes), "\ooo" (three octal digits up to 377) the character U+0000 to
 *       U+00FF, and "\\" one backslash; every other byte below 0x80 is itself.
 *   (2) Returns nothing for a byte of 0x80 or above, any other use of the backslash, or an
 *       unpaired surrogate.
 */
VQ_PLATFORM_API std::optional<std::string> decodeNonLossyAscii(const uint8_t *bytes, size_t length);

/*
 * toUtf16: UTF-8 text as UTF-16 code units; nothing when the text is not valid UTF-8.
 */
VQ_PLATFORM_API std::optional<std::u16string> toUtf16(std::string_view utf8);

/*
 * fromUtf16: UTF-16 code units as UTF-8 text; nothing when a surrogate is unpaired.
 */
VQ_PLATFORM_API std::optional<std::string> fromUtf16(std::u16string_view utf16);

/*
 * toUtf16Replacing, fromUtf16Replacing: the same conversions for text from outside that must
 * always give a result: each ill-formed UTF-8 sequence, or each unpaired surrogate, becomes the
 * replacement character U+FFFD, so the damage stays visible instead of being dropped.
 */
VQ_PLATFORM_API std::u16string toUtf16Replacing(std::string_view utf8);
VQ_PLATFORM_API std::string fromUtf16Replacing(std::u16string_view utf16);

/*
 * toUpper: the text in upper case by Unicode's full case mapping, without a locale's special
 * rules ("straße" gives "STRASSE"). Text that is not valid UTF-8 has only its ASCII letters
 * raised.
 */
VQ_PLATFORM_API std::string toUpper(std::string_view utf8);
VQ_PLATFORM_API std::u16string toUpper(std::u16string_view utf16);

/*
 * compatibilityForm: the text in Unicode's compatibility composition (NFKC): full-width
 * letters and digits become ASCII, half-width katakana full width, "㈱" "(株)". Ill-formed
 * UTF-8 reads each bad sequence as U+FFFD.
 */
VQ_PLATFORM_API std::string compatibilityForm(std::string_view utf8);

/* The transliterations the readings of names use. */
enum class Transform {
    LatinKatakana,       /* Latin letters to katakana ("tanaka" gives タナカ) */
    MandarinLatin,       /* Chinese characters to pinyin with tone marks, syllables spaced */
    StripCombiningMarks, /* removes combining marks ("zhāng" gives "zhang") */
    KanaLatin, /* hiragana and katakana to Latin letters ("とうきょう" gives "tōkyō") */
    SimplifiedTraditional, /* simplified Chinese characters to traditional ("广州" gives "廣州") */
};

/*
 * transform: the text transliterated forwards by ICU.
 *   (1) Characters the transform does not cover pass unchanged. Returns nothing only when ICU
 *       cannot build the transform (its data missing).
 *   (2) Any thread may call it: each thread keeps its own transliterators.
 */
VQ_PLATFORM_API std::optional<std::u16string> transform(std::u16string_view text, Transform kind);

}  // namespace platform::text

#endif
