// The scanner's own log: its file name from the serial number, the dumps of the whole
// conversation with the access pass masked, and the daemon log beside it.
#include <filesystem>

#include "transport_test_support.h"

namespace vqtest {
namespace {

class TarvikLogsTest : public TcpTransportTest {};

TEST_F(TarvikLogsTest, TheScannersLogHoldsEveryTelegramWithThePassMasked) {
    connectQuietly();
    ASSERT_NE(transport->authAccessPass("secret"), nullptr);
    ASSERT_NE(transport->changeAccessPass("hidden"), nullptr);
    transport->disconnect();

    std::string scannerLog = readText(scannerLogPath("RVT82000001"));
    std::string daemonLog = readText(daemonLogPath());
    for (const std::string &log : {scannerLog, daemonLog}) {
        EXPECT_NE(log.find("[dump ] send...\n\t--- dump ---\n\t58 52 30 33 14 00 00 00 2A 2A"),
                  std::string::npos);
        EXPECT_NE(log.find("[dump ] send...\n\t--- dump ---\n\t58 52 30 35 14 00 00 00 2A 2A"),
                  std::string::npos);
        EXPECT_NE(log.find("[dump ] receive...\n\t--- dump ---\n\t58 52 30 34 04 00 00 00"),
                  std::string::npos);
        EXPECT_NE(log.find("[dump ] send...\n\t--- dump ---\n\t58 52 33 30 00 00 00 00"),
                  std::string::npos);
        EXPECT_EQ(log.find("secret"), std::string::npos);
        EXPECT_EQ(log.find("hidden"), std::string::npos);
        EXPECT_EQ(log.find("73 65 63"), std::string::npos);  // "sec"
        EXPECT_EQ(log.find("68 69 64"), std::string::npos);  // "hid"
    }
    // The connect request went out before the scanner had named itself: its dump is in the
    // daemon log only, as a bare label.
    EXPECT_NE(daemonLog.find("[dump ] send... - \n"), std::string::npos);
    EXPECT_EQ(scannerLog.find("[dump ] send... - \n"), std::string::npos);
}

TEST_F(TarvikLogsTest, AnErrorGoesToBothLogsWithItsDescription) {
    transport->setSerialNumber("RVT82000002");
    transport->errorLog("メッセージ", nullptr);
    vq::ZQException failure(13, "接続していない", "", "");
    transport->errorLog("例外", &failure);
    transport->infoLog("情報");
    for (const std::string &log :
         {readText(scannerLogPath("RVT82000002")), readText(daemonLogPath())}) {
        EXPECT_NE(log.find("[error] メッセージ - (null)\n(null)\n"), std::string::npos);
        EXPECT_NE(log.find("[error] 例外 - [13]接続していない(, )\n"), std::string::npos);
        EXPECT_NE(log.find("[info ] 情報 - \n"), std::string::npos);
    }
}

// The serial number comes from the network: only [A-Za-z0-9_-] reach the file name, every
// other character (a UTF-8 character whole) becomes one "_".
TEST_F(TarvikLogsTest, TheFileNameKeepsOnlySafeCharacters) {
    struct Case {
        const char *serial;
        const char *name;
    };
    for (Case c : {Case{"RVT820-01_a", "RVT820-01_a"}, Case{"../../etc/x", "______etc_x"},
                   Case{"a b/c", "a_b_c"}, Case{"受付1", "__1"}, Case{"x\x80y", "x_y"}}) {
        SCOPED_TRACE(c.serial);
        transport->setSerialNumber(c.serial);
        EXPECT_EQ(transport->logFilePath(), scannerLogPath(c.name));
    }
    transport->setSerialNumber("../up");
    transport->infoLog("ここ");
    std::string folder = vq::ZQVessaroFileConstants::systemDatabaseFolderPath();
    EXPECT_TRUE(std::filesystem::exists(folder + "/RVT820_.._up.log") == false);
    EXPECT_TRUE(std::filesystem::exists(folder + "/RVT820____up.log"));
}

// Without a serial number there is no scanner log: a dump leaves only its label in the
// daemon log.
TEST_F(TarvikLogsTest, WithoutLoggerNameOnlyTheLabelReachesTheDaemonLog) {
    EXPECT_EQ(transport->logFilePath(), std::nullopt);
    transport->dump("receive...", Telegram("14").i32(0).bytes());
    transport->infoLog("名前なし");
    std::string log = readText(daemonLogPath());
    EXPECT_NE(log.find("[dump ] receive... - \n"), std::string::npos);
    EXPECT_EQ(log.find("--- dump ---"), std::string::npos);
    EXPECT_NE(log.find("名前なし"), std::string::npos);
    std::error_code ignored;
    EXPECT_FALSE(
        std::filesystem::exists(vq::ZQVessaroFileConstants::systemDatabaseFolderPath(), ignored));
}

}  // namespace
}  // namespace vqtest
