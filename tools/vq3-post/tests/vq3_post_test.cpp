// The vq3-post tool, run as a program on card descriptions written to files.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tool_runs.h"

namespace {

using vqtest::ToolRun;

class Vq3PostTool : public vqtest::FreshHomeTest {
protected:
    std::string write(const std::string &text, const char *name) {
        const std::string path = home + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    ToolRun run(const std::vector<std::string> &arguments) {
        return vqtest::runTool(VQ3_POST_PROGRAM, arguments);
    }
};

constexpr const char *kTelephone = R"(card 400 100
field 0 0 399 99 dir=h
line 0 0 399 30
char 0 0 19 29 ０:300 kind=U
char 20 0 39 29 ３:300 kind=U
char 40 0 59 29 －:300 kind=U
char 60 0 79 29 １:300 kind=U
char 80 0 99 29 ２:300 kind=U
char 100 0 119 29 ト:400 卜:500 kind=U
char 120 0 139 29 ４:300 kind=U
)";

TEST_F(Vq3PostTool, SplitsTheTelephoneTo) {
    const std::string path = write(kTelephone, "tel.txt");
    for (const std::vector<std::string> &arguments :
         {std::vector<std::string>{path}, std::vector<std::string>{path, "--lang", "2"}}) {
        ToolRun r = run(arguments);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.output,
                  "PostCorrect: 1\n"
                  "1.1 ０ box 0 0 19 29 kind U step 0 repl - cands ０:300\n"
                  "1.2 ３ box 20 0 39 29 kind U step 0 repl - cands ３:300\n"
                  "1.3 － box 40 0 59 29 kind U step 0 repl - cands －:300\n"
                  "1.4 １ box 60 0 79 29 kind U step 0 repl - cands １:300\n"
                  "1.5 ２ box 80 0 99 29 kind U step 0 repl - cands ２:300\n"
                  "1.6 １ box 100 0 110 29 kind U step 0 repl １ cands １:400 ト:400 卜:500\n"
                  "1.7 － box 111 0 119 29 kind U step 0 repl － cands －:400 ト:400 卜:500\n"
                  "1.8 ４ box 120 0 139 29 kind U step 0 repl - cands ４:300\n");
    }
}

TEST_F(Vq3PostTool, UsageAndBadCards) {
    EXPECT_EQ(run({}).status, 2);
    EXPECT_EQ(run({"a", "--lang"}).status, 2);
    EXPECT_EQ(run({write(kTelephone, "t.txt"), "--lang", "x"}).status, 2);
    EXPECT_EQ(run({home + "/absent.txt"}).status, 1);
    ToolRun bad = run({write("card 10 10\nfield 0 0 9\n", "bad.txt")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.output, "");  // the reason goes to standard error
}

}  // namespace
