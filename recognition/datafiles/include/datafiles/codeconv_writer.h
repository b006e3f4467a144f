/*
 * datafiles/codeconv_writer.h: the writer of the front end's code-conversion table
 * "codeconv".
 *
 *   kCodeConvFileBytes, codePointOf, writeCodeConv
 *
 * The table holds three planes of 65,536 little-endian 16-bit Unicode code points: plane 0 for
 * Shift_JIS (code page 932), plane 1 for the Chinese build's codes (code page 936), plane 2 for
 * the Korean build's (code page 949). A one-byte code is indexed by its byte, a two-byte code
 * by lead x 256 + trail; a code without a character is 0.
 */
#ifndef DATAFILES_CODECONV_WRITER_H
#define DATAFILES_CODECONV_WRITER_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/text.h"

namespace datafiles {

constexpr size_t kCodeConvFileBytes = 3 * 65536 * 2;

/*
 * codePointOf: the code point of one code of a code page (a code below 256 is the one byte,
 * any other its two bytes, lead first), by the code page's own mapping.
 *   Return: the code point; 0 when the bytes are no character of the code page, or stand for
 *           more than one character or one outside the basic multilingual plane
 */
uint16_t codePointOf(platform::text::CodePage page, uint16_t code);

/* The bytes of "codeconv" (kCodeConvFileBytes). */
std::vector<uint8_t> writeCodeConv();

}  // namespace datafiles

#endif
