// The seven postal and address dictionaries: opening and closing them with the engine, and
// the node and group readers every lookup goes through.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "datafiles/classifier_writers.h"
#include "datafiles/gold_ce_writers.h"
#include "datafiles/latin_writer.h"
#include "postal_dic_reader.h"
#include "engine_state.h"
#include "enomen.h"
#include "postal_fixture.h"
#include "correction/correction_stage.h"
#include "vkt_data_errors.h"

namespace {

using postaltest::DicFolder;
using postaltest::sj;

const char *const kPostalNames[] = {"tesq_zip_b.dic",    "tesq_toshi_b.dic", "tesq_addr_b.dic",
                                    "tesq_toshi_gb.dic", "tesq_cities.dic",  "tesq_cities_jp.dic",
                                    "tesq_towns_jp.dic"};

FILE *handles(int i) {
    FILE *const all[] = {eng::postalDics.zip,         eng::postalDics.cityTree,
                         eng::postalDics.postal,      eng::postalDics.cityName,
                         eng::postalDics.latinCities, eng::postalDics.jpCities,
                         eng::postalDics.jpTowns};
    return all[i];
}

int openCount() {
    int n = 0;
    for (int i = 0; i < 7; ++i) n += handles(i) != nullptr;
    return n;
}

// The process's holds on files of folder: open descriptors and mappings (the dictionaries are
// read through their mappings; one that cannot be mapped through a plain handle).
int heldFiles(const std::string &folder) {
    int n = 0;
    DIR *dir = opendir("/proc/self/fd");
    while (dirent *e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        char target[4096];
        const std::string link = std::string("/proc/self/fd/") + e->d_name;
        const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
        if (length > 0 && std::string(target, length).rfind(folder + "/", 0) == 0) ++n;
    }
    closedir(dir);
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        const size_t path = line.find('/');
        if (path != std::string::npos && line.compare(path, folder.size() + 1, folder + "/") == 0) {
            ++n;
        }
    }
    return n;
}

// Every byte the handle reads from its start, and the handle put back at its start.
std::string readWhole(FILE *file) {
    std::string bytes;
    std::rewind(file);
    char block[4096];
    for (size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;)
        bytes.append(block, got);
    std::rewind(file);
    return bytes;
}

std::string fileBytes(const postaltest::fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A folder holding writer-made versions of all seven dictionaries.
void writeAll(const DicFolder &folder) {
    datafiles::CityNames names;
    names.cities[16] = {{0, sj("千代田区")}};
    folder.write("tesq_toshi_gb.dic", datafiles::writeCityNameFile(names, nullptr));
    folder.write("tesq_addr_b.dic",
                 datafiles::writePostalFile({{"1000001", 16001, sj("千代田"), {}, {}}}, nullptr));
    folder.write("tesq_toshi_b.dic",
                 datafiles::writeCityTree({{sj("千代田区"), 16001}}, 47, nullptr));
    folder.write("tesq_zip_b.dic", datafiles::writeZipFile(
                                       {{16001, "1000000", {{sj("千代田"), "1000001"}}}}, nullptr));
    for (const char *name : {"tesq_cities.dic", "tesq_cities_jp.dic", "tesq_towns_jp.dic"}) {
        folder.write(name, datafiles::writeWordTree({{sj("ＴＯＫＹＯ"), {1}}}, nullptr));
    }
}

class PostalDics : public testing::Test {
protected:
    ~PostalDics() override { closePostalDics(); }
    DicFolder folder_;
};

TEST_F(PostalDics, TrailingSlashOrNotOpensTheSameFiles) {
    writeAll(folder_);
    for (const std::string &given : {folder_.path().string(), folder_.path().string() + "/"}) {
        SCOPED_TRACE(given);
        ASSERT_EQ(openPostalDics(given.c_str()), ENG_OK);
        for (int i = 0; i < 7; ++i) {
            ASSERT_NE(handles(i), nullptr) << kPostalNames[i];
            EXPECT_EQ(readWhole(handles(i)), fileBytes(folder_.path() / kPostalNames[i]))
                << kPostalNames[i];
        }
        closePostalDics();
    }
}

TEST_F(PostalDics, OverlongFolderOpensNothing) {
    writeAll(folder_);
    const std::string longest(1000, 'a');
    EXPECT_EQ(openPostalDics((longest + "b").c_str()), ENG_NOTHING);
    EXPECT_EQ(openCount(), 0);
    EXPECT_EQ(openPostalDics(longest.c_str()), ENG_ERR_OPEN);
    EXPECT_EQ(openPostalDics(nullptr), ENG_ERR_OPEN);
}

TEST_F(PostalDics, MissingLatinCitiesLeavesTheFourBeforeOpen) {
    writeAll(folder_);
    postaltest::fs::remove(folder_.path() / "tesq_cities.dic");
    const std::string folder = postaltest::fs::canonical(folder_.path()).string();
    EXPECT_EQ(heldFiles(folder), 0);
    EXPECT_EQ(openPostalDics(folder_.path().c_str()), ENG_ERR_OPEN);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(handles(i) != nullptr, i < 4) << kPostalNames[i];
    EXPECT_EQ(heldFiles(folder), 4);
    closePostalDics();
    EXPECT_EQ(openCount(), 0);
    EXPECT_EQ(heldFiles(folder), 0);
    closePostalDics();  // nothing open: nothing happens
    EXPECT_EQ(heldFiles(folder), 0);
}

// The two dictionaries of the address correction, cut or zeroed, are refused at the start
// with their name and reason, not opened to find nothing address after address.
TEST_F(PostalDics, CutOrZeroedAddressDictionariesAreRefusedByName) {
    struct Case {
        const char *name;
        bool zeroed;
        const char *reason;
    };
    const Case cases[] = {
        {"tesq_zip_b.dic", false, " lies past its end"},
        {"tesq_zip_b.dic", true, "its root does not list the 47 prefectures"},
        {"tesq_toshi_b.dic", false, " lies past its end"},
        {"tesq_toshi_b.dic", true, "its group index offset 0 lies in its header"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.zeroed ? " zeroed" : " cut"));
        writeAll(folder_);
        const auto path = folder_.path() / c.name;
        const auto size = postaltest::fs::file_size(path);
        if (c.zeroed) {
            folder_.write(c.name, std::vector<uint8_t>(size, 0));
        } else {
            postaltest::fs::resize_file(path, size / 2);
        }
        EXPECT_EQ(openPostalDics(folder_.path().c_str()), ENG_ERR_READ);
        const std::string text = vktDataFileError();
        EXPECT_EQ(text.rfind(std::string(c.name) + ": ", 0), 0u) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        closePostalDics();
    }
    // Whole, they open.
    writeAll(folder_);
    EXPECT_EQ(openPostalDics(folder_.path().c_str()), ENG_OK);
}

