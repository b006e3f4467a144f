/*
 * vq/zq_xml.h: XML documents as nested dictionaries.
 *
 *   Reading           dictionaryForXMLString, objectWithData, parseError
 *   Parser events     didStartElement, didEndElement, foundCharacters, parseErrorOccurred
 *
 * The root dictionary has one key, the document element's name. Each element is a dictionary
 * of its attributes (name to text), its child elements under their names and, under "value",
 * the text found just before its end tag when there is any (whitespace counts). A name met
 * again under one parent turns the parent's entry into an array in document order, whose
 * first member is the earlier entry, attribute text included. Names are as written, namespace
 * prefixes included.
 */
#ifndef VQ_ZQ_XML_H
#define VQ_ZQ_XML_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/plist.h"
#include "platform/xml.h"
#include "vq/export.h"

namespace vq {

class VQ_API ZQXml : public platform::xml::Handler {
public:
    /* dictionaryForXMLString: objectWithData of the text's UTF-8 bytes. */
    std::optional<plist::Dict> dictionaryForXMLString(std::string_view text);

    /*
     * objectWithData: the root dictionary of the document; nothing when the parser fails, the
     * reason then in parseError. The error of an earlier parse stays until a parse fails.
     */
    std::optional<plist::Dict> objectWithData(const std::vector<uint8_t> &data);
    std::optional<plist::Dict> objectWithData(const uint8_t *bytes, size_t length);

    /* parseError: the error of the last failed parse; nothing before one. */
    const std::optional<platform::xml::Error> &parseError() const { return parseError_; }

    /* The parser's events: an element start pushes the element's dictionary, text gathers,
     * an element end stores the gathered text and enters the element in its parent. */
    void didStartElement(std::string_view name,
                         const std::vector<platform::xml::Attribute> &attributes) override;
    void didEndElement(std::string_view name) override;
    void foundCharacters(std::string_view text) override;
    void parseErrorOccurred(const platform::xml::Error &error) override;

private:
    /* The open elements, each with its name; the bottom entry is the root dictionary. */
    std::vector<std::pair<std::string, plist::Dict>> dictionaryStack_;
    std::string textInProgress_;
    std::optional<platform::xml::Error> parseError_;
};

}  // namespace vq

#endif
