/*
 * pre_rotated_cut.cpp: cutting a rectangle given in the frame of a rotated image straight out
 * of the unrotated image, without rotating the whole image first.
 *
 *   Cut-out from a record    MakePreRotatedSubPictImageFromPict
 *   Corner mapping           vi::mapPreRotatedRect
 *   Rotated walk             vi::walkRotatedRect
 *   Argument checks          vi::startPreRotatedCut
 *
 * The rectangle's corners are mapped into the unrotated image; the box around them is cut out,
 * and a walk that needs only additions per pixel follows the rotated rows through the box.
 */
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "geometry_internal.h"
#include "record_helpers.h"
#include "vktimgio.h"

namespace {

constexpr double kPi = 3.141592;  // the value the mapping was fixed with

// The size and slopes of a walk.
struct WalkPlan {
    int32_t width;
    int32_t height;
    double rowSlope;     // rows per column along a result row
    double columnDrift;  // columns per row down the result's left edge
};

int32_t roundedLength(double dx, double dy) {
    return static_cast<int32_t>(std::sqrt(dx * dx + dy * dy) + 0.5);
}

// Two cases by where the top-left corner lies: on the box's left edge (turned clockwise) or
// on its top edge (turned counter-clockwise, or not at all).
WalkPlan planWalk(const vi::PreRotatedCorners &c, int32_t boxWidth, int32_t boxHeight) {
    const VIPoint &tl = c.topLeft;
    const VIPoint &tr = c.topRight;
    const VIPoint &bl = c.bottomLeft;
    WalkPlan plan{};
    if (tl.y != 0) {
        plan.width = roundedLength(tr.x + 1.0, tl.y + 1.0);
        plan.height = roundedLength(bl.x + 1.0, static_cast<double>(boxHeight) - tl.y);
        plan.rowSlope = tr.x == -1 ? 0.0 : -(tl.y + 1.0) / (tr.x + 1.0);
        plan.columnDrift =
            tl.y == boxHeight ? 0.0 : (bl.x + 1.0) / (static_cast<double>(boxHeight) - tl.y);
    } else {
        plan.width = roundedLength(static_cast<double>(boxWidth) - tl.x, tr.y + 1.0);
        plan.height = roundedLength(tl.x + 1.0, bl.y + 1.0);
        plan.rowSlope =
            tl.x == boxWidth ? 0.0 : (tr.y + 1.0) / (static_cast<double>(boxWidth) - tl.x);
        plan.columnDrift = bl.y == -1 ? 0.0 : -(tl.x + 1.0) / (bl.y + 1.0);
    }
    return plan;
}

// Moves a position by an accumulated slope: whole units of the accumulator become steps.
inline void carry(double &accumulator, int32_t &position) {
    while (accumulator >= 1.0) {
        accumulator -= 1.0;
        ++position;
    }
    while (accumulator <= -1.0) {
        accumulator += 1.0;
        --position;
    }
}

// Copies box pixel (x, y) into result pixel i of a row; pixels outside the window's record
// give the background (white, or the brightest palette entry).
struct PixelCopier {
    const vi::BoxWindow &box;
    unsigned char background;

    bool inside(int32_t x, int32_t y) const {
        const int32_t cx = x - box.originX;
        const int32_t cy = y - box.originY;
        return cx >= 0 && cy >= 0 && cx < box.pixels->width && cy < box.pixels->height;
    }
    const unsigned char *rowOf(int32_t y) const { return vi::rowAt(box.pixels, y - box.originY); }

    void copy(int16_t depth, int32_t x, int32_t y, unsigned char *row, int32_t i) const {
        const bool in = inside(x, y);
        const int32_t cx = x - box.originX;
        switch (depth) {
            case 1:
                if (in && (rowOf(y)[cx >> 3] & (0x80 >> (cx & 7))) != 0) {
                    row[i >> 3] |= static_cast<unsigned char>(0x80 >> (i & 7));
                }
                break;
            case 8:
                row[i] = in ? rowOf(y)[cx] : background;
                break;
            default:
                if (in) {
                    std::memcpy(row + 3 * i, rowOf(y) + 3 * cx, 3);
                } else {
                    std::memset(row + 3 * i, 255, 3);
                }
                break;
        }
    }
};

}  // namespace

