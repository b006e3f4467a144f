// The Chinese build's data-file writers: the GB classifier set's sizes and where a record's
// values land, the class list read back with the reader's own format, the ratio and subset
// files, the name lists, the code tables and the code sequences.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "datafiles/chn_writers.h"

namespace chnwriters {

using datafiles::GbClassifierSet;
// Offsets below are built from this class count. The fine file, for example, is 100 two-byte
// elements and one four-byte constant per class plus a four-byte normaliser: 204 * N + 4 =
// 3228916, so N is 15828.
constexpr size_t N = datafiles::kGbSetClasses;

// Copies the bytes instead of casting the pointer, since an offset need not be aligned for T.
// There is no bounds check: offset + sizeof(T) must lie within the buffer. The value is read in
// the host's byte order, so the expectations hold on a little-endian machine.
template <class T>
T readAt(const std::vector<uint8_t> &bytes, size_t offset) {
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

TEST(GbSetWriter, AnEmptyRecordGivesTheFilesAtTheirSizes) {
    const GbClassifierSet set;
    // The sizes are written out as numbers rather than computed from N, so a changed class count
    // or section width fails here. The projected file is 504 bytes per class (125 values, 125
    // weights, one constant), the auxiliary file 16 per class plus 4, and the projection file
    // 72000 floats. An empty ratio list still has its four-byte count.
    const struct {
        const char *file;
        size_t size, expected;
    } cases[] = {
        {"MQU.dic", datafiles::gbFineFileBytes(set).size(), 3228916},
        {"MLD.dic", datafiles::gbProjectedFileBytes(set).size(), 7977312},
        {"MGL.dic", datafiles::gbAuxiliaryFileBytes(set).size(), 253252},
        {"MTR.dic", datafiles::gbProjectionFileBytes(set).size(), 288000},
        {"GBWHR.dic", datafiles::gbRatioFileBytes({}).size(), 4},
    };
    for (const auto &c : cases) EXPECT_EQ(c.size, c.expected) << c.file;
    // The inert set: variances 1 (the reader divides by their roots), normalisers 1.
    const auto projection = datafiles::gbProjectionFileBytes(set);
    // The matrix takes 574 * 125 floats and the means 125 more, so this is the first variance; the
    // next check reads the last one.
    EXPECT_EQ(readAt<float>(projection, 4 * (574 * 125 + 125)), 1.0f);
    EXPECT_EQ(readAt<float>(projection, 288000 - 4), 1.0f);
    // One float earlier is the last mean, which defaults to 0 and not to 1.
    EXPECT_EQ(readAt<float>(projection, 4 * (574 * 125 + 124)), 0.0f);
    EXPECT_EQ(readAt<int32_t>(datafiles::gbFineFileBytes(set), 3228916 - 4), 1);
    EXPECT_EQ(readAt<int32_t>(datafiles::gbAuxiliaryFileBytes(set), 253252 - 4), 1);
}

TEST(GbSetWriter, ValuesLandInTheirSections) {
    GbClassifierSet set;
    // Filled to its full length so that back() is the very last element of the section. Fields set
    // below with only one or a few values test the padding instead.
    set.fine.assign(N * 100, 0);
    set.fine[1] = datafiles::gbFineElement(300, 5);
    // Both parts at their largest, 9 bits and 7 bits, fill the whole 16-bit element: 511 | 127 <<
    // 9 is 0xFFFF.
    set.fine.back() = datafiles::gbFineElement(511, 127);
    set.fineConstants.assign(N, 0);
    set.fineConstants.back() = -7;
    set.fineNormaliser = 42;
    set.projectedValues = {-3};
    set.projectedWeights = {9};
    set.projectedConstants.assign(N, 0);
    set.projectedConstants.back() = 11;
    // The seventh element, index 6, is the first non-zero one and must land at byte 12.
    set.auxiliary = {0, 0, 0, 0, 0, 0, datafiles::gbFineElement(2, 3)};
    set.auxiliaryConstants = {13};
    set.auxiliaryNormaliser = 17;
    set.projection = {0.5f};
    // resize keeps the 0.5 already there and adds zeros behind it, so both ends of the matrix
    // carry a known value.
    set.projection.resize(574 * 125, 0.0f);
    set.projection.back() = 2.5f;
    set.means = {0.25f};
    set.variances = {4.0f};

    const auto fine = datafiles::gbFineFileBytes(set);
    // The first number takes the low 9 bits and the second the bits above: 300 + 5 * 512 = 2860.
    EXPECT_EQ(readAt<uint16_t>(fine, 2), 300 | 5 << 9);
    EXPECT_EQ(readAt<uint16_t>(fine, 2 * (N * 100 - 1)), 0xFFFF);
    // The constants start after all 2 * N * 100 bytes of elements; the normaliser is the last four
    // bytes of the file.
    EXPECT_EQ(readAt<int32_t>(fine, 2 * N * 100 + 4 * (N - 1)), -7);
    EXPECT_EQ(readAt<int32_t>(fine, fine.size() - 4), 42);

    const auto projected = datafiles::gbProjectedFileBytes(set);
    EXPECT_EQ(readAt<int16_t>(projected, 0), -3);
    // Values and weights are separate blocks of N * 125 two-byte numbers, so the first weight
    // follows the last value.
    EXPECT_EQ(readAt<uint16_t>(projected, 2 * N * 125), 9);
    // This file ends with the constants and has no normaliser behind them.
    EXPECT_EQ(readAt<int32_t>(projected, projected.size() - 4), 11);

    const auto auxiliary = datafiles::gbAuxiliaryFileBytes(set);
    EXPECT_EQ(readAt<uint16_t>(auxiliary, 12), 2 | 3 << 9);
    EXPECT_EQ(readAt<int32_t>(auxiliary, 2 * N * 6), 13);
    EXPECT_EQ(readAt<int32_t>(auxiliary, auxiliary.size() - 4), 17);

    const auto projection = datafiles::gbProjectionFileBytes(set);
    EXPECT_EQ(readAt<float>(projection, 0), 0.5f);
    EXPECT_EQ(readAt<float>(projection, 4 * (574 * 125 - 1)), 2.5f);
    EXPECT_EQ(readAt<float>(projection, 4 * 574 * 125), 0.25f);
    EXPECT_EQ(readAt<float>(projection, 4 * (574 * 125 + 125)), 4.0f);
    // Only one variance was given; the second is padded with 1, because a 0 would end up as a
    // divisor in the reader.
    EXPECT_EQ(readAt<float>(projection, 4 * (574 * 125 + 126)), 1.0f);
}

TEST(GbSetWriter, TheClassListReadsBackWithTheReadersFormat) {
    GbClassifierSet set;
    // Three codes but two attributes, so the third class shows the default attribute and the
    // classes after it show padding of both.
    set.codes = {0xB0A1, 0x8140, 0xD5C5};
    set.attributes = {0, 2};
    const auto text = datafiles::gbClassListText(set);
    ASSERT_TRUE(text);
    std::istringstream in(*text);
    std::string line;
    std::getline(in, line);
    // The first line holds the full class count, not the three codes given.
    EXPECT_EQ(line, std::to_string(N));
    struct Class {
        unsigned code;
        int attribute;
    };
    std::vector<Class> classes;
    while (std::getline(in, line)) {
        // The two %c fields take the raw bytes of the character, and the spaces before them in the
        // format skip the separators. The sixth number is read only so that a result of 6 proves
        // the line is complete.
        int number = 0, attribute = 0, last = -1;
        char high = 0, low = 0;
        unsigned code = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d  %c %c %x  %d  %d", &number, &high, &low, &code,
                              &attribute, &last),
                  6)
            << line;
        // Numbers in the file start at 1, while classes.size() is still the zero-based index of
        // this line.
        EXPECT_EQ(number, static_cast<int>(classes.size()) + 1);
        // char may be signed, so without the casts a byte such as 0xB0 would turn negative and
        // spoil the comparison.
        EXPECT_EQ(static_cast<uint8_t>(high) << 8 | static_cast<uint8_t>(low), code);
        classes.push_back({code, attribute});
    }
    ASSERT_EQ(classes.size(), N);
    const struct {
        size_t index;
        unsigned code;
        int attribute;
    } cases[] = {
        {0, 0xB0A1, 0}, {1, 0x8140, 2}, {2, 0xD5C5, 100}, {N - 1, 0xA1A1, 100},  // padded
    };
    for (const auto &c : cases) {
        EXPECT_EQ(classes[c.index].code, c.code) << c.index;
        EXPECT_EQ(classes[c.index].attribute, c.attribute) << c.index;
    }
    // Each code breaks the two-byte form in one place: 0x30 is no lead byte, 0x30 is no trail
    // byte, and 0xFF is no lead byte.
    for (uint16_t bad : {0x3041, 0x8130, 0xFF40}) {
        set.codes = {bad};
        EXPECT_FALSE(datafiles::gbClassListText(set)) << std::hex << bad;
    }
}

