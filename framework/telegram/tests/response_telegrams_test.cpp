// The replies read field by field, with the serial cuts, status conditions, error-log entries
// and card images.
#include <chrono>
#include <functional>

#include "platform/app.h"
#include "telegram_test_support.h"

namespace {

using namespace vq;
using vqtest::reply;
using vqtest::Telegram;

// The local time of Tokyo (UTC+9) as a date.
Date tokyo(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    using namespace std::chrono;
    // Tokyo keeps UTC+9 all year, so a fixed shift is enough. The hours may fall below zero and
    // then run back into the day before: 06:07:08 on 5 April becomes 21:07:08 UTC on 4 April.
    return sys_days{year{y} / month{mo} / day{d}} + hours{h - 9} + minutes{mi} + seconds{s};
}

// The tests that compare dates use this fixture, because the expected values are Tokyo local time.
// Those written with plain TEST check no date.
class ResponseTelegrams : public vqtest::TokyoTime {};

TEST_F(ResponseTelegrams, SearchReply) {
    auto r = reply<ZQXR00SearchResponseTelegram>(
        Telegram("00").i32(0).text("AB123456789", 20).ip(192, 168, 0, 5).u16(8450).bytes());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->responseCode(), 0);
    EXPECT_EQ(r->serialNumber(), "AB123456789");
    EXPECT_EQ(r->ipAddress(), "192.168.0.5");
    EXPECT_EQ(r->tcpPortNumber(), 8450);
    // 4 bytes of code, 20 of serial, 4 of address and 2 of port.
    EXPECT_EQ(r->dataSize(), 30);
}

// The search reply keeps at most eleven characters of the serial, so even a serial of twelve loses
// its last one. The connect reply treats twelve differently, as its own test below shows.
TEST_F(ResponseTelegrams, SearchReplyCutsSerialsOfTwelveOrMore) {
    const struct {
        const char *sent, *kept;
    } cases[] = {
        {"AB12345678937", "AB123456789"},
        {"AB1234567893", "AB123456789"},
        {"AB123456789", "AB123456789"},
        {"AB1", "AB1"},
    };
    for (const auto &c : cases) {
        auto r = reply<ZQXR00SearchResponseTelegram>(
            Telegram("00").i32(0).text(c.sent, 20).ip(0, 0, 0, 0).u16(0).bytes());
        ASSERT_NE(r, nullptr) << c.sent;
        EXPECT_EQ(r->serialNumber(), c.kept) << c.sent;
    }
}

TEST_F(ResponseTelegrams, ConnectReply) {
    auto r = reply<ZQXR02ConnectResponseTelegram>(Telegram("02")
                                                      .i32(0)
                                                      .text("AB123456789", 20)
                                                      .text("受付", 48)
                                                      .u8(1)
                                                      .u8(2)
                                                      .u8(0)
                                                      .u8(15)
                                                      .i32(1)
                                                      .bytes());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->responseCode(), 0);
    EXPECT_EQ(r->serialNumber(), "AB123456789");
    EXPECT_EQ(r->deviceName(), "受付");
    // The four version bytes are joined in the order they arrive, as plain decimals without
    // padding: 1, 2, 0, 15.
    EXPECT_EQ(r->fwVersion(), "1.2.0.15");
    EXPECT_EQ(r->statusAccessPass(), 1);
    // The serial has eleven characters and so carries no positions; both sides take the default of
    // 5.
    EXPECT_EQ(r->frontImagePosition(), 5);
    EXPECT_EQ(r->backImagePosition(), 5);
}

// From thirteen characters on, the twelfth and thirteenth are the front and back image positions,
// and the serial is cut to eleven: AB123456789 37 gives 3 and 7. If one of the two is no digit,
// both fall back to 5, as 9A shows. A fourteenth character is ignored.
TEST_F(ResponseTelegrams, ConnectReplyTakesImagePositionsFromTheSerial) {
    const struct {
        const char *sent, *kept;
        int64_t front, back;
    } cases[] = {
        {"AB12345678937", "AB123456789", 3, 7},
        {"AB12345678905", "AB123456789", 5, 5},  // 0 is no position
        {"AB1234567899A", "AB123456789", 5, 5},
        {"AB123456789191", "AB123456789", 1, 9},
        {"AB1234567893", "AB1234567893", 5, 5},  // twelve characters are not cut
        {"AB123456789", "AB123456789", 5, 5},
    };
    for (const auto &c : cases) {
        auto r = reply<ZQXR02ConnectResponseTelegram>(
            Telegram("02").i32(0).text(c.sent, 20).text("", 48).i32(0).i32(0).bytes());
        ASSERT_NE(r, nullptr) << c.sent;
        EXPECT_EQ(r->serialNumber(), c.kept) << c.sent;
        EXPECT_EQ(r->frontImagePosition(), c.front) << c.sent;
        EXPECT_EQ(r->backImagePosition(), c.back) << c.sent;
    }
}

