/*
 * ksc_lines_bench.cpp: the Korean build's cutting and reading of text lines, field by field.
 *
 *   FieldLines      four lines rendered in Noto Sans CJK KR at 42 pixels (a name, a company,
 *                   an address, a telephone line), each a field of one line whose components
 *                   are its boxes: the field made from its components, the engine's cut with
 *                   the Korean stages, recognizeFieldLinesByClassifier_KSC and the spaces
 *                   (segmentFldChars_KSC)
 *   FinalBoxesOnly  recognizeBoxByClassifier_KSC on the boxes of the characters the first
 *                   finally chose, each once
 *
 * The ratio is the cost of segmentation and of the alternatives over reading the right boxes
 * alone. Before timing, the lines are checked once to read at least 70 % of their characters
 * right in place, the same on a second run, and the box reading to give the lines' first codes
 * for at least 90 % of the characters. Noto Sans CJK KR is a training face of the generated
 * Korean set: in-sample. The report prints the median time per field and per character and
 * the ratio.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "chn_rendered_line.h"
#include "enomen.h"
#include "enomen_ksc.h"
#include "ksc_segmentation.h"
#include "ksc_stage.h"
#include "platform/text.h"

namespace {

const char *const kLines[] = {"홍길동", "주식회사　한빛테크", "서울특별시　강남구　테헤란로",
                              "ＴＥＬ　０２－５５５－１２３４"};
constexpr int kFields = 4;

struct Line {
    std::unique_ptr<chntest::RenderedField> field;
    std::vector<uint16_t> printed;  // KS X 1001, spaces included
    std::vector<RECG> finalBoxes;   // the characters the reading chose (spaces left out)
    std::vector<uint16_t> finalCodes;
};

std::vector<Line> g_lines;
size_t g_characters = 0;
int64_t g_right = 0;

std::vector<uint16_t> ksCodes(const std::string &text) {
    const auto bytes = platform::text::encode(text, platform::text::CodePage::Uhc);
    std::vector<uint16_t> out;
    for (size_t i = 0; bytes && i + 1 < bytes->size(); i += 2) {
        out.push_back(static_cast<uint16_t>((*bytes)[i] << 8 | (*bytes)[i + 1]));
    }
    return out;
}

// One reading of a line's field, made anew from its components: 1 or the failing status.
int readField(Line &line) {
    chntest::RenderedField &f = *line.field;
    if (!f.rebuild()) return -111;
    f.fld->mode.blancOut = 1;
    int status = f.cut();
    if (status == 1) status = recognizeFieldLinesByClassifier_KSC(&f.page.pict, f.fld);
    if (status == 1) status = segmentFldChars_KSC(f.fld, &f.page.pict, nullptr);
    return status;
}

bool prepare() {
    if (InitRecgLibrary_KSC(DICGEN_CI_FOLDER_KRN) != 1) {
        std::fprintf(stderr, "the Korean build does not start on %s\n", DICGEN_CI_FOLDER_KRN);
        return false;
    }
    for (const char *text : kLines) {
        Line line;
        line.field = chntest::RenderedField::make("Noto Sans CJK KR", text, 42);
        if (!line.field) {
            std::fprintf(stderr, "Noto Sans CJK KR is not installed (fonts-noto-cjk)\n");
            return false;
        }
        line.printed = ksCodes(text);
        g_characters += line.printed.size();
        g_lines.push_back(std::move(line));
    }
    return true;
}

std::string checkLines() {
    int64_t right = 0;
    for (Line &line : g_lines) {
        std::vector<uint16_t> runs[2];
        for (int run = 0; run < 2; ++run) {
            const int status = readField(line);
            if (status != 1) return "the field's reading gave " + std::to_string(status);
            runs[run] = line.field->resultCodes();
        }
        if (runs[0] != runs[1]) return "a second run reads the line otherwise";
        for (size_t i = 0; i < runs[0].size() && i < line.printed.size(); ++i) {
            right += runs[0][i] == line.printed[i];
        }
        line.finalBoxes.clear();
        line.finalCodes.clear();
        const RECG *head = line.field->line()->Rrp;
        for (const RECG *r = head->Np; r != head; r = r->Np) {
            if (r->code[0] == 0xA1A1 && r->dist[0] == 0) continue;
            RECG box{};
            for (int i = 0; i < 4; ++i) box.box[i] = r->box[i];
            line.finalBoxes.push_back(box);
            line.finalCodes.push_back(r->code[0]);
        }
    }
    g_right = right;
    if (right * 10 < static_cast<int64_t>(g_characters) * 7) {
        return "the lines read right for only " + std::to_string(right) + " of " +
               std::to_string(g_characters) + " characters";
    }
    return "";
}

void FieldLines(benchmark::State &state) {
    if (!vqbench::checkOnce(state, "lines", checkLines)) return;
    for (auto _ : state) {
        for (Line &line : g_lines) benchmark::DoNotOptimize(readField(line));
    }
}

// Every final box of every line read alone: the first codes, when asked.
void readBoxes(std::vector<uint16_t> *codes) {
    for (Line &line : g_lines) {
        for (const RECG &box : line.finalBoxes) {
            RECG r = box;
            const int status = recognizeBoxByClassifier_KSC(&line.field->page.pict, &r);
            if (codes) codes->push_back(status == 1 ? r.code[0] : 0);
        }
    }
}

void FinalBoxesOnly(benchmark::State &state) {
    if (!vqbench::checkOnce(state, "lines", checkLines)) return;
    if (!vqbench::checkOnce(state, "boxes", [] {
            std::vector<uint16_t> codes, expected;
            readBoxes(&codes);
            for (const Line &line : g_lines) {
                expected.insert(expected.end(), line.finalCodes.begin(), line.finalCodes.end());
            }
            size_t same = 0;
            for (size_t i = 0; i < codes.size() && i < expected.size(); ++i) {
                same += codes[i] == expected[i];
            }
            return same * 10 >= expected.size() * 9
                       ? std::string()
                       : "the boxes read as the lines for only " + std::to_string(same) +
                             " of " + std::to_string(expected.size());
        })) {
        return;
    }
    for (auto _ : state) readBoxes(nullptr);
}

}  // namespace

BENCHMARK(FieldLines)->Unit(benchmark::kMillisecond);
BENCHMARK(FinalBoxesOnly)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    vqbench::initialize(&argc, argv);
    if (!prepare()) return 1;
    std::printf("%d Korean lines of %zu printed characters (Noto Sans CJK KR at 42 pixels: "
                "in-sample)\n",
                kFields, g_characters);
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nthe lines read %lld of the %zu printed characters right in place\n",
                static_cast<long long>(g_right), g_characters);
    const double lines = reporter.median("FieldLines");
    if (lines > 0) {
        std::printf("Korean field reading: %.3f ms per field, %.4f ms per character\n",
                    lines * 1e3 / kFields, lines * 1e3 / static_cast<double>(g_characters));
    }
    reporter.printRatio("field reading / final boxes alone", "FieldLines", "FinalBoxesOnly",
                        "the cost of segmentation and alternatives");
    benchmark::Shutdown();
    g_lines.clear();
    TerminateRecgLibrary_KSC();
    return reporter.exitStatus();
}
