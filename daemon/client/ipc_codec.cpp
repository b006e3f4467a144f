/*
 * ipc_codec.cpp: the daemon's results and failures as property-list values.
 *
 *   Field helpers     integerOf, textOf, dataOf, flagOf
 *   Telegrams         telegramToDictionary, telegramFromDictionary, propertiesOf, readInto
 *   Trouble entries   errorDataToDictionary, errorDataFromDictionary
 *   Auto-save         autoSaveSettingsToValue, autoSaveSettingsFromValue
 *   Failures          exceptionToDictionary, exceptionFromDictionary
 *
 * Each reply class is written and read by one pair of lines per property, in the order of its
 * header, so the two directions are easy to hold side by side.
 */
#include <chrono>
#include <stdexcept>

#include "vq/zq_daemon_ipc_codec.h"

namespace vq {
namespace {

// The value comes back by copy, and an absent key and an entry that is no integer both give 0. A
// caller therefore can't tell a missing number from a real zero; where that difference matters, as
// with the card image's date in readInto, the entry is looked up directly instead.
int64_t integerOf(const plist::Dict &d, std::string_view key) {
    auto found = d.find(key);
    const int64_t *value = found == d.end() ? nullptr : found->second.integer();
    return value == nullptr ? 0 : *value;
}

// Falls back to empty text in the same two cases, so the setters in readInto can be called without
// checking first. The text is copied, and the result stays valid after the dictionary is gone.
std::string textOf(const plist::Dict &d, std::string_view key) {
    auto found = d.find(key);
    const std::string *value = found == d.end() ? nullptr : found->second.string();
    return value == nullptr ? std::string() : *value;
}

// Copies the whole buffer out of the dictionary; a missing entry or one of another kind gives an
// empty buffer, the same result as a buffer of no bytes.
std::vector<uint8_t> dataOf(const plist::Dict &d, std::string_view key) {
    auto found = d.find(key);
    const plist::Data *value = found == d.end() ? nullptr : found->second.data();
    return value == nullptr ? std::vector<uint8_t>() : *value;
}

// True needs an entry that is present, is a boolean and holds true. Everything else gives false,
// so a missing flag and a false one look alike.
bool flagOf(const plist::Dict &d, std::string_view key) {
    auto found = d.find(key);
    const bool *value = found == d.end() ? nullptr : found->second.boolean();
    return value != nullptr && *value;
}

using std::chrono::nanoseconds;

// Writes the properties of the reply classes that have them into d.
void propertiesOf(const ZQBaseTarvikTelegram &t, plist::Dict &d) {
    // The object's real class picks the branch and the first match wins, so a class must be tested
    // before any base of it that has its own branch. The keys written here are the ones readInto
    // looks up: a key spelled differently on one side raises no error, it just arrives as 0 or
    // empty. A telegram that matches no branch adds nothing to d.
    if (auto *r = dynamic_cast<const ZQXR00SearchResponseTelegram *>(&t)) {
        d["responseCode"] = r->responseCode();
        d["serialNumber"] = r->serialNumber();
        d["ipAddress"] = r->ipAddress();
        d["tcpPortNumber"] = r->tcpPortNumber();
    } else if (auto *r = dynamic_cast<const ZQXR02ConnectResponseTelegram *>(&t)) {
        d["responseCode"] = r->responseCode();
        d["serialNumber"] = r->serialNumber();
        d["deviceName"] = r->deviceName();
        d["fwVersion"] = r->fwVersion();
        d["statusAccessPass"] = r->statusAccessPass();
        d["frontImagePosition"] = r->frontImagePosition();
        d["backImagePosition"] = r->backImagePosition();
    } else if (auto *r = dynamic_cast<const ZQXR04AuthAccessPassResponseTelegram *>(&t)) {
        d["authResult"] = r->authResult();
    } else if (auto *r = dynamic_cast<const ZQTarvikResultResponseTelegram *>(&t)) {
        // One branch serves every class derived from this base. The key alone does not tell them
        // apart; the receiver picks the class from "commandNumber".
        d["result"] = r->result();
    } else if (auto *r = dynamic_cast<const ZQXR10ChangeDeviceSettingsResponseTelegram *>(&t)) {
        d["result"] = r->result();
        d["deviceName"] = r->deviceName();
        d["dataCount"] = r->dataCount();
        d["feedCounter"] = r->feedCounter();
    } else if (auto *r = dynamic_cast<const ZQXR12ChangeNetworkSettingsResponseTelegram *>(&t)) {
        d["result"] = r->result();
        d["networkEnabled"] = r->networkEnabled();
        d["tcpPortNumber"] = r->tcpPortNumber();
        d["ipv4"] = r->ipv4();
        d["subnetMask"] = r->subnetMask();
        d["defaultGateway"] = r->defaultGateway();
    } else if (auto *r = dynamic_cast<const ZQXR14GetStatusResponseTelegram *>(&t)) {
        d["result"] = r->result();
        d["status"] = r->status();
        d["errorDetail"] = r->errorDetail();
        d["jamDetail"] = r->jamDetail();
        d["errorLogCount"] = r->errorLogCount();
        d["totalFeedCount"] = r->totalFeedCount();
        d["transferImageCount"] = r->transferImageCount();
        d["imageCount"] = r->imageCount();
        d["romFreeSpace"] = r->romFreeSpace();
        // This "dateTime" is text, while the card image reply uses the same key for an integer.
        // The reader's branch must match the class, or the value would be taken as absent.
        d["dateTime"] = r->dateTime();
    } else if (auto *r = dynamic_cast<const ZQXR16GetErrorLogResponseTelegram *>(&t)) {
        d["responseCode"] = r->responseCode();
        d["logCount"] = r->logCount();
        // Each log entry becomes a dictionary of its own, in list order, and the finished array is
        // moved into d, so errors must not be used after that.
        plist::Array errors;
        for (const ZQTarvikErrorData &error : r->errorList()) {
            errors.emplace_back(errorDataToDictionary(error));
        }
        d["errorList"] = std::move(errors);
        d["binaryData"] = r->binaryData();
    } else if (auto *r = dynamic_cast<const ZQXR18GetNameCardImageResponseTelegram *>(&t)) {
        d["responseCode"] = r->responseCode();
        // The key is left out when there is no date. Writing 0 instead would reach the reader as a
        // real date, the very start of 1970.
        if (r->dateTime()) {
            // A plist integer has no unit, so both sides must agree on nanoseconds: a date 1.5
            // seconds after the epoch is written as 1500000000. A signed 64-bit count reaches
            // about 292 years either side of 1970.
            d["dateTime"] =
                std::chrono::duration_cast<nanoseconds>(r->dateTime()->time_since_epoch()).count();
        }
        // The sizes travel as properties of their own; they are not computed from the buffers
        // here, nor checked against them on reading.
        d["frontImageDataSize"] = r->frontImageDataSize();
        d["backImageDataSize"] = r->backImageDataSize();
        d["frontImageData"] = r->frontImageData();
        d["backImageData"] = r->backImageData();
    } else if (auto *r = dynamic_cast<const ZQTarvikResponseCodeTelegram *>(&t)) {
        // The branch for classes whose one property of note is the response code, reached when
        // none of the tests above matched.
        d["responseCode"] = r->responseCode();
    }
}

// A reply object of the number, not read yet; null for a number without a reply class.
std::shared_ptr<ZQBaseTarvikTelegram> replyOfNumber(const std::string &number) {
    // The match is on exact text, so "02" finds a class and "2" does not. A new reply class needs
    // a line here, and also a branch in propertiesOf and readInto unless it derives from one of
    // the shared bases tested there.
    if (number == "00") return std::make_shared<ZQXR00SearchResponseTelegram>();
    if (number == "02") return std::make_shared<ZQXR02ConnectResponseTelegram>();
    if (number == "04") return std::make_shared<ZQXR04AuthAccessPassResponseTelegram>();
    if (number == "06") return std::make_shared<ZQXR06ChangeAccessPassResponseTelegram>();
    if (number == "08") return std::make_shared<ZQXR08ChangeSystemTimeResponseTelegram>();
    if (number == "10") return std::make_shared<ZQXR10ChangeDeviceSettingsResponseTelegram>();
    if (number == "12") return std::make_shared<ZQXR12ChangeNetworkSettingsResponseTelegram>();
    if (number == "14") return std::make_shared<ZQXR14GetStatusResponseTelegram>();
    if (number == "16") return std::make_shared<ZQXR16GetErrorLogResponseTelegram>();
    if (number == "18") return std::make_shared<ZQXR18GetNameCardImageResponseTelegram>();
    if (number == "25") return std::make_shared<ZQXR25InitializeDeviceResponseTelegram>();
    if (number == "27") return std::make_shared<ZQXR27StartFirmwareUpdateResponseTelegram>();
    if (number == "29") return std::make_shared<ZQXR29SendFirmwareFileResponseTelegram>();
    if (number == "31") return std::make_shared<ZQXR31DisconnectResponseTelegram>();
    return nullptr;
}

// Reads the properties of the dictionary into the reply object (the inverse of propertiesOf).
void readInto(ZQBaseTarvikTelegram &t, const plist::Dict &d) {
    // The tests run in the same order as in propertiesOf, so an object of a given class lands in
    // the matching branch both ways. Most setters run whether or not the key exists, storing the
    // helper's 0, empty text or empty buffer for a missing one.
    if (auto *r = dynamic_cast<ZQXR00SearchResponseTelegram *>(&t)) {
        r->setResponseCode(integerOf(d, "responseCode"));
        r->setSerialNumber(textOf(d, "serialNumber"));
        r->setIpAddress(textOf(d, "ipAddress"));
        r->setTcpPortNumber(integerOf(d, "tcpPortNumber"));
    } else if (auto *r = dynamic_cast<ZQXR02ConnectResponseTelegram *>(&t)) {
        r->setResponseCode(integerOf(d, "responseCode"));
        r->setSerialNumber(textOf(d, "serialNumber"));
        r->setDeviceName(textOf(d, "deviceName"));
        r->setFwVersion(textOf(d, "fwVersion"));
        r->setStatusAccessPass(integerOf(d, "statusAccessPass"));
        r->setFrontImagePosition(integerOf(d, "frontImagePosition"));
        r->setBackImagePosition(integerOf(d, "backImagePosition"));
    } else if (auto *r = dynamic_cast<ZQXR04AuthAccessPassResponseTelegram *>(&t)) {
        r->setAuthResult(integerOf(d, "authResult"));
    } else if (auto *r = dynamic_cast<ZQTarvikResultResponseTelegram *>(&t)) {
        r->setResult(integerOf(d, "result"));
    } else if (auto *r = dynamic_cast<ZQXR10ChangeDeviceSettingsResponseTelegram *>(&t)) {
        r->setResult(integerOf(d, "result"));
        r->setDeviceName(textOf(d, "deviceName"));
        r->setDataCount(integerOf(d, "dataCount"));
        r->setFeedCounter(integerOf(d, "feedCounter"));
    } else if (auto *r = dynamic_cast<ZQXR12ChangeNetworkSettingsResponseTelegram *>(&t)) {
        r->setResult(integerOf(d, "result"));
        // Carried as an integer, not as a boolean, hence integerOf rather than flagOf.
        r->setNetworkEnabled(integerOf(d, "networkEnabled"));
        r->setTcpPortNumber(integerOf(d, "tcpPortNumber"));
        r->setIpv4(textOf(d, "ipv4"));
        r->setSubnetMask(textOf(d, "subnetMask"));
        r->setDefaultGateway(textOf(d, "defaultGateway"));
    } else if (auto *r = dynamic_cast<ZQXR14GetStatusResponseTelegram *>(&t)) {
        r->setResult(integerOf(d, "result"));
        r->setStatus(integerOf(d, "status"));
        r->setErrorDetail(integerOf(d, "errorDetail"));
        r->setJamDetail(integerOf(d, "jamDetail"));
        r->setErrorLogCount(integerOf(d, "errorLogCount"));
        r->setTotalFeedCount(integerOf(d, "totalFeedCount"));
        r->setTransferImageCount(integerOf(d, "transferImageCount"));
        r->setImageCount(integerOf(d, "imageCount"));
        r->setRomFreeSpace(integerOf(d, "romFreeSpace"));
        r->setDateTime(textOf(d, "dateTime"));
    } else if (auto *r = dynamic_cast<ZQXR16GetErrorLogResponseTelegram *>(&t)) {
        r->setResponseCode(integerOf(d, "responseCode"));
        r->setLogCount(integerOf(d, "logCount"));
        auto found = d.find("errorList");
        // A missing "errorList", or one that is no array, adds no entries and the rest of the
        // reply is still read.
        if (found != d.end() && found->second.array() != nullptr) {
            for (const plist::Value &entry : *found->second.array()) {
                // Entries that are not dictionaries are skipped. The list can then be shorter than
                // logCount, which is read from its own key.
                if (entry.dict() != nullptr) {
                    // Entries are appended to the object's own list without clearing it, so
                    // readInto expects a newly made reply; a second read into the same object
                    // would double the list.
                    r->errorList().push_back(errorDataFromDictionary(*entry.dict()));
                }
            }
        }
        r->setBinaryData(dataOf(d, "binaryData"));
    } else if (auto *r = dynamic_cast<ZQXR18GetNameCardImageResponseTelegram *>(&t)) {
        r->setResponseCode(integerOf(d, "responseCode"));
        auto found = d.find("dateTime");
        // Unlike the other properties, the setter is called just when an integer is present, which
        // keeps "no date" distinct from a date of 0.
        if (found != d.end() && found->second.integer() != nullptr) {
            // The cast turns nanoseconds into the clock's own tick, which may be coarser. With
            // microsecond ticks, 1500 ns would become 1 µs, the remainder being dropped.
            r->setDateTime(Date(
                std::chrono::duration_cast<Date::duration>(nanoseconds(*found->second.integer()))));
        }
        r->setFrontImageDataSize(integerOf(d, "frontImageDataSize"));
        r->setBackImageDataSize(integerOf(d, "backImageDataSize"));
        r->setFrontImageData(dataOf(d, "frontImageData"));
        r->setBackImageData(dataOf(d, "backImageData"));
    } else if (auto *r = dynamic_cast<ZQTarvikResponseCodeTelegram *>(&t)) {
        r->setResponseCode(integerOf(d, "responseCode"));
    }
}

}  // namespace

// The header fields go in first and propertiesOf then adds to the same dictionary. No property key
// there repeats a header key, which it would overwrite.
plist::Dict telegramToDictionary(const ZQBaseTarvikTelegram &telegram) {
    plist::Dict d{{"commandId", telegram.commandId()},
                  {"commandNumber", telegram.commandNumber()},
                  {"dataSize", telegram.dataSize()}};
    propertiesOf(telegram, d);
    return d;
}

std::shared_ptr<ZQBaseTarvikTelegram> telegramFromDictionary(const plist::Dict &dictionary) {
    // The number is read first because it decides which class to create. A dictionary without it
    // gives empty text, which matches no class, so the result is null and nothing else is read.
    const std::string number = textOf(dictionary, "commandNumber");
    std::shared_ptr<ZQBaseTarvikTelegram> telegram = replyOfNumber(number);
    if (!telegram) return nullptr;
    telegram->setCommandId(textOf(dictionary, "commandId"));
    telegram->setCommandNumber(number);
    // Taken over as the sender reported it, not worked out again from the properties.
    telegram->setDataSize(integerOf(dictionary, "dataSize"));
    // readInto sees only the base type and finds the class by dynamic_cast, so "16" leads through
    // replyOfNumber to the error log branch.
    readInto(*telegram, dictionary);
    return telegram;
}

plist::Dict errorDataToDictionary(const ZQTarvikErrorData &error) {
    // Widened to 64 bits, the integer type that integerOf reads back; the braces make the compiler
    // refuse a conversion that could lose digits.
    return {{"status", int64_t{error.status()}},
            {"serialNumber", error.serialNumber()},
            {"ipAddress", error.ipAddress()},
            {"isUsb", error.isUsb()},
            {"errorTime", error.errorTime()}};
}

ZQTarvikErrorData errorDataFromDictionary(const plist::Dict &dictionary) {
    // Narrowed back to 32 bits, which loses nothing for a status written by errorDataToDictionary.
    // A missing status becomes 0.
    ZQTarvikErrorData error(static_cast<int32_t>(integerOf(dictionary, "status")));
    error.setSerialNumber(textOf(dictionary, "serialNumber"));
    error.setIpAddress(textOf(dictionary, "ipAddress"));
    error.setIsUsb(flagOf(dictionary, "isUsb"));
    error.setErrorTime(textOf(dictionary, "errorTime"));
    return error;
}

plist::Value autoSaveSettingsToValue(const ZQTarvikAutoSaveSettingsData &settings) {
    // description() is the transfer format here, not just display text: its layout must stay one
    // that fromSerializedString can parse.
    return plist::Value(settings.description());
}

std::optional<ZQTarvikAutoSaveSettingsData> autoSaveSettingsFromValue(const plist::Value &value) {
    // Tested first because the pointer is dereferenced below; a value that is no text never
    // reaches the parser.
    if (value.string() == nullptr) return std::nullopt;
    try {
        return ZQTarvikAutoSaveSettingsData::fromSerializedString(*value.string());
    } catch (const std::out_of_range &) {
        // Only this exception type is turned into "no settings"; any other type raised by the
        // parse would pass on to the caller.
        return std::nullopt;
    }
}

// Two keys differ from their accessors: "message" holds localizedMessage() and "description" holds
// detail().
plist::Dict exceptionToDictionary(const ZQException &exception) {
    return {{"errorCode", int64_t{exception.errorCode()}},
            {"message", exception.localizedMessage()},
            {"appendix", exception.appendix()},
            {"description", exception.detail()}};
}

ZQException exceptionFromDictionary(const plist::Dict &dictionary) {
    // Builds and returns the exception without throwing it; raising it is up to the caller. The
    // three texts share one type, so swapping them would still compile: the order is message,
    // appendix, description. Missing entries give code 0 and empty texts.
    return ZQException(static_cast<int32_t>(integerOf(dictionary, "errorCode")),
                       textOf(dictionary, "message"), textOf(dictionary, "appendix"),
                       textOf(dictionary, "description"));
}

}  // namespace vq
