// vq3-ksc-diag run as a program on card descriptions written to files.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tool_runs.h"

namespace {

using vqtest::ToolRun;

// Each test writes a card description into the home folder, runs the built tool on it as a
// separate process and checks its exit status and printed rows.
class Vq3KscDiagTool : public vqtest::FreshHomeTest {
protected:
    std::string write(const std::string &text, const char *name) {
        // The path is absolute or relative just as home is, and it goes to the tool unchanged.
        const std::string path = home + "/" + name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the tool opens the file.
        std::ofstream(path) << text;
        return path;
    }
    ToolRun run(const std::vector<std::string> &arguments) {
        return vqtest::runTool(VQ3_KSC_DIAG_PROGRAM, arguments);
    }
};

// A mail line ending in Ｈ: ｋ and ｒ, the box split behind the middle.
TEST_F(Vq3KscDiagTool, PostSplitsTheFinalHOfAMail) {
    // The 가 has kind 7, so Ｈ is the last character of the run of kind X.
    ToolRun r = run({"post", write("card 400 100\nfield 0 0 399 99 dir=h\nline 0 0 399 30\n"
                                   "char 0 0 19 29 ｂ:300 kind=X\n"
                                   "char 24 0 43 29 Ｈ:300 ｈ:500 kind=X\n"
                                   "char 48 0 67 29 가:300 kind=7\n",
                                   "mail.txt")});
    EXPECT_EQ(r.status, 0) << r.output;
    // Columns 24 to 43 become 24 to 34 and 35 to 43. Each half puts its new letter first at Ｈ's
    // distance of 300 and keeps the old candidates behind it; "repl -" marks characters with no
    // replacement code.
    EXPECT_EQ(r.output,
              "PostCorrect_KSC: 1\n"
              "1.1 ｂ code 0xA3E2 box 0 0 19 29 kind X step 0 repl - cands ｂ:300\n"
              "1.2 ｋ code 0xA3EB box 24 0 34 29 kind X step 0 repl ｋ cands ｋ:300 Ｈ:300 ｈ:500\n"
              "1.3 ｒ code 0xA3F2 box 35 0 43 29 kind X step 0 repl ｒ cands ｒ:300 Ｈ:300 ｈ:500\n"
              "1.4 가 code 0xB0A1 box 48 0 67 29 kind 7 step 0 repl - cands 가:300\n");
}

// A number holding 0xA5C8 (a one and a hyphen read as one box): １ and －.
TEST_F(Vq3KscDiagTool, PostSplitsAOneAndHyphenOfANumber) {
    // The joined shape is given by its hex code, its neighbours as literal characters.
    ToolRun r = run({"post", write("card 400 100\nfield 0 0 399 99 dir=h\nline 0 0 399 30\n"
                                   "char 0 0 19 29 ０:300 kind=U\n"
                                   "char 24 0 43 29 0xA5C8:400 kind=U\n"
                                   "char 48 0 67 29 ２:300 kind=U\n",
                                   "number.txt")});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("1.2 １ code 0xA3B1 box 24 0 34 29 kind U"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("1.3 － code 0xA3AD box 35 0 43 29 kind U step 0 repl －"),
              std::string::npos)
        << r.output;
    // The split adds a character to the line, so ２ moves from third to fourth place.
    EXPECT_NE(r.output.find("1.4 ２ code 0xA3B2"), std::string::npos) << r.output;
}

TEST_F(Vq3KscDiagTool, UsageAndBadCards) {
    EXPECT_EQ(run({}).status, 2);
    EXPECT_EQ(run({"post"}).status, 2);
    // The argument count is right here, so it is the unknown command word that gives 2, before the
    // file is opened.
    EXPECT_EQ(run({"layout", write("card 10 10\n", "c.txt")}).status, 2);
    EXPECT_EQ(run({"post", home + "/absent.txt"}).status, 1);
    // The field line has three coordinates where the other cards give four, so the description is
    // rejected before the post-correction prints its status.
    ToolRun bad = run({"post", write("card 10 10\nfield 0 0 9\n", "bad.txt")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.output, "");  // the reason goes to standard error
}

}  // namespace
