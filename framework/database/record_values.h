/*
 * record_values.h: reading record properties from dictionaries and rows, and the text forms
 * of flags and integers (private to the database layer).
 *
 *   Dictionary values   textAt, numberAt, integerAt, truthAt
 *   Scalars             scalarInteger
 *   Parameters          orNull
 *   Numbers             cutReal
 *   Text forms          flagValue, integerValue, split, characters
 *
 * Rows of ZQSQLite are dictionaries too, so records read their columns with the same helpers
 * as their dictionary forms. A property is set only from a value that is present, not the
 * null marker and of its type.
 */
#ifndef VQ_RECORD_VALUES_H
#define VQ_RECORD_VALUES_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/plist.h"

namespace vq::records {

/* The text under the key; nothing when absent or not a text. */
std::optional<std::string> textAt(const plist::Dict &dictionary, std::string_view key);

/* The number under the key as an integer (a real cut towards zero, a boolean 0 or 1);
 * nothing when absent or not a number. */
std::optional<int64_t> numberAt(const plist::Dict &dictionary, std::string_view key);

/* The number under the key, or a text read by integerValue; 0 when absent or neither. */
int64_t integerAt(const plist::Dict &dictionary, std::string_view key);

/* The truth value under the key: a boolean, a non-zero number, or a text read by flagValue;
 * false when absent or anything else. */
bool truthAt(const plist::Dict &dictionary, std::string_view key);

/* The integer of a scalar read (counts and maxima); 0 when there is none or it is no
 * number. */
int64_t scalarInteger(const std::optional<plist::Value> &value);

/* A parameter value: the text or number, or the null marker. */
plist::Value orNull(const std::optional<std::string> &value);
plist::Value orNull(const std::optional<int64_t> &value);

/* cutReal: the real cut towards zero, kept within 64 bits (NaN gives 0). */
int64_t cutReal(double value);

/*
 * flagValue: the truth value of a text: after leading blanks, an optional sign and leading
 * zeros, true when it goes on with a digit 1 to 9 or with Y, y, T or t.
 */
bool flagValue(std::string_view text);

/*
 * integerValue: the decimal integer at the start of a text: leading blanks skipped, an
 * optional sign, then digits up to the first other character; 0 without digits; kept within
 * 64 bits.
 */
int64_t integerValue(std::string_view text);

/* split: the parts of the text between the separators (one part for a text without one). */
std::vector<std::string> split(std::string_view text, char separator);

/* characters: the UTF-8 text cut into its characters; a byte that starts no complete
 * sequence stands alone. */
std::vector<std::string_view> characters(std::string_view text);

}  // namespace vq::records

#endif
