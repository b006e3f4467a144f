/*
 * card_page.h: a black-and-white page loaded from a file the way the engine tools load one.
 *
 *   CardPage, imageFormatOfName
 *
 * The image loads as black and white by the card threshold (LoadImageFileProc mode 7); a
 * 1-bit file loads as it is. Shared by vq3-engine and vq3-layout.
 */
#ifndef VQ3_TOOLS_CARD_PAGE_H
#define VQ3_TOOLS_CARD_PAGE_H

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>

#include "vktimgio.h"

// The format code of an output name's extension (.png, .bmp, .jpg, .tif, .ras, in either
// case); fallback for another.
inline int16_t imageFormatOfName(const std::string &path, int16_t fallback) {
    const size_t dot = path.rfind('.');
    std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
    for (char &ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (ext == "png") return VI_FORMAT_PNG;
    if (ext == "bmp") return VI_FORMAT_BMP;
    if (ext == "jpg" || ext == "jpeg") return VI_FORMAT_JPEG;
    if (ext == "tif" || ext == "tiff") return VI_FORMAT_TIFF;
    if (ext == "ras") return VI_FORMAT_SUNRASTER;
    return fallback;
}

// A white page of page's geometry and resolution with pixels of its own (the text-only page
// the layout fills): CreateNewImageToCPictInfo's status.
inline int makeBlankPageLike(const CPict &page, CPict *out) {
    *out = page;
    out->filename = nullptr;
    out->data = nullptr;
    out->palette = nullptr;
    out->palnum = 0;
    return CreateNewImageToCPictInfo(out);
}

class CardPage {
public:
    explicit CardPage(const char *program) : program_(program) { InitCPictInfo(&pict_); }
    ~CardPage() {
        pict_.filename = nullptr;
        ClearCPictInfo(&pict_);
    }
    CardPage(const CardPage &) = delete;
    CardPage &operator=(const CardPage &) = delete;

    // Loads path; on failure prints "<program>: <path>: load status <status>" to stderr.
    bool load(const char *path) {
        path_ = path;
        pict_.filename = path_.data();
        const int status = LoadImageFileProc(&pict_, VI_LOAD_CARD, 0);
        pict_.filename = nullptr;
        if (status != VI_OK)
            std::fprintf(stderr, "%s: %s: load status %d\n", program_, path, status);
        return status == VI_OK;
    }
    CPict *get() { return &pict_; }

    // Saves the page as path, the format by its extension (else the loaded one); on failure
    // prints "<program>: <path>: save status <status>" to stderr.
    bool save(const char *path) {
        std::string name = path;
        pict_.filename = name.data();
        pict_.format = imageFormatOfName(name, pict_.format);
        const int status = SaveImageFileProc(&pict_);
        pict_.filename = nullptr;
        if (status != VI_OK)
            std::fprintf(stderr, "%s: %s: save status %d\n", program_, path, status);
        return status == VI_OK;
    }

private:
    const char *program_;
    std::string path_;
    CPict pict_;
};

#endif
