// Device kinds, product constants, group names and the scanner's trouble texts.
#include "platform/app.h"
#include "test_support.h"
#include "vq/zq_constants.h"
#include "vq/zq_device_ids.h"

namespace {

using vq::ZQConstants;
using vq::ZQDeviceIds;

TEST(DeviceIds, NumbersAndNames) {
    struct Case {
        int64_t id;
        const char *name;
    };
    // Ids without a product, such as -1, 0 and 7, give an empty name and no error.
    const Case cases[] = {
        {ZQDeviceIds::unknown(), ""},
        {ZQDeviceIds::olmera(), "RVL31"},
        {ZQDeviceIds::olmera2(), "RVL32"},
        {ZQDeviceIds::tarvik(), "VQ-3"},
        {ZQDeviceIds::brisko(), "PL07"},
        {ZQDeviceIds::olmera3(), "RVL41"},
        {ZQDeviceIds::femuro(), "モバイルストック"},
        {0, ""},
        {7, ""},
    };
    for (const Case &c : cases) EXPECT_EQ(ZQDeviceIds::name(c.id), c.name) << c.id;
    // The numbers are pinned apart from the names, because the table above would still pass if two
    // ids and their names moved together.
    EXPECT_EQ(ZQDeviceIds::unknown(), -1);
    EXPECT_EQ(ZQDeviceIds::tarvik(), 3);
    EXPECT_EQ(ZQDeviceIds::femuro(), 6);
}

TEST(Constants, ProductTexts) {
    EXPECT_EQ(ZQConstants::applicationName(), "デジタル名刺管理ソフト");
    EXPECT_EQ(ZQConstants::vessaroPartNumber(), "VQ-3Mac");
    EXPECT_EQ(ZQConstants::tarvikPartNumber(), "RVT820");
    // FF12 and FF13 are the full-width digits 2 and 3; an ASCII digit would not compare equal.
    EXPECT_EQ(ZQConstants::olmera2ProductName(), "Sonaki\uff12");
    EXPECT_EQ(ZQConstants::olmera3ProductName(), "Sonaki\uff13");
    EXPECT_EQ(ZQConstants::databaseDateFormat(), "yyyy/MM/dd HH:mm:ss");
    EXPECT_EQ(ZQConstants::versionCheckRequestTimeoutMsec(), 5000);
}

TEST(Constants, VersionCheckUrlIsUnsetOrSecure) {
    std::string url = ZQConstants::versionCheckUrl();
    // An empty URL is accepted and skips the checks, which also keeps size() - 13 from wrapping
    // around.
    if (!url.empty()) {
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(url.rfind("https://", 0), 0u);
        // "/vercheck.php" is 13 characters long, hence the 13 cut from the end.
        EXPECT_EQ(url.substr(url.size() - 13), "/vercheck.php");
    }
}

TEST(Constants, GroupKindNames) {
    EXPECT_EQ(ZQConstants::groupKindName(1), "ボックス");
    EXPECT_EQ(ZQConstants::groupKindName(2), "しおり");
    EXPECT_EQ(ZQConstants::groupKindName(3), "マイリスト");
    // Kinds 1 to 3 have their own names; the numbers on either side, 0 and 4, fall back to the
    // general word.
    EXPECT_EQ(ZQConstants::groupKindName(0), "グループ");
    EXPECT_EQ(ZQConstants::groupKindName(4), "グループ");
}

TEST(Constants, TroubleTextsOfTheScanner) {
    EXPECT_EQ(ZQConstants::tarvikStatusName(6), "名刺保管ボックスがいっぱいになりました");
    EXPECT_EQ(ZQConstants::tarvikStatusName(13),
              "スキャナのランプ部分が故障した可能性があります。");
    EXPECT_EQ(ZQConstants::tarvikStatusSolution(8),
              "名刺送りローラーカバーが開いています。\n名刺送りローラーカバーを閉じてください。");
    // These three codes share the opening of their advice, so only the start is compared.
    for (int code : {9, 10, 11}) {
        EXPECT_EQ(ZQConstants::tarvikStatusSolution(code).rfind(
                      "名刺送りローラーカバー部分や名刺排出口に名刺が詰まっていないか", 0),
                  0u);
    }
    EXPECT_NE(ZQConstants::tarvikStatusSolution(10).find("\n詰まっていた場合は"),
              std::string::npos);
    // Codes without a text give empty strings for both name and solution, so a caller can test for
    // empty.
    for (int code : {5, 14, -1}) {
        EXPECT_EQ(ZQConstants::tarvikStatusName(code), "") << code;
        EXPECT_EQ(ZQConstants::tarvikStatusSolution(code), "") << code;
    }
}

TEST(Constants, IllustrationsAreRegisteredImagesByName) {
    // The lookup happens at each call: code 6 gives null now and the image once "error_1" is
    // registered below. Callers have to expect null.
    EXPECT_EQ(ZQConstants::tarvikErrorIllust(6), nullptr);  // nothing registered
    platform::app::registerImage("error_1", {1});
    platform::app::registerImage("error_4_5", {2});
    EXPECT_EQ(ZQConstants::tarvikErrorIllust(6)->name, "error_1");
    // One picture serves all three codes, matching the advice they share.
    for (int code : {9, 10, 11}) EXPECT_EQ(ZQConstants::tarvikErrorIllust(code)->name, "error_4_5");
    EXPECT_EQ(ZQConstants::tarvikErrorIllust(7), nullptr);  // "error_2" not registered
    // These stay null although two images are registered by now. Code 13 does have a trouble text,
    // so a text does not imply a picture.
    for (int code : {5, 12, 13, 14}) EXPECT_EQ(ZQConstants::tarvikErrorIllust(code), nullptr);
    // The registry outlives the test, and images left in it would break the null check at the top
    // if the test ran again in the same process.
    platform::app::clearImages();
}

class ScannerClockTest : public vqtest::PinnedTime {};

// Both limits are wall-clock times, so the instants behind them depend on the time zone. 1975
// starts 1826 days after 1970, which is 157766400 seconds in UTC; nine hours, or 32400 seconds,
// less give the 157734000 checked below.
TEST_F(ScannerClockTest, RangeInLocalTime) {
    EXPECT_EQ(vq::ZQDate::stringByDate(ZQConstants::tarvikMinSystemTime(), "yyyy/MM/dd HH:mm:ss"),
              "1975/01/01 00:00:00");
    EXPECT_EQ(vq::ZQDate::stringByDate(ZQConstants::tarvikMaxSystemTime(), "yyyy/MM/dd HH:mm:ss"),
              "2037/12/31 23:59:59");
    // 1975-01-01 00:00:00 in Tokyo is 1974-12-31 15:00:00 UTC.
    EXPECT_EQ(ZQConstants::tarvikMinSystemTime(), vq::Date(std::chrono::seconds(157734000)));
}

}  // namespace
