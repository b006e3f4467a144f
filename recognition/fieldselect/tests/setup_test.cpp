// The start and end of field selection, its allocation wrappers and its text predicates.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "datafiles/pair_model_writer.h"
#include "datafiles/statistics_writers.h"
#include "vkt_data_errors.h"
#include "dictionary_fixtures.h"
#include "select_alloc.h"
#include "select_context.h"
#include "select_lookups.h"
#include "select_setup.h"
#include "text_predicates.h"
#include "vktalloc9.h"
#include "wqselect9.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

namespace {

using namespace wqtest;
using wqdic::Layout;
using wqs::WORD_MATCH;

// A data folder with the dictionaries a test names; each word dictionary holds 山 with its own
// number (words.dic 1, user.dic 2, extra.dic 3).
class SetUpFolder : public testing::Test {
protected:
    // The library's state is shared by the whole process, so each test ends it here. Tests that
    // have already ended it, or whose start failed, rely on a repeated end being harmless.
    void TearDown() override { TerminateWQselectLibrary(); }

    // Writes a small dictionary for each name and returns the folder without a closing slash.
    // Several tests call this repeatedly with the default name and expect files of the previous
    // round to be gone, so they depend on newFolder giving an empty folder.
    std::string make(std::initializer_list<const char *> files, const std::string &name = "data") {
        const std::string folder = newFolder(name);
        for (const char *f : files) {
            const std::string file = f;
            Bytes bytes;
            if (file == "words.dic") {
                bytes = wordDictionary({{"山", '0', 0, 1}}, {Layout::Long});
            } else if (file == "user.dic") {
                bytes = wordDictionary({{"山", '0', 0, 2}}, {Layout::Short});
            } else if (file == "extra.dic") {
                bytes = wordDictionary({{"山", '0', 0, 3}}, {Layout::Short});
            } else if (file == "zip.dic") {
                bytes = postcodeDictionary({{1, 100000001}});
            } else {
                // Every name not handled above lands here, which the tests use for ruby.dic and
                // ruby_user.dic; a new kind of file needs its own branch before this one.
                bytes = readingDictionary({{"山", '0', "やま"}});
            }
            writeFile(folder + "/" + file, bytes);
        }
        return folder;
    }

