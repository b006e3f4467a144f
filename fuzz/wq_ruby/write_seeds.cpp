// Writes the seeds of fuzz_wq_ruby: reading dictionaries made by the data-file writers, each with
// a name or company that reaches their records, in the compact form of dictionary_input.h.
//
//   wq_ruby_write_seeds FOLDER
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../wq_dictionaries/dictionary_input.h"
#include "datafiles/dictionary_writers.h"
#include "platform/text.h"

namespace {

using Bytes = std::vector<uint8_t>;
using datafiles::DictionaryRecord;

Bytes sjis(const std::string &text) {
    return platform::text::encode(text, platform::text::CodePage::ShiftJis).value();
}

// The kana must be something packReading accepts, since its result is dereferenced directly.
DictionaryRecord reading(const std::string &text, char category, const std::string &kana) {
    return {sjis(text), datafiles::readingPayload(category, *datafiles::packReading(sjis(kana)))};
}

// Builds the dictionary first, so a refused record set ends the program before a seed is written.
// The encoded query must stay within 99 bytes: the parser cuts it there and would read the tail as
// the slot count and slots.
void write(const std::string &folder, const char *name, const std::string &query,
           const std::vector<DictionaryRecord> &records,
           const datafiles::DictionaryLayout &layout) {
    std::string error;
    const auto bytes = datafiles::writeWordDictionary(records, layout, &error);
    if (!bytes) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    const Bytes q = sjis(query);
    if (!datafiles::writeDataFile(
            folder + "/" + name,
            vqfuzz::compactDictionaryInput(std::string(q.begin(), q.end()), *bytes))) {
        std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), name);
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fputs("usage: wq_ruby_write_seeds FOLDER\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    std::string a200;
    // 200 characters make a reading of 400 bytes in Shift-JIS, reached by the query 長井 below.
    for (int i = 0; i < 200; ++i) a200 += "あ";
    // 株, 株式 and 株式会社 begin alike, so a company prefix lookup has several candidate lengths at the
    // same position.
    const std::vector<DictionaryRecord> names{
        reading("山田", '0', "やまだ"),   reading("花子", '1', "はなこ"),
        reading("長井", '0', a200),       reading("東海林", '0', "しょうじ"),
        reading("株式", '2', "かぶしき"), reading("株式会社", '2', "かぶしきがいしゃ"),
        reading("株", '2', "かぶ"),       reading("会社", '0', "がいしゃ")};
    // The query joins a category 0 name and a category 1 name, so reading it in full takes both
    // records.
    write(folder, "names", "山田花子", names, {});
    write(folder, "long_name", "長井", names, {});
    // 株式会社 and 東海林 have records and ヴィラ has none. The target tries the prefix lookup at each byte
    // offset, so it also starts in the middle of two-byte characters.
    write(folder, "company", "株式会社東海林ヴィラ", names,
          {wqdic::Layout::Short, 0, datafiles::SplitKeys::Exact, true});
    // Neither part of this name has a record, and a full-width space separates them.
    write(folder, "kana_name", "サチ子　葵", names, {});
    return 0;
}
