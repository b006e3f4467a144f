/*
 * bench_pages.h: the page the recognition benchmarks work on, and its unpacking for OpenCV.
 *
 *   vqbench::makeCardPage   a 600-dpi black-and-white card page of 2150 x 1300 pixels
 *   vqbench::greyCard       a 600-dpi grey card of 2150 x 1300 pixels (made once)
 *   vqbench::colourCard     the same card in colour, 24 bits (made once)
 *   vqbench::greyMat        a grey record as an OpenCV matrix over its own pixels
 *   vqbench::colourMat      a 24-bit record (red, green, blue) as a three-channel matrix
 *   vqbench::unpackedBits   the page one byte a pixel (1 black, 0 white) for OpenCV
 *   vqbench::paperBytes     the page one byte a pixel as grey (0 black, 255 white)
 *   vqbench::hashCheck      "" when a result has the recorded hash, else what differs
 *   vqbench::peerCheck      "" when our result lies within a tolerance of the peer's, else
 *                           what differs
 *   vqbench::openCvComponents
 *                           cv::connectedComponentsWithStats on it, the peer of the labellers
 */
#ifndef VQ_BENCH_PAGES_H
#define VQ_BENCH_PAGES_H

#include <cinttypes>
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "result_hash.h"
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

// The synthetic colour card (makeColorCard), made on first use.
inline const CPict &colourCard() {
    static vqtest::Pict card = vqtest::makeColorCard(2150, 1300, 600, 1);
    return *card;
}

// The same card turned grey, made on first use.
inline const CPict &greyCard() {
    static vqtest::Pict grey = [] {
        vqtest::Pict g;
        if (Convert24BitColorImageTo8BitGrayscaleImage(&colourCard(), g.get()) != VI_OK) {
            std::abort();
        }
        return g;
    }();
    return *grey;
}

// "" when the operation succeeded with a result of the recorded hash (vqtest::resultHash),
// else the status or both hashes.
inline std::string hashCheck(int16_t status, const CPict &result, uint64_t recorded) {
    char text[128];
    if (status != VI_OK || result.data == nullptr) {
        std::snprintf(text, sizeof text, "the operation failed with status %d", status);
        return text;
    }
    const uint64_t hash = vqtest::resultHash(status, result);
    if (hash == recorded) return "";
    std::snprintf(text, sizeof text, "result hash 0x%016" PRIx64 ", recorded 0x%016" PRIx64, hash,
                  recorded);
    return text;
}

#ifdef VQ_BENCH_OPENCV
inline cv::Mat greyMat(const CPict &g) {
    return cv::Mat(g.height, g.width, CV_8UC1, g.data, static_cast<size_t>(g.cje));
}

inline cv::Mat colourMat(const CPict &c) {
    return cv::Mat(c.height, c.width, CV_8UC3, c.data, static_cast<size_t>(c.cje));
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

inline cv::Mat paperBytes(const CPict &p) {
    cv::Mat bytes = unpackedBits(p);
    return 255 - bytes * 255;
}

// "" when our result and the peer's have the same size and channels and every sample differs
// by at most tolerance, leaving out the last skipRight columns and skipBottom rows (where our
// blocks are held inside the image and the peer's are not); else what differs. An empty result
// on either side fails.
inline std::string peerCheck(const CPict &ours, const cv::Mat &peer, int tolerance,
                             int skipRight = 0, int skipBottom = 0) {
    const int channels = ours.depth == 24 ? 3 : 1;
    char text[160];
    if (ours.data == nullptr || peer.empty() || ours.width != peer.cols ||
        ours.height != peer.rows || channels != peer.channels() || peer.depth() != CV_8U ||
        (ours.depth != 8 && ours.depth != 24)) {
        std::snprintf(text, sizeof text, "results differ in size: ours %d x %d, peer %d x %d",
                      ours.width, ours.height, peer.cols, peer.rows);
        return text;
    }
    int worst = 0;
    for (int32_t y = 0; y < ours.height - skipBottom; ++y) {
        const unsigned char *a = ours.data + static_cast<size_t>(y) * ours.cje;
        const unsigned char *b = peer.ptr<unsigned char>(y);
        for (int32_t i = 0; i < (ours.width - skipRight) * channels; ++i) {
            worst = std::max(worst, std::abs(a[i] - b[i]));
        }
    }
    if (worst <= tolerance) return "";
    std::snprintf(text, sizeof text, "a sample differs from the peer's by %d (tolerance %d)", worst,
                  tolerance);
    return text;
}

// Components with their statistics (8-connected, or 4-connected when asked), one thread, on the
// page unpacked beforehand; the counter "components" leaves out the background.
inline void openCvComponents(benchmark::State &state, const CPict &page, int connectivity = 8) {
    cv::setNumThreads(1);
    const cv::Mat bytes = unpackedBits(page);
    cv::Mat labels, stats, centroids;
    int count = 0;
    for (auto _ : state) {
        count =
            cv::connectedComponentsWithStats(bytes, labels, stats, centroids, connectivity, CV_32S);
        benchmark::DoNotOptimize(stats.data);
    }
    state.counters["components"] = count - 1;
}
#endif

}  // namespace vqbench

#endif