    // The numbers of the matches of 山 in lookup order.
    std::vector<int> lookupOwners() {
        // The categories are shared state as well, so earlier choices are cleared and only '0' is
        // set, the category under which make() files 山 in each dictionary.
        wqs::clearCategories();
        wqs::setCategory('0');
        WORD_MATCH matches[wqs::kMaxWordMatches];
        const int n = wqs::lookupWords(sjisText("山").c_str(), matches, 0);
        std::vector<int> owners;
        for (int i = 0; i < n; ++i) owners.push_back(matches[i].own);
        return owners;
    }
};

TEST_F(SetUpFolder, TheEightPathsWithAndWithoutASlash) {
    const std::string folder = make({"words.dic", "ruby.dic", "zip.dic"});
    const std::string user = newFolder("user");
    // Two spellings of each folder give four starts, and all must produce the same eight paths
    // with a single slash before the file name. Five of the files do not exist, yet their paths
    // are filled in too.
    for (const std::string &dic : {folder, folder + "/"}) {
        for (const std::string &usr : {user, user + "/"}) {
            ASSERT_EQ(InitWQselectLibrary(dic.c_str(), usr.c_str()), 1) << dic << " " << usr;
            const wqs::DataPaths &p = wqs::context().paths;
            struct Case {
                const char *path;
                std::string expected;
            };
            for (const Case &c :
                 {Case{p.words, folder + "/words.dic"}, Case{p.ruby, folder + "/ruby.dic"},
                  Case{p.zip, folder + "/zip.dic"}, Case{p.extra, folder + "/extra.dic"},
                  Case{p.statistics, folder + "/statistics.data"},
                  Case{p.bigram, folder + "/bigram.data"}, Case{p.user, user + "/user.dic"},
                  Case{p.rubyUser, user + "/ruby_user.dic"}}) {
                // The expected side is a std::string, so this compares the text and not the
                // pointers. The left side points into the context, so it is read before the
                // library is ended.
                EXPECT_EQ(c.path, c.expected);
            }
            TerminateWQselectLibrary();
        }
    }
}

TEST_F(SetUpFolder, TheThreeRequiredDictionariesAreEnough) {
    const std::string folder = make({"words.dic", "ruby.dic", "zip.dic"});
    ASSERT_EQ(InitWQselectLibrary(folder.c_str(), folder.c_str()), 1);
    const wqs::SelectContext &c = wqs::context();
    EXPECT_FALSE(c.userOpen);
    EXPECT_FALSE(c.extraOpen);
    EXPECT_FALSE(c.rubyUserOpen);
    // With the optional dictionaries closed, only the entry numbered 1 from words.dic can be
    // found.
    EXPECT_EQ(lookupOwners(), std::vector<int>{1});
    char out[wqs::kMaxPostcodes * 40];
    EXPECT_EQ(wqs::lookupPostcodes(1, out), 1);
    EXPECT_EQ(utf8(out), "００１");
}

TEST_F(SetUpFolder, TheOptionalDictionariesAreSearchedFirst) {
    const std::string folder = make({"words.dic", "ruby.dic", "zip.dic", "extra.dic"});
    const std::string user = make({"user.dic", "ruby_user.dic"}, "user");
    ASSERT_EQ(InitWQselectLibrary(folder.c_str(), user.c_str()), 1);
    const wqs::SelectContext &c = wqs::context();
    EXPECT_TRUE(c.userOpen && c.extraOpen && c.rubyUserOpen);
    // The order is the point here: user.dic (2) comes first, then extra.dic (3), and words.dic (1)
    // last.
    EXPECT_EQ(lookupOwners(), (std::vector<int>{2, 3, 1}));
    // The reading dictionaries are open for the reading lookups.
    char out[wqdic::kReadingOutSize];
    EXPECT_EQ(wqs::readNameReading(c.rubyUser, 0, sjisText("山").c_str(), out), 1);
    EXPECT_EQ(utf8(out), "やま");
    // The key is the word followed by its category: two Shift-JIS bytes for 山 and one for '0', so
    // the length passed below is 3.
    const std::string query = sjisText("山") + "0";
    EXPECT_EQ(wqs::readReadingRecord(2, c.ruby, static_cast<int>(query.size()), query.c_str(), out),
              1);
    // After the end nothing is open and the lookups refuse.
    TerminateWQselectLibrary();
    // c is a reference to the shared context, so these lines see the state after the end and not a
    // copy from before it.
    EXPECT_FALSE(c.userOpen || c.extraOpen || c.rubyUserOpen);
    EXPECT_EQ(c.buffer, nullptr);
    WORD_MATCH matches[wqs::kMaxWordMatches];
    EXPECT_EQ(wqs::lookupWords(sjisText("山").c_str(), matches, 0), WQS_ERR_OPEN);
    EXPECT_EQ(wqs::lookupPostcodes(1, out), WQS_ERR_OPEN);
    EXPECT_EQ(wqs::readNameReading(c.ruby, 0, sjisText("山").c_str(), out), WQS_ERR_OPEN);
}

TEST_F(SetUpFolder, AMissingRequiredDictionaryStopsTheStartWithNothingOpen) {
    struct Case {
        std::initializer_list<const char *> files;
        const char *missing;
    };
    // Each case leaves out one required file. The second and third add an optional one, which must
    // not stand in for it: ruby_user.dic does not help when zip.dic is missing.
    for (const Case &c : {Case{{"ruby.dic", "zip.dic"}, "words.dic"},
                          Case{{"words.dic", "zip.dic", "user.dic"}, "ruby.dic"},
                          Case{{"words.dic", "ruby.dic", "ruby_user.dic"}, "zip.dic"}}) {
        const std::string folder = make(c.files);
        const int before = openFileCount();
        EXPECT_EQ(InitWQselectLibrary(folder.c_str(), folder.c_str()), WQS_ERR_OPEN) << c.missing;
        // Files opened before the missing one was reached must be closed again; when zip.dic is
        // missing, words.dic and ruby.dic have already been passed.
        EXPECT_EQ(openFileCount(), before) << c.missing;
        EXPECT_EQ(wqs::context().buffer, nullptr);
        EXPECT_FALSE(wqs::context().started);
        TerminateWQselectLibrary();  // harmless after a failed start
    }
    // The paths after the first missing required file stay empty.
    const std::string noRuby = make({"words.dic", "zip.dic"});
    // The path of ruby.dic is filled in before opening it fails, so it is not empty, while those
    // of zip.dic and user.dic are not reached.
    EXPECT_EQ(InitWQselectLibrary(noRuby.c_str(), noRuby.c_str()), WQS_ERR_OPEN);
    EXPECT_STRNE(wqs::context().paths.words, "");
    EXPECT_STRNE(wqs::context().paths.ruby, "");
    EXPECT_STREQ(wqs::context().paths.zip, "");
    EXPECT_STREQ(wqs::context().paths.user, "");
}

// A name model with one grid cell's counts.
Bytes nameModel() {
    // The writer produces the full 34788 bytes however few cells are set. The cut case below
    // depends on that: half of it is the 17394 bytes named in the expected reason.
    datafiles::NameStatistics model;
    model.setPosition(3, 3, 5, 40);
    return datafiles::nameStatisticsBytes(model);
}

// A main dictionary cut short or zeroed, a character-pair model that is not as long as its
// count says, or a name model cut short, stops the start like a missing one, and its
// name and reason are recorded.
TEST_F(SetUpFolder, DamagedDictionariesStopTheStartByName) {
    struct Case {
        const char *file;
        bool zeroed;
        const char *reason;
    };
    // The data files bigram.data and statistics.data may be absent, as other tests here start
    // without them, but once present they must be whole.
    const Case cases[] = {
        {"words.dic", false, "shorter than its first-character index"},
        {"words.dic", true, "its index lists no word"},
        {"ruby.dic", false, "shorter than its first-character index"},
        {"ruby.dic", true, "its index lists no word"},
        {"bigram.data", false, "its count or code index is broken or cut short"},
        {"bigram.data", true, "its code index maps the code 0, no character"},
        {"statistics.data", false, "17394 bytes, the name model takes 34788"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.zeroed ? " zeroed" : " cut"));
        // Everything is written anew in each round, so the damage of one case does not reach the
        // next and exactly one file is bad.
        const std::string folder = make({"words.dic", "ruby.dic", "zip.dic"});
        datafiles::CharacterPairs pairs;
        // 0x8E52 is the Shift-JIS code of 山.
        pairs.add(0x8E52, 3);
        writeFile(folder + "/bigram.data", datafiles::characterPairBytes(pairs));
        writeFile(folder + "/statistics.data", nameModel());
        const std::string path = folder + "/" + c.file;
        const auto size = std::filesystem::file_size(path);
        if (c.zeroed) {
            // Zeroing keeps the length, so a check of the size alone would let the file pass; the
            // contents have to be looked at.
            writeFile(path, Bytes(size, 0));
        } else {
            std::filesystem::resize_file(path, size / 2);
        }
        const int before = openFileCount();
        EXPECT_EQ(InitWQselectLibrary(folder.c_str(), folder.c_str()), WQS_ERR_OPEN);
        EXPECT_EQ(openFileCount(), before);
        const std::string text = vktDataFileError();
        // With a start position of 0, rfind can match only at the beginning, so this requires the
        // message to open with the file's name and a colon.
        EXPECT_EQ(text.rfind(std::string(c.file) + ": ", 0), 0u) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        TerminateWQselectLibrary();
    }
    // Whole files start.
    const std::string folder = make({"words.dic", "ruby.dic", "zip.dic"});
    datafiles::CharacterPairs pairs;
    pairs.add(0x8E52, 3);
    writeFile(folder + "/bigram.data", datafiles::characterPairBytes(pairs));
    writeFile(folder + "/statistics.data", nameModel());
    EXPECT_EQ(InitWQselectLibrary(folder.c_str(), folder.c_str()), WQS_OK);
}

