/*
 * field_reading.h: a piece of the page laid out as one user field of a small layout of its own,
 * for the item rules that read text again.
 *
 *   eng::UserFieldReading
 */
#ifndef ENOMEN_FIELD_READING_H
#define ENOMEN_FIELD_READING_H

#include <cstring>

#include "enomen.h"
#include "enomen_layout.h"
#include "vktimgio.h"

namespace eng {

/* The image read (info.pict[0], filled by the caller), the blank text image the layout
 * fills, and the small layout; all released at the end of the reading. */
struct UserFieldReading {
    ImageInfo info;
    CPict text;
    CellStruct cells;

    UserFieldReading() {
        std::memset(static_cast<void *>(&info), 0, sizeof info);
        for (CPict &p : info.pict) InitCPictInfo(&p);
        InitCPictInfo(&text);
        InitCellStruct(&cells);
    }
    ~UserFieldReading() {
        ClearCellStruct(&cells);
        ClearCPictInfo(&text);
        ClearCPictInfo(&info.pict[0]);
    }
    UserFieldReading(const UserFieldReading &) = delete;
    UserFieldReading &operator=(const UserFieldReading &) = delete;

    /* The blank text image of the read image's geometry: true on success. */
    bool makeTextImage() {
        const CPict &page = info.pict[0];
        text.width = page.width;
        text.height = page.height;
        text.depth = 1;
        text.xres = page.xres;
        text.yres = page.yres;
        text.res = page.res;
        return CreateNewImageToCPictInfo(&text) == VI_OK;
    }
};

}  // namespace eng

#endif