// These replies hold a single number, but their classes name its getter differently, so each case
// brings a function that casts and reads it. The cast is to a reference: if the number led to
// another class it throws, and the test fails instead of reading a wrong object.
TEST_F(ResponseTelegrams, ResultOnlyReplies) {
    const struct {
        const char *number;
        std::function<int64_t(const ZQBaseTarvikTelegram &)> result;
    } cases[] = {
        {"04",
         [](auto &t) {
             return dynamic_cast<const ZQXR04AuthAccessPassResponseTelegram &>(t).authResult();
         }},
        {"06",
         [](auto &t) {
             return dynamic_cast<const ZQXR06ChangeAccessPassResponseTelegram &>(t).result();
         }},
        {"08",
         [](auto &t) {
             return dynamic_cast<const ZQXR08ChangeSystemTimeResponseTelegram &>(t).result();
         }},
        {"25",
         [](auto &t) {
             return dynamic_cast<const ZQXR25InitializeDeviceResponseTelegram &>(t).responseCode();
         }},
        {"27",
         [](auto &t) {
             return dynamic_cast<const ZQXR27StartFirmwareUpdateResponseTelegram &>(t)
                 .responseCode();
         }},
        {"29",
         [](auto &t) {
             return dynamic_cast<const ZQXR29SendFirmwareFileResponseTelegram &>(t).responseCode();
         }},
        {"31",
         [](auto &t) {
             return dynamic_cast<const ZQXR31DisconnectResponseTelegram &>(t).responseCode();
         }},
    };
    for (const auto &c : cases) {
        // The negative value shows that the number is read as signed; read as unsigned, -3 would
        // come back as 4294967293.
        for (int64_t value : {0, 102, -3}) {
            auto r = ZQBaseTarvikTelegram::fromBinary(Telegram(c.number).i32(value).bytes());
            ASSERT_NE(r, nullptr) << c.number;
            EXPECT_EQ(c.result(*r), value) << c.number;
        }
    }
}

TEST_F(ResponseTelegrams, DeviceSettingsReply) {
    auto r = reply<ZQXR10ChangeDeviceSettingsResponseTelegram>(
        Telegram("10").i32(0).text("Reception", 48).u16(300).u16(65535).bytes());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->result(), 0);
    EXPECT_EQ(r->deviceName(), "Reception");
    EXPECT_EQ(r->dataCount(), 300);
    // The largest 16-bit value must not turn negative, so the counter is read as unsigned.
    EXPECT_EQ(r->feedCounter(), 65535);

    // A name that is not UTF-8 reads as empty.
    r = reply<ZQXR10ChangeDeviceSettingsResponseTelegram>(
        Telegram("10").i32(0).text("\xff\xfe", 48).u16(1).u16(2).bytes());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->deviceName(), "");
    // The bad name neither rejects the reply nor moves the fields behind it, since the name takes
    // its 48 bytes whatever they hold.
    EXPECT_EQ(r->dataCount(), 1);
}

TEST_F(ResponseTelegrams, NetworkSettingsReply) {
    auto r = reply<ZQXR12ChangeNetworkSettingsResponseTelegram>(Telegram("12")
                                                                    .i32(0)
                                                                    .u16(1)
                                                                    .u16(8080)
                                                                    .ip(192, 168, 0, 5)
                                                                    .ip(255, 255, 255, 0)
                                                                    .ip(192, 168, 0, 1)
                                                                    .bytes());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->networkEnabled(), 1);
    EXPECT_EQ(r->tcpPortNumber(), 8080);
    EXPECT_EQ(r->ipv4(), "192.168.0.5");
    EXPECT_EQ(r->subnetMask(), "255.255.255.0");
    EXPECT_EQ(r->defaultGateway(), "192.168.0.1");
    // The address is regrouped for display: each part is filled to three digits, and colons
    // replace the dots.
    EXPECT_EQ(r->formattedIpAddress(), "192:168:000:005");
}

