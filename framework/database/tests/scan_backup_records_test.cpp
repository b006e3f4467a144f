// Records of received images and card backups.
#include <gtest/gtest.h>

#include <sstream>

#include "vq/zq_scan_backup_records.h"

namespace {

using vq::ZQScanImageData;

ZQScanImageData scan(std::optional<std::string> front) {
    ZQScanImageData record;
    record.setFrontImagePath(std::move(front));
    return record;
}

// The suffix is added to the whole path, even one that already ends in .jpg. An absent path stays
// absent and does not turn into a bare suffix.
TEST(ScanImageRecord, OriginalPathsAppendJpeg) {
    ZQScanImageData record = scan("a/b_front.jpg");
    record.setBackImagePath("a/b_back.jpg");
    EXPECT_EQ(record.frontImagePathOrg(), "a/b_front.jpg.jpeg");
    EXPECT_EQ(record.backImagePathOrg(), "a/b_back.jpg.jpeg");
    EXPECT_EQ(scan(std::nullopt).frontImagePathOrg(), std::nullopt);
    EXPECT_EQ(scan(std::nullopt).backImagePathOrg(), std::nullopt);
}

// Any record comes after a null pointer. A record without a path compares as 0 with whatever it is
// given, but a record with a path comes after one without. Swapping the two sides therefore does
// not always flip the sign, which matters to a caller that sorts with it.
TEST(ScanImageRecord, CompareOrdersByFrontPath) {
    ZQScanImageData a = scan("a"), b = scan("b"), upper = scan("B"), absent = scan(std::nullopt);
    EXPECT_EQ(a.compare(nullptr), 1);
    EXPECT_EQ(a.compare(&b), -1);
    EXPECT_EQ(b.compare(&a), 1);
    EXPECT_EQ(a.compare(&a), 0);
    EXPECT_EQ(upper.compare(&b), -1);  // case-sensitive: "B" before "b"
    EXPECT_EQ(absent.compare(&a), 0);
    EXPECT_EQ(absent.compare(&absent), 0);
    EXPECT_EQ(a.compare(&absent), 1);
}

TEST(ScanImageRecord, KeepsClipPointsAndSelection) {
    ZQScanImageData record;
    EXPECT_FALSE(record.checked());
    EXPECT_TRUE(record.frontImageClipPoints().empty());
    record.setFrontImageClipPoints({int64_t{1}, int64_t{2}});
    record.setBackImageClipPoints({"x"});
    record.setChecked(true);
    // The copy must carry the clip points and the check mark along, not just the paths.
    ZQScanImageData copy = record;
    EXPECT_EQ(copy.frontImageClipPoints(), (plist::Array{int64_t{1}, int64_t{2}}));
    EXPECT_EQ(copy.backImageClipPoints(), (plist::Array{"x"}));
    EXPECT_TRUE(copy.checked());
}

TEST(BackupRecords, HoldTheirProperties) {
    vq::ZQMorvBackupHeaderData header;
    EXPECT_EQ(header.identify(), std::nullopt);
    EXPECT_EQ(header.nameCardCount(), 0);
    header.setIdentify("MORV");
    header.setPartNumber("P1");
    header.setSerialNumber("S1");
    header.setCreateTime("2013/05/01 10:20:30");
    header.setNameCardCount(12);
    header.setFileCount(3);
    // This size is 2^32 + 5; a 32-bit field would cut it down to 5.
    header.setBeforeDataSize(4294967301);
    header.setOffset({int64_t{0}, int64_t{512}});
    EXPECT_EQ(header.identify(), "MORV");
    EXPECT_EQ(header.partNumber(), "P1");
    EXPECT_EQ(header.serialNumber(), "S1");
    EXPECT_EQ(header.createTime(), "2013/05/01 10:20:30");
    EXPECT_EQ(header.nameCardCount(), 12);
    EXPECT_EQ(header.fileCount(), 3);
    EXPECT_EQ(header.beforeDataSize(), 4294967301);
    EXPECT_EQ(header.offset().size(), 2u);

    vq::ZQMorvBackupEntryData entry;
    // An entry has no stream until one is set, so a caller must check before reading.
    EXPECT_EQ(entry.inputStream(), nullptr);
    // The entry is handed a shared pointer, so the stream lives on for as long as either holder
    // keeps it.
    auto stream = std::make_shared<std::istringstream>("bytes");
    entry.setEntryPath("cards/1.jpg");
    entry.setEntrySize(5);
    entry.setInputStream(stream);
    EXPECT_EQ(entry.entryPath(), "cards/1.jpg");
    EXPECT_EQ(entry.entrySize(), 5);
    // Extraction stops at white space; the sample has none, so one read takes it whole.
    std::string read;
    *entry.inputStream() >> read;
    EXPECT_EQ(read, "bytes");
}

}  // namespace
