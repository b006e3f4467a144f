/*
 * vcard_values.h: the value forms of the vCard writers (private to the export writers).
 *
 *   3.0 escaping      escapeVCard30
 *   2.1 forms         escapeSemicolons, hasLineBreak, quotedPrintable
 *   Photo             base64, photoLines
 */
#ifndef VQ_VCARD_VALUES_H
#define VQ_VCARD_VALUES_H

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vq::vcard {

/* escapeVCard30: backslash, comma and semicolon after a backslash; each line break (CR LF,
 * CR or LF) as "\n". */
std::string escapeVCard30(std::string_view value);

/* escapeSemicolons: each ";" as "\;". */
std::string escapeSemicolons(std::string_view value);

/* hasLineBreak: the value holds CR or LF. */
bool hasLineBreak(std::string_view value);

/*
 * quotedPrintable: the property's lines: the prefix (name, parameters and ":"), then the
 * bytes with "=" and every byte outside printable ASCII as =XX and each line break (CR LF,
 * CR or LF) as =0D=0A, broken by soft line breaks ("=" and CR LF) so that no line passes 76
 * characters (a space that would begin a line after a soft break as =20). The result ends
 * without CR LF.
 */
std::string quotedPrintable(std::string_view prefix, std::span<const uint8_t> bytes);

/* base64: the bytes in standard Base64 (RFC 4648 alphabet, "=" padding). */
std::string base64(std::span<const uint8_t> bytes);

/* photoLines: the text cut into pieces of 72 characters from the start, each on a line of its
 * own after one space and ending in CR LF. */
std::string photoLines(std::string_view text);

}  // namespace vq::vcard

#endif
