// Hand-built lines of the Chinese build's line-pass tests: a line's working list with boxes
// read as scripted, merged alternatives over its boxes, and the GB classifier set marked as
// loaded for the duration of a test.
#ifndef ENOMEN_CHN_LINE_FIXTURE_H
#define ENOMEN_CHN_LINE_FIXTURE_H

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "chn_stage.h"
#include "cjk_classifier.h"
#include "engine_state.h"
#include "enomen.h"
#include "segmentation/segmentation_stage.h"
#include "test_lists.h"

namespace chntest {

// A horizontal line (0, 0)-(399, 49) expecting 40 x 40 characters, or a vertical one.
struct ChnLine {
    enginetest::PoolScope pools;
    RECG *list = nullptr;
    LINE_FLD *lines = nullptr;
    LINE_FLD *line = nullptr;
    fmode mode{};

    explicit ChnLine(int16_t dir = 0, int right = 399, int bottom = 49) {
        fmodeInit(&mode);
        mode.letterDir = static_cast<uint8_t>(dir);
        lineRecgState = LineRecgState{};
        line = enginetest::addLine(&lines, 0, 0, right, bottom);
        line->lineWord[LINE_CHAR_W] = 40;
        line->lineWord[LINE_CHAR_H] = 40;
        line->lineWord[LINE_RELIABLE_DIST] = 800;
        lineRecgState.letterDir = dir;
        setLineStatsFromLine(line);
    }
    ~ChnLine() {
        // Result chains share no records with the working list but their alternatives' rings.
        for (RECG *r = line->Rrp != nullptr ? line->Rrp->Np : nullptr;
             r != nullptr && r != line->Rrp; r = r->Np) {
            r->Dp = nullptr;
        }
    }
    // A box read with the codes (distances 500, 600, ... unless given), PASS pass.
    RECG *add(std::array<int, 4> b, std::initializer_list<uint16_t> codes,
              std::initializer_list<int16_t> dists = {}, int16_t pass = SEG_PASS_UNDECIDED) {
        RECG *r = enginetest::addRecg(&list, b[0], b[1], b[2], b[3]);
        read(r, codes, dists);
        r->PASS = pass;
        line->Rp = list;
        return r;
    }
    // A merged alternative over the boxes first..last on first's Dp chain.
    RECG *alternative(RECG *first, RECG *last, std::initializer_list<uint16_t> codes,
                      std::initializer_list<int16_t> dists = {}) {
        RECG *alt = allocRecg();
        std::memset(alt, 0, sizeof *alt);
        for (int i = 0; i < 4; ++i) alt->box[i] = first->box[i];
        for (RECG *r = first; r != last->Np; r = r->Np) {
            for (int i = 0; i < 2; ++i) alt->box[i] = std::min(alt->box[i], r->box[i]);
            for (int i = 2; i < 4; ++i) alt->box[i] = std::max(alt->box[i], r->box[i]);
        }
        alt->Np = last->Np;
        alt->PASS = SEG_PASS_ALTERNATIVE;
        read(alt, codes, dists);
        RECG **tail = &first->Dp;
        while (*tail != nullptr) tail = &(*tail)->Dp;
        *tail = alt;
        return alt;
    }
    static void read(RECG *r, std::initializer_list<uint16_t> codes,
                     std::initializer_list<int16_t> dists) {
        int i = 0;
        for (uint16_t c : codes) {
            r->code[i] = c;
            r->dist[i] = static_cast<int16_t>(
                dists.size() > static_cast<size_t>(i) ? dists.begin()[i] : 500 + 100 * i);
            ++i;
        }
        r->candCount = static_cast<int16_t>(i);
    }
    // The first codes of a chain.
    static std::vector<uint16_t> codes(const RECG *head) {
        std::vector<uint16_t> out;
        for (const RECG *r = head != nullptr ? head->Np : nullptr; r != nullptr && r != head;
             r = r->Np) {
            out.push_back(r->code[0]);
        }
        return out;
    }
};

// A list of no record (its head only).
inline RECG *emptyChain() {
    RECG *list = nullptr;
    deleteRecg(appendRecg(&list));
    return list;
}

// The GB classifier set counts as loaded while the scope lives (no files are read).
struct GbSetLoaded {
    explicit GbSetLoaded(bool loaded = true) {
        eng::classifierSet().loadedSet = loaded ? eng::kGbClassifierSet : 0;
    }
    ~GbSetLoaded() { eng::classifierSet().loadedSet = 0; }
};

}  // namespace chntest

#endif