// An address is formatted when it has exactly four parts and each is a number. Anything else gives
// the dashes, including an empty part between two dots, which counts as a part but not as a
// number.
TEST(NetworkSettingsReply, FormattedAddress) {
    const struct {
        const char *ipv4, *formatted;
    } cases[] = {
        {"192.168.0.5", "192:168:000:005"},
        {"10.0.0.255", "010:000:000:255"},
        {"", "---:---:---:---"},
        {"192.168.0", "---:---:---:---"},
        {"192.168.0.5.1", "---:---:---:---"},
        {"192.168.x.5", "---:---:---:---"},
        {"192.168..5", "---:---:---:---"},
    };
    for (const auto &c : cases) {
        ZQXR12ChangeNetworkSettingsResponseTelegram r;
        r.setIpv4(c.ipv4);
        EXPECT_EQ(r.formattedIpAddress(), c.formatted) << c.ipv4;
    }
}

// A status reply of the result with every field set.
std::vector<uint8_t> statusReply(int64_t result, uint16_t month = 4) {
    // Eleven 32-bit numbers and a date of six 16-bit ones make a body of 56 bytes. No test reads
    // the two numbers just before the date, but the date comes out right only if they are stepped
    // over. A month of 13 makes a date that does not exist.
    return Telegram("14")
        .i32(result)
        .i32(0x77)
        .i32(0x3F)
        .i32(0x07)
        .i32(3)
        .i32(12345)
        .i32(6)
        .i32(7)
        .i32(-1)
        .i32(0x11111111)
        .i32(0x22222222)
        .date(2013, month, 5, 6, 7, 8)
        .bytes();
}

TEST_F(ResponseTelegrams, StatusReplyFieldsAndFlags) {
    // Results 0 and 117 are the two tested here whose replies carry the other fields.
    for (int64_t result : {0, 117}) {
        auto r = reply<ZQXR14GetStatusResponseTelegram>(statusReply(result));
        ASSERT_NE(r, nullptr) << result;
        EXPECT_EQ(r->result(), result);
        EXPECT_EQ(r->status(), 0x77);
        EXPECT_EQ(r->errorDetail(), 0x3F);
        EXPECT_EQ(r->jamDetail(), 0x07);
        EXPECT_EQ(r->errorLogCount(), 3);
        EXPECT_EQ(r->totalFeedCount(), 12345);
        EXPECT_EQ(r->transferImageCount(), 6);
        EXPECT_EQ(r->imageCount(), 7);
        // Free space is signed, so a reply of all one bits reads as -1.
        EXPECT_EQ(r->romFreeSpace(), -1);
        EXPECT_EQ(r->dateTime(), "2013/04/05 06:07:08");
    }
}

// Sets one bit at a time and asks all the flags, so a flag that reads a wrong bit or a wrong word
// fails, and so does one that reacts to a second bit. Bits without a flag, such as 3 and 7 of the
// status word, must leave every flag false.
TEST(StatusReply, EachFlagIsItsBit) {
    using Test = bool (ZQXR14GetStatusResponseTelegram::*)() const;
    const struct {
        int word;  // 0 status, 1 error detail, 2 jam detail
        int bit;
        Test test;
    } flags[] = {
        {0, 0, &ZQXR14GetStatusResponseTelegram::isRunning},
        {0, 1, &ZQXR14GetStatusResponseTelegram::hasErrorDetail},
        {0, 2, &ZQXR14GetStatusResponseTelegram::hasErrorLog},
        {0, 4, &ZQXR14GetStatusResponseTelegram::hasTransferImage},
        {0, 5, &ZQXR14GetStatusResponseTelegram::hasSaveImage},
        {0, 6, &ZQXR14GetStatusResponseTelegram::hasNameCard},
        {1, 0, &ZQXR14GetStatusResponseTelegram::errorOpenedCover},
        {1, 1, &ZQXR14GetStatusResponseTelegram::errorJam},
        {1, 2, &ZQXR14GetStatusResponseTelegram::errorAgc},
        {1, 3, &ZQXR14GetStatusResponseTelegram::errorFullStorageNameCard},
        {1, 4, &ZQXR14GetStatusResponseTelegram::errorNothingSavedStorage},
        {1, 5, &ZQXR14GetStatusResponseTelegram::errorFullRomCapacity},
        {2, 0, &ZQXR14GetStatusResponseTelegram::jamMissFeed},
        {2, 1, &ZQXR14GetStatusResponseTelegram::jamSizeError},
        {2, 2, &ZQXR14GetStatusResponseTelegram::jamRemaining},
    };
    for (int word = 0; word < 3; ++word) {
        for (int bit = 0; bit < 8; ++bit) {
            // A new telegram for each bit keeps the other two words at zero and leaves no earlier
            // bit set.
            ZQXR14GetStatusResponseTelegram r;
            if (word == 0) r.setStatus(1 << bit);
            if (word == 1) r.setErrorDetail(1 << bit);
            if (word == 2) r.setJamDetail(1 << bit);
            for (const auto &f : flags) {
                EXPECT_EQ((r.*f.test)(), f.word == word && f.bit == bit)
                    << "word " << word << " bit " << bit;
            }
        }
    }
}

