/*
 * card_positions.h: the cards a card-box search found, printed the way the engine tools print
 * them, and a platen scan loaded for that search.
 *
 *   printCardPositions, loadScanAsStored
 *
 * Shared by vq3-engine (cards) and vq3-chn (cards).
 */
#ifndef VQ3_TOOLS_CARD_POSITIONS_H
#define VQ3_TOOLS_CARD_POSITIONS_H

#include <cstdio>
#include <string>

#include "enomen_lines.h"
#include "vktimgio.h"

// "cards: N", then one line per card: its four corners and its four edge angles.
inline void printCardPositions(const CARD_POSITION &p) {
    std::printf("cards: %d\n", p.count);
    for (int i = 0; i < p.count; ++i) {
        std::printf("card %d: corners", i + 1);
        for (int k = 0; k < 4; ++k) std::printf(" (%d, %d)", p.x[k][i], p.y[k][i]);
        std::printf(" angles %.1f %.1f %.1f %.1f\n", p.angle[0][i], p.angle[1][i], p.angle[2][i],
                    p.angle[3][i]);
    }
}

// Loads path into an empty pict as stored (1, 8 or 24 bits); a file with a grey palette loads
// as grey levels, which the interpolated rotations and the card search take. On failure prints
// "<program>: <path>: load status <status>" to stderr. The pict holds no file name afterwards.
inline bool loadScanAsStored(CPict *pict, const char *path, const char *program) {
    std::string name = path;
    pict->filename = name.data();
    int16_t loaded = LoadImageFileProc(pict, VI_LOAD_AS_STORED, 0);
    if (loaded == VI_OK && pict->depth == 8 && isGrayPalette(pict) == 1) {
        ClearCPictInfo(pict);
        pict->filename = name.data();
        loaded = LoadImageFileProc(pict, VI_LOAD_GRAY, 0);
    }
    pict->filename = nullptr;
    if (loaded != VI_OK) std::fprintf(stderr, "%s: %s: load status %d\n", program, path, loaded);
    return loaded == VI_OK;
}

#endif
