/*
 * formatter_rules.h: the edit checks of the formatters, one function per rule (private to the
 * widgets).
 *
 *   Card texts        checkJapaneseText, checkReading
 *   ASCII texts       checkPrintableAscii, checkSerialNumber, checkPassword
 *   Names             checkName, checkStockName
 *   Numbers           checkNumber
 *
 * Each takes the proposed text (UTF-8) and what its rule needs, and answers accept, refuse or
 * replace. Lengths are UTF-16 code units; byte counts are shiftJisByteCount.
 */
#ifndef VQ_FORMATTER_RULES_H
#define VQ_FORMATTER_RULES_H

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/ui/formatter.h"

namespace vq::formatting {

using platform::ui::EditAnswer;

/*
 * shiftJisByteCount: ZQString::byteCount of the text with every character outside the
 * Shift_JIS set replaced by "？" (2 bytes).
 */
int64_t shiftJisByteCount(std::string_view text);

/*
 * checkJapaneseText: the card texts.
 *   (1) No kind or tarvik: every character is kept. olmera2: the text turned full-width, with
 *       only the accepted two-byte characters kept. Any other kind: the text with only the
 *       Shift_JIS characters kept.
 *   (2) Refused when a character was not kept or the kept text's byte count is above twice
 *       maxLength; replaced by the kept text when the full-width form differs from the typed
 *       text; else accepted.
 */
EditAnswer checkJapaneseText(std::string_view proposed, std::optional<int64_t> deviceId,
                             int32_t maxLength);

/*
 * checkReading: the readings.
 *   (1) The text turned full-width for olmera2, then its hiragana into katakana; only the
 *       reading set (ZQString::convertToAllKanaAcceptText) is kept.
 *   (2) Refused when a character was not kept or the byte count is above twice maxLength;
 *       replaced by the kept text when a conversion changed the typed text; else accepted.
 */
EditAnswer checkReading(std::string_view proposed, std::optional<int64_t> deviceId,
                        int32_t maxLength);

/* checkPrintableAscii: accepted when every character is U+0020-U+007E and there are at most
 * maxLength of them. */
EditAnswer checkPrintableAscii(std::string_view proposed, int32_t maxLength);

/* checkSerialNumber: as checkPrintableAscii, then replaced by the upper-case form when that
 * differs. */
EditAnswer checkSerialNumber(std::string_view proposed, int32_t maxLength);

/*
 * checkPassword: at most maxLength characters, each a digit 0-9 for olmera, olmera2 and
 * olmera3, else U+0021-U+007E.
 */
EditAnswer checkPassword(std::string_view proposed, std::optional<int64_t> deviceId,
                         int32_t maxLength);

/*
 * checkName: refused when a character is one of invalidChars (UTF-16 units), or when the text
 * begins with "." and refuseLeadingDot is set; accepted when it has at most maxLength
 * characters.
 */
EditAnswer checkName(std::string_view proposed, std::u16string_view invalidChars,
                     bool refuseLeadingDot, int32_t maxLength);

/*
 * checkStockName: refused when a character is one of invalidChars; the empty text is
 * accepted. Otherwise refused when the text begins with "." and refuseLeadingDot is set; else
 * accepted when its byte count is at most twice maxLength or below that of the original text.
 */
EditAnswer checkStockName(std::string_view proposed, std::string_view original,
                          std::u16string_view invalidChars, bool refuseLeadingDot,
                          int32_t maxLength);

/*
 * checkNumber: refused when a character is not a digit 0-9; the empty text is accepted;
 * otherwise accepted when its decimal value lies from minValue to maxValue. A value beyond
 * 64 bits is above every range.
 */
EditAnswer checkNumber(std::string_view proposed, int64_t minValue, int64_t maxValue);

}  // namespace vq::formatting

#endif
