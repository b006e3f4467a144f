// Writes the seeds of fuzz_nmrd_ruby: reading dictionaries made by the data-file writers, each
// with a name that reaches their readings (postal_input.h gives the form).
//
//   nmrd_ruby_write_seeds FOLDER
#include <cstdio>
#include <string>
#include <vector>

#include "../postal_input.h"
#include "datafiles/dictionary_writers.h"
#include "datafiles/postal_writers.h"
#include "platform/text.h"

namespace {

datafiles::Codes sj(const std::string &utf8) {
    return datafiles::sjisCodes(utf8).value();
}

// The word-list writer takes its readings as byte strings, unlike its keys, which are codes; hence
// a second conversion beside sj.
std::string sjBytes(const std::string &utf8) {
    const auto b = platform::text::encode(utf8, platform::text::CodePage::ShiftJis).value();
    return std::string(b.begin(), b.end());
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fputs("usage: nmrd_ruby_write_seeds FOLDER\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    const auto dic = datafiles::writeWordListTree({{sj("佐藤"), {sjBytes("さとう")}},
                                                   {sj("和田"), {sjBytes("わだ")}},
                                                   {sj("太郎"), {sjBytes("たろう")}},
                                                   {sj("川"), {sjBytes("かわ")}}},
                                                  nullptr);
    // The names vary how the entries are met: 佐藤 and 太郎 with a full-width space between them or
    // run together, and 和 of 和田 written as its two halves 禾 and 口, followed by 一郎, which has no
    // entry. The last is three separate strokes, where the dictionary has 川.
    const struct {
        const char *name;
        const char *text;
    } seeds[] = {{"separated", "佐藤　太郎"},
                 {"joined", "佐藤太郎"},
                 {"split", "禾口田一郎"},
                 {"pieces", "ｌｌｌ"}};
    for (const auto &s : seeds) {
        // dic is tested first, so it is not dereferenced when the dictionary could not be made;
        // that failure ends at the first seed with the same message as a failed write.
        if (!dic || !datafiles::writeDataFile(folder + "/" + s.name,
                                              vqfuzz::makePostalInput(sj(s.text), *dic))) {
            std::fputs("nmrd_ruby_write_seeds: a seed could not be written\n", stderr);
            return 1;
        }
    }
    return 0;
}
