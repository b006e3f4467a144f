/*
 * platform/xml.h: an event parser of XML documents (on expat).
 *
 *   Events            Attribute, Error, Handler
 *   Parsing           parse, kMaxDepth
 *
 * The parser reports element starts with their attributes, element ends, character data and
 * the first error to a handler, in document order. It processes no namespaces (names are as
 * written, prefixes included), never loads a DTD or an external entity, and keeps expat's
 * limits on entity expansion on, so a document cannot make it read files or grow without
 * bound. Documents are UTF-8, UTF-16, ISO-8859-1 or US-ASCII, as their declaration says.
 */
#ifndef PLATFORM_XML_H
#define PLATFORM_XML_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/export.h"

namespace platform::xml {

/* Elements nest at most this deep; a deeper document is refused with an error. */
inline constexpr size_t kMaxDepth = 512;

/* One attribute of an element, its value with entities replaced. */
struct Attribute {
    std::string name;
    std::string value;
};

/* Why a document was refused: expat's error code and text, and where (line from 1, column
 * from 0). A document nested too deep has the code kErrorTooDeep. */
struct Error {
    int64_t code = 0;
    std::string message;
    int64_t line = 0;
    int64_t column = 0;
    bool operator==(const Error &) const = default;
};

inline constexpr int64_t kErrorTooDeep = -1;

/* What the parser reports; texts are UTF-8. */
class Handler {
public:
    virtual ~Handler() = default;
    virtual void didStartElement(std::string_view name,
                                 const std::vector<Attribute> &attributes) = 0;
    virtual void didEndElement(std::string_view name) = 0;
    /* Character data, CDATA sections included, in one or more pieces. */
    virtual void foundCharacters(std::string_view text) = 0;
    /* The error that ends the parse; no event follows it. */
    virtual void parseErrorOccurred(const Error &error) = 0;
};

/*
 * parse: parses the document, reporting to the handler.
 *   (1) Returns true when the document is well-formed; false after parseErrorOccurred. An empty
 *       input is no document and fails.
 */
VQ_PLATFORM_API bool parse(const uint8_t *bytes, size_t length, Handler &handler);

}  // namespace platform::xml

#endif
