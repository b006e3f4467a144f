/*
 * bench_pages.h: the page the recognition benchmarks work on, and its unpacking for OpenCV.
 *
 *   vqbench::makeCardPage   a 600-dpi black-and-white card page of 2150 x 1300 pixels
 *   vqbench::greyCard       a 600-dpi grey card of 2150 x 1300 pixels (made once)
 *   vqbench::greyMat        a grey record as an OpenCV matrix over its own pixels
 *   vqbench::unpackedBits   the page one byte a pixel (1 black, 0 white) for OpenCV
 *   vqbench::openCvComponents
 *                           cv::connectedComponentsWithStats on it, the peer of the labellers
 */
#ifndef VQ_BENCH_PAGES_H
#define VQ_BENCH_PAGES_H

#include <cstddef>
#include <cstdlib>

#include "synthetic_images.h"
#include "vktimgio.h"

#ifdef VQ_BENCH_OPENCV
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace vqbench {

// Text-like lines binarised at a fixed threshold, with about 4000 scattered specks as a scan
// leaves them. False when the binarisation fails.
inline bool makeCardPage(vqtest::Pict &page) {
    vqtest::Pict grey = vqtest::makeTextBlobs(2150, 1300, 600, 235, 30, 1);
    if (VIMakeBinDataByThreshold(grey.get(), page.get(), 128, 0) != VI_OK) return false;
    vqtest::Pict specks = vqtest::makeRandomBits(2150, 1300, 7, 0.0015);
    for (size_t i = 0; i < static_cast<size_t>(page->cje) * page->height; ++i) {
        page->data[i] |= specks->data[i];
    }
    return true;
}

// The synthetic colour card (makeColorCard) turned grey, made on first use.
inline const CPict &greyCard() {
    static vqtest::Pict grey = [] {
        vqtest::Pict card = vqtest::makeColorCard(2150, 1300, 600, 1);
        vqtest::Pict g;
        if (Convert24BitColorImageTo8BitGrayscaleImage(card.get(), g.get()) != VI_OK) std::abort();
        return g;
    }();
    return *grey;
}

#ifdef VQ_BENCH_OPENCV
inline cv::Mat greyMat(const CPict &g) {
    return cv::Mat(g.height, g.width, CV_8UC1, g.data, static_cast<size_t>(g.cje));
}

inline cv::Mat unpackedBits(const CPict &p) {
    cv::Mat bytes(p.height, p.width, CV_8UC1);
    for (int32_t y = 0; y < p.height; ++y) {
        const unsigned char *row = p.data + static_cast<size_t>(y) * p.cje;
        for (int32_t x = 0; x < p.width; ++x) {
            bytes.at<uint8_t>(y, x) = (row[x >> 3] >> (7 - (x & 7))) & 1;
        }
    }
    return bytes;
}

// 8-connected components with their statistics, one thread, on the page unpacked beforehand;
// the counter "components" leaves out the background.
inline void openCvComponents(benchmark::State &state, const CPict &page) {
    cv::setNumThreads(1);
    const cv::Mat bytes = unpackedBits(page);
    cv::Mat labels, stats, centroids;
    int count = 0;
    for (auto _ : state) {
        count = cv::connectedComponentsWithStats(bytes, labels, stats, centroids, 8, CV_32S);
        benchmark::DoNotOptimize(stats.data);
    }
    state.counters["components"] = count - 1;
}
#endif

}  // namespace vqbench

#endif
