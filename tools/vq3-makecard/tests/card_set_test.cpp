// Card sets with known field texts: the sample list, its parts and its refusals, the content of
// the two layouts, today's and the wide ones, every truth text in code page 932, the in-sample
// cards free of held-out words, and vq3-makecard set as a program: one seed gives the same
// files twice, for every variant, words, layouts, fonts and condition.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "card_set.h"
#include "card_test_files.h"
#include "held_out.h"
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
    "latin-title\tManager\n"
    "latin-department\tSales Department\n"
    "address\t東京都\t千代田区\t丸の内\t1000005\tTokyo\tChiyoda-ku\tMarunouchi\n"
    "held-out\tfamily\t井上\tいのうえ\tInoue\n"
    "held-out\tgiven\t花子\tはなこ\tHanako\n"
    "held-out\tcompany\t大阪\tおおさか\tOsaka\n"
    "held-out\tbusiness\t物産\tぶっさん\tBussan\n"
    "held-out\tlatin-title\tSales Manager\n"
    "held-out\tlatin-department\tStrategy Office\n"
    "held-out\taddress\t東京都\t港区\t芝\t1050014\tTokyo\tMinato-ku\tShiba\n";

using cardtest::readText;
using cardtest::writeText;

class CardSet : public vqtest::FreshHomeTest {};

// Both parts of the ci data folder's list.
std::pair<std::optional<makecard::SampleList>, std::optional<makecard::SampleList>>
dataFolderLists() {
    std::string error;
    const std::string list = std::string(DICGEN_CI_FOLDER) + "/samples.txt";
    auto training = makecard::readSampleList(list, &error);
    EXPECT_TRUE(training) << error;
    auto heldOut = makecard::readSampleList(list, &error, makecard::WordPart::HeldOut);
    EXPECT_TRUE(heldOut) << error;
    return {std::move(training), std::move(heldOut)};
}

