/*
 * zq_xml.cpp: XML documents as nested dictionaries.
 *
 *   Reading           dictionaryForXMLString, objectWithData
 *   Parser events     didStartElement, didEndElement, foundCharacters, parseErrorOccurred
 *   Entering          enterEntry
 *
 * An element's dictionary is built on the stack while the element is open and entered in its
 * parent when it ends. Its siblings and its parent's attributes are complete by then in the
 * order they appeared, so the arrays of repeated names keep document order.
 */
#include "vq/zq_xml.h"

namespace vq {
namespace {

// Enters a value under the name, turning an existing entry into an array (or extending one).
void enterEntry(plist::Dict &parent, const std::string &name, plist::Value value) {
    auto found = parent.find(name);
    if (found == parent.end()) {
        parent.emplace(name, std::move(value));
    } else if (plist::Array *array = found->second.array()) {
        array->push_back(std::move(value));
    } else {
        plist::Array pair;
        pair.push_back(std::move(found->second));
        pair.push_back(std::move(value));
        found->second = std::move(pair);
    }
}

}  // namespace

std::optional<plist::Dict> ZQXml::dictionaryForXMLString(std::string_view text) {
    return objectWithData(reinterpret_cast<const uint8_t *>(text.data()), text.size());
}

std::optional<plist::Dict> ZQXml::objectWithData(const std::vector<uint8_t> &data) {
    return objectWithData(data.data(), data.size());
}

std::optional<plist::Dict> ZQXml::objectWithData(const uint8_t *bytes, size_t length) {
    dictionaryStack_.clear();
    dictionaryStack_.emplace_back(std::string(), plist::Dict());
    textInProgress_.clear();
    const bool parsed = platform::xml::parse(bytes, length, *this);
    std::optional<plist::Dict> root;
    if (parsed && dictionaryStack_.size() == 1) root = std::move(dictionaryStack_.front().second);
    dictionaryStack_.clear();
    textInProgress_.clear();
    return root;
}

void ZQXml::didStartElement(std::string_view name,
                            const std::vector<platform::xml::Attribute> &attributes) {
    textInProgress_.clear();
    plist::Dict element;
    for (const platform::xml::Attribute &attribute : attributes) {
        enterEntry(element, attribute.name, attribute.value);
    }
    dictionaryStack_.emplace_back(std::string(name), std::move(element));
}

void ZQXml::didEndElement(std::string_view) {
    if (dictionaryStack_.size() < 2) return;
    auto [name, element] = std::move(dictionaryStack_.back());
    dictionaryStack_.pop_back();
    if (!textInProgress_.empty()) {
        element.insert_or_assign("value", std::move(textInProgress_));
        textInProgress_.clear();
    }
    enterEntry(dictionaryStack_.back().second, name, std::move(element));
}

void ZQXml::foundCharacters(std::string_view text) {
    textInProgress_ += text;
}

void ZQXml::parseErrorOccurred(const platform::xml::Error &error) {
    parseError_ = error;
}

}  // namespace vq
