// The engine's start on a real data folder: the main, the gold, the ce and the Latin
// classifier's files are valid ones made with the writers, and every other file is a one-byte
// stand-in, which the start only opens (the postal dictionaries are read at each lookup). A
// missing file gives its loader's status.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datafiles/postal_writers.h"
#include "datafiles/classifier_writers.h"
#include "datafiles/gold_ce_writers.h"
#include "datafiles/latin_writer.h"
#include "enomen.h"
#include "vkt_data_errors.h"
#include "gold/gold_classifier.h"

namespace {

namespace fs = std::filesystem;

// The files the writers make (an empty tree and dictionaries), then the stand-ins.
const char *const kClassifierFiles[] = {
    "quorv10red.lin",      "quorv10yellow.lin",   "quorv10green.lin",   "quorv10blue.lin",
    "quorv10purple.lin",   "quorv10deepblue.lin", "quorv10redspl.lin",  "quorv10yellowspl.lin",
    "quorv10greenspl.lin", "KwCharTbl.dat",       "quorv10english.lin", "quorv10gold.lin",
    "quorv10gold_ce.lin",  "ceNSB.dic",           "ceCharTbl.dat"};
const char *const kStandIns[] = {"tesq_zip_b.dic",    "tesq_toshi_b.dic", "tesq_addr_b.dic",
                                 "tesq_toshi_gb.dic", "tesq_cities.dic",  "tesq_cities_jp.dic",
                                 "tesq_towns_jp.dic"};

// The status a start gives without the file: the gold classifier's model -101, else -121.
int missingStatus(const std::string &name) {
    return name == "quorv10gold.lin" ? -101 : ENG_ERR_OPEN;
}

class DataFolder : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::path(getenv("HOME")) / "dic";
        fs::create_directories(folder_);
        ASSERT_EQ(datafiles::writeClassifierFolder(folder_.string(), {}), "");
        std::ofstream(folder_ / "transTbl.lin").flush();
        writeBytes("quorv10english.lin", datafiles::latinDictionaryBytes({}));
        writeBytes("quorv10gold.lin", datafiles::goldFileBytes({}));
        ASSERT_EQ(datafiles::writeEmptyCeFiles(folder_.string()), "");
        for (const char *name : kStandIns) std::ofstream(folder_ / name) << "x";
        // The two address dictionaries have their index read at the start: empty ones the
        // writers make.
        writeBytes("tesq_zip_b.dic", *datafiles::writeZipFile({}, nullptr));
        writeBytes("tesq_toshi_b.dic", *datafiles::writeCityTree({}, 0, nullptr));
    }
    void TearDown() override {
        TerminateRecgLibrary();
        eng::resetGoldClassifierForTests();
        fs::remove_all(folder_);
    }
    void writeBytes(const char *name, const std::vector<uint8_t> &bytes) {
        std::ofstream(folder_ / name, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    fs::path folder_;
};

TEST_F(DataFolder, StartsWhenEveryFileOpens) {
    EXPECT_EQ(InitRecgLibrary(folder_.c_str()), ENG_OK);
    EXPECT_EQ(TerminateRecgLibrary(), ENG_OK);
    EXPECT_EQ(InitRecgLibrary((folder_.string() + "/").c_str()), ENG_OK);
}

TEST_F(DataFolder, EachMissingFileGivesItsStatus) {
    std::vector<std::string> names(std::begin(kClassifierFiles), std::end(kClassifierFiles));
    names.insert(names.end(), std::begin(kStandIns), std::end(kStandIns));
    names.push_back("transTbl.lin");
    for (const std::string &name : names) {
        SCOPED_TRACE(name);
        fs::rename(folder_ / name, folder_ / "aside");
        /* The gold model is kept once loaded: forgotten, so that its absence shows. */
        eng::resetGoldClassifierForTests();
        EXPECT_EQ(InitRecgLibrary(folder_.c_str()), missingStatus(name));
        // The refusal names the file.
        EXPECT_EQ(std::string(vktDataFileError()).rfind(name + ": ", 0), 0u) << vktDataFileError();
        EXPECT_EQ(TerminateRecgLibrary(), ENG_OK);
        fs::rename(folder_ / "aside", folder_ / name);
    }
    EXPECT_EQ(InitRecgLibrary(folder_.c_str()), ENG_OK);
}

TEST_F(DataFolder, MissingFolder) {
    EXPECT_EQ(InitRecgLibrary((folder_ / "nowhere").c_str()), ENG_ERR_OPEN);
}

}  // namespace
