/*
 * ocr_bench.cpp: the whole recognition road on fixed card sets of every variant, beside
 * Tesseract.
 *
 *   Sets        CardSet, kSets, makeSet (vq3-makecard's card-set code at seed 80)
 *   Ours        readCard, Ours (initOCR once; per card doOCR and every item of its truth)
 *   Tesseract   tesseractPage, TesseractCards (jpn for Japanese cards, eng for Latin ones,
 *               chi_sim and chi_tra for the Chinese sets, kor for the Korean ones)
 *   Processes   processRun: one card in a process of its own (the start, the card, the end), for
 *               ours and Tesseract, with the process's CPU time and peak memory
 *   Report      main: per set the seconds per card, the share of items read verbatim and the
 *               share found anywhere in the card's items (vq3-ocr score's measures, its misses
 *               by cause), Tesseract's share of item texts found in its page text (timed on the
 *               in-sample set only); the in-sample set's time against Tesseract's
 *
 * The sets, held out first: all three held out (words, wide layouts, fonts), the three
 * conditions (camera, scan300, degraded) on such cards, held-out words, wide layouts and
 * held-out fonts alone, and last the in-sample set (the data's own words, today's layouts, the
 * training fonts); Japanese and Latin cards in turn. Then the Chinese sets (language 3, from the
 * data folder's "_CHN" sibling): clean simplified cards in the SC faces and the same cards in
 * traditional characters and the TC faces, both in-sample (the GB set learns from those faces),
 * each timed beside Tesseract's chi_sim or chi_tra on the same images; before them a simplified
 * set from the list's held-out words (names, companies, places no dictionary learned). Then the
 * Korean sets (language 4, from the "_KRN" sibling): all held out (held-out words, wide layouts,
 * Baekmuk's faces), held-out words alone, and the in-sample set (clean horizontal cards in the
 * KR faces the Korean set learns from), each timed beside Tesseract's kor on the same images.
 * VQ_OCR_DATA names another data folder (else the full profile's when the whole-set test made
 * it, else the ci one), VQ_OCR_CARDS the number of cards a set (20). One iteration reads every
 * card of a set on one thread with the tool's defaults (orientation and skew detected, the
 * resolution of the file). The check before timing scores the set once: every card scored, the
 * shares and causes consistent (verbatim <= found <= expected, the causes summing to the
 * misses), and Tesseract gives text for every card.
 * Tesseract runs with OMP_THREAD_LIMIT=1 (set by the program), so that both sides use one
 * thread; the CPU times are the process's (every thread). Before anything is loaded, the
 * first VQ_OCR_PROCESS_CARDS cards of the in-sample set (4) are each read in a process of its
 * own, by ours and by Tesseract, and the start alone too: the medians of wall time, CPU time
 * and peak memory (the child's maximum resident set, which includes the few megabytes of the
 * bench program it was forked from).
 */
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "card_score.h"
#include "card_set.h"
#include "engine_lines.h"
#include "item_printer.h"
#include "ocrfront14.h"
#include "vktimgio.h"

#ifdef VQ_BENCH_TESSERACT
#include <tesseract/baseapi.h>
#endif

