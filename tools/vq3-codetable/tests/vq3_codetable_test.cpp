// vq3-codetable run as a program: the codes of glyph lists in code pages 932, 936 and 949, checked
// against the codes the engine's tables name.
#include <gtest/gtest.h>

#include <string>

#include "tool_runs.h"

namespace {

using vqtest::runToolWithInput;

TEST(Vq3Codetable, CodesInEitherCodePage) {
    const struct {
        std::vector<std::string> arguments;
        std::string input, output;
        int status;
    } cases[] = {
        // Shift_JIS by default: 、 ア ０.
        {{}, "、ア\n０", "0x8141, // 、\n0x8341, // ア\n0x824F, // ０\n", 0},
        {{"--code-page", "932"}, "張", "0x92A3, // 張\n", 0},
        // GB codes: 张 and its GBK traditional form 張, 深, ㈱ and the long vowel mark.
        {{"--code-page", "936"},
         "张 張\n深㈱ー",
         "0xD5C5, // 张\n0x8F88, // 張\n0xC9EE, // 深\n0xA95A, // ㈱\n0xA960, // ー\n",
         0},
        // KS X 1001 codes: a Hangul syllable, a hanja numeral, the full-width minus.
        {{"--code-page", "949"}, "한 一\n－", "0xC7D1, // 한\n0xECE9, // 一\n0xA3AD, // －\n", 0},
        {{"--code-page", "949"}, "张", "", 1},
        // No two-byte code: a single-byte character, a character the code page lacks.
        {{"--code-page", "936"}, "张\nA", "", 1},
        {{}, "张", "", 1},
        {{"--code-page", "950"}, "张", "", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        const auto run = runToolWithInput(VQ3_CODETABLE_PROGRAM, c.arguments, c.input);
        EXPECT_EQ(run.status, c.status) << run.output;
        if (c.status == 0) {
            EXPECT_EQ(run.output, c.output);
        }
    }
}

}  // namespace
