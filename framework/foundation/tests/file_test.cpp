// Files and folders: creating, deleting, tests, attributes, moves and copies.
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "test_support.h"
#include "vq/zq_file.h"

namespace {

namespace fs = std::filesystem;
using vq::ZQException;
using vq::ZQFile;
using vqtest::readText;
using vqtest::writeText;

// Runs ZQFile against real files under one root folder and checks both the outcome on disk and the
// ZQException code raised on failure. Code 1 stands for a failed create or copy, 2 for a failed
// move, setting aside or restore, and 3 for a failed delete. Operations that replace something are
// checked for leftovers too, which names() shows because it includes hidden entries. Expected
// failures go through raisedCode, or through try and catch where the message and the path matter
// as well.
class FileTest : public testing::Test {
protected:
    std::string root = vqtest::home() + "/files";
    // A folder that is already there is accepted and not emptied, so the tests that compare
    // names(root) need it to start empty.
    void SetUp() override { fs::create_directories(root); }
    std::string at(const std::string &name) const { return root + "/" + name; }

    // The code of the ZQException the action raises, 0 when none.
    template <typename Action>
    static int32_t raisedCode(Action action) {
        // Only ZQException is turned into a code; any other exception passes through and fails the
        // test.
        try {
            action();
        } catch (const ZQException &e) {
            return e.errorCode();
        }
        return 0;
    }

    // A file below the root with its folders made.
    void put(const std::string &name, const std::string &text) const {
        fs::create_directories(fs::path(at(name)).parent_path());
        writeText(at(name), text);
    }

