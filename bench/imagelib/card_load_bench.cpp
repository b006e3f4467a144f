/*
 * card_load_bench.cpp: the card image's road into black and white, against its peers.
 *
 *   LibjpegDecodeGray    libjpeg decoding the card JPEG to grey, alone (the floor)
 *   LoadGray             LoadImageFileProc, mode 1 (grey)
 *   LoadGrayMethod7      LoadImageFileProc, mode 7 (grey, then the card threshold)
 *   CardThreshold        CLMakeBinDataFromGrayscaleData on the grey image in memory
 *   OpenCvOtsu           cv::threshold with Otsu's level, one thread (when built with OpenCV)
 *   LoadBmp24            LoadImageFileProc, mode 0, of the card as a 24-bit BMP file
 *   ReadBmpAlone         the same file read alone, 128 KB at a time into one buffer made once
 *                        (the floor: a load also makes its record, turns the rows top-down and
 *                        exchanges red and blue)
 *   OpenCvImreadBmp      cv::imread of the same file (blue, green, red as stored)
 *
 * The card is a synthetic 600-dpi colour card of 2150 x 1300 pixels, written as a JPEG and as a
 * 24-bit BMP into a temporary folder at start. Before it is timed each load checks its result
 * once: the BMP loads give the card's pixels exactly (OpenCV's in its channel order), the JPEG
 * loads and the card threshold the hashes recorded from the plain loops. After the runs the
 * report prints the median times and their ratios.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "bench_pages.h"
#include "bench_ratio.h"
#include "synthetic_images.h"
#include "test_jpeg.h"
#include "vktimgio.h"

#ifdef VQ_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

std::string g_cardPath;
std::string g_bmpPath;

// libjpeg alone: the whole file decoded to grey lines into one buffer.
void LibjpegDecodeGray(benchmark::State &state) {
    std::vector<unsigned char> pixels;
    if (std::filesystem::file_size(g_cardPath) == 0) {
        state.SkipWithError("no card file");
        return;
    }
    for (auto _ : state) {
        FILE *file = std::fopen(g_cardPath.c_str(), "rb");
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr errors;
        cinfo.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&cinfo);
        jpeg_stdio_src(&cinfo, file);
        jpeg_read_header(&cinfo, TRUE);
        cinfo.out_color_space = JCS_GRAYSCALE;
        jpeg_start_decompress(&cinfo);
        pixels.resize(static_cast<size_t>(cinfo.output_width) * cinfo.output_height);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row =
                pixels.data() + static_cast<size_t>(cinfo.output_scanline) * cinfo.output_width;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        std::fclose(file);
        benchmark::DoNotOptimize(pixels.data());
    }
}

int16_t loadFile(const std::string &path, int16_t mode, CPict *pict) {
    pict->filename = const_cast<char *>(path.c_str());
    const int16_t status = LoadImageFileProc(pict, mode, 0);
    pict->filename = nullptr;
    return status;
}

void loadInMode(benchmark::State &state, int16_t mode, uint64_t recorded) {
    if (!vqbench::checkOnce(state, std::to_string(mode), [&] {
            vqtest::Pict p;
            const int16_t status = loadFile(g_cardPath, mode, p.get());
            return vqbench::hashCheck(status, *p, recorded);
        })) {
        return;
    }
    for (auto _ : state) {
        CPict pict;
        InitCPictInfo(&pict);
        pict.filename = g_cardPath.data();
        if (LoadImageFileProc(&pict, mode, 0) != VI_OK) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(pict.data);
        ClearCPictInfo(&pict);
    }
}

void LoadGray(benchmark::State &state) {
    loadInMode(state, VI_LOAD_GRAY, 0x1269eb61a058cffeULL);
}

void LoadGrayMethod7(benchmark::State &state) {
    loadInMode(state, VI_LOAD_CARD, 0xcde27c427deef5d6ULL);
}

// "" when rgb (rows of width x 3 bytes, stride bytes apart) holds the colour card's pixels, with
// red and blue exchanged when swapped.
std::string sameAsCard(const unsigned char *rgb, size_t stride, int32_t width, int32_t height,
                       bool swapped) {
    const CPict &card = vqbench::colourCard();
    if (rgb == nullptr || width != card.width || height != card.height) {
        return "the load gave no card of the card's size";
    }
    for (int32_t y = 0; y < height; ++y) {
        const unsigned char *a = rgb + y * stride;
        const unsigned char *b = card.data + static_cast<size_t>(y) * card.cje;
        for (int32_t x = 0; x < width; ++x) {
            for (int ch = 0; ch < 3; ++ch) {
                if (a[3 * x + ch] != b[3 * x + (swapped ? 2 - ch : ch)]) {
                    return "the loaded pixels differ from the card's";
                }
            }
        }
    }
    return "";
}

void LoadBmp24(benchmark::State &state) {
    if (!vqbench::checkOnce(state, "bmp", [] {
            vqtest::Pict p;
            if (loadFile(g_bmpPath, 0, p.get()) != VI_OK || p->depth != 24) {
                return std::string("the BMP load failed");
            }
            return sameAsCard(p->data, static_cast<size_t>(p->cje), p->width, p->height, false);
        })) {
        return;
    }
    for (auto _ : state) {
        CPict pict;
        InitCPictInfo(&pict);
        if (loadFile(g_bmpPath, 0, &pict) != VI_OK) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(pict.data);
        ClearCPictInfo(&pict);
    }
}

// The floor of a BMP load: the file read alone, 128 KB at a time into one buffer made once; the
// bytes read, or 0 when the file cannot be read.
size_t readBmpAlone(std::vector<unsigned char> &chunk) {
    FILE *file = std::fopen(g_bmpPath.c_str(), "rb");
    if (file == nullptr) return 0;
    chunk.resize(128 << 10);
    size_t total = 0;
    for (size_t got; (got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0;) total += got;
    std::fclose(file);
    return total;
}

void ReadBmpAlone(benchmark::State &state) {
    std::vector<unsigned char> chunk;
    if (!vqbench::checkOnce(state, "alone", [&]() -> std::string {
            const size_t size = std::filesystem::file_size(g_bmpPath);
            return size > 0 && readBmpAlone(chunk) == size ? "" : "the file was not read whole";
        })) {
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(readBmpAlone(chunk));
    }
}

// The grey card in memory, loaded once.
const CPict &grayCard() {
    static vqtest::Pict grey = [] {
        vqtest::Pict p;
        if (loadFile(g_cardPath, VI_LOAD_GRAY, p.get()) != VI_OK) std::abort();
        return p;
    }();
    return *grey;
}

void CardThreshold(benchmark::State &state) {
    vqtest::Pict bin;
    if (!vqbench::checkOnce(state, "threshold", [&] {
            const int16_t status = CLMakeBinDataFromGrayscaleData(&grayCard(), bin.get(), 0);
            return vqbench::hashCheck(status, *bin, 0xcde27c427deef5d6ULL);
        })) {
        return;
    }
    for (auto _ : state) {
        if (CLMakeBinDataFromGrayscaleData(&grayCard(), bin.get(), 0) != VI_OK) {
            state.SkipWithError("binarisation failed");
        }
        benchmark::DoNotOptimize(bin->data);
    }
}

#ifdef VQ_BENCH_OPENCV
void OpenCvImreadBmp(benchmark::State &state) {
    cv::setNumThreads(1);
    if (!vqbench::checkOnce(state, "imread", [] {
            const cv::Mat m = cv::imread(g_bmpPath, cv::IMREAD_COLOR);
            if (m.empty() || m.type() != CV_8UC3) return std::string("imread gave no colour image");
            return sameAsCard(m.data, m.step, m.cols, m.rows, true);
        })) {
        return;
    }
    for (auto _ : state) {
        cv::Mat m = cv::imread(g_bmpPath, cv::IMREAD_COLOR);
        benchmark::DoNotOptimize(m.data);
    }
}

void OpenCvOtsu(benchmark::State &state) {
    cv::setNumThreads(1);
    const CPict &grey = grayCard();
    cv::Mat source(grey.height, grey.width, CV_8UC1, grey.data, static_cast<size_t>(grey.cje));
    cv::Mat result;
    for (auto _ : state) {
        cv::threshold(source, result, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
        benchmark::DoNotOptimize(result.data);
    }
}
#endif

}  // namespace

BENCHMARK(LibjpegDecodeGray)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadGray)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadGrayMethod7)->Unit(benchmark::kMillisecond);
BENCHMARK(CardThreshold)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadBmp24)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadBmpAlone)->Unit(benchmark::kMillisecond);
#ifdef VQ_BENCH_OPENCV
BENCHMARK(OpenCvOtsu)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvImreadBmp)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char **argv) {
    vqbench::initialize(&argc, argv);
    std::string folder = (std::filesystem::temp_directory_path() / "vq3-bench-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) return 1;
    g_cardPath = folder + "/card600.jpg";
    g_bmpPath = folder + "/card600.bmp";
    {
        const CPict &card = vqbench::colourCard();
        vqtest::JpegOptions options;
        options.quality = 90;
        options.xDensity = options.yDensity = 600;
        if (!vqtest::writeJpeg(g_cardPath, card, options)) return 1;
        CPict bmp = card;  // shares the pixels
        bmp.filename = g_bmpPath.data();
        bmp.format = VI_FORMAT_BMP;
        if (SaveImageFileProc(&bmp) != VI_OK) return 1;
    }
    std::printf("card: %s, %ju bytes\n", g_cardPath.c_str(),
                static_cast<uintmax_t>(std::filesystem::file_size(g_cardPath)));

    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("load as grey / libjpeg decode", "LoadGray", "LibjpegDecodeGray",
                        "goal: at most 1.10");
    reporter.printRatio("load as grey + method 7 / libjpeg decode", "LoadGrayMethod7",
                        "LibjpegDecodeGray", "decode, then the card threshold and packing");
    reporter.printRatio("card threshold / OpenCV Otsu threshold", "CardThreshold", "OpenCvOtsu",
                        "goal: at most 1.5; ours also packs bits and splits the card in halves");
    reporter.printRatio("24-bit BMP load / OpenCV imread", "LoadBmp24", "OpenCvImreadBmp",
                        "goal: at most 1.5; imread keeps blue, green, red as stored");
    reporter.printRatio("24-bit BMP load / reading the file alone", "LoadBmp24", "ReadBmpAlone",
                        "the floor; the load also makes its record and turns the rows");
    benchmark::Shutdown();
    std::filesystem::remove_all(folder);
    return reporter.exitStatus();
}
