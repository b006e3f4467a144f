/*
 * border_lines.cpp: one candidate line per image side for the corner search (edge_lines.h).
 *
 *   Border lines   cap::findBorderLines
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "edge_lines.h"
#include "scratch_block.h"

namespace cap {

namespace {

// The enumerator values index the threshold array in findBorderLines, so their order must match
// the order in which its four entries are filled.
enum class Side { Top, Bottom, Left, Right };

}  // namespace

// Averages each row from y0 and each sx-th column from x0; both ends are exclusive and may be
// fractional. An empty band gives -1, which no mean of bytes can equal, so borderThreshold can
// tell it from a black band.
double bandMean(const CPict *e, int x0, double xEnd, int sx, int y0, double yEnd) {
    int64_t sum = 0, n = 0;
    for (int y = y0; y < yEnd; ++y) {
        const unsigned char *row = e->data + static_cast<long>(y) * e->cje;
        for (int x = x0; x < xEnd; x += sx) {
            sum += row[x];
            ++n;
        }
    }
    return n == 0 ? -1.0 : double(sum) / double(n);
}

// Scales the band mean by 3.5 and holds it between 20% and 90% of strength. With strength 100, a
// mean of 10 gives 35, a mean of 2 is raised to 20 and a mean of 40 is cut to 90. An empty band
// takes the lower bound.
int borderThreshold(double mean, int strength) {
    const int lo = std::clamp(static_cast<int>(strength * 0.2), 0, 255);
    const int hi = std::clamp(static_cast<int>(strength * 0.9), 0, 255);
    if (mean < 0) return lo;
    return std::clamp(static_cast<int>(mean * 3.5), lo, std::max(lo, hi));
}

// Lines are appended at the callers' counts, which are not reset here, so they must be set
// beforehand. A result of -1 means at least one side gave no line; lines from the other sides are
// still in the lists.
int findBorderLines(const CPict *edge, int strength, EdgeLine *horizontal, int *horizontalCount,
                    EdgeLine *vertical, int *verticalCount) {
    if (!edge || edge->depth != 8 || !edge->data || edge->width <= 0 || edge->height <= 0)
        return VI_ERR_PARAM;
    const int width = edge->width, height = edge->height;
    // Sampling steps that hold large images to roughly 200 scan lines: a width of 1000 gives a
    // step of 5, while anything under 400 is scanned in full.
    const int sx = width >= 200 ? width / 200 : 1, sy = height >= 200 ? height / 200 : 1;
    const int mx = static_cast<int>(width * 0.01), my = static_cast<int>(height * 0.01);
    auto pixel = [edge](int x, int y) { return edge->data[static_cast<long>(y) * edge->cje + x]; };

    const int right = width - 1 - mx, bottom = height - 1 - my;
    int threshold[4];
    threshold[0] = borderThreshold(bandMean(edge, mx, right, sx, my, 0.3 * (height - 1)), strength);
    threshold[1] = borderThreshold(
        bandMean(edge, mx, right, sx, static_cast<int>(0.7 * (height - 1)), bottom), strength);
    threshold[2] = borderThreshold(bandMean(edge, mx, 0.2 * (width - 1), sx, my, bottom), strength);
    threshold[3] = borderThreshold(
        bandMean(edge, static_cast<int>(0.8 * (width - 1)), right, sx, my, bottom), strength);

    int result = VI_OK;
    for (const Side side : {Side::Top, Side::Bottom, Side::Left, Side::Right}) {
        const bool across = side == Side::Top || side == Side::Bottom;
        // Room for one hit per scan line. Width 1000 with margin 10 and step 5 gives 197 slots for
        // 196 scanned columns.
        const long capacity =
            across ? (width + 1 - 2L * mx) / sx + 1 : (height + 1 - 2L * my) / sy + 1;
        ScratchBlock<VIPoint> hits(capacity);
        if (!hits.get()) return VI_ERR_MEMORY;
        const int t = threshold[static_cast<int>(side)];
        int n = 0;
        auto add = [&](int x, int y) {
            if (n < capacity) hits[n++] = VIPoint{x, y};
        };
        switch (side) {
            case Side::Top:
                for (int x = mx; x < right; x += sx)
                    for (int y = my; y < 0.75 * height - my; ++y)
                        if (pixel(x, y) > t) {
                            add(x, y);
                            break;
                        }
                break;
            case Side::Bottom:
                for (int x = right; x > mx; x -= sx)
                    for (int y = bottom; y > 0.25 * height - my; --y)
                        if (pixel(x, y) > t) {
                            add(x, y);
                            break;
                        }
                break;
            case Side::Left:
                for (int y = my; y < bottom; y += sy)
                    for (int x = mx; x < 0.75 * width - mx; ++x)
                        if (pixel(x, y) > t) {
                            add(x, y);
                            break;
                        }
                break;
            case Side::Right:
                for (int y = bottom; y > my; y -= sy)
                    for (int x = right; x > 0.25 * width - mx; --x)
                        if (pixel(x, y) > t) {
                            add(x, y);
                            break;
                        }
                break;
        }

        EdgeLine *list = across ? horizontal : vertical;
        int *count = across ? horizontalCount : verticalCount;
        double angle = 0.0;
        VIPoint seed{0, 0};
        // The accepted angles lie within 30 of 90 for top and bottom, and within 30 of 180 for
        // left and right.
        const int found =
            findDominantLineByHough(&angle, hits.get(), n, &seed, width, height,
                                    across ? 60.0 : 150.0, across ? 120.0 : 210.0, 0.1);
        if (found == VI_ERR_MEMORY) return VI_ERR_MEMORY;
        // A full list counts as a missing line, which also keeps the write below inside the slots.
        if (found != 1 || *count >= kEdgeLineSlots) {
            result = -1;
            continue;
        }
        EdgeLine &line = list[*count];
        line.seed = seed;
        line.angle = angle;
        // Must run before the length is taken, which is the distance between the two end points
        // set here.
        traceLineExtent(edge, seed, &line.first, &line.second, 1, angle);
        line.length =
            std::hypot(double(line.first.x - line.second.x), double(line.first.y - line.second.y));
        ++*count;
    }
    return result;
}

}  // namespace cap
