/*
 * fieldselect_bench.cpp: the dictionary lookups of field selection.
 *
 *   LookupWords / IndexWords           every word of "words.dic" (100,000 words, long layout)
 *                                      that begins each of 1,000 queries, read from the file as
 *                                      field selection reads it, next to a sorted in-memory
 *                                      index of the same words
 *   LookupPostcodes / IndexPostcodes   the postcodes of 1,000 keys in "zip.dic" (120,000
 *                                      records), next to the same records in memory
 *
 * The dictionaries are made by the data-file writers in a temporary folder. Both sides of each
 * pair are checked once to give the same matches before anything is timed. The report ends with
 * the median times of the repetitions and their ratios; the file readers seek and read the
 * dictionary for every lookup, as their callers expect, where the index has everything in
 * memory.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "bench_ratio.h"
#include "datafiles/dictionary_writers.h"
#include "jis_codes.h"
#include "word_dictionaries.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kWords = 100000;
constexpr int kPostcodeRecords = 120000;
constexpr int kQueries = 1000;

// A deterministic stream of numbers.
struct Lcg {
    uint32_t state;
    uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
};

// The i-th of the 2,965 first-level kanji (rows 16 to 47 of the JIS table).
void putKanji(std::string &s, uint32_t i) {
    i %= 2965;
    const uint32_t row = 16 + i / 94, cell = 1 + i % 94;
    const uint16_t code =
        wqdic::eucToSjisCode(static_cast<uint16_t>(((row + 0xA0) << 8) | (cell + 0xA0)));
    s.push_back(static_cast<char>(code >> 8));
    s.push_back(static_cast<char>(code & 0xFF));
}

struct Entry {
    std::string word;
    char category;
    int32_t parent, own;
};

struct Fixture {
    std::string folder;
    std::vector<Entry> entries;  // sorted by word for the index
    std::vector<std::string> queries;
    std::vector<std::pair<int32_t, int32_t>> postcodes;  // sorted by key
    std::vector<int32_t> keys;
    wqdic::DicFile words, zip;
    std::vector<uint8_t> buffer = std::vector<uint8_t>(wqdic::kSelectLimits.bufferSize);
    uint8_t categories[wqdic::kCategoryCount];
    wqdic::Reader reader{};
};

Fixture g;

bool makeDictionaries() {
    char pattern[] = "/tmp/vq3-bench-fieldselect-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return false;
    g.folder = pattern;
    Lcg lcg{12345};
    std::vector<datafiles::DictionaryRecord> records;
    for (int i = 0; i < kWords; ++i) {
        Entry e;
        // First characters from 1,500 kanji, then one to four more.
        putKanji(e.word, lcg.next() % 1500);
        const int more = 1 + static_cast<int>(lcg.next() % 4);
        for (int k = 0; k < more; ++k) putKanji(e.word, lcg.next());
        e.category = static_cast<char>("0123ABC"[lcg.next() % 7]);
        e.parent = e.category == '1'   ? static_cast<int32_t>(lcg.next() % 47)
                   : e.category == '2' ? static_cast<int32_t>(lcg.next() % 30000)
                                       : 0;
        e.own = e.category == '0'   ? static_cast<int32_t>(lcg.next() % 200)
                : e.category == '1' ? static_cast<int32_t>(lcg.next() % 30000)
                : e.category == '2' ? static_cast<int32_t>(lcg.next())
                                    : 0;
        records.push_back({Bytes(e.word.begin(), e.word.end()),
                           datafiles::wordPayload(e.category, e.parent, e.own)});
        g.entries.push_back(e);
    }
    std::string error;
    const auto bytes = datafiles::writeWordDictionary(records, {wqdic::Layout::Long}, &error);
    if (!bytes || !datafiles::writeDataFile(g.folder + "/words.dic", *bytes)) {
        std::fprintf(stderr, "words.dic: %s\n", error.c_str());
        return false;
    }
    // The index keeps the file's order of records within one word.
    std::stable_sort(g.entries.begin(), g.entries.end(),
                     [](const Entry &a, const Entry &b) { return a.word < b.word; });
    // Queries: half existing words with a tail, half random text.
    for (int i = 0; i < kQueries; ++i) {
        std::string q;
        if (i % 2 == 0) {
            q = g.entries[lcg.next() % kWords].word;
        } else {
            putKanji(q, lcg.next() % 1500);
        }
        for (int k = 0; k < 3; ++k) putKanji(q, lcg.next());
        g.queries.push_back(q);
    }

    std::vector<datafiles::PostcodeRecord> zip;
    for (int i = 0; i < kPostcodeRecords; ++i) {
        const int32_t key = static_cast<int32_t>(lcg.next() % 60000);
        const int32_t cls = 1 + static_cast<int32_t>(lcg.next() % 3);
        const int32_t digits = cls == 1 ? 1000 : cls == 2 ? 100000 : 10000000;
        zip.push_back({key, cls * 100000000 + static_cast<int32_t>(lcg.next() % digits)});
    }
    const Bytes zipBytes = datafiles::writePostcodeDictionary(zip);
    if (!datafiles::writeDataFile(g.folder + "/zip.dic", zipBytes)) return false;
    std::stable_sort(zip.begin(), zip.end(), [](auto &a, auto &b) { return a.key < b.key; });
    for (const auto &r : zip) g.postcodes.push_back({r.key, r.value});
    for (int i = 0; i < kQueries; ++i) g.keys.push_back(static_cast<int32_t>(lcg.next() % 61000));

    std::memset(g.categories, 1, sizeof g.categories);
    g.reader = wqdic::Reader{
        wqdic::kSelectLimits, g.buffer.data(), g.categories, wqdic::kCategoryCount, 0, nullptr};
    return wqdic::openDicFile(g.words, (g.folder + "/words.dic").c_str()) &&
           wqdic::openDicFile(g.zip, (g.folder + "/zip.dic").c_str());
}

// ---- The in-memory index ----

using Match = std::tuple<int, char, int32_t, int32_t>;  // len, category, parent, own

// Every indexed word that begins the query, shortest first; at most 300.
void indexWords(const std::string &query, std::vector<Match> &out) {
    out.clear();
    const size_t limit = std::min<size_t>(query.size(), wqdic::kMaxWordQuery);
    for (size_t len = 2; len <= limit && out.size() < 300; len += 2) {
        const std::string prefix = query.substr(0, len);
        auto first =
            std::lower_bound(g.entries.begin(), g.entries.end(), prefix,
                             [](const Entry &e, const std::string &p) { return e.word < p; });
        for (auto it = first; it != g.entries.end() && it->word == prefix && out.size() < 300;
             ++it) {
            out.emplace_back(static_cast<int>(len), it->category, it->parent, it->own);
        }
    }
}

void fileWords(const std::string &query, std::vector<wqdic::WORD_MATCH> &matches,
               std::vector<Match> *out) {
    const int n = wqdic::lookupWords(g.reader, {nullptr, nullptr, &g.words}, query.c_str(),
                                     matches.data(), 0);
    if (out == nullptr) return;
    out->clear();
    for (int i = 0; i < n; ++i) {
        out->emplace_back(matches[i].len, matches[i].category, matches[i].parent, matches[i].own);
    }
}

// The postcodes of a key as texts, the found one first as the file lookup gives them.
int indexPostcodes(int32_t key, char *out) {
    // The same halving as the file's search, then the neighbours.
    int64_t low = 0, high = static_cast<int64_t>(g.postcodes.size()) - 1, found = -1;
    while (low <= high) {
        const int64_t mid = (low + high) / 2;
        if (g.postcodes[mid].first == key) {
            found = mid;
            break;
        }
        if (g.postcodes[mid].first < key)
            low = mid + 1;
        else
            high = mid - 1;
    }
    if (found < 0 || g.postcodes[found].second <= 0) return 0;
    std::vector<int32_t> values{g.postcodes[found].second};
    for (int64_t i = found - 1; i >= 0 && values.size() < 10 && g.postcodes[i].first == key; --i) {
        values.push_back(g.postcodes[i].second);
    }
    for (size_t i = found + 1;
         i < g.postcodes.size() && values.size() < 10 && g.postcodes[i].first == key; ++i) {
        values.push_back(g.postcodes[i].second);
    }
    for (size_t i = 0; i < values.size(); ++i) {
        const int cls = values[i] / 100000000;
        int number = values[i] % 100000000;
        const int digits = cls == 1 ? 3 : cls == 2 ? 5 : 7;
        char *text = out + 40 * i;
        std::memset(text, 0, 40);
        for (int d = digits - 1; d >= 0; --d, number /= 10) {
            text[2 * d] = static_cast<char>(0x82);
            text[2 * d + 1] = static_cast<char>(0x4F + number % 10);
        }
    }
    return static_cast<int>(values.size());
}

bool sameResults() {
    std::vector<wqdic::WORD_MATCH> matches(300);
    std::vector<Match> a, b;
    size_t total = 0;
    for (const std::string &q : g.queries) {
        fileWords(q, matches, &a);
        indexWords(q, b);
        // The file gives a word's records in the order they were written, the index by length.
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        if (a != b) {
            std::fprintf(stderr, "lookupWords and the index differ\n");
            return false;
        }
        total += a.size();
    }
    char x[400], y[400];
    int codes = 0;
    for (int32_t key : g.keys) {
        const int n = wqdic::lookupPostcodes(g.reader, g.zip, key, x);
        if (n != indexPostcodes(key, y) || std::memcmp(x, y, 40 * std::max(n, 0)) != 0) {
            std::fprintf(stderr, "lookupPostcodes and the index differ for key %d\n", key);
            return false;
        }
        codes += n;
    }
    std::printf("words: %zu matches for %d queries; postcodes: %d for %d keys\n", total, kQueries,
                codes, kQueries);
    return true;
}

void LookupWords(benchmark::State &state) {
    std::vector<wqdic::WORD_MATCH> matches(300);
    for (auto _ : state) {
        for (const std::string &q : g.queries) fileWords(q, matches, nullptr);
        benchmark::DoNotOptimize(matches.data());
    }
}

void IndexWords(benchmark::State &state) {
    std::vector<Match> out;
    out.reserve(300);
    for (auto _ : state) {
        for (const std::string &q : g.queries) indexWords(q, out);
        benchmark::DoNotOptimize(out.data());
    }
}

void LookupPostcodes(benchmark::State &state) {
    char out[400];
    for (auto _ : state) {
        for (int32_t key : g.keys)
            benchmark::DoNotOptimize(wqdic::lookupPostcodes(g.reader, g.zip, key, out));
    }
}

void IndexPostcodes(benchmark::State &state) {
    char out[400];
    for (auto _ : state) {
        for (int32_t key : g.keys) benchmark::DoNotOptimize(indexPostcodes(key, out));
    }
}

}  // namespace

BENCHMARK(LookupWords)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(IndexWords)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(LookupPostcodes)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(IndexPostcodes)->Unit(benchmark::kMillisecond)->Repetitions(5);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    const bool made = makeDictionaries();
    const bool same = made && sameResults();
    int status = 1;
    if (same) {
        vqbench::RatioReporter reporter;  // the ratios take the median of the repetitions
        benchmark::RunSpecifiedBenchmarks(&reporter);
        std::printf("\n");
        reporter.printRatio("lookupWords / in-memory index", "LookupWords", "IndexWords",
                            "1,000 queries; the file is read for every lookup");
        reporter.printRatio("lookupPostcodes / in-memory index", "LookupPostcodes",
                            "IndexPostcodes",
                            "1,000 keys; a read per probe until the range fits the buffer");
        status = 0;
    }
    wqdic::closeDicFile(g.words);
    wqdic::closeDicFile(g.zip);
    if (!g.folder.empty()) std::filesystem::remove_all(g.folder);
    benchmark::Shutdown();
    return status;
}
