/*
 * vq3-layout: runs stages of the engine's card layout by hand.
 *
 *   vq3-layout vdpi IMAGE   loads IMAGE as black and white (card threshold; a 1-bit file as it
 *                           is) and prints the status and the virtual resolution measured by
 *                           getVirtualDpi
 *
 * The tool links the engine's static build, so later subcommands can run stages the library
 * does not export. Exit status: 0 when every status printed is success, 1 otherwise, 2 for a
 * usage error.
 */
#include <cstdio>
#include <cstring>

#include "card_page.h"
#include "enomen.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: vq3-layout vdpi IMAGE\n"
                 "(runs stages of the card layout from the engine's static build)\n");
    return 2;
}

int runVirtualDpi(const char *path) {
    CardPage page("vq3-layout");
    if (!page.load(path)) return 1;
    // The engine's pools back the box lists of the measure; they live for the run.
    initNodePools();
    int16_t dpi = -1;
    const int status = getVirtualDpi(&dpi, page.get());
    freeAllNodePools();
    std::printf("getVirtualDpi: %d\n", status);
    std::printf("virtual resolution: %d\n", dpi);
    return status == ENG_OK ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::strcmp(argv[1], "vdpi") == 0) return runVirtualDpi(argv[2]);
    return usage();
}
