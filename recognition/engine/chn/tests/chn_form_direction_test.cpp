// The form direction of a Chinese card read by the build's CJK classifier on the generated
// folder (build*/data/dicgen-ci_CHN): the card turned by a quarter, a half and three quarters
// is found turned and brought upright; the export answers 1 and leaves the image as it was.
// The card is rendered in Noto Sans CJK SC, a face the folder is trained on (in-sample).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "chn_card_page.h"
#include "chn_reader_script.h"
#include "cjk_classifier.h"
#include "enomen.h"
#include "enomen_chn.h"
#include "base/bits_stage.h"
#include "imageprep/skew_direction.h"

namespace chndirection {

namespace fs = std::filesystem;
using vqtest::Pict;

bool samePixels(const CPict &a, const CPict &b) {
    if (a.width != b.width || a.height != b.height || a.cje != b.cje) return false;
    for (int32_t y = 0; y < a.height; ++y) {
        for (int32_t x = 0; x < a.width; ++x) {
            const size_t byte = static_cast<size_t>(y) * a.cje + x / 8;
            const int bit = 0x80 >> x % 8;
            if ((a.data[byte] & bit) != (b.data[byte] & bit)) return false;
        }
    }
    return true;
}

TEST(ChnFormDirectionOnTheFolder, TurnedCardsAreBroughtUpright) {
    const fs::path folder = DICGEN_CI_FOLDER_CHN;
    if (!fs::exists(folder / "GBKDic")) GTEST_SKIP() << "no generated Chinese folder";
    std::optional<Pict> card = chntest::renderChineseCard();
    if (!card) GTEST_SKIP() << "Noto Sans CJK SC is not installed";
    chntest::resetScript();
    // The folder's own GB set, not one an earlier test of the program loaded.
    eng::resetClassifierSetForTests();
    const std::string path = folder.string() + "/";
    ASSERT_EQ(InitRecgLibrary_CHN(path.c_str()), 1);
    struct Turn {
        const char *name;
        std::function<int(CPict *, CPict *)> make;
        int16_t direction;
    };
    const std::vector<Turn> turns = {
        {"upright", [](CPict *from, CPict *to) { return VICopyCPictToCPict(from, to); }, 0},
        {"a quarter clockwise", makeRotatedBinImageRight90, 90},
        {"a half", makeRotatedBinImage180, 180},
        {"a quarter counter-clockwise", makeRotatedBinImageLeft90, 270},
    };
    for (const Turn &turn : turns) {
        Pict turned;
        ASSERT_EQ(turn.make(card->get(), turned.get()), 1) << turn.name;
        Pict before;
        ASSERT_EQ(VICopyCPictToCPict(turned.get(), before.get()), 1);
        EXPECT_EQ(AutoCorrectFormDirection(turned.get()), 1) << turn.name;
        EXPECT_TRUE(samePixels(*turned, *before)) << turn.name << ": the export turned the image";
        int16_t direction = -1;
        EXPECT_EQ(eng::detectFormDirection(turned.get(), &direction), 1) << turn.name;
        EXPECT_EQ(direction, turn.direction) << turn.name;
        // The base step's correction brings the card upright.
        EXPECT_EQ(eng::formDirectionCore(turned.get(), 1, &direction), turn.direction == 0 ? 1 : 2)
            << turn.name;
        EXPECT_TRUE(samePixels(*turned, **card)) << turn.name;
    }
    TerminateRecgLibrary_CHN();
    eng::resetClassifierSetForTests();
}

}  // namespace chndirection
