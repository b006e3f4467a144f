// vq3-ocr: its item printer over the front end's scripted build prints exactly what
// getOCRResult and getOCRResultBox give for every item that is not empty; the score folds the
// texts and tells each miss's cause from the items and the engine's lines; the program runs on
// the card vq3-makecard writes with a writer-made data folder and exits with the front end's
// code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "card_score.h"
#include "card_text.h"
#include "engine_lines.h"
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

// The score over the scripted build: every item of a truth file read and compared byte for
// byte, a line per item number, the overall share, the failed cards and the seconds; misses on
// request; folders that cannot be scored refused.
class CardScore : public ocrtest::FrontTest {
protected:
    std::string cards(const std::vector<std::pair<std::string, std::string>> &truths) {
        const std::filesystem::path dir =
            std::filesystem::path(cardFile("image.png")).parent_path() /
            ("cards-" + std::to_string(++made_));
        // The folder of cards may be one an earlier test of this process filled.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        for (const auto &[name, truth] : truths) {
            std::filesystem::copy_file(cardFile("image.png"), dir / (name + ".png"));
            std::ofstream(dir / (name + ".truth"), std::ios::binary) << truth;
        }
        return dir.string();
    }
    int made_ = 0;
};

TEST_F(CardScore, ItemsComparedFolded) {
    ASSERT_EQ(start(), 0);
    ocrtest::script().card = ocrtest::cardOf({{"山田", 'A'}, {"太郎", 'B'}, {"株式会社見本", 'C'}});
    const std::string dir =
        cards({{"card-001", "1\n# variant: clean\n1\t山田\n2\t太郎\n5\t株式会社見本\n"},
               {"card-002", "1\n1\t山田\n2\t太郎 \n5\t株式会社　見本\n7\t部長\n"},
               {"card-003", "2\n1\tＹａｍａｄａ\n"}});
    vq3ocr::CardScore s = vq3ocr::scoreCards(dir, {true, false, &vq3ocr::engineLines});
    ASSERT_EQ(s.error, "");
    EXPECT_EQ(s.cards, 3);
    EXPECT_TRUE(s.failed.empty());
    // Folded, 太郎 with a space after it is read; 株式会社　見本 is not: its item lacks the space,
    // a character error. 部長 is nowhere: not read; nor is Yamada on the Latin card.
    const std::string summary =
        "item 1\tlast name\texpected 3\tverbatim 2\tshare 66.7%\tfound 2\tfound share 66.7%"
        "\tnot read 1\tmisread 0\twrongly assigned 0\tsplit or joined 0\n"
        "item 2\tfirst name\texpected 2\tverbatim 2\tshare 100.0%\tfound 2\tfound share "
        "100.0%\tnot read 0\tmisread 0\twrongly assigned 0\tsplit or joined 0\n"
        "item 5\tcompany\texpected 2\tverbatim 1\tshare 50.0%\tfound 1\tfound share 50.0%"
        "\tnot read 0\tmisread 1\twrongly assigned 0\tsplit or joined 0\n"
        "item 7\ttitle\texpected 1\tverbatim 0\tshare 0.0%\tfound 0\tfound share 0.0%"
        "\tnot read 1\tmisread 0\twrongly assigned 0\tsplit or joined 0\n"
        "overall\texpected 8\tverbatim 5\tshare 62.5%\tfound 5\tfound share 62.5%\tnot read 2"
        "\tmisread 1\twrongly assigned 0\tsplit or joined 0\n"
        "japanese cards\texpected 7\tverbatim 5\tshare 71.4%\tfound 5\tfound share 71.4%"
        "\tnot read 1\tmisread 1\twrongly assigned 0\tsplit or joined 0\n"
        "latin cards\texpected 1\tverbatim 0\tshare 0.0%\tfound 0\tfound share 0.0%"
        "\tnot read 1\tmisread 0\twrongly assigned 0\tsplit or joined 0\n"
        "doOCR failed: none\n";
    const std::string misses =
        "miss\tcard-002\t5\t株式会社　見本\t株式会社見本\tmisread\n"
        "miss\tcard-002\t7\t部長\t\tnot read\n"
        "miss\tcard-003\t1\tＹａｍａｄａ\t山田\tnot read\n";
    EXPECT_EQ(s.report.substr(0, misses.size() + summary.size()), misses + summary) << s.report;
    EXPECT_NE(s.report.find("seconds per card: "), std::string::npos);
    EXPECT_EQ(s.report.substr(s.report.size() - 11), " (3 cards)\n");
    // Without misses asked for, the summary alone; as JSON the same counts.
    s = vq3ocr::scoreCards(dir, {false, false, &vq3ocr::engineLines});
    EXPECT_EQ(s.report.substr(0, summary.size()), summary);
    s = vq3ocr::scoreCards(dir, {true, true, &vq3ocr::engineLines});
    EXPECT_EQ(s.report.rfind("{\"cards\": 3, \"seconds_per_card\": ", 0), 0u) << s.report;
    for (const char *part :
         {"\"overall\": {\"expected\": 8, \"verbatim\": 5, \"found\": 5, \"not_read\": 2, "
          "\"misread\": 1, \"wrongly_assigned\": 0, \"split_or_joined\": 0}",
          "{\"item\": 7, \"name\": \"title\", \"expected\": 1,",
          "{\"card\": \"card-002\", \"item\": 7, \"expected\": \"部長\", \"read\": \"\", "
          "\"cause\": \"not read\"}"}) {
        EXPECT_NE(s.report.find(part), std::string::npos) << part << "\n" << s.report;
    }

    // A card whose recognition fails counts its items as expected and not read.
    ocrtest::script().layoutStatus = -1;
    s = vq3ocr::scoreCards(dir, {false, false, nullptr});
    ASSERT_EQ(s.failed.size(), 3u);
    EXPECT_EQ(s.failed[0].first, "card-001");
    EXPECT_NE(s.failed[0].second, 0);
    EXPECT_NE(s.report.find("overall\texpected 8\tverbatim 0\tshare 0.0%\tfound 0\tfound share "
                            "0.0%\tnot read 8\t"),
              std::string::npos)
        << s.report;
    EXPECT_NE(s.report.find("doOCR failed: card-001 (" + std::to_string(s.failed[0].second) +
                            ") card-002 ("),
              std::string::npos)
        << s.report;
}

