/*
 * telegram_text.h: text helpers of the telegram classes (private to the library).
 *
 *   Numbers in text    leadingInt32, isDecimalNumber
 *   Fields of a line   splitAt
 *   Characters         characterCount, characterAt
 *
 * Characters are counted in UTF-16 code units, as ZQString counts them; the texts handled here
 * (serial numbers) are ASCII in practice.
 */
#ifndef VQ_TELEGRAM_TEXT_H
#define VQ_TELEGRAM_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vq::telegramtext {

/*
 * leadingInt32: the decimal integer at the start of text, after blanks, with an optional sign;
 * 0 when there is none; beyond the signed 32-bit range, the range's end.
 */
int32_t leadingInt32(std::string_view text);

/* isDecimalNumber: the text is one or more digits 0 to 9 and nothing else. */
bool isDecimalNumber(std::string_view text);

/* splitAt: the pieces between the separators; n separators give n + 1 pieces. */
std::vector<std::string_view> splitAt(std::string_view text, char separator);

/* characterCount: the text's length in UTF-16 units (0 for text that is not UTF-8). */
size_t characterCount(std::string_view text);

/* characterAt: the UTF-16 unit at index; 0 when there is none. */
char16_t characterAt(std::string_view text, size_t index);

}  // namespace vq::telegramtext

#endif