TEST(GbSetWriter, RatioAndSubsetFiles) {
    const auto ratios = datafiles::gbRatioFileBytes({{0xD5C5, 90, 110}, {0xA1A2, 40, 255}});
    // A four-byte count, then six bytes per record: the code and two 16-bit values. The second
    // record starts at 10, so its last value is at 14.
    ASSERT_EQ(ratios.size(), 4u + 2 * 6);
    EXPECT_EQ(readAt<int32_t>(ratios, 0), 2);
    EXPECT_EQ(readAt<uint16_t>(ratios, 4), 0xD5C5);
    EXPECT_EQ(readAt<uint16_t>(ratios, 6), 90);
    EXPECT_EQ(readAt<uint16_t>(ratios, 8), 110);
    EXPECT_EQ(readAt<uint16_t>(ratios, 14), 255);
    // Subset codes are stored lead byte first and without a count, unlike the little-endian codes
    // of the ratio file.
    EXPECT_EQ(datafiles::gbSubsetFileBytes({0xB0A1, 0x8140}),
              (std::vector<uint8_t>{0xB0, 0xA1, 0x81, 0x40}));
}

TEST(GbSetWriter, TheFolderHoldsTheGivenSubsetsOnly) {
    const auto folder = std::filesystem::path(testing::TempDir()) / "gbset";
    // Clears what an earlier run may have left; an old GB_CK_33.dic would make the absence checks
    // fail.
    std::filesystem::remove_all(folder);
    datafiles::GbClassifierFolder dic;
    // One code in the subset at index 2 must give GB_CK_35.dic with two bytes, while subsets left
    // unset give no file at all.
    dic.subsets[2] = std::vector<uint16_t>{0xA3B0};
    ASSERT_TRUE(datafiles::writeGbClassifierFolder(folder, dic));
    const struct {
        const char *name;
        uintmax_t size;
    } files[] = {{"MQU.dic", 3228916}, {"MLD.dic", 7977312}, {"MGL.dic", 253252},
                 {"MTR.dic", 288000},  {"GBWHR.dic", 4},     {"GB_CK_35.dic", 2}};
    for (const auto &f : files) EXPECT_EQ(std::filesystem::file_size(folder / f.name), f.size);
    EXPECT_FALSE(std::filesystem::exists(folder / "GB_CK_33.dic"));
    EXPECT_FALSE(std::filesystem::exists(folder / "GB_CK_5.dic"));
    // 0x0041 has no lead byte, so the class list cannot be built and the whole call reports
    // failure.
    dic.set.codes = {0x0041};
    EXPECT_FALSE(datafiles::writeGbClassifierFolder(folder, dic));
    std::filesystem::remove_all(folder);
}

