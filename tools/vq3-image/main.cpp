/*
 * vq3-image: probe, convert and binarise image files with the image library.
 *
 *   vq3-image probe FILE
 *   vq3-image convert IN OUT --depth 8|24 [--format N]
 *   vq3-image binarise IN OUT --method 5|6|7 [--param N]
 *   vq3-image despeckle IN OUT [--param SIZE] [--format N]
 *   vq3-image filter IN OUT NAME [PARAM...]
 *
 * convert and binarise load IN as stored, despeckle as black and white by the card threshold;
 * the output takes the format code given, or IN's. filter loads IN as stored and runs one tone
 * curve, colour adjustment or filter (filter_ops.cpp) on it.
 */
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "filter_ops.h"
#include "vktimgio.h"

namespace {

const char kUsage[] =
    "usage: vq3-image probe FILE\n"
    "       vq3-image convert IN OUT --depth 8|24 [--format N]\n"
    "       vq3-image binarise IN OUT --method 5|6|7 [--param N]\n"
    "       vq3-image despeckle IN OUT [--param SIZE] [--format N]\n"
    "       vq3-image filter IN OUT NAME [PARAM...]\n"
    "methods: 5 whole-image Otsu level + param, 6 fixed threshold param (default 128),\n"
    "         7 card threshold + param\n"
    "despeckle: erases black specks of width plus height up to SIZE x dpi x 4 / 10000\n"
    "         pixels (SIZE 32 by default: 5 pixels at 400 dpi)\n";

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
        case VI_FORMAT_PNG:
            return "PNG";
        default:
            return "none";
    }
}

int fail(const std::string &what, int status) {
    std::fprintf(stderr, "vq3-image: %s: %s (status %d)\n", what.c_str(), statusText(status),
                 status);
    return 1;
}

int usage(const char *problem) {
    if (problem != nullptr) std::fprintf(stderr, "vq3-image: %s\n", problem);
    std::fputs(kUsage, stderr);
    std::fputs("filters:\n", stderr);
    vq3image::printFilterOps(stderr);
    return 2;
}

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
        pict_.filename = path_.data();
    }
    ~Image() { ClearCPictInfo(&pict_); }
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

long blackPixels(const CPict &p) {
    long black = 0;
    for (int32_t y = 0; y < p.height; ++y) {
        const unsigned char *row = p.data + static_cast<size_t>(y) * p.cje;
        for (int32_t x = 0; x < p.width; ++x) black += (row[x / 8] >> (7 - x % 8)) & 1;
    }
    return black;
}

int probe(const std::string &path) {
    Image image(path);
    int status = LookImageInfo(image.get());
    if (status <= 0) return fail(path, status);
    std::printf("%s\n", path.c_str());
    printHeader(*image.get());
    return 0;
}

// Options after IN and OUT: --name N pairs.
struct Options {
    int depth = -1, format = -1, method = -1, param = -1;
};

bool parseOptions(const std::vector<std::string_view> &args, Options &o) {
    for (size_t i = 0; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) return false;
        int *target = args[i] == "--depth"    ? &o.depth
                      : args[i] == "--format" ? &o.format
                      : args[i] == "--method" ? &o.method
                      : args[i] == "--param"  ? &o.param
                                              : nullptr;
        if (target == nullptr || !parseNumber(args[i + 1], *target)) return false;
    }
    return true;
}

// Saves result to path in the given format (or the source's), reporting what was written.
int save(CPict *result, const std::string &path, int format, int sourceFormat) {
    result->filename = const_cast<char *>(path.c_str());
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
    if (source->depth == o.depth) return save(source.get(), out, o.format, source->format);
    Image result("");
    result->filename = nullptr;
    status = VIConvertImageDepth(source.get(), result.get(), static_cast<int16_t>(o.depth), 1);
    if (status != VI_OK) return fail(in + ": depth " + std::to_string(o.depth), status);
    return save(result.get(), out, o.format, source->format);
}

