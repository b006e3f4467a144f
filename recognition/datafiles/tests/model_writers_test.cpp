// The second-opinion, company-name and Latin classifiers' writers: sizes, section offsets and
// where a model's values land.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "datafiles/gold_ce_writers.h"
#include "datafiles/latin_writer.h"

namespace {

// Copied rather than cast, because offsets such as 7 or 14 are not aligned for the type read. The
// caller keeps offset + sizeof(T) within the buffer.
template <class T>
T at(const std::vector<uint8_t> &bytes, size_t offset) {
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

TEST(GoldWriter, ValuesLandInTheirSections) {
    datafiles::GoldModel model;
    model.coarseWeights = {7};
    // Full length, so that back() is the constant of the last class, index 3806.
    model.constants.assign(datafiles::kGoldClasses, 0);
    model.constants.back() = -5;
    model.codes = {0x889F, 0x88A4};
    // The table is indexed by the code itself, so it needs 0x88A5 entries to reach 0x88A4.
    model.codeToClass.assign(0x88A5, 0);
    model.codeToClass[0x88A4] = 1;
    model.scales.assign(300, 1.5f);
    const auto bytes = datafiles::goldFileBytes(model);
    ASSERT_EQ(bytes.size(), datafiles::kGoldFileBytes);
    // The file opens with four section offsets of four bytes, which is why the first section
    // starts at 16.
    const auto a = at<int32_t>(bytes, 0), b = at<int32_t>(bytes, 4);
    const auto c = at<int32_t>(bytes, 8), d = at<int32_t>(bytes, 12);
    EXPECT_EQ(a, 16);
    // Offsets inside the sections are multiples of the 3807 classes: 114210 is 30 bytes for each,
    // 2284200 is 600, and 7614 is the two-byte code list.
    EXPECT_EQ(at<uint16_t>(bytes, a + 114210), 7);
    EXPECT_EQ(at<int32_t>(bytes, b + 2284200 + 4 * 3806), -5);
    EXPECT_EQ(at<uint16_t>(bytes, c + 2), 0x88A4);
    EXPECT_EQ(at<uint16_t>(bytes, c + 7614 + 2 * 0x88A4), 1);
    EXPECT_EQ(at<float>(bytes, d + 690000), 1.5f);
    EXPECT_EQ(at<float>(bytes, d + 690000 + 4 * 299), 1.5f);
    // The 300 scales end at 690000 + 1200, exactly the end of the file.
    EXPECT_EQ(d + 691200, static_cast<int32_t>(bytes.size()));
}

TEST(CeWriters, TemplatesDiscriminantAndClassTable) {
    datafiles::CeTemplates templates;
    templates.fineBiases = {0, 9};
    templates.directions.assign(datafiles::kCeClasses, 2);
    const auto bytes = datafiles::ceTemplateFileBytes(templates);
    ASSERT_EQ(bytes.size(), datafiles::kCeTemplateFileBytes);
    const auto fine = at<int32_t>(bytes, 4), projection = at<int32_t>(bytes, 12);
    EXPECT_EQ(at<int32_t>(bytes, fine + 4066200 + 4), 9);
    EXPECT_EQ(at<int16_t>(bytes, projection + 691200), 2);
    // The last of 6777 classes, two bytes each.
    EXPECT_EQ(at<int16_t>(bytes, projection + 691200 + 2 * 6776), 2);

    const auto path = std::filesystem::path(::testing::TempDir()) / "ceNSB.dic";
    datafiles::CeDiscriminant model;
    model.eigenvectors = {-3};
    model.addends.assign(datafiles::kCeClasses, 0.0);
    model.addends.back() = 2.5;
    ASSERT_TRUE(datafiles::writeCeDiscriminantFile(path.string(), model));
    EXPECT_EQ(std::filesystem::file_size(path), datafiles::kCeDiscriminantFileBytes);
    std::ifstream file(path, std::ios::binary);
    int8_t eigen = 0;
    // The eigenvectors are single signed bytes behind 1016550 doubles, 150 for each of the 6777
    // classes.
    file.seekg(1016550 * 8);
    file.read(reinterpret_cast<char *>(&eigen), 1);
    EXPECT_EQ(eigen, -3);
    double addend = 0;
    file.seekg(static_cast<std::streamoff>(datafiles::kCeDiscriminantFileBytes - 8));
    // The addends close the file, so the last one is its final eight bytes.
    file.read(reinterpret_cast<char *>(&addend), 8);
    EXPECT_EQ(addend, 2.5);
    // Closed before the removal, since Windows does not delete a file that is open.
    file.close();
    std::filesystem::remove(path);
    EXPECT_FALSE(datafiles::writeCeDiscriminantFile("/nonexistent-folder/ceNSB.dic", model));

    const auto table = datafiles::ceCharTableBytes({{{0x88, 0x9F, 0}, 0x889F}});
    ASSERT_EQ(table.size(), datafiles::kCeCharTableBytes);
    // The count is the full table size although one entry was given. Entries take five bytes,
    // three of text and a two-byte code, so the second code is at 4 + 5 + 3 = 12 and reads 0.
    EXPECT_EQ(at<int32_t>(table, 0), 6777);
    EXPECT_EQ(table[4], 0x88);
    EXPECT_EQ(at<uint16_t>(table, 7), 0x889F);
    EXPECT_EQ(at<uint16_t>(table, 12), 0);
}

TEST(LatinWriter, HeaderProjectionClassesAndScale) {
    datafiles::LatinDictionary dic;
    dic.h0 = 127.0f;
    dic.D = 2;
    dic.S = 3;
    dic.L = 2;
    dic.projection = {{1.0f}}; /* the first row is padded, the second missing */
    dic.A = 10.0f;
    dic.B = 2.0f;
    dic.C = 3.0f;
    dic.E = 4.0f;
    datafiles::LatinClass cls;
    cls.code = 0x8260;
    cls.vec = {0.5f, 0.25f, 9.0f}; /* cut to D */
    dic.classes = {cls};
    const auto bytes = datafiles::latinDictionaryBytes(dic);
    // A 14-byte header, a projection of 2 * 2 floats, 12 bytes for the class count and two floats,
    // one class of 20 bytes plus two floats, and two closing floats: 78 bytes.
    ASSERT_EQ(bytes.size(), 14u + 4 * 2 * 2 + 12 + (20 + 8) + 8);
    EXPECT_EQ(at<float>(bytes, 0), 127.0f);
    EXPECT_EQ(at<int16_t>(bytes, 8), 2);
    EXPECT_EQ(at<int16_t>(bytes, 10), 3);
    EXPECT_EQ(at<float>(bytes, 14), 1.0f);
    EXPECT_EQ(at<float>(bytes, 18), 0.0f);
    // The class count follows the 16 projection bytes, at 14 + 16.
    EXPECT_EQ(at<int32_t>(bytes, 30), 1);
    EXPECT_EQ(at<float>(bytes, 34), 10.0f);
    EXPECT_EQ(at<uint16_t>(bytes, 42), 0x8260);
    EXPECT_EQ(bytes[44], 1); /* kind */
    // The class starts at 42 and its vector 20 bytes later. The third value, 9, is dropped, so the
    // closing floats begin at 70.
    EXPECT_EQ(at<float>(bytes, 62), 0.5f);
    EXPECT_EQ(at<float>(bytes, 66), 0.25f);
    EXPECT_EQ(at<float>(bytes, 70), 4.0f); /* E, then C */
    EXPECT_EQ(at<float>(bytes, 74), 3.0f);

    const auto identity = datafiles::identityProjection(3);
    ASSERT_EQ(identity.size(), 3u);
    EXPECT_EQ(identity[1], (std::vector<float>{0.0f, 1.0f, 0.0f}));
}

}  // namespace