TEST_F(SetUpFolder, AFolderNamedLikeADictionaryIsNotOne) {
    const std::string folder = make({"ruby.dic", "zip.dic"});
    // On some systems a directory can be opened for reading like a file, so a successful open does
    // not prove that there is a dictionary.
    std::filesystem::create_directory(folder + "/words.dic");
    EXPECT_EQ(InitWQselectLibrary(folder.c_str(), folder.c_str()), WQS_ERR_OPEN);
}

TEST_F(SetUpFolder, FoldersTooLongForTheirPathsAreRefusedBeforeAnythingOpens) {
    const std::string folder = make({"words.dic", "ruby.dic", "zip.dic"});
    // "/statistics.data" is the longest name of the data folder, "/ruby_user.dic" of the user's.
    const std::string fits(1024 - 1 - 16, 'd');
    const std::string tooLong(1024 - 16, 'd');
    EXPECT_TRUE(wqs::folderFits(fits.c_str(), "u"));
    EXPECT_FALSE(wqs::folderFits(tooLong.c_str(), "u"));
    EXPECT_TRUE(wqs::folderFits("d", std::string(1024 - 1 - 14, 'u').c_str()));
    EXPECT_FALSE(wqs::folderFits("d", std::string(1024 - 14, 'u').c_str()));
    EXPECT_TRUE(wqs::folderFits((fits + "/").c_str(), "u"));  // its own "/" counts once

    const int before = openFileCount();
    // A long folder whose start is the real one: only the length refuses it.
    const std::string padded = folder + std::string(1024, '/');
    EXPECT_EQ(InitWQselectLibrary(padded.c_str(), folder.c_str()), WQS_ERR_OPEN);
    EXPECT_EQ(InitWQselectLibrary(folder.c_str(), padded.c_str()), WQS_ERR_OPEN);
    EXPECT_EQ(InitWQselectLibrary(nullptr, folder.c_str()), WQS_ERR_OPEN);
    EXPECT_EQ(InitWQselectLibrary(folder.c_str(), nullptr), WQS_ERR_OPEN);
    EXPECT_EQ(openFileCount(), before);
    // An empty path shows that the refusal came before the first path was put together.
    EXPECT_STREQ(wqs::context().paths.words, "");
    EXPECT_EQ(wqs::context().buffer, nullptr);
}

