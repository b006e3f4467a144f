// The vq3-post tool, run as a program on card descriptions written to files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "datafiles/dictionary_writers.h"
#include "platform/text.h"
#include "tool_runs.h"

namespace {

using vqtest::ToolRun;

class Vq3PostTool : public vqtest::FreshHomeTest {
protected:
    // The temporary stream is destroyed at the end of its statement, which closes the file, so the
    // text is complete on disk before the tool is started on the returned path.
    std::string write(const std::string &text, const char *name) {
        const std::string path = home + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    ToolRun run(const std::vector<std::string> &arguments) {
        return vqtest::runTool(VQ3_POST_PROGRAM, arguments);
    }
    // A data folder for field selection: a family and a given name in "words.dic", one
    // reading in "ruby.dic", one postcode in "zip.dic".
    std::string dataFolder() {
        // Each call writes the three files again into the same folder under the test's home and
        // returns its path for --select.
        const std::string folder = home + "/data";
        std::filesystem::create_directories(folder);
        // The dictionary writers are given their words in code page 932, while the source text is
        // UTF-8. A character that cannot be encoded makes value() throw and fails the test.
        const auto sjis = [](const char *text) {
            return platform::text::encode(text, platform::text::CodePage::ShiftJis).value();
        };
        std::string error;
        const auto words =
            datafiles::writeWordDictionary({{sjis("長谷川"), datafiles::wordPayload('4', 0, 0)},
                                            {sjis("太郎"), datafiles::wordPayload('5', 0, 0)}},
                                           {wqdic::Layout::Long}, &error);
        const auto ruby = datafiles::writeWordDictionary(
            {{sjis("山"), datafiles::readingPayload('0', *datafiles::packReading(sjis("やま")))}},
            {}, &error);
        // The function returns a value, so only non-fatal checks are possible here. The value_or
        // calls below keep a failed writer from throwing, and the error text is still reported.
        EXPECT_TRUE(words && ruby) << error;
        EXPECT_TRUE(datafiles::writeDataFile(folder + "/words.dic", words.value_or(Bytes{})));
        EXPECT_TRUE(datafiles::writeDataFile(folder + "/ruby.dic", ruby.value_or(Bytes{})));
        EXPECT_TRUE(datafiles::writeDataFile(folder + "/zip.dic",
                                             datafiles::writePostcodeDictionary({{1, 100000012}})));
        return folder;
    }
    using Bytes = std::vector<uint8_t>;
};

// A telephone number whose sixth character was read as the katakana ト, in a box 20 wide, where the
// digit １ and a dash stand close together.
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

// The ト between digits is split into two characters, so seven characters go in and eight rows come
// out, with the following ４ moving from 1.7 to 1.8.
TEST_F(Vq3PostTool, SplitsTheTelephoneTo) {
    const std::string path = write(kTelephone, "tel.txt");
    // The second run asks for language 2 and must give the same output as the default, which is 1.
    for (const std::vector<std::string> &arguments :
         {std::vector<std::string>{path}, std::vector<std::string>{path, "--lang", "2"}}) {
        ToolRun r = run(arguments);
        EXPECT_EQ(r.status, 0) << r.output;
        // The box from 100 to 119 is divided into 100 to 110 for the １ and 111 to 119 for the
        // dash. Each part gets its new character in front, with the 400 of the old best candidate,
        // and keeps ト and 卜 behind it. Only these two rows have a replacement code; the others
        // show "-".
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
    // The missing value is noticed before the card file is opened, so the status is 2 although "a"
    // does not exist.
    EXPECT_EQ(run({"a", "--lang"}).status, 2);
    EXPECT_EQ(run({write(kTelephone, "t.txt"), "--lang", "x"}).status, 2);
    // The arguments are well formed here, so the missing file is a failure (1), not a usage error.
    EXPECT_EQ(run({home + "/absent.txt"}).status, 1);
    // The field line has three coordinates instead of four. The description is rejected before
    // PostCorrect runs, which is why nothing is printed on standard output.
    ToolRun bad = run({write("card 10 10\nfield 0 0 9\n", "bad.txt")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.output, "");  // the reason goes to standard error
}

// A company line with a legal form, another company line and a name: field selection makes the
// first the company, the second the department and divides the name.
constexpr const char *kCompanies = R"(card 2000 1200
field 100 100 1900 160 dir=h
line 100 100 1900 150
char 100 100 139 149 株:300 kind=7
char 148 100 187 149 式:300 kind=7
char 196 100 235 149 会:300 kind=7
char 244 100 283 149 社:300 kind=7
char 292 100 331 149 ぬ:300 kind=7
char 340 100 379 149 ぬ:300 kind=7
field 100 300 1900 360 dir=h
line 100 300 1900 350
char 100 300 139 349 株:300 kind=7
char 148 300 187 349 式:300 kind=7
char 196 300 235 349 会:300 kind=7
char 244 300 283 349 社:300 kind=7
char 292 300 331 349 Ｘ:300 kind=7
field 100 500 1900 560 dir=h
line 100 500 1900 550
char 100 500 139 549 長:300 kind=7
char 148 500 187 549 谷:300 kind=D
char 196 500 235 549 川:300 kind=7
char 300 500 339 549 太:300 kind=7
char 348 500 387 549 郎:300 kind=7
)";

// Runs selection and correction together. The characters start with kind 7, apart from 谷 with D,
// so the new kinds in the output show what selection assigned.
TEST_F(Vq3PostTool, SelectsTheFieldsFirst) {
    const std::string path = write(kCompanies, "companies.txt");
    ToolRun r = run({path, "--select", dataFolder()});
    EXPECT_EQ(r.status, 0) << r.output;
    // The first line becomes C as a whole. In the second, the four characters of the legal form
    // become E, while Ｘ keeps kind 7, step 0 and no replacement. The name is divided where the two
    // dictionary words meet: 長谷川 gets A, including the 谷 that started as D, and 太郎 gets B. Rows
    // with step 1 repeat their own character as the replacement. The line number runs on over the
    // fields, so it goes from 1 to 3.
    EXPECT_EQ(r.output,
              "WQselectFldAll: 1\n"
              "PostCorrect: 1\n"
              "1.1 株 box 100 100 139 149 kind C step 1 repl 株 cands 株:300\n"
              "1.2 式 box 148 100 187 149 kind C step 1 repl 式 cands 式:300\n"
              "1.3 会 box 196 100 235 149 kind C step 1 repl 会 cands 会:300\n"
              "1.4 社 box 244 100 283 149 kind C step 1 repl 社 cands 社:300\n"
              "1.5 ぬ box 292 100 331 149 kind C step 1 repl ぬ cands ぬ:300\n"
              "1.6 ぬ box 340 100 379 149 kind C step 1 repl ぬ cands ぬ:300\n"
              "2.1 株 box 100 300 139 349 kind E step 1 repl 株 cands 株:300\n"
              "2.2 式 box 148 300 187 349 kind E step 1 repl 式 cands 式:300\n"
              "2.3 会 box 196 300 235 349 kind E step 1 repl 会 cands 会:300\n"
              "2.4 社 box 244 300 283 349 kind E step 1 repl 社 cands 社:300\n"
              "2.5 Ｘ box 292 300 331 349 kind 7 step 0 repl - cands Ｘ:300\n"
              "3.1 長 box 100 500 139 549 kind A step 1 repl 長 cands 長:300\n"
              "3.2 谷 box 148 500 187 549 kind A step 1 repl 谷 cands 谷:300\n"
              "3.3 川 box 196 500 235 549 kind A step 1 repl 川 cands 川:300\n"
              "3.4 太 box 300 500 339 549 kind B step 1 repl 太 cands 太:300\n"
              "3.5 郎 box 348 500 387 549 kind B step 1 repl 郎 cands 郎:300\n");
    // Without field selection the kinds stay as they were.
    ToolRun plain = run({path});
    EXPECT_EQ(plain.status, 0);
    // The description contains no kind C, so finding it here would mean that the correction alone
    // had changed the kinds.
    EXPECT_EQ(plain.output.find("kind C"), std::string::npos) << plain.output;
}

TEST_F(Vq3PostTool, SelectionThatDoesNotStart) {
    const std::string path = write(kCompanies, "companies.txt");
    // The folder exists but holds none of the dictionaries, so the library itself has to refuse to
    // start.
    const std::string empty = home + "/empty";
    std::filesystem::create_directories(empty);
    ToolRun r = run({path, "--select", empty});
    EXPECT_EQ(r.status, 1);
    // The tool gives up before any correction, so no status or character row appears; the message
    // goes to standard error.
    EXPECT_EQ(r.output, "");
    // These three are usage errors found while parsing: --select without a value, with an empty
    // value, and an unknown option after a valid pair.
    EXPECT_EQ(run({path, "--select"}).status, 2);
    EXPECT_EQ(run({path, "--select", ""}).status, 2);
    EXPECT_EQ(run({path, "--lang", "1", "--pick", "x"}).status, 2);
}

}  // namespace
