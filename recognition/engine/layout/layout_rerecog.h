/*
 * layout_rerecog.h: what the local re-recognitions and the word-gap services share
 * (layout_rerecog_accept.cpp, layout_rerecog_lines.cpp, layout_rerecog_kinds.cpp,
 * layout_word_gaps.cpp).
 *
 *   Character codes   eng::kFullSpace, eng::kComma, eng::kPeriod
 *   Mode records      areaRerecogMode
 *   Tiny cards        eng::OneFieldLayout
 *   Result walks      eng::hasChars, eng::widenedRect
 */
#ifndef ENOMEN_LAYOUT_RERECOG_H
#define ENOMEN_LAYOUT_RERECOG_H

#include <cstdint>

#include "enomen.h"
#include "layout/rerecog_stage.h"

namespace eng {

inline constexpr uint16_t kFullSpace = 0x8140; /* full-width space */
inline constexpr uint16_t kComma = 0x8143;     /* ， */
inline constexpr uint16_t kPeriod = 0x8144;    /* ． */

/* CLInitFMode with letterDir 0 and the character-kind set; latinLayout 1 when latin. */
fmode areaRerecogMode(int32_t kindSet, bool latin);

inline bool hasChars(const RECG *head) {
    return head != nullptr && head->Np != head;
}

/* box widened by dx left and right and dy above and below. */
inline void widenedRect(const int32_t *box, int32_t dx, int32_t dy, int32_t *out) {
    out[0] = box[0] - dx;
    out[1] = box[1] - dy;
    out[2] = box[2] + dx;
    out[3] = box[3] + dy;
}

/*
 * A tiny card over a page: an ImageInfo whose first image shares the page's pixels (never
 * cleared through the ImageInfo: the page stays the caller's), a blank image of the page's
 * geometry that receives the text-only image recognition reads, and the CellStruct of the
 * layout. Everything it made is freed with it.
 */
class OneFieldLayout {
public:
    explicit OneFieldLayout(const CPict *page);
    ~OneFieldLayout();
    OneFieldLayout(const OneFieldLayout &) = delete;
    OneFieldLayout &operator=(const OneFieldLayout &) = delete;

    /* One user field of the rectangle with the mode: 1 or -111. */
    int add(const int32_t *rect, const fmode &mode);
    /* The user fields laid out (CLGetLayoutfldFromUserfld) into cells: 1, -111 or the
     * layout's failing status. */
    int layOut(RuledLinePair *ruledLines);
    /* The blank image of the page's geometry (made once): 1 or -111. */
    int makeTextPict();

    FLD *fields() { return cells.layoutFld; }
    CPict *textPict() { return &text; }

    CellStruct cells;
    ImageInfo info;

private:
    CPict text;
};

}  // namespace eng

#endif
