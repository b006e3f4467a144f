/*
 * xml_parser.cpp: the event parser on expat.
 *
 *   Parsing           parse
 *   Expat callbacks   onStart, onEnd, onCharacters
 *
 * Expat reads no file of its own accord: external entities reach the program only through a
 * handler, and none is set, nor is parameter-entity parsing on, so a document naming a file
 * never has it read. Its protection against expanding entities without bound is set
 * explicitly to its default limits, which a later default could otherwise loosen.
 */
// Debian's expat is built with DTD support (internal entities); its expansion limits are
// declared only with this mark.
#ifndef XML_DTD
#define XML_DTD 1
#endif
#include <expat.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "platform/xml.h"

namespace platform::xml {
namespace {

// Expat's own defaults: expansion at most 100 times the input once 8 MiB are expanded.
constexpr float kMaxAmplification = 100.0f;
constexpr unsigned long long kAmplificationThreshold = 8ull << 20;

// Input is handed to expat in pieces of this size (its length argument is an int).
constexpr size_t kPiece = 1 << 20;

struct ParserFree {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

struct Run {
    XML_Parser parser;
    Handler &handler;
    size_t depth = 0;
    bool tooDeep = false;
};

void XMLCALL onStart(void *data, const XML_Char *name, const XML_Char **attributes) {
    Run &run = *static_cast<Run *>(data);
    if (++run.depth > kMaxDepth) {
        run.tooDeep = true;
        XML_StopParser(run.parser, XML_FALSE);
        return;
    }
    std::vector<Attribute> list;
    for (const XML_Char **a = attributes; a[0] != nullptr; a += 2) {
        list.push_back({a[0], a[1]});
    }
    run.handler.didStartElement(name, list);
}

void XMLCALL onEnd(void *data, const XML_Char *name) {
    Run &run = *static_cast<Run *>(data);
    --run.depth;
    run.handler.didEndElement(name);
}

void XMLCALL onCharacters(void *data, const XML_Char *text, int length) {
    Run &run = *static_cast<Run *>(data);
    run.handler.foundCharacters(std::string_view(text, static_cast<size_t>(length)));
}

Error errorOf(XML_Parser parser, bool tooDeep) {
    Error error;
    if (tooDeep) {
        error.code = kErrorTooDeep;
        error.message = "elements nested deeper than " + std::to_string(kMaxDepth) + " levels";
    } else {
        const XML_Error code = XML_GetErrorCode(parser);
        error.code = code;
        const XML_LChar *text = XML_ErrorString(code);
        error.message = text != nullptr ? text : "unknown error";
    }
    error.line = static_cast<int64_t>(XML_GetCurrentLineNumber(parser));
    error.column = static_cast<int64_t>(XML_GetCurrentColumnNumber(parser));
    return error;
}

}  // namespace

bool parse(const uint8_t *bytes, size_t length, Handler &handler) {
    if (bytes == nullptr && length != 0) return false;
    std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate(nullptr));
    if (!parser) {
        handler.parseErrorOccurred({XML_ERROR_NO_MEMORY, "out of memory", 0, 0});
        return false;
    }
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser.get(), kMaxAmplification);
    XML_SetBillionLaughsAttackProtectionActivationThreshold(parser.get(), kAmplificationThreshold);
    Run run{parser.get(), handler};
    XML_SetUserData(parser.get(), &run);
    XML_SetElementHandler(parser.get(), onStart, onEnd);
    XML_SetCharacterDataHandler(parser.get(), onCharacters);

    size_t offset = 0;
    do {
        const size_t piece = std::min(kPiece, length - offset);
        const bool last = offset + piece == length;
        const char *start = reinterpret_cast<const char *>(bytes) + offset;
        if (XML_Parse(parser.get(), start, static_cast<int>(piece), last) != XML_STATUS_OK) {
            handler.parseErrorOccurred(errorOf(parser.get(), run.tooDeep));
            return false;
        }
        offset += piece;
    } while (offset < length);
    return true;
}

}  // namespace platform::xml