TEST_F(SetUpFolder, StartingAgainReleasesTheFirstStart) {
    const std::string folder = make({"words.dic", "ruby.dic", "zip.dic", "extra.dic"});
    const int before = openFileCount();
    ASSERT_EQ(InitWQselectLibrary(folder.c_str(), folder.c_str()), 1);
    // Four files stay open while the library is started: the three required ones and extra.dic.
    // The second start must again give 4 more than before; without a release of the first it would
    // be 8.
    EXPECT_EQ(openFileCount(), before + 4);
    ASSERT_EQ(InitWQselectLibrary(folder.c_str(), folder.c_str()), 1);
    EXPECT_EQ(openFileCount(), before + 4);
    TerminateWQselectLibrary();
    // The second end finds nothing open and must neither fail nor close anything twice.
    TerminateWQselectLibrary();
    EXPECT_EQ(openFileCount(), before);
    ASSERT_EQ(InitWQselectLibrary(folder.c_str(), folder.c_str()), 1);
    EXPECT_EQ(lookupOwners(), (std::vector<int>{3, 1}));
}

#ifdef VQ_FAULT_INJECTION
TEST_F(SetUpFolder, NoMemoryForTheBufferGivesMinus110WithEveryFileClosed) {
    const std::string folder = make({"words.dic", "ruby.dic", "zip.dic", "user.dic"});
    const int before = openFileCount();
    // 0 lets no allocation through, so the first one is refused; -1 switches the refusals off
    // again, which the start at the end of this test needs.
    vktalloc9FailAfter(0);
    const int status = InitWQselectLibrary(folder.c_str(), folder.c_str());
    vktalloc9FailAfter(-1);
    EXPECT_EQ(status, WQS_ERR_DIC_MEMORY);
    EXPECT_EQ(openFileCount(), before);
    EXPECT_EQ(wqs::context().buffer, nullptr);
    TerminateWQselectLibrary();
    EXPECT_EQ(InitWQselectLibrary(folder.c_str(), folder.c_str()), 1);
}
#endif

