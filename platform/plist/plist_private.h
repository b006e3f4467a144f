/*
 * plist_private.h: what the codec's sources share and no user calls.
 *
 *   Texts             detail::validUtf8
 *   The XML form      detail::readXml
 */
#ifndef PLATFORM_PLIST_PRIVATE_H
#define PLATFORM_PLIST_PRIVATE_H

#include <optional>
#include <string>
#include <string_view>

#include "platform/plist.h"

namespace plist::detail {

/* validUtf8: true for well-formed UTF-8 without NUL characters (what a text can hold). */
bool validUtf8(std::string_view text);

/*
 * readXml: the value of an XML property list, read in one pass without recursion.
 *   Returns nothing, with the reason in why, for bytes that are no XML property list: a NUL
 *   byte, more than kMaxDepth levels of containers around a value, text that is no UTF-8, an
 *   element of another kind, or markup that is not closed.
 */
std::optional<Value> readXml(const uint8_t *bytes, size_t length, std::string &why);

}  // namespace plist::detail

#endif
