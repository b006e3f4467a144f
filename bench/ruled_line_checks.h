/*
 * ruled_line_checks.h: the checks of the ruled-line extraction benchmarks on a composed card
 * (linetest::RuledCard), and their OpenCV peer.
 *
 *   vqbench::linesOnRules           "" when every drawn rule is found and every line lies on
 *                                   one (within its thickness plus 2 pixels)
 *   vqbench::morphologyLines        OpenCV openings with horizontal and vertical line kernels
 *                                   of the given length, then connectedComponentsWithStats
 *   vqbench::morphologyCoversRules  "" when a component of the right direction covers the
 *                                   middle of every drawn rule
 */
#ifndef VQ_BENCH_RULED_LINE_CHECKS_H
#define VQ_BENCH_RULED_LINE_CHECKS_H

#include <string>
#include <vector>

#include "bench_pages.h"
#include "enomen_records.h"
#include "ruled_line_cards.h"

namespace vqbench {

inline std::string linesOnRules(const std::vector<linetest::DrawnRule> &rules,
                                const RuledLinePair &lines, int *count) {
    std::vector<bool> found(rules.size(), false);
    *count = 0;
    for (const bool horizontal : {true, false}) {
        const RULED_LINE *head = horizontal ? lines.horizontal : lines.vertical;
        for (const RULED_LINE *l = head != nullptr ? head->next : nullptr;
             l != nullptr && l != head; l = l->next) {
            ++*count;
            bool on = false;
            for (size_t i = 0; i < rules.size(); ++i) {
                const linetest::DrawnRule &r = rules[i];
                if (r.horizontal == horizontal && linetest::onRule(r, l->x0, l->y0, l->x1, l->y1)) {
                    found[i] = true;
                    on = true;
                }
            }
            if (!on) return "a line on no drawn rule";
        }
    }
    for (const bool f : found) {
        if (!f) return "a drawn rule not found";
    }
    return "";
}

#ifdef VQ_BENCH_OPENCV
struct MorphologyLines {
    int horizontal = 0, vertical = 0;
    cv::Mat hStats, vStats;
};

inline MorphologyLines morphologyLines(const cv::Mat &bytes, int length) {
    MorphologyLines out;
    const cv::Mat hKernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(length, 1));
    const cv::Mat vKernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(1, length));
    cv::Mat h, v, labels, centroids;
    cv::morphologyEx(bytes, h, cv::MORPH_OPEN, hKernel);
    cv::morphologyEx(bytes, v, cv::MORPH_OPEN, vKernel);
    out.horizontal =
        cv::connectedComponentsWithStats(h, labels, out.hStats, centroids, 8, CV_32S) - 1;
    out.vertical =
        cv::connectedComponentsWithStats(v, labels, out.vStats, centroids, 8, CV_32S) - 1;
    return out;
}

inline std::string morphologyCoversRules(const std::vector<linetest::DrawnRule> &rules,
                                         const MorphologyLines &r) {
    for (const linetest::DrawnRule &rule : rules) {
        const cv::Mat &stats = rule.horizontal ? r.hStats : r.vStats;
        const int mid = (rule.from + rule.to) / 2;
        const int x = rule.horizontal ? mid : rule.at, y = rule.horizontal ? rule.at : mid;
        bool covered = false;
        for (int k = 1; k < stats.rows && !covered; ++k) {
            const int left = stats.at<int>(k, cv::CC_STAT_LEFT),
                      top = stats.at<int>(k, cv::CC_STAT_TOP);
            covered = x >= left && x < left + stats.at<int>(k, cv::CC_STAT_WIDTH) && y >= top &&
                      y < top + stats.at<int>(k, cv::CC_STAT_HEIGHT);
        }
        if (!covered) return "the peer misses a drawn rule";
    }
    return "";
}
#endif

}  // namespace vqbench

#endif
