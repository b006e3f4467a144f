// Round trips of the daemon's results and failures through their property-list forms, each
// sent through binary bytes as the service carries them.
#include <gtest/gtest.h>

#include <functional>

#include "vq/zq_daemon_ipc_codec.h"

namespace {

using namespace vq;

// The value after a trip through the bytes of a call.
plist::Value throughBytes(const plist::Value &value) {
    // Going through bytes, not just through the dictionary, also catches values that a binary
    // property list cannot hold or gives back as another type.
    std::optional<std::vector<uint8_t>> bytes = plist::serialize(value, plist::Format::Binary);
    EXPECT_TRUE(bytes);
    std::optional<plist::Value> back = plist::parse(*bytes);
    EXPECT_TRUE(back);
    return *back;
}

// The telegram arrives as its base class and leaves as a base pointer, so the codec has to find
// the concrete class by itself on both ways.
std::shared_ptr<ZQBaseTarvikTelegram> roundTrip(const ZQBaseTarvikTelegram &telegram) {
    plist::Value sent = throughBytes(plist::Value(telegramToDictionary(telegram)));
    return telegramFromDictionary(*sent.dict());
}

// The cast gives null when the dictionary was rebuilt as another class. The message then names the
// command number, which tells the failing reply apart in tests that check several.
template <typename Reply>
std::shared_ptr<Reply> roundTripAs(const Reply &reply) {
    auto back = std::dynamic_pointer_cast<Reply>(roundTrip(reply));
    EXPECT_TRUE(back) << "class lost for " << reply.commandNumber();
    return back;
}

// Builds an entry whose address depends on the connection: a USB entry has an empty one, a network
// entry has 192.168.0.9. A list with one of each thus covers both the empty and the filled text.
ZQTarvikErrorData trouble(int32_t status, bool usb) {
    ZQTarvikErrorData error(status);
    error.setSerialNumber("RVT82000007");
    error.setIpAddress(usb ? "" : "192.168.0.9");
    error.setIsUsb(usb);
    error.setErrorTime("2013/04/05 06:07:08");
    return error;
}

TEST(IpcCodec, ConnectReplyKeepsIdentityAndPositions) {
    ZQXR02ConnectResponseTelegram r;
    r.setCommandNumber("02");
    // The numbers in this test differ wherever two fields could be mixed up, such as 3 for the
    // front image and 7 for the back, so exchanged keys would fail.
    r.setDataSize(80);
    r.setResponseCode(3);
    r.setSerialNumber("RVT82000001");
    // Text outside ASCII has to survive the binary form unchanged.
    r.setDeviceName("受付の名刺");
    r.setFwVersion("1.2.0.15");
    r.setStatusAccessPass(1);
    r.setFrontImagePosition(3);
    r.setBackImagePosition(7);
    auto back = roundTripAs(r);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->commandId(), "XR");
    EXPECT_EQ(back->dataSize(), 80);
    EXPECT_EQ(back->responseCode(), 3);
    EXPECT_EQ(back->serialNumber(), "RVT82000001");
    EXPECT_EQ(back->deviceName(), "受付の名刺");
    EXPECT_EQ(back->fwVersion(), "1.2.0.15");
    EXPECT_EQ(back->statusAccessPass(), 1);
    EXPECT_EQ(back->frontImagePosition(), 3);
    EXPECT_EQ(back->backImagePosition(), 7);
}

