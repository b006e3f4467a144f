// The vq3-csv tool, run as a program.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tool_runs.h"

namespace {

using Vq3CsvTool = vqtest::FreshHomeTest;

TEST_F(Vq3CsvTool, PrintsTheEncodingAndRowsOfAShiftJisFile) {
    // 名刺,"会社" CR LF ｱ,"a""b" in Shift_JIS.
    const std::string bytes =
        "\x96\xBC\x8E\x68,\"\x89\xEF\x8E\xD0\"\r\n"
        "\xB1,\"a\"\"b\"\r\n";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the tool opens it.
    std::ofstream(home + "/cards.csv", std::ios::binary) << bytes;
    vqtest::ToolRun run = vqtest::runTool(VQ3_CSV_PROGRAM, {home + "/cards.csv"});
    ASSERT_EQ(run.status, 0);
    // Fields come back quoted even where the input had no quotes, and the inner quote is doubled
    // again.
    EXPECT_EQ(run.output,
              "encoding: Shift_JIS\n"
              "\"名刺\",\"会社\"\n"
              "\"ｱ\",\"a\"\"b\"\n");
}

TEST_F(Vq3CsvTool, UnreadableFileAndUsage) {
    EXPECT_EQ(vqtest::runTool(VQ3_CSV_PROGRAM, {home + "/missing.csv"}).status, 1);
    EXPECT_EQ(vqtest::runTool(VQ3_CSV_PROGRAM, {}).status, 2);
}

}  // namespace