// The reply sent here is a full one, with every field filled. The getters must still give their
// starting values, so the result decides whether the rest is read at all.
TEST_F(ResponseTelegrams, StatusReplyOfOtherResultsCarriesOnlyTheResult) {
    for (int64_t result : {1, 102, 103, -1}) {
        auto r = reply<ZQXR14GetStatusResponseTelegram>(statusReply(result));
        ASSERT_NE(r, nullptr) << result;
        EXPECT_EQ(r->result(), result);
        EXPECT_EQ(r->status(), 0);
        EXPECT_EQ(r->errorDetail(), 0);
        EXPECT_EQ(r->totalFeedCount(), 0);
        EXPECT_EQ(r->dateTime(), "");
        // A 12-byte reply suffices for such a result.
        ASSERT_NE(reply<ZQXR14GetStatusResponseTelegram>(Telegram("14").i32(result).bytes()),
                  nullptr);
    }
}

// Month 13 empties the date text alone; the reply is accepted and its counters are kept.
TEST_F(ResponseTelegrams, StatusReplyWithNoDateHasNoDateText) {
    auto r = reply<ZQXR14GetStatusResponseTelegram>(statusReply(0, 13));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->dateTime(), "");
    EXPECT_EQ(r->totalFeedCount(), 12345);
}

// An error-log entry: its date, error detail and jam detail.
Telegram &entry(Telegram &t, uint16_t second, int64_t error, int64_t jam) {
    // An entry takes 20 bytes: 12 for the date and 4 for each detail word. The entry log's size
    // checks rest on this number.
    return t.date(2013, 4, 5, 6, 7, second).i32(error).i32(jam);
}

// The list holds one item for each trouble, not for each entry. 0x09 has bits 0 and 3 set and
// gives statuses 8 and 6, both with the first entry's time; the second entry has no bit set and
// adds nothing. That both counts are 2 is chance.
TEST_F(ResponseTelegrams, ErrorLogReplyExpandsEntriesInOrder) {
    Telegram t("16");
    t.i32(0).i32(2);
    entry(t, 8, 0x09, 0);
    entry(t, 9, 0x00, 0);
    std::vector<uint8_t> bytes = t.bytes();
    auto r = reply<ZQXR16GetErrorLogResponseTelegram>(bytes);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->responseCode(), 0);
    EXPECT_EQ(r->logCount(), 2);
    // The code and the count take 8 bytes, and two entries 40.
    EXPECT_EQ(r->dataSize(), 48);
    EXPECT_EQ(r->binaryData(), bytes);
    ASSERT_EQ(r->errorList().size(), 2u);
    EXPECT_EQ(r->errorList()[0].status(), 8);
    EXPECT_EQ(r->errorList()[1].status(), 6);
    for (const ZQTarvikErrorData &e : r->errorList()) {
        EXPECT_EQ(e.errorTime(), "2013/04/05 06:07:08");
        EXPECT_EQ(e.serialNumber(), "");
        EXPECT_FALSE(e.isUsb());
    }
}

// Checks the order within an entry and between entries. The jam statuses 11, 10 and 9 stand
// directly after the open cover's 8, ahead of the statuses of the higher error bits. Error bit 1
// adds nothing itself, so nine set bits give eight items.
TEST_F(ResponseTelegrams, ErrorLogReplyOfManyFlagsAndEntries) {
    Telegram t("16");
    t.i32(0).i32(3);
    entry(t, 1, 0x3F, 0x07);  // all eight troubles
    entry(t, 2, 0x02, 0x04);  // a jam: only its detail counts
    entry(t, 3, 0x00, 0x00);
    auto r = reply<ZQXR16GetErrorLogResponseTelegram>(t.bytes());
    ASSERT_NE(r, nullptr);
    std::vector<int32_t> statuses;
    std::vector<std::string> times;
    for (const ZQTarvikErrorData &e : r->errorList()) {
        statuses.push_back(e.status());
        times.push_back(e.errorTime());
    }
    // The first eight come from the first entry and the closing 9 from jam bit 2 of the second.
    // The third entry has no trouble, so the last time in the list is that of second 02.
    EXPECT_EQ(statuses, (std::vector<int32_t>{8, 11, 10, 9, 13, 6, 7, 12, 9}));
    EXPECT_EQ(times.back(), "2013/04/05 06:07:02");
    EXPECT_EQ(times.front(), "2013/04/05 06:07:01");
}

