/*
 * main.cpp: vq3-telegram, the scanner's telegrams by hand.
 *
 *   Commands          decode, encode, dump
 *
 *   vq3-telegram decode HEX...                 the telegram's fields, one a line
 *   vq3-telegram encode NAME [key=value...]    the request's bytes in hex
 *   vq3-telegram dump HEX...                   the telegram as the daemon's log shows it
 *
 * HEX is the telegram's bytes as hexadecimal pairs, in one or several arguments, blanks
 * allowed; without HEX arguments the hex is read from the standard input. Exit status 0 on
 * success, 1 for a telegram that gives no object, 2 for bad usage.
 */
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "hex_text.h"
#include "request_building.h"
#include "telegram_printing.h"
#include "vq/telegram.h"
#include "vq/zq_exception.h"

namespace {

using vq::ZQBaseTarvikTelegram;

int usage() {
    std::cerr << "usage: vq3-telegram decode HEX...\n"
                 "       vq3-telegram encode NAME [key=value...]\n"
                 "       vq3-telegram dump HEX...\n"
                 "requests (NAME is the number or the name):\n"
              << requestUsage();
    return 2;
}

// The bytes of the hex arguments, or of the standard input when there are none.
std::optional<std::vector<uint8_t>> hexInput(const std::vector<std::string> &arguments) {
    std::string text;
    if (arguments.empty()) {
        text.assign(std::istreambuf_iterator<char>(std::cin), {});
    } else {
        for (const std::string &argument : arguments) text += argument + " ";
    }
    return bytesFromHex(text);
}

// A request number is odd or 99; anything else is read as a reply.
bool isRequestNumber(const std::vector<uint8_t> &bytes) {
    if (bytes.size() < 4 || bytes[2] < '0' || bytes[2] > '9' || bytes[3] < '0' || bytes[3] > '9') {
        return false;
    }
    int number = (bytes[2] - '0') * 10 + (bytes[3] - '0');
    return number == 99 || number % 2 == 1;
}

int decode(const std::vector<uint8_t> &bytes) {
    std::shared_ptr<ZQBaseTarvikTelegram> telegram =
        isRequestNumber(bytes) ? ZQBaseTarvikTelegram::requestFromBinary(bytes)
                               : ZQBaseTarvikTelegram::fromBinary(bytes);
    if (!telegram) {
        std::optional<uint64_t> length = ZQBaseTarvikTelegram::telegramLength(bytes);
        std::cerr << "受信電文不正: " << bytes.size() << " bytes";
        if (!length) {
            std::cerr << ", shorter than the 8-byte header\n";
        } else if (*length > bytes.size()) {
            std::cerr << ", the header announces " << *length << "\n";
        } else {
            std::cerr << ", shorter than the fields of its class\n";
        }
        return 1;
    }
    printTelegram(*telegram, std::cout);
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) return usage();
    std::string command = argv[1];
    std::vector<std::string> arguments(argv + 2, argv + argc);
    try {
        if (command == "encode") {
            if (arguments.empty()) return usage();
            std::vector<std::string> values(arguments.begin() + 1, arguments.end());
            std::cout << hexFromBytes(buildRequest(arguments[0], values)->toData()) << '\n';
            return 0;
        }
        if (command != "decode" && command != "dump") return usage();
        std::optional<std::vector<uint8_t>> bytes = hexInput(arguments);
        if (!bytes) {
            std::cerr << "not hexadecimal pairs\n";
            return 2;
        }
        if (command == "dump") {
            std::cout << ZQBaseTarvikTelegram::logDump(*bytes) << '\n';
            return 0;
        }
        return decode(*bytes);
    } catch (const vq::ZQException &e) {
        std::cerr << e.localizedMessage() << ": " << e.appendix() << '\n';
        return 2;
    } catch (const std::invalid_argument &e) {
        std::cerr << e.what() << '\n';
        return 2;
    }
}
