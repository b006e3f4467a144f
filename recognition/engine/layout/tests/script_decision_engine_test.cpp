// The script decision end to end: the real classifier, started on the data folder the build
// makes with vq3-dicgen (its path comes from CMake), on composed cards of Latin and of Japanese
// text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bit_images.h"
#include "enomen.h"
#include "layout_steps.h"
#include "page_composer.h"
#include "segmentation/field_recog_stage.h"
#include "base/boxes_stage.h"
#include "classifiers/classifiers_stage.h"
#include "dicgen_folder.h"

namespace {

namespace fs = std::filesystem;

using layouttest::kFolder;

class ScriptEngine : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        started = fs::exists(kFolder / "quorv10blue.lin") &&
                  InitRecgLibrary(kFolder.string().c_str()) == 1;
    }
    static void TearDownTestSuite() {
        if (started) TerminateRecgLibrary();
        started = false;
    }
    void SetUp() override {
        if (!started) GTEST_SKIP() << "no data folder (IPAGothic is not installed)";
    }
    // The decision on a 250-dpi card of the lines, the character size that of the lines' text.
    static int decide(vqtest::TextFont font, const std::vector<std::string> &lines,
                      int32_t charSize) {
        vqtest::PageComposer c(1000, 600, 250);
        int32_t top = 60;
        for (const std::string &line : lines) {
            const auto drawn = c.text(font, line, 60, top, 48);
            EXPECT_TRUE(drawn.has_value()) << line;
            top += 90;
        }
        vqtest::Pict page = c.render();
        LayoutContext ctx;
        initLayoutContext(&ctx);
        ctx.pict = page.get();
        CLInitFMode(&ctx.fmode);
        const int32_t window[4] = {0, 0, page->width - 1, page->height - 1};
        std::copy(window, window + 4, ctx.labelRect);
        std::copy(window, window + 4, ctx.regionRect);
        ctx.charW = ctx.charH = charSize;
        int status = labelComponentBoxes(&ctx.compList, page.get(), window, 1, 4, 1000000, 1);
        if (status == 1) status = detectLatinScript(&ctx);
        freeLayoutContext(&ctx);
        return status;
    }
    static bool started;
};
bool ScriptEngine::started = false;

TEST_F(ScriptEngine, LatinAndJapaneseCards) {
    EXPECT_EQ(decide(vqtest::TextFont::Latin,
                     {"MAXIMUM MOMENTUM", "QUANTUM MEDIUM", "MUM MOM MQM", "WOMAN MEMO"}, 30),
              1);
    EXPECT_EQ(decide(vqtest::TextFont::Japanese,
                     {"山田商事株式会社", "営業部長 田中一郎", "東京都中央区日本橋"}, 40),
              0);
    // The Japanese card is read as such (a kanji for its first character), not refused.
    vqtest::PageComposer c(400, 200, 250);
    const auto drawn = c.text(vqtest::TextFont::Japanese, "山田", 40, 40, 48);
    ASSERT_TRUE(drawn.has_value());
    vqtest::Pict page = c.render();
    RECG recg{};
    clearRecgResult(&recg);
    const vqtest::PageBox &first = drawn->characters[0];
    recg.box[0] = first.left;
    recg.box[1] = first.top;
    recg.box[2] = first.right;
    recg.box[3] = first.bottom;
    ASSERT_GT(recogCharBox(page.get(), &recg, nullptr, 3), 0);
    ASSERT_GT(recg.candCount, 0);
    EXPECT_TRUE((recg.code[0] >= 0x889F && recg.code[0] <= 0x9872) ||
                (recg.code[0] >= 0x989F && recg.code[0] <= 0xEA9E))
        << std::hex << recg.code[0];
}

}  // namespace
