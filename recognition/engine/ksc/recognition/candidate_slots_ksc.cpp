/*
 * candidate_slots_ksc.cpp: the slots of a character's candidate list given to shapes that
 * differ.
 *
 *   foldTwinCandidates_KSC
 *
 * The Korean set holds one shape under several codes: the capital O as Latin Ｏ, Greek Ο and
 * Cyrillic О; the long stroke as the bar ― and the box-drawing ─ and ━; the short stroke as
 * the vowel ㅡ and the hanja 一. The classifier ranks them side by side, so a list of seven
 * can be filled with one shape while the other reading of the box (０ for an O, － for a
 * stroke) falls behind. A twin of another script (Greek, Cyrillic, a roman numeral, a
 * box-drawing piece, the hanja 一) gives its slot away when a code of its shape comes before
 * it; the Latin letters, digits and marks keep theirs. A flat stroke is read once more with
 * the classifier's whole list, since its other readings may lie beyond the seventh; where it
 * stands in the middle of its line, the underscore and the overline (the stroke at the bottom
 * and at the top) and the box-drawing pieces (a table's lines, no text) follow the other
 * readings.
 */
#include <algorithm>
#include <iterator>
#include <vector>

#include "enomen.h"
#include "cjk_classifier.h"
#include "ksc_segmentation.h"
#include "ksc_stage.h"
#include "lookalikes_ksc.h"
#include "profile/ksc_code_classes.h"

namespace {

constexpr int kSlots = 7;
constexpr int kWholeList = 50;
constexpr int16_t kFar = 0x7FFF;

constexpr uint16_t kBar = 0xA1AA;         /* ― */
constexpr uint16_t kBoxLight = 0xA6A1;    /* ─ */
constexpr uint16_t kBoxHeavy = 0xA6AC;    /* ━ */
constexpr uint16_t kVowelEu = 0xA4D1;     /* ㅡ */
constexpr uint16_t kHanjaOne = 0xECE9;    /* 一 */
constexpr uint16_t kUnderscore = 0xA3DF;  /* ＿ */
constexpr uint16_t kOverline = 0xA3FE;    /* ￣ */
constexpr uint16_t kMinus = 0xA3AD;       /* － */
constexpr uint16_t kSoftHyphen = 0xA1A9;  /* ­ */

/* The shape a code is drawn as: the code of its group's Latin letter or stroke, else itself. */
uint16_t shapeOf(uint16_t c) {
    if (c == kBoxLight || c == kBoxHeavy) return kBar;
    if (c == kHanjaOne) return kVowelEu;
    if (const uint16_t latin = eng::latinTwinOf_KSC(c); latin != 0) return latin;
    return c;
}

bool isStroke(uint16_t c) {
    switch (c) {
        case kBar: case kBoxLight: case kBoxHeavy: case kVowelEu: case kHanjaOne:
        case kUnderscore: case kOverline: case kMinus: case kSoftHyphen:
            return true;
        default:
            return false;
    }
}

struct Cand {
    uint16_t code;
    int32_t dist;
};

/* A twin of another script: a code drawn as a Latin letter, a box-drawing stroke, the hanja 一. */
bool isForeignTwin(uint16_t c) {
    return c == kBoxLight || c == kBoxHeavy || c == kHanjaOne || eng::latinTwinOf_KSC(c) != 0;
}

/* The list without the foreign twins that follow a code of their shape, the positional and
 * box-drawing strokes behind the others when centred is set, at most kSlots long. */
std::vector<Cand> fold(const std::vector<Cand> &list, bool centred) {
    std::vector<Cand> kept, behind;
    std::vector<uint16_t> shapes;
    for (const Cand &c : list) {
        const uint16_t shape = shapeOf(c.code);
        const bool seen = std::find(shapes.begin(), shapes.end(), shape) != shapes.end();
        if (seen && isForeignTwin(c.code)) continue;
        shapes.push_back(shape);
        const bool aside = c.code == kUnderscore || c.code == kOverline || c.code == kBoxLight ||
                           c.code == kBoxHeavy;
        (centred && aside ? behind : kept).push_back(c);
    }
    kept.insert(kept.end(), behind.begin(), behind.end());
    if (kept.size() > static_cast<size_t>(kSlots)) kept.resize(kSlots);
    return kept;
}

void write(RECG *r, const std::vector<Cand> &list) {
    const int n = static_cast<int>(list.size());
    for (int k = 0; k < kSlots; ++k) {
        r->code[k] = k < n ? list[k].code : eng::ks::kBlank;
        r->dist[k] = k < n ? static_cast<int16_t>(std::clamp<int32_t>(list[k].dist, -32768, 32767))
                           : kFar;
        r->candFlag[k] = 0;
    }
    r->candCount = static_cast<int16_t>(n);
}

/* A flat stroke of a horizontal line: read first as a stroke, three times as wide as high. */
bool isFlatStroke(const RECG *r) {
    const int32_t w = r->box[2] - r->box[0] + 1, h = r->box[3] - r->box[1] + 1;
    return r->candCount > 0 && isStroke(r->code[0]) && w >= 3 * h;
}

/* Whether the box's centre lies in the middle third of the line's height. */
bool inMiddleThird(const RECG *r, const LINE_FLD *line) {
    const int32_t top = line->box[1], h = line->box[3] - line->box[1] + 1;
    const int32_t centre3 = 3 * (r->box[1] + r->box[3]) / 2;
    return h > 0 && centre3 >= 3 * top + h && centre3 <= 3 * top + 2 * h;
}

/* The classifier's whole list for r's box. Return: the count (0 for none), or -110. */
int readWholeList(CPict *page, const RECG *r, std::vector<Cand> &out) {
    const int32_t left = std::max(r->box[0], 0), top = std::max(r->box[1], 0);
    const int32_t right = std::min(r->box[2], page->width - 1);
    const int32_t bottom = std::min(r->box[3], page->height - 1);
    if (page->data == nullptr || right < left || bottom < top) return 0;
    uint16_t codes[kWholeList];
    int32_t dists[kWholeList];
    const int count = eng::classifyCharImage(page->data, eng::CharCorner{left, top},
                                             eng::CharCorner{right, bottom}, page->cje, codes,
                                             dists, nullptr);
    if (count == eng::kClassifierNoMemory) return ENG_ERR_DIC_MEMORY;
    for (int k = 0; k < std::min(count, kWholeList); ++k) out.push_back({codes[k], dists[k]});
    return static_cast<int>(out.size());
}

}  // namespace

