// Helpers of the field-selection tests.
#include "dictionary_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/text.h"

namespace wqtest {

using platform::text::CodePage;

// The failure is recorded without ending the test, so the caller runs on with an empty text.
Bytes sjis(std::string_view text) {
    auto bytes = platform::text::encode(text, CodePage::ShiftJis);
    if (!bytes) {
        ADD_FAILURE() << "not in code page 932: " << text;
        return {};
    }
    return *bytes;
}

std::string sjisText(std::string_view text) {
    const Bytes b = sjis(text);
    return std::string(b.begin(), b.end());
}

std::string utf8(const char *sjisBytes) {
    auto text = platform::text::decode(reinterpret_cast<const uint8_t *>(sjisBytes),
                                       std::strlen(sjisBytes), CodePage::ShiftJis);
    return text ? *text : "?";
}

// A character such as 山, bytes 8E 52, gives 0x8E52. One that is not two bytes long marks the test
// failed and gives 0.
uint16_t code(std::string_view utf8Char) {
    const Bytes b = sjis(utf8Char);
    if (b.size() != 2) {
        ADD_FAILURE() << "not one two-byte character: " << utf8Char;
        return 0;
    }
    return static_cast<uint16_t>((b[0] << 8) | b[1]);
}

Bytes wordDictionary(const std::vector<Word> &words, const datafiles::DictionaryLayout &layout) {
    std::vector<datafiles::DictionaryRecord> records;
    for (const Word &w : words) {
        records.push_back({sjis(w.text), datafiles::wordPayload(w.category, w.parent, w.own)});
    }
    std::string error;
    auto bytes = datafiles::writeWordDictionary(records, layout, &error);
    if (!bytes) ADD_FAILURE() << error;
    return bytes ? *bytes : Bytes{};
}

Bytes readingDictionary(const std::vector<Reading> &readings,
                        const datafiles::DictionaryLayout &layout) {
    std::vector<datafiles::DictionaryRecord> records;
    for (const Reading &r : readings) {
        auto packed = datafiles::packReading(sjis(r.reading));
        // A reading that cannot be packed marks the test failed, but its record still goes in with
        // an empty reading.
        if (!packed) ADD_FAILURE() << "not a reading: " << r.reading;
        records.push_back(
            {sjis(r.text), datafiles::readingPayload(r.category, packed.value_or(Bytes{}))});
    }
    std::string error;
    auto bytes = datafiles::writeWordDictionary(records, layout, &error);
    if (!bytes) ADD_FAILURE() << error;
    return bytes ? *bytes : Bytes{};
}

Bytes postcodeDictionary(const std::vector<datafiles::PostcodeRecord> &records) {
    return datafiles::writePostcodeDictionary(records);
}

// HOME must be set, since a path cannot be built from a null pointer. A second call with the same
// name deletes what the first folder held.
std::string newFolder(const std::string &name) {
    const std::filesystem::path path = std::filesystem::path(std::getenv("HOME")) / name;
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path.string();
}

void writeFile(const std::string &path, const Bytes &bytes) {
    EXPECT_TRUE(datafiles::writeDataFile(path, bytes)) << path;
}

// EXPECT is used because the fatal ASSERT macros return from the function, which a constructor
// does not allow. The destructor therefore runs closeDicFile after a failed open too.
OpenDic::OpenDic(const std::string &path) {
    EXPECT_TRUE(wqdic::openDicFile(dic, path.c_str())) << path;
}

OpenDic::~OpenDic() {
    wqdic::closeDicFile(dic);
}

// The reader points into this object's own buffer and flags, so a change to the flags takes effect
// at the next lookup. A copied TestReader would still point at the original's arrays.
TestReader::TestReader(const wqdic::Limits &limits) : buffer(limits.bufferSize) {
    std::memset(categories, 1, sizeof categories);
    reader = wqdic::Reader{limits, buffer.data(), categories, wqdic::kCategoryCount, 0, nullptr};
}

void TestReader::only(std::string_view categoryList) {
    std::memset(categories, 0, sizeof categories);
    for (char c : categoryList) categories[wqdic::categoryIndex(static_cast<uint8_t>(c))] = 1;
}

int openFileCount() {
    // The iterator's own descriptor is open while it counts and is included, so compare two calls
    // and do not rely on one number.
    int n = 0;
    for ([[maybe_unused]] const auto &entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++n;
    }
    return n;
}

}  // namespace wqtest
