// Writes the seeds of fuzz_postal_dics: dictionaries made by the data-file writers, each with a
// line of text that reaches their entries (postal_input.h gives the form).
//
//   postal_dics_write_seeds FOLDER
#include <cstdio>
#include <string>
#include <vector>

#include "../postal_input.h"
#include "datafiles/dictionary_writers.h"
#include "datafiles/postal_writers.h"

namespace {

datafiles::Codes sj(const std::string &utf8) {
    return datafiles::sjisCodes(utf8).value();
}

// Takes the writer's optional result as it comes, so a dictionary that could not be made counts as
// a failed seed and is never dereferenced.
bool seed(const std::string &folder, const char *name, const std::string &text,
          const std::optional<std::vector<uint8_t>> &file) {
    if (!file) return false;
    return datafiles::writeDataFile(folder + "/" + name, vqfuzz::makePostalInput(sj(text), *file));
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fputs("usage: postal_dics_write_seeds FOLDER\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    datafiles::CityNames names;
    // The two cities differ in their leading number: 千代田区 has 0, while 中央区 has 1 and comes with a
    // districts entry, 札幌市, so both kinds of entry are in the file.
    names.cities[16] = {{0, sj("千代田区")}};
    names.cities[1] = {{1, sj("中央区")}};
    names.districts[1] = {sj("札幌市")};
    // The full-width digits and hyphen spell the first entry's 1234567; the second entry shares
    // its first three digits. From here on ok short-circuits, so after one failure no later
    // dictionary is made or written.
    bool ok = seed(folder, "postal", "１２３－４５６７",
                   datafiles::writePostalFile({{"1234567", 16001, sj("丸の内"), sj("ビル"), {}},
                                               {"1230000", 16001, {}, {}, {}}},
                                              nullptr));
    ok = ok && seed(folder, "city_names", "〒", datafiles::writeCityNameFile(names, nullptr));
    // The text runs on past the key 札幌市, so the match has to stop inside the line; the zip seed
    // does the same with みなと.
    ok = ok && seed(folder, "city_tree", "札幌市中央区",
                    datafiles::writeCityTree({{sj("札幌市"), 1001}, {sj("千代田区"), 16001}}, 47,
                                             nullptr));
    ok = ok &&
         seed(folder, "zip", "みなとみらい",
              datafiles::writeZipFile({{1001, "0600000", {{sj("みなと"), "0600001"}}}}, nullptr));
    // The key has a full-width space within it, and its eight payload bytes match the eight-byte
    // buffer the target passes.
    ok = ok && seed(folder, "word_tree", "ＮＥＷ　ＹＯＲＫ",
                    datafiles::writeWordTree({{sj("ＮＥＷ　ＹＯＲＫ"), {0, 0, 0, 0, 0, 0, 0, 1}}},
                                             nullptr));
    ok = ok && seed(folder, "word_list", "田中",
                    datafiles::writeWordListTree({{sj("田中"), {"tanaka"}}}, nullptr));
    if (!ok) {
        std::fputs("postal_dics_write_seeds: a seed could not be written\n", stderr);
        return 1;
    }
    return 0;
}
