/*
 * test_jpeg.cpp: JPEG files for tests, written with libjpeg directly.
 *
 *   vqtest::writeJpeg, vqtest::writeCmykJpeg
 */
#include "test_jpeg.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace vqtest {

namespace {

// manager comes first so that a pointer to it is also a pointer to the whole struct, which is how
// jumpOnError finds the jump buffer.
struct Errors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// Stands in for libjpeg's default error_exit, which ends the process. It must not return, so it
// jumps back to the setjmp in compress.
void jumpOnError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<Errors *>(cinfo->err)->jump, 1);
}

// Lives in writeFile rather than in compress, so its fields keep their values across a longjmp and
// the compressor can still be destroyed.
struct Job {
    FILE *file = nullptr;
    jpeg_compress_struct cinfo{};
    Errors errors{};
};

struct Layout {
    int32_t width, height;
    int components;
    J_COLOR_SPACE input;
    const unsigned char *pixels;
    size_t rowBytes;
};

// Compresses inside a setjmp scope; false on a libjpeg error.
bool compress(Job &job, const Layout &layout, const JpegOptions &options, bool cmyk, bool adobe) {
    // Has to come before the libjpeg calls that can fail, as jumpOnError needs a filled buffer.
    if (setjmp(job.errors.jump) != 0) return false;
    job.cinfo.err = jpeg_std_error(&job.errors.manager);
    job.errors.manager.error_exit = jumpOnError;
    jpeg_create_compress(&job.cinfo);
    jpeg_stdio_dest(&job.cinfo, job.file);
    job.cinfo.image_width = static_cast<JDIMENSION>(layout.width);
    job.cinfo.image_height = static_cast<JDIMENSION>(layout.height);
    job.cinfo.input_components = layout.components;
    job.cinfo.in_color_space = layout.input;
    // Reads in_color_space and resets the settings made below, so the input fields go before it
    // and the options after it.
    jpeg_set_defaults(&job.cinfo);
    if (cmyk) {
        jpeg_set_colorspace(&job.cinfo, JCS_CMYK);
        // jpeg_set_colorspace turns the Adobe marker on for CMYK, so the caller's choice is
        // applied after it.
        job.cinfo.write_Adobe_marker = adobe ? TRUE : FALSE;
    }
    job.cinfo.write_JFIF_header = options.jfif ? TRUE : FALSE;
    job.cinfo.density_unit = static_cast<UINT8>(options.densityUnit);
    job.cinfo.X_density = static_cast<UINT16>(options.xDensity);
    job.cinfo.Y_density = static_cast<UINT16>(options.yDensity);
    jpeg_set_quality(&job.cinfo, options.quality, TRUE);
    if (options.progressive) jpeg_simple_progression(&job.cinfo);
    jpeg_start_compress(&job.cinfo, TRUE);
    for (int32_t y = 0; y < layout.height; ++y) {
        JSAMPROW row = const_cast<unsigned char *>(layout.pixels + y * layout.rowBytes);
        jpeg_write_scanlines(&job.cinfo, &row, 1);
    }
    jpeg_finish_compress(&job.cinfo);
    return true;
}

bool writeFile(const std::string &path, const Layout &layout, const JpegOptions &options, bool cmyk,
               bool adobe) {
    Job job;
    job.file = std::fopen(path.c_str(), "wb");
    if (job.file == nullptr) return false;
    bool written = compress(job, layout, options, cmyk, adobe);
    // Runs after success and after a jump alike, while job.errors, which cinfo points to, still
    // exists.
    jpeg_destroy_compress(&job.cinfo);
    // fclose stands first so that the file is closed even when compress failed; its result also
    // reports buffered data that could not be written.
    return std::fclose(job.file) == 0 && written;
}

}  // namespace

bool writeJpeg(const std::string &path, const CPict &image, const JpegOptions &options) {
    if (image.data == nullptr || image.palette != nullptr ||
        (image.depth != 8 && image.depth != 24)) {
        return false;
    }
    const bool grey = image.depth == 8;
    Layout layout{image.width,  image.height,
                  grey ? 1 : 3, grey ? JCS_GRAYSCALE : JCS_RGB,
                  image.data,   static_cast<size_t>(image.cje)};
    return writeFile(path, layout, options, false, false);
}

bool writeCmykJpeg(const std::string &path, int32_t width, int32_t height,
                   const std::vector<uint8_t> &cmyk, bool adobe, int quality) {
    // One byte per sample, four samples per pixel: 10 x 5 pixels need exactly 200 bytes.
    if (cmyk.size() != static_cast<size_t>(width) * height * 4) return false;
    Layout layout{width, height, 4, JCS_CMYK, cmyk.data(), static_cast<size_t>(width) * 4};
    JpegOptions options;
    options.quality = quality;
    options.jfif = false;
    return writeFile(path, layout, options, true, adobe);
}

}  // namespace vqtest
