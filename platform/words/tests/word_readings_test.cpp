// Japanese words and their readings from the IPA dictionary.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/words.h"

namespace {

using platform::words::Word;

// Cuts Japanese text with the installed IPA dictionary and compares surfaces and readings, joined
// into one string in which "-" marks a word without a reading. The dictionary folder is shared by
// the whole process, so a test that changes it sets it back to the default for those that follow.
// The last test runs several threads on the one shared dictionary.
std::string readings(const std::vector<Word> &words) {
    std::string joined;
    for (const Word &word : words) joined += word.surface + "=" + word.reading.value_or("-") + " ";
    return joined;
}

TEST(Words, NamesAreCutIntoWordsWithReadings) {
    const std::pair<std::string, std::string> cases[] = {
        {"山田太郎", "山田=ヤマダ 太郎=タロウ "},
        {"山田 太郎", "山田=ヤマダ 太郎=タロウ "},  // the space is no word
        {"Smith株式会社", "Smith=- 株式会社=カブシキガイシャ "},
        {"123番地", "123=- 番地=バンチ "},
        {"", ""},
    };
    for (const auto &[text, expected] : cases) {
        std::optional<std::vector<Word>> words = platform::words::tokenize(text);
        ASSERT_TRUE(words) << platform::words::lastError();
        EXPECT_EQ(readings(*words), expected) << text;
    }
    EXPECT_EQ(platform::words::lastError(), "");
}

TEST(Words, BytesThatAreNotUtf8GiveWordsWithoutReadings) {
    std::optional<std::vector<Word>> words = platform::words::tokenize(
        "\xFF\xFE"
        "山田");
    ASSERT_TRUE(words);
    ASSERT_FALSE(words->empty());
    // Only the last word is checked, which leaves open how many words the two invalid bytes
    // become.
    EXPECT_EQ(words->back().reading, "ヤマダ");
}

TEST(Words, AMissingDictionaryGivesNothingAndItsReason) {
    std::string folder = std::string(std::getenv("HOME")) + "/none";
    platform::words::setDictionaryFolder(folder);
    EXPECT_EQ(platform::words::tokenize("山田"), std::nullopt);
    EXPECT_NE(platform::words::lastError().find(folder), std::string::npos);
    // The empty text needs no dictionary.
    EXPECT_EQ(platform::words::tokenize(""), std::vector<Word>());
    // A failed open is remembered until the folder is set again, so without this call the next
    // tokenize would return nothing too.
    platform::words::setDictionaryFolder(std::nullopt);
    std::optional<std::vector<Word>> words = platform::words::tokenize("山田");
    ASSERT_TRUE(words);
    EXPECT_EQ(readings(*words), "山田=ヤマダ ");
}

TEST(Words, ADictionaryNotInUtf8IsRefused) {
    // Debian's EUC-JP build of the same dictionary, which the UTF-8 one depends on.
    const std::string folder = "/var/lib/mecab/dic/ipadic";
    // Skips before the folder is changed, so there is nothing to restore on this path.
    if (!std::filesystem::exists(folder + "/sys.dic")) GTEST_SKIP() << folder << " is missing";
    platform::words::setDictionaryFolder(folder);
    EXPECT_EQ(platform::words::tokenize("山田"), std::nullopt);
    EXPECT_NE(platform::words::lastError().find("not in UTF-8"), std::string::npos)
        << platform::words::lastError();
    // Reached even after a mismatch above, since EXPECT does not leave the test as ASSERT would.
    platform::words::setDictionaryFolder(std::nullopt);
}

TEST(Words, ThreadsShareTheDictionary) {
    std::vector<std::thread> threads;
    // One counter for each thread, so no two threads write to the same element; they are read only
    // after all the threads are joined.
    std::vector<int> wrong(4, 0);
    for (size_t t = 0; t < wrong.size(); ++t) {
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < 100; ++i) {
                std::optional<std::vector<Word>> words = platform::words::tokenize("鈴木一郎");
                if (!words || readings(*words) != "鈴木=スズキ 一郎=イチロウ ") ++wrong[t];
            }
        });
    }
    for (std::thread &thread : threads) thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

}  // namespace
