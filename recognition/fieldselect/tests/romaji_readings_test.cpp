// Romaji and name readings: the conversions, the matching of a reading against romaji and the
// reading field appended to the card.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/postal_writers.h"
#include "described_cards.h"
#include "dictionary_fixtures.h"
#include "enomen_kinds.h"
#include "line_fixtures.h"
#include "romaji_readings.h"
#include "sel_records.h"
#include "wqselect9.h"

namespace {

using wqtest::sjisText;
using wqtest::utf8;

// Converts full-width letters and hands the status back through `result`. Only a status of 1 makes
// the buffer readable; otherwise an empty string is returned and the buffer is not looked at.
std::string hiragana(const std::string &letters, int *result) {
    const std::string sj = sjisText(letters);
    // The source size plus a terminator is enough for the cases here: letters and kana both take
    // two bytes in Shift-JIS, and no word has more kana than letters.
    std::vector<char> out(sj.size() + 1);
    int length = -1;
    *result = wqs::romajiToHiragana(sj.c_str(), out.data(), static_cast<int>(sj.size()), &length);
    if (*result != 1) return {};
    // The reported length is in bytes and leaves out the terminator, so たろう counts as 6.
    EXPECT_EQ(length, static_cast<int>(std::strlen(out.data())));
    return utf8(out.data());
}

TEST(Romaji, LettersToHiragana) {
    struct Case {
        const char *letters;
        const char *kana;
    };
    // An h depends on what follows it: before a vowel it begins a syllable, as in こはる, but between
    // o and a consonant it lengthens the vowel, as in おーた. The first of two equal consonants
    // becomes っ, and an n before a consonant ん.
    const Case cases[] = {
        {"ＴＡＲＯＵ", "たろう"},       {"ＫＯＨＡＲＵ", "こはる"},   {"ＯＨＴＡ", "おーた"},
        {"ＨＡＴＴＯＲＩ", "はっとり"}, {"ＳＨＩＮＪＩ", "しんじ"},   {"ＴＳＵＫＡＳＡ", "つかさ"},
        {"ＫＹＯＵＫＯ", "きょうこ"},   {"ＣＨＩＨＩＲＯ", "ちひろ"},
    };
    for (const Case &c : cases) {
        int result = 0;
        EXPECT_EQ(hiragana(c.letters, &result), c.kana) << c.letters;
        EXPECT_EQ(result, 1) << c.letters;
    }
    int result = 0;
    // Only the status matters here; the returned string is empty.
    hiragana("ＸＹ", &result);
    EXPECT_EQ(result, -1);
}

std::string letters(const std::vector<wqs::RomajiRecord> &records) {
    std::string s;
    for (const auto &r : records) s += r.letter;
    return s;
}

// Every letter is kept with the byte offset of the kana it came from, so a match on letters can be
// traced back to the reading. Long vowels are shortened: the う of こうじ leaves no letter.
TEST(Romaji, KanaToRecords) {
    std::vector<wqs::RomajiRecord> records;
    int capacity = 0;
    ASSERT_TRUE(wqs::kanaToRomajiRecords(sjisText("こうじ").c_str(), &records, &capacity));
    EXPECT_EQ(letters(records), "koji");
    EXPECT_EQ(capacity, 10);
    // Offsets count two bytes per kana, which puts the third kana at 4. The dropped u does not
    // shift them.
    EXPECT_EQ(records[2].pos, 4);  // j came from じ at byte 4
    ASSERT_TRUE(wqs::kanaToRomajiRecords(sjisText("はっとり").c_str(), &records, nullptr));
    EXPECT_EQ(letters(records), "hattori");
    EXPECT_EQ(records[2].pos, 2);  // the doubled t carries the っ
    ASSERT_TRUE(wqs::kanaToRomajiRecords(sjisText("いっち").c_str(), &records, nullptr));
    // Before ち the っ becomes t, not a doubled c.
    EXPECT_EQ(letters(records), "itchi");
    ASSERT_TRUE(wqs::kanaToRomajiRecords(sjisText("おおうち").c_str(), &records, nullptr));
    // After a removal the letter that moved up is not compared again: the u stays.
    EXPECT_EQ(letters(records), "ouchi");
    // The records are made from hiragana only and katakana is refused, while kanaToRomaji below
    // accepts it.
    EXPECT_FALSE(wqs::kanaToRomajiRecords(sjisText("カ").c_str(), &records, nullptr));
    // The second argument is a length in bytes: three kana are 6.
    EXPECT_EQ(wqs::kanaToRomaji(sjisText("サトウ").c_str(), 6), "sato");
    EXPECT_EQ(wqs::kanaToRomaji(sjisText("ー").c_str(), 2), "");
    std::string ascii;
    // Full-width letters of either case come out as lower-case ASCII; a single digit makes the
    // whole text fail.
    EXPECT_TRUE(wqs::lettersToAscii(sjisText("ＹａＭ").c_str(), &ascii));
    EXPECT_EQ(ascii, "yam");
    EXPECT_FALSE(wqs::lettersToAscii(sjisText("Ｙ１").c_str(), &ascii));
}

TEST(Romaji, ReadingAgainstRomaji) {
    struct Case {
        const char *reading;
        const char *letters;
        int score;
        const char *out;
    };
    // Letters that only spell a long vowel do not score: ＯＨＴＡ gives 3 for o, t and a. A failed
    // match scores 0, whether the letters differ, stop early or hold a digit.
    const Case cases[] = {
        {"やまだ", "ＹＡＭＡＤＡ", 6, "やまだ"},
        {"おおた", "ＯＨＴＡ", 3, "おおた"},  // o followed by h as a long vowel
        {"さとう", "ＳＡＴＯ", 4, "さとう"},
        {"かんべ", "ＫＡＭＢＥ", 5, "かんべ"},  // n written m before b
        // A syllable read otherwise is rewritten from the letters; the syllable after it stays.
        {"さとみ", "ＳＡＤＯＭＩ", 4, "さどみ"},
        {"やまだ", "ＹＡＭＡＫＡ", 0, ""},
        {"やまだ", "ＹＡＭＡ", 0, ""},
        {"やまだ", "ＹＡＭＡ１", 0, ""},
    };
    for (const Case &c : cases) {
        char out[wqs::kReadingBytes];
        EXPECT_EQ(wqs::matchReadingToRomaji(sjisText(c.reading).c_str(),
                                            sjisText(c.letters).c_str(), out),
                  c.score)
            << c.reading << " " << c.letters;
        // The buffer is read for failed matches too, so the function has to leave an empty string
        // in it and not just return 0.
        EXPECT_EQ(utf8(out), c.out) << c.reading << " " << c.letters;
    }
}

// A card of one name line: the kanji name, then its Latin letters, then what else is given.
class ReadingField : public testing::Test {
protected:
    // The name "romaji" is also that of the data folder, which LibraryReadingCheckedAgainstRomaji
    // uses to add a dictionary.
    void SetUp() override { ASSERT_TRUE(wqtest::startWithWords("romaji", {{"山田", '4'}})); }
    // Undoes the set-up in reverse: the items were built from the card's fields and are freed
    // before the card, and the library is closed last.
    void TearDown() override {
        if (items_ != nullptr) wqs::freeSelItems(items_, count_);
        card_.reset();
        TerminateWQselectLibrary();
    }

