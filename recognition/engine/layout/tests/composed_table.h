// A ruled 3 x 4 table at 300 dpi for the table tests and the layout tool's test: 3-pixel rules,
// a double rule under the header, the first two cells of the last row one cell, and three kanji
// of text in each cell placed left (header), centred (middle row) and right (last row). Set in
// IPA Gothic (solid blocks of the same size where the font is missing): real text is what lets
// a MIXED_MODE layout's region classification take the table for one rather than a picture.
#ifndef ENOMEN_COMPOSED_TABLE_H
#define ENOMEN_COMPOSED_TABLE_H

#include <cstring>

#include "enomen.h"
#include "page_composer.h"
#include "base/bits_stage.h"
#include "layout/layout_stage.h"
#include "ruledlines/ruledlines_stage.h"

namespace vqtest {

class ComposedTable {
public:
    static constexpr int32_t kXs[5] = {100, 400, 700, 1000, 1300};
    static constexpr int32_t kYs[4] = {100, 240, 400, 560};
    static constexpr const char *kWords[4] = {"東京都", "営業部", "山田太", "電話番"};

    ComposedTable() {
        PageComposer c(1500, 700, 300);
        for (int32_t y : kYs) c.hline(kXs[0], y, kXs[4] - kXs[0] + 3, 3);
        c.hline(kXs[0], kYs[1] + 6, kXs[4] - kXs[0] + 3, 3);  // the header's second stroke
        for (int32_t x : kXs) {
            const int32_t bottom = x == kXs[1] ? kYs[2] + 3 : kYs[3] + 3;  // open in row 3
            c.vline(x, kYs[0], bottom - kYs[0], 3);
        }
        for (int r = 0; r < 3; ++r) {
            const int32_t top = (r == 0 ? kYs[0] + 3 : r == 1 ? kYs[1] + 9 : kYs[2] + 3);
            const int32_t mid = (top + kYs[r + 1] - 1) / 2 - 12;
            for (int k = 0; k < 4; ++k) {
                if (r == 2 && k == 1) continue;  // under the spanning cell
                const int32_t left = kXs[k] + 3, right = kXs[k + 1] - 1;
                const int32_t x = r == 0 || (r == 2 && k == 0) ? left + 12
                                  : r == 1                     ? (left + right) / 2 - 44
                                                               : right - 12 - 88;
                if (!c.text(TextFont::Japanese, kWords[k], x, mid, 28)) {
                    c.blockRow(3, x, mid, 24, 24, 32);
                    kanji = false;
                }
            }
        }
        page = c.render();
        InitImageInfo(&info, 300);
        InitCellStruct(&cells);
        InitCPictInfo(&text);
        cloneCPict(page.get(), &info.pict[0]);
        cloneCPict(page.get(), &text);
        std::memset(text.data, 0, static_cast<size_t>(text.cje) * text.height);
    }
    ~ComposedTable() {
        if (lines != nullptr) {
            freeRuledLineList(&lines->horizontal);
            freeRuledLineList(&lines->vertical);
        }
        ClearCellStruct(&cells);
        releaseCPict(&text);
        ClearImageInfo(&info);
    }
    ComposedTable(const ComposedTable &) = delete;
    ComposedTable &operator=(const ComposedTable &) = delete;

    // The table as one user field of the form style (255 TABLE_MODE with judgeKeisen 1, or 0
    // MIXED_MODE), laid out with the nested-call value.
    int layOut(uint8_t formStyle, int16_t runMode) {
        if (make_shrink_image_all(&info) != 1) return -1;
        if (ExtractLines(&info, &lines) != 1) return -2;
        FLD *field = appendFld(&cells.userFld);
        if (field == nullptr) return ENG_ERR_MEMORY;
        const int32_t box[4] = {kXs[0] - 2, kYs[0] - 2, kXs[4] + 4, kYs[3] + 4};
        std::memcpy(field->Fbox, box, sizeof box);
        CLInitFMode(&field->mode);
        field->mode.formStyle = formStyle;
        field->mode.letterDir = 0;
        field->mode.judgeKeisen = 1;
        field->mode.hline = 0;
        field->mode.vline = 0;
        field->mode.cellConnect = 0;
        return layoutEachUserField(&cells, &info, &text, lines, runMode, nullptr);
    }

    bool kanji = true;  // the cells' text set in kanji (else solid blocks)
    Pict page;
    ImageInfo info;
    CellStruct cells;
    CPict text;
    RuledLinePair *lines = nullptr;
};

}  // namespace vqtest

#endif
