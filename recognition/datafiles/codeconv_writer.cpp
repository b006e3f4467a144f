/*
 * codeconv_writer.cpp: the code-conversion table "codeconv" from the code pages' own mappings.
 *
 *   codePointOf, writeCodeConv
 *
 * Every code is decoded on its own through the text layer's strict conversions, so a code is
 * either exactly one character of its code page or 0. ASCII maps to itself in every plane
 * (ICU's code page 932 would swap the control codes 0x1A, 0x1C and 0x7F).
 */
#include "datafiles/codeconv_writer.h"

namespace datafiles {

namespace {

using platform::text::CodePage;

// The code pages of the three planes.
constexpr CodePage kPlanes[] = {CodePage::ShiftJis, CodePage::Gbk, CodePage::Uhc};

}  // namespace

uint16_t codePointOf(CodePage page, uint16_t code) {
    uint8_t bytes[2];
    size_t length;
    if (code < 0x100) {
        bytes[0] = static_cast<uint8_t>(code);
        length = 1;
    } else {
        bytes[0] = static_cast<uint8_t>(code >> 8);
        bytes[1] = static_cast<uint8_t>(code & 0xFF);
        length = 2;
    }
    const auto text = platform::text::decode(bytes, length, page);
    if (!text) return 0;
    const auto units = platform::text::toUtf16(*text);
    if (!units || units->size() != 1) return 0;
    const char16_t unit = (*units)[0];
    return unit >= 0xD800 && unit <= 0xDFFF ? 0 : static_cast<uint16_t>(unit);
}

/*
 * writeCodeConv
 * Notes:
 *   1. No code page of the three has a two-byte code with a lead below 0x81 or a trail below
 *      0x40, nor a lead of 0xFF: those entries are 0 without a decode.
 */
std::vector<uint8_t> writeCodeConv() {
    std::vector<uint8_t> out(kCodeConvFileBytes, 0);
    for (size_t plane = 0; plane < 3; ++plane) {
        uint8_t *entries = out.data() + plane * 65536 * 2;
        for (uint32_t code = 0; code < 65536; ++code) {
            const uint32_t lead = code >> 8, trail = code & 0xFF;
            if (code >= 0x100 && (lead < 0x81 || lead == 0xFF || trail < 0x40)) continue;
            const uint16_t point = code < 0x80
                                       ? static_cast<uint16_t>(code)
                                       : codePointOf(kPlanes[plane], static_cast<uint16_t>(code));
            entries[2 * code] = static_cast<uint8_t>(point & 0xFF);
            entries[2 * code + 1] = static_cast<uint8_t>(point >> 8);
        }
    }
    return out;
}

}  // namespace datafiles