// These replies carry little more than one number, so the class matters as much as the value:
// roundTripAs fails if the command number leads to a different class.
TEST(IpcCodec, ResultRepliesKeepTheirClassAndResult) {
    ZQXR04AuthAccessPassResponseTelegram auth;
    auth.setCommandNumber("04");
    auth.setAuthResult(1);
    EXPECT_EQ(roundTripAs(auth)->authResult(), 1);

    ZQXR06ChangeAccessPassResponseTelegram pass;
    pass.setCommandNumber("06");
    // A negative result shows that the sign is kept.
    pass.setResult(-2);
    EXPECT_EQ(roundTripAs(pass)->result(), -2);

    ZQXR08ChangeSystemTimeResponseTelegram clock;
    clock.setCommandNumber("08");
    clock.setResult(5);
    EXPECT_EQ(roundTripAs(clock)->result(), 5);

    // The three replies from here on hold their number as a response code, not as a result, and
    // each gets a different value.
    ZQXR25InitializeDeviceResponseTelegram init;
    init.setCommandNumber("25");
    init.setResponseCode(9);
    EXPECT_EQ(roundTripAs(init)->responseCode(), 9);
    ZQXR27StartFirmwareUpdateResponseTelegram start;
    start.setCommandNumber("27");
    start.setResponseCode(4);
    EXPECT_EQ(roundTripAs(start)->responseCode(), 4);
    ZQXR29SendFirmwareFileResponseTelegram sent;
    sent.setCommandNumber("29");
    sent.setResponseCode(6);
    EXPECT_EQ(roundTripAs(sent)->responseCode(), 6);
}

// The device and network replies mix text with numbers, and every field set here is read back, so
// a key missing on either side of the codec shows up as a default value.
TEST(IpcCodec, SettingsRepliesKeepEveryValue) {
    ZQXR10ChangeDeviceSettingsResponseTelegram device;
    device.setCommandNumber("10");
    device.setResult(1);
    device.setDeviceName("Front desk");
    device.setDataCount(250);
    device.setFeedCounter(123456);
    auto d = roundTripAs(device);
    EXPECT_EQ(d->result(), 1);
    EXPECT_EQ(d->deviceName(), "Front desk");
    EXPECT_EQ(d->dataCount(), 250);
    EXPECT_EQ(d->feedCounter(), 123456);

    ZQXR12ChangeNetworkSettingsResponseTelegram network;
    network.setCommandNumber("12");
    network.setResult(2);
    network.setNetworkEnabled(3);
    network.setTcpPortNumber(5001);
    network.setIpv4("10.1.2.3");
    network.setSubnetMask("255.255.0.0");
    network.setDefaultGateway("10.1.0.1");
    auto n = roundTripAs(network);
    EXPECT_EQ(n->result(), 2);
    EXPECT_EQ(n->networkEnabled(), 3);
    EXPECT_EQ(n->tcpPortNumber(), 5001);
    EXPECT_EQ(n->ipv4(), "10.1.2.3");
    EXPECT_EQ(n->subnetMask(), "255.255.0.0");
    EXPECT_EQ(n->defaultGateway(), "10.1.0.1");
}

TEST(IpcCodec, StatusReplyKeepsFlagsCountersAndClock) {
    ZQXR14GetStatusResponseTelegram r;
    r.setCommandNumber("14");
    r.setResult(117);
    // The status and the two details are sets of flags kept in one number each. They have to come
    // back whole, since the reply's flag methods are answered from such values.
    r.setStatus(0x57);
    r.setErrorDetail(0x2D);
    r.setJamDetail(0x05);
    r.setErrorLogCount(4);
    r.setTotalFeedCount(99999);
    r.setTransferImageCount(3);
    r.setImageCount(12);
    r.setRomFreeSpace(4000000);
    r.setDateTime("2013/04/05 06:07:08");
    auto back = roundTripAs(r);
    EXPECT_EQ(back->result(), 117);
    EXPECT_EQ(back->status(), 0x57);
    // No setter was called for this flag, so the rebuilt reply has to work it out from the values
    // it was given.
    EXPECT_TRUE(back->hasTransferImage());
    EXPECT_EQ(back->errorDetail(), 0x2D);
    EXPECT_EQ(back->jamDetail(), 0x05);
    EXPECT_EQ(back->errorLogCount(), 4);
    EXPECT_EQ(back->totalFeedCount(), 99999);
    EXPECT_EQ(back->transferImageCount(), 3);
    EXPECT_EQ(back->imageCount(), 12);
    EXPECT_EQ(back->romFreeSpace(), 4000000);
    EXPECT_EQ(back->dateTime(), "2013/04/05 06:07:08");
}

