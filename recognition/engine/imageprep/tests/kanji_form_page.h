// A form of ten lines of kanji and kana set in IPA Gothic at 300 dpi, upright or turned
// clockwise by 90, 180 or 270 degrees: the page the form direction tests read.
#ifndef KANJI_FORM_PAGE_H
#define KANJI_FORM_PAGE_H

#include <optional>
#include <string>
#include <vector>

#include "enomen.h"
#include "page_composer.h"

namespace skewtest {

// Null when the font is not installed; turn is 0, 90, 180 or 270 (clockwise).
inline std::optional<vqtest::Pict> kanjiFormPage(int turn) {
    static const std::vector<std::string> kLines = {
        "山田太郎の本を東口で買う", "日本国内の市場を目指す", "田中さんは九月に出国した",
        "東西南北の四方を見る",     "中央区日本橋本町一丁目", "写真を見て品物を選ぶ",
        "由来は古い石の門にある",   "今日は雨で風も強い",     "電車の中で文庫本を読む",
        "工場の出口は右にある"};
    vqtest::PageComposer composer(760, 1000, 300);
    if (!composer.textBlock(vqtest::TextFont::Japanese, kLines, 60, 60, 44, 40)) {
        return std::nullopt;
    }
    vqtest::Pict page = composer.render();
    if (turn == 0) return page;
    vqtest::Pict turned;
    const int status = turn == 90    ? MRotation90(page.get(), turned.get())
                       : turn == 180 ? MRotation180(page.get(), turned.get())
                                     : MRotation270(page.get(), turned.get());
    if (status != 1) return std::nullopt;
    turned->depth = 1;
    return turned;
}

}  // namespace skewtest

#endif
