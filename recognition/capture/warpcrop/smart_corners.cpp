/*
 * smart_corners.cpp: the corner search from the card's long straight edges, and the export
 * that runs it (corner_search.h, warpcrop_smart.h).
 *
 *   Search   cap::searchSmartCorners
 *   Export   searchTransformCoordinatesSmart
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "capture_helpers.h"
#include "card_geometry.h"
#include "corner_search.h"
#include "scratch_block.h"
#include "vktimgio_convert.h"
#include "vktimgio_filters.h"
#include "vktimgio_scale.h"
#include "warpcrop_smart.h"

namespace cap {

namespace {

constexpr int kWorkingSize = 1280;
constexpr int kSearchPhase = 1;
// Each pass adds at most one line of each kind, so the passes alone allow no more than 41 lines
// per list; the limit below normally ends the search far earlier.
constexpr int kMaxPasses = 41;
constexpr int kMaxLinesPerKind = 7;  // a list growing past this ends the search
constexpr double kMinimumCornerAngle = 30.0;

// A null callback never cancels; any non-zero answer does. The callback is shown the intermediate
// picture of the current step, with height passed before width.
bool cancels(CancelCallback cb, const CPict *image) {
    return cb != nullptr && cb(kSearchPhase, 0, image->height, image->width, image->data) != 0;
}

// This is twice the height of the line's midpoint, so a threshold on a difference of two sums is
// twice the distance in pixels: 256 here means midpoints 128 rows apart.
int ySum(const EdgeLine &l) {
    return l.first.y + l.second.y;
}
int xSum(const EdgeLine &l) {
    return l.first.x + l.second.x;
}

// Appends a found line: seed and angle, its ends traced through the edge image, its points
// taken out of the set.
int addLine(EdgeLine *list, int *count, VIPoint seed, double angle, const CPict *edge,
            VIPoint *points, int *pointCount) {
    // The slot is filled in place but the count moves only at the end, so a failure leaves the
    // list at its previous length.
    EdgeLine &line = list[*count];
    line.seed = seed;
    line.angle = angle;
    line.first = line.second = seed;
    traceLineExtent(edge, seed, &line.first, &line.second, 0, angle);
    // Taking the points out keeps a later pass from voting for the same line again, and it shrinks
    // the set that both kinds of line draw on.
    if (removePointsNearLine(edge, line.first.x, line.second.x, line.first.y, line.second.y, points,
                             pointCount) != 1)
        return VI_ERR_MEMORY;
    line.length =
        std::hypot(double(line.first.x - line.second.x), double(line.first.y - line.second.y));
    ++*count;
    return 1;
}

// The randomised Hough passes: a near-horizontal then a near-vertical line per pass.
int houghLineSearch(void *, VIPoint *points, int count, const CPict *edge, EdgeLine *horizontal,
                    int *horizontalCount, EdgeLine *vertical, int *verticalCount,
                    CancelCallback cb) {
    const int width = edge->width, height = edge->height;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        bool found = false;
        // The two angle ranges are centred on 90 and 180 degrees, 30 either way. The across line
        // goes first, so its points are gone before the other kind is looked for.
        for (const bool across : {true, false}) {
            double angle = 0.0;
            VIPoint seed{0, 0};
            const int status =
                findDominantLineByHough(&angle, points, count, &seed, width, height,
                                        across ? 60.0 : 150.0, across ? 120.0 : 210.0, 0.1);
            if (status == VI_ERR_MEMORY) return VI_ERR_MEMORY;
            if (cancels(cb, edge)) return WC_CANCELLED;
            // Finding no line of one kind does not end the pass; the other kind is still tried,
            // and the search stops only when a pass finds neither.
            if (status != 1) continue;
            const int added =
                across ? addLine(horizontal, horizontalCount, seed, angle, edge, points, &count)
                       : addLine(vertical, verticalCount, seed, angle, edge, points, &count);
            if (added != 1) return added;
            found = true;
        }
        if (cancels(cb, edge)) return WC_CANCELLED;
        // The sizes are tested after the pass, so a list can reach 8 entries but no more; the
        // caller's blocks must have at least that many slots.
        if (!found || *horizontalCount > kMaxLinesPerKind || *verticalCount > kMaxLinesPerKind)
            break;
    }
    // Empty lists are a success too: the caller then turns to the border lines.
    return 1;
}

// The pair of long, well-separated lines of one kind (sum gives the position across them):
// index of the longest and of its partner; false when no partner at least minLength long lies
// more than j2 away.
template <class Sum>
bool longestPair(const EdgeLine *list, int n, int j2, double minLength, Sum sum, int *l1, int *l2) {
    if (n < 2) return false;
    *l1 = list[0].length >= list[1].length ? 0 : 1;
    *l2 = 1 - *l1;
    // A partner length of 0 marks a second line that lies too close. With j2 = 128, sums 200 and
    // 260 give 0; a third, shorter line with sum 900 and length 180 then becomes the partner.
    double partner = std::abs(sum(list[*l1]) - sum(list[*l2])) < j2 ? 0.0 : list[*l2].length;
    for (int j = 2; j < n; ++j) {
        const bool apart = std::abs(sum(list[j]) - sum(list[*l1])) > j2;
        if (list[j].length > list[*l1].length) {
            // When a new longest line lies apart from the old one, the old one is the best partner
            // so far, being longer than any earlier partner.
            if (apart) {
                *l2 = *l1;
                partner = list[*l1].length;
            }
            *l1 = j;
        } else if (list[j].length > partner && apart) {
            *l2 = j;
            partner = list[j].length;
        }
    }
    return list[*l2].length >= minLength && partner != 0.0;
}

// Corners of lines whose ends meet: 1 with the chosen horizontal and vertical edges, 0 none,
// -111 out of memory.
int pairCorners(const EdgeLine *h, int hn, const EdgeLine *v, int vn, int m, int j, int *ha,
                int *hb, int *va, int *vb) {
    // One meeting of a horizontal line's end with a vertical line's end: the two list indices and
    // the distance between the ends.
    struct Entry {
        int h, v, distance;
    };
    // One horizontal end may meet several verticals, so the loops test for a full block and drop
    // further meetings. With no horizontal lines nothing is stored and the result is 0.
    const int capacity = 2 * hn;
    ScratchBlock<Entry> entries(capacity);
    if (!entries.get()) return VI_ERR_MEMORY;
    int n = 0;
    // The ends must be closer than j on each axis separately, while d is the sum of both gaps.
    // With j = 64, gaps of 40 and 50 meet with d = 90, but 70 and 0 do not.
    auto meet = [j](VIPoint a, VIPoint b, int *d) {
        const int dx = std::abs(a.x - b.x), dy = std::abs(a.y - b.y);
        *d = dx + dy;
        return dx < j && dy < j;
    };
    for (int a = 0; a < hn && n < capacity; ++a) {
        if (h[a].length < m / 8) continue;
        for (int b = 0; b < vn && n < capacity; ++b) {
            if (v[b].length < m / 8) continue;
            for (const VIPoint end : {h[a].first, h[a].second}) {
                if (n >= capacity) break;
                int d;
                // The second test runs only when the first fails, so d belongs to the end that
                // met.
                if (meet(end, v[b].first, &d) || meet(end, v[b].second, &d))
                    entries[n++] = Entry{a, b, d};
            }
        }
    }
    // The opposite edges must come from a different entry than the best one, so a single meeting
    // can never complete a card.
    if (n < 2) return 0;
    int best = 0;
    for (int e = 1; e < n; ++e)
        if (entries[e].distance < entries[best].distance) best = e;
    *ha = entries[best].h;
    *va = entries[best].v;
    *hb = *vb = -1;
    // The opposite edges are taken independently, each from the first entry that qualifies, and
    // may come from different entries. A sum difference above 4 * j means midpoints more than 2 *
    // j apart, 128 pixels when j = 64.
    for (int e = 0; e < n; ++e) {
        const Entry &x = entries[e];
        if (*hb < 0 && x.h != *ha && std::abs(ySum(h[x.h]) - ySum(h[*ha])) > 4 * j) *hb = x.h;
        if (*vb < 0 && x.v != *va && std::abs(xSum(v[x.v]) - xSum(v[*va])) > 4 * j) *vb = x.v;
    }
    return *hb >= 0 && *vb >= 0 ? 1 : 0;
}

// The edges of corners found as a region: each from one corner to the next, its seed at its
// middle.
ChosenEdges regionEdges(const double x[4], const double y[4]) {
    auto edge = [&](int a, int b) {
        EdgeLine line;
        // Adding 0.5 before truncating rounds non-negative coordinates to the nearest pixel: 10.6
        // becomes 11.
        line.first = VIPoint{static_cast<int32_t>(x[a] + 0.5), static_cast<int32_t>(y[a] + 0.5)};
        line.second = VIPoint{static_cast<int32_t>(x[b] + 0.5), static_cast<int32_t>(y[b] + 0.5)};
        line.seed = VIPoint{static_cast<int32_t>((x[a] + x[b]) / 2 + 0.5),
                            static_cast<int32_t>((y[a] + y[b]) / 2 + 0.5)};
        // In degrees with y growing downward: a level edge from left to right gives 0, a side
        // running straight down 90.
        line.angle = std::atan2(y[b] - y[a], x[b] - x[a]) * 180.0 / M_PI;
        line.length = std::hypot(x[b] - x[a], y[b] - y[a]);
        return line;
    };
    // The order is top, bottom, left, right, for corners numbered clockwise from the top left.
    // Opposite edges run the same way, so their angles are comparable.
    return ChosenEdges{edge(0, 1), edge(3, 2), edge(0, 3), edge(1, 2)};
}

}  // namespace

// The photo is reduced to dark edge points, lines are searched among them, two edges of each kind
// are chosen and crossed, and a region search takes over if that fails. x, y and edges are written
// only at the end, so an early return for an error or a cancel leaves them untouched; a result of
// 0 from the end still fills x and y, but not edges.
int searchSmartCorners(const CPict *image, int32_t x[4], int32_t y[4], CancelCallback cb,
                       ChosenEdges *edges, const LineSearch *search) {
    if (!image || !image->data || (image->depth != 8 && image->depth != 24) || image->width <= 0 ||
        image->height <= 0)
        return VI_ERR_PARAM;
    const int m0 = std::max(image->width, image->height);
    // Everything up to the final corners is measured in this reduced picture. A 2560 x 1920 photo
    // gives s = 0.5 and m = 1280; one of 800 x 600 keeps s = 1 and m = 800.
    const double s = m0 > kWorkingSize ? double(kWorkingSize) / m0 : 1.0;
    const int m = m0 > kWorkingSize ? kWorkingSize : m0;

    // Preparation: the long edge structures of the photo as dark pixels.
    vkt::OwnedPict work, grey, edge, stretched, bits;
    int status = s < 1.0 ? MakeShrinkImageFromPict(image, &work.pict, 0, s)
                         : VICopyCPictToCPict(image, &work.pict);
    if (status != VI_OK) return status;
    if (cancels(cb, &work.pict)) return WC_CANCELLED;
    status = makeGreyImage(&work.pict, &grey.pict);
    if (status != VI_OK) return status;
    if (cancels(cb, &grey.pict)) return WC_CANCELLED;
    int strength = 0;
    status = engine_common::makeSobelEdgeImage(&grey.pict, &edge.pict, &strength);
    if (status != VI_OK) return status;
    if (!edge.pict.data) return VI_ERR_PARAM;  // fewer than 3 rows: no gradient to search
    if (cancels(cb, &edge.pict)) return WC_CANCELLED;
    // The inversion is done in place and makes strong gradients dark, as the steps below expect;
    // the border search further down has to undo it.
    status = ReverseImageBW(&edge.pict);
    if (status == VI_OK)
        status = strength < 60 ? VILinnerContrastEmphasis(&edge.pict, &stretched.pict, 1.0)
                               : VICopyCPictToCPict(&edge.pict, &stretched.pict);
    if (status != VI_OK) return status;
    const CPict *traced = &stretched.pict;
    if (cancels(cb, traced)) return WC_CANCELLED;
    status = binarizeByLocalDeviation(traced, &bits.pict, -0.04, 100);
    // A 0 from this step is a failure and is turned into an error, since 0 from this function
    // means that no card was found.
    if (status != 1) return status == 0 ? VI_ERR_PARAM : status;
    if (cancels(cb, &bits.pict)) return WC_CANCELLED;
    vkt::OwnedPict blobs;
    status = MakeGrayScaleDataFromBinData(&bits.pict, &blobs.pict);
    if (status != VI_OK) return status;
    status = removeSmallDarkBlobs(&blobs.pict, 0, m / 4, 0, m / 4, 128);
    if (status != 1) return status < 0 ? status : VI_ERR_MEMORY;
    if (cancels(cb, &blobs.pict)) return WC_CANCELLED;

    const int width = blobs.pict.width, height = blobs.pict.height;
    // Room for a tenth of the pixels, and at least one point. The grid below visits about a
    // quarter of them, so in a very dark picture collecting stops before the lower rows.
    const long cap = std::max(1L, long(width) * height / 10);
    ScratchBlock<VIPoint> points(cap);
    if (!points.get()) return VI_ERR_MEMORY;
    int count = 0;
    int rowNumber = 1;
    // A border of 10 pixels is left out, and every second row and column is read. Successive rows
    // start at column 11, then 10, then 11, which staggers the grid; a side of 20 pixels or less
    // yields no points.
    for (int row = 10; row < height - 10 && count < cap; row += 2, ++rowNumber) {
        const unsigned char *p = blobs.pict.data + static_cast<long>(row) * blobs.pict.cje;
        for (int col = 10 + rowNumber % 2; col < width - 10 && count < cap; col += 2)
            if (p[col] == 0) points[count++] = VIPoint{col, row};
    }
    if (cancels(cb, &blobs.pict)) return WC_CANCELLED;

    // Line search.
    ScratchBlock<EdgeLine> horizontal(kEdgeLineSlots), vertical(kEdgeLineSlots);
    if (!horizontal.get() || !vertical.get()) return VI_ERR_MEMORY;
    int hn = 0, vn = 0;
    const LineSearch hough{houghLineSearch, nullptr};
    // The built-in search names no border function, so the fallback below then uses
    // findBorderLines.
    if (!search) search = &hough;
    status = search->run(search->context, points.get(), count, traced, horizontal.get(), &hn,
                         vertical.get(), &vn, cb);
    if (status != 1) return status;
    if (cancels(cb, traced)) return WC_CANCELLED;

    // Choice of edges; the result stays in local corners until the end.
    int32_t cx[4] = {0, image->width - 1, image->width - 1, 0};
    int32_t cy[4] = {0, 0, image->height - 1, image->height - 1};
    // The tolerance for line ends that should meet, 64 pixels when m = 1280; the minimum
    // separations of opposite edges are multiples of it.
    const int j = m / 20;
    // These indices may stay unset when no pair is found, so they are read only once chosen is
    // true.
    int ha, hb, va, vb;
    const int paired =
        pairCorners(horizontal.get(), hn, vertical.get(), vn, m, j, &ha, &hb, &va, &vb);
    if (paired < 0) return paired;
    bool chosen = paired == 1;
    if (!chosen) {
        // Border lines: one candidate per image side.
        auto borderLines = [search](const CPict *gradient, int gradientStrength, EdgeLine *h,
                                    int *hCount, EdgeLine *v, int *vCount) {
            return search->border
                       ? search->border(search->context, gradient, gradientStrength, h, hCount, v,
                                        vCount)
                       : findBorderLines(gradient, gradientStrength, h, hCount, v, vCount);
        };
        double chroma = 0;
        if (work.pict.depth == 24 && isColourfulImage(&work.pict, &chroma) == 1) {
            vkt::OwnedPict colourEdge;
            int colourStrength = 0;
            if (engine_common::makeSobelEdgeImage(&work.pict, &colourEdge.pict, &colourStrength) ==
                    1 &&
                colourEdge.pict.data) {
                status = borderLines(&colourEdge.pict, colourStrength, horizontal.get(), &hn,
                                     vertical.get(), &vn);
                // Only lack of memory ends the search here. After another failure the choice goes
                // on with whatever the lists hold.
                if (status == VI_ERR_MEMORY) return status;
            }
        } else {
            // A second inversion brings back the polarity the Sobel step produced, matching the
            // colour gradient above, which is passed without inversion.
            status = ReverseImageBW(&edge.pict);
            if (status != VI_OK) return status;
            status = borderLines(&edge.pict, strength, horizontal.get(), &hn, vertical.get(), &vn);
            if (status == VI_ERR_MEMORY) return status;
        }
        // longestPair compares sums, so this limit of 128 at m = 1280 is a distance of 64 pixels
        // between midpoints.
        const int j2 = 2 * j;
        chosen = longestPair(horizontal.get(), hn, j2, m / 5, ySum, &ha, &hb) &&
                 longestPair(vertical.get(), vn, j2, m / 5, xSum, &va, &vb);
    }
    int result = 0;
    ChosenEdges found{};
    if (chosen) {
        const EdgeLine *h = horizontal.get(), *v = vertical.get();
        const EdgeLine &top = ySum(h[ha]) <= ySum(h[hb]) ? h[ha] : h[hb];
        // The addresses tell which of the two lines became the top, so the other is taken even
        // when both sums are equal.
        const EdgeLine &bottom = &top == &h[ha] ? h[hb] : h[ha];
        const EdgeLine &left = xSum(v[va]) <= xSum(v[vb]) ? v[va] : v[vb];
        const EdgeLine &right = &left == &v[va] ? v[vb] : v[va];
        found = ChosenEdges{top, bottom, left, right};
        // Each edge goes into the corner computation as one point and an angle, so its traced
        // length plays no part in where the corners fall.
        const int tp[2] = {top.first.x, top.first.y}, bp[2] = {bottom.first.x, bottom.first.y};
        const int lp[2] = {left.first.x, left.first.y}, rp[2] = {right.first.x, right.first.y};
        engine_common::calcCornersFromEdgeAngles(cx, cy, tp, bp, lp, rp, top.angle, bottom.angle,
                                                 90.0 - left.angle, 90.0 - right.angle);
        // The unscaled corners are kept because the contrast check reads the grey picture, which
        // has the working size, while cx and cy go over to photo pixels: with s = 0.5, 300 becomes
        // 600.
        double wx[4], wy[4];
        for (int k = 0; k < 4; ++k) {
            wx[k] = cx[k];
            wy[k] = cy[k];
            cx[k] = static_cast<int32_t>(cx[k] / s);
            cy[k] = static_cast<int32_t>(cy[k] / s);
        }
        // The edges must meet at plausible angles and each be a step between card and backdrop.
        // Corners failing the angles stay; edges that are no steps (print, the backdrop's own
        // lines, the photo's border) are no card at all, and the photo's corners come back.
        if (checkCardQuadrilateral(cx, cy, kMinimumCornerAngle) == 1) {
            if (checkEdgeContrast(&grey.pict, wx, wy) == 1) {
                result = 1;
            } else {
                const int32_t px[4] = {0, image->width - 1, image->width - 1, 0};
                const int32_t py[4] = {0, 0, image->height - 1, image->height - 1};
                std::copy(px, px + 4, cx);
                std::copy(py, py + 4, cy);
            }
        }
    }
    // This is reached when no edges were chosen, when their angles failed or when their contrast
    // failed. If the region fails as well, cx and cy keep what the steps above left.
    if (result != 1) {
        // The card as a region when its edges were lost among the backdrop's lines.
        double rx[4], ry[4];
        status = searchCardRegionCorners(&grey.pict, rx, ry);
        if (status == VI_ERR_MEMORY) return status;
        if (cancels(cb, &grey.pict)) return WC_CANCELLED;
        if (status == 1 && checkEdgeContrast(&grey.pict, rx, ry) == 1) {
            // Separate arrays, so that a region failing the angle check does not overwrite the
            // corners already held.
            int32_t qx[4], qy[4];
            for (int k = 0; k < 4; ++k) {
                // Rounding comes before scaling, so a corner lands on a whole working pixel first:
                // with s = 0.5, 100.6 becomes 101 and then 202.
                qx[k] = static_cast<int32_t>(static_cast<int32_t>(rx[k] + 0.5) / s);
                qy[k] = static_cast<int32_t>(static_cast<int32_t>(ry[k] + 0.5) / s);
            }
            if (checkCardQuadrilateral(qx, qy, kMinimumCornerAngle) == 1) {
                std::copy(qx, qx + 4, cx);
                std::copy(qy, qy + 4, cy);
                found = regionEdges(rx, ry);
                result = 1;
            }
        }
    }
    // The edges stay in working-size coordinates, unlike x and y, which are in photo pixels; a
    // caller combining them must allow for the scale.
    if (edges && result == 1) *edges = found;
    std::copy(cx, cx + 4, x);
    std::copy(cy, cy + 4, y);
    return result;
}

}  // namespace cap

int searchTransformCoordinatesSmart(const CPict *image, int32_t x[4], int32_t y[4],
                                    CancelCallback cb, double mode) {
    // Checked here because the smart search writes through both pointers without testing them; the
    // image is tested there.
    if (!x || !y) return WC_BAD_PARAMETER;
    // Any mode but zero (not-a-number included) asks for the fast search.
    if (!(mode == 0.0)) return cap::searchCornersByEdgeHough(image, x, y);
    // Only this route takes the callback; the fast search above runs without one.
    return cap::searchSmartCorners(image, x, y, cb, nullptr);
}
