/*
 * heading_command.cpp: vq3-engine heading.
 *
 *   heading PAGE L T R B OUT
 *       loads PAGE as black and white (card threshold), replaces the rectangle by its heading
 *       characters black on white (VIExtractHeadLineCharacterImage; L T R B all 0: the whole
 *       page), prints the status and the rectangle as ordered and clipped, and saves the page
 *       as OUT (format by the extension .png .bmp .tif .ras, else PAGE's), unchanged when no
 *       heading characters were found
 *
 * Exit status: 0 when heading characters were found, 1 when none were or a step failed, 2 for
 * a usage error.
 */
#include "heading_command.h"

#include <cstdio>
#include <cstdlib>

#include "card_page.h"
#include "enomen.h"

namespace {

int headingUsage() {
    std::fprintf(stderr, "usage: vq3-engine heading PAGE L T R B OUT\n");
    return 2;
}

}  // namespace

int runHeading(int argc, char **argv) {
    if (argc != 8) return headingUsage();
    int32_t rect[4];
    for (int k = 0; k < 4; ++k) {
        char *end = nullptr;
        const long v = std::strtol(argv[3 + k], &end, 10);
        if (end == argv[3 + k] || *end != '\0' || v < -1000000 || v > 1000000)
            return headingUsage();
        rect[k] = static_cast<int32_t>(v);
    }
    CardPage page("vq3-engine");
    if (!page.load(argv[2])) return 1;
    const int status = VIExtractHeadLineCharacterImage(page.get(), rect);
    std::printf("VIExtractHeadLineCharacterImage: %d\n", status);
    if (status != 1 && status != 0) return 1;
    std::printf("rectangle %d %d %d %d\n", rect[0], rect[1], rect[2], rect[3]);
    if (!page.save(argv[7])) return 1;
    std::printf("wrote %s: %d x %d\n", argv[7], page.get()->width, page.get()->height);
    return status == 1 ? 0 : 1;
}
