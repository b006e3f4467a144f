// The data folder's SHA-256 manifest: written over a folder, checked against it after each kind
// of change, and present and whole in the ci folder the build made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "manifest.h"

namespace {

namespace fs = std::filesystem;

// Writes a manifest over a small folder under HOME, changes the folder in known ways and compares
// what verifyManifest reports; a last test checks the folder the build made. The fixture rebuilds
// its folder before each test, so no change carries over. writeText replaces a file's content, and
// its temporary stream closes at the end of the statement, so the bytes are on disk before the
// next call reads them.
void writeText(const fs::path &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

class Manifest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::path(std::getenv("HOME")) / "manifest-folder";
        // Clearing the folder first lets SetUp be called again in the middle of a test.
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "user");
        writeText(folder_ / "a.lin", "alpha");
        writeText(folder_ / "b.dic", "beta");
        writeText(folder_ / "user" / "user.dic", "not listed: a folder's files are not");
        ASSERT_EQ(dicgen::writeManifest(folder_.string()), "");
    }
    fs::path folder_;
};

TEST_F(Manifest, ListsEveryFileInTheFormSha256sumReads) {
    std::ifstream in(folder_ / dicgen::kManifestName);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The names come in sorted order, and user/user.dic does not appear, hence the count of 2
    // below.
    EXPECT_EQ(text,
              "8ed3f6ad685b959ead7022518e1af76cd816f8e8ec7ccdda1ed4018e8f2223f8  a.lin\n"
              "f44e64e75f3948e9f73f8dfa94721c4ce8cbb4f265c4790c702b2d41cfbf2753  b.dic\n");
    const dicgen::ManifestCheck check = dicgen::verifyManifest(folder_.string());
    EXPECT_EQ(check.error, "");
    EXPECT_TRUE(check.differs.empty());
    EXPECT_EQ(check.checked, 2u);
}

TEST_F(Manifest, EveryChangeIsNamed) {
    struct Case {
        void (*change)(const fs::path &);
        std::string line;
    };
    const Case cases[] = {
        {[](const fs::path &f) { writeText(f / "a.lin", "alphA"); }, "a.lin: changed"},
        {[](const fs::path &f) { fs::resize_file(f / "b.dic", 2); }, "b.dic: changed"},
        {[](const fs::path &f) { fs::remove(f / "a.lin"); }, "a.lin: missing"},
        {[](const fs::path &f) { writeText(f / "c.data", "new"); }, "c.data: not in the manifest"},
    };
    for (const Case &c : cases) {
        // Starts from an intact folder and a fresh manifest, so exactly one difference is expected
        // per case.
        SetUp();
        c.change(folder_);
        const dicgen::ManifestCheck check = dicgen::verifyManifest(folder_.string());
        ASSERT_EQ(check.differs.size(), 1u) << c.line;
        // rfind from position 0 tests for a prefix, so the report may add details after the
        // expected words.
        EXPECT_EQ(check.differs[0].rfind(c.line, 0), 0u) << check.differs[0];
    }
}

TEST_F(Manifest, AMissingOrBrokenManifestIsAnError) {
    writeText(folder_ / dicgen::kManifestName, "not a digest  a.lin\n");
    EXPECT_EQ(dicgen::verifyManifest(folder_.string()).error,
              "SHA256SUMS: line 1 is not \"<SHA-256>  <name>\"");
    fs::remove(folder_ / dicgen::kManifestName);
    EXPECT_NE(dicgen::verifyManifest(folder_.string()).error, "");
}

TEST(CiFolderManifest, TheBuildWroteOneThatHolds) {
    // Without samples.txt the test is skipped, not failed.
    if (!fs::exists(fs::path(DICGEN_CI_FOLDER) / "samples.txt")) {
        GTEST_SKIP() << "no ci data folder (IPAGothic is not installed)";
    }
    const dicgen::ManifestCheck check = dicgen::verifyManifest(DICGEN_CI_FOLDER);
    EXPECT_EQ(check.error, "");
    EXPECT_TRUE(check.differs.empty());
    EXPECT_GT(check.checked, 40u);
}

}  // namespace