TEST(IpcCodec, ErrorLogReplyKeepsItsEntriesAndBytes) {
    ZQXR16GetErrorLogResponseTelegram r;
    r.setCommandNumber("16");
    r.setResponseCode(0);
    r.setLogCount(2);
    // One network entry and one USB entry, so the list is checked for order as well as content:
    // exchanged entries would compare unequal.
    r.errorList() = {trouble(8, false), trouble(11, true)};
    // The zero byte and 0xFF make this data unfit for text; treating it as a C string would cut it
    // after four bytes.
    r.setBinaryData({'X', 'R', '1', '6', 0, 0xFF});
    auto back = roundTripAs(r);
    EXPECT_EQ(back->logCount(), 2);
    // The test sets no size, and 48 is not the length of the six bytes above, so the reply side
    // works it out itself.
    EXPECT_EQ(back->dataSize(), 48);
    EXPECT_EQ(back->errorList(), r.errorList());
    EXPECT_EQ(back->binaryData(), r.binaryData());
}

TEST(IpcCodec, CardImageReplyKeepsImagesAndTheExactDate) {
    ZQXR18GetNameCardImageResponseTelegram r;
    r.setCommandNumber("18");
    r.setResponseCode(0);
    // A scan time with its milliseconds, as the reply reads it.
    Date when = Date(std::chrono::seconds(1365138428)) + std::chrono::milliseconds(123);
    // The comparison below is exact, so a date form that rounds to whole seconds would lose the
    // 123 milliseconds and fail.
    r.setDateTime(when);
    // 70000 bytes are more than 65535, so a length held in 16 bits would not be enough for the
    // front image.
    std::vector<uint8_t> front(70000), back(3);
    // The cast keeps the low byte: index 37 gives 259, stored as 3. The pattern runs through all
    // 256 byte values before it repeats.
    for (size_t i = 0; i < front.size(); ++i) front[i] = static_cast<uint8_t>(i * 7);
    // The closing zero has to stay part of the image, which is three bytes long.
    back = {0xFF, 0xD8, 0x00};
    r.setFrontImageData(front);
    r.setBackImageData(back);
    r.setFrontImageDataSize(static_cast<int64_t>(front.size()));
    r.setBackImageDataSize(3);
    auto got = roundTripAs(r);
    ASSERT_TRUE(got->dateTime());
    EXPECT_EQ(*got->dateTime(), when);
    EXPECT_EQ(got->frontImageData(), front);
    EXPECT_EQ(got->backImageData(), back);
    EXPECT_EQ(got->frontImageDataSize(), 70000);
    EXPECT_EQ(got->backImageDataSize(), 3);

    // A reply without a card has neither date nor images. The date has to come back absent, not as
    // some default time.
    ZQXR18GetNameCardImageResponseTelegram none;
    none.setCommandNumber("18");
    none.setResponseCode(1);
    auto empty = roundTripAs(none);
    EXPECT_FALSE(empty->dateTime());
    EXPECT_EQ(empty->responseCode(), 1);
    EXPECT_TRUE(empty->frontImageData().empty());
}

TEST(IpcCodec, TelegramsReadFromBytesSurviveTheTrip) {
    // A reply as the scanner sends it: 04 with result 1.
    std::vector<uint8_t> bytes = {'X', 'R', '0', '4', 4, 0, 0, 0, 1, 0, 0, 0};
    // The first four bytes give the class and number, the next four the size 4 and the last four
    // the result 1, both with the low byte first.
    auto reply = ZQBaseTarvikTelegram::fromBinary(bytes);
    ASSERT_TRUE(reply);
    auto back = std::dynamic_pointer_cast<ZQXR04AuthAccessPassResponseTelegram>(roundTrip(*reply));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->authResult(), 1);
    // The size counts the four bytes that follow the size field, not the whole twelve.
    EXPECT_EQ(back->dataSize(), 4);
}

