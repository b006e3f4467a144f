// The telegram frame: header writing and reading, the field codecs, the choice of class by
// number.
#include "telegram_test_support.h"
#include "vq/zq_exception.h"

namespace {

using vq::ZQBaseTarvikTelegram;
using vqtest::bytesOf;
using vqtest::hexOf;

// Checks the telegram frame from its bytes up: the eight-byte header, the codecs for texts,
// integers and addresses, and the choice of a class from identifier and number. Expected bytes are
// written as hex text, so byte order and padding are visible in the cases. Replies go through
// fromBinary and requests through requestFromBinary; a number that the called function has no
// class for gives a plain base telegram. Codec failures are expected as exceptions, while an
// incomplete header gives no length.
TEST(TelegramFrame, InitGivesEightBytesWithoutNumber) {
    ZQBaseTarvikTelegram telegram;
    EXPECT_EQ(telegram.commandId(), "XR");
    EXPECT_EQ(telegram.commandNumber(), "");
    EXPECT_EQ(telegram.dataSize(), 0);
    EXPECT_EQ(hexOf(telegram.toData()), "58 52 00 00 00 00 00 00");
}

TEST(TelegramFrame, HeaderCarriesNumberAndBodySize) {
    ZQBaseTarvikTelegram telegram;
    telegram.setCommandNumber("42");
    telegram.setDataSize(0x01020304);
    std::vector<uint8_t> buf(8);
    EXPECT_EQ(telegram.setHeader(buf), 8u);
    // Identifier and number are two ASCII characters each; the size follows with its low byte
    // first, so 0x01020304 ends as 04 03 02 01.
    EXPECT_EQ(hexOf(buf), "58 52 34 32 04 03 02 01");
}

TEST(TelegramFields, TextsAreCutOrPaddedToTheirWidth) {
    struct Case {
        const char *text;
        size_t width;
        const char *hex;
    };
    const Case cases[] = {
        {"AB", 4, "41 42 00 00"},
        {"ABCD", 4, "41 42 43 44"},    // exactly the width: no zero byte
        {"ABCDEF", 4, "41 42 43 44"},  // cut by bytes
        {"", 3, "00 00 00"},           // the empty text
        {"\xe3\x81\x82", 2, "e3 81"},  // a cut inside a character
    };
    for (const Case &c : cases) {
        // The 0xEE filling makes a byte that setString fails to write visible; a zeroed buffer
        // would hide missing padding.
        std::vector<uint8_t> buf(c.width, 0xEE);
        ZQBaseTarvikTelegram::setString(c.text, buf, 0, c.width);
        EXPECT_EQ(hexOf(buf), c.hex) << c.text;
    }
}

// Bytes behind the first zero are ignored, so the 43 in the first case does not count. Without a
// zero the whole field is the text.
TEST(TelegramFields, TextsReadToTheFirstZeroAndMustBeUtf8) {
    EXPECT_EQ(ZQBaseTarvikTelegram::getString(bytesOf("41 42 00 43"), 0, 4), "AB");
    EXPECT_EQ(ZQBaseTarvikTelegram::getString(bytesOf("41 42 43 44"), 0, 4), "ABCD");
    EXPECT_EQ(ZQBaseTarvikTelegram::getString(bytesOf("00 41"), 0, 2), "");
    EXPECT_EQ(ZQBaseTarvikTelegram::getString(bytesOf("e3 81 82 00"), 0, 4), "\xe3\x81\x82");
    // A multi-byte character cut by the sender's field is no UTF-8: no text.
    EXPECT_EQ(ZQBaseTarvikTelegram::getString(bytesOf("41 e3 81"), 0, 3), std::nullopt);
    EXPECT_EQ(ZQBaseTarvikTelegram::getString(bytesOf("ff 00"), 0, 2), std::nullopt);
    // Offsets count from the start of the bytes.
    EXPECT_EQ(ZQBaseTarvikTelegram::getString(bytesOf("00 00 5a 5a"), 2, 2), "ZZ");
}

// Each case is read and then written back. The same bits differ by width: ff ff is 65535, but four
// ff bytes are -1, and 00 00 00 80 is the lowest 32-bit value.
TEST(TelegramFields, IntegersAreLittleEndianAndOnlyWideOnesSigned) {
    struct Case {
        const char *hex;
        size_t width;
        int64_t value;
    };
    const Case cases[] = {
        {"ff", 1, 255},         {"dd 07", 2, 2013},
        {"ff ff", 2, 65535},    {"04 03 02 01", 4, 0x01020304},
        {"ff ff ff ff", 4, -1}, {"00 00 00 80", 4, INT32_MIN},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> bytes = bytesOf(c.hex);
        EXPECT_EQ(ZQBaseTarvikTelegram::getInt32(bytes, 0, c.width), c.value) << c.hex;
        std::vector<uint8_t> written(c.width);
        ZQBaseTarvikTelegram::setInt32(c.value, written, 0, c.width);
        EXPECT_EQ(written, bytes) << c.hex;
    }
    // Writing keeps the low-order bytes only.
    std::vector<uint8_t> buf(2);
    // 0x12345 needs three bytes; the 01 on top is dropped without an error.
    ZQBaseTarvikTelegram::setInt32(0x12345, buf, 0, 2);
    EXPECT_EQ(hexOf(buf), "45 23");
}

TEST(TelegramFields, FieldsOutsideTheBufferAreRefused) {
    std::vector<uint8_t> buf(4);
    EXPECT_THROW(ZQBaseTarvikTelegram::setString("A", buf, 2, 3), std::out_of_range);
    // A field of width 0 is still refused when its offset lies past the end: 5 > 4.
    EXPECT_THROW(ZQBaseTarvikTelegram::getString(buf, 5, 0), std::out_of_range);
    EXPECT_THROW(ZQBaseTarvikTelegram::getInt32(buf, 1, 4), std::out_of_range);
    // Width 8 is refused for itself, before the buffer's size matters.
    EXPECT_THROW(ZQBaseTarvikTelegram::getInt32(buf, 0, 8), std::out_of_range);
    EXPECT_THROW(ZQBaseTarvikTelegram::getIpAddress(buf, 1), std::out_of_range);
}

TEST(TelegramFields, Ipv4AddressesAreFourBytesInTextOrder) {
    struct Case {
        const char *text;
        const char *hex;
    };
    // In the second address 256 becomes 00 and 300 becomes 2c (300 - 256 = 44). The third splits
    // into "1", "", "-1" and "", where empty parts give 0 and -1 gives ff.
    const Case cases[] = {
        {"192.168.0.5", "c0 a8 00 05"},
        {"10.x.256.300", "0a 00 00 2c"},  // no number gives 0; low 8 bits
        {"1..-1.", "01 00 ff 00"},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> buf(4);
        ZQBaseTarvikTelegram::setIpAddress(c.text, buf, 0);
        EXPECT_EQ(hexOf(buf), c.hex) << c.text;
    }
    EXPECT_EQ(ZQBaseTarvikTelegram::getIpAddress(bytesOf("c0 a8 00 ff"), 0), "192.168.0.255");
}

TEST(TelegramFields, AnAddressWithoutFourPartsRaisesParameterError) {
    // These texts split into 3, 5, 1 and 1 parts; the empty text still makes one.
    for (const char *text : {"192.168.0", "1.2.3.4.5", "", "localhost"}) {
        std::vector<uint8_t> buf(4, 0xEE);
        try {
            ZQBaseTarvikTelegram::setIpAddress(text, buf, 0);
            // Reached only if nothing was thrown; without it a missing exception would pass
            // unnoticed.
            ADD_FAILURE() << text;
        } catch (const vq::ZQException &e) {
            EXPECT_EQ(e.errorCode(), 13);
            EXPECT_EQ(e.localizedMessage(), "パラメータ不正");
            EXPECT_EQ(e.appendix(), text);
        }
        // The parts are counted before the first write, so the filling must be intact.
        EXPECT_EQ(hexOf(buf), "ee ee ee ee") << text;
    }
}

TEST(TelegramFrame, NumbersWithoutReplyClassGivePlainTelegrams) {
    std::vector<uint8_t> bytes = vqtest::Telegram("42").i32(7).bytes();
    auto telegram = ZQBaseTarvikTelegram::fromBinary(bytes);
    ASSERT_NE(telegram, nullptr);
    // typeid of the dereferenced pointer names the object's exact class; a cast to the base would
    // also succeed for a derived reply.
    EXPECT_EQ(typeid(*telegram), typeid(ZQBaseTarvikTelegram));
    EXPECT_EQ(telegram->commandId(), "XR");
    EXPECT_EQ(telegram->commandNumber(), "42");
    EXPECT_EQ(telegram->dataSize(), 4);

    // Another identifier: plain, whatever the number.
    bytes[0] = 'Y';
    // 14 is a reply number under "XR", so only the changed identifier can keep this telegram
    // plain.
    bytes[3] = '4';
    bytes[2] = '1';
    telegram = ZQBaseTarvikTelegram::fromBinary(bytes);
    ASSERT_NE(telegram, nullptr);
    EXPECT_EQ(typeid(*telegram), typeid(ZQBaseTarvikTelegram));
    EXPECT_EQ(telegram->commandId(), "YR");
    EXPECT_EQ(telegram->commandNumber(), "14");

    // A request number is no reply.
    telegram = ZQBaseTarvikTelegram::fromBinary(vq::ZQXR13GetStatusRequestTelegram().toData());
    ASSERT_NE(telegram, nullptr);
    EXPECT_EQ(typeid(*telegram), typeid(ZQBaseTarvikTelegram));
}

TEST(TelegramFrame, EveryReplyNumberHasItsClass) {
    struct Case {
        const char *number;
        const std::type_info &type;
    };
    const Case cases[] = {
        {"00", typeid(vq::ZQXR00SearchResponseTelegram)},
        {"02", typeid(vq::ZQXR02ConnectResponseTelegram)},
        {"04", typeid(vq::ZQXR04AuthAccessPassResponseTelegram)},
        {"06", typeid(vq::ZQXR06ChangeAccessPassResponseTelegram)},
        {"08", typeid(vq::ZQXR08ChangeSystemTimeResponseTelegram)},
        {"10", typeid(vq::ZQXR10ChangeDeviceSettingsResponseTelegram)},
        {"12", typeid(vq::ZQXR12ChangeNetworkSettingsResponseTelegram)},
        {"14", typeid(vq::ZQXR14GetStatusResponseTelegram)},
        {"16", typeid(vq::ZQXR16GetErrorLogResponseTelegram)},
        {"18", typeid(vq::ZQXR18GetNameCardImageResponseTelegram)},
        {"25", typeid(vq::ZQXR25InitializeDeviceResponseTelegram)},
        {"27", typeid(vq::ZQXR27StartFirmwareUpdateResponseTelegram)},
        {"29", typeid(vq::ZQXR29SendFirmwareFileResponseTelegram)},
        {"31", typeid(vq::ZQXR31DisconnectResponseTelegram)},
    };
    for (const Case &c : cases) {
        // 88 zero bytes of body hold the fixed part of every reply (result 0, no entries, no
        // images).
        std::vector<uint8_t> bytes =
            vqtest::Telegram(c.number).raw(std::vector<uint8_t>(88)).bytes();
        auto telegram = ZQBaseTarvikTelegram::fromBinary(bytes);
        ASSERT_NE(telegram, nullptr) << c.number;
        EXPECT_EQ(typeid(*telegram), c.type) << c.number;
        EXPECT_EQ(telegram->commandNumber(), c.number);
        // Reply 16 is expected to report 8 although 88 body bytes were sent, so its size is not
        // simply the announced one. Wrapping "16" in std::string makes this a comparison of
        // characters, not of pointers.
        EXPECT_EQ(telegram->dataSize(), c.number == std::string("16") ? 8 : 88);
    }
}

TEST(TelegramFrame, LengthIsHeaderPlusAnnouncedBody) {
    // Seven bytes leave the size field incomplete, so there is no length yet.
    EXPECT_EQ(ZQBaseTarvikTelegram::telegramLength(bytesOf("58 52 31 34 00 00 00")), std::nullopt);
    // 0x38 is 56 body bytes, and with the 8 of the header that makes 64.
    EXPECT_EQ(ZQBaseTarvikTelegram::telegramLength(bytesOf("58 52 31 34 38 00 00 00")), 64u);
    // The size is unsigned: a top bit of 1 announces more than 2 GiB, not a negative size.
    EXPECT_EQ(ZQBaseTarvikTelegram::telegramLength(bytesOf("58 52 31 34 ff ff ff ff")),
              8ull + 0xFFFFFFFFull);
}

// Writing with toData and reading back covers both directions of the request's layout, and the
// differing addresses would reveal swapped fields.
TEST(TelegramFrame, RequestsReadBackIntoTheirClasses) {
    vq::ZQXR11ChangeNetworkSettingsRequestTelegram request(1, 1, 8080, "192.168.1.20",
                                                           "255.255.255.0", "192.168.1.1");
    // The cast gives null when another class was chosen, which the assertion catches before the
    // fields are read.
    auto read = std::dynamic_pointer_cast<vq::ZQXR11ChangeNetworkSettingsRequestTelegram>(
        ZQBaseTarvikTelegram::requestFromBinary(request.toData()));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->item(), 1);
    EXPECT_EQ(read->networkEnabled(), 1);
    EXPECT_EQ(read->tcpPortNumber(), 8080);
    EXPECT_EQ(read->ipv4(), "192.168.1.20");
    EXPECT_EQ(read->subnetMask(), "255.255.255.0");
    EXPECT_EQ(read->defaultGateway(), "192.168.1.1");
    // A reply number is no request.
    auto other = ZQBaseTarvikTelegram::requestFromBinary(vqtest::Telegram("04").i32(0).bytes());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(typeid(*other), typeid(ZQBaseTarvikTelegram));
}

}  // namespace
