// Fuzz target: the Korean layout road of one page. The input's first two bytes give the page's
// width and height (1 to 256 pixels each), the third its resolution (72 to 1200 dpi), the rest
// its rows of 1-bit pixels (each row padded to 4 bytes, bits beyond the width cleared, a short
// input leaving the rest white). The page goes through the page pyramid, CardLayoutAll_KSC,
// ExtractLines_KSC and CLGetLayoutfldFromUserfld_KSC; every list is cleared afterwards. The
// build is started once, on a "_KRN" folder made by the data writers (the inert Korean set and
// two name lists). A layout that succeeds must leave the user-region list empty. In the static
// archive the exports that are aliases of engine bodies (InitImageInfo_KSC, CardLayoutAll_KSC,
// ...) are reached by the engine's names, compiled for this build.
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../scratch_folder.h"
#include "datafiles/ksc_writers.h"
#include "enomen.h"
#include "enomen_ksc.h"
#include "ruledlines/ruledlines_stage.h"

namespace {

constexpr int32_t kHeader = 3;

// The build started on its folder, once per process.
bool started() {
    static const bool ok = [] {
        const std::string scratch = vqfuzz::scratchFolder("fuzz_ksc_layout");
        if (scratch.empty()) return false;
        const std::filesystem::path folder = std::filesystem::path(scratch) / "data_KRN";
        std::filesystem::create_directories(folder / "GBKDic");
        datafiles::KoreanClassifierFolder set = datafiles::inertKoreanClassifierFolder();
        for (auto &subset : set.subsets) subset = std::vector<uint16_t>{};
        if (!datafiles::writeKoreanClassifierFolder(folder / "GBKDic", set)) return false;
        const auto cities = datafiles::ksNameListBytes({"서울시", "부산시"});
        const auto surnames = datafiles::ksNameListBytes({"김", "이"});
        if (!cities || !surnames) return false;
        std::ofstream(folder / "cityName_KRN.dic", std::ios::binary) << *cities;
        std::ofstream(folder / "sei_KRN.dic", std::ios::binary) << *surnames;
        return InitRecgLibrary_KSC(folder.string().c_str()) == 1;
    }();
    return ok;
}

bool userRegionsEmpty(const FLD *head) {
    return head == nullptr || head->Np == head;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < kHeader) return 0;
    if (!started()) std::abort();
    const int32_t width = 1 + data[0];
    const int32_t height = 1 + data[1];
    const int16_t res = static_cast<int16_t>(72 + data[2] * (1200 - 72) / 255);
    const int32_t cje = (width + 31) / 32 * 4;
    std::vector<uint8_t> bits(static_cast<size_t>(cje) * height, 0);
    std::memcpy(bits.data(), data + kHeader, std::min(bits.size(), size - kHeader));
    for (int32_t y = 0; y < height; ++y) {
        uint8_t *row = bits.data() + static_cast<size_t>(y) * cje;
        for (int32_t x = width; x < cje * 8; ++x)
            row[x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
    }
    CPict source;
    InitCPictInfo(&source);
    source.data = bits.data();
    source.width = width;
    source.height = height;
    source.cje = cje;
    source.depth = 1;
    source.xres = source.yres = source.res = res;

    ImageInfo page{};
    InitImageInfo(&page, res);
    CPict text;
    InitCPictInfo(&text);
    CellStruct cells{};
    InitCellStruct(&cells);
    RuledLinePair *lines = nullptr;
    int status = VICopyCPictToCPict(&source, &page.pict[0]) == VI_OK ? 1 : -1;
    if (status == 1) status = make_shrink_image_all(&page);
    if (status == 1) status = CardLayoutAll(&cells.userFld, &page, nullptr, nullptr);
    if (status == 1) status = ExtractLines_KSC(&page, &lines);
    if (status == 1 && VICopyCPictToCPict(&page.pict[0], &text) == VI_OK) {
        std::memset(text.data, 0, static_cast<size_t>(text.cje) * text.height);
        status = CLGetLayoutfldFromUserfld_KSC(&cells, &page, &text, lines, nullptr);
        if (status == 1 && !userRegionsEmpty(cells.userFld)) __builtin_trap();
    }
    if (lines != nullptr) {
        freeRuledLineList(&lines->horizontal);
        freeRuledLineList(&lines->vertical);
    }
    ClearCellStruct(&cells);
    ClearCPictInfo(&text);
    ClearCPictInfo(&page.pict[0]);
    ClearImageInfo(&page);
    return 0;
}
