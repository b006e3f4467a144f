/*
 * card_cutout.cpp: the cards of a CARD_POSITION record cut out of the scan and turned upright,
 * into pictures or straight into numbered image files; the pictures saved and released; the
 * card outlines drawn on a colour image.
 *
 *   rotateAndSegmentByCARD_POSITION, rotateOptimizedAndSegmentByCARD_POSITION,
 *   rotateAndSegmentAndSaveByCARD_POSITION, rotateOptimizedAndSegmentAndSaveByCARD_POSITION,
 *   saveCardPicts, ClearCardPicts, drawNameCardRectangle, drawQuadOutline (all exported)
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "card_search.h"
#include "enomen_imageprep.h"
#include "enomen_lines.h"
#include "vktalloc9.h"

namespace eng {

namespace {

// A card turned by less than this is cut out once without rotation; at 0.2 degrees an edge 1000
// pixels long drifts by about 3.5 pixels.
constexpr double kUprightTurn = 0.2;  // degrees
constexpr size_t kLongestName = 500;

// How a cut-out is turned: the plain rotation, interpolated rotation (mode 1 or 2), or the
// optimized interpolated rotation.
enum class Turn { Plain, Bilinear, Bicubic, Optimized };

// No mode is rejected: a value other than 1 or 2 means the plain rotation.
Turn turnOfMode(short mode) {
    return mode == 1 ? Turn::Bilinear : mode == 2 ? Turn::Bicubic : Turn::Plain;
}

// Turns the picture in place and hands back the rotation's own code, which cutCardUpright compares
// with 1.
int turnImage(CPict *image, Turn turn, double angle) {
    switch (turn) {
        case Turn::Bilinear:
            return AntiAliasRotation(image, 1, angle);
        case Turn::Bicubic:
            return AntiAliasRotation(image, 2, angle);
        case Turn::Optimized:
            return AntiAliasRotationOptimized(image, angle);
        case Turn::Plain:
            break;
    }
    return VISimpleRotation(image, angle);
}

// Corners run top-left, top-right, bottom-right, bottom-left, so each side of the rectangle is the
// outermost of the two corners on that side and a tilted card fits in whole.
VIRect cutRectOf(const CARD_POSITION *p, int i) {
    return VIRect{std::min(p->x[0][i], p->x[3][i]), std::min(p->y[0][i], p->y[1][i]),
                  std::max(p->x[1][i], p->x[2][i]), std::max(p->y[2][i], p->y[3][i])};
}

// The card's rectangle in the cut-out (w x h) turned by t degrees about its centre, from the
// card's top-left and bottom-right corners and the cut rectangle.
VIRect rectInTurnedCut(const CARD_POSITION *p, int i, const VIRect &cut, int w, int h, double t) {
    const int cx = w / 2, cy = h / 2;
    // The sine is negated, so the corners turn by -t in pixel coordinates. Example: in a 408 x 254
    // cut with t = 2, a corner 8 pixels from the left edge on the top row has dx = -196 and dy =
    // -127. It lands at x = 204 - 195 - 4 = 5 and y = 127 + 6 - 126 = 7, each product being
    // truncated on its own.
    const double c = std::cos(kPi * t / 180), s = std::sin(-kPi * t / 180);
    const auto map = [&](int dx, int dy, int32_t &x, int32_t &y) {
        x = cx + static_cast<int>(c * dx) - static_cast<int>(s * dy);
        y = cy + static_cast<int>(s * dx) + static_cast<int>(c * dy);
    };
    VIRect r;
    map(p->x[0][i] - cut.left - cx, p->y[0][i] - cut.top - cy, r.left, r.top);
    // The bottom-right corner is measured back from the right and bottom edges of the cut, the
    // top-left one from the left and top edges.
    map(w - cut.right + p->x[2][i] - cx, h - cut.bottom + p->y[2][i] - cy, r.right, r.bottom);
    return r;
}

// Card i upright into picture: 1, or the failing cut-out's or rotation's code.
int cutCardUpright(const CARD_POSITION *p, int i, const CPict *source, CPict *picture, Turn turn) {
    VIRect cut = cutRectOf(p, i);
    // An angle of 90 means a level card, so 92 gives a turn of 2 degrees.
    const double t = p->angle[0][i] - 90;
    if (std::fabs(t) < kUprightTurn) return MakeSubPictImageFromPict(source, &cut, picture);
    // Only the card's surrounding rectangle is rotated, not the whole scan. A second cut then
    // trims away the margin that the tilted card left around itself.
    eng::OwnedPict work;
    int r = MakeSubPictImageFromPict(source, &cut, work.get());
    if (r != VI_OK) return r;
    r = turnImage(work.get(), turn, t);
    if (r != 1) return r;
    // The size is read after the rotation because the corners are mapped about the centre of the
    // turned picture.
    VIRect card = rectInTurnedCut(p, i, cut, work->width, work->height, t);
    return MakeSubPictImageFromPict(work.get(), &card, picture);
}

int segmentCards(const CARD_POSITION *positions, const CPict *source, CARD_PICTS *pictures,
                 Turn turn) {
    // Pictures of an earlier call drop out of the count here, and ClearCardPicts goes by the
    // count, so a filled record has to be cleared before it is used again.
    pictures->count = 0;
    // The clamp keeps the index inside the record's arrays; a negative or zero count gives no
    // pictures and the result 1.
    const int n = std::clamp<int>(positions->count, 0, CARD_POSITION_MAX);
    for (int i = 0; i < n; ++i) {
        CPict *picture = &pictures->picts[i];
        InitCPictInfo(picture);
        const int r = cutCardUpright(positions, i, source, picture, turn);
        if (r != 1) {
            ClearCPictInfo(picture);
            return r;
        }
        picture->format = source->format;
        // The count grows only after a card succeeds. When a later card fails, the earlier
        // pictures stay valid and counted, and the caller still has to release them.
        pictures->count = i + 1;
    }
    return 1;
}

// The base name and extension of a numbered file name: -3 empty or too long, -4 no "." among
// the last five characters.
struct NameParts {
    size_t length = 0;  // of the whole name
    size_t baseLength = 0;
    const char *extension = nullptr;
};

// On success the extension points into name, so name must outlive parts; on failure parts is left
// untouched. The search runs backwards from the end and the last dot wins: "scan.jpeg" has length
// 9 and its dot at index 4, the furthest back that is still accepted.
int splitFileName(const char *name, NameParts &parts) {
    const size_t n = name == nullptr ? 0 : std::strlen(name);
    if (n == 0 || n > kLongestName) return -3;
    for (size_t k = n; k-- > 0 && k + 5 >= n;) {
        if (name[k] == '.') {
            parts.length = n;
            parts.baseLength = k;
            parts.extension = name + k + 1;
            return 1;
        }
    }
    return -4;
}

// "card.jpg" with number 3 becomes "card_03.jpg". From 100 on the number takes three digits, and
// the callers' buffers leave room for that.
void numberedName(char *out, size_t size, const char *name, const NameParts &parts, int number) {
    std::snprintf(out, size, "%.*s_%02d.%s", static_cast<int>(parts.baseLength), name, number,
                  parts.extension);
}

// The comparison is exact, so a spelling outside these lists, or an empty extension, selects BMP.
int16_t formatOfExtension(const char *ext) {
    for (const char *e : {"jpg", "JPG", "jpeg", "JPEG"}) {
        if (std::strcmp(ext, e) == 0) return VI_FORMAT_JPEG;
    }
    for (const char *e : {"tif", "TIF"}) {
        if (std::strcmp(ext, e) == 0) return VI_FORMAT_TIFF;
    }
    for (const char *e : {"png", "PNG"}) {
        if (std::strcmp(ext, e) == 0) return VI_FORMAT_PNG;
    }
    return VI_FORMAT_BMP;
}

// The names come from the source's own file name, and the format and save settings are copied from
// the source rather than derived from the extension. One picture and one name buffer serve all
// cards. The first failure ends the loop, and files already written remain.
int segmentAndSaveCards(const CARD_POSITION *positions, const CPict *source, Turn turn) {
    NameParts parts;
    const int split = splitFileName(source->filename, parts);
    if (split != 1) return split;
    const size_t size = parts.length + 8;
    auto *name = static_cast<char *>(MALLOC(size));
    if (name == nullptr) return -6;
    eng::OwnedPict out;
    const int n = std::clamp<int>(positions->count, 0, CARD_POSITION_MAX);
    int result = 1;
    for (int i = 0; i < n && result == 1; ++i) {
        result = cutCardUpright(positions, i, source, out.get(), turn);
        if (result != 1) break;
        numberedName(name, size, source->filename, parts, i + 1);
        out->filename = name;
        out->format = source->format;
        out->compression = source->compression;
        out->faxopts = source->faxopts;
        out->quality = source->quality;
        out->progressive = source->progressive;
        out->interlace = source->interlace;
        out->level = source->level;
        out->pages = source->pages;
        out->page = source->page;
        result = SaveImageFileProc(out.get());
        // The name buffer belongs to this function, so the picture gives the pointer up before the
        // buffer is freed, also when saving failed.
        out->filename = nullptr;
    }
    FREE(name, 0);
    return result;
}

void setPixel(CPict *image, int x, int y, const unsigned char bytes[3]) {
    // Outlines may run past the border; pixels outside the image are skipped, so callers need not
    // clip.
    if (x < 0 || y < 0 || x >= image->width || y >= image->height) return;
    unsigned char *p =
        image->data + static_cast<size_t>(y) * image->cje + 3 * static_cast<size_t>(x);
    p[0] = bytes[0];
    p[1] = bytes[1];
    p[2] = bytes[2];
}

// v0 + (t - t0) x (v1 - v0) / (t1 - t0), truncated toward zero.
int along(int t, int t0, int t1, int v0, int v1) {
    // The product is formed in 64 bits so that long distances do not overflow. t1 must differ from
    // t0, which holds in drawQuadOutline because its loops do not run when both ends are equal.
    // Example: t = 15 between 10 and 20 with values 0 and -5 gives -25 / 10 = -2.
    return v0 + static_cast<int>(static_cast<long long>(t - t0) * (v1 - v0) / (t1 - t0));
}

}  // namespace

}  // namespace eng

int rotateAndSegmentByCARD_POSITION(const CARD_POSITION *positions, const CPict *source,
                                    CARD_PICTS *pictures, short mode) {
    return eng::segmentCards(positions, source, pictures, eng::turnOfMode(mode));
}

int rotateOptimizedAndSegmentByCARD_POSITION(const CARD_POSITION *positions, const CPict *source,
                                             CARD_PICTS *pictures) {
    return eng::segmentCards(positions, source, pictures, eng::Turn::Optimized);
}

int rotateAndSegmentAndSaveByCARD_POSITION(const CARD_POSITION *positions, const CPict *source,
                                           short mode) {
    return eng::segmentAndSaveCards(positions, source, eng::turnOfMode(mode));
}

int rotateOptimizedAndSegmentAndSaveByCARD_POSITION(const CARD_POSITION *positions,
                                                    const CPict *source) {
    return eng::segmentAndSaveCards(positions, source, eng::Turn::Optimized);
}

int saveCardPicts(CARD_PICTS *pictures, const char *fileName) {
    eng::NameParts parts;
    const int split = eng::splitFileName(fileName, parts);
    if (split != 1) return split;
    // One format, chosen from the given name, applies to every picture and replaces the one
    // segmentCards copied from the source.
    const int16_t format = eng::formatOfExtension(parts.extension);
    // Five extra bytes hold "_", up to three digits and the terminating null.
    const size_t size = parts.length + 5;
    const int n = std::clamp<int>(pictures->count, 0, CARD_POSITION_MAX);
    for (int i = 0; i < n; ++i) {
        CPict *picture = &pictures->picts[i];
        auto *name = static_cast<char *>(MALLOC(size));
        if (name == nullptr) return -6;
        eng::numberedName(name, size, fileName, parts, i + 1);
        picture->filename = name;
        picture->format = format;
        const int r = SaveImageFileProc(picture);
        // The name is detached and freed before the result is tested, so a failed save does not
        // leak it.
        picture->filename = nullptr;
        FREE(name, 0);
        if (r != VI_OK) return r;
    }
    return 1;
}

// The count keeps its value here; segmentCards resets it when the record is next filled.
void ClearCardPicts(CARD_PICTS *pictures) {
    const int n = std::clamp<int>(pictures->count, 0, CARD_POSITION_MAX);
    for (int i = 0; i < n; ++i) ClearCPictInfo(&pictures->picts[i]);
}

int drawNameCardRectangle(CPict *image, const CARD_POSITION *positions, short thickness) {
    static const unsigned char kColours[6][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                                 {0, 255, 255}, {255, 0, 255}, {255, 255, 0}};
    const int n = std::clamp<int>(positions->count, 0, CARD_POSITION_MAX);
    for (int i = 0; i < n; ++i) {
        // drawQuadOutline reports 1 for an unsuitable depth, so the depth is tested here to return
        // 0 instead. With no cards the result is 1 at any depth.
        if (image->depth != 24) return 0;
        const int X[4] = {positions->x[0][i], positions->x[1][i], positions->x[2][i],
                          positions->x[3][i]};
        const int Y[4] = {positions->y[0][i], positions->y[1][i], positions->y[2][i],
                          positions->y[3][i]};
        // The colours repeat after six cards, so the seventh has the first one's again.
        const unsigned char *c = kColours[i % 6];
        const int r = drawQuadOutline(image, X, Y, c[0], c[1], c[2], thickness);
        if (r != 1) return r;
    }
    return 1;
}

int drawQuadOutline(CPict *image, const int X[4], const int Y[4], unsigned char byte0,
                    unsigned char byte1, unsigned char byte2, short thickness) {
    // Three bytes a pixel: any other image is left as it is.
    if (image->depth != 24 || image->data == nullptr) return 1;
    const unsigned char bytes[3] = {byte0, byte1, byte2};
    using eng::along;
    // Pass i shifts the top and bottom lines down and the side lines right by i pixels. A
    // thickness of 0 therefore draws one pixel, 2 draws three, and a negative one draws nothing.
    for (int i = 0; i <= thickness; ++i) {
        // Top and bottom advance by column and the sides by row, which leaves no gaps while a side
        // leans less than 45 degrees from its direction. A side whose ends are not in increasing
        // order is not drawn. Example: a top from (100, 50) to (300, 60) is at y = 50 + 100 * 10 /
        // 200 = 55 for x = 200.
        for (int x = X[0]; x < X[1]; ++x)
            eng::setPixel(image, x, Y[0] + i + along(x, X[0], X[1], 0, Y[1] - Y[0]), bytes);
        for (int y = Y[1]; y < Y[2]; ++y)
            eng::setPixel(image, X[1] + i + along(y, Y[1], Y[2], 0, X[2] - X[1]), y, bytes);
        for (int x = X[3]; x < X[2]; ++x)
            eng::setPixel(image, x, Y[3] + i + along(x, X[3], X[2], 0, Y[2] - Y[3]), bytes);
        for (int y = Y[0]; y < Y[3]; ++y)
            eng::setPixel(image, X[0] + i + along(y, Y[0], Y[3], 0, X[3] - X[0]), y, bytes);
    }
    return 1;
}
