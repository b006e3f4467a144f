// Trouble records: expansion of the flag words in their order, texts and illustrations.
#include "platform/app.h"
#include "telegram_test_support.h"
#include "vq/zq_constants.h"

namespace {

using namespace vq;

// Checks how an inner error log's two flag words become a list of trouble records, and what text
// and illustration each record's status code yields. The helper statusesOf reduces the created
// list to its codes, so the flag cases can compare content and order at once. The fixture serves
// the record tests, which depend on images registered with the platform layer.
std::vector<int32_t> statusesOf(int64_t errorDetail, int64_t jamDetail) {
    ZQInnerErrorLogData log;
    log.setErrorDetail(errorDetail);
    log.setJamDetail(jamDetail);
    std::vector<int32_t> statuses;
    for (const ZQTarvikErrorData &e : log.createTarvikErrorList()) statuses.push_back(e.status());
    return statuses;
}

// The order is not that of the bits: the cover (8) comes first, then the jam details 11, 10, 9,
// then 13, 6, 7, 12. Jam records depend on the jam word alone, so 0x01 there gives 11 even with an
// error word of 0. For 0x28 and 0x05 the result is therefore 11, 9, 6, 12.
TEST(InnerErrorLogData, FlagsBecomeRecordsInTheirOrder) {
    const struct {
        int64_t error, jam;
        std::vector<int32_t> statuses;
    } cases[] = {
        {0x00, 0x00, {}},
        {0x3F, 0x07, {8, 11, 10, 9, 13, 6, 7, 12}},
        {0x02, 0x00, {}},  // a jam without detail raises nothing
        {0x01, 0x00, {8}},
        {0x04, 0x00, {13}},
        {0x08, 0x00, {6}},
        {0x10, 0x00, {7}},
        {0x20, 0x00, {12}},
        {0x00, 0x01, {11}},
        {0x00, 0x02, {10}},
        {0x00, 0x04, {9}},
        {0x28, 0x05, {11, 9, 6, 12}},
        {0xC0, 0xF8, {}},  // bits without a meaning
    };
    for (const auto &c : cases) {
        EXPECT_EQ(statusesOf(c.error, c.jam), c.statuses) << c.error << " " << c.jam;
    }
}

TEST(InnerErrorLogData, FlagTestsAndRecordFields) {
    ZQInnerErrorLogData log;
    log.setDateTime("2013/04/05 06:07:08");
    log.setErrorDetail(0x3F);
    log.setJamDetail(0x07);
    EXPECT_TRUE(log.errorOpenedCover() && log.errorJam() && log.errorAgc() &&
                log.errorFullStrageNameCard() && log.errorNothingSavedStrage() &&
                log.errorFullRomCapacity() && log.jamMissFeed() && log.jamRemaining() &&
                log.jamSizeError());
    for (const ZQTarvikErrorData &e : log.createTarvikErrorList()) {
        EXPECT_EQ(e.errorTime(), "2013/04/05 06:07:08");
        // The log supplies only the time; serial, address and USB mark keep their empty values in
        // the new records.
        EXPECT_EQ(e.serialNumber(), "");
        EXPECT_EQ(e.ipAddress(), "");
        EXPECT_FALSE(e.isUsb());
    }
    // Setting the word replaces it, so of the former 0x07 only the bit of jamSizeError remains.
    log.setJamDetail(0x02);
    EXPECT_FALSE(log.jamMissFeed());
    EXPECT_TRUE(log.jamSizeError());
    EXPECT_FALSE(log.jamRemaining());
}

class TarvikErrorData : public testing::Test {
protected:
    // Registered images outlive a test body, so they are cleared to keep one test's images from
    // reaching the next.
    void TearDown() override { platform::app::clearImages(); }
};

TEST_F(TarvikErrorData, TextsAndIllustrationsOfEveryCode) {
    for (const char *name : {"error_1", "error_2", "error_3", "error_4_5"}) {
        platform::app::registerImage(name, {1, 2, 3});
    }
    const struct {
        int32_t status;
        const char *illust;  // null: none
    } cases[] = {
        {6, "error_1"},    {7, "error_2"},    {8, "error_3"}, {9, "error_4_5"},
        {10, "error_4_5"}, {11, "error_4_5"}, {12, nullptr},  {13, nullptr},
    };
    for (const auto &c : cases) {
        ZQTarvikErrorData e(c.status);
        EXPECT_EQ(e.statusName(), ZQConstants::tarvikStatusName(c.status));
        EXPECT_FALSE(e.statusName().empty()) << c.status;
        EXPECT_FALSE(e.solution().empty()) << c.status;
        EXPECT_EQ(e.errorMessage(), e.solution());
        if (c.illust == nullptr) {
            EXPECT_EQ(e.illust(), nullptr) << c.status;
        } else {
            ASSERT_NE(e.illust(), nullptr) << c.status;
            EXPECT_EQ(e.illust()->name, c.illust);
        }
    }
    // The loop compares names with the ZQConstants table; this literal pins one of them
    // independently.
    EXPECT_EQ(ZQTarvikErrorData(8).statusName(), "名刺送りローラーカバーが開いています");
    // 5 and 14 lie just outside the known codes 6 to 13; unknown codes give empty texts and no
    // image, not an error.
    for (int32_t status : {0, 5, 14, -1}) {
        ZQTarvikErrorData e(status);
        EXPECT_EQ(e.statusName(), "");
        EXPECT_EQ(e.solution(), "");
        EXPECT_EQ(e.illust(), nullptr);
    }
}

TEST_F(TarvikErrorData, CopiesAreEqualAndIndependent) {
    ZQTarvikErrorData e(9);
    EXPECT_FALSE(e.isUsb());
    e.setSerialNumber("AB123456789");
    e.setIpAddress("192.168.0.5");
    e.setErrorTime("2013/04/05 06:07:08");
    e.setIsUsb(true);
    ZQTarvikErrorData copy(e);
    EXPECT_EQ(copy, e);
    EXPECT_EQ(copy.status(), 9);
    EXPECT_EQ(copy.ipAddress(), "192.168.0.5");
    // Changing the copy after the comparison shows that the two records share no state.
    copy.setSerialNumber("other");
    copy.setStatus(10);
    EXPECT_EQ(e.serialNumber(), "AB123456789");
    EXPECT_EQ(e.status(), 9);
    EXPECT_NE(copy, e);
}

}  // namespace