namespace {

namespace fs = std::filesystem;

struct CardSet {
    const char *name;
    makecard::CardStyle style;
    makecard::Condition condition;
    std::string folder;
    vq3ocr::CardScore score;
    int tesseractFound = 0;
    int language = 0; /* 0: Japanese and Latin cards in turn; 3: Chinese cards; 4: Korean */
    makecard::ChineseScript script = makecard::ChineseScript::Simplified;
};

/* Held-out sets first; the in-sample set, the one Tesseract is timed on, last. */
std::vector<CardSet> g_sets = {
    {"all held out", {true, true, true}, makecard::Condition::None, {}, {}, 0},
    {"held out, camera", {true, true, true}, makecard::Condition::Camera, {}, {}, 0},
    {"held out, scan300", {true, true, true}, makecard::Condition::Scan300, {}, {}, 0},
    {"held out, degraded", {true, true, true}, makecard::Condition::Degraded, {}, {}, 0},
    {"held-out words", {true, false, false}, makecard::Condition::None, {}, {}, 0},
    {"wide layouts", {false, true, false}, makecard::Condition::None, {}, {}, 0},
    {"held-out fonts", {false, false, true}, makecard::Condition::None, {}, {}, 0},
    {"in-sample", {false, false, false}, makecard::Condition::None, {}, {}, 0},
};
/* The Chinese sets: held-out words first (the list's held-out part, simplified), then the
 * in-sample simplified and traditional sets. */
std::vector<CardSet> g_chineseSets = {
    {"chinese held-out words", {true, false, false}, makecard::Condition::None, {}, {}, 0, 3,
     makecard::ChineseScript::Simplified},
    {"chinese simplified", {}, makecard::Condition::None, {}, {}, 0, 3,
     makecard::ChineseScript::Simplified},
    {"chinese traditional", {}, makecard::Condition::None, {}, {}, 0, 3,
     makecard::ChineseScript::Traditional},
};

/* The Korean sets: all held out (the held-out part of the word lists, wide layouts, Baekmuk's
 * faces), held-out words alone, then the in-sample set (clean, upright, horizontal cards in the
 * KR faces the Korean set learns from). */
std::vector<CardSet> g_koreanSets = {
    {"korean all held out", {true, true, true}, makecard::Condition::None, {}, {}, 0, 4},
    {"korean held-out words", {true, false, false}, makecard::Condition::None, {}, {}, 0, 4},
    {"korean in-sample", {}, makecard::Condition::None, {}, {}, 0, 4},
};

std::string g_data;
int g_cards = 20;

std::string dataFolder() {
    if (const char *given = std::getenv("VQ_OCR_DATA")) return given;
    return fs::exists(std::string(VQ_DICGEN_FULL) + "/samples.txt") ? VQ_DICGEN_FULL : VQ_DICGEN_CI;
}

bool makeSet(CardSet &set, const std::string &scratch) {
    makecard::SetOptions o;
    set.folder = scratch + "/" + set.name;
    o.outDir = set.folder;
    o.dataDir = set.language == 3   ? g_data + "_CHN"
                : set.language == 4 ? g_data + "_KRN"
                                    : g_data;
    o.language = set.language;
    o.script = set.script;
    o.count = g_cards;
    o.seed = 80;
    o.style = set.style;
    o.condition = set.condition;
    return makecard::writeCardSet(o) == 0;
}

/* The card images of a set with their language, in name order. */
std::vector<std::pair<std::string, int>> cardImages(const CardSet &set) {
    std::vector<std::pair<std::string, int>> out;
    for (int i = 1; i <= g_cards; ++i) {
        char stem[32];
        std::snprintf(stem, sizeof stem, "/card-%03d", i);
        const std::string png = set.folder + stem + ".png", jpg = set.folder + stem + ".jpg";
        out.push_back({fs::exists(png) ? png : jpg,
                       set.language != 0 ? set.language : i % 2 == 1 ? 1 : 2});
    }
    return out;
}

/* One card as vq3-ocr reads it: the file's resolution, doOCR, every item. */
int readCard(const std::string &image, int language) {
    std::string why;
    setOCRlang(language);
    setOCRResolution(vq3ocr::imageResolution(image, &why));
    const int code = doOCR(image.c_str());
    int length = 0;
    for (const vq3ocr::ItemName &n : vq3ocr::itemNames()) getOCRResult(n.number, nullptr, &length);
    return code;
}

/* The check: the set scored once, its counts consistent. */
std::string scoreSet(CardSet &set) {
    set.score = vq3ocr::scoreCards(set.folder, {false, false, &vq3ocr::engineLines});
    const vq3ocr::CardScore &s = set.score;
    if (!s.error.empty()) return s.error;
    if (s.cards != g_cards) return "scored " + std::to_string(s.cards) + " cards";
    const std::vector<const vq3ocr::ItemScore *> parts =
        set.language == 3   ? std::vector<const vq3ocr::ItemScore *>{&s.overall, &s.chinese}
        : set.language == 4 ? std::vector<const vq3ocr::ItemScore *>{&s.overall, &s.korean}
                            : std::vector<const vq3ocr::ItemScore *>{&s.overall, &s.japanese,
                                                                     &s.latin};
    for (const vq3ocr::ItemScore *i : parts) {
        int causes = 0;
        for (int c : i->causes) causes += c;
        if (i->verbatim > i->found || i->found > i->expected || i->expected == 0 ||
            causes != i->expected - i->verbatim) {
            return "inconsistent counts";
        }
    }
    return "";
}

void Ours(benchmark::State &state, CardSet *set) {
    if (!vqbench::checkOnce(state, std::string("ours ") + set->name,
                            [set] { return scoreSet(*set); })) {
        return;
    }
    const auto images = cardImages(*set);
    for (auto _ : state) {
        for (const auto &[image, language] : images) {
            benchmark::DoNotOptimize(readCard(image, language));
        }
    }
}

#ifdef VQ_BENCH_TESSERACT
tesseract::TessBaseAPI g_japanese, g_english, g_simplified, g_traditional, g_korean;
bool g_tesseractStarted = false, g_tesseractChinese = false, g_tesseractKorean = false;

/* Tesseract's data for a card: jpn, eng, chi_sim, chi_tra or kor. */
const char *tesseractData(int language, makecard::ChineseScript script) {
    if (language == 4) return "kor";
    if (language == 3) {
        return script == makecard::ChineseScript::Traditional ? "chi_tra" : "chi_sim";
    }
    return language == 1 ? "jpn" : "eng";
}
tesseract::TessBaseAPI &tesseractApi(int language, makecard::ChineseScript script) {
    if (language == 4) return g_korean;
    if (language == 3) {
        return script == makecard::ChineseScript::Traditional ? g_traditional : g_simplified;
    }
    return language == 1 ? g_japanese : g_english;
}

/* The page text of one card: the file loaded as grey by the image library, then read. */
std::string tesseractPage(const std::string &image, tesseract::TessBaseAPI &api) {
    CPict page;
    InitCPictInfo(&page);
    std::string path = image;
    page.filename = path.data();
    const int16_t status = LoadImageFileProc(&page, 1, 0);
    page.filename = nullptr;
    std::string text;
    if (status == VI_OK && page.depth == 8) {
        api.SetImage(page.data, page.width, page.height, 1, page.cje);
        api.SetSourceResolution(page.xres >= 300 && page.xres <= 1200 ? page.xres : 600);
        if (char *utf8 = api.GetUTF8Text()) {
            text = utf8;
            delete[] utf8;
        }
    }
    ClearCPictInfo(&page);
    return text;
}

/* Tesseract's share: the truth texts found in its page text (both folded alike). */
std::string tesseractSet(CardSet &set) {
    if (!g_tesseractStarted) return "Tesseract's jpn or eng data is not installed";
    if (set.language == 3 && !g_tesseractChinese) {
        return "Tesseract's chi_sim or chi_tra data is not installed";
    }
    if (set.language == 4 && !g_tesseractKorean) return "Tesseract's kor data is not installed";
    for (const auto &[image, language] : cardImages(set)) {
        const std::string page =
            vq3ocr::foldText(tesseractPage(image, tesseractApi(language, set.script)));
        if (page.empty()) return image + ": Tesseract read nothing";
        fs::path truth = image;
        truth.replace_extension(".truth");
        FILE *file = std::fopen(truth.c_str(), "r");
        if (file == nullptr) return truth.string() + ": cannot be read";
        char line[1024];
        bool first = true;
        while (std::fgets(line, sizeof line, file) != nullptr) {
            std::string text = line;
            while (!text.empty() && text.back() == '\n') text.pop_back();
            const size_t tab = text.find('\t');
            if (first || text.empty() || text[0] == '#' || tab == std::string::npos) {
                first = false;
                continue;
            }
            const std::string wanted = vq3ocr::foldText(text.substr(tab + 1));
            if (page.find(wanted) != std::string::npos) ++set.tesseractFound;
        }
        std::fclose(file);
    }
    return "";
}

void TesseractCards(benchmark::State &state, CardSet *set) {
    if (!vqbench::checkOnce(state, std::string("tesseract ") + set->name,
                            [set] { return tesseractSet(*set); })) {
        return;
    }
    const auto images = cardImages(*set);
    for (auto _ : state) {
        for (const auto &[image, language] : images) {
            benchmark::DoNotOptimize(tesseractPage(image, tesseractApi(language, set->script)));
        }
    }
}
#endif

/* What a process of its own cost: wall and CPU seconds, peak resident megabytes. */
struct ProcessCost {
    double wall = 0, cpu = 0, peakMb = 0;
    bool ok = false;
};

/* Runs work in a forked child that exits with its result (0 for success) and measures the
 * child. */
template <class Work>
ProcessCost processRun(Work work) {
    ProcessCost cost;
    std::fflush(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) return cost;
    if (child == 0) _exit(work());
    int status = 0;
    struct rusage usage {};
    if (wait4(child, &status, 0, &usage) != child) return cost;
    cost.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cost.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    cost.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    cost.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return cost;
}

/* The median of each measure over the runs; ok when every run succeeded. */
ProcessCost medianCost(std::vector<ProcessCost> runs) {
    ProcessCost m;
    if (runs.empty()) return m;
    m.ok = std::all_of(runs.begin(), runs.end(), [](const ProcessCost &c) { return c.ok; });
    auto median = [&runs](double ProcessCost::*field) {
        std::vector<double> v;
        for (const ProcessCost &c : runs) v.push_back(c.*field);
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 != 0 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    };
    m.wall = median(&ProcessCost::wall);
    m.cpu = median(&ProcessCost::cpu);
    m.peakMb = median(&ProcessCost::peakMb);
    return m;
}

struct ProcessRow {
    const char *name;
    ProcessCost cost;
};

/* Ours and Tesseract in processes of their own: the start alone, and the start with one card
 * of the in-sample set, for each of the first count cards. */
std::vector<ProcessRow> processRows(int count) {
    const auto images = cardImages(g_sets.back());
    const size_t n = std::min(images.size(), static_cast<size_t>(count));
    std::vector<ProcessCost> start, card;
    for (size_t i = 0; i < n; ++i) {
        start.push_back(processRun([] {
            const int code = initOCR(g_data.c_str(), nullptr);
            postOCR();
            return code == 0 ? 0 : 1;
        }));
        const auto &[image, language] = images[i];
        card.push_back(processRun([&image = image, language = language] {
            if (initOCR(g_data.c_str(), nullptr) != 0) return 1;
            setOCRAutoRotate(1);
            setOCRSkew(1);
            readCard(image, language);
            postOCR();
            return 0;
        }));
    }
    std::vector<ProcessRow> rows = {{"ours: start", medianCost(start)},
                                    {"ours: start and one card", medianCost(card)}};
#ifdef VQ_BENCH_TESSERACT
    start.clear();
    card.clear();
    for (size_t i = 0; i < n; ++i) {
        const auto &[image, language] = images[i];
        const char *data = tesseractData(language, makecard::ChineseScript::Simplified);
        start.push_back(processRun([data] {
            tesseract::TessBaseAPI api;
            const int code = api.Init(nullptr, data);
            api.End();
            return code == 0 ? 0 : 1;
        }));
        card.push_back(processRun([&image = image, language = language] {
            tesseract::TessBaseAPI &api =
                tesseractApi(language, makecard::ChineseScript::Simplified);
            if (api.Init(nullptr, tesseractData(language, makecard::ChineseScript::Simplified)) !=
                0) {
                return 1;
            }
            g_tesseractStarted = true;
            const bool read = !tesseractPage(image, api).empty();
            api.End();
            return read ? 0 : 1;
        }));
    }
    rows.push_back({"Tesseract: start", medianCost(start)});
    rows.push_back({"Tesseract: start and one card", medianCost(card)});
#endif
    return rows;
}

void printProcessRows(const std::vector<ProcessRow> &rows, int count) {
    std::printf("\none process per card (the first %d in-sample cards, medians):\n", count);
    std::printf("%-32s %8s %8s %8s\n", "", "wall s", "cpu s", "peak MB");
    for (const ProcessRow &row : rows) {
        if (!row.cost.ok) {
            std::printf("%-32s FAILED\n", row.name);
            continue;
        }
        std::printf("%-32s %8.3f %8.3f %8.1f\n", row.name, row.cost.wall, row.cost.cpu,
                    row.cost.peakMb);
    }
    if (rows.size() == 4 && rows[1].cost.ok && rows[3].cost.ok && rows[3].cost.cpu > 0) {
        std::printf("%-44s %5.2f x wall   cpu %5.2f x\n", "one card a process / Tesseract",
                    rows[1].cost.wall / rows[3].cost.wall, rows[1].cost.cpu / rows[3].cost.cpu);
    }
}

double share(int part, int whole) {
    return whole == 0 ? 0.0 : static_cast<double>(part) / whole;
}

void printTable(const vqbench::RatioReporter &reporter) {
    std::printf("\n%-20s %8s %9s %6s %6s %6s %6s   %-40s %10s\n", "set (cards)", "s/card",
                "verbatim", "found", "jp", "latin", "",
                "misses: not read / misread / wrong item / split", "Tesseract");
    std::vector<const CardSet *> sets;
    for (const CardSet &set : g_sets) sets.push_back(&set);
    for (const CardSet &set : g_chineseSets) sets.push_back(&set);
    for (const CardSet &set : g_koreanSets) sets.push_back(&set);
    for (const CardSet *one : sets) {
        const CardSet &set = *one;
        const vq3ocr::CardScore &s = set.score;
        const double seconds = reporter.median(std::string("Ours/") + set.name) / g_cards;
        char causes[64];
        std::snprintf(causes, sizeof causes, "%d / %d / %d / %d", s.overall.causes[0],
                      s.overall.causes[1], s.overall.causes[2], s.overall.causes[3]);
        std::printf("%-20s %8.3f %9.3f %6.3f %6.3f %6.3f %6s   %-40s", set.name, seconds,
                    share(s.overall.verbatim, s.overall.expected),
                    share(s.overall.found, s.overall.expected),
                    share(s.japanese.verbatim, s.japanese.expected),
                    share(s.latin.verbatim, s.latin.expected),
                    set.language == 4 ? "korean" : set.language == 3 ? "chn" : "", causes);
#ifdef VQ_BENCH_TESSERACT
        std::printf(" %10.3f", share(set.tesseractFound, s.overall.expected));
#endif
        std::printf("\n");
    }
    std::printf(
        "(verbatim: items read as the truth, folded; found: the truth's text in any item of the "
        "card; jp, latin: verbatim on the Japanese and Latin cards; chn, korean: the Chinese and "
        "Korean sets, whose cards are counted apart (verbatim is their share); "
        "Tesseract: the truth's text found in its page text)\n");
}

}  // namespace