    // Names in the folder, hidden ones included.
    std::set<std::string> names(const std::string &folder) const {
        std::set<std::string> found;
        for (const auto &entry : fs::directory_iterator(folder)) {
            found.insert(entry.path().filename().string());
        }
        return found;
    }
};

TEST_F(FileTest, CreateFileEmptiesAnExistingFile) {
    writeText(at("a.txt"), "content");
    ZQFile::createFile(at("a.txt"));
    EXPECT_EQ(ZQFile::sizeOfFile(at("a.txt")), 0u);
    ZQFile::createFile(at("new.txt"));
    EXPECT_TRUE(ZQFile::existsFile(at("new.txt")));
    // The parent folder is not made on the way: createFile fails with code 1, whereas createDir
    // makes parents.
    EXPECT_EQ(raisedCode([&] { ZQFile::createFile(at("missing/x.txt")); }), 1);
}

TEST_F(FileTest, CreateDirMakesParentsAndAcceptsAnExistingFolder) {
    ZQFile::createDir(at("a/b/c"));
    EXPECT_TRUE(ZQFile::existsDir(at("a/b/c")));
    ZQFile::createDir(at("a/b/c"));
    writeText(at("plain"), "x");
    try {
        ZQFile::createDir(at("plain"));
        FAIL() << "a file is no folder";
    } catch (const ZQException &e) {
        EXPECT_EQ(e.errorCode(), 1);
        EXPECT_EQ(e.localizedMessage(), "ファイル作成に失敗");
        EXPECT_EQ(e.appendix(), at("plain"));
    }
}

TEST_F(FileTest, TestsOfFilesFoldersAndLinks) {
    ZQFile::createDir(at("dir"));
    writeText(at("file"), "x");
    fs::create_directory_symlink(at("dir"), at("dirlink"));
    fs::create_symlink(at("file"), at("filelink"));
    fs::create_symlink(at("nowhere"), at("dangling"));
    // The two exists tests follow links, while isDir and isAlias look at the item itself. So
    // dirlink exists as a folder but is not isDir, and dangling, whose target is absent, is an
    // alias and nothing else.
    struct Case {
        const char *name;
        bool existsFile, existsDir, isDir, isAlias;
    };
    const Case cases[] = {
        {"dir", false, true, true, false},       {"file", true, false, false, false},
        {"dirlink", false, true, false, true},   {"filelink", true, false, false, true},
        {"dangling", false, false, false, true}, {"missing", false, false, false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ZQFile::existsFile(at(c.name)), c.existsFile) << c.name;
        EXPECT_EQ(ZQFile::existsDir(at(c.name)), c.existsDir) << c.name;
        EXPECT_EQ(ZQFile::isDir(at(c.name)), c.isDir) << c.name;
        EXPECT_EQ(ZQFile::isAlias(at(c.name)), c.isAlias) << c.name;
    }
    EXPECT_FALSE(ZQFile::existsFile(""));
}

TEST_F(FileTest, EraseLeavesTheOtherKindAlone) {
    ZQFile::createDir(at("dir/sub"));
    writeText(at("dir/sub/f"), "x");
    writeText(at("file"), "x");
    // Each erase passes over an item of the other kind without raising anything, so both calls
    // leave the disk as it was.
    ZQFile::eraseFile(at("dir"));
    ZQFile::eraseDir(at("file"));
    EXPECT_TRUE(ZQFile::existsDir(at("dir")));
    EXPECT_TRUE(ZQFile::existsFile(at("file")));
    ZQFile::removeFile(at("file"));
    ZQFile::removeDir(at("dir"));
    EXPECT_FALSE(fs::exists(at("file")));
    EXPECT_FALSE(fs::exists(at("dir")));
    ZQFile::eraseFile(at("missing"));  // nothing there: no failure
    ZQFile::eraseDir(at("missing"));
}

TEST_F(FileTest, EraseDirOfALinkKeepsTheFolderItNames) {
    ZQFile::createDir(at("real"));
    writeText(at("real/f"), "x");
    fs::create_directory_symlink(at("real"), at("link"));
    ZQFile::eraseDir(at("link"));
    // symlink_status looks at the link itself; plain exists would follow it and would also report
    // false for a link whose target had gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(at("link"))));
    EXPECT_TRUE(ZQFile::existsFile(at("real/f")));
}

TEST_F(FileTest, EraseFailureRaisesCodeThree) {
    // The kernel's process files cannot be deleted, not even by root.
    try {
        ZQFile::eraseFile("/proc/self/status");
        FAIL() << "a process file was deleted";
    } catch (const ZQException &e) {
        EXPECT_EQ(e.errorCode(), 3);
        EXPECT_EQ(e.localizedMessage(), "ファイル削除に失敗");
        EXPECT_EQ(e.appendix(), "/proc/self/status");
        EXPECT_FALSE(e.description().empty());
    }
    EXPECT_EQ(raisedCode([] { ZQFile::eraseDir("/proc/self/fdinfo"); }), 3);
}

TEST_F(FileTest, ASetAsideFolderComesBackWhole) {
    put("data/sub/a.db", "alpha");
    put("data/b.log", "beta");
    // The link text is relative to the folder holding the link, so it still leads to a.db after
    // the whole folder has been renamed.
    fs::create_symlink("sub/a.db", at("data/link"));
    std::optional<std::string> aside = ZQFile::setAside(at("data"));
    ASSERT_TRUE(aside);
    EXPECT_EQ(fs::path(*aside).parent_path(), fs::path(root));
    EXPECT_EQ(fs::path(*aside).filename().string().rfind(".data.replaced-", 0), 0u);
    EXPECT_FALSE(fs::exists(at("data")));
    EXPECT_EQ(readText(*aside + "/sub/a.db"), "alpha");

    EXPECT_TRUE(ZQFile::restoreAside(*aside, at("data")));
    EXPECT_FALSE(fs::exists(*aside));
    EXPECT_EQ(readText(at("data/sub/a.db")), "alpha");
    EXPECT_EQ(readText(at("data/b.log")), "beta");
    EXPECT_EQ(fs::read_symlink(at("data/link")), "sub/a.db");
    EXPECT_EQ(names(at("data")), (std::set<std::string>{"sub", "b.log", "link"}));
}

TEST_F(FileTest, SetAsideMovesALinkNotItsTargetAndNothingGivesNothing) {
    put("real/f", "x");
    fs::create_directory_symlink(at("real"), at("link"));
    // With a closing slash the system would resolve the link and act on the real folder, so
    // setAside has to drop the slash to move the link itself.
    std::optional<std::string> aside = ZQFile::setAside(at("link/"));
    ASSERT_TRUE(aside);
    EXPECT_TRUE(ZQFile::isAlias(*aside));
    EXPECT_TRUE(ZQFile::existsFile(at("real/f")));
    EXPECT_EQ(ZQFile::setAside(at("missing")), std::nullopt);
    EXPECT_EQ(ZQFile::setAside(""), std::nullopt);
    // Two items set aside from one name get two names.
    ZQFile::createDir(at("link"));
    std::optional<std::string> second = ZQFile::setAside(at("link"));
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *aside);
}

