/*
 * platform/filetypes.h: uniform type identifiers of file-name extensions.
 *
 *   Type identifiers  typeIdentifierForExtension, kUnknownTypeIdentifier
 *
 * The identifiers come from our own table of the file kinds the suite meets (images, texts,
 * address cards, archives, databases, property lists, web pages).
 */
#ifndef PLATFORM_FILETYPES_H
#define PLATFORM_FILETYPES_H

#include <string>
#include <string_view>

#include "platform/export.h"

namespace platform {

/* The identifier of data of no known kind. */
inline constexpr std::string_view kUnknownTypeIdentifier = "public.data";

/*
 * typeIdentifierForExtension: the preferred type identifier of a file-name extension given
 * without its dot, compared without regard to ASCII case ("JPG" as "jpg"); the identifier of
 * unknown data for an extension the table lacks or the empty text.
 */
VQ_PLATFORM_API std::string typeIdentifierForExtension(std::string_view extension);

}  // namespace platform

#endif