TEST_F(CardSet, SampleListReadAndRefused) {
    const fs::path list = fs::path(home) / "samples.txt";
    writeText(list, kList);
    std::string error;
    const auto samples = makecard::readSampleList(list.string(), &error);
    ASSERT_TRUE(samples) << error;
    EXPECT_EQ(samples->family.at(0).reading, "やまだ");
    EXPECT_EQ(samples->addresses.at(0).latinMunicipality, "Chiyoda-ku");
    // Each part holds only its own lines; the held-out part takes the training forms,
    // departments and titles, of which the list has no held-out ones.
    ASSERT_EQ(samples->family.size(), 1u);
    ASSERT_EQ(samples->latinTitles.size(), 1u);
    const auto heldOut =
        makecard::readSampleList(list.string(), &error, makecard::WordPart::HeldOut);
    ASSERT_TRUE(heldOut) << error;
    ASSERT_EQ(heldOut->family.size(), 1u);
    EXPECT_EQ(heldOut->family[0].name, "井上");
    EXPECT_EQ(heldOut->latinDepartments.at(0), "Strategy Office");
    EXPECT_EQ(heldOut->addresses.at(0).town, "芝");
    EXPECT_EQ(heldOut->forms.at(0), "株式会社");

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
    // A kind the cards need and the list lacks, in either part; a missing file.
    writeText(list, "family\t山田\tやまだ\tYamada\n");
    EXPECT_FALSE(makecard::readSampleList(list.string(), &error));
    EXPECT_NE(error.find("no given entry"), std::string::npos) << error;
    writeText(list, std::string(kList).substr(0, std::string(kList).find("held-out\tgiven")));
    EXPECT_TRUE(makecard::readSampleList(list.string(), &error)) << error;
    EXPECT_FALSE(makecard::readSampleList(list.string(), &error, makecard::WordPart::HeldOut));
    EXPECT_NE(error.find("no held-out given entry"), std::string::npos) << error;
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

// One kind of card set: the option that makes it, its image file, a text of its truth's lines
// that tell how it was made, and the depth and resolution of its images.
struct Kind {
    const char *name, *option, *value, *image, *made;
    int depth, dpi;
};

// A kind prints as its name (the test's listing shows it).
void PrintTo(const Kind &kind, std::ostream *out) {
    *out << kind.name;
}

class CardSetKinds : public CardSet, public ::testing::WithParamInterface<Kind> {};

TEST_P(CardSetKinds, OneSeedGivesTheSameFilesTwice) {
    const Kind &k = GetParam();
    const std::string data = home + "/data";
    writeText(fs::path(data) / "samples.txt", kList);
    const std::string a = home + "/a", b = home + "/b", c = home + "/c";
    for (const std::string &dir : {a, b}) {
        const vqtest::ToolRun run = vqtest::runTool(
            VQ3_MAKECARD,
            {"set", dir, "--data", data, "--count", "2", "--seed", "5", k.option, k.value});
        ASSERT_EQ(run.status, 0) << run.output;
    }
    ASSERT_EQ(vqtest::runTool(VQ3_MAKECARD, {"set", c, "--data", data, "--count", "1", "--seed",
                                             "6", k.option, k.value})
                  .status,
              0);
    for (const char *card : {"card-001", "card-002"}) {
        for (const std::string &ext : {std::string(k.image), std::string(".truth")}) {
            const std::string x = readText(fs::path(a) / (card + ext));
            ASSERT_GT(x.size(), 8u) << card << ext;
            EXPECT_TRUE(x == readText(fs::path(b) / (card + ext))) << card << ext;
        }
    }
    // Another seed draws other numbers.
    EXPECT_NE(readText(fs::path(a) / "card-001.truth"), readText(fs::path(c) / "card-001.truth"));
    // The first card is Japanese, the second Latin; the truth tells how each was made.
    const std::string first = readText(fs::path(a) / "card-001.truth");
    EXPECT_EQ(first.substr(0, 2), "1\n");
    EXPECT_EQ(readText(fs::path(a) / "card-002.truth").substr(0, 2), "2\n");
    EXPECT_NE(first.find(k.made), std::string::npos) << first;
    EXPECT_NE(first.find("\n# fonts: "), std::string::npos) << first;
    // The card images load with their resolution; a condition's card lies on a margin of
    // background (and turned when the plan turns it).
    for (const char *card : {"/card-001", "/card-002"}) {
        vqtest::Pict p;
        std::string path = a + card + k.image;
        p->filename = path.data();
        ASSERT_EQ(LoadImageFileProc(p.get(), 0, 0), VI_OK) << path;
        p->filename = nullptr;
        EXPECT_EQ(p->depth, k.depth) << path;
        EXPECT_EQ(p->xres, k.dpi) << path;
        const int32_t longer = std::max(p->width, p->height);
        if (std::string(k.option) == "--conditions") {
            EXPECT_GT(longer, 2150 * k.dpi / 600) << path;
        } else {
            EXPECT_NEAR(longer, 2150 * k.dpi / 600, 1) << path;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, CardSetKinds,
    ::testing::Values(
        Kind{"Clean", "--variant", "clean", ".png", "# variant: clean, words training", 8, 600},
        Kind{"Skew", "--variant", "skew", ".png", "# variant: skew", 8, 600},
        Kind{"UpsideDown", "--variant", "upside-down", ".png", "# variant: upside-down", 8, 600},
        Kind{"Colour300", "--variant", "colour300", ".jpg", "# variant: colour300", 24, 300},
        Kind{"HeldOutWords", "--words", "held-out", ".png", "words held-out", 8, 600},
        Kind{"WideLayouts", "--layouts", "wide", ".png", "layouts wide", 8, 600},
        Kind{"HeldOutFonts", "--fonts", "held-out", ".png", "fonts held-out", 8, 600},
        Kind{"Camera", "--conditions", "camera", ".jpg", "# conditions: camera: 300 dpi", 24, 300},
        Kind{"Scan300", "--conditions", "scan300", ".jpg", "# conditions: scan300: 300", 24, 300},
        Kind{"Degraded", "--conditions", "degraded", ".jpg", "# conditions: degraded: 300", 24,
             300}),
    [](const ::testing::TestParamInfo<Kind> &info) { return std::string(info.param.name); });

TEST_F(CardSet, RefusedOptions) {
    const std::string data = home + "/data";
    writeText(fs::path(data) / "samples.txt", kList);
    // No data folder, no sample list, a bad value, a condition on another variant.
    EXPECT_EQ(vqtest::runTool(VQ3_MAKECARD, {"set", home + "/x"}).status, 2);
    EXPECT_EQ(vqtest::runTool(VQ3_MAKECARD, {"set", home + "/x", "--data", home}).status, 1);
    for (const std::vector<std::string> &args : {std::vector<std::string>{"--variant", "tilt"},
                                                 {"--words", "all"},
                                                 {"--layouts", "x"},
                                                 {"--fonts", "noto"},
                                                 {"--conditions", "fog"},
                                                 {"--conditions", "camera", "--variant", "skew"}}) {
        std::vector<std::string> run = {"set", home + "/x", "--data", data};
        run.insert(run.end(), args.begin(), args.end());
        EXPECT_EQ(vqtest::runTool(VQ3_MAKECARD, run).status, 2) << args[0];
    }
}

// The wide layouts: every item the truth names is printed, every line lies on the card, and
// the faces are those of the style (the held-out faces never the reserved ones).
TEST_F(CardSet, WideLayoutsPrintEveryItemOnTheCard) {
    const auto [training, heldOut] = dataFolderLists();
    ASSERT_TRUE(training && heldOut);
    vqtest::Random random(11);
    std::set<std::string> layouts;
    for (int card = 0; card < 240; ++card) {
        const makecard::CardStyle style{card % 3 == 0, true, card % 4 < 2};
        const Layout layout = card % 2 == 0 ? Layout::Japanese : Layout::Latin;
        const CardContent c = makecard::makeCardContent(style.heldOutWords ? *heldOut : *training,
                                                        layout, style, random);
        layouts.insert(c.layoutName.substr(0, c.layoutName.find(',')));
        ASSERT_EQ(c.layoutName.rfind("wide: ", 0), 0u) << c.layoutName;
        std::string printed;
        const double width = c.portrait ? 55 : 91, height = c.portrait ? 91 : 55;
        for (const auto &line : c.lines) {
            printed += line.text + "\n";
            EXPECT_GE(line.left, 0) << line.text;
            EXPECT_GE(line.top, 0) << line.text;
            if (line.vertical) {
                EXPECT_LE(line.left + line.size, width) << line.text;
            } else {
                EXPECT_LE(line.top + line.size, height - 1) << card << " " << line.text;
                EXPECT_LT(line.left, width - 10) << line.text;
            }
            const heldout::FaceRole role = heldout::faceRole(line.face);
            EXPECT_EQ(role,
                      style.heldOutFonts ? heldout::FaceRole::HeldOut : heldout::FaceRole::Training)
                << line.face;
        }
        const std::string folded = platform::text::compatibilityForm(printed);
        for (const auto &item : c.items) {
            EXPECT_NE(folded.find(platform::text::compatibilityForm(item.text)), std::string::npos)
                << card << " " << c.layoutName << " item " << item.number << " " << item.text;
            EXPECT_TRUE(platform::text::encode(item.text, platform::text::CodePage::ShiftJis))
                << item.text;
        }
    }
    // Every arrangement is drawn.
    EXPECT_EQ(layouts, (std::set<std::string>{"wide: one column", "wide: two columns",
                                              "wide: name centred", "wide: vertical"}));
}

// The in-sample cards hold no held-out word: the training part of the data folder's list holds
// no entry the hash puts in the held-out part (it is what any card-tuned table is made from),
// and no card drawn from it, in any layout, prints a held-out name, title, department or town;
// the held-out cards print held-out names.
TEST_F(CardSet, InSampleCardsHoldNoHeldOutWord) {
    const auto [training, heldOut] = dataFolderLists();
    ASSERT_TRUE(training && heldOut);
    std::set<std::string> heldOutWords;
    for (const auto &n : heldOut->family) heldOutWords.insert(n.name);
    for (const auto &n : heldOut->given) heldOutWords.insert(n.name);
    for (const auto &a : heldOut->addresses) heldOutWords.insert(a.municipality + a.town);
    for (const auto *words : {&heldOut->latinTitles, &heldOut->latinDepartments}) {
        heldOutWords.insert(words->begin(), words->end());
    }
    for (const std::string &w : heldOutWords) EXPECT_TRUE(heldout::isHeldOutEntry(w)) << w;
    auto trainingKeys = [&] {
        std::vector<std::string> keys;
        for (const auto &n : training->family) keys.push_back(n.name);
        for (const auto &n : training->given) keys.push_back(n.name);
        for (const auto &w : training->company) keys.push_back(w.word);
        for (const auto &w : training->business) keys.push_back(w.word);
        for (const auto *words : {&training->forms, &training->departments, &training->titles,
                                  &training->latinTitles, &training->latinDepartments}) {
            keys.insert(keys.end(), words->begin(), words->end());
        }
        for (const auto &a : training->addresses) keys.push_back(a.municipality + a.town);
        return keys;
    }();
    ASSERT_GT(trainingKeys.size(), 500u);
    for (const std::string &key : trainingKeys) EXPECT_FALSE(heldout::isHeldOutEntry(key)) << key;

    vqtest::Random random(5);
    for (int card = 0; card < 300; ++card) {
        const makecard::CardStyle style{false, card % 2 == 0, false};
        const CardContent c = makecard::makeCardContent(
            *training, card % 4 < 2 ? Layout::Japanese : Layout::Latin, style, random);
        std::map<int, std::string> items;
        for (const auto &item : c.items) items[item.number] = item.text;
        for (int number : {1, 2, 7, 8, 104}) {
            EXPECT_FALSE(heldOutWords.count(items[number])) << card << " " << items[number];
        }
    }
    for (int card = 0; card < 40; ++card) {
        const CardContent c = makecard::makeCardContent(
            *heldOut, Layout::Japanese, makecard::CardStyle{true, false, false}, random);
        EXPECT_TRUE(heldOutWords.count(c.items.at(0).text)) << c.items.at(0).text;
        EXPECT_TRUE(heldOutWords.count(c.items.at(1).text)) << c.items.at(1).text;
    }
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