TEST_F(FileTest, ARestoreOntoATakenNameKeepsBoth) {
    put("folder/old", "old");
    std::optional<std::string> aside = ZQFile::setAside(at("folder"));
    ASSERT_TRUE(aside);
    put("folder/new", "new");
    // A taken destination is reported by false, not by an exception, and the item stays under its
    // aside name, so the caller can still restore it elsewhere.
    EXPECT_FALSE(ZQFile::restoreAside(*aside, at("folder")));
    EXPECT_EQ(readText(at("folder/new")), "new");
    EXPECT_FALSE(fs::exists(at("folder/old")));
    EXPECT_EQ(readText(*aside + "/old"), "old");
    // Onto a taken file name too; a restore of nothing raises code 2.
    put("file", "taken");
    EXPECT_FALSE(ZQFile::restoreAside(*aside, at("file")));
    EXPECT_EQ(readText(at("file")), "taken");
    EXPECT_EQ(raisedCode([&] { ZQFile::restoreAside(at("gone"), at("back")); }), 2);
}

#ifdef VQ_FAULT_INJECTION
TEST_F(FileTest, TheFailureHookFailsTheOperationsItNames) {
    put("dir/f", "x");
    put("file", "x");
    std::vector<std::string> asked;
    // Returning true makes the operation fail. The failure comes before the disk is changed, which
    // is why both files are still there afterwards.
    ZQFile::setFailureHook([&](std::string_view operation, const std::string &path) {
        asked.push_back(std::string(operation) + " " + fs::path(path).filename().string());
        return true;
    });
    EXPECT_EQ(raisedCode([&] { ZQFile::eraseDir(at("dir")); }), 3);
    EXPECT_EQ(raisedCode([&] { ZQFile::eraseFile(at("file")); }), 3);
    EXPECT_EQ(raisedCode([&] { ZQFile::setAside(at("dir")); }), 2);
    // The hook is given the destination here, so the record reads back and not file.
    EXPECT_EQ(raisedCode([&] { ZQFile::restoreAside(at("file"), at("back")); }), 2);
    // An empty function takes the hook away. The hook holds a reference to asked, so it must go
    // before this test returns, and the eraseDir below would fail with it in place.
    ZQFile::setFailureHook({});
    EXPECT_EQ(asked, (std::vector<std::string>{"eraseDir dir", "eraseFile file", "setAside dir",
                                               "restoreAside back"}));
    EXPECT_TRUE(ZQFile::existsFile(at("dir/f")));
    EXPECT_TRUE(ZQFile::existsFile(at("file")));
    ZQFile::eraseDir(at("dir"));
    EXPECT_FALSE(fs::exists(at("dir")));
}
#endif

TEST_F(FileTest, SizesAndTimes) {
    writeText(at("five"), "12345");
    EXPECT_EQ(ZQFile::sizeOfFile(at("five")), 5u);
    // Size 0 stands for an absent file as well as an empty one; the times and volume sizes give
    // nullopt instead, hence the asserts before they are dereferenced.
    EXPECT_EQ(ZQFile::sizeOfFile(at("missing")), 0u);
    ASSERT_TRUE(ZQFile::updateTime(at("five")));
    ASSERT_TRUE(ZQFile::createTime(at("five")));
    EXPECT_LE(*ZQFile::createTime(at("five")), *ZQFile::updateTime(at("five")));
    EXPECT_EQ(ZQFile::updateTime(at("missing")), std::nullopt);
    EXPECT_EQ(ZQFile::createTime(at("missing")), std::nullopt);
    ASSERT_TRUE(ZQFile::fileSystemSize(root));
    ASSERT_TRUE(ZQFile::fileSystemFreeSize(root));
    EXPECT_LE(*ZQFile::fileSystemFreeSize(root), *ZQFile::fileSystemSize(root));
    EXPECT_EQ(ZQFile::fileSystemSize(at("missing")), std::nullopt);
}

