/*
 * vq3-postal: the engine's postal and address dictionaries and the name-reading library, by
 * hand.
 *
 *   vq3-postal code DATADIR CODE     a postal code ("123-4567") as a one-line card, looked up
 *                                    in "tesq_addr_b.dic" and "tesq_toshi_gb.dic": the digits,
 *                                    level, city code, prefecture, city, town and the record's
 *                                    further texts
 *   vq3-postal city DATADIR CITYCODE the prefecture and municipality of a city code
 *                                    (prefecture x 1000 + number) from "tesq_toshi_gb.dic"
 *   vq3-postal match DATADIR toshi|cities|cities_jp|towns_jp TEXT
 *                                    the dictionary word matched at each character of the text
 *                                    (a one-line card): start, word, length, mean distance and
 *                                    the city code or payload
 *   vq3-postal name DATADIR LAST FIRST
 *                                    the readings of a name from "NMRDruby_b.dic"
 *   vq3-postal address DATADIR TEXT [--mode 0|1] [--block-mode 0|1]
 *                                    an address read by libNMRDruby: the result, postcode,
 *                                    prefecture, address text and normalised text
 *
 * code, city and match run engine functions that are not exported: the tool links the
 * engine's static build. name and address call the exports of libNMRDruby. Texts are UTF-8
 * in and out (ASCII digits and "-" in a code or an address are read as their full-width
 * forms). Exit status 0 found, 1 nothing found or a failure, 2 bad usage.
 */
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "described_cards.h"
#include "postal_dic_reader.h"
#include "enomen.h"
#include "correction/postal_stage.h"
#include "nmrd_ruby.h"
#include "platform/text.h"

namespace {

using platform::text::CodePage;

int usage() {
    std::fputs(
        "usage: vq3-postal code DATADIR CODE\n"
        "       vq3-postal city DATADIR CITYCODE\n"
        "       vq3-postal match DATADIR toshi|cities|cities_jp|towns_jp TEXT\n"
        "       vq3-postal name DATADIR LAST FIRST\n"
        "       vq3-postal address DATADIR TEXT [--mode 0|1] [--block-mode 0|1]\n"
        "(a diagnostic tool: code, city and match link the engine's static build)\n",
        stderr);
    return 2;
}

std::string codesToUtf8(const uint16_t *codes, int count = -1) {
    if (codes == nullptr) return "";
    std::vector<uint8_t> bytes;
    for (int i = 0; count < 0 ? codes[i] != 0 : i < count; ++i) {
        if (codes[i] >> 8) bytes.push_back(static_cast<uint8_t>(codes[i] >> 8));
        if (codes[i] & 0xFF) bytes.push_back(static_cast<uint8_t>(codes[i]));
    }
    return platform::text::decode(bytes, CodePage::ShiftJis).value_or("?");
}

std::string sjisToUtf8(const char *text) {
    return platform::text::decode(reinterpret_cast<const uint8_t *>(text), std::strlen(text),
                                  CodePage::ShiftJis)
        .value_or("?");
}

// The characters of a UTF-8 text; ASCII digits and "-" become full-width.
std::vector<std::string> characters(const std::string &text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        std::string c = text.substr(i, len);
        if (c.size() == 1 && c[0] >= '0' && c[0] <= '9') {
            c = "\xEF\xBC" + std::string(1, static_cast<char>(0x90 + (c[0] - '0')));
        } else if (c == "-") {
            c = "－";
        }
        out.push_back(c);
        i += len;
    }
    return out;
}

// A one-line card of the text: boxes 20 x 30 (dashes flat), every character unassigned.
std::string oneLineCard(const std::string &text) {
    std::string out = "card 4000 100\nfield 0 0 3999 99\nline 0 0 3999 29\n";
    int x = 0;
    for (const std::string &c : characters(text)) {
        const bool flat = c == "－" || c == "ー";
        out += "char " + std::to_string(x) + (flat ? " 13 " : " 0 ") + std::to_string(x + 19) +
               (flat ? " 16 " : " 29 ") + c + ":100 kind=7\n";
        x += 24;
    }
    return out;
}

struct OpenFile {
    FILE *file;
    explicit OpenFile(const std::string &path) : file(std::fopen(path.c_str(), "rb")) {
        if (file == nullptr) std::fprintf(stderr, "vq3-postal: cannot open %s\n", path.c_str());
    }
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;
    ~OpenFile() {
        if (file != nullptr) std::fclose(file);
    }
};

std::string inFolder(const std::string &folder, const char *name) {
    return folder + (folder.empty() || folder.back() != '/' ? "/" : "") + name;
}

