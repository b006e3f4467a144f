// Writes the seeds of fuzz_nmrd_address: address dictionaries and block words made by the
// data-file writers, each with an address that reaches them (address_input.h gives the form).
//
//   nmrd_address_write_seeds FOLDER
#include <cstdio>
#include <string>
#include <vector>

#include "address_input.h"
#include "datafiles/dictionary_writers.h"
#include "datafiles/postal_writers.h"

namespace {

// Keys and names are built as 16-bit codes, the unit makeAddressInput writes as two big-endian
// bytes; value() is taken unchecked, so the literals here must all convert.
datafiles::Codes sj(const std::string &utf8) {
    return datafiles::sjisCodes(utf8).value();
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fputs("usage: nmrd_address_write_seeds FOLDER\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    datafiles::CityNames names;
    // An index here is the thousands part of the city codes used below, and the place in the list,
    // counted from 1, is the rest: the second entry of cities[16] is 16002 and the only entry of
    // cities[31] is 31001. 府中市 stands under both, for the shared_city seed.
    names.cities[16] = {{0, sj("千代田区")}, {0, sj("府中市")}};
    names.cities[31] = {{0, sj("府中市")}};
    std::vector<datafiles::ZipTown> pines;
    // Gives one city 306 towns, each named by a single code, so that its node is wide. Town 0 is
    // 0x8FBC and town i is 0x9340 + i; the number is padded to seven digits, so i = 7 gives
    // "4000007" and i = 305 gives "4000305".
    for (int i = 0; i < 306; ++i) {
        const std::string number = std::to_string(i);
        pines.push_back({{static_cast<uint16_t>(i == 0 ? 0x8FBC : 0x9340 + i)},
                         "4" + std::string(6 - number.size(), '0') + number});
    }
    const auto tree = datafiles::writeCityTree({{sj("千代田区"), 16001},
                                                {sj("府中市"), 16002},
                                                {sj("府中市"), 31001},
                                                {sj("横浜市西区"), 13003}},
                                               47, nullptr);
    const auto cities = datafiles::writeCityNameFile(names, nullptr);
    const auto zip = datafiles::writeZipFile(
        {{16001, "1000000", {{sj("丸の内"), "1000005"}}},
         {16002, "1830000", {{sj("宮町"), "1830023"}, {sj("本町"), "1830027"}}},
         {31001, "7260000", {{sj("府川町"), "7260001"}, {sj("上下町"), "7293431"}}},
         {13003, "", pines}},
        nullptr);
    const auto postal =
        datafiles::writePostalFile({{"1000005", 16001, sj("丸の内"), {}, {}}}, nullptr);
    const auto words = datafiles::writeBlockWords({sj("丁目"), sj("番地"), sj("号")});
    if (!tree || !cities || !zip || !postal) {
        std::fputs("nmrd_address_write_seeds: a dictionary could not be written\n", stderr);
        return 1;
    }
    datafiles::Codes pine = sj("神奈川県横浜市西区");
    // Code 0x9471, the name of the last town in the wide list, so the seed reaches its far end.
    pine.push_back(0x9340 + 305);
    // The last seed is raw numbers, not characters: the target takes each of the first seven codes
    // modulo 10, which gives "1000005", the postcode held by the postal and zip files above.
    const struct {
        const char *name;
        datafiles::Codes text;
    } seeds[] = {{"prefecture", sj("東京都千代田区丸の内三丁目二番地")},
                 {"no_prefecture", sj("千代田区大字丸の内１２一３号")},
                 {"shared_city", sj("府中市宮町一丁目")},
                 {"pine_node", pine},
                 {"postcode", {1, 0, 0, 0, 0, 0, 5}}}; // the digits of a postcode lookup
    for (const auto &s : seeds) {
        // The files must stand in the order of kAddressFileNames, since the input holds only
        // lengths and bytes and the target names them by position: the city tree becomes
        // "NMRDtoshi_b.dic" and the block words "NMRDbanchi.dic".
        if (!datafiles::writeDataFile(
                folder + "/" + s.name,
                vqfuzz::makeAddressInput(s.text, {*tree, *cities, *zip, *postal, words}))) {
            std::fputs("nmrd_address_write_seeds: a seed could not be written\n", stderr);
            return 1;
        }
    }
    return 0;
}
