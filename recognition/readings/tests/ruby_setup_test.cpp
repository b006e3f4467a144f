// InitRuby and TerminateRuby: what opens when, failed starts, paths that do not fit and a
// refused buffer.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ruby_fixture.h"
#include "vkt_data_errors.h"

#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

namespace {

using rubytest::RubyFolder;

TEST_F(RubyFolder, StartOpensTheDictionariesAndTheBuffer) {
    const int before = wqtest::openFileCount();
    ASSERT_EQ(start(), 1);
    // The reference is read again after TerminateRuby and another InitRuby, so context() has to
    // hand out the same object throughout.
    const wqruby::RubyContext &c = wqruby::context();
    // The three are "ruby.dic", "user_ruby.dic" and "words.dic"; "user.dic" is optional, so its
    // absence neither fails the start nor counts here.
    EXPECT_EQ(wqtest::openFileCount(), before + 3);
    EXPECT_NE(c.buffer, nullptr);
    EXPECT_FALSE(c.userWordsOpen);
    EXPECT_EQ(std::string(c.rubyPath), data + "/ruby.dic");
    EXPECT_EQ(std::string(c.userRubyPath), user + "/user_ruby.dic");
    EXPECT_EQ(std::string(c.wordsPath), data + "/words.dic");
    EXPECT_EQ(std::string(c.userWordsPath), user + "/user.dic");

    // With everything open a second start changes nothing, not even the paths.
    ASSERT_EQ(InitRuby("/nowhere", "/nowhere"), 1);
    EXPECT_EQ(wqtest::openFileCount(), before + 3);
    EXPECT_EQ(std::string(c.rubyPath), data + "/ruby.dic");

    TerminateRuby();
    EXPECT_EQ(wqtest::openFileCount(), before);
    EXPECT_EQ(c.buffer, nullptr);
    EXPECT_EQ(std::string(c.rubyPath), data + "/ruby.dic");  // the paths stay
    TerminateRuby();
    EXPECT_EQ(wqtest::openFileCount(), before);

    // Folders ending in "/" get none added; "user.dic" opens when present.
    wqtest::writeFile(user + "/user.dic", wqtest::wordDictionary(rubytest::familyNames(), {}));
    ASSERT_EQ(InitRuby((data + "/").c_str(), (user + "/").c_str()), 1);
    EXPECT_EQ(std::string(c.rubyPath), data + "/ruby.dic");
    EXPECT_TRUE(c.userWordsOpen);
    EXPECT_EQ(wqtest::openFileCount(), before + 4);
}

TEST_F(RubyFolder, EachRequiredDictionaryIsNeeded) {
    const int before = wqtest::openFileCount();
    for (const char *missing : {"ruby.dic", "words.dic"}) {
        const std::string path = data + "/" + missing;
        // Reading inside a lambda closes the stream before the dictionary is removed and before
        // open files are counted.
        const wqtest::Bytes kept = [&] {
            std::ifstream f(path, std::ios::binary);
            return wqtest::Bytes(std::istreambuf_iterator<char>(f), {});
        }();
        std::filesystem::remove(path);
        EXPECT_EQ(start(), -121) << missing;
        wqtest::writeFile(path, kept);
        // A failed start can leave earlier dictionaries open, so the library is ended before the
        // count is compared.
        TerminateRuby();
        EXPECT_EQ(wqtest::openFileCount(), before);
    }
}

// A required dictionary that does not open is named with the reason.
TEST_F(RubyFolder, AMissingRequiredDictionaryIsNamed) {
    for (const char *missing : {"ruby.dic", "words.dic"}) {
        const std::string path = data + "/" + missing;
        std::filesystem::rename(path, path + ".kept");
        EXPECT_EQ(start(), -121) << missing;
        EXPECT_EQ(std::string(vktDataFileError()),
                  std::string(missing) + ": missing or cannot be opened");
        std::filesystem::rename(path + ".kept", path);
        TerminateRuby();
    }
}

// InitRuby opens "ruby.dic" before the user dictionary, so a missing user dictionary leaves one
// file open. A later start opens only what is still closed: the count stays at +1 while the file
// is missing and reaches +3 once it is back.
TEST_F(RubyFolder, AStartThatFailedOnTheUserReadingsIsTakenUpAgain) {
    const int before = wqtest::openFileCount();
    std::filesystem::remove(user + "/user_ruby.dic");
    EXPECT_EQ(start(), -121);
    // "ruby.dic" stays open; a second start must not report success without the user file.
    EXPECT_TRUE(wqruby::isOpen(wqruby::context().ruby));
    EXPECT_EQ(wqtest::openFileCount(), before + 1);
    EXPECT_EQ(start(), -121);
    EXPECT_EQ(wqtest::openFileCount(), before + 1);
    wqtest::writeFile(user + "/user_ruby.dic", wqtest::readingDictionary(rubytest::userReadings()));
    EXPECT_EQ(start(), 1);
    EXPECT_EQ(wqtest::openFileCount(), before + 3);
    EXPECT_EQ(reading(0, 1, "田中"), "でんちゅう");
}

TEST_F(RubyFolder, PathsThatDoNotFitOpenNothing) {
    const int before = wqtest::openFileCount();
    // "/user_ruby.dic" has 14 characters: 1010 + 14 = 1024 leaves no byte for the terminator in a
    // 1024-byte path, while 1009 + 14 = 1023 just fits.
    const std::string longest(1024 - std::strlen("/user_ruby.dic"), 'u');  // one byte too many
    const std::string fits(1023 - std::strlen("/user_ruby.dic"), 'u');
    EXPECT_EQ(InitRuby(data.c_str(), longest.c_str()), -121);
    EXPECT_EQ(wqtest::openFileCount(), before);
    // Here the data folder is too long: 1020 characters and the 9 of "/ruby.dic" make 1029.
    EXPECT_EQ(InitRuby(std::string(1020, 'd').c_str(), user.c_str()), -121);
    EXPECT_EQ(wqtest::openFileCount(), before);
    EXPECT_EQ(InitRuby(nullptr, user.c_str()), -121);
    EXPECT_EQ(InitRuby(data.c_str(), nullptr), -121);
    EXPECT_EQ(wqtest::openFileCount(), before);
    // A user folder that just fits is tried (and is missing).
    EXPECT_EQ(InitRuby(data.c_str(), fits.c_str()), -121);
    EXPECT_EQ(std::strlen(wqruby::context().userRubyPath), 1023u);
    // "ruby.dic" was opened before the user dictionary failed, and stays open until the library is
    // ended.
    TerminateRuby();
    EXPECT_EQ(wqtest::openFileCount(), before);
}

#ifdef VQ_FAULT_INJECTION
TEST_F(RubyFolder, NoMemoryForTheBuffer) {
    const int before = wqtest::openFileCount();
    // The argument is the number of allocations that still succeed: 0 refuses the next one, -1
    // switches refusals off. The status is kept in a variable so that they are off before the
    // checks run.
    vktalloc9FailAfter(0);
    const int status = start();
    vktalloc9FailAfter(-1);
    EXPECT_EQ(status, -110);
    EXPECT_EQ(wqtest::openFileCount(), before + 3);  // what opened stays open
    // Without the buffer the exports act as for a missing dictionary and readings are empty.
    char out[wqruby::kReadingBytes];
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(VKT_GetLastNameRubyZENKAKU(wqtest::sjisText("山田").c_str(), out), -121);
    EXPECT_EQ(out[0], 'x');
    EXPECT_EQ(reading(0, 1, "山田"), "");
    // Unlike the export above, this call reports 1 and writes an empty text over the 'x'.
    EXPECT_EQ(wqruby::getFullNameRubyZENKAKU(wqtest::sjisText("山田").c_str(), out), 1);
    EXPECT_EQ(out[0], '\0');
    // The next start only allocates.
    EXPECT_EQ(start(), 1);
    EXPECT_EQ(wqtest::openFileCount(), before + 3);
    EXPECT_EQ(reading(0, 1, "山田"), "やまだ");
}

TEST_F(RubyFolder, EveryRefusedAllocationOfAFullNameReading) {
    ASSERT_EQ(start(), 1);
    // Ending the library keeps its paths, so the full-name call has to open the dictionaries and
    // allocate the buffer by itself, which gives the loop something to refuse.
    TerminateRuby();
    const int before = wqtest::openFileCount();
    char out[wqruby::kReadingBytes];
    // Each round lets one more allocation through, so each allocation of the call is refused in
    // turn until a round succeeds and ends the loop.
    for (long n = 0;; ++n) {
        vktalloc9FailAfter(n);
        const int status = wqruby::getFullNameRuby(wqtest::sjisText("山田花子").c_str(), out);
        vktalloc9FailAfter(-1);
        // On success and on failure alike, the call must give back the files and the buffer it
        // took for itself.
        EXPECT_EQ(wqtest::openFileCount(), before) << n;
        EXPECT_EQ(wqruby::context().buffer, nullptr) << n;
        if (status == 1) {
            EXPECT_EQ(wqtest::utf8(out), "ﾔﾏﾀﾞ ﾊﾅｺ");
            break;
        }
        EXPECT_EQ(status, -110) << n;
        // With -110 the caller finds an empty text, not the untouched buffer that goes with -121.
        EXPECT_EQ(out[0], '\0');
    }
}
#endif

}  // namespace
