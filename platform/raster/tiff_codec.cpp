/*
 * tiff_codec.cpp: the first page of TIFF bytes as an image (libtiff).
 *
 *   Memory file       MemoryFile and its read, seek, size procedures
 *   Decoding          decodeTiff
 *
 * libtiff reads the bytes through procedures of ours and renders the page with its RGBA image
 * interface, which handles every photometric interpretation and compression it knows and gives
 * premultiplied pixels. This file's messages go to handlers of its own open (silent), so the
 * process-wide handlers other libraries set stay untouched.
 */
#include <tiffio.h>

#include <cstring>
#include <new>

#include "codecs.h"
#include "pixel_math.h"

namespace platform::raster {
namespace {

struct MemoryFile {
    std::span<const uint8_t> bytes;
    uint64_t at = 0;
};

MemoryFile *fileOf(thandle_t handle) {
    return static_cast<MemoryFile *>(handle);
}

tmsize_t readBytes(thandle_t handle, void *into, tmsize_t count) {
    MemoryFile *file = fileOf(handle);
    if (count < 0 || file->at > file->bytes.size()) return -1;
    const uint64_t left = file->bytes.size() - file->at;
    const uint64_t taken = uint64_t(count) < left ? uint64_t(count) : left;
    std::memcpy(into, file->bytes.data() + file->at, size_t(taken));
    file->at += taken;
    return tmsize_t(taken);
}

tmsize_t writeNothing(thandle_t, void *, tmsize_t) {
    return -1;
}

toff_t seekTo(thandle_t handle, toff_t offset, int whence) {
    MemoryFile *file = fileOf(handle);
    uint64_t base = 0;
    if (whence == SEEK_CUR) {
        base = file->at;
    } else if (whence == SEEK_END) {
        base = file->bytes.size();
    } else if (whence != SEEK_SET) {
        return toff_t(-1);
    }
    if (offset > UINT64_MAX - base) return toff_t(-1);
    file->at = base + offset;
    return file->at;
}

int closeNothing(thandle_t) {
    return 0;
}

toff_t sizeOf(thandle_t handle) {
    return fileOf(handle)->bytes.size();
}

int mapNothing(thandle_t, void **, toff_t *) {
    return 0;
}

void unmapNothing(thandle_t, void *, toff_t) {}

int silent(TIFF *, void *, const char *, const char *, va_list) {
    return 1;  // handled: the process-wide handlers are not called
}

TIFF *openMemory(MemoryFile &file) {
    TIFFOpenOptions *options = TIFFOpenOptionsAlloc();
    if (options == nullptr) return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options, silent, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, silent, nullptr);
    // "m": no memory mapping, the bytes are read through the procedures.
    TIFF *tiff = TIFFClientOpenExt("memory", "rm", &file, readBytes, writeNothing, seekTo,
                                   closeNothing, sizeOf, mapNothing, unmapNothing, options);
    TIFFOpenOptionsFree(options);
    return tiff;
}

}  // namespace

std::optional<Image> decodeTiff(std::span<const uint8_t> bytes) {
    MemoryFile file{bytes};
    TIFF *tiff = openMemory(file);
    if (tiff == nullptr) return std::nullopt;
    uint32_t width = 0, height = 0;
    char message[1024];
    std::optional<Image> image;
    if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) == 1 &&
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) == 1 && width > 0 && height > 0 &&
        width <= uint32_t(Image::kMaxSide) && height <= uint32_t(Image::kMaxSide) &&
        TIFFRGBAImageOK(tiff, message) == 1) {
        try {
            image.emplace(int(width), int(height));
            std::vector<uint32_t> raster(size_t(width) * height);
            if (TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT,
                                          1) == 1) {
                uint8_t *pixel = image->pixels().data();
                for (uint32_t word : raster) {
                    pixel[0] = uint8_t(TIFFGetR(word));
                    pixel[1] = uint8_t(TIFFGetG(word));
                    pixel[2] = uint8_t(TIFFGetB(word));
                    pixel[3] = uint8_t(TIFFGetA(word));
                    pixel += 4;
                }
                unpremultiplyPixels(image->pixels().data(), raster.size());
            } else {
                image.reset();
            }
        } catch (const std::bad_alloc &) {
            image.reset();
        }
    }
    TIFFClose(tiff);
    return image;
}

}  // namespace platform::raster