// A count of zero or below means no entries, not a bad reply. The getter still returns the count
// as received.
TEST_F(ResponseTelegrams, ErrorLogReplyWithoutEntries) {
    for (int64_t count : {0, -1, INT32_MIN}) {
        auto r = reply<ZQXR16GetErrorLogResponseTelegram>(Telegram("16").i32(0).i32(count).bytes());
        ASSERT_NE(r, nullptr) << count;
        EXPECT_TRUE(r->errorList().empty());
        EXPECT_EQ(r->logCount(), count);
    }
}

TEST_F(ResponseTelegrams, ErrorLogEntriesFromTheDriver) {
    // The USB transport hands over the entries alone and sets the count itself.
    Telegram t("16");
    // Jam bit 0 is set while error bit 1 is not, and it is still listed: the jam detail counts on
    // its own.
    entry(t, 8, 0x20, 0x01);
    std::vector<uint8_t> entries = t.bytes();
    // Removes the 8 header bytes and leaves the 20 bytes of the one entry.
    entries.erase(entries.begin(), entries.begin() + 8);
    ZQXR16GetErrorLogResponseTelegram r;
    // The count must be set before the list is read, because it tells setErrorLogList() how many
    // entries to take from the bytes.
    r.setLogCount(1);
    ASSERT_TRUE(r.setErrorLogList(entries, 0));
    ASSERT_EQ(r.errorList().size(), 2u);
    EXPECT_EQ(r.errorList()[0].status(), 11);
    EXPECT_EQ(r.errorList()[1].status(), 12);
    // A count beyond the bytes reads nothing.
    r.setLogCount(2);
    // Two entries need 40 bytes and there are 20. The refusal also empties the list left by the
    // call before.
    EXPECT_FALSE(r.setErrorLogList(entries, 0));
    EXPECT_TRUE(r.errorList().empty());
    r.setLogCount(1);
    // From offset 1 just 19 bytes remain, one short of an entry. Offset 100 lies past the end,
    // where an unsigned subtraction of size and offset would wrap to a huge remainder.
    EXPECT_FALSE(r.setErrorLogList(entries, 1));
    EXPECT_FALSE(r.setErrorLogList(entries, 100));
    // Counts whose entries would overflow 64 bits.
    for (int64_t count : {INT64_MAX, static_cast<int64_t>(0x0CCCCCCCCCCCCCCDull)}) {
        // The second count times 20 is 2^64 + 4, which wraps to 4 and would seem to fit in the 20
        // bytes. The check must therefore hold without relying on that product.
        r.setLogCount(count);
        EXPECT_FALSE(r.setErrorLogList(entries, 0)) << count;
    }
}

// A card-image reply.
std::vector<uint8_t> imageReply(int64_t result, int64_t front, int64_t back, size_t bytes,
                                uint16_t month = 4, uint16_t milliseconds = 500) {
    std::vector<uint8_t> images(bytes);
    // Each byte holds its own index modulo 256, so the content of a slice shows where it was taken
    // from.
    for (size_t i = 0; i < bytes; ++i) images[i] = static_cast<uint8_t>(i);
    // The fixed fields take 28 bytes after the header, so the images begin at 36. No test reads
    // the 0xFFFF, but the two sizes behind it come out right only if it is stepped over.
    return Telegram("18")
        .i32(result)
        .date(2013, month, 5, 6, 7, 8)
        .u16(milliseconds)
        .u16(0xFFFF)
        .i32(front)
        .i32(back)
        .raw(images)
        .bytes();
}

