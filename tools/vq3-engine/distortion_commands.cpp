/*
 * distortion_commands.cpp: vq3-engine straighten, corners, warp, expand, cardphoto and barrel.
 *
 *   straighten IN OUT
 *       the page straightened from its text lines and margins (AutoDistortionCorrection);
 *       prints its status and saves the page (unchanged when no correction was found)
 *   corners IN
 *       the corner search (searchTransformCoordinates): its status and the four corners, top
 *       left, top right, bottom right, bottom left
 *   warp IN OUT X0 Y0 X1 Y1 X2 Y2 X3 Y3
 *       the quadrilateral of the four corners mapped onto the rectangle of its edges' middles
 *       (perspectiveDistortionCorrection)
 *   expand IN OUT
 *       the image enlarged to the character resolution recognition expects (AutoExpand);
 *       prints the factor
 *   cardphoto IN OUT [--enlarge] [--barrel]
 *       a card photographed on a background straightened from its border
 *       (AutoDistortionCorrectionByEdgeHough, or with --barrel its _withPreprocessing form,
 *       which removes the lens's barrel distortion first); prints the border corners of IN
 *       (searchTransformCoordinatesByEdgeHough) and the status, and saves the output
 *   barrel IN OUT STRENGTH [--rect L T R B]
 *       the barrel distortion of the strength removed from the rectangle (the whole image
 *       by default) (BarrelDistortionCorrection)
 *
 * IN is loaded as stored; OUT is saved in the format of its extension (.png .bmp .jpg .tif
 * .ras, else IN's).
 */
#include "distortion_commands.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "enomen.h"
#include "enomen_border.h"
#include "image_output.h"

namespace {

int distortionUsage() {
    std::fprintf(stderr,
                 "usage: vq3-engine straighten IN OUT\n"
                 "       vq3-engine corners IN\n"
                 "       vq3-engine warp IN OUT X0 Y0 X1 Y1 X2 Y2 X3 Y3\n"
                 "       vq3-engine expand IN OUT\n"
                 "       vq3-engine cardphoto IN OUT [--enlarge] [--barrel]\n"
                 "       vq3-engine barrel IN OUT STRENGTH [--rect L T R B]\n");
    return 2;
}

// A record loaded as stored, cleared at the end.
struct StoredRecord {
    CPict pict;
    StoredRecord() { InitCPictInfo(&pict); }
    ~StoredRecord() { ClearCPictInfo(&pict); }
    StoredRecord(const StoredRecord &) = delete;
    StoredRecord &operator=(const StoredRecord &) = delete;
    bool load(const char *path) {
        std::string name = path;
        pict.filename = name.data();
        const int16_t status = LoadImageFileProc(&pict, VI_LOAD_AS_STORED, 0);
        pict.filename = nullptr;
        if (status != VI_OK) std::fprintf(stderr, "vq3-engine: %s: load status %d\n", path, status);
        return status == VI_OK;
    }
};

}  // namespace

int runStraighten(int argc, char **argv) {
    if (argc != 4) return distortionUsage();
    StoredRecord image;
    if (!image.load(argv[2])) return 1;
    const int16_t format = image.pict.format;
    const int status = AutoDistortionCorrection(&image.pict);
    std::printf("AutoDistortionCorrection: %d\n", status);
    TerminateRecgLibrary();
    if (status != 1) return 1;
    return saveOutput(image.pict, argv[3], format);
}

int runCorners(int argc, char **argv) {
    if (argc != 3) return distortionUsage();
    StoredRecord image;
    if (!image.load(argv[2])) return 1;
    int x[4] = {0, 0, 0, 0}, y[4] = {0, 0, 0, 0};
    const int status = searchTransformCoordinates(&image.pict, x, y);
    TerminateRecgLibrary();
    std::printf("searchTransformCoordinates: %d\n", status);
    if (status != 1 && status != 0) return 1;
    static const char *const kNames[4] = {"top left", "top right", "bottom right", "bottom left"};
    for (int k = 0; k < 4; ++k) std::printf("%-12s %d %d\n", kNames[k], x[k], y[k]);
    return 0;
}

