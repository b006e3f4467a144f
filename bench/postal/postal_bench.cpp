/*
 * postal_bench.cpp: matchCityWordInDic at every start character of a recognised 30-character
 * line against a writer-made "tesq_toshi_b.dic" of 1,900 municipalities, beside an in-memory
 * trie of the same names walked by the same rules (written here). The check compares the city
 * code and length found at every start; the report gives the time per line and the ratio.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "datafiles/dictionary_writers.h"
#include "datafiles/postal_writers.h"
#include "described_cards.h"
#include "enomen.h"
#include "enomen_correct.h"
#include "enomen_kinds.h"
#include "correction/postal_stage.h"
#include "correction/correction_stage.h"

namespace {

// The in-memory trie: nodes of entries (code, city code, child node or -1).
struct TrieEntry {
    uint16_t code;
    // Stays 0 on an entry where no name ends; peerLevel scores only entries with a nonzero code.
    uint16_t cityCode;
    // Index into the Trie, not a pointer, so it stays valid while the outer vector grows.
    int child;
};
using Trie = std::vector<std::vector<TrieEntry>>;

// The default value, code 0 and length 0, means no match. Both matchers must return exactly that
// on a miss, because prepare() compares whole results with ==.
struct Result {
    uint16_t cityCode = 0;
    int length = 0;
    bool operator==(const Result &) const = default;
};

// Shared by prepare(), both benchmarks and main(). The starts point into the card's own character
// list, so they are usable only while the card lives.
struct Globals {
    std::string folder;
    FILE *tree = nullptr;
    Trie trie;
    std::unique_ptr<vqtest::DescribedCard> card;
    std::vector<RECG *> starts;
} g;

// 1,900 names of three codes: a first and a second kanji and a municipality suffix.
std::vector<datafiles::CityTreeName> names() {
    const auto firsts =
        datafiles::sjisCodes("山川田中大小上下東西南北本新高長石松竹林森岡島井木水").value();
    const auto seconds = datafiles::sjisCodes("野原沢村崎口浜橋谷根宮城平尾瀬江").value();
    const auto suffixes = datafiles::sjisCodes("市町村区").value();
    std::vector<datafiles::CityTreeName> out;
    for (uint16_t a : firsts) {
        for (uint16_t b : seconds) {
            for (uint16_t c : suffixes) {
                if (out.size() == 1900) return out;
                const int i = static_cast<int>(out.size());
                // The thousands run through 1 to 47 and the rest counts the rounds: i = 100 gives
                // 7 * 1000 + 3 = 7003. Codes are therefore distinct, fit 16 bits and are never 0,
                // the trie's mark for no name.
                out.push_back({{a, b, c}, static_cast<uint16_t>((i % 47 + 1) * 1000 + i / 47 + 1)});
            }
        }
    }
    return out;
}

// Needs the root node 0 to exist already. Names with a common beginning share nodes, and entries
// keep their order of insertion, which decides ties in peerLevel.
void insert(Trie *trie, const datafiles::CityTreeName &name) {
    int node = 0;
    for (size_t i = 0; i < name.name.size(); ++i) {
        TrieEntry *found = nullptr;
        for (TrieEntry &e : (*trie)[node]) {
            if (e.code == name.name[i]) found = &e;
        }
        if (found == nullptr) {
            (*trie)[node].push_back({name.name[i], 0, -1});
            // The pointer is taken after push_back, which may have moved the node's entries.
            found = &(*trie)[node].back();
        }
        if (i + 1 == name.name.size()) {
            found->cityCode = name.cityCode;
        } else {
            if (found->child < 0) {
                found->child = static_cast<int>(trie->size());
                trie->emplace_back();
                // emplace_back may move the node vectors; the entry is found again.
                for (TrieEntry &e : (*trie)[node]) {
                    if (e.code == name.name[i]) found = &e;
                }
            }
            node = found->child;
        }
    }
}

// A place in the card with the list heads that stepToNextChar needs. It is passed by value, so a
// branch can advance without disturbing its siblings.
struct Pos {
    FLD *list, *fld;
    LINE_FLD *lineHead, *line;
    RECG *recgHead, *recg;
    int next() { return stepToNextChar(list, &fld, &lineHead, &line, &recgHead, &recg); }
};

struct State {
    double score = 0;
    int tried = 0, matched = 0, dist = 0;
};

struct Best {
    State s;
    uint16_t cityCode = 0;
};

// One level of the city-tree walk over the trie, by the matcher's rules.
int peerLevel(const Trie &trie, int node, Pos at, int depth, const State &parent, Best *best) {
    int level = 0;
    for (const TrieEntry &e : trie[node]) {
        State s = parent;
        int16_t dist = 0;
        const int found = findCandCode(at.recg, e.code, &dist);
        int n = 1;
        if (found > 0) {
            s.dist += dist;
            ++s.tried;
            ++s.matched;
            n = found;
        } else {
            // A wrong character is tolerated and its branch still followed, but two misses at the
            // start end it; otherwise nearly the whole trie would be walked from every start.
            if (depth == 2 && parent.matched == 0) continue;
            ++s.tried;
        }
        s.score = static_cast<double>(s.matched) / depth;
        // With >= on both counts, the later of two equal names wins, so the order of entries
        // matters to the result.
        if (e.cityCode != 0 && s.score >= best->s.score && s.matched >= best->s.matched) {
            best->s = s;
            best->cityCode = e.cityCode;
        }
        if (e.child < 0) continue;
        Pos next = at;
        // A hit may ask for several steps (n = found). Stepping stops early at a jump greater than
        // 1 or at a character whose kind is already determined.
        for (int k = 0; k < n; ++k) {
            const int step = next.next();
            // Nothing follows, so the whole level ends here, including siblings not yet tried.
            if (step == 0) return level;
            if (step > level) level = step;
            if (step > 1 || kindByte(next.recg) != KIND_UNDETERMINED) break;
        }
        // The walk goes deeper only onto an undetermined character reached without a larger jump;
        // otherwise the remaining siblings are dropped too.
        if (level > 1 || kindByte(next.recg) != KIND_UNDETERMINED) break;
        peerLevel(trie, e.child, next, depth + 1, s, best);
    }
    return level;
}

Result peerMatch(RECG *recg) {
    Pos at{g.card->fields(), nullptr, nullptr, nullptr, nullptr, recg};
    if (findRecgOwner(at.list, recg, &at.fld, &at.line) != 1) return {};
    at.lineHead = at.fld->Lp;
    at.recgHead = at.line->Rrp;
    Best best;
    peerLevel(g.trie, 0, at, 1, State{}, &best);
    // For a three-code name, two hits give 2 / 3 = 0.67 and are rejected, so all three must match.
    // The length returned is then 3, one tried character per level.
    if (best.cityCode == 0 || best.s.score < 0.8) return {};
    return {best.cityCode, best.s.tried};
}

Result fileMatch(RECG *recg) {
    uint16_t *codes = nullptr;
    Result r;
    int16_t dist = 0;
    matchCityWordInDic(g.card->fields(), recg, g.tree, 0, &codes, &r.cityCode, &dist, &r.length);
    // The matcher hands over the code array through the pointer, and it is released here on every
    // call.
    std::free(codes);
    // Brings a miss to the same form as peerMatch's empty result.
    if (r.length == 0) r.cityCode = 0;
    return r;
}

// A recognised line of 30 characters: names, some with a second candidate or a misread
// character, between unrelated characters.
std::string line() {
    // Six runs spell names that names() makes: 山野市, 川原町, 大沢村, 森瀬市, 本江町 and 高尾区. 田中区 looks like one
    // but is not, since 中 is not among the second characters.
    const char *chars[] = {"〒:100", "山:100", "野:120 野:300", "市:100", "の:100", "川:100",
                           "原:150", "町:100", "、:100",        "大:100", "沢:100", "村:100",
                           "田:100", "中:100", "区:110",        "１:100", "２:100", "東:100",
                           "宮:100", "Ｘ:100", "森:100",        "瀬:100", "市:100", "本:100",
                           "江:100", "町:100", "高:100",        "尾:100", "区:100", "林:100"};
    std::string out = "card 2000 100\nfield 0 0 1999 99\nline 0 0 1999 29\n";
    int x = 0;
    for (const char *c : chars) {
        out +=
            "char " + std::to_string(x) + " 0 " + std::to_string(x + 19) + " 29 " + c + " kind=7\n";
        x += 24;
    }
    return out;
}

bool prepare() {
    g.folder = (std::filesystem::temp_directory_path() / "vq3_bench_postal").string();
    std::filesystem::create_directories(g.folder);
    const auto all = names();
    const auto bytes = datafiles::writeCityTree(all, 47, nullptr);
    const std::string path = g.folder + "/tesq_toshi_b.dic";
    if (!bytes || !datafiles::writeDataFile(path, *bytes)) return false;
    g.tree = std::fopen(path.c_str(), "rb");
    g.trie.assign(1, {});
    for (const auto &n : all) insert(&g.trie, n);
    initNodePools();
    g.card = std::make_unique<vqtest::DescribedCard>(line());
    if (!g.card->ok() || g.tree == nullptr) {
        std::fprintf(stderr, "bench: %s\n", g.card->error().c_str());
        return false;
    }
    RECG *head = g.card->fields()->Np->Lp->Np->Rrp;
    // The list is a ring: the walk begins after the head and ends on returning to it, so the head
    // itself is not a start.
    for (RECG *r = head->Np; r != head; r = r->Np) g.starts.push_back(r);
    int found = 0;
    for (RECG *r : g.starts) {
        const Result file = fileMatch(r);
        if (!(file == peerMatch(r))) {
            std::fprintf(stderr, "bench: the file and the trie disagree\n");
            return false;
        }
        found += file.length > 0;
    }
    std::printf("%zu starts, %d names found\n", g.starts.size(), found);
    // Two matchers that both find nothing would also agree, so a minimum number of finds is
    // required.
    return found >= 4;
}

void CityTreeFile(benchmark::State &state) {
    for (auto _ : state) {
        // One iteration covers all starts, so the reported time is per line, not per lookup.
        for (RECG *r : g.starts) benchmark::DoNotOptimize(fileMatch(r));
    }
}

void CityTreeInMemory(benchmark::State &state) {
    for (auto _ : state) {
        for (RECG *r : g.starts) benchmark::DoNotOptimize(peerMatch(r));
    }
}

}  // namespace

BENCHMARK(CityTreeFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(CityTreeInMemory)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
    vqbench::initialize(&argc, argv);
    // Remains 1 when prepare() fails; the benchmarks are then skipped, but the cleanup below still
    // runs.
    int status = 1;
    if (prepare()) {
        vqbench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        std::printf("\n");
        reporter.printRatio("matchCityWordInDic / in-memory trie", "CityTreeFile",
                            "CityTreeInMemory",
                            "time per 30-character line, every start; the file is read node by "
                            "node");
        status = 0;
    }
    // The card goes before the node pools, the reverse of the order in prepare().
    g.card.reset();
    freeAllNodePools();
    if (g.tree != nullptr) std::fclose(g.tree);
    // Removes the whole folder, after the tree file in it has been closed.
    if (!g.folder.empty()) std::filesystem::remove_all(g.folder);
    benchmark::Shutdown();
    return status;
}