// The lines the engine read, as the front end's state holds them after a run.
TEST_F(CardScore, EngineLinesOfTheLastRun) {
    ASSERT_EQ(start(), 0);
    EXPECT_TRUE(vq3ocr::engineLines().empty());  // no result yet
    ocrtest::script().card = ocrtest::cardOf({{"山田", 'A'}, {"東京都", 'q', 2}});
    ASSERT_EQ(doOCR(cardFile("card.png").c_str()), 0);
    const std::vector<std::string> lines = vq3ocr::engineLines();
    std::string all;
    for (const std::string &line : lines) all += line + "|";
    EXPECT_NE(all.find("山田"), std::string::npos) << all;
    EXPECT_NE(all.find("東京都"), std::string::npos) << all;
}

// Each cause of a miss, told from hand-made items and lines (all folded as the score folds).
TEST(MissCauses, EachCauseFromItemsAndLines) {
    using vq3ocr::MissCause;
    struct Case {
        const char *what;
        std::string expected;
        int item;
        std::map<int, std::string> items;
        std::vector<std::string> lines;
        MissCause cause;
    };
    const std::vector<Case> cases = {
        {"nothing anywhere", "部長", 7, {{7, ""}}, {"営業部"}, MissCause::NotRead},
        {"no lines at all", "部長", 7, {{7, ""}}, {}, MissCause::NotRead},
        {"a far other text",
         "Sales Manager",
         7,
         {{7, "Engineer"}},
         {"Engineer"},
         MissCause::NotRead},
        {"its item with a wrong character",
         "山田",
         1,
         {{1, "山囲"}},
         {"山囲 太郎"},
         MissCause::Misread},
        {"a line with errors, no item",
         "Marketing Department",
         8,
         {{8, ""}},
         {"Markctlng Departmcnt"},
         MissCause::Misread},
        {"another item holds it",
         "03-1234-5670",
         107,
         {{107, "03-1234-5671"}, {108, "03-1234-5670"}},
         {"TEL 03-1234-5670"},
         MissCause::WronglyAssigned},
        {"a line holds it, no item",
         "営業部",
         8,
         {{8, ""}},
         {"営業部 部長"},
         MissCause::WronglyAssigned},
        {"joined into a longer item",
         "営業部",
         8,
         {{8, ""}, {7, "営業部 部長"}},
         {"営業部 部長"},
         MissCause::SplitOrJoined},
        {"its item holds a part",
         "株式会社見本",
         5,
         {{5, "株式会社"}},
         {"株式会社", "見本"},
         MissCause::SplitOrJoined},
        {"two other items hold the parts",
         "Tokyo Shoji Co., Ltd.",
         5,
         {{5, ""}, {8, "Tokyo Shoji"}, {12, "Co., Ltd."}},
         {"Tokyo Shoji", "Co., Ltd."},
         MissCause::SplitOrJoined},
        {"a stray character is no part",
         "営業部",
         8,
         {{8, ""}, {12, "部"}},
         {},
         MissCause::NotRead},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(vq3ocr::classifyMiss(c.expected, c.item, c.items, c.lines), c.cause) << c.what;
    }
}

