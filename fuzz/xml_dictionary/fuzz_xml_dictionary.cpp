/*
 * fuzz_xml_dictionary.cpp: any bytes read as an XML document into dictionaries.
 *
 *   Entry point       LLVMFuzzerTestOneInput
 *
 * A document either gives a root dictionary of exactly one entry, or nothing with the error
 * recorded; expansion and nesting stay within the parser's limits.
 */
#include <cstddef>
#include <cstdint>

#include "vq/zq_xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    vq::ZQXml xml;
    std::optional<plist::Dict> root = xml.objectWithData(data, size);
    if (root ? root->size() != 1 : !xml.parseError()) __builtin_trap();
    return 0;
}
