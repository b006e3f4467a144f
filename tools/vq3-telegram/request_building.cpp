/*
 * request_building.cpp: a request built from its name and key=value arguments.
 *
 *   Arguments         Arguments (text, integer, bytes, finish)
 *   Requests          the table of requests, buildRequest, requestUsage
 */
#include "request_building.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <stdexcept>

#include "hex_text.h"

namespace {

using namespace vq;

// The key=value arguments of one request; each key is taken once and none may be left over.
class Arguments {
public:
    // Splits at the first "=", so a value may hold another: accessPass=a=b gives the key
    // accessPass and the value a=b. The value may be empty, the key may not. Whether the request
    // knows the key shows only in finish.
    explicit Arguments(const std::vector<std::string> &arguments) {
        for (const std::string &argument : arguments) {
            size_t equals = argument.find('=');
            if (equals == std::string::npos || equals == 0) {
                throw std::invalid_argument("argument is not key=value: " + argument);
            }
            // A key given twice keeps its last value.
            values_[argument.substr(0, equals)] = argument.substr(equals + 1);
        }
    }

    // Takes the entry out of the map, which is what finish relies on: whatever remains was not
    // asked for by the request. A second call for the same key gives the fallback.
    std::string text(const std::string &key, const std::string &fallback = {}) {
        auto found = values_.find(key);
        if (found == values_.end()) return fallback;
        // The copy comes before erase, which destroys the stored string.
        std::string value = found->second;
        values_.erase(found);
        return value;
    }

    int64_t integer(const std::string &key, int64_t fallback = 0) {
        // Tested here because text gives an empty string both for a missing key and for "year=".
        // The missing key gets the fallback, the empty value is refused below.
        if (values_.count(key) == 0) return fallback;
        std::string value = text(key);
        size_t used = 0;
        int64_t number = 0;
        try {
            // Base 0 lets a prefix choose the base: 0x1F gives 31. An empty value, a word or a
            // number beyond 64 bits makes stoll throw.
            number = std::stoll(value, &used, 0);
        } catch (const std::exception &) {
            used = 0;
        }
        // The whole value must have been read: for 12ab used is 2 of 4 characters, so it is
        // refused.
        if (used == 0 || used != value.size()) {
            throw std::invalid_argument(key + " is not an integer: " + value);
        }
        return number;
    }

    // The file is preferred to the hex. If both keys are given, the hex key stays in the map and
    // finish refuses it. With neither, the empty hex gives an empty vector and no error.
    std::vector<uint8_t> bytes(const std::string &hexKey, const std::string &fileKey) {
        if (values_.count(fileKey) != 0) {
            std::string path = text(fileKey);
            std::ifstream in(path, std::ios::binary);
            if (!in) throw std::invalid_argument("cannot read " + path);
            return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
        }
        std::string hex = text(hexKey);
        std::optional<std::vector<uint8_t>> bytes = bytesFromHex(hex);
        if (!bytes) throw std::invalid_argument(hexKey + " is not hexadecimal: " + hex);
        return *bytes;
    }

