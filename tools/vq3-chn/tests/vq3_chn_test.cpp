// vq3-chn run as a program on a small Chinese data folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "chn_card_page.h"
#include "chn_folder.h"
#include "platen_images.h"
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
    if (result == 2) {
        EXPECT_TRUE(angle == 90 || angle == 180 || angle == 270) << angle;
    }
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

// A generated card whose number hyphens are drawn as 一 or ー (vq3-makecard set --number-dash):
// every printed line holding such a dash between digits (telephone and fax) comes out of the
// card road with the hyphen-minus there, and --kinds lists that character as －. In-sample: the
// card is set in faces the generated folder is trained on.
TEST(Vq3Chn, NumberDashDrawnAsIdeographOrLongVowelComesOutAsHyphenMinus) {
    const std::string minus = "\uFF0D";
    for (const auto &[option, drawn] :
         {std::pair<std::string, std::string>{"ideograph", "\u4E00"}, {"long-vowel", "\u30FC"}}) {
        SCOPED_TRACE(option);
        const std::string dir = vqtest::scratchPath("chn_number_dash_" + option);
        const auto made = runTool(VQ3_MAKECARD, {"set", dir, "--data", DICGEN_CI_FOLDER_CHN,
                                                 "--count", "1", "--seed", "2", "--lang", "3",
                                                 "--number-dash", option});
        if (made.status != 0 && made.output.find("not installed") != std::string::npos) {
            GTEST_SKIP() << made.output;
        }
        ASSERT_EQ(made.status, 0) << made.output;
        // The printed lines with the drawn dash, as the road should give them.
        std::vector<std::string> wanted;
        std::ifstream lines(dir + "/card-001.lines");
        for (std::string line; std::getline(lines, line);) {
            std::string text = line.substr(line.find('\t') + 1);
            const size_t at = text.find(drawn);
            if (at == std::string::npos) continue;
            text.replace(at, drawn.size(), minus);
            wanted.push_back(text);
        }
        ASSERT_FALSE(wanted.empty());
        const auto run =
            runTool(VQ3_CHN_PROGRAM, {"card", DICGEN_CI_FOLDER_CHN, dir + "/card-001.png", "--kinds"});
        ASSERT_EQ(run.status, 0) << run.output;
        const size_t start = run.output.find("PostCorrect_CHN: 1\n");
        ASSERT_NE(start, std::string::npos) << run.output;
        const std::string road = run.output.substr(start);
        for (const std::string &text : wanted) {
            const size_t at = road.find("\n" + text + "\n");
            ASSERT_NE(at, std::string::npos) << text << "\n" << road;
            // The line's characters follow it, one a line: the dash among them as the
            // hyphen-minus, the drawn form nowhere.
            std::istringstream after(road.substr(at + text.size() + 2));
            int minuses = 0, drawnForms = 0;
            for (std::string line; std::getline(after, line) && line.rfind("  ", 0) == 0;) {
                minuses += line.rfind("  " + minus + " kind ", 0) == 0 ? 1 : 0;
                drawnForms += line.rfind("  " + drawn + " kind ", 0) == 0 ? 1 : 0;
            }
            EXPECT_EQ(minuses, 1) << text << "\n" << road;
            EXPECT_EQ(drawnForms, 0) << text << "\n" << road;
        }
    }
}

// Saves an image as a PNG file of the scratch folder and gives its path.
std::string savePng(CPict *image, const char *name) {
    const std::string path = vqtest::scratchPath(name);
    std::string file = path;
    image->filename = file.data();
    image->format = VI_FORMAT_PNG;
    const int16_t saved = SaveImageFileProc(image);
    image->filename = nullptr;
    EXPECT_EQ(saved, VI_OK) << path;
    return path;
}

// rotate: the Chinese canvas (from the bytes per line, 32 for the grey file 30 pixels wide;
// rounded up to 4) and backgrounds (black corners bicubically, white bilinearly for 8 bits).
TEST(Vq3Chn, RotateWithTheChineseExports) {
    vqtest::Pict grey = vqtest::makeGray(30, 20, [](int32_t, int32_t) { return uint8_t{90}; });
    const std::string in = savePng(grey.get(), "chn_rotate_in.png");
    const std::string out = vqtest::scratchPath("chn_rotate_out.png");
    struct Row {
        std::vector<std::string> options;
        std::string printed;
        uint8_t corner;
    };
    const std::vector<Row> rows = {
        {{"--bicubic", "--extend"},
         "AntiAliasRotationExtend_CHN: 1\n35 x 25, 8 bits, 36 bytes per line\n",
         0},
        {{}, "AntiAliasRotation_CHN: 1\n30 x 20, 8 bits, 32 bytes per line\n", 255},
    };
    for (const Row &row : rows) {
        std::vector<std::string> arguments = {"rotate", in, out, "10"};
        arguments.insert(arguments.end(), row.options.begin(), row.options.end());
        const auto run = runTool(VQ3_CHN_PROGRAM, arguments);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output, row.printed);
        vqtest::Pict turned;
        std::string name = out;
        turned->filename = name.data();
        ASSERT_EQ(LoadImageFileProc(turned.get(), VI_LOAD_GRAY, 0), VI_OK);
        turned->filename = nullptr;
        EXPECT_EQ(turned.row(0)[0], row.corner) << run.output;
    }
    EXPECT_EQ(runTool(VQ3_CHN_PROGRAM, {"rotate", in, out, "ten"}).status, 2);
    EXPECT_EQ(
        runTool(VQ3_CHN_PROGRAM, {"rotate", in, out, "10", "--bicubic", "--optimized"}).status, 2);
}

