// Writes the seeds of fuzz_wq_dictionaries: dictionaries made by the data-file writers, each
// with a query that reaches their records, in the target's compact form (and one raw file).
//
//   wq_dictionaries_write_seeds FOLDER
#include <cstdio>
#include <string>
#include <vector>

#include "datafiles/dictionary_writers.h"
#include "dictionary_input.h"
#include "platform/text.h"

namespace {

using Bytes = std::vector<uint8_t>;
using datafiles::DictionaryLayout;
using datafiles::DictionaryRecord;

// The text must be representable in Shift-JIS, because value() is taken without a fallback.
Bytes sjis(const char *text) {
    return platform::text::encode(text, platform::text::CodePage::ShiftJis).value();
}

std::string sjisText(const char *text) {
    const Bytes b = sjis(text);
    return std::string(b.begin(), b.end());
}

DictionaryRecord word(const char *text, char category, int parent, int own) {
    return {sjis(text), datafiles::wordPayload(category, parent, own)};
}

// The kana must be a reading that packReading accepts, as its result is dereferenced directly.
DictionaryRecord reading(const char *text, char category, const char *kana) {
    return {sjis(text), datafiles::readingPayload(category, *datafiles::packReading(sjis(kana)))};
}

// Returns only a complete dictionary; when the writer refuses the records, its message is printed
// and the program ends with status 1.
Bytes dictionary(const std::vector<DictionaryRecord> &records, const DictionaryLayout &layout) {
    std::string error;
    const auto bytes = datafiles::writeWordDictionary(records, layout, &error);
    if (!bytes) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    return *bytes;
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
        std::fputs("usage: wq_dictionaries_write_seeds FOLDER\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    // 山, 山田 and 山田太郎 are prefixes of one another, so the query 山田太郎様 has three records to match
    // and one character left over. The numbers include a negative one and 70000, which does not
    // fit in 16 bits.
    const std::vector<DictionaryRecord> words{
        word("山", '0', 0, 7),     word("山田", '1', 2, -3),      word("山田太郎", '2', 4, 70000),
        word("山口県", '3', 0, 0), word("東京都港区", '4', 0, 0), word("アイ", 'A', 0, 0)};
    write(folder, "words_long",
          vqfuzz::compactDictionaryInput(sjisText("山田太郎様"),
                                         dictionary(words, {wqdic::Layout::Long})));
    write(folder, "user_short_split",
          vqfuzz::compactDictionaryInput(
              sjisText("山口県"), dictionary(words, {wqdic::Layout::Short, 1,
                                                     datafiles::SplitKeys::UpperBound, true})));
    // 山田 appears twice, with categories 0 and 1 and different readings, so the text alone does not
    // tell the two records apart.
    const std::vector<DictionaryRecord> readings{
        reading("山田", '0', "やまだ"), reading("山田", '1', "やまだー"),
        reading("森", '0', "もり"), reading("東海林", '0', "しょうじ")};
    // The query is the name followed by the character 1, the category of the second 山田 record.
    write(folder, "ruby_exact_split",
          vqfuzz::compactDictionaryInput(
              sjisText("山田") + "1",
              dictionary(readings, {wqdic::Layout::Short, 0, datafiles::SplitKeys::Exact, true})));
    write(folder, "ruby_names",
          vqfuzz::compactDictionaryInput(sjisText("東海林"), dictionary(readings, {})));
    // Key 2 has three postcodes, not in ascending order, between single entries for keys 1 and 3,
    // so a lookup has to collect a run and stop at both ends.
    const Bytes zip = datafiles::writePostcodeDictionary(
        {{1, 100000012}, {2, 200001234}, {2, 300123456}, {2, 100000999}, {3, 400000000}});
    // Traced through the parser: flags 0, query length 4, query 02 00 00 00, then slot count 0.
    // The body therefore starts at byte 7 and becomes the whole postcode file, while the
    // dictionary gets an empty index in front of it.
    Bytes zipInput{0, 4, 2, 0, 0, 0, 0};  // compact, the query is key 2, no index slots
    zipInput.insert(zipInput.end(), zip.begin(), zip.end());
    write(folder, "zip_key", zipInput);
    // Flag 1 selects the raw form, and 4 is the length of 山田 in Shift-JIS, two bytes a character;
    // another query needs another length here. The parser then uses the remaining bytes unchanged
    // as both files.
    Bytes raw{1, 4};
    const std::string query = sjisText("山田");
    raw.insert(raw.end(), query.begin(), query.end());
    raw.insert(raw.end(), zip.begin(), zip.end());
    write(folder, "raw_short_file", raw);
    return 0;
}
