/*
 * vq3-image: probe, convert, binarise, turn, cut and filter image files with the image library.
 *
 *   vq3-image probe FILE
 *   vq3-image convert IN OUT --depth 8|24 [--format N]
 *   vq3-image binarise IN OUT --method 2|4|5|6|7 [--param N] [--card]
 *   vq3-image deskew IN OUT [--order -1] [--direction D]
 *   vq3-image despeckle IN OUT [--param SIZE] [--format N]
 *   vq3-image rotate IN OUT --angle A [--same-size]
 *   vq3-image crop IN OUT LEFT TOP RIGHT BOTTOM
 *   vq3-image quantise IN OUT
 *   vq3-image filter IN OUT NAME [PARAM...]
 *   vq3-image scale IN OUT --percent P [--mode M] [--format N]
 *   vq3-image bands IN OUT LEFT TOP RIGHT BOTTOM [--percent P] [--mode M] [--format N]
 *   vq3-image pages OUT IN...
 *
 * convert and binarise load IN as stored, despeckle as black and white by the card threshold;
 * scale enlarges with interpolation mode M (0 nearest, 1 cosine, 2 Lagrange, 3 fixed-point
 * Lagrange; default 3) or shrinks with shrink mode M (0 sampling, 1 averaging; default 1). The
 * output takes the format code given, or IN's (1 Sun raster, 2 TIFF, 3 BMP, 4 JPEG, 7 PNG,
 * 98 and 99 source-text dumps). bands loads IN band by band, cut to the rectangle and scaled,
 * in band mode M (0 as stored, 1 grey, 3 palette colour); pages writes the files IN as the pages
 * of a multipage TIFF file (Deflate). filter loads IN as stored and runs one tone curve, colour
 * adjustment or filter (filter_ops.cpp) on it.
 */
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "filter_ops.h"
#include "vktimgio.h"