TEST(IpcCodec, UnknownNumbersAndWrongTypesAreHandled) {
    // Without a known command number there is no class to build, so the result is null and not a
    // bare base telegram.
    EXPECT_EQ(telegramFromDictionary({{"commandNumber", "77"}}), nullptr);
    EXPECT_EQ(telegramFromDictionary({}), nullptr);
    // A known number is enough to get a reply. Fields of the wrong type are passed over and keep
    // their defaults: the number given as name leaves it empty, the text given as count leaves 0.
    auto r = std::dynamic_pointer_cast<ZQXR10ChangeDeviceSettingsResponseTelegram>(
        telegramFromDictionary(
            {{"commandNumber", "10"}, {"deviceName", int64_t{4}}, {"dataCount", "many"}}));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->deviceName(), "");
    EXPECT_EQ(r->dataCount(), 0);
}

TEST(IpcCodec, TroubleEntriesRoundTrip) {
    // The default entry is included to show that unset fields return as unset.
    for (const ZQTarvikErrorData &error :
         {trouble(6, false), trouble(13, true), ZQTarvikErrorData()}) {
        plist::Value sent = throughBytes(plist::Value(errorDataToDictionary(error)));
        EXPECT_EQ(errorDataFromDictionary(*sent.dict()), error);
    }
}

TEST(IpcCodec, AutoSaveSettingsTravelAsTheirLine) {
    ZQTarvikAutoSaveSettingsData settings;
    settings.setSerialNumber("RVT82000001");
    settings.setEdited(true);
    settings.setIsExecuteAutoSave(true);
    settings.setSaveTargetDataKind(2);
    settings.setSaveTargetID("BOX-1");
    settings.setSaveTargetSubID("7");
    // The four switches from here alternate between false and true, so exchanging two neighbours
    // in the line would be noticed.
    settings.setIsAutoStart(false);
    settings.setIsConfirmImage(true);
    settings.setIsExecuteOcr(false);
    settings.setIsPcSoftStartUp(true);
    settings.setSerialNumberForTarvik("RVT82000001");
    plist::Value value = autoSaveSettingsToValue(settings);
    ASSERT_TRUE(value.string());
    // The text sent is the description itself, so a change to the format of description() also
    // changes what client and daemon exchange.
    EXPECT_EQ(*value.string(), settings.description());
    EXPECT_EQ(autoSaveSettingsFromValue(throughBytes(value)), settings);

    ZQTarvikAutoSaveSettingsData defaults;
    EXPECT_EQ(autoSaveSettingsFromValue(autoSaveSettingsToValue(defaults)), defaults);
    // A line with too few fields gives no settings at all, not settings filled up with defaults.
    EXPECT_FALSE(autoSaveSettingsFromValue(plist::Value("too\tfew")));
    // A value that is not text is refused in the same way.
    EXPECT_FALSE(autoSaveSettingsFromValue(plist::Value(int64_t{3})));
}

TEST(IpcCodec, ExceptionsKeepCodeMessageAppendixAndDescription) {
    // All four parts are set, since the description below is put together from all of them.
    ZQException raised(kErrorParameter, "接続していない", "RVT82000001", "detail text");
    plist::Value sent = throughBytes(plist::Value(exceptionToDictionary(raised)));
    ZQException back = exceptionFromDictionary(*sent.dict());
    EXPECT_EQ(back.errorCode(), 13);
    EXPECT_EQ(back.localizedMessage(), "接続していない");
    EXPECT_EQ(back.appendix(), "RVT82000001");
    EXPECT_EQ(back.detail(), "detail text");
    // Just the first line is compared; whatever follows a line break in the description is left
    // open. The line has the form code, message, then appendix and detail in brackets.
    EXPECT_EQ(back.description().substr(0, back.description().find('\n')),
              "[13]接続していない(RVT82000001, detail text)");
}

}  // namespace