TEST_F(ResponseTelegrams, CardImageReply) {
    auto r = reply<ZQXR18GetNameCardImageResponseTelegram>(imageReply(0, 3, 2, 5));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->responseCode(), 0);
    EXPECT_EQ(r->dateTime(), tokyo(2013, 4, 5, 6, 7, 8) + std::chrono::milliseconds(500));
    EXPECT_EQ(r->frontImageDataSize(), 3);
    EXPECT_EQ(r->backImageDataSize(), 2);
    EXPECT_EQ(r->frontImageData(), (std::vector<uint8_t>{0, 1, 2}));
    // The back image follows the front one without a gap, at 36 + 3 = 39.
    EXPECT_EQ(r->backImageData(), (std::vector<uint8_t>{3, 4}));
}

TEST_F(ResponseTelegrams, CardImageReplyWithOneSide) {
    auto r = reply<ZQXR18GetNameCardImageResponseTelegram>(imageReply(0, 1000, 0, 1000));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->frontImageData().size(), 1000u);
    // 999 modulo 256 is 231, the value imageReply() put at that index.
    EXPECT_EQ(r->frontImageData()[999], static_cast<uint8_t>(999));
    EXPECT_TRUE(r->backImageData().empty());

    // A front size below 0 reads as none: the back image starts at 36.
    r = reply<ZQXR18GetNameCardImageResponseTelegram>(imageReply(0, -7, 2, 2));
    ASSERT_NE(r, nullptr);
    // The getter returns the size as received; it is the slicing that treats it as zero.
    EXPECT_EQ(r->frontImageDataSize(), -7);
    EXPECT_TRUE(r->frontImageData().empty());
    EXPECT_EQ(r->backImageData(), (std::vector<uint8_t>{0, 1}));
}

TEST_F(ResponseTelegrams, CardImageDates) {
    // Milliseconds as a single-precision fraction of a second.
    auto r = reply<ZQXR18GetNameCardImageResponseTelegram>(imageReply(0, 0, 0, 0, 4, 123));
    ASSERT_NE(r, nullptr);
    auto fraction = *r->dateTime() - tokyo(2013, 4, 5, 6, 7, 8);
    // The expected value takes the same path as the reading: divided as float, widened to double,
    // then cut to the clock's ticks. 0.123 has no exact float, so adding whole milliseconds could
    // differ by some ticks.
    EXPECT_EQ(fraction, std::chrono::duration_cast<Date::duration>(
                            std::chrono::duration<double>(static_cast<double>(123.0f / 1000.0f))));
    // Numbers that are no date give the epoch, without the milliseconds.
    r = reply<ZQXR18GetNameCardImageResponseTelegram>(imageReply(0, 2, 0, 2, 13, 500));
    ASSERT_NE(r, nullptr);
    // A date that does not exist still gives a value, the epoch, and the images are read. A failed
    // reply gives no value at all, as the next test shows.
    EXPECT_EQ(r->dateTime(), Date());
    EXPECT_EQ(r->frontImageData().size(), 2u);
}

// With result 1 nothing behind the result is read, although the bytes hold a date, sizes and
// images. The 12-byte reply at the end shows that such a failure needs none of them.
TEST_F(ResponseTelegrams, CardImageReplyOfAFailure) {
    auto r = reply<ZQXR18GetNameCardImageResponseTelegram>(imageReply(1, 3, 2, 5));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->responseCode(), 1);
    EXPECT_EQ(r->dateTime(), std::nullopt);
    EXPECT_EQ(r->frontImageDataSize(), 0);
    EXPECT_TRUE(r->frontImageData().empty());
    EXPECT_TRUE(r->backImageData().empty());
    ASSERT_NE(reply<ZQXR18GetNameCardImageResponseTelegram>(Telegram("18").i32(1).bytes()),
              nullptr);
}

TEST(ResponseTelegramsMadeByTheDriver, StartEmpty) {
    // The USB transport makes replies with init and sets what the driver returned.
    ZQXR02ConnectResponseTelegram connect;
    EXPECT_EQ(connect.commandId(), "XR");
    EXPECT_EQ(connect.serialNumber(), "");
    // The default position of 5 is set while a reply is read; an object made without bytes starts
    // at 0.
    EXPECT_EQ(connect.frontImagePosition(), 0);
    ZQXR16GetErrorLogResponseTelegram log;
    EXPECT_EQ(log.dataSize(), 8);
    log.setLogCount(3);
    // The size follows from the count alone, 8 + 3 * 20, although no entry has been set.
    EXPECT_EQ(log.dataSize(), 68);
    // A reply turned into bytes holds its header alone.
    EXPECT_EQ(vqtest::hexOf(ZQXR31DisconnectResponseTelegram().toData()),
              "58 52 00 00 00 00 00 00");
}

}  // namespace
