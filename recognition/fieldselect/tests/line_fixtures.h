// Lines of a described card for the per-line rule tests: each character a list of candidates,
// the card built by the card builder, copied with buildSelItems, and entries initialised as
// the per-line classification does before its rules run.
#ifndef WQS_TESTS_LINE_FIXTURES_H
#define WQS_TESTS_LINE_FIXTURES_H

#include <string>
#include <vector>

#include "described_cards.h"
#include "dictionary_fixtures.h"
#include "sel_records.h"

namespace wqtest {

// One character: its candidates, best first, as "Ｔ" or "ニ:100 （:120" (UTF-8, distance).
using CharSpec = std::string;

// A line written one candidate per character: "ＴＥＬ０３" is five characters.
std::vector<CharSpec> plain(const std::string &utf8Text);

class RuleLines {
public:
    // lines: the card's lines, each its characters; vertical: the field's direction.
    explicit RuleLines(const std::vector<std::vector<CharSpec>> &lines, bool vertical = false);
    ~RuleLines();
    RuleLines(const RuleLines &) = delete;
    RuleLines &operator=(const RuleLines &) = delete;

    bool ok() const { return ok_; }
    const std::string &error() const { return card_.error(); }
    int count() const { return count_; }
    wqs::SEL_LINE *line(int i) const { return items_[i].line; }
    int size(int i) const { return items_[i].line->count; }
    // The line's entries, initialised as before the rules (500 of them).
    wqs::SEL_ENTRY *entries(int i) { return entries_[static_cast<size_t>(i)].data(); }
    // The kinds of the first n entries (all when negative) as a string.
    std::string kinds(int i, int n = -1) const;
    // The codes of entries from..to-1 as UTF-8.
    std::string codes(int i, int from, int to) const;
    void reset(int i);

private:
    static std::string describe(const std::vector<std::vector<CharSpec>> &lines, bool vertical);
    vqtest::DescribedCard card_;
    wqs::SEL_ITEM *items_ = nullptr;
    int count_ = 0;
    bool ok_ = false;
    std::vector<std::vector<wqs::SEL_ENTRY>> entries_;
};

// Starts field selection on a data folder of its own whose "words.dic" holds the words, its
// "ruby.dic" the readings (by default one record) and its "zip.dic" one record; the card and
// line state start afresh. Pair with TerminateWQselectLibrary.
bool startWithWords(const std::string &folderName, const std::vector<Word> &words,
                    const std::vector<Reading> &readings = {{"山", '0', "やま"}});

// The same with an address dictionary: prefectures '0' (東京都 13, 神奈川県 14), cities '1'
// (港区 1301 of 13, 横浜市 1401 of 14) and towns '2' (芝 130101, 本郷 140102), and the
// postcodes of the two towns (105-0011, 247-0001).
bool startWithAddresses(const std::string &folderName);

}  // namespace wqtest

#endif
