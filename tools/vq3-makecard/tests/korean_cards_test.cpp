// Korean cards: the "_KRN" folder's lists read through code page 949 and refused, the content
// of many cards (every item printed, every text in code page 949, the faces of the style, the
// address items from the tool's places under the folder's cities, vertical cards in columns
// of Hangul), and vq3-makecard set --lang 4 as a program: one seed gives the same files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "card_drawn.h"
#include "card_set.h"
#include "card_test_files.h"
#include "held_out.h"
#include "platform/text.h"
#include "synthetic_images.h"
#include "tool_runs.h"

namespace {

namespace fs = std::filesystem;
using cardtest::readText;
using cardtest::writeText;
using makecard::CardContent;

std::string cp949(const std::string &utf8) {
    const auto bytes = platform::text::encode(utf8, platform::text::CodePage::Uhc);
    EXPECT_TRUE(bytes) << utf8;
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

/* Whether the UTF-8 text is in KS X 1001 (the engine's codes): ASCII, or two bytes of 0xA1 to
 * 0xFE each in code page 949. */
bool inKsX1001(const std::string &utf8) {
    const auto bytes = platform::text::encode(utf8, platform::text::CodePage::Uhc);
    if (!bytes) return false;
    for (size_t i = 0; i < bytes->size(); ++i) {
        const uint8_t b = (*bytes)[i];
        if (b < 0x80) continue;
        if (i + 1 >= bytes->size() || b < 0xA1 || b == 0xFF || (*bytes)[i + 1] < 0xA1 ||
            (*bytes)[i + 1] == 0xFF) {
            return false;
        }
        ++i;
    }
    return true;
}

/* A small "_KRN" folder: surnames (with a hanja spelling), and cities of two provinces, one
 * city of whose pair (분당구) the list lacks. */
void writeFolder(const fs::path &folder) {
    writeText(folder / "sei_KRN.dic",
              cp949("# sei_KRN.dic: one word a line\n김\n金\n이\n박\n남궁\n최\n정\n강\n조\n윤\n장\n"));
    writeText(folder / "cityName_KRN.dic",
              cp949("# cityName_KRN.dic: one word a line\n서울특별시\n강남구\n마포구\n송파구\n"
                    "경기도\n성남시\n부천시\n"));
}

class KoreanCards : public vqtest::FreshHomeTest {};

TEST_F(KoreanCards, FolderListsReadAndRefused) {
    const fs::path folder = fs::path(home) / "data_KRN";
    writeFolder(folder);
    std::string error;
    const auto training = makecard::readKoreanSamples(folder.string(), &error);
    ASSERT_TRUE(training) << error;
    const auto heldOut =
        makecard::readKoreanSamples(folder.string(), &error, makecard::WordPart::HeldOut);
    ASSERT_TRUE(heldOut) << error;
    // Hangul surnames only, each in the part its hash gives (or the whole list, for a part the
    // hash leaves empty).
    std::set<std::string> family(training->family.begin(), training->family.end());
    family.insert(heldOut->family.begin(), heldOut->family.end());
    EXPECT_EQ(family, (std::set<std::string>{"김", "이", "박", "남궁", "최", "정", "강", "조",
                                             "윤", "장"}));
    const size_t held = static_cast<size_t>(
        std::count_if(family.begin(), family.end(), [](const std::string &n) {
            return heldout::isHeldOutEntry(n);
        }));
    EXPECT_EQ(heldOut->family.size(), held == 0 ? family.size() : held);
    EXPECT_EQ(training->family.size(), held == family.size() ? held : family.size() - held);
    if (held > 0 && held < family.size()) {
        for (const std::string &n : heldOut->family) EXPECT_TRUE(heldout::isHeldOutEntry(n)) << n;
        for (const std::string &n : training->family) EXPECT_FALSE(heldout::isHeldOutEntry(n)) << n;
    }
    // The places: the tool's cities whose every part the folder holds, under their provinces.
    std::set<std::string> places;
    for (const auto *part : {&*training, &*heldOut}) {
        for (const makecard::KoreanPlace &p : part->places) places.insert(p.province + " " + p.city);
    }
    EXPECT_EQ(places, (std::set<std::string>{"서울특별시 강남구", "서울특별시 마포구",
                                             "서울특별시 송파구", "경기도 부천시"}));
    for (const makecard::KoreanPlace &p : training->places) {
        EXPECT_EQ(p.areaCode, p.province == "경기도" ? "031" : "02");
    }
    EXPECT_FALSE(training->given.empty());
    EXPECT_FALSE(heldOut->dongs.empty());

    struct Case {
        const char *file;
        std::string bytes;
        const char *message;
    };
    for (const Case &c : {
             Case{"sei_KRN.dic", "", "sei_KRN.dic: cannot be read"},
             Case{"sei_KRN.dic", "\xFF\xFE\n", "sei_KRN.dic:1: not a code page 949 word"},
             Case{"sei_KRN.dic", cp949("#\n金\n朴\n"), "no Hangul surname"},
             Case{"cityName_KRN.dic", cp949("강남구\n경기도\n분당구\n"), "none of the cities"},
         }) {
        writeFolder(folder);
        if (c.bytes.empty()) {
            fs::remove(folder / c.file);
        } else {
            writeText(folder / c.file, c.bytes);
        }
        EXPECT_FALSE(makecard::readKoreanSamples(folder.string(), &error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// Many cards of the ci "_KRN" folder in every style: each item's text is printed on the card,
// every line is in KS X 1001, the faces are the style's, the items are the Korean
// ones (the building only where printed), the full name joins the two names and the address
// items come from the folder's cities.
TEST_F(KoreanCards, EveryItemPrintedInCodePage949) {
    std::string error;
    const std::string folder = DICGEN_CI_FOLDER_KRN;
    const auto cities = readText(fs::path(folder) / "cityName_KRN.dic");
    ASSERT_FALSE(cities.empty());
    const std::string citiesUtf8 =
        platform::text::decode(reinterpret_cast<const uint8_t *>(cities.data()), cities.size(),
                               platform::text::CodePage::Uhc)
            .value_or("");
    std::map<bool, makecard::KoreanSamples> parts;
    for (const bool held : {false, true}) {
        const auto s = makecard::readKoreanSamples(
            folder, &error, held ? makecard::WordPart::HeldOut : makecard::WordPart::Training);
        ASSERT_TRUE(s) << error;
        EXPECT_GE(s->family.size(), held ? 10u : 50u);
        EXPECT_GE(s->places.size(), held ? 5u : 30u);
        parts[held] = *s;
    }
    vqtest::Random random(7);
    std::set<std::string> layouts;
    int buildings = 0;
    const int cards = 240;
    for (int card = 0; card < cards; ++card) {
        const makecard::CardStyle style{card % 4 == 1, card % 4 == 2, card % 4 == 3};
        const bool vertical = card % 5 == 4;
        const CardContent c =
            makecard::koreanCard(parts[style.heldOutWords], random, style, vertical);
        SCOPED_TRACE(std::to_string(card) + " " + c.layoutName);
        ASSERT_EQ(c.language, 4);
        EXPECT_EQ(c.portrait, vertical);
        layouts.insert(c.layoutName.substr(0, c.layoutName.find(',')));
        std::string printed;
        for (const auto &line : c.lines) {
            SCOPED_TRACE(line.text);
            EXPECT_TRUE(inKsX1001(line.text));
            EXPECT_EQ(heldout::faceRole(line.face), style.heldOutFonts ? heldout::FaceRole::HeldOut
                                                                       : heldout::FaceRole::Training);
            if (!style.heldOutFonts) {
                EXPECT_TRUE(line.face == "Noto Sans CJK KR" || line.face == "Noto Serif CJK KR");
            }
            EXPECT_EQ(line.vertical, vertical && line.size > 2.5);
            if (line.vertical) {
                /* Columns hold Hangul and spaces: no mark needs a vertical form. */
                for (const char ch : line.text) EXPECT_TRUE(ch == ' ' || (ch & 0x80) != 0);
            }
            printed += makecard::fullWidth(makecard::koreanItemText(line.text)) + "\n";
        }
        std::map<int, std::string> items;
        std::vector<int> numbers;
        for (const auto &item : c.items) {
            numbers.push_back(item.number);
            items[item.number] = item.text;
            ASSERT_FALSE(item.text.empty()) << item.number;
            EXPECT_TRUE(inKsX1001(item.text)) << item.text;
            if (item.number != 1001) {
                EXPECT_NE(printed.find(item.text), std::string::npos)
                    << item.number << " " << item.text;
            }
        }
        const bool building = items.count(106) > 0;
        buildings += building;
        std::vector<int> expected = {1, 2, 5, 7, 8, 9, 10, 11, 102, 103, 104, 105};
        if (building) expected.push_back(106);
        expected.insert(expected.end(), {107, 108, 1001});
        EXPECT_EQ(numbers, expected);
        EXPECT_EQ(items[1001], items[1] + items[2]);
        EXPECT_NE(printed.find(items[1] + items[2]), std::string::npos);
        EXPECT_NE(citiesUtf8.find("\n" + items[103] + "\n"), std::string::npos) << items[103];
        /* The item starts with a city of the folder (Hangul syllables are three bytes). */
        bool cityFirst = false;
        for (size_t n = 6; n < items[104].size() && !cityFirst; n += 3) {
            cityFirst = citiesUtf8.find("\n" + items[104].substr(0, n) + "\n") != std::string::npos;
        }
        EXPECT_TRUE(cityFirst) << items[104];
        EXPECT_EQ(items[102].size(), 15u) << items[102]; /* five full-width digits */
        EXPECT_NE(items[10].find("＠"), std::string::npos) << items[10];
        /* Word gaps of Hangul are not in the items: the reader gives such words joined. */
        for (const int n : {5, 104, 106}) {
            if (items.count(n) != 0) {
                EXPECT_EQ(items[n].find("\u3000"), std::string::npos) << n;
            }
        }
    }
    EXPECT_GT(buildings, cards / 4);
    EXPECT_LT(buildings, 3 * cards / 4);
    EXPECT_EQ(layouts, (std::set<std::string>{"horizontal: one column",
                                              "vertical: company", "wide: one column",
                                              "wide: two columns", "wide: name centred"}));
}

TEST_F(KoreanCards, SetWritesTheSameCardsForOneSeed) {
    const std::string data = home + "/data_KRN";
    writeFolder(data);
    for (const char *variant : {"clean", "vertical"}) {
        const std::string a = home + "/a-" + variant, b = home + "/b-" + variant;
        for (const std::string &dir : {a, b}) {
            const vqtest::ToolRun run =
                vqtest::runTool(VQ3_MAKECARD, {"set", dir, "--data", data, "--count", "3",
                                               "--seed", "5", "--lang", "4", "--variant", variant});
            ASSERT_EQ(run.status, 0) << run.output;
        }
        for (const char *card : {"card-001", "card-002", "card-003"}) {
            for (const char *ext : {".png", ".truth", ".lines"}) {
                const std::string x = readText(fs::path(a) / (std::string(card) + ext));
                ASSERT_GT(x.size(), 8u) << card << ext;
                EXPECT_TRUE(x == readText(fs::path(b) / (std::string(card) + ext))) << card << ext;
            }
            const std::string truth = readText(fs::path(a) / (std::string(card) + ".truth"));
            EXPECT_EQ(truth.substr(0, 2), "4\n");
            EXPECT_NE(truth.find(std::string("# variant: ") + variant), std::string::npos) << truth;
            EXPECT_NE(truth.find("\n1001\t"), std::string::npos) << truth;
        }
    }
    // The vertical variant is Korean only; a folder without the lists writes no card.
    EXPECT_EQ(vqtest::runTool(VQ3_MAKECARD, {"set", home + "/x", "--data", data, "--variant",
                                             "vertical"})
                  .status,
              2);
    EXPECT_EQ(vqtest::runTool(VQ3_MAKECARD,
                              {"set", home + "/y", "--data", home + "/nothing", "--lang", "4"})
                  .status,
              1);
    EXPECT_FALSE(fs::exists(fs::path(home) / "y/card-001.png"));
}

}  // namespace

// The reader joins Hangul words and marks Latin word gaps: item texts keep a space only
// between two Latin letters or digits.
TEST(KoreanCardItems, WordSpacesKeptOnlyBetweenLatinLettersOrDigits) {
    const struct {
        const char *printed, *item;
    } cases[] = {
        {"성남시 분당구 정자동", "성남시분당구정자동"},
        {"금강타워 9층", "금강타워9층"},
        {"(주) 한빛테크", "(주)한빛테크"},
        {"SOVIX Co 주식회사", "SOVIX Co주식회사"},
        {"Room 12 A", "Room 12 A"},
        {" 앞뒤 ", "앞뒤"},
    };
    for (const auto &c : cases) EXPECT_EQ(makecard::koreanItemText(c.printed), c.item) << c.printed;
}