int runWarp(int argc, char **argv) {
    if (argc != 12) return distortionUsage();
    int corners[8];
    for (int k = 0; k < 8; ++k) {
        char *end = nullptr;
        const long v = std::strtol(argv[4 + k], &end, 10);
        if (end == argv[4 + k] || *end != '\0' || v < -1000000 || v > 1000000)
            return distortionUsage();
        corners[k] = static_cast<int>(v);
    }
    int x[4], y[4];
    for (int k = 0; k < 4; ++k) {
        x[k] = corners[2 * k];
        y[k] = corners[2 * k + 1];
    }
    StoredRecord image;
    if (!image.load(argv[2])) return 1;
    CPict out;
    InitCPictInfo(&out);
    const int status = perspectiveDistortionCorrection(&image.pict, &out, x, y);
    std::printf("perspectiveDistortionCorrection: %d\n", status);
    const int result = status == 1 ? saveOutput(out, argv[3], image.pict.format) : 1;
    ClearCPictInfo(&out);
    return result;
}

int runExpand(int argc, char **argv) {
    if (argc != 4) return distortionUsage();
    StoredRecord image;
    if (!image.load(argv[2])) return 1;
    CPict out;
    InitCPictInfo(&out);
    double factor = 0;
    const int status = AutoExpand(&image.pict, &out, &factor);
    TerminateRecgLibrary();
    std::printf("AutoExpand: %d\n", status);
    int result = 1;
    if (status == 1) {
        std::printf("factor %.4f\n", factor);
        result = saveOutput(out, argv[3], image.pict.format);
    }
    ClearCPictInfo(&out);
    return result;
}

int runCardPhoto(int argc, char **argv) {
    if (argc < 4) return distortionUsage();
    bool enlarge = false, barrel = false;
    for (int i = 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "--enlarge") == 0) {
            enlarge = true;
        } else if (std::strcmp(argv[i], "--barrel") == 0) {
            barrel = true;
        } else {
            return distortionUsage();
        }
    }
    StoredRecord image;
    if (!image.load(argv[2])) return 1;
    const int16_t format = image.pict.format;
    int x[4] = {0, 0, 0, 0}, y[4] = {0, 0, 0, 0};
    const int found = searchTransformCoordinatesByEdgeHough(&image.pict, x, y);
    std::printf("searchTransformCoordinatesByEdgeHough: %d\n", found);
    if (found == 1) {
        static const char *const kNames[4] = {"top left", "top right", "bottom right",
                                              "bottom left"};
        for (int k = 0; k < 4; ++k) std::printf("%-12s %d %d\n", kNames[k], x[k], y[k]);
    }
    CPict out;
    InitCPictInfo(&out);
    const short mode = enlarge ? 1 : 0;
    const int status =
        barrel ? AutoDistortionCorrectionByEdgeHough_withPreprocessing(&image.pict, &out, mode)
               : AutoDistortionCorrectionByEdgeHough(&image.pict, &out, mode);
    std::printf("%s: %d\n",
                barrel ? "AutoDistortionCorrectionByEdgeHough_withPreprocessing"
                       : "AutoDistortionCorrectionByEdgeHough",
                status);
    const int result = status == 1 ? saveOutput(out, argv[3], format) : 1;
    ClearCPictInfo(&out);
    return result;
}

int runBarrel(int argc, char **argv) {
    if (argc != 5 && argc != 10) return distortionUsage();
    char *end = nullptr;
    const double strength = std::strtod(argv[4], &end);
    if (end == argv[4] || *end != '\0' || !std::isfinite(strength)) return distortionUsage();
    int rect[4] = {0, 0, -1, -1};
    if (argc == 10) {
        if (std::strcmp(argv[5], "--rect") != 0) return distortionUsage();
        for (int k = 0; k < 4; ++k) {
            const long v = std::strtol(argv[6 + k], &end, 10);
            if (end == argv[6 + k] || *end != '\0' || v < -1000000 || v > 1000000)
                return distortionUsage();
            rect[k] = static_cast<int>(v);
        }
    }
    StoredRecord image;
    if (!image.load(argv[2])) return 1;
    if (argc == 5) {
        rect[2] = image.pict.width - 1;
        rect[3] = image.pict.height - 1;
    }
    CPict out;
    InitCPictInfo(&out);
    const int status = BarrelDistortionCorrection(&image.pict, &out, rect, strength);
    std::printf("BarrelDistortionCorrection: %d\n", status);
    const int result = status == 1 ? saveOutput(out, argv[3], image.pict.format) : 1;
    ClearCPictInfo(&out);
    return result;
}
