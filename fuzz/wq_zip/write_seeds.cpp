// Writes the seeds of fuzz_wq_zip: word and postcode dictionaries made by the data-file
// writers, each with an address that reaches their records (address_input.h).
//
//   wq_zip_write_seeds FOLDER
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "address_input.h"
#include "datafiles/dictionary_writers.h"
#include "platform/text.h"

namespace {

using Bytes = std::vector<uint8_t>;
using datafiles::DictionaryRecord;

// Builds one word dictionary and one postcode dictionary, then packs both behind three different
// addresses and writes each result as a seed file. The seeds therefore differ only in their
// address. Addresses and record texts go through the same Shift_JIS encoding, so the bytes of an
// address can match those of a record. A failed write ends the program with status 1 and leaves
// the seeds already written in place.
Bytes sjis(const std::string &text) {
    return platform::text::encode(text, platform::text::CodePage::ShiftJis).value();
}

std::string sjisText(const std::string &text) {
    const Bytes b = sjis(text);
    return std::string(b.begin(), b.end());
}

DictionaryRecord word(const std::string &text, char category, int parent, int own) {
    return {sjis(text), datafiles::wordPayload(category, parent, own)};
}

void write(const std::string &folder, const char *name, const Bytes &bytes) {
    if (!datafiles::writeDataFile(folder + "/" + name, bytes)) {
        std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), name);
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fputs("usage: wq_zip_write_seeds FOLDER\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    std::string error;
    // The numbers chain the levels: 丸の内 has parent 101, the own number of 千代田区, whose parent 13 is
    // 東京都. 丸 and 大阪市 are also prefixes of longer records, 丸の内 and 大阪市北区.
    const auto words = datafiles::writeWordDictionary(
        {word("東京都", '0', 0, 13), word("大阪府", '0', 0, 27), word("千代田区", '1', 13, 101),
         word("大阪市", '1', 27, 2700), word("大阪市北区", '1', 27, 2727),
         word("丸の内", '2', 101, 1000001), word("丸", '2', 101, 1000009),
         word("一円", '2', 101, 1000000), word("梅田", '2', 2727, 5300001)},
        {wqdic::Layout::Long}, &error);
    if (!words) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // The first number of each pair is the own number of a category '2' word. 1000000 occurs
    // twice, and 301000005 is shared by two words.
    const Bytes zip = datafiles::writePostcodeDictionary({{1000001, 301000005},
                                                          {1000000, 301000005},
                                                          {1000000, 100000100},
                                                          {1000009, 400000000},
                                                          {5300001, 305300001}});
    write(folder, "chiyoda",
          vqfuzz::addressInput(sjisText("東京都千代田区丸の内１－１"), *words, zip));
    write(folder, "ward",
          vqfuzz::addressInput(sjisText("大阪府大阪市北区梅田（ビル）"), *words, zip));
    // Starts at the second level and ends in the short record 丸.
    write(folder, "no_prefecture", vqfuzz::addressInput(sjisText("千代田区丸"), *words, zip));
    return 0;
}
