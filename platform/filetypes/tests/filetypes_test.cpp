// The extension table of the type identifiers.
#include <gtest/gtest.h>

#include "platform/filetypes.h"

namespace {

// Looks up extensions in lower, upper and mixed case, and expects the unknown-data identifier for
// one that the table lacks and for the empty text.
TEST(FileTypes, ExtensionsAndTheirIdentifiers) {
    struct Case {
        const char *extension;
        const char *identifier;
    };
    const Case cases[] = {
        {"jpg", "public.jpeg"},
        {"JPEG", "public.jpeg"},
        {"png", "public.png"},
        {"Tif", "public.tiff"},
        {"csv", "public.comma-separated-values-text"},
        {"vcf", "public.vcard"},
        {"zip", "public.zip-archive"},
        {"xyz", "public.data"},
        {"", "public.data"},
    };
    // The extension is printed on failure, to tell apart cases that share an identifier.
    for (const Case &c : cases) {
        EXPECT_EQ(platform::typeIdentifierForExtension(c.extension), c.identifier) << c.extension;
    }
}

}  // namespace