    // Refuses keys that the request has not taken.
    void finish() const {
        // The map is sorted, so the message names the alphabetically first leftover key.
        if (!values_.empty()) throw std::invalid_argument("unknown key: " + values_.begin()->first);
    }

private:
    std::map<std::string, std::string> values_;
};

// One row of the request table. keys is only shown in the help; the keys really accepted are those
// that make takes, so a change to one needs a change to the other.
struct Request {
    const char *number;
    const char *name;
    const char *keys;
    std::function<std::shared_ptr<ZQBaseTarvikTelegram>(Arguments &)> make;
};

const std::vector<Request> &requests() {
    static const std::vector<Request> all = {
        {"99", "search", "identify",
         [](Arguments &a) {
             auto r = std::make_shared<ZQXR99SearchRequestTelegram>();
             // The new object's own identify is the fallback, so it stays as it was when the key
             // is absent.
             r->setIdentify(a.text("identify", r->identify()));
             return r;
         }},
        {"01", "connect", "",
         [](Arguments &) { return std::make_shared<ZQXR01ConnectRequestTelegram>(); }},
        {"03", "auth-access-pass", "accessPass",
         [](Arguments &a) {
             return std::make_shared<ZQXR03AuthAccessPassRequestTelegram>(a.text("accessPass"));
         }},
        {"05", "change-access-pass", "accessPass",
         [](Arguments &a) {
             return std::make_shared<ZQXR05ChangeAccessPassRequestTelegram>(a.text("accessPass"));
         }},
        {"07", "change-system-time", "year month day hour minute second",
         [](Arguments &a) {
             // C++ leaves the order of these argument calls open. Each takes a different key, so
             // the values don't depend on it, but of two bad values either may be the one
             // reported.
             return std::make_shared<ZQXR07ChangeSystemTimeRequestTelegram>(
                 a.integer("year"), a.integer("month"), a.integer("day"), a.integer("hour"),
                 a.integer("minute"), a.integer("second"));
         }},
        {"09", "change-device-settings", "item deviceName dataCount feedCounter",
         [](Arguments &a) {
             return std::make_shared<ZQXR09ChangeDeviceSettingsRequestTelegram>(
                 a.integer("item"), a.text("deviceName"), a.integer("dataCount"),
                 a.integer("feedCounter"));
         }},
        {"11", "change-network-settings",
         "item networkEnabled tcpPortNumber ipv4 subnetMask defaultGateway",
         [](Arguments &a) {
             return std::make_shared<ZQXR11ChangeNetworkSettingsRequestTelegram>(
                 a.integer("item"), a.integer("networkEnabled"), a.integer("tcpPortNumber"),
                 a.text("ipv4", "0.0.0.0"), a.text("subnetMask", "0.0.0.0"),
                 a.text("defaultGateway", "0.0.0.0"));
         }},
        {"13", "get-status", "",
         [](Arguments &) { return std::make_shared<ZQXR13GetStatusRequestTelegram>(); }},
        {"15", "get-error-log", "getMethod",
         [](Arguments &a) {
             auto r = std::make_shared<ZQXR15GetErrorLogRequestTelegram>();
             r->setGetMethod(a.integer("getMethod", r->getMethod()));
             return r;
         }},
        {"17", "get-name-card-image", "getMethod index",
         [](Arguments &a) {
             return std::make_shared<ZQXR17GetNameCardImageRequestTelegram>(a.integer("getMethod"),
                                                                            a.integer("index"));
         }},
        {"24", "initialize-device", "",
         [](Arguments &) { return std::make_shared<ZQXR24InitializeDeviceRequestTelegram>(); }},
        {"26", "start-firmware-update", "",
         [](Arguments &) { return std::make_shared<ZQXR26StartFirmwareUpdateRequestTelegram>(); }},
        {"28", "send-firmware-file", "fileData (hex) or file (path)",
         [](Arguments &a) {
             return std::make_shared<ZQXR28SendFirmwareFileRequestTelegram>(
                 a.bytes("fileData", "file"));
         }},
        {"30", "disconnect", "",
         [](Arguments &) { return std::make_shared<ZQXR30DisconnectRequestTelegram>(); }},
    };
    return all;
}

}  // namespace

std::shared_ptr<ZQBaseTarvikTelegram> buildRequest(const std::string &name,
                                                   const std::vector<std::string> &arguments) {
    // The number is compared as text, so "03" finds a row and "3" does not.
    for (const Request &request : requests()) {
        if (name != request.number && name != request.name) continue;
        Arguments values(arguments);
        std::shared_ptr<ZQBaseTarvikTelegram> telegram = request.make(values);
        // This must follow make, which takes its keys out of values; called earlier, it would
        // refuse every key given.
        values.finish();
        return telegram;
    }
    throw std::invalid_argument("unknown request: " + name);
}

std::string requestUsage() {
    std::string usage;
    for (const Request &request : requests()) {
        usage += "  " + std::string(request.number) + "  " + request.name;
        if (*request.keys != '\0') usage += "  [" + std::string(request.keys) + "]";
        usage += '\n';
    }
    return usage;
}
