/*
 * line_axis.h: the two writing directions of the line steps as one set of accessors.
 *
 *   LineAxis<false> horizontal lines, LineAxis<true> vertical lines (columns)
 *
 * A line runs along one axis and stands across the other: a horizontal line runs along x and
 * its size is its height; a vertical one runs along y and its size is its width. The
 * accessors index a rectangle (left, top, right, bottom) by those axes, so one body of code
 * serves both directions where they are each other's axis swap; what differs otherwise (list
 * orders, parameters, the context's measures) is named here too.
 */
#ifndef ENOMEN_LINE_AXIS_H
#define ENOMEN_LINE_AXIS_H

#include <cstdint>

#include "enomen.h"

namespace eng {

template <bool Vertical>
struct LineAxis {
    static constexpr int kAcross = Vertical ? 0 : 1;  // index of the low side across the line
    static constexpr int kAlong = Vertical ? 1 : 0;   // index of the low side along it

    static int32_t acrossLo(const int32_t *r) { return r[kAcross]; }
    static int32_t acrossHi(const int32_t *r) { return r[kAcross + 2]; }
    static int32_t alongLo(const int32_t *r) { return r[kAlong]; }
    static int32_t alongHi(const int32_t *r) { return r[kAlong + 2]; }
    // The size of a line (height, V: width) and its length (width, V: height), both + 1.
    static int32_t size(const int32_t *r) { return acrossHi(r) - acrossLo(r) + 1; }
    static int32_t length(const int32_t *r) { return alongHi(r) - alongLo(r) + 1; }

    // The character size across the line (charH, V: charW) and the gap across (gapY, V: gapX).
    static int32_t &charSize(LayoutContext *ctx) { return Vertical ? ctx->charW : ctx->charH; }
    static int32_t charSize(const LayoutContext *ctx) { return Vertical ? ctx->charW : ctx->charH; }
    static int32_t charAlong(const LayoutContext *ctx) {
        return Vertical ? ctx->charH : ctx->charW;
    }
    static int32_t gapAcross(const LayoutContext *ctx) { return Vertical ? ctx->gapX : ctx->gapY; }
    static int32_t gapAlong(const LayoutContext *ctx) { return Vertical ? ctx->gapY : ctx->gapX; }

    // How far d lies past e in the order of the lines (below it, V: left of it).
    static int64_t beyond(const int32_t *e, const int32_t *d) {
        return Vertical ? int64_t{e[0]} - d[2] : int64_t{d[1]} - e[3];
    }
};

}  // namespace eng

#endif
