// Writes the seeds of fuzz_wq_address: "jyuusho.dic" files of the data-file writer behind an
// address code that reaches their records.
//
//   wq_address_write_seeds FOLDER
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "datafiles/address_info_writer.h"
#include "datafiles/dictionary_writers.h"

namespace {

// The target takes the first nine bytes as the address code and the rest as the file, so code must
// be exactly nine characters; any other length would shift the start of the dictionary. A writer
// error or a failed write ends the program with status 1.
void writeSeed(const std::string &path, const std::string &code,
               const std::vector<datafiles::AddressInfoPrefecture> &prefectures,
               const std::vector<datafiles::AddressCodeRecord> &records) {
    std::string error;
    const auto file = datafiles::writeAddressInfoDic(prefectures, records, &error);
    if (!file) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    std::vector<uint8_t> seed(code.begin(), code.end());
    seed.insert(seed.end(), file->begin(), file->end());
    if (!datafiles::writeDataFile(path, seed)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const std::vector<datafiles::AddressInfoPrefecture> prefectures{
        {"北海道", {{"札幌市", {"北一条西", "北二条西", "北三条西"}}}},
        {"東京都", {{"千代田区", {"丸の内", "大手町", "内幸町", "有楽町"}}}},
    };
    // The target steps the last digit of the code by 1 and then by 2, so 020010001 asks for the
    // names of towns 1, 2 and 4, and this prefecture lists four. The records are out of code order
    // and mix three-digit and seven-digit postcodes.
    writeSeed(folder + "/towns", "020010001", prefectures,
              {{"020010001", "100"}, {"020010001", "1000005"}, {"020010002", "1000004"},
               {"020010002", "100"}, {"010010001", "060"}, {"010010001", "0600001"}});
    // Starting from last digit 2, the name lookups go on to 3 and 5, and 5 is past the three towns
    // given.
    writeSeed(folder + "/one_record", "010010002", prefectures, {{"010010002", "0600002"}});
    return 0;
}
