// The item kinds the Chinese road gives the clean cards of vq3-makecard set --lang 3 (both
// scripts) over the ci "_CHN" folder's list, read by vq3-chn card --kinds (language 1: the
// field recognition, the dictionary correction and the item classification): for every item of
// a card's truth file that the road reads verbatim on one line, the characters of its kind are
// exactly the item's text: the address's province 'Q', city and district 'R', street 'S' (item
// number 1), company 'C', title 'D', department 'E', last name 'A' and first name 'B', and the
// postcode 'O', mail 'X' and web address 'Z'. Items the road misreads are counted and printed,
// not checked. Each set is made and read once, on its first use, and its recognised cards are
// shared by the tests of the suite (one program run): reading a card under the sanitizers
// takes seconds.
//
// Every figure here is in-sample: Noto Sans and Serif CJK SC and TC are faces the GB classifier
// set is trained on, and the names, places and words are the folder's own lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "synthetic_images.h"
#include "tool_runs.h"

namespace {

namespace fs = std::filesystem;
using vqtest::runTool;

// One character as vq3-chn card --kinds lists it.
struct Char {
    std::string text; /* the replacement code's character, else the first candidate's */
    char kind;
    int step;
};

// One recognised line: its text as printed and its characters.
struct Line {
    std::string text;
    std::vector<Char> chars;
};

std::string readText(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The lines of a --kinds run after the post-correction's status line.
std::vector<Line> readKinds(const std::string &output) {
    std::vector<Line> lines;
    const size_t start = output.find("PostCorrect_CHN: 1\n");
    if (start == std::string::npos) return lines;
    std::istringstream in(output.substr(start));
    std::string row;
    std::getline(in, row);
    while (std::getline(in, row)) {
        if (row.rfind("field ", 0) == 0) continue;
        if (row.rfind("  ", 0) == 0) {
            if (lines.empty()) continue;
            std::istringstream fields(row);
            std::string ch, word, repl, replChar;
            Char c{};
            fields >> ch >> word >> c.kind >> word >> c.step >> word >> repl >> replChar;
            c.text = repl != "0x0000" ? replChar : ch;
            lines.back().chars.push_back(c);
            continue;
        }
        const size_t digits = row.find_first_not_of("0123456789");
        if (digits > 0 && digits != std::string::npos && row.substr(digits) == " lines") continue;
        lines.push_back({row, {}});
    }
    return lines;
}

// The truth items: number and text.
std::map<int, std::string> readTruth(const fs::path &path) {
    std::map<int, std::string> items;
    std::istringstream in(readText(path));
    std::string row;
    std::getline(in, row); /* the language */
    while (std::getline(in, row)) {
        if (row.empty() || row[0] == '#') continue;
        const size_t tab = row.find('\t');
        if (tab == std::string::npos) continue;
        items[std::stoi(row.substr(0, tab))] = row.substr(tab + 1);
    }
    return items;
}

// The kind each item's characters carry, whether its item number must be 1, and whether the
// tests of one script check it (the postcode, mail and web address have a test of their own).
struct Expected {
    int number;
    const char *name;
    char kind;
    bool firstBlock;
    bool checked;
};
constexpr Expected kItems[] = {
    {103, "province", 'Q', true, true},       {104, "city and district", 'R', true, true},
    {105, "street", 'S', true, true},         {5, "company", 'C', false, true},
    {7, "title", 'D', false, true},           {8, "department", 'E', false, true},
    {1, "last name", 'A', false, true},       {2, "first name", 'B', false, true},
    {102, "postcode", 'O', false, false},     {10, "mail", 'X', false, false},
    {11, "web address", 'Z', false, false},
};

// The text of the card's characters of the kind (those of item number 1 when asked), in
// reading order.
std::string kindText(const std::vector<Line> &lines, char kind, bool firstBlock) {
    std::string out;
    for (const Line &l : lines) {
        for (const Char &c : l.chars) {
            if (c.kind == kind && (!firstBlock || c.step == 1)) out += c.text;
        }
    }
    return out;
}

// Whether one recognised line holds the text (as its characters read it).
bool readVerbatim(const std::vector<Line> &lines, const std::string &text) {
    for (const Line &l : lines) {
        std::string read;
        for (const Char &c : l.chars) read += c.text;
        if (read.find(text) != std::string::npos) return true;
    }
    return false;
}

struct Tally {
    int items = 0, read = 0, right = 0;
};

// One card of a set as the road read it.
struct Card {
    std::string image;
    int status = -1;
    std::string output;
    std::vector<Line> lines;
    std::map<int, std::string> truth;
};

// The cards of the script's set (vq3-makecard set, four cards, seed 32), made and read by
// vq3-chn card --kinds on first use.
const std::vector<Card> &cardsOf(const std::string &script) {
    static std::map<std::string, std::vector<Card>> sets;
    const auto known = sets.find(script);
    if (known != sets.end()) return known->second;
    std::vector<Card> &cards = sets[script];
    const std::string dir = vqtest::scratchPath("chn_card_items_" + script);
    const auto made = runTool(VQ3_MAKECARD, {"set", dir, "--data", DICGEN_CI_FOLDER_CHN, "--count",
                                             "4", "--seed", "32", "--lang", "3", "--script",
                                             script});
    EXPECT_EQ(made.status, 0) << made.output;
    for (int i = 1; i <= 4; ++i) {
        char stem[32];
        std::snprintf(stem, sizeof stem, "/card-%03d", i);
        Card card;
        card.image = dir + stem + ".png";
        const auto run = runTool(VQ3_CHN_PROGRAM, {"card", DICGEN_CI_FOLDER_CHN, card.image, "--kinds"});
        card.status = run.status;
        card.output = run.output;
        card.lines = readKinds(run.output);
        card.truth = readTruth(dir + stem + ".truth");
        cards.push_back(std::move(card));
    }
    return cards;
}

// Checks the items of kItems read verbatim on the script's cards: those marked checked, or with
// all every item; the tallies per item.
std::map<std::string, Tally> checkSet(const std::string &script, bool all = false) {
    std::map<std::string, Tally> tally;
    for (const Card &card : cardsOf(script)) {
        EXPECT_EQ(card.status, 0) << card.image << "\n" << card.output;
        EXPECT_FALSE(card.lines.empty()) << card.image;
        for (const Expected &e : kItems) {
            const auto found = card.truth.find(e.number);
            EXPECT_NE(found, card.truth.end()) << card.image << " item " << e.number;
            if (found == card.truth.end()) continue;
            Tally &t = tally[e.name];
            ++t.items;
            if (!readVerbatim(card.lines, found->second)) continue;
            ++t.read;
            const std::string got = kindText(card.lines, e.kind, e.firstBlock);
            if (e.checked || all) {
                EXPECT_EQ(got, found->second)
                    << card.image << ": " << e.name << " (kind " << e.kind << ")";
            }
            t.right += got == found->second ? 1 : 0;
        }
    }
    return tally;
}

void print(const std::string &script, const std::map<std::string, Tally> &tally) {
    Tally all;
    for (const auto &[name, t] : tally) {
        std::printf("%s %s: %d items, %d read verbatim, %d of them with their kinds\n",
                    script.c_str(), name.c_str(), t.items, t.read, t.right);
        all.items += t.items;
        all.read += t.read;
        all.right += t.right;
    }
    std::printf("%s: %d items, %d read verbatim, %d of them with their kinds\n", script.c_str(),
                all.items, all.read, all.right);
}

TEST(ChineseCardItems, SimplifiedCardsCarryTheirItemKinds) {
    print("simplified", checkSet("simplified"));
}

TEST(ChineseCardItems, TraditionalCardsCarryTheirItemKinds) {
    print("traditional", checkSet("traditional"));
}

// Every item, the postcode, mail and web address with the others, on the cards of both scripts.
TEST(ChineseCardItems, PostcodeMailAndWebAddressCarryExactlyTheirText) {
    print("simplified", checkSet("simplified", true));
    print("traditional", checkSet("traditional", true));
}

}  // namespace