// The card's RECG at index (text order on its one line), null past the end.
RECG *charAt(FLD *list, int index) {
    RECG *head = list->Np->Lp->Np->Rrp;
    RECG *r = head->Np;
    for (int i = 0; i < index && r != head; ++i) r = r->Np;
    return r == head ? nullptr : r;
}

int code(const std::string &folder, const std::string &text) {
    OpenFile cities(inFolder(folder, "tesq_toshi_gb.dic"));
    OpenFile postal(inFolder(folder, "tesq_addr_b.dic"));
    if (cities.file == nullptr || postal.file == nullptr) return 1;
    vqtest::DescribedCard card(oneLineCard(text));
    if (!card.ok()) {
        std::fprintf(stderr, "vq3-postal: %s\n", card.error().c_str());
        return 1;
    }
    PostalLookupResult result{};
    int16_t nameLength = 0;
    const int status = lookupPostalCode(card.fields(), charAt(card.fields(), 0), cities.file,
                                        postal.file, &result, &nameLength);
    if (status <= 0) {
        std::printf("no postal code (%d)\n", status);
        return 1;
    }
    std::printf("digits: %s\nlevel: %d\ncity code: %u\nprefecture: %s\ncity: %s\n", result.digits,
                status, result.cityCode, codesToUtf8(result.prefecture).c_str(),
                codesToUtf8(result.city).c_str());
    if (result.text1 != nullptr) std::printf("town: %s\n", codesToUtf8(result.text1).c_str());
    if (result.text2 != nullptr) std::printf("text 2: %s\n", codesToUtf8(result.text2).c_str());
    if (result.text3 != nullptr) std::printf("text 3: %s\n", codesToUtf8(result.text3).c_str());
    std::printf("name length: %d\n", nameLength);
    freePostalResult(&result);
    return 0;
}

int city(const std::string &folder, const char *number) {
    int cityCode = 0;
    const auto [end, error] = std::from_chars(number, number + std::strlen(number), cityCode);
    if (error != std::errc() || *end != '\0') return usage();
    OpenFile cities(inFolder(folder, "tesq_toshi_gb.dic"));
    if (cities.file == nullptr) return 1;
    uint16_t *prefecture = nullptr;
    uint16_t *name = nullptr;
    int count = 0;
    const int p = getPrefectureNameByNumber(cityCode / 1000, &prefecture, &count);
    const int c = p == 1 ? getCityNameCodes(cities.file, cityCode, &name, &count) : p;
    if (c != 1) {
        std::printf("no city %d (%d)\n", cityCode, c);
        std::free(prefecture);
        return 1;
    }
    std::printf("%d: %s %s\n", cityCode, codesToUtf8(prefecture).c_str(),
                codesToUtf8(name).c_str());
    std::free(prefecture);
    std::free(name);
    return 0;
}

int match(const std::string &folder, const std::string &which, const std::string &text) {
    const char *file = which == "toshi"       ? "tesq_toshi_b.dic"
                       : which == "cities"    ? "tesq_cities.dic"
                       : which == "cities_jp" ? "tesq_cities_jp.dic"
                       : which == "towns_jp"  ? "tesq_towns_jp.dic"
                                              : nullptr;
    if (file == nullptr) return usage();
    OpenFile dic(inFolder(folder, file));
    if (dic.file == nullptr) return 1;
    vqtest::DescribedCard card(oneLineCard(text));
    if (!card.ok()) {
        std::fprintf(stderr, "vq3-postal: %s\n", card.error().c_str());
        return 1;
    }
    int found = 0;
    for (int i = 0; RECG *r = charAt(card.fields(), i); ++i) {
        uint16_t *codes = nullptr;
        uint16_t cityCode = 0;
        uint8_t payload[8] = {};
        int16_t dist = 0;
        int length = 0;
        const int status = which == "toshi" ? matchCityWordInDic(card.fields(), r, dic.file, 0,
                                                                 &codes, &cityCode, &dist, &length)
                                            : matchWordInDicFile(card.fields(), r, dic.file, &codes,
                                                                 payload, &dist, &length);
        if (status < 0) {
            std::fprintf(stderr, "vq3-postal: dictionary read failed (%d)\n", status);
            return 1;
        }
        if (length == 0) continue;
        ++found;
        std::printf("%d: %s length %d dist %d", i, codesToUtf8(codes).c_str(), length, dist);
        if (which == "toshi") {
            std::printf(" city %u\n", cityCode);
        } else {
            std::printf(" payload");
            for (uint8_t b : payload) std::printf(" %02X", b);
            std::printf("\n");
        }
        std::free(codes);
    }
    if (found == 0) std::printf("no word\n");
    return found > 0 ? 0 : 1;
}

