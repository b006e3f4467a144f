/*
 * Turns lists of candidate strings into a card description, has the card parsed and copied into
 * selection items, and sets up the entries that the line rules write to. The description is built
 * first, because the card is constructed from it, and the items and entries then follow from the
 * parsed card. Two further functions write small dictionaries to a new folder and start the
 * selection library on them, so they must run before rules that look words up.
 */
#include "line_fixtures.h"

#include <algorithm>
#include <sstream>

#include "char_tests.h"
#include "dictionary_fixtures.h"
#include "select_context.h"
#include "wqselect9.h"

namespace wqtest {

std::vector<CharSpec> plain(const std::string &utf8Text) {
    std::vector<CharSpec> out;
    for (size_t i = 0; i < utf8Text.size();) {
        const unsigned char b = static_cast<unsigned char>(utf8Text[i]);
        // The lead byte gives the length: Ｔ is EF BC B4 in UTF-8, so 0xEF yields 3 and the loop
        // moves on to the next lead byte. Input must be well-formed, as continuation bytes are not
        // checked.
        const size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        out.push_back(utf8Text.substr(i, len));
        i += len;
    }
    return out;
}

std::string RuleLines::describe(const std::vector<std::vector<CharSpec>> &lines, bool vertical) {
    std::ostringstream d;
    d << "card 2000 2000\n";
    d << "field 10 10 1990 1990 dir=" << (vertical ? "v" : "h") << "\n";
    int top = 10;
    for (const auto &chars : lines) {
        d << "line 10 " << top << " 1990 " << top + 30 << "\n";
        int left = 10;
        for (const CharSpec &c : chars) {
            d << "char " << left << " " << top << " " << left + 3 << " " << top + 30;
            std::istringstream cands(c);
            std::string cand;
            bool first = true;
            while (cands >> cand) {
                // A candidate without a distance gets 100 if first and 120 otherwise, which keeps
                // it within the near limit of 140 that the constructor derives from 100.
                if (cand.find(':') == std::string::npos) cand += first ? ":100" : ":120";
                d << " " << cand;
                first = false;
            }
            d << " kind=7\n";
            left += 3;
        }
        top += 40;
    }
    return d.str();
}

RuleLines::RuleLines(const std::vector<std::vector<CharSpec>> &lines, bool vertical)
    : card_(describe(lines, vertical)) {
    // Either early return leaves ok_ false and entries_ empty, so callers must check ok() before
    // using a line.
    if (!card_.ok()) return;
    if (wqs::buildSelItems(card_.fields(), &items_, &count_) != 1) return;
    entries_.resize(static_cast<size_t>(count_));
    for (int i = 0; i < count_; ++i) {
        // The near candidates: those within 1.4 times the best distance.
        wqs::SEL_LINE *l = items_[i].line;
        for (int c = 0; c < l->count; ++c) {
            wqs::SEL_CHAR &ch = l->chars[c];
            int near = 0;
            if (ch.candCount > 0) {
                // Integer arithmetic: a best distance of 100 gives 140, so 110 counts as near and
                // 150 does not. Counting stops at the first candidate beyond the limit, which
                // relies on best-first order.
                const int limit = ch.cand[0].dist * 14 / 10;
                while (near < ch.candCount && ch.cand[near].dist <= limit) ++near;
            }
            ch.nearCount = static_cast<uint8_t>(near);
        }
        reset(i);
    }
    ok_ = true;
}

void RuleLines::reset(int i) {
    auto &e = entries_[static_cast<size_t>(i)];
    const wqs::SEL_LINE *l = items_[i].line;
    // Leaves at least one spare entry after the last character, however long the line is.
    e.assign(static_cast<size_t>(std::max(wqs::kMaxLineEntries, l->count + 1)), wqs::SEL_ENTRY{});
    for (int c = 0; c < l->count; ++c) {
        e[static_cast<size_t>(c)] = {' ', 0, {'\x81', '\x40'}, 0};
        // A character whose best candidate is the full-width space (0x8140) starts as a fixed 'L';
        // the others start undecided, with kind ' '.
        if (l->chars[c].cand[0].code == 0x8140) {
            e[static_cast<size_t>(c)].kind = 'L';
            e[static_cast<size_t>(c)].fixed = 1;
        }
    }
}

RuleLines::~RuleLines() {
    if (items_ != nullptr) wqs::freeSelItems(items_, count_);
}

std::string RuleLines::kinds(int i, int n) const {
    const auto &e = entries_[static_cast<size_t>(i)];
    if (n < 0) n = items_[i].line->count;
    std::string out;
    for (int c = 0; c < n; ++c) out += e[static_cast<size_t>(c)].kind;
    return out;
}

std::string RuleLines::codes(int i, int from, int to) const {
    const auto &e = entries_[static_cast<size_t>(i)];
    std::string s;
    // Each entry adds its two code bytes; a zero byte among them would end the converted text
    // early.
    for (int c = from; c < to; ++c) s.append(e[static_cast<size_t>(c)].code, 2);
    return utf8(s.c_str());
}

bool startWithWords(const std::string &folderName, const std::vector<Word> &words,
                    const std::vector<Reading> &readings) {
    const std::string folder = newFolder(folderName);
    writeFile(folder + "/words.dic", wordDictionary(words, {wqdic::Layout::Long}));
    writeFile(folder + "/ruby.dic", readingDictionary(readings));
    writeFile(folder + "/zip.dic", postcodeDictionary({{1, 100000012}}));
    const bool started =
        InitWQselectLibrary(folder.c_str(), newFolder(folderName + "-user").c_str()) == 1;
    // Clears what an earlier test left in the card and line state, even when starting failed.
    wqs::resetCardState();
    wqs::resetLineState();
    return started;
}

bool startWithAddresses(const std::string &folderName) {
    const std::string folder = newFolder(folderName);
    // Each record names its parent's number before its own: 芝 is 130101 under 1301 (港区), which is
    // under 13 (東京都).
    writeFile(folder + "/words.dic", wordDictionary(
                                         {
                                             {"東京都", '0', 0, 13},
                                             {"神奈川県", '0', 0, 14},
                                             {"港区", '1', 13, 1301},
                                             {"横浜市", '1', 14, 1401},
                                             {"芝", '2', 1301, 130101},
                                             {"本郷", '2', 1401, 140102},
                                         },
                                         {wqdic::Layout::Long}));
    writeFile(folder + "/ruby.dic", readingDictionary({{"山", '0', "やま"}}));
    writeFile(folder + "/zip.dic", postcodeDictionary({{130101, 301050011}, {140102, 302470001}}));
    const bool started =
        InitWQselectLibrary(folder.c_str(), newFolder(folderName + "-user").c_str()) == 1;
    wqs::resetCardState();
    wqs::resetLineState();
    return started;
}

}  // namespace wqtest
