// vq3-ocr: its item printer over the front end's scripted build prints exactly what
// getOCRResult and getOCRResultBox give for every item that is not empty; the program runs on
// the card vq3-makecard writes with a writer-made data folder and exits with the front end's
// code.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "card_text.h"
#include "item_printer.h"
#include "ocrfront14.h"
#include "scripted_build.h"
#include "synthetic_images.h"
#include "tool_runs.h"

namespace {

using ocrtest::CardLine;

class ItemPrinter : public ocrtest::FrontTest {};

TEST_F(ItemPrinter, PrintsWhatTheGettersGive) {
    ASSERT_EQ(start(), 0);
    ocrtest::script().card = ocrtest::cardOf({{"山田", 'A'},
                                              {"太郎", 'B'},
                                              {"株式会社見本", 'C'},
                                              {"０３－１２３４－５６７８内線１２", 'U'},
                                              {"東京都", 'q', 2},
                                              {"ｔａｒｏ＠ｅｘ．ｊｐ", 'X', 1}});
    setOCRSpacer(2);
    ASSERT_EQ(doOCR(cardFile("card.png").c_str()), 0);
    std::string expected;
    int printed = 0;
    for (const vq3ocr::ItemName &item : vq3ocr::itemNames()) {
        const std::string text = this->item(item.number);
        if (text.empty()) continue;
        int l, t, r, b;
        ASSERT_EQ(getOCRResultBox(item.number, &l, &t, &r, &b), 0);
        std::ostringstream line;
        line << item.number << "\t" << item.name << "\t" << text << "\t" << l << " " << t << " "
             << r << " " << b << "\n";
        expected += line.str();
        ++printed;
    }
    EXPECT_EQ(vq3ocr::printItems(), expected);
    EXPECT_GE(printed, 10);  // names, readings, company, telephone, extension, address B, mail
    EXPECT_NE(expected.find("1001\tfull name\t山田 太郎\t10 10 49 79\n"), std::string::npos);
    EXPECT_NE(expected.find("203\tprefecture B\t東京都\t"), std::string::npos);
}

class Vq3OcrTool : public vqtest::FreshHomeTest {};

TEST_F(Vq3OcrTool, RunsOnAMadeCard) {
    const std::string folder = ocrtest::makeDataFolder("data", true);
    const std::string card = home + "/card.jpg";
    ASSERT_EQ(vqtest::runTool(VQ3_MAKECARD, {card}).status, 0);
    const std::string saved = home + "/saved.png";
    vqtest::ToolRun run = vqtest::runTool(VQ3_OCR, {folder, card, "--save", saved});
    // The made card is coloured blobs: what the small test dictionary reads of them is noise,
    // but every line printed is an item line (number, name, text, rectangle).
    EXPECT_EQ(run.status, 0) << run.output;
    const std::regex itemLine(R"(\d+\t[^\t]+\t[^\t]*\t-?\d+ -?\d+ -?\d+ -?\d+)");
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(std::regex_match(line, itemLine)) << line;
    EXPECT_EQ(vqtest::readFileBytes(saved).size() > 8, true);

    EXPECT_EQ(vqtest::runTool(VQ3_OCR, {folder, home + "/absent.jpg"}).status, 255);     // -1
    EXPECT_EQ(vqtest::runTool(VQ3_OCR, {home + "/none", card}).status, 256 - 3);         // -3
    EXPECT_EQ(vqtest::runTool(VQ3_OCR, {folder, card, "--lang", "3"}).status, 256 - 3);  // -3
    EXPECT_EQ(vqtest::runTool(VQ3_OCR, {folder, card, "--lang", "9"}).status, 2);
    EXPECT_EQ(vqtest::runTool(VQ3_OCR, {folder}).status, 2);
}

}  // namespace