/*
 * foldTwinCandidates_KSC
 *   Every record of the line's result chain: a flat stroke of a horizontal line read again
 *   with the classifier's whole list; the list folded to one code per shape.
 *   Return: 1, or -110.
 */
int foldTwinCandidates_KSC(CPict *page, const FLD *fld, LINE_FLD *line) {
    if (page == nullptr || fld == nullptr || line == nullptr || line->Rrp == nullptr) {
        return ENG_OK;
    }
    const bool horizontal = fld->mode.letterDir == 0;
    for (RECG *r = line->Rrp->Np; r != line->Rrp; r = r->Np) {
        if (r->candCount < 1 || (r->code[0] == eng::ks::kBlank && r->dist[0] == 0)) continue;
        std::vector<Cand> list;
        bool centred = false;
        if (horizontal && isFlatStroke(r)) {
            const int status = readWholeList(page, r, list);
            if (status < 0) return status;
            centred = inMiddleThird(r, line);
        }
        if (list.empty()) {
            for (int k = 0; k < std::min<int>(r->candCount, kSlots); ++k) {
                list.push_back({r->code[k], r->dist[k]});
            }
        }
        const std::vector<Cand> folded = fold(list, centred);
        bool same = static_cast<int>(folded.size()) == r->candCount;
        for (size_t k = 0; same && k < folded.size(); ++k) {
            same = folded[k].code == r->code[k] && folded[k].dist == r->dist[k];
        }
        if (!same) write(r, folded);
    }
    return ENG_OK;
}
