// A page rectangle read as Latin text by recogRectToRecgList with the card layout of the
// engine's static build (no double) and the real Latin classifier, on the build's ci data
// folder: a name and a mail address rendered in DejaVu Sans at 36 pixels come out with exactly
// their full-width codes, with the word space the field finishing gives when spaces are wanted
// and none when they are not.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "enomen.h"
#include "segmentation/lattice_stage.h"
#include "platform/fonts.h"
#include "synthetic_images.h"

namespace {

namespace fs = std::filesystem;

const fs::path kLayoutFolder = DICGEN_CI_FOLDER;

constexpr uint16_t kSpace = 0x8140;

// Full-width codes of ASCII text.
std::vector<uint16_t> fullWidthCodes(const std::string &text) {
    std::vector<uint16_t> codes;
    for (char c : text) {
        if (c >= 'a' && c <= 'z') codes.push_back(static_cast<uint16_t>(0x8281 + (c - 'a')));
        if (c >= 'A' && c <= 'Z') codes.push_back(static_cast<uint16_t>(0x8260 + (c - 'A')));
        if (c == '.') codes.push_back(0x8144);
        if (c == '-') codes.push_back(0x817C);
        if (c == '@') codes.push_back(0x8197);
        if (c == ' ') codes.push_back(kSpace);
    }
    return codes;
}

class RectLayout : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kLayoutFolder / "quorv10english.lin"))
            GTEST_SKIP() << "the build made no data folder";
        face_ = platform::fonts::Face::fromFamily("DejaVu Sans");
        if (!face_) GTEST_SKIP() << "DejaVu Sans is not installed";
        ASSERT_EQ(InitRecgLibrary((kLayoutFolder.string() + "/").c_str()), 1);
    }
    void TearDown() override {
        if (face_) TerminateRecgLibrary();
    }

    // The text at 36 pixels on a white page (300 dpi) with a margin of 16.
    vqtest::Pict render(const std::string &text) {
        constexpr int32_t kMargin = 16;
        const auto b = face_->render(text, 36);
        EXPECT_TRUE(b);
        auto page = vqtest::makeImage(b->width + 2 * kMargin, b->height + 2 * kMargin, 1);
        for (int32_t y = 0; y < b->height; ++y) {
            for (int32_t x = 0; x < b->width; ++x) {
                if (!b->at(x, y)) continue;
                const int32_t X = x + kMargin;
                page.row(y + kMargin)[X / 8] |= static_cast<unsigned char>(0x80 >> (X % 8));
            }
        }
        return page;
    }

    std::optional<platform::fonts::Face> face_;
};

TEST_F(RectLayout, NameAndMailAddressComeOutExactly) {
    struct Case {
        std::string text;
        uint8_t blancOut;
        std::string expected;
    };
    // The word gap of the name (14 columns among letter gaps of 3 to 7) reaches the Latin
    // word-gap threshold once the boxes are grown by the line's spacing; the mail address has
    // no gap that does.
    const Case cases[] = {
        {"Taro Yamada", 0, "TaroYamada"},
        {"Taro Yamada", 1, "Taro Yamada"},
        {"yamada@mirai-giken.co.jp", 0, "yamada@mirai-giken.co.jp"},
        {"yamada@mirai-giken.co.jp", 1, "yamada@mirai-giken.co.jp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text + (c.blancOut != 0 ? " with spaces" : " without spaces"));
        auto page = render(c.text);
        fmode mode;
        fmodeInit(&mode);
        mode.blancOut = c.blancOut;
        RECG *chain = nullptr;
        ASSERT_EQ(
            recogRectToRecgList(page.get(), 0, 0, page->width - 1, page->height - 1, &mode, &chain),
            1);
        ASSERT_NE(chain, nullptr);
        std::vector<uint16_t> codes;
        for (const RECG *r = chain->Np; r != chain; r = r->Np) {
            codes.push_back(r->code[0]);
            // A word space fills the gap between its neighbours.
            if (r->code[0] == kSpace && r->Bp != chain && r->Np != chain) {
                EXPECT_EQ(r->box[0], r->Bp->box[2] + 1);
                EXPECT_EQ(r->box[2], r->Np->box[0] - 1);
            }
        }
        EXPECT_EQ(codes, fullWidthCodes(c.expected));
        freeRecgList(&chain);
    }
}

}  // namespace