namespace {

// Takes a command and its file names from the argument list, runs one operation of the image
// library and writes the result. main picks the command, and the command's function checks its
// arguments, loads the input, calls the library and, where it makes a single picture, ends in
// save. The exit status travels back as a return value: 0 for done, 1 when work on a file fails, 2
// through usage for bad arguments. Image objects own the pixels, so an early return needs no
// cleanup.
const char kUsage[] =
    "usage: vq3-image probe FILE\n"
    "       vq3-image convert IN OUT --depth 8|24 [--format N]\n"
    "       vq3-image binarise IN OUT --method 2|4|5|6|7 [--param N] [--card]\n"
    "       vq3-image deskew IN OUT [--order -1] [--direction 1|2|4]\n"
    "       vq3-image despeckle IN OUT [--param SIZE] [--format N]\n"
    "       vq3-image rotate IN OUT --angle A [--same-size]\n"
    "       vq3-image crop IN OUT LEFT TOP RIGHT BOTTOM\n"
    "       vq3-image quantise IN OUT\n"
    "       vq3-image scale IN OUT --percent P [--mode M] [--format N]\n"
    "       vq3-image bands IN OUT LEFT TOP RIGHT BOTTOM [--percent P] [--mode M] [--format N]\n"
    "       vq3-image pages OUT IN...\n"
    "       vq3-image filter IN OUT NAME [PARAM...]\n"
    "methods: 2 fixed division (param: offset), 4 block-adaptive (param: offset),\n"
    "         5 whole-image Otsu level + param, 6 fixed threshold param (default 128),\n"
    "         7 card threshold + param; --card: the two-pass card binarisation\n"
    "         (param added to its threshold), no method\n"
    "deskew:  measures the skew of the text and turns it level on an enlarged canvas;\n"
    "         --order -1 tries the contour method first (corrects from 0.2 degree, else\n"
    "         0.4); --direction 1 vertical, 2 horizontal (default), 4 detect\n"
    "despeckle: erases black specks of width plus height up to SIZE x dpi x 4 / 10000\n"
    "         pixels (SIZE 32 by default: 5 pixels at 400 dpi)\n"
    "rotate:  A degrees counter-clockwise; multiples of 90 turn exactly, other angles\n"
    "         enlarge the canvas to hold the whole picture; --same-size turns in place\n"
    "         (two shears below 3 degrees)\n"
    "crop:    the inclusive rectangle, ordered and clamped to the image\n"
    "quantise: a 24-bit colour image reduced to at most 256 colours (median cut)\n"
    "bands:   loaded band by band: the rectangle (right or bottom 0: to the edge), scaled\n"
    "         by P percent, mode M 0 as stored, 1 grey, 3 palette colour\n"
    "pages:   the files IN as the pages of the multipage TIFF file OUT\n";

// Named codes are matched first; of the rest, a value above 1 reads as "stopped" and any other as
// "failed". The code for a skew that is too small has no text here because deskew handles it
// before it could reach fail.
const char *statusText(int status) {
    switch (status) {
        case VI_NOTHING:
            return "no known image format";
        case VI_ERR_MEMORY:
            return "out of memory";
        case VI_ERR_CODEC:
            return "image codec error";
        case VI_ERR_OPEN:
            return "file cannot be opened";
        case VI_ERR_WRITE:
            return "write failed";
        case VI_ERR_READ:
            return "read error or file too short";
        case VI_ERR_UNSUPPORTED:
            return "unsupported format, depth or colour space";
        case VI_ERR_PARAM:
            return "bad parameter";
        case VI_ERR_SKEW_NONE:
            return "no skew angle found";
        case VI_ERR_SKEW_TOO_LARGE:
            return "skew beyond 20 degrees, not rotated";
        default:
            return status > 1 ? "stopped" : "failed";
    }
}

const char *formatName(int format) {
    switch (format) {
        case VI_FORMAT_SUNRASTER:
            return "Sun raster";
        case VI_FORMAT_TIFF:
            return "TIFF";
        case VI_FORMAT_BMP:
            return "BMP";
        case VI_FORMAT_JPEG:
            return "JPEG";
        case VI_FORMAT_DIB:
            return "BMP from DIB layout";
        case VI_FORMAT_PNG:
            return "PNG";
        default:
            return "none";
    }
}

// Returns 1, so a command can report the error and leave in a single return statement.
int fail(const std::string &what, int status) {
    std::fprintf(stderr, "vq3-image: %s: %s (status %d)\n", what.c_str(), statusText(status),
                 status);
    return 1;
}

// A null problem prints the usage alone, as when the program is run without arguments. The filter
// lines come from the filter table, so a new entry there shows up here by itself.
int usage(const char *problem) {
    if (problem != nullptr) std::fprintf(stderr, "vq3-image: %s\n", problem);
    std::fputs(kUsage, stderr);
    std::fputs("filters:\n", stderr);
    vq3image::printFilterOps(stderr);
    return 2;
}

// The whole text has to be a number: "12x" stops at the x and is refused, as are an empty text, a
// leading plus sign and a value beyond int. For "12x" value has already become 12, so it must not
// be used after false.
bool parseNumber(std::string_view text, int &value) {
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// A record that names a file and releases its pixels at the end.
class Image {
public:
    explicit Image(std::string path) : path_(std::move(path)) {
        InitCPictInfo(&pict_);
        // The record points into path_, so path_ must not be changed while the pointer is in use.
        pict_.filename = path_.data();
    }
    ~Image() { ClearCPictInfo(&pict_); }
    // A copy would share the pixels, which both destructors would then release, and its file name
    // would point into the other object's string.
    Image(const Image &) = delete;
    Image &operator=(const Image &) = delete;
    CPict *get() { return &pict_; }
    CPict *operator->() { return &pict_; }
    const std::string &path() const { return path_; }

private:
    std::string path_;
    CPict pict_;
};

void printHeader(const CPict &p) {
    std::printf("format:      %d (%s)\n", p.format, formatName(p.format));
    std::printf("width:       %d\n", p.width);
    std::printf("height:      %d\n", p.height);
    std::printf("depth:       %d\n", p.depth);
    std::printf("bytes/row:   %d\n", p.cje);
    std::printf("resolution:  %d x %d dpi (nominal %d)\n", p.xres, p.yres, p.res);
    std::printf("palette:     %d\n", p.palnum);
    std::printf("pages:       %d (page %d)\n", p.pages, p.page);
}

// Counts set bits and expects one bit per pixel, with the leftmost pixel in the highest bit.
// Callers therefore pass only binarised or card-loaded images.
long blackPixels(const CPict &p) {
    long black = 0;
    for (int32_t y = 0; y < p.height; ++y) {
        // The cast makes the row offset a size_t product, so a large picture does not overflow
        // int.
        const unsigned char *row = p.data + static_cast<size_t>(y) * p.cje;
        // Pixel 10 is in byte 1, shifted right by 7 - 2 = 5. Stopping at the width leaves the
        // padding bits at the end of a row uncounted.
        for (int32_t x = 0; x < p.width; ++x) black += (row[x / 8] >> (7 - x % 8)) & 1;
    }
    return black;
}

int probe(const std::string &path) {
    Image image(path);
    int status = LookImageInfo(image.get());
    // A positive result is the format that was recognised, as the comparison in pages shows, so
    // only zero and negative values are failures.
    if (status <= 0) return fail(path, status);
    std::printf("%s\n", path.c_str());
    printHeader(*image.get());
    return 0;
}

// Options after IN and OUT: --name N pairs.
struct Options {
    // -1 stands for "not given", and each command then picks its own default. order and direction
    // start at values that go to the library as they are, since -1 is a real choice for order.
    int depth = -1, format = -1, method = -1, param = -1, percent = -1, mode = -1, order = 0,
        direction = 2;
    bool card = false;
};

// One parser serves several commands, so it accepts options that a given command does not read.
// When an option is repeated, the last value counts.
bool parseOptions(const std::vector<std::string_view> &args, Options &o) {
    for (size_t i = 0; i < args.size(); i += 2) {
        if (args[i] == "--card") {
            o.card = true;
            // --card has no value, so this offsets the loop's step of two to a step of one. At i =
            // 0 the unsigned index wraps to its maximum and the + 2 brings it to 1, which is well
            // defined.
            --i;
            continue;
        }
        // An option at the very end has no value after it.
        if (i + 1 >= args.size()) return false;
        int *target = args[i] == "--depth"       ? &o.depth
                      : args[i] == "--format"    ? &o.format
                      : args[i] == "--method"    ? &o.method
                      : args[i] == "--param"     ? &o.param
                      : args[i] == "--percent"   ? &o.percent
                      : args[i] == "--mode"      ? &o.mode
                      : args[i] == "--order"     ? &o.order
                      : args[i] == "--direction" ? &o.direction
                                                 : nullptr;
        // An unknown name leaves the target null and is refused together with a value that is not
        // a whole number.
        if (target == nullptr || !parseNumber(args[i + 1], *target)) return false;
    }
    return true;
}

// Saves result to path in the given format (or the source's), reporting what was written.
int save(CPict *result, const std::string &path, int format, int sourceFormat) {
    // The record borrows the path only for the duration of the save. Callers often pass a
    // temporary string, so the pointer is cleared right after the call.
    result->filename = const_cast<char *>(path.c_str());
    // No --format leaves -1, which selects the source's format. That format arrives by value, so
    // this assignment is harmless even when result is the source itself.
    result->format = static_cast<int16_t>(format >= 0 ? format : sourceFormat);
    int status = SaveImageFileProc(result);
    result->filename = nullptr;
    if (status != VI_OK) return fail(path, status);
    std::printf("wrote %s: %d x %d, depth %d, format %d (%s)\n", path.c_str(), result->width,
                result->height, result->depth, result->format, formatName(result->format));
    return 0;
}

int convert(const std::string &in, const std::string &out, const Options &o) {
    if (o.depth != 8 && o.depth != 24) return usage("convert needs --depth 8 or 24");
    Image source(in);
    int status = LoadImageFileProc(source.get(), VI_LOAD_AS_STORED, 0);
    if (status != VI_OK) return fail(in, status);
    // A picture that already has the wanted depth is saved directly, so the command then changes
    // the file format at most.
    if (source->depth == o.depth) return save(source.get(), out, o.format, source->format);
    Image result("");
    // The result has no file yet, so the constructor's pointer is dropped; save sets the output
    // path later. The other commands that make a second picture do the same.
    result->filename = nullptr;
    status = VIConvertImageDepth(source.get(), result.get(), static_cast<int16_t>(o.depth), 1);
    if (status != VI_OK) return fail(in + ": depth " + std::to_string(o.depth), status);
    return save(result.get(), out, o.format, source->format);
}

// Limits --method to the methods the usage text describes; any other number ends in the usage
// message and never reaches the library.
bool isToolMethod(int method) {
    return method == VI_BIN_FIXED_DIVISION || method == VI_BIN_BLOCK_ADAPTIVE ||
           method == VI_BIN_WHOLE || method == VI_BIN_THRESHOLD || method == VI_BIN_CARD;
}

int binarise(const std::string &in, const std::string &out, const Options &o) {
    // The equality holds when both --card and --method are given (true == true) or neither is
    // (false == false), and both cases are refused. What remains is --card alone or a method,
    // which must be one of those listed.
    if (o.card == (o.method >= 0) || (!o.card && !isToolMethod(o.method))) {
        return usage("binarise needs --method 2, 4, 5, 6 or 7, or --card");
    }
    // Without --param the value is -1: the fixed threshold then takes 128, and the other methods
    // keep -1, which becomes 0 below. A negative value counts as not given, so --param -10 also
    // yields 128 with method 6 and 0 elsewhere.
    const int param = o.param >= 0 || o.method != VI_BIN_THRESHOLD ? o.param : 128;
    Image source(in);
    int status = LoadImageFileProc(source.get(), VI_LOAD_AS_STORED, 0);
    if (status != VI_OK) return fail(in, status);
    Image result("");
    result->filename = nullptr;
    const auto p = static_cast<int16_t>(param < 0 ? 0 : param);
    if (o.card) {
        status = CLMakeBinDataFromGrayscaleData2(source.get(), result.get(), p);
        if (status != VI_OK) return fail(in + ": card binarisation", status);
    } else {
        status = ConvertBinaryImageFromPict(source.get(), result.get(), p, 0, 1,
                                            static_cast<int16_t>(o.method));
        if (status != VI_OK) return fail(in + ": method " + std::to_string(o.method), status);
    }
    const long black = blackPixels(*result.get());
    // The product is computed in double so that it cannot overflow int. For 1000 x 500 pixels with
    // 25000 black ones the line shows 5.00%.
    const double pixels = static_cast<double>(result->width) * result->height;
    std::printf("%s %d, parameter %d: %ld black pixels (%.2f%%)\n", o.card ? "card" : "method",
                o.card ? 2 : o.method, p, black, 100.0 * black / pixels);
    return save(result.get(), out, o.format, source->format);
}

int deskew(const std::string &in, const std::string &out, const Options &o) {
    Image source(in);
    int status = LoadImageFileProc(source.get(), VI_LOAD_AS_STORED, 0);
    if (status != VI_OK) return fail(in, status);
    Image result("");
    result->filename = nullptr;
    double angle = 0;
    status = VIAutoSkewWhole(source.get(), result.get(), static_cast<int16_t>(o.order),
                             static_cast<int16_t>(o.direction), &angle, VI_CANVAS_ENLARGE);
    // A skew too small to correct is not a failure: the source is saved unturned and the command
    // ends with 0. This has to come before the general check, which would report it as an error.
    if (status == VI_ERR_SKEW_TOO_SMALL) {
        std::printf("skew %.2f degrees: too small to correct, written as it is\n", angle);
        return save(source.get(), out, o.format, source->format);
    }
    if (status != VI_OK) {
        // The angle is shown on failure too, since a skew beyond the limit is explained by the
        // measured value. It stays 0.00 if the library stored none.
        std::printf("skew %.2f degrees\n", angle);
        return fail(in + ": deskew", status);
    }
    std::printf("skew %.2f degrees: turned level on a %d x %d canvas\n", angle, result->width,
                result->height);
    return save(result.get(), out, o.format, source->format);
}

int scale(const std::string &in, const std::string &out, const Options &o) {
    // This also catches a missing --percent, which is still -1.
    if (o.percent <= 0 || o.percent == 100) return usage("scale needs --percent P, P > 0, not 100");
    // A mode number means different things for enlarging and for shrinking, so the default depends
    // on the direction: 200 percent gives mode 3 and factor 2, 50 percent gives mode 1 and factor
    // 0.5.
    const int mode = o.mode >= 0 ? o.mode : (o.percent > 100 ? 3 : 1);
    Image source(in);
    int status = LoadImageFileProc(source.get(), VI_LOAD_AS_STORED, 0);
    if (status != VI_OK) return fail(in, status);
    Image result("");
    result->filename = nullptr;
    const double factor = o.percent / 100.0;
    const auto m = static_cast<int16_t>(mode);
    // The same mode is passed twice and the same factor for both axes, so the proportions are
    // kept.
    status = MakeXYScalingImageFromPict(source.get(), result.get(), m, m, 0, factor, factor);
    if (status != VI_OK) return fail(in + ": scaling", status);
    std::printf("scaled %d x %d by %g in mode %d: %d x %d at %d dpi\n", source->width,
                source->height, factor, mode, result->width, result->height, result->xres);
    return save(result.get(), out, o.format, source->format);
}

int despeckle(const std::string &in, const std::string &out, const Options &o) {
    const int size = o.param >= 0 ? o.param : 32;
    Image source(in);
    // Loading as a card gives the black and white picture that the speck removal and blackPixels
    // work on.
    int status = LoadImageFileProc(source.get(), VI_LOAD_CARD, 0);
    if (status != VI_OK) return fail(in, status);
    // The count has to be taken before the removal, which changes the source itself because no
    // second picture is passed.
    const long before = blackPixels(*source.get());
    status = VINoiseReduction(source.get(), nullptr, size);
    if (status != VI_OK) return fail(in + ": speck removal", status);
    const long after = blackPixels(*source.get());
    std::printf("size %d at %d dpi: %ld of %ld black pixels erased\n", size, source->xres,
                before - after, before);
    return save(source.get(), out, o.format, source->format);
}

// Loads IN as stored into image, reporting a failure.
bool loadStored(Image &image, int &exitCode) {
    const int status = LoadImageFileProc(image.get(), VI_LOAD_AS_STORED, 0);
    if (status == VI_OK) return true;
    // exitCode is written only on failure, so callers return it only after a false result.
    exitCode = fail(image.path(), status);
    return false;
}

int rotate(const std::vector<std::string_view> &args) {
    double angle = 0;
    bool haveAngle = false, sameSize = false;
    // Positions 0 to 2 hold the command, IN and OUT; main has checked that they are there. The
    // options are read here because the angle may have a fraction, which parseOptions does not
    // accept.
    for (size_t i = 3; i < args.size(); ++i) {
        if (args[i] == "--same-size") {
            sameSize = true;
        } else if (args[i] == "--angle" && i + 1 < args.size()) {
            const std::string_view text = args[++i];
            auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), angle);
            // from_chars also accepts "inf" and "nan", which could not be converted to a whole
            // number of turns below.
            haveAngle =
                ec == std::errc() && ptr == text.data() + text.size() && std::isfinite(angle);
        } else {
            return usage("rotate takes --angle A and --same-size");
        }
    }
    if (!haveAngle) return usage("rotate needs --angle A");
    Image source{std::string(args[1])};
    int code = 0;
    if (!loadStored(source, code)) return code;
    const double turns = angle / 90.0;
    // Only exact multiples of 90 take this path, and they leave the function here, so --same-size
    // makes no difference to them.
    if (turns == std::floor(turns)) {
        // Brings the count into 0 to 3, also for negative angles, where % keeps the sign: -90
        // gives (-1 + 4) % 4 = 3, a turn of 270, and 450 gives 5 % 4 = 1, a turn of 90.
        const auto quarter = static_cast<int16_t>((static_cast<long long>(turns) % 4 + 4) % 4);
        const int status = VIMakeRotatedImage(source.get(), static_cast<int16_t>(quarter * 90));
        if (status != VI_OK) return fail(source.path() + ": quarter turn", status);
        std::printf("turned %g degrees exactly\n", angle);
        return save(source.get(), std::string(args[2]), -1, source->format);
    }
    if (sameSize) {
        // This call turns the source itself, so the source is what gets saved and no second
        // picture is needed.
        const int status = VISimpleRotation(source.get(), angle);
        if (status != VI_OK) return fail(source.path() + ": rotation", status);
        std::printf("turned %g degrees in place\n", angle);
        return save(source.get(), std::string(args[2]), -1, source->format);
    }
    Image result("");
    result->filename = nullptr;
    const int status = VIExtendRotation(source.get(), result.get(), VI_CANVAS_ENLARGE, angle);
    if (status != VI_OK) return fail(source.path() + ": rotation", status);
    std::printf("turned %g degrees on a %d x %d canvas\n", angle, result->width, result->height);
    return save(result.get(), std::string(args[2]), -1, source->format);
}

