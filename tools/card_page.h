/*
 * card_page.h: a black-and-white page loaded from a file the way the engine tools load one.
 *
 *   CardPage
 *
 * The image loads as black and white by the card threshold (LoadImageFileProc mode 7); a
 * 1-bit file loads as it is. Shared by vq3-engine and vq3-layout.
 */
#ifndef VQ3_TOOLS_CARD_PAGE_H
#define VQ3_TOOLS_CARD_PAGE_H

#include <cstdio>
#include <string>

#include "vktimgio.h"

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

private:
    const char *program_;
    std::string path_;
    CPict pict_;
};

#endif
