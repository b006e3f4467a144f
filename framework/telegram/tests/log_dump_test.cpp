// Telegram dumps for the logs: the hex dump's layout and the masked access pass.
#include "telegram_test_support.h"

namespace {

using namespace vq;

// Checks the text that logDump makes of a telegram and the copy that maskedForLog makes before it.
// The first tests fix the dump's layout and its limit of 512 bytes; the later ones run real
// requests through the masking and compare both the copy and the dump. A change to the layout
// therefore breaks exact strings here.
TEST(LogDump, ThreeBytes) {
    std::vector<uint8_t> bytes = {0x41, 0x42, 0x43};
    EXPECT_EQ(ZQBaseTarvikTelegram::logDump(bytes),
              "\n\t--- dump ---\n\t41 42 43 " + std::string(39, ' ') + "| ABC\n\t--- dump ---");
}

TEST(LogDump, EmptyAndFullLines) {
    EXPECT_EQ(ZQBaseTarvikTelegram::logDump({}), "\n\t--- dump ---\n\t--- dump ---");
    std::vector<uint8_t> bytes(16);
    // The values run from 1E to 2D: the two control characters appear as dots, and 20 as a real
    // space.
    for (size_t i = 0; i < 16; ++i) bytes[i] = static_cast<uint8_t>(0x1E + i);
    EXPECT_EQ(
        ZQBaseTarvikTelegram::logDump(bytes),
        "\n\t--- dump ---\n\t1E 1F 20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D | .. !\"#$%&'()*+,-"
        "\n\t--- dump ---");
}

TEST(LogDump, AtMost512Bytes) {
    std::vector<uint8_t> bytes(600, 0x7F);
    std::string dump = ZQBaseTarvikTelegram::logDump(bytes);
    size_t lines = 0;
    for (size_t at = dump.find(" | "); at != std::string::npos; at = dump.find(" | ", at + 1)) {
        ++lines;
    }
    // 512 bytes at 16 a line make 32 lines, each counted by the bar before its text column.
    EXPECT_EQ(lines, 32u);
    EXPECT_NE(dump.find("................\n\t\t...\n--- dump ---"), std::string::npos);
    bytes.resize(512);
    EXPECT_EQ(ZQBaseTarvikTelegram::logDump(bytes).find("..."), dump.find("..."));
    // The tab in the pattern singles out the omission mark; 7F bytes put dots in the text column
    // as well.
    EXPECT_EQ(ZQBaseTarvikTelegram::logDump(bytes).find("\t...\n"), std::string::npos);
}

TEST(LogDump, AccessPassesAreMasked) {
    // "secret" is padded and the longer pass cut, both to 20 bytes. The stars cover the padding
    // too, so the pass's length does not show.
    for (const std::vector<uint8_t> &bytes :
         {ZQXR03AuthAccessPassRequestTelegram("secret").toData(),
          ZQXR05ChangeAccessPassRequestTelegram("ABCDEFGHIJKLMNOPQRSTUV").toData()}) {
        std::vector<uint8_t> masked = ZQBaseTarvikTelegram::maskedForLog(bytes);
        ASSERT_EQ(masked.size(), 28u);
        EXPECT_TRUE(std::equal(masked.begin(), masked.begin() + 8, bytes.begin()));
        EXPECT_EQ(std::string(masked.begin() + 8, masked.end()), std::string(20, '*'));
        std::string dump = ZQBaseTarvikTelegram::logDump(bytes);
        EXPECT_EQ(dump.find("secret"), std::string::npos);
        EXPECT_EQ(dump.find("ABCD"), std::string::npos);
        EXPECT_NE(dump.find("2A 2A 2A"), std::string::npos);
    }
    // Cut short, the pass is masked as far as it goes.
    std::vector<uint8_t> cut = ZQXR03AuthAccessPassRequestTelegram("secret").toData();
    // 8 header bytes and 3 of the pass remain, so exactly 3 stars are expected; the announced
    // size, 14 hex, stays.
    cut.resize(11);
    EXPECT_EQ(vqtest::hexOf(ZQBaseTarvikTelegram::maskedForLog(cut)),
              "58 52 30 33 14 00 00 00 2a 2a 2a");
}

TEST(LogDump, OtherTelegramsAreUnchanged) {
    for (const std::vector<uint8_t> &bytes :
         {ZQXR09ChangeDeviceSettingsRequestTelegram(1, "secret", 0, 0).toData(),
          vqtest::Telegram("04").i32(0).raw({1, 2, 3, 4, 5, 6, 7, 8}).bytes(),
          vqtest::Telegram("06").i32(0).raw({1, 2, 3, 4, 5, 6, 7, 8}).bytes(),
          std::vector<uint8_t>{'X', 'R', '0'}}) {
        EXPECT_EQ(ZQBaseTarvikTelegram::maskedForLog(bytes), bytes);
    }
}

}  // namespace