int crop(const std::vector<std::string_view> &args) {
    int side[4];
    // The exact count covers the command, IN, OUT and four sides, so the loop below can read
    // args[6].
    if (args.size() != 7) return usage("crop takes IN OUT LEFT TOP RIGHT BOTTOM");
    for (int i = 0; i < 4; ++i) {
        if (!parseNumber(args[3 + i], side[i])) return usage("crop takes whole numbers");
    }
    Image source{std::string(args[1])};
    int code = 0;
    if (!loadStored(source, code)) return code;
    VIRect rect{side[0], side[1], side[2], side[3]};
    Image result("");
    result->filename = nullptr;
    const int status = MakeSubPictImageFromPict(source.get(), &rect, result.get());
    if (status != VI_OK) return fail(source.path() + ": rectangle", status);
    // The library received the address of rect, so the printed sides are those it holds after the
    // call, not necessarily the ones typed.
    std::printf("cut (%d, %d, %d, %d)\n", rect.left, rect.top, rect.right, rect.bottom);
    return save(result.get(), std::string(args[2]), -1, source->format);
}

int quantise(const std::vector<std::string_view> &args) {
    if (args.size() != 3) return usage("quantise takes IN OUT");
    Image source{std::string(args[1])};
    int code = 0;
    if (!loadStored(source, code)) return code;
    // The arguments are in order and only the picture is unsuitable, so this returns 1 and prints
    // no usage text.
    if (source->depth != 24) {
        std::fprintf(stderr, "vq3-image: %s: depth %d; quantise needs a 24-bit colour image\n",
                     source.path().c_str(), source->depth);
        return 1;
    }
    Image result("");
    result->filename = nullptr;
    const int status = Convert24BitColorImageTo8BitColorImage(source.get(), result.get());
    if (status != VI_OK) return fail(source.path() + ": quantisation", status);
    std::printf("%d colours\n", result->palnum);
    return save(result.get(), std::string(args[2]), -1, source->format);
}