TEST_F(FileTest, RenameReplacesFilesAndFolders) {
    writeText(at("new.txt"), "new");
    writeText(at("old.txt"), "old");
    ZQFile::rename(at("new.txt"), at("old.txt"));
    EXPECT_EQ(readText(at("old.txt")), "new");
    EXPECT_FALSE(fs::exists(at("new.txt")));

    ZQFile::createDir(at("box/inner"));
    writeText(at("box/inner/card.jpg"), "card");
    ZQFile::createDir(at("target"));
    writeText(at("target/stale"), "stale");
    // A plain system rename refuses a destination folder that has content. Here the old target is
    // replaced as a whole, not merged, so stale disappears.
    ZQFile::rename(at("box"), at("target"));
    EXPECT_EQ(readText(at("target/inner/card.jpg")), "card");
    EXPECT_FALSE(fs::exists(at("target/stale")));
    EXPECT_EQ(names(root), (std::set<std::string>{"old.txt", "target"}));
}

TEST_F(FileTest, FailedRenameKeepsTheDestination) {
    ZQFile::createDir(at("folder"));
    writeText(at("folder/keep"), "keep");
    // A folder cannot move into itself: the move fails after the destination was set aside.
    ZQFile::createDir(at("folder/sub"));
    try {
        ZQFile::rename(at("folder"), at("folder/sub"));
        FAIL() << "the move cannot succeed";
    } catch (const ZQException &e) {
        EXPECT_EQ(e.errorCode(), 2);
        EXPECT_EQ(e.localizedMessage(), "ファイルの移動に失敗");
        EXPECT_EQ(e.appendix(), at("folder"));
    }
    EXPECT_TRUE(ZQFile::existsDir(at("folder/sub")));
    // The destination is back under its own name, and no set-aside entry is left next to it.
    EXPECT_EQ(names(at("folder")), (std::set<std::string>{"keep", "sub"}));
    EXPECT_EQ(raisedCode([&] { ZQFile::rename(at("missing"), at("folder/keep")); }), 2);
    EXPECT_EQ(readText(at("folder/keep")), "keep");
}

TEST_F(FileTest, RenameOntoItselfChangesNothing) {
    writeText(at("same"), "same");
    ZQFile::rename(at("same"), at("same"));
    // Differs as text but names the same file. Were the destination set aside first, the source
    // would go with it, so equality has to be settled beforehand.
    ZQFile::rename(at("same"), root + "/./same");
    EXPECT_EQ(readText(at("same")), "same");
    EXPECT_EQ(names(root), (std::set<std::string>{"same"}));
}

TEST_F(FileTest, CopyAFileOverAnother) {
    writeText(at("src"), "fresh");
    chmod(at("src").c_str(), 0640);
    // Longer than the new content: overwriting without truncation would leave "fresh" followed by
    // the last 11 of these 16 characters.
    writeText(at("dst"), "older and longer");
    ZQFile::copyFrom(at("src"), at("dst"));
    EXPECT_EQ(readText(at("dst")), "fresh");
    EXPECT_EQ(fs::status(at("dst")).permissions(), fs::status(at("src")).permissions());
    EXPECT_EQ(names(root), (std::set<std::string>{"src", "dst"}));
}

TEST_F(FileTest, FailedCopyKeepsTheDestination) {
    writeText(at("dst"), "kept");
    try {
        ZQFile::copyFrom(at("missing"), at("dst"));
        FAIL() << "nothing to copy";
    } catch (const ZQException &e) {
        EXPECT_EQ(e.errorCode(), 1);
        EXPECT_EQ(e.localizedMessage(), "ファイルコピーに失敗");
        // A failed copy names the destination in its appendix, whereas a failed rename names the
        // source.
        EXPECT_EQ(e.appendix(), at("dst"));
    }
    EXPECT_EQ(readText(at("dst")), "kept");
    ZQFile::createDir(at("folder"));
    writeText(at("src"), "x");
    EXPECT_EQ(raisedCode([&] { ZQFile::copyFrom(at("src"), at("folder")); }), 1);
    EXPECT_EQ(names(root), (std::set<std::string>{"dst", "folder", "src"}));
}

