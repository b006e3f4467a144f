// Writes the field recognition's test card (card_render.h) as a 1-bit BMP: card_maker OUT.
// Exit status 0 written, 1 the font is missing or the file could not be written, 2 usage.
#include <cstdio>

#include "card_render.h"

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: card_maker OUT.bmp\n");
        return 2;
    }
    CPict page;
    if (!cardrender::renderCard(&page, 42)) return 1;
    page.filename = argv[1];
    page.format = VI_FORMAT_BMP;
    const int status = SaveImageFileProc(&page);
    page.filename = nullptr;
    ClearCPictInfo(&page);
    return status == 1 ? 0 : 1;
}
