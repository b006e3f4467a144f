// The requests' bytes, byte for byte, and their reading back.
#include <functional>

#include "telegram_test_support.h"
#include "vq/zq_exception.h"

namespace {

using namespace vq;
using vqtest::hexOf;

// A text field as the hex the tests expect: its bytes, then zero bytes up to width.
std::string field(std::string_view text, size_t width) {
    // The vector starts as zeros, so the padding needs no step of its own. The loop stops at
    // width, so longer text is cut and gets no closing zero: ("secret", 20) gives 73 65 63 72 65
    // 74 and then fourteen 00.
    std::vector<uint8_t> bytes(width);
    for (size_t i = 0; i < width && i < text.size(); ++i) bytes[i] = static_cast<uint8_t>(text[i]);
    return hexOf(bytes);
}

// Sixteen hiragana: 48 UTF-8 bytes.
const std::string kSixteenKana = "あいうえおかきくけこさしすせそた";

// Each call of make builds a new telegram, so a test can take several from one case without
// sharing state. The hex is the whole frame, header included.
struct RequestCase {
    const char *name;
    std::function<std::shared_ptr<ZQBaseTarvikTelegram>()> make;
    std::string hex;
};

// Each expected frame opens with eight header bytes: 58 52 for "XR", the two digits of the number
// as text, then the body size in four bytes, lowest first. Numbers in the bodies are lowest byte
// first too, while IPv4 addresses keep the order in which they are written.
std::vector<RequestCase> requestCases() {
    return {
        {"search", [] { return std::make_shared<ZQXR99SearchRequestTelegram>(); },
         "58 52 39 39 08 00 00 00 52 45 51 55 45 53 54 00"},
        {"connect", [] { return std::make_shared<ZQXR01ConnectRequestTelegram>(); },
         "58 52 30 31 00 00 00 00"},
        {"auth", [] { return std::make_shared<ZQXR03AuthAccessPassRequestTelegram>("secret"); },
         "58 52 30 33 14 00 00 00 " + field("secret", 20)},
        {"auth empty pass",
         [] { return std::make_shared<ZQXR03AuthAccessPassRequestTelegram>(""); },
         "58 52 30 33 14 00 00 00 " + field("", 20)},
        {"change pass, exactly 20",
         [] {
             // Twenty characters fill the field to its last byte, so no zero ends the text; its
             // length has to come from the field's width.
             return std::make_shared<ZQXR05ChangeAccessPassRequestTelegram>("ABCDEFGHIJKLMNOPQRST");
         },
         "58 52 30 35 14 00 00 00 " + field("ABCDEFGHIJKLMNOPQRST", 20)},
        {"change pass, cut",
         [] {
             // Of these 22 characters U and V are dropped, and the body size stays 0x14.
             return std::make_shared<ZQXR05ChangeAccessPassRequestTelegram>(
                 "ABCDEFGHIJKLMNOPQRSTUV");
         },
         "58 52 30 35 14 00 00 00 " + field("ABCDEFGHIJKLMNOPQRST", 20)},
        {"clock",
         [] {
             // Six 16-bit numbers make the body of 0x0c bytes. 2013 is 0x07DD and goes out as dd
             // 07.
             return std::make_shared<ZQXR07ChangeSystemTimeRequestTelegram>(2013, 4, 5, 6, 7, 8);
         },
         "58 52 30 37 0c 00 00 00 dd 07 04 00 05 00 06 00 07 00 08 00"},
        {"device settings",
         [] {
             // The body is 4 + 48 + 2 + 2 = 56 bytes, or 0x38. 300 is 0x012C and goes out as 2c
             // 01.
             return std::make_shared<ZQXR09ChangeDeviceSettingsRequestTelegram>(1, "Desk", 300, 2);
         },
         "58 52 30 39 38 00 00 00 01 00 00 00 " + field("Desk", 48) + " 2c 01 02 00"},
        {"device settings, name of 48 bytes",
         [] {
             return std::make_shared<ZQXR09ChangeDeviceSettingsRequestTelegram>(1, kSixteenKana, 0,
                                                                                0);
         },
         "58 52 30 39 38 00 00 00 01 00 00 00 " + field(kSixteenKana, 48) + " 00 00 00 00"},
        {"device settings, seventeenth character cut",
         [] {
             // The name has 51 bytes here. The limit of 48 falls between two characters, so the
             // field still ends in a whole one.
             return std::make_shared<ZQXR09ChangeDeviceSettingsRequestTelegram>(
                 1, kSixteenKana + "ち", 0, 0);
         },
         "58 52 30 39 38 00 00 00 01 00 00 00 " + field(kSixteenKana, 48) + " 00 00 00 00"},
        {"network settings",
         [] {
             // The body is 4 + 2 + 2 + 3 * 4 = 20 bytes, or 0x14. Port 8080 is 0x1F90 and goes out
             // as 90 1f.
             return std::make_shared<ZQXR11ChangeNetworkSettingsRequestTelegram>(
                 2, 1, 8080, "192.168.1.20", "255.255.255.0", "192.168.1.1");
         },
         "58 52 31 31 14 00 00 00 02 00 00 00 01 00 90 1f c0 a8 01 14 ff ff ff 00 c0 a8 01 01"},
        {"status", [] { return std::make_shared<ZQXR13GetStatusRequestTelegram>(); },
         "58 52 31 33 00 00 00 00"},
        {"error log", [] { return std::make_shared<ZQXR15GetErrorLogRequestTelegram>(); },
         "58 52 31 35 04 00 00 00 01 00 00 00"},
        {"card image", [] { return std::make_shared<ZQXR17GetNameCardImageRequestTelegram>(2, 7); },
         "58 52 31 37 04 00 00 00 02 00 07 00"},
        {"initialise", [] { return std::make_shared<ZQXR24InitializeDeviceRequestTelegram>(); },
         "58 52 32 34 00 00 00 00"},
        {"firmware start",
         [] { return std::make_shared<ZQXR26StartFirmwareUpdateRequestTelegram>(); },
         "58 52 32 36 00 00 00 00"},
        {"firmware file",
         [] {
             // The file's length takes four bytes ahead of the file itself, so three bytes of file
             // make a body of 7.
             return std::make_shared<ZQXR28SendFirmwareFileRequestTelegram>(
                 std::vector<uint8_t>{0xDE, 0xAD, 0xBE});
         },
         "58 52 32 38 07 00 00 00 03 00 00 00 de ad be"},
        {"firmware file, empty",
         [] { return std::make_shared<ZQXR28SendFirmwareFileRequestTelegram>(); },
         "58 52 32 38 04 00 00 00 00 00 00 00"},
        {"disconnect", [] { return std::make_shared<ZQXR30DisconnectRequestTelegram>(); },
         "58 52 33 30 00 00 00 00"},
    };
}

TEST(RequestTelegrams, BytesOfEveryRequest) {
    for (const RequestCase &c : requestCases()) {
        std::shared_ptr<ZQBaseTarvikTelegram> request = c.make();
        std::vector<uint8_t> data = request->toData();
        EXPECT_EQ(hexOf(data), c.hex) << c.name;
        // dataSize() counts the body alone; the header adds the other 8 bytes.
        EXPECT_EQ(data.size(), 8 + static_cast<size_t>(request->dataSize())) << c.name;
        EXPECT_EQ(request->toBinary(), data) << c.name;
    }
}

// Reading a request's own bytes must give the same class and, written again, the same bytes. A
// request without a body is covered by the cut as well: its 8 bytes become 7, less than a header.
TEST(RequestTelegrams, EveryRequestReadsBackToTheSameBytes) {
    for (const RequestCase &c : requestCases()) {
        std::vector<uint8_t> data = c.make()->toData();
        std::shared_ptr<ZQBaseTarvikTelegram> read = ZQBaseTarvikTelegram::requestFromBinary(data);
        ASSERT_NE(read, nullptr) << c.name;
        // typeid of a dereferenced polymorphic pointer names the object's real class, so a read
        // that returned another class behind the base pointer fails here.
        EXPECT_EQ(typeid(*read), typeid(*c.make())) << c.name;
        EXPECT_EQ(read->toData(), data) << c.name;
        // Cut by one byte, the request gives no object.
        data.pop_back();
        EXPECT_EQ(ZQBaseTarvikTelegram::requestFromBinary(data), nullptr) << c.name;
    }
}

TEST(RequestTelegrams, InitialisersKeepTheirValues) {
    ZQXR99SearchRequestTelegram search;
    EXPECT_EQ(search.identify(), "REQUEST");
    ZQXR15GetErrorLogRequestTelegram log;
    EXPECT_EQ(log.getMethod(), 1);
    ZQXR07ChangeSystemTimeRequestTelegram clock(2013, 4, 5, 6, 7, 8);
    EXPECT_EQ(clock.year(), 2013);
    EXPECT_EQ(clock.second(), 8);
    ZQXR28SendFirmwareFileRequestTelegram firmware(std::vector<uint8_t>(10, 1));
    EXPECT_EQ(firmware.fileSize(), 10);
    // Four bytes of file length plus the ten bytes of the file.
    EXPECT_EQ(firmware.dataSize(), 14);
    EXPECT_EQ(ZQXR28SendFirmwareFileRequestTelegram().fileSize(), 0);
    ZQXR09ChangeDeviceSettingsRequestTelegram settings(0, "", 0, 0);
    settings.setDeviceName("Front desk");
    // The name starts at 12: 8 bytes of header, then the 4-byte number. This shows that a value
    // set after construction reaches the bytes.
    EXPECT_EQ(ZQBaseTarvikTelegram::getString(settings.toData(), 12, 48), "Front desk");
}

// The constructor takes the address texts as they are, and toData() throws when one is not four
// parts. Each case has a single bad address in a different place: three parts, five parts, and an
// empty text.
TEST(RequestTelegrams, BadNetworkAddressRaisesWhenTurnedIntoBytes) {
    struct Case {
        const char *ipv4, *mask, *gateway;
    };
    const Case cases[] = {
        {"192.168.1", "255.255.255.0", "192.168.1.1"},
        {"192.168.1.2", "255.255.255.0.0", "192.168.1.1"},
        {"192.168.1.2", "255.255.255.0", ""},
    };
    for (const Case &c : cases) {
        ZQXR11ChangeNetworkSettingsRequestTelegram request(1, 1, 80, c.ipv4, c.mask, c.gateway);
        try {
            request.toData();
            // Reached when toData() returns without throwing, which would otherwise let the case
            // pass unnoticed.
            ADD_FAILURE() << c.ipv4 << " " << c.mask << " " << c.gateway;
        } catch (const ZQException &e) {
            EXPECT_EQ(e.errorCode(), 13);
            EXPECT_EQ(e.localizedMessage(), "パラメータ不正");
        }
    }
}

}  // namespace
