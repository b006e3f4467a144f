// Helpers of the field-selection tests: Shift_JIS texts, writer-made dictionaries in folders
// of the test's own, and open dictionaries for the readers.
#ifndef WQS_TESTS_DICTIONARY_FIXTURES_H
#define WQS_TESTS_DICTIONARY_FIXTURES_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/dictionary_writers.h"
#include "word_dictionaries.h"

namespace wqtest {

using Bytes = std::vector<uint8_t>;

// UTF-8 text in code page 932 (the test fails on a character it cannot hold).
Bytes sjis(std::string_view utf8);
// The same as a string, for the readers' NUL-terminated queries.
std::string sjisText(std::string_view utf8);
// Shift_JIS bytes, up to a NUL, as UTF-8 ("?" when they do not decode).
std::string utf8(const char *sjisBytes);
// The code of one two-byte character, lead byte high.
uint16_t code(std::string_view utf8Char);

// A word-dictionary record.
struct Word {
    std::string text;  // UTF-8
    char category;
    int32_t parent = 0;
    int32_t own = 0;
};
// A reading-dictionary record: the name, its category and its reading in hiragana and "ー".
struct Reading {
    std::string text;
    char category;
    std::string reading;
};

Bytes wordDictionary(const std::vector<Word> &words, const datafiles::DictionaryLayout &layout);
Bytes readingDictionary(const std::vector<Reading> &readings,
                        const datafiles::DictionaryLayout &layout = {});
Bytes postcodeDictionary(const std::vector<datafiles::PostcodeRecord> &records);

// A new empty folder below the test's HOME.
std::string newFolder(const std::string &name);
void writeFile(const std::string &path, const Bytes &bytes);

// A file of the folder opened as a dictionary, closed with the object.
struct OpenDic {
    explicit OpenDic(const std::string &path);
    ~OpenDic();
    OpenDic(const OpenDic &) = delete;
    OpenDic &operator=(const OpenDic &) = delete;
    wqdic::DicFile dic;
};

// A reader with its own buffer, limits and category filter (all categories on).
struct TestReader {
    explicit TestReader(const wqdic::Limits &limits = wqdic::kSelectLimits);
    std::vector<uint8_t> buffer;
    uint8_t categories[wqdic::kCategoryCount];
    wqdic::Reader reader;
    void only(std::string_view categoryList);  // just these categories on
};

// The number of open file descriptors of the process.
int openFileCount();

}  // namespace wqtest

#endif
