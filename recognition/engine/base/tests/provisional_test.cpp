// The engine's start on a real data folder, through the provisional loaders: every file they
// need must open, and a missing one gives its status. (The files are empty stand-ins: the
// loaders that read their contents come with the classifier stages.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "enomen.h"

namespace {

namespace fs = std::filesystem;

// The files the provisional loaders check.
const char *const kFiles[] = {"quorv10red.lin",    "quorv10yellow.lin",    "quorv10green.lin",
                              "quorv10blue.lin",   "quorv10purple.lin",    "quorv10deepblue.lin",
                              "quorv10redspl.lin", "quorv10yellowspl.lin", "quorv10greenspl.lin",
                              "KwCharTbl.dat",     "quorv10gold_ce.lin",   "ceNSB.dic",
                              "ceCharTbl.dat",     "quorv10english.lin"};
// The postal dictionaries, opened by the start's last step (tested with it).
const char *const kPostalFiles[] = {"tesq_zip_b.dic",    "tesq_toshi_b.dic", "tesq_addr_b.dic",
                                    "tesq_toshi_gb.dic", "tesq_cities.dic",  "tesq_cities_jp.dic",
                                    "tesq_towns_jp.dic"};

class DataFolder : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::path(getenv("HOME")) / "dic";
        fs::create_directories(folder_);
        for (const char *name : kFiles) std::ofstream(folder_ / name) << "x";
        for (const char *name : kPostalFiles) std::ofstream(folder_ / name) << "x";
    }
    void TearDown() override {
        TerminateRecgLibrary();
        fs::remove_all(folder_);
    }
    fs::path folder_;
};

TEST_F(DataFolder, StartsWhenEveryFileOpens) {
    EXPECT_EQ(InitRecgLibrary(folder_.c_str()), ENG_OK);
    EXPECT_EQ(TerminateRecgLibrary(), ENG_OK);
    EXPECT_EQ(InitRecgLibrary((folder_.string() + "/").c_str()), ENG_OK);
}

TEST_F(DataFolder, EachMissingFileGivesItsStatus) {
    for (const char *name : kFiles) {
        SCOPED_TRACE(name);
        fs::rename(folder_ / name, folder_ / "aside");
        EXPECT_EQ(InitRecgLibrary(folder_.c_str()), ENG_ERR_OPEN);
        EXPECT_EQ(TerminateRecgLibrary(), ENG_OK);
        fs::rename(folder_ / "aside", folder_ / name);
    }
    EXPECT_EQ(InitRecgLibrary(folder_.c_str()), ENG_OK);
}

TEST_F(DataFolder, MissingFolder) {
    EXPECT_EQ(InitRecgLibrary((folder_ / "nowhere").c_str()), ENG_ERR_OPEN);
}

}  // namespace