TEST(ChnTextWriters, NameListsInCodePage936) {
    // The third name uses the traditional 廣, 0x8F56, whose trail byte is in the ASCII range; it is
    // in code page 936 but not in GB2312. Each name ends with a newline, the last one too.
    EXPECT_EQ(datafiles::gbNameListBytes({"深圳市", "欧阳", "廣州市"}),
              "\xC9\xEE\xDB\xDA\xCA\xD0\n\xC5\xB7\xD1\xF4\n\x8F\x56\xD6\xDD\xCA\xD0\n");
    EXPECT_EQ(datafiles::gbNameListBytes({}), "");
    // A word the reader would cut or cannot hold is refused.
    for (const char *bad : {"", "A张", "张 三", "€", "\xF0\x9F\x98\x80", "\xFF"}) {
        // One bad word refuses the whole list, even beside a good one. The euro sign is a single
        // byte in code page 936, the emoji has no code there, and 0xFF is not valid UTF-8.
        EXPECT_FALSE(datafiles::gbNameListBytes({"张", bad})) << bad;
    }
}

TEST(ChnTextWriters, CodeTablesCountTheCountsOwnLine) {
    // Two pairs give the count 3. The pair lines are numbered from 1 and hold the raw bytes of
    // both codes, split by spaces.
    EXPECT_EQ(datafiles::codeTableText({{0xD5C5, 0xB169}, {0x8F88, 0xB169}}),
              "3\n1 \xD5 \xC5 \xB1 \x69\n2 \x8F \x88 \xB1 \x69\n");
    EXPECT_EQ(datafiles::codeTableText({}), "1\n");
    // Either side of a pair can spoil it: here the second code has a bad lead byte, in the next
    // check the first has a bad trail byte.
    EXPECT_FALSE(datafiles::codeTableText({{0xD5C5, 0x3041}}));
    EXPECT_FALSE(datafiles::codeTableText({{0x8120, 0xB169}}));
}

TEST(ChnTextWriters, CodeSequencesInHexadecimal) {
    // Values are padded to four digits, as 0x0001 shows, and the leading code stands before its
    // sequence on the same line.
    EXPECT_EQ(datafiles::codeSequenceText({{0x4000, {0x8341, 0x8343}}, {0x0001, {0xA3C1}}}),
              "0x4000, 0x8341, 0x8343\n0x0001, 0xA3C1\n");
    EXPECT_EQ(datafiles::codeSequenceText({}), "");
    // Refused are the leading codes 0 and 0x8000, an empty sequence, one of eleven codes, and a 0
    // inside a sequence.
    const datafiles::CodeSequence bad[] = {
        {0, {0x8341}},         {0x8000, {0x8341}},
        {0x4000, {}},          {0x4000, std::vector<uint16_t>(11, 1)},
        {0x4000, {0x8341, 0}},
    };
    for (const auto &s : bad) EXPECT_FALSE(datafiles::codeSequenceText({s})) << s.code;
}

}  // namespace chnwriters
