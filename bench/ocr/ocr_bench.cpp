/*
 * ocr_bench.cpp: one business card end to end through the front end, beside Tesseract.
 *
 *   Cards       Card, makeCards (a clean 600-dpi set with its truth, Japanese and Latin in turn)
 *   Ours        recogniseCard, Ours (initOCR once; doOCR and every item of the truth per card)
 *   Tesseract   tesseractCard, TesseractCards (jpn for Japanese cards, eng for Latin ones)
 *   Report      main: seconds per card for both, the ratio, the share of expected item texts
 *               found verbatim (ours: the item byte for byte; Tesseract: as a substring of
 *               its page text)
 *
 * One iteration reads every card of the set on one thread; both sides load the image file
 * themselves. VQ_OCR_DATA names another data folder, VQ_OCR_CARDS the number of cards (10).
 * The check before timing: every doOCR returns 0 and Tesseract gives text for every card.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "card_set.h"
#include "ocrfront14.h"
#include "vktimgio.h"

#ifdef VQ_BENCH_TESSERACT
#include <tesseract/baseapi.h>
#endif

namespace {

namespace fs = std::filesystem;

struct Card {
    std::string image;
    int language = 1;
    std::vector<std::pair<int, std::string>> items;
};

std::string g_data;
std::vector<Card> g_cards;

std::string dataFolder() {
    if (const char *given = std::getenv("VQ_OCR_DATA")) return given;
    return fs::exists(std::string(VQ_DICGEN_FULL) + "/samples.txt") ? VQ_DICGEN_FULL : VQ_DICGEN_CI;
}

/* The clean set written to a scratch folder and read back with its truth. */
bool makeCards(const std::string &folder, int count) {
    makecard::SetOptions o;
    o.outDir = folder;
    o.dataDir = g_data;
    o.count = count;
    o.seed = 80;
    if (makecard::writeCardSet(o) != 0) return false;
    for (int i = 1; i <= count; ++i) {
        char stem[32];
        std::snprintf(stem, sizeof stem, "/card-%03d", i);
        Card c;
        c.image = folder + stem + ".png";
        std::ifstream truth(folder + stem + ".truth", std::ios::binary);
        std::string line;
        if (!std::getline(truth, line)) return false;
        c.language = std::atoi(line.c_str());
        while (std::getline(truth, line)) {
            const size_t tab = line.find('\t');
            c.items.push_back({std::atoi(line.substr(0, tab).c_str()), line.substr(tab + 1)});
        }
        g_cards.push_back(std::move(c));
    }
    return true;
}

std::string item(int number) {
    int length = 0;
    if (getOCRResult(number, nullptr, &length) != 0) return {};
    std::string text(static_cast<size_t>(length), '\0');
    getOCRResult(number, text.data(), &length);
    return text;
}

/* doOCR's code; verbatim counts the items read byte for byte. */
int recogniseCard(const Card &c, int *verbatim) {
    setOCRlang(c.language);
    setOCRResolution(600);
    const int code = doOCR(c.image.c_str());
    for (const auto &[number, expected] : c.items) {
        const std::string text = code == 0 ? item(number) : std::string();
        if (code == 0 && text == expected) ++*verbatim;
    }
    return code;
}

int g_expected = 0;
int g_oursVerbatim = 0;

void Ours(benchmark::State &state) {
    const auto check = [&]() -> std::string {
        for (const Card &c : g_cards) {
            g_expected += static_cast<int>(c.items.size());
            const int code = recogniseCard(c, &g_oursVerbatim);
            if (code != 0) return c.image + ": doOCR gave " + std::to_string(code);
        }
        return "";
    };
    if (!vqbench::checkOnce(state, "ours", check)) return;
    for (auto _ : state) {
        int verbatim = 0;
        for (const Card &c : g_cards) benchmark::DoNotOptimize(recogniseCard(c, &verbatim));
    }
}
BENCHMARK(Ours)->Unit(benchmark::kMillisecond);

#ifdef VQ_BENCH_TESSERACT
tesseract::TessBaseAPI g_japanese, g_english;
int g_tesseractVerbatim = 0;
bool g_tesseractStarted = false;