int filter(const std::string &in, const std::string &out,
           const std::vector<std::string_view> &args) {
    // An empty list is treated like an unknown name, so the same message covers both. All
    // arguments are checked before the file is loaded.
    const vq3image::FilterOp *op = args.empty() ? nullptr : vq3image::findFilterOp(args[0]);
    if (op == nullptr) return usage("filter needs a known NAME");
    const size_t given = args.size() - 1;
    // The name itself is not counted. stretch has 0 required and 1 optional, so it takes none or
    // one; blur takes exactly two.
    if (given < op->required || given > op->required + op->optional) {
        return usage("wrong number of filter parameters");
    }
    std::vector<double> params(op->required + op->optional);
    for (size_t i = 0; i < params.size(); ++i) {
        if (i >= given) {
            // Defaults cover only the optional parameters, so their index starts after the
            // required ones: stretch without a value reads defaults[0], which is 1.0.
            params[i] = op->defaults[i - op->required];
            continue;
        }
        const std::string_view text = args[i + 1];
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), params[i]);
        if (ec != std::errc() || ptr != text.data() + text.size()) {
            return usage("filter parameters are numbers");
        }
    }
    Image source(in);
    int code = 0;
    if (!loadStored(source, code)) return code;
    Image result("");
    result->filename = nullptr;
    const int status = op->run(source.get(), result.get(), params);
    if (status != VI_OK) return fail(in + ": " + op->name, status);
    // An operation that works in place leaves result without pixels, and the changed source is
    // saved instead.
    CPict *done = result->data != nullptr ? result.get() : source.get();
    return save(done, out, -1, source->format);
}