TEST_F(FileTest, CopyAFolderSkipsHiddenEntriesAtEveryDepth) {
    ZQFile::createDir(at("src/sub/.secret"));
    writeText(at("src/a.jpg"), "a");
    writeText(at("src/.DS_Store"), "hidden");
    writeText(at("src/sub/b.jpg"), "b");
    writeText(at("src/sub/.hidden"), "hidden");
    // Stays a link in the copy, where its relative text leads to dst/a.jpg.
    fs::create_symlink("a.jpg", at("src/link"));
    ZQFile::copyFrom(at("src"), at("dst"));
    EXPECT_EQ(names(at("dst")), (std::set<std::string>{"a.jpg", "link", "sub"}));
    EXPECT_EQ(names(at("dst/sub")), (std::set<std::string>{"b.jpg"}));
    EXPECT_TRUE(fs::is_symlink(at("dst/link")));
    EXPECT_EQ(readText(at("dst/link")), "a");
    // A hidden file given itself is copied.
    ZQFile::copyFrom(at("src/.DS_Store"), at("copied"));
    EXPECT_EQ(readText(at("copied")), "hidden");
}

TEST_F(FileTest, CopyIntoTheSourcesOwnTreeEnds) {
    ZQFile::createDir(at("tree"));
    writeText(at("tree/f"), "f");
    // The destination appears inside the tree being walked. A walk that met it would copy the copy
    // again, one level deeper each time; the last check shows that it is left out.
    ZQFile::copyFrom(at("tree"), at("tree/copy"));
    EXPECT_EQ(readText(at("tree/copy/f")), "f");
    EXPECT_FALSE(fs::exists(at("tree/copy/copy")));
}

TEST_F(FileTest, AutoRenameFindsTheFirstFreeName) {
    writeText(at("card.jpg"), "");
    writeText(at("card(2).jpg"), "");
    ZQFile::createDir(at("Box"));
    writeText(at("README"), "");
    writeText(vqtest::home() + "/README", "");
    // Counting starts at 2 and the counter goes before the extension: card.jpg and card(2).jpg are
    // taken, so (3) is next. The source need not exist, only its last name part counts.
    EXPECT_EQ(ZQFile::autoRename("/elsewhere/card.jpg", root), at("card(3).jpg"));
    EXPECT_EQ(ZQFile::autoRename(at("Box"), root), at("Box(2)"));
    EXPECT_EQ(ZQFile::autoRename(vqtest::home() + "/README", root), at("README(2)"));
    EXPECT_EQ(ZQFile::autoRename("/elsewhere/free.jpg", root), at("free.jpg"));
    EXPECT_EQ(ZQFile::autoRename("/elsewhere/card.jpg", root + "/"), at("card(3).jpg"));
    // Neither .. nor an empty path has a name that could be used.
    EXPECT_EQ(ZQFile::autoRename("/elsewhere/..", root), std::nullopt);
    EXPECT_EQ(ZQFile::autoRename("", root), std::nullopt);
}

TEST_F(FileTest, AutoRenameGivesNothingWhenEveryCounterIsTaken) {
    writeText(at("x.jpg"), "");
    // With x.jpg itself this fills all 9999 names that may be tried; the search gives up after
    // (9999) rather than going on to (10000).
    for (int n = 2; n <= 9999; ++n) writeText(at("x(" + std::to_string(n) + ").jpg"), "");
    EXPECT_EQ(ZQFile::autoRename("/elsewhere/x.jpg", root), std::nullopt);
}

TEST_F(FileTest, SamePathAfterStandardising) {
    // The comparison works on the text of the paths after expanding ~ and resolving //, /./ and
    // .., so the test makes none of these folders.
    EXPECT_TRUE(ZQFile::isSamePathX("~/a/b", vqtest::home() + "/a/b"));
    EXPECT_TRUE(ZQFile::isSamePathX("/a//b/./c/", "/a/b/c"));
    EXPECT_TRUE(ZQFile::isSamePathX("/a/b/../c", "/a/c"));
    EXPECT_FALSE(ZQFile::isSamePathX("/a/b", "/a/c"));
}

TEST_F(FileTest, TypeIdentifiersOfNames) {
    EXPECT_EQ(ZQFile::UTIfromFilename("card.JPG"), "public.jpeg");
    EXPECT_EQ(ZQFile::UTIfromFilename("/x/y/list.csv"), "public.comma-separated-values-text");
    EXPECT_EQ(ZQFile::UTIfromFilename("noextension"), "public.data");
    EXPECT_EQ(ZQFile::UTIfromFilenameExtension("png"), "public.png");
}

}  // namespace
