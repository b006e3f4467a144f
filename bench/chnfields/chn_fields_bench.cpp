/*
 * chn_fields_bench.cpp: the recognition of laid-out Chinese cards, field by field.
 *
 *   FieldDriver     Get_layoutfld_recog_CHN (language -1, no post steps) on each of four
 *                   generated cards (vq3-makecard set --lang 3, seed 31, over the ci "_CHN"
 *                   folder's list), laid out once by the library's own road (layout, lines,
 *                   user fields): segmentation, line recognition and finishing of every field
 *   FinalBoxesOnly  RecognizeOneChar_CHN on the boxes of the characters the driver finally
 *                   chose, each once
 *
 * The ratio is the cost of segmentation and of the alternatives over reading the right boxes
 * alone. Before timing, the driver checks once that it reads the cards' printed lines (their
 * ".lines" files): every line found as a field and at least 80 % of the characters right in
 * place (the Latin letters of mail and URL lines in either case; with language -1 no
 * post-correction settles the GB look-alikes, such as the labels' full-width colon read as the
 * ratio sign), the same on a second run; and the box
 * reading that its first codes are the driver's for at least 90 % of the characters. The
 * cards are set in Noto Sans and Serif CJK SC, training faces of the GB set: in-sample. The
 * report prints the median time per card and per character of the driver and the ratio.
 *
 * The static archive holds the Chinese forms under their own names only where the build
 * replaces an operation (Get_layoutfld_recog_CHN, RecognizeOneChar_CHN, the start and stop);
 * the other exports are the base bodies of this build, called here by their base names.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "card_page.h"
#include "card_set.h"
#include "enomen.h"
#include "enomen_chn.h"
#include "enomen_lists.h"
#include "platform/text.h"

namespace {

constexpr int kCards = 4;

struct PrintedLine {
    int32_t box[4];
    std::vector<uint16_t> codes; /* GB */
};

// One card laid out once: its pages, its laid-out fields (copied for each run), its printed
// lines, and the boxes and codes the driver finally chose.
struct Card {
    CPict bw{};
    ImageInfo page{}, working{};
    FLD *fields = nullptr;
    std::vector<PrintedLine> lines;
    std::vector<RECG> finalBoxes;
    std::vector<uint16_t> finalCodes;
};

std::vector<Card> g_cards(kCards);
size_t g_characters = 0; /* printed characters of every card */
int64_t g_right = 0;      /* of them read right in place by the driver (checkDriver) */

std::vector<uint16_t> gbCodes(const std::string &utf8) {
    std::vector<uint16_t> codes;
    const auto bytes = platform::text::encode(utf8, platform::text::CodePage::Gbk);
    for (size_t i = 0; bytes && i < bytes->size(); ++i) {
        const uint8_t b = (*bytes)[i];
        if (b >= 0x81 && i + 1 < bytes->size()) {
            codes.push_back(static_cast<uint16_t>(b << 8 | (*bytes)[i + 1]));
            ++i;
        } else {
            codes.push_back(b);
        }
    }
    return codes;
}

std::vector<PrintedLine> readPrinted(const std::string &path) {
    std::vector<PrintedLine> lines;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        PrintedLine p{};
        const size_t tab = line.find('\t');
        std::istringstream(line.substr(0, tab)) >> p.box[0] >> p.box[1] >> p.box[2] >> p.box[3];
        p.codes = gbCodes(line.substr(tab + 1));
        lines.push_back(p);
    }
    return lines;
}

// The card loaded and laid out as the front end does for language 3, up to the user fields.
bool layOut(Card &card, const std::string &image) {
    InitCPictInfo(&card.bw);
    std::string name = image;
    card.bw.filename = name.data();
    const int loaded = LoadImageFileProc(&card.bw, VI_LOAD_CARD, 0);
    card.bw.filename = nullptr;
    if (loaded != VI_OK) return false;
    InitImageInfo(&card.page, card.bw.xres);
    InitImageInfo(&card.working, card.bw.xres);
    CellStruct cells{};
    InitCellStruct(&cells);
    RuledLinePair *ruled = nullptr;
    bool ok = VICopyCPictToCPict(&card.bw, &card.page.pict[0]) == 1 &&
              make_shrink_image_all(&card.page) == 1 &&
              CardLayoutAll(&cells.userFld, &card.page, nullptr, nullptr) == 1;
    if (ok) {
        CPict &text = card.working.pict[0];
        text = card.page.pict[0];
        text.filename = nullptr;
        text.data = nullptr;
        text.palette = nullptr;
        text.palnum = 0;
        ok = CreateNewImageToCPictInfo(&text) == 1;
    }
    if (ok) {
        ExtractLines(&card.page, &ruled);
        ok = CLGetLayoutfldFromUserfld(&cells, &card.page, &card.working.pict[0], ruled,
                                           nullptr) == 1 &&
             copyFldListDeep(cells.layoutFld, &card.fields) == 1;
    }
    ClearCellStruct(&cells);
    return ok;
}

