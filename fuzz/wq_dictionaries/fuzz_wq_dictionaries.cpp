// Fuzz target: the dictionary family's readers over fuzzed dictionary bytes: the word lookups
// of both layouts and of the three dictionaries together, the name readings, the exact record
// lookup in every mode and the postcode lookup, with field selection's limits and with the
// readings libraries' (dictionary_input.h gives the input's form).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../scratch_file.h"
#include "dictionary_input.h"
#include "word_dictionaries.h"

namespace {

// Owns the storage that its Reader points into. The Reader holds raw pointers to buffer and
// categories, so a copied or moved-from FuzzReader must not be used: a copy's reader would still
// point at the original's members. Every category flag is set to 1.
struct FuzzReader {
    explicit FuzzReader(const wqdic::Limits &limits) : buffer(limits.bufferSize) {
        std::memset(categories, 1, sizeof categories);
        reader =
            wqdic::Reader{limits, buffer.data(), categories, wqdic::kCategoryCount, 0, nullptr};
    }
    std::vector<uint8_t> buffer;
    uint8_t categories[wqdic::kCategoryCount];
    wqdic::Reader reader;
};

// Passes one dictionary file through both layouts' lookups, whichever layout its bytes have. The
// single-dictionary lookups share one match array of maxMatches entries, so matchCount goes back
// to 0 before each. The query travels as a C string, but readReadingRecord also gets its full
// length, which counts bytes behind an embedded zero.
void runReaders(wqdic::Reader &reader, const wqdic::DicFile &dic, const wqdic::DicFile &zip,
                const std::string &query) {
    std::vector<wqdic::WORD_MATCH> matches(reader.limits.maxMatches);
    reader.matchCount = 0;
    wqdic::matchUserWords(reader, dic, query.c_str(), matches.data(), 0);
    reader.matchCount = 0;
    wqdic::matchMainWords(reader, dic, query.c_str(), matches.data(), 0);
    wqdic::lookupWords(reader, {&dic, &dic, &dic}, query.c_str(), matches.data(), 0);
    char out[wqdic::kReadingOutSize];
    for (int kind : {0, 1}) wqdic::readNameReading(reader, dic, kind, query.c_str(), out);
    for (int mode : {0, 1, 2}) {
        wqdic::readReadingRecord(reader, mode, dic, static_cast<int>(query.size()), query.c_str(),
                                 out);
    }
    std::vector<char> codes(static_cast<size_t>(reader.limits.maxPostcodes) * wqdic::kPostcodeText);
    int32_t key = 0;
    // The key is the query's first four bytes in host order. On a little-endian machine the query
    // 02 00 00 00 gives key 2; a shorter query leaves the remaining bytes zero, and an empty one
    // gives 0.
    std::memcpy(&key, query.data(), std::min<size_t>(4, query.size()));
    wqdic::lookupPostcodes(reader, zip, key, codes.data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    vqfuzz::DictionaryInput in;
    if (!vqfuzz::parseDictionaryInput(data, size, in)) return 0;
    const std::string &dicPath = vqfuzz::scratchFile("fuzz_wq_dictionaries");
    // Built once, so the removal at exit is registered once. atexit takes a plain function
    // pointer, hence the inner lambda cannot capture dicPath and asks scratchFile for the path
    // again.
    static const std::string zipPath = [&dicPath] {
        std::atexit([] { std::remove((vqfuzz::scratchFile("") + ".zip").c_str()); });
        return dicPath + ".zip";
    }();
    if (!vqfuzz::writeScratch(dicPath, in.dictionary.data(), in.dictionary.size()) ||
        !vqfuzz::writeScratch(zipPath, in.postcodes.data(), in.postcodes.size())) {
        return 0;
    }
    wqdic::DicFile dic, zip;
    // If the first open fails the second is not tried, yet both closes below still run, so
    // closeDicFile must accept a DicFile that was never opened.
    if (wqdic::openDicFile(dic, dicPath.c_str()) && wqdic::openDicFile(zip, zipPath.c_str())) {
        // Static, so the buffers are allocated once and keep their contents from one input to the
        // next.
        static FuzzReader select(wqdic::kSelectLimits);
        static FuzzReader readings(wqdic::kReadingsLimits);
        runReaders(select.reader, dic, zip, in.query);
        runReaders(readings.reader, dic, zip, in.query);
        // Two output bytes for each query byte and a terminator; the parser has already cut the
        // query to kMaxRecordQuery.
        char out[2 * wqdic::kMaxRecordQuery + 1];
        wqdic::kanaNameReading(in.query.c_str(), out);
    }
    wqdic::closeDicFile(dic);
    wqdic::closeDicFile(zip);
    return 0;
}
