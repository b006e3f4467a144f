/*
 * vq3-cardimage: runs the framework's card-image toolbox (ZQImage) on image files.
 *
 *   vq3-cardimage deskew IN OUT          straighten a card scanned on a dark background and
 *                                        cut it out; prints the result's size
 *   vq3-cardimage blank IN               prints "blank" or "not blank"
 *   vq3-cardimage rotate IN OUT ANGLE    turn clockwise by ANGLE whole degrees
 *   vq3-cardimage resize IN OUT W H      stretch to W x H pixels
 *   vq3-cardimage rgb565 IN OUT W H      an IN named *.rgb565 is a block of W x H RGB565 values
 *                                        made into an image; any other IN is an image made into
 *                                        such a block (stretched to W x H)
 *
 * Images are read from JPEG, PNG or TIFF files; an image is written as JPEG (quality 0.9) or
 * PNG by the extension of OUT (.jpg, .jpeg, .png). Exit status: 0 done, 1 failure (the message
 * on standard error), 2 bad usage.
 */
#include <charconv>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "vq/foundation.h"

namespace {

using vq::ZQImage;
using Bytes = std::vector<uint8_t>;

const char *kUsage =
    "usage: vq3-cardimage deskew IN OUT | blank IN | rotate IN OUT ANGLE | resize IN OUT W H |\n"
    "                     rgb565 IN OUT W H\n"
    "  deskew  straighten a card scanned on a dark background and cut it out\n"
    "  blank   tell whether a scanned side is blank\n"
    "  rotate  turn clockwise by ANGLE whole degrees (90 and 270 swap width and height)\n"
    "  resize  stretch to W x H pixels\n"
    "  rgb565  IN.rgb565 (W x H values) to an image, or an image to an RGB565 block\n"
    "Images: JPEG, PNG or TIFF in; OUT .jpg/.jpeg (quality 0.9) or .png\n";

// A usage fault: exit status 2.
struct UsageError : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

bool endsWith(const std::string &text, const std::string &end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

int64_t number(const std::string &text) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        throw UsageError(text + ": not a whole number");
    }
    return value;
}

Bytes readFile(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error(path + ": cannot be read");
    Bytes bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) throw std::runtime_error(path + ": cannot be read");
    return bytes;
}

void writeFile(const std::string &path, const Bytes &bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    file.close();
    if (!file) throw std::runtime_error(path + ": cannot be written");
}

ZQImage::ImageHold readImage(const std::string &path) {
    ZQImage::ImageHold image = ZQImage::imageFromData(readFile(path));
    if (!image) throw std::runtime_error(path + ": not a whole JPEG, PNG or TIFF image");
    return image;
}

// Refuses an output name whose format is unknown before any work is done.
void checkImageName(const std::string &path) {
    if (!endsWith(path, ".jpg") && !endsWith(path, ".jpeg") && !endsWith(path, ".png")) {
        throw UsageError(path + ": the output must end in .jpg, .jpeg or .png");
    }
}

void writeImage(const std::string &path, const ZQImage::ImageHold &image) {
    const std::optional<Bytes> bytes =
        endsWith(path, ".png") ? ZQImage::pngDataFromImage(image) : ZQImage::dataFromImage(image);
    if (!bytes) throw std::runtime_error(path + ": the image cannot be encoded");
    writeFile(path, *bytes);
}

void printSize(const ZQImage::ImageHold &image) {
    std::cout << image->width() << " x " << image->height() << "\n";
}

int run(const std::vector<std::string> &arguments) {
    const std::string &command = arguments[0];
    const size_t count = arguments.size();
    if (command == "blank" && count == 2) {
        std::cout << (ZQImage::isBlankImage(readImage(arguments[1])) ? "blank" : "not blank")
                  << "\n";
        return 0;
    }
    if (command == "deskew" && count == 3) {
        checkImageName(arguments[2]);
        const ZQImage::ImageHold card = ZQImage::adjustSlope(readImage(arguments[1]));
        if (!card) throw std::runtime_error(arguments[1] + ": no card found on a dark background");
        writeImage(arguments[2], card);
        printSize(card);
        return 0;
    }
    if (command == "rotate" && count == 4) {
        checkImageName(arguments[2]);
        const int64_t angle = number(arguments[3]);
        const ZQImage::ImageHold turned = ZQImage::rotateImage(readImage(arguments[1]), angle);
        writeImage(arguments[2], turned);
        printSize(turned);
        return 0;
    }
    if ((command == "resize" || command == "rgb565") && count == 5) {
        const int64_t width = number(arguments[3]), height = number(arguments[4]);
        if (width <= 0 || height <= 0) throw UsageError("the size must be positive");
        if (command == "resize") {
            checkImageName(arguments[2]);
            const ZQImage::ImageHold sized = ZQImage::resizeImage(
                readImage(arguments[1]), ZQImage::Size{double(width), double(height)});
            if (!sized) throw std::runtime_error("the image cannot be made that size");
            writeImage(arguments[2], sized);
            printSize(sized);
        } else if (endsWith(arguments[1], ".rgb565")) {
            checkImageName(arguments[2]);
            const ZQImage::ImageHold image =
                ZQImage::imageFromRgb565Data(readFile(arguments[1]), width, height);
            if (!image) {
                throw std::runtime_error(arguments[1] + ": holds fewer than " +
                                         std::to_string(width) + " x " + std::to_string(height) +
                                         " values, or the size is too large");
            }
            writeImage(arguments[2], image);
            printSize(image);
        } else {
            const ZQImage::Data block =
                ZQImage::rgb565DataFromImage(readImage(arguments[1]), width, height);
            if (block.empty()) throw std::runtime_error("the image cannot be made that size");
            writeFile(arguments[2], block);
            std::cout << block.size() << " bytes\n";
        }
        return 0;
    }
    throw UsageError("unknown command or wrong number of arguments");
}

}  // namespace

int main(int argc, char **argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    try {
        return run(arguments);
    } catch (const UsageError &bad) {
        std::cerr << "vq3-cardimage: " << bad.what() << "\n" << kUsage;
        return 2;
    } catch (const std::exception &failure) {
        std::cerr << "vq3-cardimage: " << failure.what() << "\n";
        return 1;
    }
}
