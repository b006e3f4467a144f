// Writes the field recognition's test card (card_render.h) as a 1-bit BMP: card_maker OUT,
// or with --vertical the card of vertical lines. Exit status 0 written, 1 the font is missing
// or the file could not be written, 2 usage.
#include <cstdio>
#include <cstring>

#include "card_render.h"

int main(int argc, char **argv) {
    const bool vertical = argc == 3 && std::strcmp(argv[2], "--vertical") == 0;
    if (argc != 2 && !vertical) {
        std::fprintf(stderr, "usage: card_maker OUT.bmp [--vertical]\n");
        return 2;
    }
    CPict page;
    if (!(vertical ? cardrender::renderVerticalCard(&page, 42)
                   : cardrender::renderCard(&page, 42))) {
        return 1;
    }
    page.filename = argv[1];
    page.format = VI_FORMAT_BMP;
    const int status = SaveImageFileProc(&page);
    page.filename = nullptr;
    ClearCPictInfo(&page);
    return status == 1 ? 0 : 1;
}
