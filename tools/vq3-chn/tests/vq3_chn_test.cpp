// vq3-chn run as a program on a small Chinese data folder.
#include <gtest/gtest.h>

#include <cstdio>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "chn_folder.h"
#include "synthetic_images.h"
#include "tool_runs.h"

namespace {

using vqtest::runTool;

TEST(Vq3Chn, InitStartsAndStops) {
    const chntest::ChnFolder folder("tool_CHN");
    const auto run = runTool(VQ3_CHN_PROGRAM, {"init", folder.path()});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output,
              "InitRecgLibrary_CHN(\"" + folder.path() + "\"): 1\nTerminateRecgLibrary_CHN(): 1\n");
    folder.remove("GBKDic/MQU.dic");
    const auto missing = runTool(VQ3_CHN_PROGRAM, {"init", folder.path()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("): -121\n"), std::string::npos) << missing.output;
}

TEST(Vq3Chn, CharReadsTheBoxInOrder) {
    const chntest::ChnFolder folder("char_CHN");
    vqtest::Pict page = vqtest::makeGray(60, 40, [](int32_t, int32_t) { return uint8_t{255}; });
    const std::string path = vqtest::scratchPath("chn_page.png");
    std::string name = path;
    page->filename = name.data();
    page->format = VI_FORMAT_PNG;
    ASSERT_EQ(SaveImageFileProc(&*page), VI_OK);
    page->filename = nullptr;
    // A box given right to left, bottom to top; the provisional classifier answers the blank.
    const auto run = runTool(VQ3_CHN_PROGRAM, {"char", folder.path(), path, "30", "20", "5", "3"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("RecognizeOneChar_CHN: 1, 1 candidates\n0xA1A1 \xE3\x80\x80 1800\n"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(runTool(VQ3_CHN_PROGRAM, {"char", folder.path(), path, "x", "0", "1", "1"}).status,
              2);
}

// The card road through the exports on a made card: every stage's status in road order, the
// start and the layout stages answering 1 on it; the exit status follows the last stage (the
// classifier set is inert and the Chinese line recognition not yet there, so what the
// recognition stages make of the card is not checked here).
TEST(Vq3Chn, CardRunsTheRoadThroughTheExports) {
    const chntest::ChnFolder folder("card_CHN");
    const std::string card = vqtest::scratchPath("chn_card.jpg");
    ASSERT_EQ(runTool(VQ3_MAKECARD, {card}).status, 0);
    for (const std::vector<std::string> &options :
         {std::vector<std::string>{}, {"--lang", "-1", "--big5"}}) {
        std::vector<std::string> arguments = {"card", folder.path(), card};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const auto run = runTool(VQ3_CHN_PROGRAM, arguments);
        size_t at = 0;
        for (const char *stage :
             {"): 1\n", "copy: 1\n", "make_shrink_image_all_CHN: 1\n", "CardLayoutAll_CHN: 1\n",
              "working image: 1\n", "ExtractLines_CHN: ", "CLGetLayoutfldFromUserfld_CHN: ",
              "Get_layoutfld_recog_CHN: "}) {
            at = run.output.find(stage, at);
            ASSERT_NE(at, std::string::npos) << stage << "\n" << run.output;
        }
        const bool read = run.output.find("PostCorrect_CHN: 1\n") != std::string::npos;
        EXPECT_EQ(run.status, read ? 0 : 1) << run.output;
    }
    for (const std::vector<std::string> &bad :
         {std::vector<std::string>{"card", folder.path(), card, "--lang", "2"},
          {"card", folder.path(), card, "--big"}}) {
        EXPECT_EQ(runTool(VQ3_CHN_PROGRAM, bad).status, 2);
    }
    EXPECT_EQ(runTool(VQ3_CHN_PROGRAM, {"card", folder.path(), card + ".none"}).status, 1);
}

// On the generated Chinese folder (its kind sets and code-sequence file) the road reads the card
// end to end: every stage answers 1 and the fields' lines are printed. The folder's GB set is
// still inert, so what the lines say is not checked.
TEST(Vq3Chn, CardIsReadEndToEndOnTheGeneratedFolder) {
    const std::string card = vqtest::scratchPath("chn_card_ci.jpg");
    ASSERT_EQ(runTool(VQ3_MAKECARD, {card}).status, 0);
    for (const std::vector<std::string> &options :
         {std::vector<std::string>{}, {"--lang", "-1"}, {"--big5"}}) {
        std::vector<std::string> arguments = {"card", DICGEN_CI_FOLDER_CHN, card};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const auto run = runTool(VQ3_CHN_PROGRAM, arguments);
        size_t at = 0;
        for (const char *stage :
             {"): 1\n", "copy: 1\n", "make_shrink_image_all_CHN: 1\n", "CardLayoutAll_CHN: 1\n",
              "working image: 1\n", "ExtractLines_CHN: 1\n", "CLGetLayoutfldFromUserfld_CHN: 1\n",
              "Get_layoutfld_recog_CHN: 1\n", "PostCorrect_CHN: 1\n", " lines\n"}) {
            at = run.output.find(stage, at);
            ASSERT_NE(at, std::string::npos) << stage << "\n" << run.output;
        }
        EXPECT_EQ(run.output.find("\n0 lines\n"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("\nfield "), std::string::npos) << run.output;
        EXPECT_EQ(run.status, 0) << run.output;
    }
}

// --rotate runs the quarter turn before the road and prints its result and angle; every field
// is printed with its box and writing direction before its lines.
TEST(Vq3Chn, CardRotateAndFieldHeaders) {
    const std::string card = vqtest::scratchPath("chn_card_rotate.jpg");
    ASSERT_EQ(runTool(VQ3_MAKECARD, {card}).status, 0);
    const auto run = runTool(VQ3_CHN_PROGRAM, {"card", DICGEN_CI_FOLDER_CHN, card, "--rotate"});
    const size_t turn = run.output.find("CLAutoRotate90_CHN: ");
    ASSERT_NE(turn, std::string::npos) << run.output;
    EXPECT_LT(turn, run.output.find("copy: 1\n")) << run.output;
    int result = -9, angle = -9;
    ASSERT_EQ(
        std::sscanf(run.output.c_str() + turn, "CLAutoRotate90_CHN: %d, angle %d", &result, &angle),
        2);
    EXPECT_TRUE(result == 0 || result == 1 || result == 2) << result;
    if (result == 2) EXPECT_TRUE(angle == 90 || angle == 180 || angle == 270) << angle;
    size_t at = run.output.find("PostCorrect_CHN: 1\n");
    ASSERT_NE(at, std::string::npos) << run.output;
    int l = 0, t = 0, r = 0, b = 0, dir = 0;
    at = run.output.find("field ", at);
    ASSERT_NE(at, std::string::npos) << run.output;
    ASSERT_EQ(
        std::sscanf(run.output.c_str() + at, "field %d %d %d %d dir %d", &l, &t, &r, &b, &dir), 5);
    EXPECT_LE(l, r);
    EXPECT_LE(t, b);
}

// --kinds follows each printed line with its characters, one a line: the character, its kind
// code, step byte and replacement code; as many as the line has characters.
TEST(Vq3Chn, CardKindsListsEachCharacter) {
    const std::string card = vqtest::scratchPath("chn_card_kinds.jpg");
    ASSERT_EQ(runTool(VQ3_MAKECARD, {card}).status, 0);
    const auto run = runTool(VQ3_CHN_PROGRAM, {"card", DICGEN_CI_FOLDER_CHN, card, "--kinds"});
    ASSERT_EQ(run.status, 0) << run.output;
    const size_t start = run.output.find("PostCorrect_CHN: 1\n");
    ASSERT_NE(start, std::string::npos) << run.output;
    std::istringstream lines(run.output.substr(start));
    const std::regex kindLine(R"(  \S+ kind \S step -?\d+ repl 0x[0-9A-F]{4} \S+)");
    std::string text, line;
    size_t characters = 0, listed = 0, textLines = 0;
    const auto close = [&] {
        EXPECT_EQ(listed, characters) << text;
        listed = 0;
    };
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        if (line.rfind("  ", 0) == 0) {
            EXPECT_TRUE(std::regex_match(line, kindLine)) << line;
            ++listed;
            continue;
        }
        if (textLines > 0) close();
        if (line.rfind("field ", 0) == 0 || line.find(" lines") != std::string::npos) {
            characters = listed = 0;
            textLines = 0;
            continue;
        }
        text = line;
        characters = 0;
        for (unsigned char c : line) characters += (c & 0xC0) != 0x80;
        ++textLines;
    }
    EXPECT_NE(run.output.find(" kind "), std::string::npos) << run.output;
}

}  // namespace