int main(int argc, char **argv) {
    /* Tesseract's OpenMP threads would fight over the one core the bench is pinned to. */
    setenv("OMP_THREAD_LIMIT", "1", 1);
    vqbench::initialize(&argc, argv);
    g_data = dataFolder();
    if (const char *count = std::getenv("VQ_OCR_CARDS"); count != nullptr && std::atoi(count) > 0) {
        g_cards = std::atoi(count);
    }
    const std::string scratch =
        (fs::temp_directory_path() / ("vq3_bench_ocr_" + std::to_string(getpid()))).string();
    std::vector<CardSet *> allSets;
    for (CardSet &set : g_sets) allSets.push_back(&set);
    for (CardSet &set : g_chineseSets) allSets.push_back(&set);
    for (CardSet &set : g_koreanSets) allSets.push_back(&set);
    for (CardSet *one : allSets) {
        CardSet &set = *one;
        if (!makeSet(set, scratch)) {
            std::fprintf(stderr,
                         "no %s card set from %s (vq3-dicgen build writes its samples.txt; the "
                         "held-out faces come with scripts/install-deps)\n",
                         set.name, g_data.c_str());
            fs::remove_all(scratch);
            return 1;
        }
    }
    int processCards = 4;
    if (const char *count = std::getenv("VQ_OCR_PROCESS_CARDS"); count != nullptr) {
        processCards = std::max(0, std::atoi(count));
    }
    /* Before the parent loads anything, so that each child starts as small as it can. */
    const std::vector<ProcessRow> processes = processRows(processCards);
    if (initOCR(g_data.c_str(), nullptr) != 0) {
        std::fprintf(stderr, "initOCR failed on %s\n", g_data.c_str());
        return 1;
    }
    setOCRAutoRotate(1);
    setOCRSkew(1);
#ifdef VQ_BENCH_TESSERACT
    g_tesseractStarted =
        g_japanese.Init(nullptr, "jpn") == 0 && g_english.Init(nullptr, "eng") == 0;
    g_tesseractChinese =
        g_simplified.Init(nullptr, "chi_sim") == 0 && g_traditional.Init(nullptr, "chi_tra") == 0;
    g_tesseractKorean = g_korean.Init(nullptr, "kor") == 0;
#endif
    for (CardSet *set : allSets) {
        benchmark::RegisterBenchmark((std::string("Ours/") + set->name).c_str(), Ours, set)
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime()
            ->Iterations(1);
    }
#ifdef VQ_BENCH_TESSERACT
    /* Tesseract is timed on the in-sample set; on the others only its share is taken. */
    benchmark::RegisterBenchmark("Tesseract/in-sample", TesseractCards, &g_sets.back())
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->Iterations(1);
    std::vector<CardSet *> foreignSets;
    for (CardSet &set : g_chineseSets) foreignSets.push_back(&set);
    for (CardSet &set : g_koreanSets) foreignSets.push_back(&set);
    for (CardSet *one : foreignSets) {
        CardSet &set = *one;
        benchmark::RegisterBenchmark((std::string("Tesseract/") + set.name).c_str(),
                                     TesseractCards, &set)
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime()
            ->Iterations(1);
    }
#endif
    const std::time_t now = std::time(nullptr);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d", std::gmtime(&now));
    std::printf("%s; data folder: %s; %d cards a set at seed 80, Japanese and Latin in turn, "
                "then the Chinese and the Korean sets\n",
                date, g_data.c_str(), g_cards);
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
#ifdef VQ_BENCH_TESSERACT
    for (size_t i = 0; i + 1 < g_sets.size(); ++i) {
        if (const std::string why = tesseractSet(g_sets[i]); !why.empty()) {
            std::printf("Tesseract on %s: %s\n", g_sets[i].name, why.c_str());
        }
    }
#endif
    printTable(reporter);
    std::printf("\n");
    const double ours = reporter.median("Ours/in-sample") / g_cards;
    if (ours > 0) {
        std::printf("%-44s %8.3f s   cpu %.3f s   (target 0.150 s)\n",
                    "ours: seconds per in-sample card", ours,
                    reporter.medianCpu("Ours/in-sample") / g_cards);
    }
#ifdef VQ_BENCH_TESSERACT
    reporter.printRatio("one in-sample card end to end / Tesseract", "Ours/in-sample",
                        "Tesseract/in-sample", "the whole road against Tesseract's page reading");
    for (const std::vector<CardSet> *group : {&g_chineseSets, &g_koreanSets}) {
        for (const CardSet &set : *group) {
            const std::string name = set.name;
            std::printf("%-44s %8.3f s   Tesseract %s %.3f s\n",
                        ("ours: seconds per " + name + " card").c_str(),
                        reporter.median("Ours/" + name) / g_cards,
                        tesseractData(set.language, set.script),
                        reporter.median("Tesseract/" + name) / g_cards);
            const std::string what = "one " + name + " card end to end / Tesseract",
                              ours = "Ours/" + name, theirs = "Tesseract/" + name;
            reporter.printRatio(what.c_str(), ours.c_str(), theirs.c_str(),
                                set.language == 4
                                    ? "the Korean road against Tesseract's page reading"
                                    : "the Chinese road against Tesseract's page reading");
        }
    }
    g_japanese.End();
    g_english.End();
    g_simplified.End();
    g_traditional.End();
    g_korean.End();
#endif
    if (processCards > 0) printProcessRows(processes, processCards);
    postOCR();
    benchmark::Shutdown();
    fs::remove_all(scratch);
    return reporter.exitStatus();
}