int name(const std::string &folder, const std::string &last, const std::string &first) {
    const auto bytes = platform::text::encode(last + "　" + first, CodePage::ShiftJis);
    if (!bytes || bytes->size() % 2 != 0) {
        std::fprintf(stderr, "vq3-postal: the name must be two-byte characters of code page 932\n");
        return 2;
    }
    if (NMRDruby_init(folder.c_str()) != NMRD_OK) {
        std::fprintf(stderr, "vq3-postal: cannot open NMRDruby_b.dic in %s\n", folder.c_str());
        return 1;
    }
    NameRubyResult result{};
    const int status =
        NMRDProcessNameForString(bytes->data(), static_cast<int>(bytes->size() / 2), 1, 0, &result);
    NMRDruby_close();
    if (status != NMRD_OK) return 1;
    std::printf("last name: %s\n", sjisToUtf8(result.last_name).c_str());
    for (int i = 0; i < result.last_ruby_num; ++i) {
        std::printf("  %s\n", sjisToUtf8(result.last_ruby[i]).c_str());
    }
    std::printf("first name: %s\n", sjisToUtf8(result.first_name).c_str());
    for (int i = 0; i < result.first_ruby_num; ++i) {
        std::printf("  %s\n", sjisToUtf8(result.first_ruby[i]).c_str());
    }
    return 0;
}

// "--mode" and "--block-mode" after the text: false on anything else.
bool addressOptions(int argc, char **argv, int *mode, int *blockMode) {
    for (int i = 4; i < argc; i += 2) {
        const std::string option = argv[i];
        if (i + 1 >= argc) return false;
        const std::string value = argv[i + 1];
        if (value != "0" && value != "1") return false;
        if (option == "--mode") {
            *mode = value[0] - '0';
        } else if (option == "--block-mode") {
            *blockMode = value[0] - '0';
        } else {
            return false;
        }
    }
    return true;
}

int address(const std::string &folder, const std::string &text, int mode, int blockMode) {
    std::string wide;
    for (const std::string &c : characters(text)) wide += c;
    auto bytes = platform::text::encode(wide, CodePage::ShiftJis);
    if (!bytes || bytes->empty()) {
        std::fprintf(stderr, "vq3-postal: the address must be characters of code page 932\n");
        return 2;
    }
    // One position a character: a one-byte character is held as its byte and a zero.
    std::vector<uint8_t> positions;
    for (size_t i = 0; i < bytes->size(); ++i) {
        const uint8_t b = (*bytes)[i];
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        positions.push_back(b);
        positions.push_back(lead && i + 1 < bytes->size() ? (*bytes)[++i] : 0);
    }
    const int status = NMRDlib_init(folder.c_str());
    if (status != NMRD_OK) {
        NMRDlib_close();
        std::fprintf(stderr, "vq3-postal: cannot open the address dictionaries in %s (%d)\n",
                     folder.c_str(), status);
        return 1;
    }
    AddressResult result{};
    const int found = NMRDProcessAddressForString(
        positions.data(), static_cast<int>(positions.size() / 2), 1, mode, &result, blockMode);
    NMRDlib_close();
    std::printf("result: %d\n", found);
    if (found < 0) return 1;
    std::printf("postcode: %s\nprefecture: %s\naddress: %s\nnormalised: %s\n", result.postcode,
                sjisToUtf8(result.prefecture).c_str(), sjisToUtf8(result.address).c_str(),
                sjisToUtf8(result.normalised).c_str());
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 4) return usage();
    const std::string command = argv[1];
    const std::string folder = argv[2];
    if (command == "address") {
        int mode = 0;
        int blockMode = 0;
        if (argc % 2 != 0 || !addressOptions(argc, argv, &mode, &blockMode)) return usage();
        return address(folder, argv[3], mode, blockMode);
    }
    if (command == "name") return argc == 5 ? name(folder, argv[3], argv[4]) : usage();
    if (command == "city") return argc == 4 ? city(folder, argv[3]) : usage();
    if (command != "code" && command != "match") return usage();
    initNodePools();
    int result = 2;
    if (command == "code" && argc == 4) result = code(folder, argv[3]);
    if (command == "match" && argc == 5) result = match(folder, argv[3], argv[4]);
    if (command == "match" && argc != 5) result = usage();
    if (command == "code" && argc != 4) result = usage();
    freeAllNodePools();
    return result;
}