int binarise(const std::string &in, const std::string &out, const Options &o) {
    if (o.method != VI_BIN_WHOLE && o.method != VI_BIN_THRESHOLD && o.method != VI_BIN_CARD) {
        return usage("binarise needs --method 5, 6 or 7");
    }
    const int param = o.param >= 0 || o.method != VI_BIN_THRESHOLD ? o.param : 128;
    Image source(in);
    int status = LoadImageFileProc(source.get(), VI_LOAD_AS_STORED, 0);
    if (status != VI_OK) return fail(in, status);
    Image result("");
    result->filename = nullptr;
    status = ConvertBinaryImageFromPict(source.get(), result.get(),
                                        static_cast<int16_t>(param < 0 ? 0 : param), 0, 1,
                                        static_cast<int16_t>(o.method));
    if (status != VI_OK) return fail(in + ": method " + std::to_string(o.method), status);
    const long black = blackPixels(*result.get());
    const double pixels = static_cast<double>(result->width) * result->height;
    std::printf("method %d, parameter %d: %ld black pixels (%.2f%%)\n", o.method,
                param < 0 ? 0 : param, black, 100.0 * black / pixels);
    return save(result.get(), out, o.format, source->format);
}

int despeckle(const std::string &in, const std::string &out, const Options &o) {
    const int size = o.param >= 0 ? o.param : 32;
    Image source(in);
    int status = LoadImageFileProc(source.get(), VI_LOAD_CARD, 0);
    if (status != VI_OK) return fail(in, status);
    const long before = blackPixels(*source.get());
    status = VINoiseReduction(source.get(), nullptr, size);
    if (status != VI_OK) return fail(in + ": speck removal", status);
    const long after = blackPixels(*source.get());
    std::printf("size %d at %d dpi: %ld of %ld black pixels erased\n", size, source->xres,
                before - after, before);
    return save(source.get(), out, o.format, source->format);
}

int filter(const std::string &in, const std::string &out,
           const std::vector<std::string_view> &args) {
    const vq3image::FilterOp *op = args.empty() ? nullptr : vq3image::findFilterOp(args[0]);
    if (op == nullptr) return usage("filter needs a known NAME");
    const size_t given = args.size() - 1;
    if (given < op->required || given > op->required + op->optional) {
        return usage("wrong number of filter parameters");
    }
    std::vector<double> params(op->required + op->optional);
    for (size_t i = 0; i < params.size(); ++i) {
        if (i >= given) {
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
    int status = LoadImageFileProc(source.get(), VI_LOAD_AS_STORED, 0);
    if (status != VI_OK) return fail(in, status);
    Image result("");
    result->filename = nullptr;
    status = op->run(source.get(), result.get(), params);
    if (status != VI_OK) return fail(in + ": " + op->name, status);
    CPict *done = result->data != nullptr ? result.get() : source.get();
    return save(done, out, -1, source->format);
}

}  // namespace

int main(int argc, char **argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty()) return usage(nullptr);
    if (args[0] == "probe") {
        if (args.size() != 2) return usage("probe takes one file");
        return probe(std::string(args[1]));
    }
    if (args[0] == "filter") {
        if (args.size() < 3) return usage("filter takes IN OUT NAME");
        return filter(std::string(args[1]), std::string(args[2]), {args.begin() + 3, args.end()});
    }
    if (args[0] != "convert" && args[0] != "binarise" && args[0] != "despeckle") {
        return usage("unknown command");
    }
    Options options;
    if (args.size() < 3 || !parseOptions({args.begin() + 3, args.end()}, options)) {
        return usage("bad arguments");
    }
    const std::string in(args[1]), out(args[2]);
    if (args[0] == "despeckle") return despeckle(in, out, options);
    return args[0] == "convert" ? convert(in, out, options) : binarise(in, out, options);
}