bool prepare() {
    if (InitRecgLibrary_CHN(DICGEN_CI_FOLDER_CHN "/") != 1) {
        std::fprintf(stderr, "the Chinese build does not start on %s\n", DICGEN_CI_FOLDER_CHN);
        return false;
    }
    const std::string dir =
        (std::filesystem::temp_directory_path() / "vq3-bench-chn-fields").string();
    makecard::SetOptions options;
    options.outDir = dir;
    options.dataDir = DICGEN_CI_FOLDER_CHN;
    options.count = kCards;
    options.seed = 31;
    options.language = 3;
    if (makecard::writeCardSet(options) != 0) return false;
    for (int i = 0; i < kCards; ++i) {
        char stem[32];
        std::snprintf(stem, sizeof stem, "/card-%03d", i + 1);
        if (!layOut(g_cards[i], dir + stem + ".png")) {
            std::fprintf(stderr, "%s%s.png: the card cannot be laid out\n", dir.c_str(), stem);
            return false;
        }
        g_cards[i].lines = readPrinted(dir + stem + ".lines");
        for (const PrintedLine &l : g_cards[i].lines) g_characters += l.codes.size();
    }
    std::filesystem::remove_all(dir);
    return true;
}

// One run of the driver on a copy of the card's fields: its status; cells keeps the result.
int runDriver(Card &card, CellStruct *cells) {
    InitCellStruct(cells);
    if (copyFldListDeep(card.fields, &cells->layoutFld) != 1) return -111;
    fmode mode;
    fmodeInit(&mode);
    return Get_layoutfld_recog_CHN(cells, &card.page, &card.working, &mode, -1);
}

// A full-width Latin letter in lower case; other codes as they are.
uint16_t folded(uint16_t code) {
    return code >= 0xA3C1 && code <= 0xA3DA ? static_cast<uint16_t>(code + 0x20) : code;
}

// The printed characters the driver's fields read right, matched by the fields' boxes; -1 when
// a printed line has no field.
int64_t rightCharacters(const Card &card, const FLD *list) {
    int64_t right = 0;
    for (const PrintedLine &p : card.lines) {
        const FLD *best = nullptr;
        int64_t most = 0;
        for (const FLD *f = list->Np; f != list; f = f->Np) {
            const int64_t w = std::min<int32_t>(f->Fbox[2], p.box[2]) -
                              std::max<int32_t>(f->Fbox[0], p.box[0]) + 1;
            const int64_t h = std::min<int32_t>(f->Fbox[3], p.box[3]) -
                              std::max<int32_t>(f->Fbox[1], p.box[1]) + 1;
            if (w > 0 && h > 0 && w * h > most) most = w * h, best = f;
        }
        if (best == nullptr) return -1;
        std::vector<uint16_t> read;
        for (const LINE_FLD *l = best->Lp->Np; l != best->Lp; l = l->Np) {
            for (const RECG *r = l->Rrp->Np; r != l->Rrp; r = r->Np) {
                read.push_back(static_cast<uint16_t>(r->code[0]));
            }
        }
        for (size_t i = 0; i < read.size() && i < p.codes.size(); ++i) {
            right += folded(read[i]) == folded(p.codes[i]);
        }
    }
    return right;
}

