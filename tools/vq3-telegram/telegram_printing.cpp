/*
 * telegram_printing.cpp: a telegram object printed field by field.
 *
 *   Printing          printTelegram, the printers of the request and reply classes
 *
 * Each printer tries its class; the first that matches prints the class name and the fields.
 */
#include "telegram_printing.h"

#include <functional>
#include <string>
#include <vector>

#include "vq/zq_date.h"

namespace {

using namespace vq;

// Collects the lines of one telegram.
class Lines {
public:
    // Keeps a reference to the stream, which must outlive this object.
    explicit Lines(std::ostream &out) : out_(out) {}
    // Writes the line at once and returns the object, so that calls can be chained; the lines come
    // out in the order of the chain. Nothing is escaped, so a line break inside a value would
    // split its line.
    Lines &add(const char *name, const std::string &value) {
        out_ << name << ": " << value << '\n';
        return *this;
    }
    // Taking int64_t makes narrow integers print as numbers: a uint8_t of 65 gives 65, where the
    // stream itself would write the letter A.
    Lines &add(const char *name, int64_t value) { return add(name, std::to_string(value)); }
    // The quotes make an empty value or blanks at its ends visible: an empty deviceName prints as
    // deviceName: "". Quotes inside the value are left as they are.
    Lines &text(const char *name, const std::string &value) {
        return add(name, "\"" + value + "\"");
    }

private:
    std::ostream &out_;
};

// The names of the set flags, or "none".
std::string setFlags(const std::vector<std::pair<const char *, bool>> &flags) {
    // Names keep the order of the list and are joined by one blank: with the first and third of
    // three flags set, the result is the first name, a blank and the third name. The names
    // themselves should therefore hold no blanks.
    std::string names;
    for (const auto &[name, set] : flags) {
        if (!set) continue;
        if (!names.empty()) names += ' ';
        names += name;
    }
    return names.empty() ? "none" : names;
}

using Printer = std::function<bool(const ZQBaseTarvikTelegram &, Lines &)>;

// A printer of class T: the name line, then the fields.
template <typename T>
Printer printer(const char *className, std::function<void(const T &, Lines &)> fields) {
    // The closure outlives this call, so it holds its own copy of fields. Of className it copies
    // just the pointer, which is enough for the string literals passed in the table below. T has
    // to be named at each call, since a lambda gives nothing to deduce it from.
    return [className, fields](const ZQBaseTarvikTelegram &telegram, Lines &lines) {
        // The pointer form of dynamic_cast gives null for another class, where the reference form
        // would throw.
        const T *typed = dynamic_cast<const T *>(&telegram);
        // Leaves before anything is written, so a printer that doesn't match adds no stray lines
        // and printTelegram can go on to the next.
        if (typed == nullptr) return false;
        lines.add("class", className);
        // The header values are read through the base class, so each telegram shows them, even one
        // for which the table has no printer of its own.
        lines.add("commandId", telegram.commandId());
        lines.add("commandNumber", telegram.commandNumber());
        lines.add("dataSize", telegram.dataSize());
        // typed is const, so the auto & parameter of the lambdas becomes a const reference, and
        // they can call const getters only.
        fields(*typed, lines);
        return true;
    };
}

// Prints three lines whatever the state, with "none" for a group without a set flag. The names are
// written out by hand, so a flag added to the reply class appears only when it is also added here.
void printStatusFlags(const ZQXR14GetStatusResponseTelegram &r, Lines &lines) {
    lines.add("status flags", setFlags({{"isRunning", r.isRunning()},
                                        {"hasErrorDetail", r.hasErrorDetail()},
                                        {"hasErrorLog", r.hasErrorLog()},
                                        {"hasTransferImage", r.hasTransferImage()},
                                        {"hasSaveImage", r.hasSaveImage()},
                                        {"hasNameCard", r.hasNameCard()}}));
    lines.add("error flags", setFlags({{"errorOpenedCover", r.errorOpenedCover()},
                                       {"errorJam", r.errorJam()},
                                       {"errorAgc", r.errorAgc()},
                                       {"errorFullStorageNameCard", r.errorFullStorageNameCard()},
                                       {"errorNothingSavedStorage", r.errorNothingSavedStorage()},
                                       {"errorFullRomCapacity", r.errorFullRomCapacity()}}));
    lines.add("jam flags", setFlags({{"jamMissFeed", r.jamMissFeed()},
                                     {"jamRemaining", r.jamRemaining()},
                                     {"jamSizeError", r.jamSizeError()}}));
}

// The table is built on the first call and kept. Its order matters, as the first match wins: a
// class derived from another one listed here has to stand before it, and the base class has to
// stay last because each telegram matches it.
const std::vector<Printer> &printers() {
    static const std::vector<Printer> all = {
        // Requests.
        printer<ZQXR99SearchRequestTelegram>(
            "ZQXR99SearchRequestTelegram",
            [](auto &r, Lines &l) { l.text("identify", r.identify()); }),
        printer<ZQXR01ConnectRequestTelegram>("ZQXR01ConnectRequestTelegram",
                                              [](auto &, Lines &) {}),
        printer<ZQXR03AuthAccessPassRequestTelegram>(
            "ZQXR03AuthAccessPassRequestTelegram",
            [](auto &r, Lines &l) { l.text("accessPass", r.accessPass()); }),
        printer<ZQXR05ChangeAccessPassRequestTelegram>(
            "ZQXR05ChangeAccessPassRequestTelegram",
            [](auto &r, Lines &l) { l.text("accessPass", r.accessPass()); }),
        printer<ZQXR07ChangeSystemTimeRequestTelegram>(
            "ZQXR07ChangeSystemTimeRequestTelegram",
            [](auto &r, Lines &l) {
                l.add("year", r.year()).add("month", r.month()).add("day", r.day());
                l.add("hour", r.hour()).add("minute", r.minute()).add("second", r.second());
            }),
        printer<ZQXR09ChangeDeviceSettingsRequestTelegram>(
            "ZQXR09ChangeDeviceSettingsRequestTelegram",
            [](auto &r, Lines &l) {
                // deviceName goes through text and is quoted; the numbers beside it are not.
                l.add("item", r.item()).text("deviceName", r.deviceName());
                l.add("dataCount", r.dataCount()).add("feedCounter", r.feedCounter());
            }),
        printer<ZQXR11ChangeNetworkSettingsRequestTelegram>(
            "ZQXR11ChangeNetworkSettingsRequestTelegram",
            [](auto &r, Lines &l) {
                l.add("item", r.item()).add("networkEnabled", r.networkEnabled());
                // Addresses go through add and so appear without quotes, unlike names and serial
                // numbers.
                l.add("tcpPortNumber", r.tcpPortNumber()).add("ipv4", r.ipv4());
                l.add("subnetMask", r.subnetMask()).add("defaultGateway", r.defaultGateway());
            }),
        printer<ZQXR13GetStatusRequestTelegram>("ZQXR13GetStatusRequestTelegram",
                                                [](auto &, Lines &) {}),
        printer<ZQXR15GetErrorLogRequestTelegram>(
            "ZQXR15GetErrorLogRequestTelegram",
            [](auto &r, Lines &l) { l.add("getMethod", r.getMethod()); }),
        printer<ZQXR17GetNameCardImageRequestTelegram>(
            "ZQXR17GetNameCardImageRequestTelegram",
            [](auto &r, Lines &l) { l.add("getMethod", r.getMethod()).add("index", r.index()); }),
        printer<ZQXR24InitializeDeviceRequestTelegram>("ZQXR24InitializeDeviceRequestTelegram",
                                                       [](auto &, Lines &) {}),
        printer<ZQXR26StartFirmwareUpdateRequestTelegram>(
            "ZQXR26StartFirmwareUpdateRequestTelegram", [](auto &, Lines &) {}),
        printer<ZQXR28SendFirmwareFileRequestTelegram>(
            "ZQXR28SendFirmwareFileRequestTelegram",
            [](auto &r, Lines &l) { l.add("fileSize", r.fileSize()); }),
        printer<ZQXR30DisconnectRequestTelegram>("ZQXR30DisconnectRequestTelegram",
                                                 [](auto &, Lines &) {}),
        // Replies.
        printer<ZQXR00SearchResponseTelegram>(
            "ZQXR00SearchResponseTelegram",
            [](auto &r, Lines &l) {
                // Fields appear in the order of these calls, after the class and header lines that
                // printer has already written.
                l.add("responseCode", r.responseCode()).text("serialNumber", r.serialNumber());
                l.add("ipAddress", r.ipAddress()).add("tcpPortNumber", r.tcpPortNumber());
            }),
        printer<ZQXR02ConnectResponseTelegram>(
            "ZQXR02ConnectResponseTelegram",
            [](auto &r, Lines &l) {
                l.add("responseCode", r.responseCode()).text("serialNumber", r.serialNumber());
                l.text("deviceName", r.deviceName()).add("fwVersion", r.fwVersion());
                l.add("statusAccessPass", r.statusAccessPass());
                l.add("frontImagePosition", r.frontImagePosition());
                l.add("backImagePosition", r.backImagePosition());
            }),
        printer<ZQXR04AuthAccessPassResponseTelegram>(
            "ZQXR04AuthAccessPassResponseTelegram",
            [](auto &r, Lines &l) { l.add("authResult", r.authResult()); }),
        printer<ZQXR06ChangeAccessPassResponseTelegram>(
            "ZQXR06ChangeAccessPassResponseTelegram",
            [](auto &r, Lines &l) { l.add("result", r.result()); }),
        printer<ZQXR08ChangeSystemTimeResponseTelegram>(
            "ZQXR08ChangeSystemTimeResponseTelegram",
            [](auto &r, Lines &l) { l.add("result", r.result()); }),
        printer<ZQXR10ChangeDeviceSettingsResponseTelegram>(
            "ZQXR10ChangeDeviceSettingsResponseTelegram",
            [](auto &r, Lines &l) {
                // The reply is printed with the same three settings as its request, but starts
                // with result where the request has item.
                l.add("result", r.result()).text("deviceName", r.deviceName());
                l.add("dataCount", r.dataCount()).add("feedCounter", r.feedCounter());
            }),
        printer<ZQXR12ChangeNetworkSettingsResponseTelegram>(
            "ZQXR12ChangeNetworkSettingsResponseTelegram",
            [](auto &r, Lines &l) {
                l.add("result", r.result()).add("networkEnabled", r.networkEnabled());
                l.add("tcpPortNumber", r.tcpPortNumber()).add("ipv4", r.ipv4());
                l.add("subnetMask", r.subnetMask()).add("defaultGateway", r.defaultGateway());
                // Printed in addition to ipv4, as the reply class offers it as a property of its
                // own.
                l.add("formattedIpAddress", r.formattedIpAddress());
            }),
        printer<ZQXR14GetStatusResponseTelegram>(
            "ZQXR14GetStatusResponseTelegram",
            [](auto &r, Lines &l) {
                // The plain values of status, errorDetail and jamDetail come first, so that they
                // can be read beside the named flags that follow.
                l.add("result", r.result()).add("status", r.status());
                l.add("errorDetail", r.errorDetail()).add("jamDetail", r.jamDetail());
                // A separate function keeps the long flag lists out of the table. It is called at
                // this point so that its three lines land between jamDetail and errorLogCount.
                printStatusFlags(r, l);
                l.add("errorLogCount", r.errorLogCount());
                l.add("totalFeedCount", r.totalFeedCount());
                l.add("transferImageCount", r.transferImageCount());
                l.add("imageCount", r.imageCount()).add("romFreeSpace", r.romFreeSpace());
                // Here dateTime is text and is shown as it stands, while the card-image reply
                // below has a date that must be formatted first.
                l.text("dateTime", r.dateTime());
            }),
        printer<ZQXR16GetErrorLogResponseTelegram>("ZQXR16GetErrorLogResponseTelegram",
                                                   [](auto &r, Lines &l) {
                                                       // logCount is the reply's own figure. The loop below
                                                       // goes by errorList instead, so the number of error
                                                       // lines shows how many records the object really
                                                       // holds.
                                                       l.add("responseCode", r.responseCode())
                                                           .add("logCount", r.logCount());
                                                       // An empty list prints no error line at all, not a
                                                       // "none".
                                                       for (const ZQTarvikErrorData &e :
                                                            r.errorList()) {
                                                           // Each record becomes one line under the same name,
                                                           // with status, time and status name joined by
                                                           // blanks: status 5 gives "error: 5 ", then the time
                                                           // and the name. Repeated "error" lines are therefore
                                                           // normal in this output.
                                                           l.add("error",
                                                                 std::to_string(e.status()) + " " +
                                                                     e.errorTime() + " " +
                                                                     e.statusName());
                                                       }
                                                   }),
        printer<ZQXR18GetNameCardImageResponseTelegram>("ZQXR18GetNameCardImageResponseTelegram",
                                                        [](auto &r, Lines &l) {
                                                            l.add("responseCode", r.responseCode());
                                                            // The date may be absent, so it is tested before it
                                                            // is dereferenced; without one the line reads
                                                            // "dateTime: none". A present date is written down
                                                            // to the millisecond.
                                                            l.add(
                                                                "dateTime",
                                                                r.dateTime()
                                                                    ? ZQDate::stringByDate(
                                                                          *r.dateTime(),
                                                                          "yyyy/MM/dd HH:mm:ss.SSS")
                                                                    : std::string("none"));
                                                            // The size properties are printed apart from the
                                                            // lengths of the image data below, so a difference
                                                            // between the two can be seen.
                                                            l.add("frontImageDataSize",
                                                                  r.frontImageDataSize());
                                                            l.add("backImageDataSize",
                                                                  r.backImageDataSize());
                                                            // Only the length is shown, since the image itself
                                                            // is binary and would spoil a text output. The word
                                                            // "bytes" sets this line apart from the plain number
                                                            // of frontImageDataSize.
                                                            l.add("frontImageData",
                                                                  std::to_string(
                                                                      r.frontImageData().size()) +
                                                                      " bytes");
                                                            // The same for the back; an image without data gives
                                                            // "0 bytes".
                                                            l.add("backImageData",
                                                                  std::to_string(
                                                                      r.backImageData().size()) +
                                                                      " bytes");
                                                        }),
        printer<ZQXR25InitializeDeviceResponseTelegram>(
            "ZQXR25InitializeDeviceResponseTelegram",
            [](auto &r, Lines &l) { l.add("responseCode", r.responseCode()); }),
        printer<ZQXR27StartFirmwareUpdateResponseTelegram>(
            "ZQXR27StartFirmwareUpdateResponseTelegram",
            [](auto &r, Lines &l) { l.add("responseCode", r.responseCode()); }),
        printer<ZQXR29SendFirmwareFileResponseTelegram>(
            "ZQXR29SendFirmwareFileResponseTelegram",
            [](auto &r, Lines &l) { l.add("responseCode", r.responseCode()); }),
        printer<ZQXR31DisconnectResponseTelegram>(
            "ZQXR31DisconnectResponseTelegram",
            [](auto &r, Lines &l) { l.add("responseCode", r.responseCode()); }),
        // Anything else: the header alone.
        printer<ZQBaseTarvikTelegram>("ZQBaseTarvikTelegram", [](auto &, Lines &) {}),
    };
    return all;
}

}  // namespace

void printTelegram(const ZQBaseTarvikTelegram &telegram, std::ostream &out) {
    Lines lines(out);
    // Tries the printers from the top. A reply near the end of the table is first turned down by
    // all printers before its own, which costs one failed cast each and writes nothing.
    for (const Printer &print : printers()) {
        // Stopping at the first match is needed: the last printer accepts any telegram, so without
        // the return the class and header lines would be printed a second time. For the same
        // reason the loop never ends without having printed something.
        if (print(telegram, lines)) return;
    }
}
