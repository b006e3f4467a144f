/*
 * card_edges.h: the edge probe's points and the card's crop (private to the foundation).
 *
 *   Probe points      EdgeProbes
 *   Edge lines        EdgeLines, edgeLinesOf
 *   The crop          cropCard
 */
#ifndef VQ_CARD_EDGES_H
#define VQ_CARD_EDGES_H

#include "vq/zq_image.h"

namespace vq::card_edges {

using Point = ZQImage::Point;

/* Where the edges were found: left and right on the upper and lower probe row, top and bottom
 * on the left and right probe column. */
struct EdgeProbes {
    Point lp1, lp2, tp1, tp2, rp1, rp2, bp1, bp2;
};

/* The four edge lines across an image. */
struct EdgeLines {
    Point beginTP, endTP, beginBP, endBP, beginLP, endLP, beginRP, endRP;
};

EdgeLines edgeLinesOf(const ZQImage::ImageHold &image, const EdgeProbes &probes);

/*
 * cropCard: the card cut out of the turned image by the probes found on it: from column
 * min(left) + 5 to the right edge less 10, from row min(top) + 5 to row max(bottom) - 5 (the
 * right edge where the right line crosses the top or the bottom line, the farther one).
 *   (1) The turned image itself when that rectangle is not finite, has no area or is larger
 *       than an image can be; parts of the rectangle outside the image stay transparent.
 */
ZQImage::ImageHold cropCard(const ZQImage::ImageHold &rotated, const EdgeProbes &probes);

}  // namespace vq::card_edges

#endif