TEST(SelectAlloc, WrappersAndTheExportedRelease) {
    auto *block = static_cast<uint8_t *>(wqs::selCalloc(4, 8));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(block[i], 0);
    block = static_cast<uint8_t *>(wqs::selRealloc(block, 64));
    ASSERT_NE(block, nullptr);
    // The block passes through both reallocation wrappers and is then released by selFree, so they
    // must all work on the same heap. Each call may move the block, so the returned pointer
    // replaces the old one.
    block = static_cast<uint8_t *>(wqs::selRealloc2(block, 128));
    ASSERT_NE(block, nullptr);
    wqs::selFree(block);
    wqs::selFree(nullptr);
    void *other = wqs::selCalloc2(1, 1);
    ASSERT_NE(other, nullptr);
    wqs::selFreeAlloc(other);
    wqs::selFreeAlloc(nullptr);
    VIFreeMemory(nullptr);
    // The exported release has to match CALLOC, since it receives a block that came straight from
    // there and not through a wrapper.
    VIFreeMemory(CALLOC(3, 5));  // the leak check sees it released
}

TEST(TextPredicates, FullWidthDigits) {
    for (const char *digit : {"０", "５", "９"})
        EXPECT_EQ(wqs::isFullWidthDigit(sjisText(digit).c_str()), 1);
    for (const char *other : {"Ｏ", "ａ", "／", "あ"}) {
        EXPECT_EQ(wqs::isFullWidthDigit(sjisText(other).c_str()), 0) << other;
    }
    // The full-width digits run from 0x824F to 0x8258 in Shift-JIS; these two codes are the direct
    // neighbours below and above that range.
    EXPECT_EQ(wqs::isFullWidthDigit("\x82\x4E"), 0);
    EXPECT_EQ(wqs::isFullWidthDigit("\x82\x59"), 0);
}

TEST(TextPredicates, CloseParenthesis) {
    std::string s = sjisText("ａ（ｂ）ｃ）");
    // Each character takes two bytes, so the first closing parenthesis, the fourth character,
    // starts at byte 6. The later one at byte 10 must not be returned.
    EXPECT_EQ(wqs::findCloseParen(s.data()), s.data() + 6);
    std::string none = sjisText("ａｂｃ");
    EXPECT_EQ(wqs::findCloseParen(none.data()), nullptr);
    char empty[] = "";
    EXPECT_EQ(wqs::findCloseParen(empty), nullptr);
    // Taking this byte as the first half of a pair would use the terminator as the second half and
    // read on behind the string.
    char odd[] = "\x81";  // a lone lead byte ends the string
    EXPECT_EQ(wqs::findCloseParen(odd), nullptr);
}

TEST(TextPredicates, KeepFullWidthDigits) {
    struct Case {
        std::string in;
        const char *out;
    };
    // The first case also shows that reading stops at the line break: ８ stands behind it and is
    // missing from the result. In the last case the lone 0x82, the lead byte of the digits, is
    // dropped.
    for (const Case &c :
         {Case{" \t" + sjisText("〒１２３－４５６７") + "\n" + sjisText("８"), "１２３４５６７"},
          Case{sjisText("ＴＥＬ"), ""}, Case{"", ""}, Case{sjisText("０１") + "\x82", "０１"}}) {
        // The function only leaves characters out, so the input's length plus a terminator is
        // enough room. The 'x' filling makes a missing terminator show up in the comparison.
        std::string out(c.in.size() + 1, 'x');
        wqs::keepFullWidthDigits(c.in.c_str(), out.data());
        EXPECT_EQ(utf8(out.c_str()), c.out);
    }
}

TEST(TextPredicates, DropParenthesised) {
    struct Case {
        const char *in;
        const char *out;
    };
    // A group is removed with its parentheses, but the one holding digits stays, as in （０３）. An
    // opening parenthesis that is not closed takes the rest of the text with it.
    for (const Case &c :
         {Case{"株式会社（ＡＢＣ）東京", "株式会社東京"},
          Case{"電話（０３）１２３４", "電話（０３）１２３４"}, Case{"東京（未完", "東京"},
          Case{"（あ）い（う）え", "いえ"}, Case{"（）", ""}, Case{"あいう", "あいう"}}) {
        std::string s = sjisText(c.in);
        wqs::dropParenthesised(s.data());
        // The text is shortened in place while the string object keeps its old size, so c_str() is
        // used to compare only up to the new terminator.
        EXPECT_EQ(utf8(s.c_str()), c.out) << c.in;
    }
}

}  // namespace
