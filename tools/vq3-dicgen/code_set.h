/*
 * code_set.h: the character codes the generated data cover.
 *
 *   Codes   CodeEntry, codeSet
 */
#ifndef VQ3_DICGEN_CODE_SET_H
#define VQ3_DICGEN_CODE_SET_H

#include <cstdint>
#include <vector>

namespace dicgen {

/* One covered code: its code-page-932 (Shift_JIS) value and its Unicode character. */
struct CodeEntry {
    uint16_t sjis;
    char32_t character;
};

/*
 * codeSet: every character of JIS X 0208 (rows 1 to 84) and of the NEC special row 13, in
 * ascending Shift_JIS order, as code page 932 maps them: 6,962 codes.
 *   (1) Cells that code page 932 leaves undefined are not in the set.
 */
std::vector<CodeEntry> codeSet();

}  // namespace dicgen

#endif
