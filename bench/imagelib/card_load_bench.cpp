/*
 * card_load_bench.cpp: the card image's road into black and white, against its peers.
 *
 *   LibjpegDecodeGray    libjpeg decoding the card JPEG to grey, alone (the floor)
 *   LoadGray             LoadImageFileProc, mode 1 (grey)
 *   LoadGrayMethod7      LoadImageFileProc, mode 7 (grey, then the card threshold)
 *   CardThreshold        CLMakeBinDataFromGrayscaleData on the grey image in memory
 *   OpenCvOtsu           cv::threshold with Otsu's level, one thread (when built with OpenCV)
 *
 * The card is a synthetic 600-dpi colour card of 2150 x 1300 pixels, written as a JPEG into a
 * temporary folder at start. After the runs the report prints each time and the ratios.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "bench_ratio.h"
#include "synthetic_images.h"
#include "test_jpeg.h"
#include "vktimgio.h"

#ifdef VQ_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

std::string g_cardPath;

// libjpeg alone: the whole file decoded to grey lines into one buffer.
void LibjpegDecodeGray(benchmark::State &state) {
    std::vector<unsigned char> pixels;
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

void loadInMode(benchmark::State &state, int16_t mode) {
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
    loadInMode(state, VI_LOAD_GRAY);
}

void LoadGrayMethod7(benchmark::State &state) {
    loadInMode(state, VI_LOAD_CARD);
}

// The grey card in memory, loaded once.
const CPict &grayCard() {
    static vqtest::Pict grey = [] {
        vqtest::Pict p;
        p->filename = g_cardPath.data();
        if (LoadImageFileProc(p.get(), VI_LOAD_GRAY, 0) != VI_OK) std::abort();
        p->filename = nullptr;
        return p;
    }();
    return *grey;
}

void CardThreshold(benchmark::State &state) {
    vqtest::Pict bin;
    for (auto _ : state) {
        if (CLMakeBinDataFromGrayscaleData(&grayCard(), bin.get(), 0) != VI_OK) {
            state.SkipWithError("binarisation failed");
        }
        benchmark::DoNotOptimize(bin->data);
    }
}

#ifdef VQ_BENCH_OPENCV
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
#ifdef VQ_BENCH_OPENCV
BENCHMARK(OpenCvOtsu)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    std::string folder = (std::filesystem::temp_directory_path() / "vq3-bench-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) return 1;
    g_cardPath = folder + "/card600.jpg";
    {
        vqtest::Pict card = vqtest::makeColorCard(2150, 1300, 600, 1);
        vqtest::JpegOptions options;
        options.quality = 90;
        options.xDensity = options.yDensity = 600;
        if (!vqtest::writeJpeg(g_cardPath, *card, options)) return 1;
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
    benchmark::Shutdown();
    std::filesystem::remove_all(folder);
    return 0;
}
