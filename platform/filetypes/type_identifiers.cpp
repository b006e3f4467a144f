/*
 * type_identifiers.cpp: the table of file-name extensions and their type identifiers.
 *
 *   Type identifiers  typeIdentifierForExtension
 */
#include <array>
#include <utility>

#include "platform/filetypes.h"

namespace platform {
namespace {

using Entry = std::pair<std::string_view, std::string_view>;

// Extensions in lower case, with the preferred identifier of each.
constexpr std::array kTypes{
    Entry{"jpg", "public.jpeg"},
    Entry{"jpeg", "public.jpeg"},
    Entry{"jpe", "public.jpeg"},
    Entry{"png", "public.png"},
    Entry{"tif", "public.tiff"},
    Entry{"tiff", "public.tiff"},
    Entry{"bmp", "com.microsoft.bmp"},
    Entry{"gif", "com.compuserve.gif"},
    Entry{"ras", "com.sun.raster"},
    Entry{"pdf", "com.adobe.pdf"},
    Entry{"txt", "public.plain-text"},
    Entry{"text", "public.plain-text"},
    Entry{"csv", "public.comma-separated-values-text"},
    Entry{"tsv", "public.tab-separated-values-text"},
    Entry{"vcf", "public.vcard"},
    Entry{"vcard", "public.vcard"},
    Entry{"xml", "public.xml"},
    Entry{"htm", "public.html"},
    Entry{"html", "public.html"},
    Entry{"zip", "public.zip-archive"},
    Entry{"log", "public.log"},
    Entry{"db", "public.database"},
    Entry{"sqlite", "public.database"},
    Entry{"plist", "com.apple.property-list"},
};

}  // namespace

// Lowers a copy of the extension and searches the table from its start, so if an extension were
// listed twice, the first entry would win.
std::string typeIdentifierForExtension(std::string_view extension) {
    std::string lower(extension);
    for (char &c : lower) {
        // Only the ASCII letters change, whatever the locale; bytes of other characters stay as
        // they are. 'T' (84) becomes 84 - 65 + 97 = 116, 't'.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    for (const Entry &entry : kTypes) {
        // The comparison is exact, so an entry written with a capital letter would never match.
        // "JPEG" becomes "jpeg" and finds the second entry.
        if (entry.first == lower) return std::string(entry.second);
    }
    // An extension passed with its dot, such as ".jpg", ends here too.
    return std::string(kUnknownTypeIdentifier);
}

}  // namespace platform
