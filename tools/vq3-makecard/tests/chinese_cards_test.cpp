// Chinese cards: the "_CHN" folder's sample list read and refused, the content of many cards
// (every item printed, every text in code page 936, the two simplified Chinese faces, vertical
// cards in columns of hanzi; the wide layouts and the held-out faces), and vq3-makecard set --lang 3 as a program: one seed gives the
// same images, truth and lines files, each line's box lies on ink of the card.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "card_set.h"
#include "card_test_files.h"
#include "held_out.h"
#include "platform/fonts.h"
#include "platform/text.h"
#include "synthetic_images.h"
#include "tool_runs.h"
#include "vktimgio.h"

namespace {

namespace fs = std::filesystem;
using makecard::CardContent;

// Each Chinese kind has a single training entry, so every card drawn from this list has the family
// name 王 and the postcode 510000 whatever the seed. The set test relies on that when it looks for
// fixed items. The last line is of a Japanese kind, which a Chinese reading passes over without an
// error.
const char kChineseList[] =
    "# a comment\n"
    "chn-family\t王\n"
    "chn-given\t伟\n"
    "chn-company\t华信\n"
    "chn-business\t科技\n"
    "chn-form\t有限公司\n"
    "chn-department\t市场部\n"
    "chn-title\t经理\n"
    "chn-road\t中山\n"
    "chn-syllable\twang\n"
    "chn-address\t广东省\t广州市\t天河区\t510000\t020\n"
    "held-out\tchn-family\t欧阳\n"
    "held-out\tchn-given\t晓明\n"
    "held-out\tchn-company\t恒达\n"
    "held-out\tchn-address\t浙江省\t杭州市\t西湖区\t310000\t0571\n"
    "family\t山田\tやまだ\tYamada\n";

using cardtest::readText;
using cardtest::writeText;

// The fixture adds nothing itself. Its tests build their paths under the inherited `home`, while
// the dash test below writes no files and so is a plain TEST.
class ChineseCards : public vqtest::FreshHomeTest {};

TEST_F(ChineseCards, SampleListReadAndRefused) {
    const fs::path list = fs::path(home) / "samples.txt";
    writeText(list, kChineseList);
    std::string error;
    const auto chinese = makecard::SampleScript::Chinese;
    // The file holds two chn-family lines, one of them marked held-out. A size of 1 below shows
    // that 欧阳 stayed out of the training part.
    const auto training =
        makecard::readSampleList(list.string(), &error, makecard::WordPart::Training, chinese);
    ASSERT_TRUE(training) << error;
    ASSERT_EQ(training->chinese.family.size(), 1u);
    EXPECT_EQ(training->chinese.family[0], "王");
    ASSERT_EQ(training->chinese.addresses.size(), 1u);
    EXPECT_EQ(training->chinese.addresses[0].district, "天河区");
    EXPECT_EQ(training->chinese.addresses[0].areaCode, "020");
    EXPECT_TRUE(training->family.empty()); /* the Japanese kinds are not read */
    // The held-out part holds its own lines and takes the training part's short hand lists.
    const auto heldOut =
        makecard::readSampleList(list.string(), &error, makecard::WordPart::HeldOut, chinese);
    ASSERT_TRUE(heldOut) << error;
    EXPECT_EQ(heldOut->chinese.family.at(0), "欧阳");
    EXPECT_EQ(heldOut->chinese.addresses.at(0).city, "杭州市");
    EXPECT_EQ(heldOut->chinese.titles.at(0), "经理");
    // A Chinese list is no Japanese one.
    EXPECT_FALSE(makecard::readSampleList(list.string(), &error));

    // `line` becomes the second line of the list, and `message` is the piece of the error that
    // must name it.
    struct Case {
        const char *line, *message;
    };
    // In order: a postcode of five digits instead of six, an address without its area code, a
    // title with no text, and a kind that does not exist. The unknown chn- kind is refused,
    // although the plain `family` line of kChineseList is passed over.
    for (const Case &c : {
             Case{"chn-address\t广东省\t广州市\t天河区\t51000\t020\n", ":2: malformed chn-address"},
             Case{"chn-address\t广东省\t广州市\t天河区\t510000\n", ":2: malformed chn-address"},
             Case{"chn-title\t\n", ":2: malformed chn-title"},
             Case{"chn-colour\t红\n", ":2: malformed chn-colour"},
         }) {
        writeText(list, std::string("chn-family\t王\n") + c.line);
        EXPECT_FALSE(makecard::readSampleList(list.string(), &error, makecard::WordPart::Training,
                                              chinese))
            << c.line;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // This list is well formed but incomplete, so the refusal names the missing kind and not a
    // line.
    writeText(list, "chn-family\t王\n");
    EXPECT_FALSE(
        makecard::readSampleList(list.string(), &error, makecard::WordPart::Training, chinese));
    EXPECT_NE(error.find("no chn-given entry"), std::string::npos) << error;
}

// Many cards of the ci "_CHN" folder's list: each item's text is printed on the card, every
// line converts to code page 936, the faces are the simplified Chinese ones, and most cards are
// horizontal while some run in columns of hanzi.
TEST_F(ChineseCards, EveryItemPrintedInCodePage936) {
    std::string error;
    const auto samples =
        makecard::readSampleList(std::string(DICGEN_CI_FOLDER_CHN) + "/samples.txt", &error,
                                 makecard::WordPart::Training, makecard::SampleScript::Chinese);
    ASSERT_TRUE(samples) << error;
    // These floors keep the 200 cards below from being drawn out of a nearly empty list, where the
    // checks would pass on very few different texts.
    EXPECT_GE(samples->chinese.family.size(), 100u);
    EXPECT_GE(samples->chinese.addresses.size(), 40u);
    // One generator with a fixed seed runs through all the cards. Each card continues the draws of
    // the one before, and the count of vertical cards is the same on every run.
    vqtest::Random random(3);
    int vertical = 0;
    const int cards = 200;
    for (int card = 0; card < cards; ++card) {
        const CardContent c = makecard::chineseCard(samples->chinese, random);
        ASSERT_EQ(c.language, 3);
        vertical += c.portrait ? 1 : 0;
        std::string printed;
        for (const auto &line : c.lines) {
            EXPECT_TRUE(line.face == "Noto Sans CJK SC" || line.face == "Noto Serif CJK SC")
                << line.face;
            EXPECT_TRUE(platform::text::encode(line.text, platform::text::CodePage::Gbk))
                << line.text;
            // Being a portrait card is not enough to turn a line: its text of size 2.5 or less
            // still runs horizontally. On a landscape card no line may be vertical.
            EXPECT_EQ(line.vertical, c.portrait && line.size > 2.5) << line.text;
            if (line.vertical) {
                /* Columns hold hanzi only: no mark needs a vertical form. */
                for (const char ch : line.text) {
                    // In UTF-8 each byte of a hanzi has its high bit set and no ASCII byte has, so
                    // a byte-by-byte check finds a digit, Latin letter or ASCII space without
                    // decoding the text.
                    EXPECT_NE(static_cast<unsigned char>(ch) & 0x80, 0) << line.text;
                }
            }
            // Items are held in full-width form, so the printed lines are widened before the
            // search: a printed 510000 is found as ５１００００. The newline keeps an item from matching
            // across the end of one line and the start of the next.
            printed += makecard::fullWidth(line.text) + "\n";
        }
        std::vector<int> numbers;
        for (const auto &item : c.items) {
            numbers.push_back(item.number);
            // An empty text would be found in any string, so the search below proves something
            // only after this check.
            ASSERT_FALSE(item.text.empty()) << card << " " << item.number;
            EXPECT_NE(printed.find(item.text), std::string::npos)
                << card << " " << item.number << " " << item.text;
            EXPECT_TRUE(platform::text::encode(item.text, platform::text::CodePage::Gbk))
                << item.text;
        }
        // Comparing the whole vector fixes the order as well, and catches an item that is missing,
        // doubled or added.
        EXPECT_EQ(numbers, (std::vector<int>{1, 2, 5, 7, 8, 9, 10, 11, 102, 103, 104, 105, 107,
                                             108}));
    }
    // With 200 cards the count must lie from 21 to 99, so both directions are well covered and
    // horizontal cards stay the majority.
    EXPECT_GT(vertical, cards / 10);
    EXPECT_LT(vertical, cards / 2);
}

// Traditional cards are the simplified cards of the same draws in traditional characters, set
// in the TC faces of the same families, every text still in code page 936.
TEST_F(ChineseCards, TraditionalCardsAreTheSameCardsInTraditionalCharacters) {
    std::string error;
    const auto samples =
        makecard::readSampleList(std::string(DICGEN_CI_FOLDER_CHN) + "/samples.txt", &error,
                                 makecard::WordPart::Training, makecard::SampleScript::Chinese);
    ASSERT_TRUE(samples) << error;
    int changedItems = 0;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        // Two generators with one seed give the same sequence. The comparison holds only while
        // chineseCard makes the same draws in the same order for both scripts; one extra draw for
        // one script would shift the texts and places that follow.
        vqtest::Random a(seed), b(seed);
        const CardContent simplified = makecard::chineseCard(samples->chinese, a);
        const CardContent traditional =
            makecard::chineseCard(samples->chinese, b, makecard::ChineseScript::Traditional);
        // The loops below index both cards with one counter, so unequal sizes must end the test
        // here.
        ASSERT_EQ(simplified.lines.size(), traditional.lines.size());
        ASSERT_EQ(simplified.items.size(), traditional.items.size());
        EXPECT_EQ(simplified.portrait, traditional.portrait);
        for (size_t i = 0; i < simplified.lines.size(); ++i) {
            const auto &s = simplified.lines[i], &t = traditional.lines[i];
            // Serif stays serif and sans stays sans. Any face other than the SC serif is expected
            // to become the TC sans.
            EXPECT_EQ(t.face, s.face == "Noto Serif CJK SC" ? "Noto Serif CJK TC" : "Noto Sans CJK TC");
            EXPECT_EQ(t.text, makecard::traditionalForm(s.text));
            EXPECT_TRUE(platform::text::encode(t.text, platform::text::CodePage::Gbk)) << t.text;
            EXPECT_EQ(t.left, s.left);
            EXPECT_EQ(t.top, s.top);
        }
        for (size_t i = 0; i < simplified.items.size(); ++i) {
            const auto &s = simplified.items[i], &t = traditional.items[i];
            EXPECT_EQ(t.number, s.number);
            EXPECT_EQ(t.text, makecard::traditionalForm(s.text));
            EXPECT_TRUE(platform::text::encode(t.text, platform::text::CodePage::Gbk)) << t.text;
            // Adds 1 when the conversion altered the item. Items made of digits or Latin letters
            // come out the same and add nothing.
            changedItems += t.text != s.text;
        }
    }
    // Over 40 seeds this asks for more than one changed item a card on average. Without it, a
    // traditionalForm that returned its input would pass the comparisons above.
    EXPECT_GT(changedItems, 40);
    struct Case {
        const char *simplified, *traditional;
    };
    // Full-width digits, dashes and Latin letters must pass through unchanged, while 电 becomes 電,
    // 广 becomes 廣 and 区 becomes 區.
    for (const Case &c : {Case{"电话：０２０－１２３", "電話：０２０－１２３"},
                          Case{"广州市天河区", "廣州市天河區"},
                          Case{"ｗｗｗ．ｈｅｗａｎｇ．ｃｎ", "ｗｗｗ．ｈｅｗａｎｇ．ｃｎ"}}) {
        EXPECT_EQ(makecard::traditionalForm(c.simplified), c.traditional);
    }
}

// A hyphen between two digits is drawn as the dash given; one beside a letter, at an end or
// between two hyphens stays.
TEST(ChineseNumberDash, OnlyHyphensBetweenDigitsAreReplaced) {
    struct Case {
        const char *text, *drawn;
    };
    // In "1-2-3" the 2 serves as right neighbour of the first hyphen and left neighbour of the
    // second, so both are replaced. In "1--2" each hyphen has a digit on one side only, and both
    // stay.
    for (const Case &c : {Case{"电话：010-65432198", "电话：010一65432198"},
                          Case{"1-2-3", "1一2一3"},
                          Case{"a-1 1-b -1 1-", "a-1 1-b -1 1-"},
                          Case{"1--2", "1--2"}}) {
        EXPECT_EQ(makecard::withNumberDash(c.text, "一"), c.drawn) << c.text;
    }
}

// The wide layouts and the held-out faces: every item printed, every text in code page 936,
// each line on the card in a face of the style's role that has every character of the line,
// every arrangement drawn; the traditional cards in the traditional held-out faces.
TEST_F(ChineseCards, WideLayoutsAndHeldOutFacesPrintEveryItem) {
    std::string error;
    const auto samples =
        makecard::readSampleList(std::string(DICGEN_CI_FOLDER_CHN) + "/samples.txt", &error,
                                 makecard::WordPart::Training, makecard::SampleScript::Chinese);
    ASSERT_TRUE(samples) << error;
    std::map<std::string, std::optional<platform::fonts::Face>> faces;
    // Looks each family up once and keeps the result, an empty one included, so a face that is not
    // installed is not searched for again. The returned reference stays valid while more families
    // are added, because std::map does not move its elements.
    auto faceOf = [&](const std::string &family) -> const std::optional<platform::fonts::Face> & {
        auto found = faces.find(family);
        if (found == faces.end()) {
            found = faces.emplace(family, platform::fonts::Face::fromFamily(family)).first;
        }
        return found->second;
    };
    if (!faceOf("Droid Sans Fallback") || !faceOf("TW-Sung")) {
        GTEST_SKIP() << "the held-out Chinese faces are not installed (scripts/install-deps)";
    }
    vqtest::Random random(17);
    std::set<std::string> arrangements;
    for (int card = 0; card < 120; ++card) {
        // Remainder 0 turns the second flag off, remainder 1 the third, and remainder 2 leaves
        // both on. The script alternates with card % 2, so the pattern repeats every six cards and
        // each of the six pairs of style and script gets 20 of the 120 cards.
        const makecard::CardStyle style{false, card % 3 != 0, card % 3 != 1};
        const auto script = card % 2 == 0 ? makecard::ChineseScript::Simplified
                                          : makecard::ChineseScript::Traditional;
        const CardContent c = makecard::chineseCard(samples->chinese, random, script, style);
        ASSERT_EQ(c.language, 3);
        if (style.wideLayouts) {
            // rfind with position 0 can match only at the start, which makes this a prefix test.
            ASSERT_EQ(c.layoutName.rfind("wide: ", 0), 0u) << c.layoutName;
            // Keeps the name up to its first comma, or the whole name if it has none, so variants
            // of one arrangement count once in the set.
            arrangements.insert(c.layoutName.substr(0, c.layoutName.find(',')));
        }
        const double width = c.portrait ? 55 : 91, height = c.portrait ? 91 : 55;
        std::string printed;
        for (const auto &line : c.lines) {
            SCOPED_TRACE(line.text);
            EXPECT_TRUE(platform::text::encode(line.text, platform::text::CodePage::Gbk));
            EXPECT_EQ(heldout::faceRole(line.face), style.heldOutFonts ? heldout::FaceRole::HeldOut
                                                                       : heldout::FaceRole::Training)
                << line.face;
            EXPECT_GE(line.left, 0);
            EXPECT_GE(line.top, 0);
            // Checks the far edge across the line: the right edge of a column against the card's
            // width, the bottom edge of a horizontal line against its height.
            EXPECT_LE(line.vertical ? line.left + line.size : line.top + line.size, line.vertical ? width : height);
            if (style.heldOutFonts) {
                const auto &face = faceOf(line.face);
                ASSERT_TRUE(face) << line.face;
                const auto units = platform::text::toUtf16(line.text);
                ASSERT_TRUE(units);
                for (const char16_t u : *units) {
                    // The ASCII space and the ideographic space draw no ink, so a face may lack
                    // them.
                    if (u != u' ' && u != u'\u3000') {
                        EXPECT_TRUE(face->hasGlyph(u)) << line.face;
                    }
                }
                // LXGW WenKai is accepted for simplified cards only and Droid Sans Fallback for
                // both scripts. Any other held-out face is accepted for traditional cards only.
                const bool traditionalFace = line.face != "LXGW WenKai";
                const bool simplifiedFace = line.face == "Droid Sans Fallback" || line.face == "LXGW WenKai";
                EXPECT_TRUE(script == makecard::ChineseScript::Traditional ? traditionalFace
                                                                           : simplifiedFace)
                    << line.face;
            }
            printed += makecard::fullWidth(line.text) + "\n";
        }
        // Printed text and item both go through compatibilityForm before the search, so they may
        // differ in forms which that folding makes equal.
        const std::string folded = platform::text::compatibilityForm(printed);
        std::vector<int> numbers;
        for (const auto &item : c.items) {
            numbers.push_back(item.number);
            EXPECT_NE(folded.find(platform::text::compatibilityForm(item.text)), std::string::npos)
                << card << " " << c.layoutName << " item " << item.number << " " << item.text;
            EXPECT_TRUE(platform::text::encode(item.text, platform::text::CodePage::Gbk));
        }
        EXPECT_EQ(numbers, (std::vector<int>{1, 2, 5, 7, 8, 9, 10, 11, 102, 103, 104, 105, 107,
                                             108}));
    }
    // Equality works both ways: it fails if one of the four arrangements is never drawn in the
    // run, and also if a new one appears that is not listed here.
    EXPECT_EQ(arrangements, (std::set<std::string>{"wide: one column", "wide: two columns",
                                                   "wide: name centred", "wide: vertical"}));
}

// Pixel coordinates with all four edges inside the box: the ink loops below run up to and
// including `right` and `bottom`.
struct LineBox {
    int32_t left, top, right, bottom;
    std::string text;
};

// Each line of the file is four numbers, a tab and the text: "10 20 110 40", tab, "王" gives left
// 10, top 20, right 110, bottom 40 and the text 王. Without a tab the whole line is read as numbers
// and the text stays empty.
std::vector<LineBox> readLines(const fs::path &path) {
    std::vector<LineBox> lines;
    std::istringstream in(readText(path));
    for (std::string line; std::getline(in, line);) {
        LineBox b{};
        const size_t tab = line.find('\t');
        std::istringstream(line.substr(0, tab)) >> b.left >> b.top >> b.right >> b.bottom;
        b.text = tab == std::string::npos ? "" : line.substr(tab + 1);
        lines.push_back(b);
    }
    return lines;
}

// The program runs twice with the same arguments except for the output folder, and the files are
// compared byte for byte. The first set is then checked for content, followed by the traditional
// set, the wide set and the refused calls.
TEST_F(ChineseCards, SetWritesTheSameCardsLinesAndTruthForOneSeed) {
    const std::string data = home + "/data_CHN";
    writeText(fs::path(data) / "samples.txt", kChineseList);
    const std::string a = home + "/a", b = home + "/b";
    for (const std::string &dir : {a, b}) {
        const vqtest::ToolRun run = vqtest::runTool(
            VQ3_MAKECARD,
            {"set", dir, "--data", data, "--count", "4", "--seed", "5", "--lang", "3"});
        ASSERT_EQ(run.status, 0) << run.output;
    }
    for (const char *card : {"card-001", "card-002", "card-003", "card-004"}) {
        for (const char *ext : {".png", ".truth", ".lines"}) {
            const std::string x = readText(fs::path(a) / (std::string(card) + ext));
            // readText gives an empty string for a file it cannot open, so two missing files would
            // compare equal. The size check rules that out.
            ASSERT_GT(x.size(), 8u) << card << ext;
            // EXPECT_TRUE on the comparison keeps a failure message short; EXPECT_EQ would print
            // the bytes of both files, images included.
            EXPECT_TRUE(x == readText(fs::path(b) / (std::string(card) + ext))) << card << ext;
        }
        const std::string truth = readText(fs::path(a) / (std::string(card) + ".truth"));
        EXPECT_EQ(truth.substr(0, 2), "3\n");
        // The newline in front and the one behind make this match a whole line, so item 11 or 101
        // cannot be taken for item 1.
        EXPECT_NE(truth.find("\n1\t王\n"), std::string::npos) << truth;
        EXPECT_NE(truth.find("\n102\t５１００００\n"), std::string::npos) << truth;
        // Every line's box lies on the card and holds ink on each of its four sides.
        vqtest::Pict p;
        // `filename` points into this string's buffer, so `path` must live until the image is
        // loaded.
        std::string path = a + "/" + card + ".png";
        p->filename = path.data();
        ASSERT_EQ(LoadImageFileProc(p.get(), 0, 0), VI_OK) << path;
        // `path` is declared after `p` and so destroyed before it. Clearing the pointer keeps `p`
        // from holding the address of a freed buffer.
        p->filename = nullptr;
        const std::vector<LineBox> lines = readLines(fs::path(a) / (std::string(card) + ".lines"));
        ASSERT_GE(lines.size(), 11u) << card;
        for (const LineBox &l : lines) {
            // This must stop the test and not just report, since the loops below use the box as
            // pixel indexes. `right` and `bottom` belong to the box, so they must be strictly less
            // than the width and height.
            ASSERT_TRUE(l.left >= 0 && l.top >= 0 && l.right < p->width && l.bottom < p->height &&
                        l.left <= l.right && l.top <= l.bottom)
                << l.text;
            // Counts the pixels darker than 128 along each edge. One on every side is enough and
            // shows that the box fits tightly: a box one pixel too wide would have an edge without
            // ink.
            int inkLeft = 0, inkRight = 0, inkTop = 0, inkBottom = 0;
            for (int32_t y = l.top; y <= l.bottom; ++y) {
                inkLeft += p.row(y)[l.left] < 128;
                inkRight += p.row(y)[l.right] < 128;
            }
            for (int32_t x = l.left; x <= l.right; ++x) {
                inkTop += p.row(l.top)[x] < 128;
                inkBottom += p.row(l.bottom)[x] < 128;
            }
            EXPECT_TRUE(inkLeft && inkRight && inkTop && inkBottom) << card << " " << l.text;
        }
        // The lines file keeps the text as printed, with its label 邮编：, while the truth file holds
        // the bare number as item 102.
        EXPECT_NE(readText(fs::path(a) / (std::string(card) + ".lines"))
                      .find("\t邮编：５１００００\n"),
                  std::string::npos);
    }
    // The traditional set: the same check of one seed twice, in the TC faces.
    const std::string ta = home + "/ta", tb = home + "/tb";
    for (const std::string &dir : {ta, tb}) {
        const vqtest::ToolRun run =
            vqtest::runTool(VQ3_MAKECARD, {"set", dir, "--data", data, "--count", "2", "--seed",
                                           "5", "--lang", "3", "--script", "traditional"});
        ASSERT_EQ(run.status, 0) << run.output;
    }
    for (const char *file : {"card-001.png", "card-001.truth", "card-002.png", "card-002.lines"}) {
        const std::string x = readText(fs::path(ta) / file);
        EXPECT_TRUE(x == readText(fs::path(tb) / file)) << file;
    }
    const std::string truth = readText(fs::path(ta) / "card-001.truth");
    EXPECT_NE(truth.find("script traditional"), std::string::npos) << truth;
    EXPECT_NE(truth.find("Noto S"), std::string::npos) << truth;
    // Together with the "Noto S" check above, this shows that faces are named in the truth and
    // that none of them is a simplified one.
    EXPECT_EQ(truth.find("CJK SC"), std::string::npos) << truth;
    // The list has 广东省, so the conversion must reach the truth file's items and not just the drawn
    // image.
    EXPECT_NE(truth.find("\n103\t廣東省\n"), std::string::npos) << truth;
    // Wide layouts in held-out faces: written, and the truth says so.
    {
        const vqtest::ToolRun run = vqtest::runTool(
            VQ3_MAKECARD, {"set", home + "/w", "--data", data, "--count", "2", "--seed", "5",
                           "--lang", "3", "--layouts", "wide", "--fonts", "held-out"});
        ASSERT_EQ(run.status, 0) << run.output;
        const std::string wide = readText(fs::path(home) / "w/card-001.truth");
        EXPECT_NE(wide.find("layouts wide, fonts held-out, script simplified"), std::string::npos)
            << wide;
        EXPECT_NE(wide.find("# layout: wide: "), std::string::npos) << wide;
        // The training faces seen in these tests have names starting with Noto, so a single one
        // named in the truth would fail here.
        EXPECT_EQ(wide.find("Noto"), std::string::npos) << wide;
    }
    // No other language, and a script only with language 3.
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"--lang", "2"},
          {"--script", "traditional"},
          {"--lang", "3", "--script", "cursive"}}) {
        std::vector<std::string> run = {"set", home + "/x", "--data", data};
        run.insert(run.end(), args.begin(), args.end());
        // Status 2 stands for arguments that are refused, unlike the 1 expected below for a list
        // that cannot be used. The index is 0 for two arguments and 2 for four, so the message
        // shows an option name and never runs past the end.
        EXPECT_EQ(vqtest::runTool(VQ3_MAKECARD, run).status, 2) << args[2 % args.size()];
    }
    // A Japanese list is refused for Chinese cards (SampleListReadAndRefused: the kind it lacks)
    // and no card is written.
    writeText(fs::path(home) / "jp/samples.txt", "family\t山田\tやまだ\tYamada\n");
    EXPECT_EQ(vqtest::runTool(VQ3_MAKECARD,
                              {"set", home + "/y", "--data", home + "/jp", "--lang", "3"})
                  .status,
              1);
    // The refusal has to come before the first card is written, so a failed run leaves no image
    // that could pass for a result.
    EXPECT_FALSE(fs::exists(fs::path(home) / "y/card-001.png"));
}

}  // namespace