// direction: a Chinese card turned by half reads as turned on the generated folder: 1, and the
// file is not changed (the export neither turns the image nor hands the direction back).
TEST(Vq3Chn, DirectionOfATurnedCard) {
    std::optional<vqtest::Pict> card = chntest::renderChineseCard();
    if (!card) GTEST_SKIP() << "Noto Sans CJK SC is not installed";
    vqtest::Pict turned = vqtest::makeImage((*card)->width, (*card)->height, 1, 400);
    const int32_t w = turned->width, h = turned->height;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            if ((card->row(y)[x / 8] & (0x80 >> x % 8)) != 0)
                turned.row(h - 1 - y)[(w - 1 - x) / 8] |=
                    static_cast<unsigned char>(0x80 >> (w - 1 - x) % 8);
        }
    }
    const std::string path = savePng(turned.get(), "chn_card_turned.png");
    const auto run = runTool(VQ3_CHN_PROGRAM, {"direction", DICGEN_CI_FOLDER_CHN, path});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("\nAutoCorrectFormDirection_CHN: 1\n"), std::string::npos)
        << run.output;
    EXPECT_EQ(runTool(VQ3_CHN_PROGRAM, {"direction", DICGEN_CI_FOLDER_CHN, path + ".none"}).status,
              1);
}

// cards: three cards turned by up to 10 degrees on a 300-dpi platen scan, on a white and on a
// dark platen, grey and (the dark one) binarised: three boxes whose corners lie within 2 mm of
// the true corners.
TEST(Vq3Chn, CardsOnAPlatenScan) {
    struct Row {
        const char *name;
        bool white, bits;
    };
    for (const Row &row :
         {Row{"white", true, false}, Row{"dark", false, false}, Row{"dark, 1 bit", false, true}}) {
        vqtest::PlatenLayout layout;  // A4 at 300 dpi
        layout.whiteBackground = row.white;
        layout.cards = {{91, 55, 700, 600, 10}, {91, 55, 1800, 1500, -7}, {55, 91, 900, 2600, 4}};
        vqtest::PlatenScan scan = vqtest::composePlatenScan(layout);
        vqtest::Pict bits;
        CPict *image = scan.image.get();
        if (row.bits) {
            ASSERT_EQ(VIMakeBinDataByThreshold(scan.image.get(), bits.get(), 128, 0), VI_OK);
            image = bits.get();
        }
        const std::string path = savePng(image, "chn_platen.png");
        const auto run = runTool(VQ3_CHN_PROGRAM, {"cards", path});
        EXPECT_EQ(run.status, 0) << row.name << "\n" << run.output;
        std::istringstream lines(run.output);
        std::string line;
        std::vector<std::vector<double>> found;
        while (std::getline(lines, line)) {
            int n = 0;
            int x[4], y[4];
            if (std::sscanf(line.c_str(), "card %d: corners (%d, %d) (%d, %d) (%d, %d) (%d, %d)",
                            &n, &x[0], &y[0], &x[1], &y[1], &x[2], &y[2], &x[3], &y[3]) == 9) {
                found.push_back({});
                for (int k = 0; k < 4; ++k) {
                    found.back().push_back(x[k]);
                    found.back().push_back(y[k]);
                }
            }
        }
        ASSERT_EQ(found.size(), 3u) << row.name << "\n" << run.output;
        const double limit = vqtest::mmToPixels(2, 300);
        for (const vqtest::CardCornersF &truth : scan.corners) {
            // The box of the same card: each true corner near one of its corners.
            double best = 1e9;
            for (const auto &box : found) {
                double worst = 0;
                for (int k = 0; k < 4; ++k) {
                    double nearest = 1e9;
                    for (int j = 0; j < 4; ++j)
                        nearest = std::min(nearest, std::hypot(box[2 * j] - truth.x[k],
                                                               box[2 * j + 1] - truth.y[k]));
                    worst = std::max(worst, nearest);
                }
                best = std::min(best, worst);
            }
            EXPECT_LT(best, limit) << row.name << "\n" << run.output;
        }
    }
    EXPECT_EQ(runTool(VQ3_CHN_PROGRAM, {"cards", "/nonexistent.png"}).status, 1);
    EXPECT_EQ(runTool(VQ3_CHN_PROGRAM, {"cards", "x.png", "--other"}).status, 2);
}

}  // namespace
