/*
 * postcode_writer.cpp: "zip.dic" and the writing of data files.
 *
 *   postcodeValue, writePostcodeDictionary, writeDataFile
 */
#include <algorithm>
#include <cstdio>

#include "datafiles/dictionary_writers.h"
#include "word_dictionaries.h"

namespace datafiles {

// The digit count picks the class that leads the result: 3 digits give 1, 5 give 2 and 7 give 3.
// "012" becomes 100000012, so leading zeros survive and codes of different length never collide.
// The largest result, 309999999, fits an int32_t.
std::optional<int32_t> postcodeValue(const std::string &digits) {
    int32_t cls;
    switch (digits.size()) {
        case 3:
            cls = 1;
            break;
        case 5:
            cls = 2;
            break;
        case 7:
            cls = 3;
            break;
        default:
            return std::nullopt;
    }
    int32_t number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + (c - '0');
    }
    return cls * 100000000 + number;
}

std::vector<uint8_t> writePostcodeDictionary(std::vector<PostcodeRecord> records) {
    // Stable, so records with equal keys keep the order they came in. Keys compare as signed
    // numbers, which puts -1 before 3.
    std::stable_sort(
        records.begin(), records.end(),
        [](const PostcodeRecord &a, const PostcodeRecord &b) { return a.key < b.key; });
    std::vector<uint8_t> out;
    out.reserve(4 + 8 * records.size());
    const auto put = [&](int32_t v) {
        const uint32_t u = static_cast<uint32_t>(v);
        // Lowest byte first on any host; the unsigned copy makes the shifts well defined for
        // negative values too.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
    };
    put(static_cast<int32_t>(records.size()));
    for (const PostcodeRecord &r : records) {
        put(r.key);
        put(r.value);
    }
    return out;
}

bool writeDataFile(const std::string &path, const std::vector<uint8_t> &bytes) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed even after a short write. Its result counts
    // because buffered bytes may reach the disk only then.
    return std::fclose(f) == 0 && written;
}

}  // namespace datafiles