    // chars: "text kind" pairs, one character each.
    void build(const std::vector<std::pair<std::string, char>> &chars) {
        std::ostringstream d;
        d << "card 2000 2000\nfield 10 10 1990 1990 dir=h\nline 10 100 1990 140\n";
        // Boxes are 30 wide at a pitch of 32, the first from 20 to 49 and the second from 52 to
        // 81. All characters share one line, so they end up together in items_[0].
        int left = 20;
        for (const auto &[text, kind] : chars) {
            d << "char " << left << " 100 " << left + 29 << " 139 " << text << ":100 kind=" << kind
              << "\n";
            left += 32;
        }
        card_ = std::make_unique<vqtest::DescribedCard>(d.str());
        ASSERT_TRUE(card_->ok()) << card_->error();
        ASSERT_EQ(wqs::buildSelItems(card_->fields(), &items_, &count_), 1);
    }
    static std::vector<std::pair<std::string, char>> chars(const std::string &text, char kind) {
        std::vector<std::pair<std::string, char>> out;
        for (const std::string &c : wqtest::plain(text)) out.emplace_back(c, kind);
        return out;
    }
    // The appended field's characters as "kind:text" runs, or "" without one.
    std::string appended() const {
        FLD *head = card_->fields();
        FLD *last = head->Bp;
        // The fields form a ring around the head. The card is built with a single field, so if the
        // last one is also the first, nothing was appended.
        if (last == head->Np) return "";
        // The OR of the four values is zero only if each of them is zero: the appended field has
        // no place on the card.
        EXPECT_EQ(last->Fbox[0] | last->Fbox[1] | last->Fbox[2] | last->Fbox[3], 0);
        std::string out;
        LINE_FLD *line = last->Lp->Np;
        EXPECT_EQ(line->box[0] | line->box[1] | line->box[2] | line->box[3], 0);
        char kind = 0;
        for (RECG *r = line->Rrp->Np; r != line->Rrp; r = r->Np) {
            EXPECT_EQ(r->box[0] | r->box[1] | r->box[2] | r->box[3], 0);
            EXPECT_EQ(r->outCode, r->code[0]);
            EXPECT_EQ(r->candCount, 1);
            // A change of kind opens a new run, so さとう of kind 'a' followed by たろう of kind 'b'
            // gives "a:さとう b:たろう".
            if (kindByte(r) != kind) {
                kind = static_cast<char>(kindByte(r));
                out += std::string(out.empty() ? "" : " ") + kind + ":";
            }
            // Codes hold the Shift-JIS lead byte in the upper half, so it has to be written first.
            const char bytes[3] = {static_cast<char>(r->code[0] >> 8),
                                   static_cast<char>(r->code[0] & 0xFF), 0};
            out += utf8(bytes);
        }
        return out;
    }
    // Reads the kinds from the items and not from the card's own characters, because the functions
    // under test change them there.
    std::string selKinds() const {
        std::string s;
        for (int j = 0; j < items_[0].line->count; ++j)
            s += static_cast<char>(items_[0].line->chars[j].kind);
        return s;
    }
    static std::vector<std::pair<std::string, char>> join(
        std::initializer_list<std::vector<std::pair<std::string, char>>> parts) {
        std::vector<std::pair<std::string, char>> out;
        for (const auto &p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    }

    std::unique_ptr<vqtest::DescribedCard> card_;
    wqs::SEL_ITEM *items_ = nullptr;
    int count_ = 0;
};

TEST_F(ReadingField, FromRomajiWithoutLibrary) {
    build(join({chars("佐藤", 'A'), chars("太郎", 'B'), chars("ＳＡＴＯＵ", 'd'),
                chars("ｔａｒｏｕ", 'e')}));
    EXPECT_EQ(wqs::addNameReadingField(card_->fields(), items_, count_), 1);
    // With no stored reading for the name, the letters themselves are converted. The last-name and
    // first-name parts stay apart as 'a' and 'b', and lower-case letters serve as well as
    // capitals.
    EXPECT_EQ(appended(), "a:さとう b:たろう");
    EXPECT_EQ(selKinds(), "AABBdddddeeeee");
}

TEST_F(ReadingField, LibraryReadingCheckedAgainstRomaji) {
    std::vector<datafiles::WordListEntry> entries = {
        {{wqtest::code("太"), wqtest::code("田")}, {sjisText("ふとた"), sjisText("おおた")}},
    };
    const auto bytes = datafiles::writeWordListTree(entries, nullptr);
    ASSERT_TRUE(bytes.has_value());
    // Beside "ruby.dic" in the data folder of SetUp.
    const std::string folder = std::getenv("HOME") + std::string("/romaji");
    ASSERT_TRUE(datafiles::writeDataFile(folder + "/NMRDruby_b.dic", *bytes));
    build(join({chars("太田", 'A'), chars("ＯＨＴＡ", 'd')}));
    EXPECT_EQ(wqs::addNameReadingField(card_->fields(), items_, count_), 1);
    // The letters pick the second stored reading over ふとた. Conversion alone would give おーた, so
    // this spelling shows that the dictionary was used.
    EXPECT_EQ(appended(), "a:おおた");
}

TEST_F(ReadingField, NothingAdded) {
    // Two last-name readings and a first-name reading already on the card.
    build(join({chars("佐藤", 'A'), chars("さと", 'a'), chars("た", 'b'), chars("ＳＡＴＯ", 'd')}));
    EXPECT_EQ(wqs::addNameReadingField(card_->fields(), items_, count_), -1);
    EXPECT_EQ(appended(), "");
    // Running the set-up again gives each card a newly started library; build() then replaces the
    // card and the items just freed.
    TearDown();
    SetUp();
    // No Latin letters.
    build(chars("佐藤", 'A'));
    EXPECT_EQ(wqs::addNameReadingField(card_->fields(), items_, count_), -1);
    TearDown();
    SetUp();
    // Letters that read as no kana: the Latin name is not one, its readings go too.
    build(join({chars("佐藤", 'A'), chars("さと", 'a'), chars("ＸＸＱ", 'd')}));
    // The result is 1 although no field is appended: both the letters and the reading さと lose
    // their kinds and go back to '7', while the name itself keeps 'A'.
    EXPECT_EQ(wqs::addNameReadingField(card_->fields(), items_, count_), 1);
    EXPECT_EQ(appended(), "");
    EXPECT_EQ(selKinds(), "AA77777");
}

TEST_F(ReadingField, RomajiFoundInTheCard) {
    // The ０ is a digit in place of the letter Ｏ, and the search still has to find "sato" there. It
    // is found in undecided characters, and ＴＡＲＯ although it already has another kind.
    build(join({chars("ＴＥＬ", '7'), chars("ＳＡＴ０", '7'), chars("ＴＡＲＯ", 'D')}));
    int item = -1, start = -1, end = -1;
    EXPECT_EQ(wqs::findRomajiInCard(items_, count_, "sato", &item, &start, &end), 1);
    EXPECT_EQ(start, 3);
    // The end is inclusive: the four characters after ＴＥＬ are 3 to 6.
    EXPECT_EQ(end, 6);
    // One different letter is enough for no match, though "ato" agrees.
    EXPECT_EQ(wqs::findRomajiInCard(items_, count_, "kato", &item, &start, &end), 0);
    EXPECT_EQ(wqs::findRomajiName(items_, count_, "sato", "taro"), 1);
    // The two parts found are marked as last and first name, and ＴＥＬ before them keeps '7'.
    EXPECT_EQ(selKinds(), "777AAAABBBB");
}

}  // namespace