TEST(MissCauses, FoldingAndDistances) {
    EXPECT_EQ(vq3ocr::foldText(" ｔａｒｏ＠ｅｘ．ｊｐ　"), "taro@ex.jp");
    EXPECT_EQ(vq3ocr::foldText("Tokyo \t Shoji\n"), "Tokyo Shoji");
    EXPECT_EQ(vq3ocr::foldText("株式会社　見本"), "株式会社 見本");
    EXPECT_EQ(vq3ocr::editDistance(U"kitten", U"sitting"), 3);
    EXPECT_EQ(vq3ocr::editDistance(U"", U"abc"), 3);
    EXPECT_TRUE(vq3ocr::approximatelyContains(U"TEL 03-1234-567O", U"03-1234-5670", 1));
    EXPECT_FALSE(vq3ocr::approximatelyContains(U"TEL 03-9999-0000", U"03-1234-5670", 2));
    EXPECT_TRUE(vq3ocr::approximatelyContains(U"abc", U"", 0));
}

TEST_F(CardScore, FoldersThatCannotBeScored) {
    ASSERT_EQ(start(), 0);
    struct Case {
        std::vector<std::pair<std::string, std::string>> truths;
        const char *error;
    };
    for (const Case &c :
         {Case{{}, "no card-NNN.truth file"},
          Case{{{"card-001", "7\n1\t山田\n"}}, "not a language option"},
          Case{{{"card-001", "1\n1 山田\n"}}, "card-001.truth:2: not NUMBER<TAB>TEXT"},
          Case{{{"card-001", "\n"}}, "not a language option"}}) {
        const vq3ocr::CardScore s = vq3ocr::scoreCards(cards(c.truths), {});
        EXPECT_NE(s.error.find(c.error), std::string::npos) << s.error;
        EXPECT_EQ(s.report, "");
    }
    // A truth file without its image.
    const std::string dir = cards({});
    std::ofstream(std::filesystem::path(dir) / "card-009.truth") << "1\n";
    EXPECT_NE(vq3ocr::scoreCards(dir, {}).error.find("no card-NNN.png or card-NNN.jpg"),
              std::string::npos);
    EXPECT_NE(vq3ocr::scoreCards(dir + "/absent", {}).error, "");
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

    EXPECT_EQ(vqtest::runTool(VQ3_OCR, {folder, home + "/absent.jpg"}).status, 255);  // -1
    vqtest::writeFileBytes(home + "/text.jpg", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm'});
    EXPECT_EQ(vqtest::runTool(VQ3_OCR, {folder, home + "/text.jpg"}).status, 255);       // -1
    EXPECT_EQ(vqtest::runTool(VQ3_OCR, {home + "/none", card}).status, 256 - 3);         // -3
    EXPECT_EQ(vqtest::runTool(VQ3_OCR, {card, card}).status, 256 - 3);                   // -3
    // No "_CHN" or "_KRN" sibling: the foreign builds do not start.
    EXPECT_EQ(vqtest::runTool(VQ3_OCR, {folder, card, "--lang", "3"}).status, 256 - 3);  // -3
    EXPECT_EQ(vqtest::runTool(VQ3_OCR, {folder, card, "--lang", "4"}).status, 256 - 3);  // -3
    EXPECT_EQ(vqtest::runTool(VQ3_OCR, {folder, card, "--lang", "9"}).status, 2);
    EXPECT_EQ(vqtest::runTool(VQ3_OCR, {folder, card, "--res", "72"}).status, 2);
    EXPECT_EQ(vqtest::runTool(VQ3_OCR, {folder, card, "--no-rotate", "--no-skew"}).status, 0);
    EXPECT_EQ(vqtest::runTool(VQ3_OCR, {folder}).status, 2);
}

}  // namespace