int bands(const std::vector<std::string_view> &args) {
    int side[4];
    Options o;
    // The size is tested first because building the option list from position 7 would otherwise
    // start beyond the end of args.
    if (args.size() < 7 || !parseOptions({args.begin() + 7, args.end()}, o)) {
        return usage("bands takes IN OUT LEFT TOP RIGHT BOTTOM and options");
    }
    for (int i = 0; i < 4; ++i) {
        if (!parseNumber(args[3 + i], side[i])) return usage("bands takes whole numbers");
    }
    ImageOperateSet set;
    // Sets the defaults, so it has to come before the assignments. An option that was not given
    // leaves its field as set here; --percent 50 puts 0.5 into both scales.
    InitImageOperateSet(&set);
    set.left = side[0];
    set.top = side[1];
    set.right = side[2];
    set.bottom = side[3];
    if (o.percent > 0) set.hScale = set.vScale = o.percent / 100.0;
    if (o.mode >= 0) set.mode = static_cast<int16_t>(o.mode);
    // Unlike the results elsewhere, this record is given the path of IN, because the library reads
    // the file straight into it.
    Image result{std::string(args[1])};
    const int status = LoadImageFileWithOperate(result.get(), &set);
    if (status != VI_OK) return fail(result.path(), status);
    const int sourceFormat = result->format;
    return save(result.get(), std::string(args[2]), o.format, sourceFormat);
}

