/*
 * Checks the library's string helpers for output names and its text dumps of image records. The
 * name tests feed tables of plain strings to the helpers and compare both the status and the
 * resulting text. The dump tests fill a small record, write it with SaveImageFileProc to a scratch
 * file and compare the text read back. The record only borrows the path buffer for the save, so
 * its filename is set back to null while the path still exists.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "synthetic_images.h"
#include "vktimgio.h"

namespace {

using vqtest::Pict;
using vqtest::scratchPath;

// The folder selects the call: null goes to MakeOutputFilename, anything else to
// MakeOutputFilenameWithPath. The returned buffer belongs to the caller, so it is copied into a
// string before VIFreeMemory.
std::string made(const char *name, const char *folder, const char *extension) {
    char *result = nullptr;
    const int16_t status = folder == nullptr
                               ? MakeOutputFilename(name, &result, extension)
                               : MakeOutputFilenameWithPath(name, folder, &result, extension);
    EXPECT_EQ(status, VI_OK);
    std::string text = result != nullptr ? result : "";
    VIFreeMemory(result);
    return text;
}

TEST(OutputNames, NewExtension) {
    struct Case {
        const char *name;
        const char *folder;
        const char *extension;
        const char *expected;
    } cases[] = {
        {"scan.tif", nullptr, "png", "scan.png"},   {"scan", nullptr, "png", "scan.png"},
        {".hidden", nullptr, "png", ".hidden.png"}, {"dir.old/scan", nullptr, "png", "dir.png"},
        {"a.tif", "out", "jpg", "out/a.jpg"},       {"in/a.tif", "out", "jpg", "out//a.jpg"},
        {"a.tif", "out/", "jpg", "out/a.jpg"},
    };
    // The extension is cut at the last dot even when that dot lies in a folder name, so
    // "dir.old/scan" gives "dir.png", while a leading dot as in ".hidden" does not count as one.
    for (const Case &c : cases) {
        EXPECT_EQ(made(c.name, c.folder, c.extension), c.expected) << c.name;
    }
}

TEST(OutputNames, NullArgumentsAndOldResult) {
    char *result = nullptr;
    EXPECT_EQ(MakeOutputFilename(nullptr, &result, "png"), VI_ERR_PARAM);
    EXPECT_EQ(MakeOutputFilename("a", nullptr, "png"), VI_ERR_PARAM);
    ASSERT_EQ(MakeOutputFilename("a.b", &result, "c"), VI_OK);
    // A result held on entry is released first, also when the call then fails.
    EXPECT_EQ(MakeOutputFilename("a.b", &result, nullptr), VI_ERR_PARAM);
    EXPECT_EQ(result, nullptr);
}

// Status 1 means the name was changed, 0 that it was left alone. The last run of digits counts and
// needs three digits or more, so "card_99" stays. 10 - 11 would be negative and is refused, 10 -
// 10 gives 000. 999 + 9001 = 10000 is two digits longer than its run and is refused, 999 + 100 =
// 1099 is one longer and accepted.
TEST(OutputNames, IncreaseSaveNumber) {
    struct Case {
        const char *name;
        int16_t step;
        int16_t status;
        const char *expected;
    } cases[] = {
        {"card_009.bmp", 1, 1, "card_010.bmp"},
        {"card_999.bmp", 1, 1, "card_1000.bmp"},
        {"page001_2012.tif", 1, 1, "page001_2013.tif"},
        {"card_010.bmp", -11, 0, "card_010.bmp"},
        {"card_010.bmp", -10, 1, "card_000.bmp"},
        {"card_99.bmp", 1, 0, "card_99.bmp"},
        {"ab", 1, 0, "ab"},
        {"x999", 9001, 0, "x999"},
        {"x999", 100, 1, "x1099"},  // two digits longer than the run: unchanged
        {"x1234567890123", 5, 1, "x0000000050123"},
    };
    for (const Case &c : cases) {
        // The number is changed in place, so the buffer needs room for a name that grows by a
        // digit.
        char buffer[64] = {0};
        std::strcpy(buffer, c.name);
        EXPECT_EQ(IncreaseSaveNumber(buffer, c.step), c.status) << c.name;
        EXPECT_STREQ(buffer, c.expected) << c.name;
    }
}

TEST(OutputNames, ContinuousName) {
    EXPECT_EQ(CheckContinuousFilename("a12b"), 0);
    EXPECT_EQ(CheckContinuousFilename("a123b"), 1);
    EXPECT_EQ(CheckContinuousFilename(""), 0);
    EXPECT_EQ(CheckContinuousFilename("000"), 1);
}

std::string saved(CPict &p, int16_t format, const char *name) {
    std::string path = scratchPath(name);
    p.filename = path.data();
    p.format = format;
    EXPECT_EQ(SaveImageFileProc(&p), VI_OK);
    p.filename = nullptr;
    const std::vector<uint8_t> bytes = vqtest::readFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

TEST(SourceDumps, BitGrid) {
    Pict p = vqtest::makeImage(3, 2, 1);
    // 0xA0 starts with the bits 101 and 0x40 with 010, the two rows of the grid. The second row
    // begins cje = 4 bytes in, not after the 3 pixels.
    p->data[0] = 0xA0;
    p->data[p->cje] = 0x40;
    const std::string header =
        "int width  = 3;\nint cje    = 4;\nint height = 2;\nint depth  = 1;\n";
    EXPECT_EQ(saved(*p, VI_FORMAT_BITDUMP, "bits.txt"),
              header + "\n   |123\n---+---\n001|101\n002|010\n");
}

TEST(SourceDumps, ByteArrayTenToALine) {
    Pict p = vqtest::makeImage(25, 1, 8);  // cje 28: 28 values
    for (int i = 0; i < p->cje; ++i) p->data[i] = static_cast<unsigned char>(i);
    std::string text = saved(*p, VI_FORMAT_BYTEDUMP, "bytes.txt");
    EXPECT_EQ(text.substr(0, 17), "int width  = 25;\n");
    const size_t open = text.find("unsigned char image[] = {\n\t");
    ASSERT_NE(open, std::string::npos);
    EXPECT_NE(text.find("0x09, \n\t0x0a, "), std::string::npos);
    EXPECT_TRUE(text.ends_with("0x1a, 0x1b, };\n"));

    Pict q = vqtest::makeImage(5, 5, 8);
    q->cje = 5;  // 25 bytes: lines of 10, 10 and 5 values
    std::string lines = saved(*q, VI_FORMAT_BYTEDUMP, "bytes25.txt");
    // The real row size is put back, so that the record describes its own buffer again.
    q->cje = 8;
    EXPECT_TRUE(lines.ends_with("\n\t0x00, 0x00, 0x00, 0x00, 0x00, };\n")) << lines;
}

TEST(SourceDumps, RowNumbersGrowPast999AndBadRecords) {
    Pict tall = vqtest::makeImage(1, 1000, 1);
    std::string text = saved(*tall, VI_FORMAT_BITDUMP, "tall.txt");
    EXPECT_NE(text.find("\n999|0\n1000|0\n"), std::string::npos);
    Pict empty;
    std::string path = scratchPath("none.txt");
    empty->filename = path.data();
    empty->format = VI_FORMAT_BYTEDUMP;
    EXPECT_EQ(SaveImageFileProc(empty.get()), VI_ERR_PARAM);
    empty->filename = nullptr;
    tall->filename = const_cast<char *>("");
    tall->format = VI_FORMAT_BYTEDUMP;
    EXPECT_EQ(SaveImageFileProc(tall.get()), VI_ERR_OPEN);
    tall->filename = nullptr;
}

}  // namespace
