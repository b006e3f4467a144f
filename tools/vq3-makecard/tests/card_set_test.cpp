// Card sets with known field texts: the sample list and its refusals, the content of the two
// layouts, every truth text in code page 932, and vq3-makecard set as a program: one seed
// gives the same files twice, for every variant.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "card_set.h"
#include "platform/text.h"
#include "synthetic_images.h"
#include "tool_runs.h"

namespace {

namespace fs = std::filesystem;
using makecard::CardContent;
using makecard::Layout;

const char kList[] =
    "# a comment\n"
    "family\t山田\tやまだ\tYamada\n"
    "given\t太郎\tたろう\tTaro\n"
    "company\t東京\tとうきょう\tTokyo\n"
    "business\t商事\tしょうじ\tShoji\n"
    "form\t株式会社\n"
    "department\t営業部\n"
    "title\t部長\n"
    "address\t東京都\t千代田区\t丸の内\t1000005\tTokyo\tChiyoda-ku\tMarunouchi\n";

void writeText(const fs::path &path, const std::string &text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string readText(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class CardSet : public vqtest::FreshHomeTest {};

TEST_F(CardSet, SampleListReadAndRefused) {
    const fs::path list = fs::path(home) / "samples.txt";
    writeText(list, kList);
    std::string error;
    const auto samples = makecard::readSampleList(list.string(), &error);
    ASSERT_TRUE(samples) << error;
    EXPECT_EQ(samples->family.at(0).reading, "やまだ");
    EXPECT_EQ(samples->addresses.at(0).latinMunicipality, "Chiyoda-ku");

    struct Case {
        const char *text, *message;
    };
    for (const Case &c : {
             Case{"family\t山田\tやまだ\n", ":2: malformed family line"},
             Case{"address\t東京都\t千代田区\t丸の内\t100-0005\tTokyo\tChiyoda-ku\tMarunouchi\n",
                  ":2: malformed address line"},
             Case{"title\t\n", ":2: malformed title line"},
         }) {
        writeText(list, std::string("family\t山田\tやまだ\tYamada\n") + c.text);
        EXPECT_FALSE(makecard::readSampleList(list.string(), &error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // A kind the cards need and the list lacks; a missing file.
    writeText(list, "family\t山田\tやまだ\tYamada\n");
    EXPECT_FALSE(makecard::readSampleList(list.string(), &error));
    EXPECT_NE(error.find("no given entry"), std::string::npos) << error;
    EXPECT_FALSE(makecard::readSampleList((fs::path(home) / "none.txt").string(), &error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

TEST_F(CardSet, ContentOfBothLayouts) {
    const fs::path list = fs::path(home) / "samples.txt";
    writeText(list, kList);
    std::string error;
    const auto samples = makecard::readSampleList(list.string(), &error);
    ASSERT_TRUE(samples) << error;
    EXPECT_EQ(makecard::fullWidth("a-1 @~"), "ａ－１　＠～");

    vqtest::Random random(7);
    const CardContent jp = makecard::makeCardContent(*samples, Layout::Japanese, random);
    EXPECT_EQ(jp.language, 1);
    std::map<int, std::string> items;
    for (const auto &item : jp.items) items[item.number] = item.text;
    EXPECT_EQ(items[1], "山田");
    EXPECT_EQ(items[2], "太郎");
    EXPECT_EQ(items[3], "やまだ");
    EXPECT_EQ(items[4], "たろう");
    EXPECT_TRUE(items[5] == "株式会社東京商事" || items[5] == "東京商事株式会社") << items[5];
    EXPECT_EQ(items[8], "営業部");
    EXPECT_EQ(items[7], "部長");
    EXPECT_EQ(items[10], "ｔａｒｏ．ｙａｍａｄａ＠ｔｏｋｙｏ－ｓｈｏｊｉ．ｃｏ．ｊｐ");
    EXPECT_EQ(items[11], "ｈｔｔｐｓ：／／ｗｗｗ．ｔｏｋｙｏ－ｓｈｏｊｉ．ｃｏ．ｊｐ");
    EXPECT_EQ(items[102], "１００－０００５");
    EXPECT_EQ(items[103], "東京都");
    EXPECT_EQ(items[104], "千代田区丸の内");  // the town has the city's kind
    EXPECT_FALSE(items[105].empty());
    EXPECT_EQ(items[105].find("丸の内"), std::string::npos) << items[105];
    EXPECT_EQ(items[107].rfind("０３－", 0), 0u) << items[107];  // Tokyo's area code

    const CardContent latin = makecard::makeCardContent(*samples, Layout::Latin, random);
    EXPECT_EQ(latin.language, 2);
    items.clear();
    for (const auto &item : latin.items) items[item.number] = item.text;
    EXPECT_EQ(items[1], "Yamada");
    EXPECT_EQ(items[2], "Taro");
    EXPECT_EQ(items[5], "Tokyo Shoji Co., Ltd.");
    EXPECT_EQ(items[102], "100-0005");
    EXPECT_EQ(items[103], "Tokyo");
    EXPECT_EQ(items[104], "Marunouchi, Chiyoda-ku");  // the town has the city's kind
    EXPECT_FALSE(items[105].empty());
    EXPECT_EQ(items[105].find("Marunouchi"), std::string::npos) << items[105];
    EXPECT_EQ(items.count(3), 0u);  // no readings on a Latin card
    // Every item the truth names is printed on the card.
    std::string printed;
    for (const auto &line : latin.lines) printed += line.text + "\n";
    for (const auto &item : latin.items) {
        EXPECT_NE(printed.find(item.text), std::string::npos) << item.number;
    }
}

// The truth texts of many cards drawn from the ci data folder's list all convert to code page
// 932, as the front end's texts do.
TEST_F(CardSet, TruthTextsOfTheDataFoldersListInCodePage932) {
    std::string error;
    const auto samples =
        makecard::readSampleList(std::string(DICGEN_CI_FOLDER) + "/samples.txt", &error);
    ASSERT_TRUE(samples) << error;
    EXPECT_GE(samples->family.size(), 100u);
    EXPECT_GE(samples->addresses.size(), 100u);
    vqtest::Random random(3);
    for (int card = 0; card < 400; ++card) {
        const CardContent c = makecard::makeCardContent(
            *samples, card % 2 == 0 ? Layout::Japanese : Layout::Latin, random);
        for (const auto &item : c.items) {
            ASSERT_FALSE(item.text.empty()) << card << " " << item.number;
            // A telephone or fax number never has the prefix of an internet or mobile number.
            for (const std::string prefix : {"050", "060", "070", "080", "090"}) {
                if (item.number != 107 && item.number != 108) break;
                EXPECT_NE(item.text.rfind(prefix, 0), 0u) << card << " " << item.text;
                EXPECT_NE(item.text.rfind(makecard::fullWidth(prefix), 0), 0u)
                    << card << " " << item.text;
            }
            EXPECT_TRUE(platform::text::encode(item.text, platform::text::CodePage::ShiftJis))
                << card << " " << item.number << " " << item.text;
        }
    }
}

TEST_F(CardSet, OneSeedGivesTheSameFilesTwice) {
    const std::string data = home + "/data";
    writeText(fs::path(data) / "samples.txt", kList);
    for (const char *variant : {"clean", "skew", "upside-down", "colour300"}) {
        const std::string a = home + "/a-" + variant, b = home + "/b-" + variant,
                          c = home + "/c-" + variant;
        for (const std::string &dir : {a, b}) {
            const vqtest::ToolRun run = vqtest::runTool(
                VQ3_MAKECARD,
                {"set", dir, "--data", data, "--count", "2", "--seed", "5", "--variant", variant});
            ASSERT_EQ(run.status, 0) << run.output;
        }
        ASSERT_EQ(vqtest::runTool(VQ3_MAKECARD, {"set", c, "--data", data, "--count", "2", "--seed",
                                                 "6", "--variant", variant})
                      .status,
                  0);
        const std::string image = std::string(variant) == "colour300" ? ".jpg" : ".png";
        for (const char *card : {"card-001", "card-002"}) {
            for (const std::string &ext : {image, std::string(".truth")}) {
                const std::string x = readText(fs::path(a) / (card + ext));
                ASSERT_GT(x.size(), 8u) << variant << " " << card << ext;
                EXPECT_TRUE(x == readText(fs::path(b) / (card + ext))) << variant << card << ext;
            }
        }
        // Another seed draws other numbers.
        EXPECT_NE(readText(fs::path(a) / "card-001.truth"),
                  readText(fs::path(c) / "card-001.truth"));
        // The first card is Japanese, the second Latin.
        EXPECT_EQ(readText(fs::path(a) / "card-001.truth").substr(0, 2), "1\n");
        EXPECT_EQ(readText(fs::path(a) / "card-002.truth").substr(0, 2), "2\n");
    }
    // The card images load with their resolution: 600-dpi grey, 300-dpi colour.
    for (const auto &[file, depth, dpi] : {std::tuple{"/a-clean/card-001.png", 8, 600},
                                           std::tuple{"/a-colour300/card-002.jpg", 24, 300}}) {
        vqtest::Pict p;
        std::string path = home + file;
        p->filename = path.data();
        ASSERT_EQ(LoadImageFileProc(p.get(), 0, 0), VI_OK) << file;
        p->filename = nullptr;
        EXPECT_EQ(p->depth, depth) << file;
        EXPECT_EQ(p->xres, dpi) << file;
        EXPECT_NEAR(p->width, 2150 * dpi / 600, 1) << file;
    }
    // Refusals: no data folder, no sample list, a bad variant.
    EXPECT_EQ(vqtest::runTool(VQ3_MAKECARD, {"set", home + "/x"}).status, 2);
    EXPECT_EQ(vqtest::runTool(VQ3_MAKECARD, {"set", home + "/x", "--data", home}).status, 1);
    EXPECT_EQ(
        vqtest::runTool(VQ3_MAKECARD, {"set", home + "/x", "--data", data, "--variant", "tilt"})
            .status,
        2);
}

// A line too long for its column is set smaller, so the whole text the truth names is on the
// card: here the web address of a long company name, which at its usual size ran off the edge.
TEST_F(CardSet, LongLineIsSetWithinTheCard) {
    const std::string data = home + "/data";
    std::string list = kList;
    list.replace(list.find("Shoji"), 5, "Kokusaihyakkatenkaihatsukogyo");
    writeText(fs::path(data) / "samples.txt", list);
    const std::string dir = home + "/long";
    ASSERT_EQ(vqtest::runTool(VQ3_MAKECARD, {"set", dir, "--data", data, "--count", "2"}).status,
              0);
    for (const char *file : {"/card-001.png", "/card-002.png"}) {
        vqtest::Pict p;
        std::string path = dir + file;
        p->filename = path.data();
        ASSERT_EQ(LoadImageFileProc(p.get(), 0, 0), VI_OK) << file;
        p->filename = nullptr;
        ASSERT_EQ(p->depth, 8);
        // No ink in the last 2 mm of the card (the lines keep 3 mm from its edge).
        const int32_t margin = 2 * p->xres * 10 / 254;
        int ink = 0;
        for (int32_t y = 0; y < p->height; ++y) {
            const unsigned char *row = p->data + static_cast<size_t>(y) * p->cje;
            for (int32_t x = p->width - margin; x < p->width; ++x) ink += row[x] < 128 ? 1 : 0;
        }
        EXPECT_EQ(ink, 0) << file;
    }
}

}  // namespace