namespace vi {

int16_t mapPreRotatedRect(const CPict *src, int32_t width, int32_t height, const VIRect *rect,
                          double angle, PreRotatedCorners *corners, VIRect *box) {
    CPict probe;
    InitCPictInfo(&probe);
    probe.filename = src->filename;
    const int16_t found = LookImageInfo(&probe);
    const int32_t fileWidth = probe.width;
    const int32_t fileHeight = probe.height;
    ClearCPictInfo(&probe);
    if (found <= 0) return VI_NOTHING;

    const double a = kPi * angle / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const auto map = [&](int32_t x, int32_t y) {
        return VIPoint{fileWidth / 2 + static_cast<int32_t>(x * c - y * s),
                       fileHeight / 2 + static_cast<int32_t>(x * s + y * c)};
    };
    const int32_t x0 = rect->left - width / 2;
    const int32_t x1 = rect->right - width / 2;
    const int32_t y0 = rect->top - height / 2;
    const int32_t y1 = rect->bottom - height / 2;
    PreRotatedCorners k{map(x0, y0), map(x1, y0), map(x0, y1), map(x1, y1)};

    VIRect b{k.topLeft.x, k.topLeft.y, k.topLeft.x, k.topLeft.y};
    for (const VIPoint &p : {k.topRight, k.bottomLeft, k.bottomRight}) {
        if (p.x < b.left) b.left = p.x;
        if (p.x > b.right) b.right = p.x;
        if (p.y < b.top) b.top = p.y;
        if (p.y > b.bottom) b.bottom = p.y;
    }
    for (VIPoint *p : {&k.topLeft, &k.topRight, &k.bottomLeft, &k.bottomRight}) {
        p->x -= b.left;
        p->y -= b.top;
    }
    *corners = k;
    *box = b;
    return VI_OK;
}

int16_t walkRotatedRect(const BoxWindow &box, const PreRotatedCorners &corners, CPict *result) {
    const CPict *cut = box.pixels;
    const WalkPlan plan = planWalk(corners, box.width, box.height);
    const int16_t depth = cut->depth;
    const int32_t cje = CalculateCje(plan.width, depth);
    if (plan.width <= 0 || plan.height <= 0 || cje <= 0) return VI_ERR_PARAM;
    setFrame(result, plan.width, plan.height, depth, cje, cut);
    result->data = allocatePixels(cje, plan.height);
    if (result->data == nullptr) return VI_ERR_MEMORY;

    const bool walked = depth == 1 || depth == 8 || depth == 24;
    if (walked) {
        const int index = brightestEntry(cut);
        const PixelCopier copier{box, static_cast<unsigned char>(index >= 0 ? index : 255)};
        int32_t startX = corners.topLeft.x;
        int32_t startY = corners.topLeft.y;
        double rowAccumulator = 0.0;
        for (int32_t r = 0; r < plan.height; ++r) {
            unsigned char *row = rowAt(result, r);
            int32_t x = startX;
            int32_t y = startY;
            double columnAccumulator = 0.0;
            for (int32_t i = 0; i < plan.width; ++i) {
                copier.copy(depth, x, y, row, i);
                columnAccumulator += plan.rowSlope;
                ++x;
                carry(columnAccumulator, y);
            }
            ++startY;
            rowAccumulator += plan.columnDrift;
            carry(rowAccumulator, startX);
        }
    }

    result->pages = 1;
    result->page = 1;
    result->palette = nullptr;
    result->palnum = 0;
    if (hasPalette(cut)) {
        result->palette = copyPalette(cut->palette, cut->palnum);
        if (result->palette == nullptr) {
            releasePixels(result);
            return VI_ERR_MEMORY;
        }
        result->palnum = cut->palnum;
    }
    return walked ? VI_OK : VI_NOTHING;
}

int16_t startPreRotatedCut(const CPict *src, VIRect *rect, CPict *result, double angle) {
    int16_t status = CheckCPictParameter(src);
    if (status != VI_OK) return status;
    if (rect == nullptr || result == nullptr || result == src) return VI_ERR_PARAM;
    if (!(angle > -90.0 && angle < 90.0)) return VI_ERR_PARAM;
    orderAndClampRect(rect, src->width, src->height);
    if (isEmptyRect(*rect)) return VI_ERR_PARAM;
    releasePixels(result);
    return VI_OK;
}

}  // namespace vi

/*
 * MakePreRotatedSubPictImageFromPict
 *   in:     src, a valid record: the unrotated image, loaded from its filename
 *   in/out: rect, in the frame of src rotated by angle (the frame has src's size); ordered and
 *           clamped to src in place
 *   out:    result: its old pixels and palette released, then the rectangle's pixels taken
 *           through the rotation, rows along the rectangle's top edge
 *   in:     angle, degrees, counter-clockwise on screen; strictly between -90 and 90
 *   Return: 1; the status of CheckCPictParameter; -132 no rect or result, result is src, an
 *           angle of 90 degrees or more either way (nothing changed) or a rectangle wholly
 *           outside the frame; 0 when src's file cannot be probed (result empty) or src's depth
 *           is not 1, 8 or 24 (result zero-filled at the walk's size); -111; the status of the
 *           cut-out of the box
 * Notes:
 *   1. The box around the mapped corners is cut out as clamped to src, while the corners stay
 *      relative to the unclamped box: where the walk leaves src the result takes the
 *      background (white; the brightest palette entry for 8-bit palette images).
 *   2. The rotation of a point (x, y) around the centres is (x cos a - y sin a, x sin a +
 *      y cos a), a the angle in radians with pi taken as 3.141592.
 */
int16_t MakePreRotatedSubPictImageFromPict(const CPict *src, VIRect *rect, CPict *result,
                                           double angle) {
    int16_t status = vi::startPreRotatedCut(src, rect, result, angle);
    if (status != VI_OK) return status;

    vi::PreRotatedCorners corners{};
    VIRect box{};
    if (vi::mapPreRotatedRect(src, src->width, src->height, rect, angle, &corners, &box) != VI_OK) {
        return VI_NOTHING;
    }
    CPict cut;
    InitCPictInfo(&cut);
    VIRect inside = box;
    status = MakeSubPictImageFromPict(src, &inside, &cut);
    if (status == VI_OK) {
        const vi::BoxWindow window{&cut, inside.left - box.left, inside.top - box.top,
                                   box.right - box.left + 1, box.bottom - box.top + 1};
        status = vi::walkRotatedRect(window, corners, result);
    }
    ClearCPictInfo(&cut);
    return status;
}
