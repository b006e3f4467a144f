// Listings of folders.
#include <algorithm>
#include <set>

#include "test_support.h"
#include "vq/zq_file.h"

namespace {

namespace fs = std::filesystem;
using vq::ZQFile;
using vqtest::writeText;
using Paths = std::vector<std::string>;

// Lists a small tree of empty files through ZQFile and compares the paths that come back with
// exact ones. SetUp lays the tree out before each test with mixed case, hidden names and two
// levels of sub-folders, so that the filters have something to keep and something to drop. Folder
// order is up to the file system, so results are compared as sets or by count, and only the
// depth-first test looks at positions.
class ListingTest : public vqtest::PinnedTime {
protected:
    std::string root = vqtest::home() + "/list";
    void SetUp() override {
        // This override replaces the base SetUp, which therefore has to be called here.
        PinnedTime::SetUp();
        fs::create_directories(root + "/sub/deeper");
        fs::create_directories(root + "/.hiddendir");
        writeText(root + "/IMG_1.jpg", "");
        writeText(root + "/img2.JPG", "");
        writeText(root + "/img3.png", "");
        writeText(root + "/.hidden", "");
        writeText(root + "/sub/img4.jpg", "");
        writeText(root + "/sub/.img5.jpg", "");
        writeText(root + "/sub/deeper/IMG6.JPG", "");
        writeText(root + "/.hiddendir/img7.jpg", "");
    }
    std::string at(const std::string &name) const { return root + "/" + name; }
};

// Drops order and also duplicates, so an entry listed twice goes unnoticed here; the count checks
// cover that.
std::set<std::string> asSet(const Paths &paths) {
    return std::set<std::string>(paths.begin(), paths.end());
}

TEST_F(ListingTest, DirectEntriesIncludeHiddenOnes) {
    EXPECT_EQ(asSet(ZQFile::listItemAtPath(root)),
              (std::set<std::string>{at("IMG_1.jpg"), at("img2.JPG"), at("img3.png"), at(".hidden"),
                                     at("sub"), at(".hiddendir")}));
    // A closing slash must not show up as a double slash in the paths returned.
    EXPECT_EQ(asSet(ZQFile::listItemAtPath(root + "/")), asSet(ZQFile::listItemAtPath(root)));
}

TEST_F(ListingTest, MissingFolderListsNothingAndLogsOneLine) {
    std::string log = vqtest::home() + "/app.log";
    vq::ZQLog::setPath(log);
    EXPECT_TRUE(ZQFile::listItemAtPath(at("missing")).empty());
    EXPECT_TRUE(ZQFile::fileSystemEntries(at("missing")).empty());
    std::string text = vqtest::readText(log);
    EXPECT_EQ(text.rfind("2013-05-01 10:20:30.045 [error] ファイル一覧の取得に失敗。path=" +
                             at("missing") + " - ",
                         0),
              0u);
    // Two failing calls, one line each.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
}

TEST_F(ListingTest, PrefixAndSuffixIgnoreCase) {
    EXPECT_EQ(asSet(ZQFile::listItemAtPath(root, "img", ".JPG")),
              (std::set<std::string>{at("IMG_1.jpg"), at("img2.JPG")}));
    EXPECT_EQ(asSet(ZQFile::listItemAtPath(root, "", ".png")),
              (std::set<std::string>{at("img3.png")}));
    EXPECT_EQ(asSet(ZQFile::listItemAtPath(root, ".", "")),
              (std::set<std::string>{at(".hidden"), at(".hiddendir")}));
    EXPECT_EQ(ZQFile::listItemAtPath(root, "", "").size(), 6u);
    EXPECT_TRUE(ZQFile::listItemAtPath(root, "zzz", "").empty());
}

TEST_F(ListingTest, SubFoldersFollowDepthFirst) {
    // sub/.img5.jpg is left out because its name starts with a dot, not with img; .hiddendir is
    // entered all the same.
    Paths found = ZQFile::listItemAtPath(root, "img", ".jpg", true);
    EXPECT_EQ(asSet(found),
              (std::set<std::string>{at("IMG_1.jpg"), at("img2.JPG"), at("sub/img4.jpg"),
                                     at("sub/deeper/IMG6.JPG"), at(".hiddendir/img7.jpg")}));
    // The folder's own matches come first, a sub-folder's before its own sub-folders'.
    auto position = [&found](const std::string &path) {
        return std::find(found.begin(), found.end(), path) - found.begin();
    };
    EXPECT_LT(position(at("img2.JPG")), position(at("sub/img4.jpg")));
    EXPECT_LT(position(at("sub/img4.jpg")), position(at("sub/deeper/IMG6.JPG")));
    EXPECT_EQ(ZQFile::listItemAtPath(root, "img", ".jpg", false).size(), 2u);
}

TEST_F(ListingTest, LinkedFoldersAreNotEntered) {
    // The link points back at the root, so a listing that followed it would go round in circles;
    // the count stays at the 5 of the tree without it.
    fs::create_directory_symlink(root, at("sub/loop"));
    EXPECT_EQ(ZQFile::listItemAtPath(root, "img", ".jpg", true).size(), 5u);
    Paths entries = ZQFile::fileSystemEntries(root);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), at("sub/loop")), 1);
}

TEST_F(ListingTest, EntriesAtEveryDepthWithoutHiddenTopLevelPaths) {
    // Hidden names are dropped at the top level only, along with what lies below them:
    // .hiddendir/img7.jpg is gone, sub/.img5.jpg stays.
    EXPECT_EQ(asSet(ZQFile::fileSystemEntries(root)),
              (std::set<std::string>{at("IMG_1.jpg"), at("img2.JPG"), at("img3.png"), at("sub"),
                                     at("sub/img4.jpg"), at("sub/.img5.jpg"), at("sub/deeper"),
                                     at("sub/deeper/IMG6.JPG")}));
}

}  // namespace