/* The page text of one card: the file loaded as grey by the image library, then read. */
std::string tesseractCard(const Card &c) {
    CPict page;
    InitCPictInfo(&page);
    std::string path = c.image;
    page.filename = path.data();
    const int16_t status = LoadImageFileProc(&page, 1, 0);
    page.filename = nullptr;
    std::string text;
    if (status == VI_OK && page.depth == 8) {
        tesseract::TessBaseAPI &api = c.language == 1 ? g_japanese : g_english;
        api.SetImage(page.data, page.width, page.height, 1, page.cje);
        api.SetSourceResolution(600);
        if (char *utf8 = api.GetUTF8Text()) {
            text = utf8;
            delete[] utf8;
        }
    }
    ClearCPictInfo(&page);
    return text;
}

void TesseractCards(benchmark::State &state) {
    const auto check = [&]() -> std::string {
        if (!g_tesseractStarted) return "Tesseract's jpn or eng data is not installed";
        for (const Card &c : g_cards) {
            const std::string text = tesseractCard(c);
            if (text.empty()) return c.image + ": Tesseract read nothing";
            for (const auto &item : c.items) {
                if (text.find(item.second) != std::string::npos) ++g_tesseractVerbatim;
            }
        }
        return "";
    };
    if (!vqbench::checkOnce(state, "tesseract", check)) return;
    for (auto _ : state) {
        for (const Card &c : g_cards) benchmark::DoNotOptimize(tesseractCard(c));
    }
}
BENCHMARK(TesseractCards)->Unit(benchmark::kMillisecond);
#endif

void printShare(const char *who, int verbatim, const char *how) {
    std::printf("%-44s %5.1f %%   (%d of %d expected item texts %s)\n", who,
                g_expected == 0 ? 0.0 : 100.0 * verbatim / g_expected, verbatim, g_expected, how);
}

}  // namespace

int main(int argc, char **argv) {
    vqbench::initialize(&argc, argv);
    g_data = dataFolder();
    const char *count = std::getenv("VQ_OCR_CARDS");
    const int cards = count != nullptr && std::atoi(count) > 0 ? std::atoi(count) : 10;
    const std::string folder =
        (fs::temp_directory_path() / ("vq3_bench_ocr_" + std::to_string(getpid()))).string();
    if (!makeCards(folder, cards)) {
        std::fprintf(stderr, "no card set from %s (vq3-dicgen build writes its samples.txt)\n",
                     g_data.c_str());
        return 1;
    }
    if (initOCR(g_data.c_str(), nullptr) != 0) {
        std::fprintf(stderr, "initOCR failed on %s\n", g_data.c_str());
        return 1;
    }
#ifdef VQ_BENCH_TESSERACT
    g_tesseractStarted =
        g_japanese.Init(nullptr, "jpn") == 0 && g_english.Init(nullptr, "eng") == 0;
#endif
    std::printf("data folder: %s; %d clean 600-dpi cards, Japanese and Latin in turn\n",
                g_data.c_str(), cards);
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    const double ours = reporter.median("Ours") / cards;
    if (ours > 0) std::printf("%-44s %8.3f s   (target 0.150 s)\n", "ours: seconds per card", ours);
#ifdef VQ_BENCH_TESSERACT
    const double tess = reporter.median("TesseractCards") / cards;
    if (tess > 0) std::printf("%-44s %8.3f s\n", "Tesseract: seconds per card", tess);
    reporter.printRatio("one card end to end / Tesseract", "Ours", "TesseractCards",
                        "the whole road against Tesseract's page reading");
#endif
    printShare("ours: share of items verbatim", g_oursVerbatim, "read byte for byte");
#ifdef VQ_BENCH_TESSERACT
    printShare("Tesseract: share of items verbatim", g_tesseractVerbatim, "found in the page text");
    g_japanese.End();
    g_english.End();
#endif
    postOCR();
    benchmark::Shutdown();
    fs::remove_all(folder);
    return reporter.exitStatus();
}