TEST_F(PostalDics, NodeLongerThanTheFileIsAReadError) {
    folder_.write("short.dic", std::vector<uint8_t>{0x00, 0x20, 1, 2, 3, 0x00, 0x02, 7, 8});
    auto file = folder_.open("short.dic");
    uint8_t *block = nullptr;
    uint16_t length = 0;
    EXPECT_EQ(readDicNode(file.file, 0, &block, &length), PDIC_ERR_READ);
    EXPECT_EQ(block, nullptr);
    ASSERT_EQ(readDicNode(file.file, 5, &block, &length), PDIC_OK);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(block[1], 8);
    std::free(block);
    EXPECT_EQ(readDicNode(file.file, 100, &block, &length), PDIC_ERR_READ);
}

TEST_F(PostalDics, GroupOffsetsOfTheCityTree) {
    std::vector<datafiles::CityTreeName> names = {{sj("札幌市"), 1001}, {sj("千代田区"), 16001}};
    folder_.write("tesq_toshi_b.dic", datafiles::writeCityTree(names, 47, nullptr));
    auto file = folder_.open("tesq_toshi_b.dic");
    uint32_t offset = 0;
    EXPECT_EQ(readDicGroupOffset(file.file, 48, &offset), PDIC_NONE);
    EXPECT_EQ(readDicGroupOffset(file.file, 0, &offset), PDIC_NONE);
    ASSERT_EQ(readDicGroupOffset(file.file, 16, &offset), PDIC_OK);
    // The group's root holds the one name of prefecture 16.
    uint8_t *block = nullptr;
    uint16_t length = 0;
    ASSERT_EQ(readDicNode(file.file, offset, &block, &length), PDIC_OK);
    ASSERT_EQ(length, 2 + 7);
    EXPECT_EQ(pdic::be16(block), 1u);
    EXPECT_EQ(pdic::be16(block + 2), sj("千")[0]);
    std::free(block);
    EXPECT_EQ(seekDicGroup(file.file, 16), PDIC_OK);
    EXPECT_EQ(std::ftell(file.file), static_cast<long>(offset));
    EXPECT_EQ(seekDicGroup(file.file, 48), PDIC_NONE);
}

TEST_F(PostalDics, GroupIndexShorterThanItsCountIsRefused) {
    // Offset 3 points to an index that claims 47 groups and holds one.
    folder_.write("index.dic", std::vector<uint8_t>{0, 0, 3, 0x00, 0x04, 47, 0, 0, 9});
    auto file = folder_.open("index.dic");
    uint32_t offset = 0;
    EXPECT_EQ(readDicGroupOffset(file.file, 1, &offset), PDIC_OK);
    EXPECT_EQ(offset, 9u);
    EXPECT_EQ(readDicGroupOffset(file.file, 2, &offset), PDIC_NONE);
}

// The engine's start opens the seven last and its end closes them: no descriptor or mapping
// of the folder's files is left.
TEST_F(PostalDics, EngineStartAndEnd) {
    writeAll(folder_);
    // The main and the gold classifier's files as the writers make them (an empty tree, a zero
    // model), and the empty ce model.
    ASSERT_EQ(datafiles::writeClassifierFolder(folder_.path(), {}), "");
    folder_.write("transTbl.lin", std::vector<uint8_t>{});
    folder_.write("quorv10gold.lin", datafiles::goldFileBytes({}));
    ASSERT_EQ(datafiles::writeEmptyCeFiles(folder_.path()), "");
    folder_.write("quorv10english.lin", datafiles::latinDictionaryBytes({}));
    const std::string folder = postaltest::fs::canonical(folder_.path()).string();
    EXPECT_EQ(heldFiles(folder), 0);
    ASSERT_EQ(InitRecgLibrary(folder_.path().c_str()), ENG_OK);
    EXPECT_EQ(openCount(), 7);
    // At least the seven dictionaries and the ce classifier's discriminant model are mapped.
    EXPECT_GE(heldFiles(folder), 8);
    EXPECT_EQ(TerminateRecgLibrary(), ENG_OK);
    EXPECT_EQ(openCount(), 0);
    EXPECT_EQ(heldFiles(folder), 0);
}

}  // namespace