int pages(const std::vector<std::string_view> &args) {
    if (args.size() < 3) return usage("pages takes OUT and at least one IN");
    // The list below points into these strings, so the vector is completed first and must not
    // change until the save has returned.
    std::vector<std::string> names(args.begin() + 2, args.end());
    std::vector<char *> list;
    for (std::string &n : names) list.push_back(n.data());
    Image settings{std::string(args[1])};
    settings->compression = 32946;
    // A scratch record that the library call requires. It is never saved from here, only released
    // at the end.
    Image work("");
    work->filename = nullptr;
    const int status = SaveMultiPageTiffFileFromFilelist(
        settings.get(), list.data(), static_cast<int32_t>(list.size()), work.get());
    if (status != VI_OK) return fail(settings.path(), status);
    // The written file is opened again, so the page count printed is the one found in the file and
    // not the number of names given.
    Image probe{settings.path()};
    // Any result but TIFF is reported as a read error, because the returned value may be the
    // positive code of another format and would make no sense as an error status.
    if (LookImageInfo(probe.get()) != VI_FORMAT_TIFF) return fail(settings.path(), VI_ERR_READ);
    std::printf("wrote %s: %d pages\n", settings.path().c_str(), probe->pages);
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    // The views point into argv, whose characters live as long as the program, so passing them
    // around needs no copies.
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty()) return usage(nullptr);
    if (args[0] == "probe") {
        if (args.size() != 2) return usage("probe takes one file");
        return probe(std::string(args[1]));
    }
    // Commands with their own argument layout are handled before the common option parser, which
    // would refuse their plain numbers and file names.
    if (args[0] == "bands") return bands(args);
    if (args[0] == "pages") return pages(args);
    if (args[0] == "rotate" || args[0] == "crop" || args[0] == "quantise") {
        if (args.size() < 3) return usage("bad arguments");
        if (args[0] == "rotate") return rotate(args);
        return args[0] == "crop" ? crop(args) : quantise(args);
    }
    if (args[0] == "filter") {
        if (args.size() < 3) return usage("filter takes IN OUT NAME");
        // With exactly three arguments the list is empty, and filter then reports that the name is
        // wanting.
        return filter(std::string(args[1]), std::string(args[2]), {args.begin() + 3, args.end()});
    }
    // The name is checked before the options, so a mistyped command is reported as such and not as
    // bad arguments.
    if (args[0] != "convert" && args[0] != "binarise" && args[0] != "despeckle" &&
        args[0] != "scale" && args[0] != "deskew") {
        return usage("unknown command");
    }
    Options options;
    // The size test has to stay on the left: it stops the evaluation before an iterator beyond the
    // end is formed, and it covers the reads of args[1] and args[2] below.
    if (args.size() < 3 || !parseOptions({args.begin() + 3, args.end()}, options)) {
        return usage("bad arguments");
    }
    const std::string in(args[1]), out(args[2]);
    if (args[0] == "despeckle") return despeckle(in, out, options);
    if (args[0] == "deskew") return deskew(in, out, options);
    if (args[0] == "scale") return scale(in, out, options);
    return args[0] == "convert" ? convert(in, out, options) : binarise(in, out, options);
}