// The driver's final codes and boxes of every card, and whether it reads the cards' lines.
std::string checkDriver() {
    int64_t right = 0;
    for (Card &card : g_cards) {
        std::vector<uint16_t> runs[2];
        for (int run = 0; run < 2; ++run) {
            CellStruct cells;
            const int status = runDriver(card, &cells);
            if (status != 1) {
                freeCellStructLists(&cells);
                return "Get_layoutfld_recog_CHN status " + std::to_string(status);
            }
            const int64_t r = rightCharacters(card, cells.layoutFld);
            if (r < 0) {
                freeCellStructLists(&cells);
                return "a printed line has no field";
            }
            if (run == 0) right += r;
            card.finalBoxes.clear();
            for (FLD *f = cells.layoutFld->Np; f != cells.layoutFld; f = f->Np) {
                for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
                    for (RECG *rc = l->Rrp->Np; rc != l->Rrp; rc = rc->Np) {
                        runs[run].push_back(static_cast<uint16_t>(rc->code[0]));
                        RECG box{};
                        for (int i = 0; i < 4; ++i) box.box[i] = rc->box[i];
                        card.finalBoxes.push_back(box);
                    }
                }
            }
            freeCellStructLists(&cells);
        }
        if (runs[0] != runs[1]) return "a second run reads the card otherwise";
        card.finalCodes = runs[0];
    }
    g_right = right;
    if (right * 10 < static_cast<int64_t>(g_characters) * 8) {
        return "the cards read right for only " + std::to_string(right) + " of " +
               std::to_string(g_characters) + " characters";
    }
    return "";
}

void FieldDriver(benchmark::State &state) {
    if (!vqbench::checkOnce(state, "driver", checkDriver)) return;
    for (auto _ : state) {
        for (Card &card : g_cards) {
            CellStruct cells;
            benchmark::DoNotOptimize(runDriver(card, &cells));
            freeCellStructLists(&cells);
        }
    }
}

// Every final box of every card read alone: the first codes (with codes) or nothing.
void readBoxes(std::vector<uint16_t> *codes) {
    for (Card &card : g_cards) {
        for (const RECG &box : card.finalBoxes) {
            int16_t count = 0, found[10] = {}, dists[10] = {};
            const int status = RecognizeOneChar_CHN(&card.bw, box.box[0], box.box[1], box.box[2],
                                                    box.box[3], &count, found, dists);
            if (codes) codes->push_back(status == 1 && count > 0 ? static_cast<uint16_t>(found[0]) : 0);
        }
    }
}

void FinalBoxesOnly(benchmark::State &state) {
    if (!vqbench::checkOnce(state, "driver", checkDriver)) return;
    if (!vqbench::checkOnce(state, "boxes", [] {
            std::vector<uint16_t> codes, expected;
            readBoxes(&codes);
            for (const Card &card : g_cards) {
                expected.insert(expected.end(), card.finalCodes.begin(), card.finalCodes.end());
            }
            size_t same = 0;
            for (size_t i = 0; i < codes.size() && i < expected.size(); ++i) {
                same += codes[i] == expected[i];
            }
            return same * 10 >= expected.size() * 9
                       ? std::string()
                       : "the boxes read as the driver for only " + std::to_string(same) +
                             " of " + std::to_string(expected.size());
        })) {
        return;
    }
    for (auto _ : state) readBoxes(nullptr);
}

}  // namespace

BENCHMARK(FieldDriver)->Unit(benchmark::kMillisecond);
BENCHMARK(FinalBoxesOnly)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    vqbench::initialize(&argc, argv);
    if (!prepare()) return 1;
    std::printf("%d Chinese cards of %zu printed characters (seed 31, Noto Sans and Serif CJK SC: "
                "in-sample)\n",
                kCards, g_characters);
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nthe driver reads %lld of the %zu printed characters right in place\n",
                static_cast<long long>(g_right), g_characters);
    const double driver = reporter.median("FieldDriver");
    if (driver > 0) {
        std::printf("Get_layoutfld_recog_CHN: %.3f ms per card, %.4f ms per character\n",
                    driver * 1e3 / kCards, driver * 1e3 / static_cast<double>(g_characters));
    }
    reporter.printRatio("field driver / final boxes alone", "FieldDriver", "FinalBoxesOnly",
                        "the cost of segmentation and alternatives");
    benchmark::Shutdown();
    for (Card &card : g_cards) {
        freeFldList(&card.fields);
        for (ImageInfo *pyramid : {&card.working, &card.page}) {
            ClearCPictInfo(&pyramid->pict[0]);
            ClearImageInfo(pyramid);
        }
        ClearCPictInfo(&card.bw);
    }
    TerminateRecgLibrary_CHN();
    return reporter.exitStatus();
}
