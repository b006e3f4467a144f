/*
 * vq3-ctl: calls any operation of the daemon's service and prints its result.
 *
 *   vq3-ctl OPERATION [ARGUMENT]...      one call: the selector as the service names it
 *                                        ("listDevices", "getStatus:",
 *                                        "getNameCardImage:getMethod:index:"), then its
 *                                        arguments
 *   vq3-ctl --save FOLDER OPERATION ...  also writes every data value of the result (card
 *                                        images) to a file named by its key in FOLDER
 *   vq3-ctl operations                   lists the operations and their arguments
 *
 * Arguments by kind: text as given; integers in decimal; booleans "true"/"false" (or 1/0);
 * dates "now" or "yyyy/MM/dd HH:mm:ss" in local time; auto-save settings as their line of
 * eleven tab-separated fields. The daemon is the one of this user (its service in the runtime
 * folder). Exit status: 0 done, 1 the call failed (a ZQException of the daemon is printed as
 * its first line), the scanner's reply carries a responseCode other than 0 (the request failed
 * on the scanner: the result is printed, then the reason), or the result could not be written
 * (a full disk, a closed pipe), 2 bad usage.
 */
#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "result_printer.h"
#include "vq/foundation.h"
#include "vq/zq_daemon_ipc_client.h"
#include "vq/zq_daemon_operations.h"

namespace {

const char *kKindNames[] = {"s",          "text", "i",    "integer", "b",
                            "true|false", "d",    "date", "a",       "auto-save line"};

std::string kindName(char kind) {
    for (size_t i = 0; i + 1 < std::size(kKindNames); i += 2) {
        if (kKindNames[i][0] == kind) return kKindNames[i + 1];
    }
    return "?";
}

int usage() {
    std::cerr << "usage: vq3-ctl [--save FOLDER] OPERATION [ARGUMENT]...\n"
                 "       vq3-ctl operations\n";
    return 2;
}

int listOperations() {
    for (const vq::ZQDaemonOperation &operation : vq::daemonOperations()) {
        std::cout << operation.selector;
        for (char kind : operation.argumentKinds) std::cout << " <" << kindName(kind) << ">";
        std::cout << "\n";
    }
    return 0;
}

// The argument of the kind from its text; nothing when it does not read as one.
std::optional<plist::Value> argumentOf(char kind, const std::string &text) {
    switch (kind) {
        case 's':
        case 'a':
            return plist::Value(text);
        case 'i':
            try {
                size_t used = 0;
                long long value = std::stoll(text, &used);
                if (used == text.size()) return plist::Value(int64_t{value});
            } catch (const std::exception &) {
            }
            return std::nullopt;
        case 'b':
            if (text == "true" || text == "1") return plist::Value(true);
            if (text == "false" || text == "0") return plist::Value(false);
            return std::nullopt;
        case 'd': {
            if (text == "now") return plist::Value(std::chrono::system_clock::now());
            std::optional<vq::Date> date = vq::ZQDate::dateByString(text, "yyyy/MM/dd HH:mm:ss");
            if (date) return plist::Value(*date);
            return std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace

int main(int argc, char **argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::optional<std::filesystem::path> saveFolder;
    if (args.size() >= 2 && args[0] == "--save") {
        saveFolder = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty()) return usage();
    if (args[0] == "operations" && args.size() == 1 && !saveFolder) return listOperations();

    const vq::ZQDaemonOperation *operation = vq::findDaemonOperation(args[0]);
    if (operation == nullptr) {
        std::cerr << "vq3-ctl: unknown operation " << args[0] << " (see vq3-ctl operations)\n";
        return 2;
    }
    if (args.size() - 1 != operation->argumentKinds.size()) {
        std::cerr << "vq3-ctl: " << args[0] << " takes " << operation->argumentKinds.size()
                  << " arguments\n";
        return 2;
    }
    plist::Array arguments;
    for (size_t i = 0; i < operation->argumentKinds.size(); ++i) {
        const char kind = operation->argumentKinds[i];
        std::optional<plist::Value> argument = argumentOf(kind, args[i + 1]);
        if (!argument) {
            std::cerr << "vq3-ctl: argument " << i + 1 << " is not a valid " << kindName(kind)
                      << "\n";
            return 2;
        }
        arguments.push_back(std::move(*argument));
    }

    try {
        std::optional<plist::Value> result =
            vq::ZQDaemonIpcClient().call(std::string(operation->selector), arguments);
        if (!result && operation->answers) {
            std::cerr << "vq3-ctl: " << args[0] << " failed: the daemon returned nothing\n";
            return 1;
        }
        const bool saved = printResult(std::cout, result, saveFolder);
        errno = 0;
        std::cout.flush();
        if (!std::cout) {
            std::cerr << "vq3-ctl: could not write the result"
                      << (errno != 0 ? std::string(": ") + std::strerror(errno) : "") << "\n";
            return 1;
        }
        if (!saved) {
            std::cerr << "vq3-ctl: could not write to " << saveFolder->string() << "\n";
            return 1;
        }
        const plist::Value *code = result ? result->get("responseCode") : nullptr;
        if (code != nullptr && code->integer() != nullptr && *code->integer() != 0) {
            std::cerr << "vq3-ctl: " << args[0] << " failed: the scanner answered responseCode "
                      << *code->integer() << "\n";
            return 1;
        }
        return 0;
    } catch (const vq::ZQException &raised) {
        const std::string &text = raised.description();
        std::cerr << "vq3-ctl: " << text.substr(0, text.find('\n')) << "\n";
    } catch (const std::exception &failure) {
        std::cerr << "vq3-ctl: " << failure.what() << "\n";
    }
    return 1;
}
