// Learning on the build's ci data folder: 山 rendered in IPAGothic at 40 pixels and learned
// under the code of 川 reads as 川 from the learned template, and as 山 again once that template
// is unused, deleted or rebuilt away.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "enomen.h"
#include "platform/fonts.h"
#include "synthetic_images.h"
#include "classifiers/classifiers_stage.h"

namespace {

namespace fs = std::filesystem;

constexpr uint16_t kYama = 0x8E52;   // 山
constexpr uint16_t kKawa = 0x90EC;   // 川
constexpr uint16_t kKuchi = 0x8CFB;  // 口

// A glyph rendered alone, with its ink box.
struct Glyph {
    vqtest::Pict page;
    int32_t box[4];
};

Glyph render(const platform::fonts::Face &face, const char *utf8) {
    const auto bitmap = face.render(utf8, 40);
    EXPECT_TRUE(bitmap);
    Glyph g{vqtest::makeImage(bitmap->width, bitmap->height, 1), {}};
    for (int32_t y = 0; y < bitmap->height; ++y) {
        std::memcpy(g.page.row(y),
                    bitmap->rows.data() + static_cast<size_t>(y) * bitmap->bytesPerRow,
                    static_cast<size_t>(bitmap->bytesPerRow));
    }
    const auto &ink = bitmap->glyphs[0];
    g.box[0] = ink.left;
    g.box[1] = ink.top;
    g.box[2] = ink.right;
    g.box[3] = ink.bottom;
    return g;
}

// The first candidate of the glyph's ink box and whether it came from a learned template.
struct GlyphReading {
    uint16_t code;
    bool learned;
    bool operator==(const GlyphReading &) const = default;
};

std::ostream &operator<<(std::ostream &out, const GlyphReading &r) {
    return out << "0x" << std::hex << r.code << std::dec << (r.learned ? " learned" : "");
}

GlyphReading readGlyph(Glyph &g) {
    RECG recg{};
    std::memcpy(recg.box, g.box, sizeof g.box);
    EXPECT_EQ(recogCharBox(g.page.get(), &recg, nullptr, 1), 1);
    return {recg.code[0], (recg.recgWordB & 1) != 0};
}

class LearnedGlyphs : public testing::Test {
protected:
    void SetUp() override {
        const fs::path ci = DICGEN_CI_FOLDER;
        if (!fs::exists(ci / "quorv10blue.lin")) GTEST_SKIP() << "the build made no data folder";
        face_ = platform::fonts::Face::fromFamily("IPAGothic");
        if (!face_) GTEST_SKIP() << "IPAGothic is not installed";
        ASSERT_EQ(InitRecgLibrary(ci.c_str()), 1);
        started_ = true;
        std::string pattern = (fs::path(std::getenv("HOME")) / "glyphs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        dict_ = folder_ + "/learn.upt9";
    }
    void TearDown() override {
        ClearLearnStruct(&head_);
        if (started_) TerminateRecgLibrary();
        if (!folder_.empty()) fs::remove_all(folder_);
    }
    std::optional<platform::fonts::Face> face_;
    bool started_ = false;
    std::string folder_, dict_;
    LearnStruct head_{};
};

TEST_F(LearnedGlyphs, YamaLearnedAsKawaReadsAsKawaUntilUnusedOrDeleted) {
    Glyph yama = render(*face_, "山");
    Glyph kuchi = render(*face_, "口");
    ASSERT_EQ(readGlyph(yama), (GlyphReading{kYama, false}));
    ASSERT_EQ(OpenLearnDic(0, dict_.c_str(), &head_), 1);

    ASSERT_EQ(PcrcgLearn(&head_, kuchi.page.get(), kKuchi), 1);
    ASSERT_EQ(PcrcgLearn(&head_, yama.page.get(), kKawa), 1);
    EXPECT_EQ(head_.next->next->id, 1u);
    EXPECT_EQ(readGlyph(yama), (GlyphReading{kKawa, true}));
    ASSERT_EQ(ChangeLearnStatus(&head_, 1, LEARN_UNUSED), 1);
    EXPECT_EQ(readGlyph(yama), (GlyphReading{kYama, false}));
    ASSERT_EQ(ChangeLearnStatus(&head_, 1, LEARN_AVAILABLE), 1);
    EXPECT_EQ(readGlyph(yama), (GlyphReading{kKawa, true}));

    // The first entry deleted and the dictionary rebuilt: 山 keeps reading as 川, under id 0.
    ASSERT_EQ(ChangeLearnStatus(&head_, 0, LEARN_DELETED), 1);
    ASSERT_EQ(ReConstructLearnDic(0, dict_.c_str(), &head_), 1);
    ASSERT_NE(head_.next, nullptr);
    EXPECT_EQ(head_.next->code, kKawa);
    EXPECT_EQ(head_.next->id, 0u);
    EXPECT_EQ(head_.next->next, nullptr);
    EXPECT_EQ(readGlyph(yama), (GlyphReading{kKawa, true}));

    // Deleted and rebuilt away: 山 again.
    ASSERT_EQ(ChangeLearnStatus(&head_, 0, LEARN_DELETED), 1);
    EXPECT_EQ(readGlyph(yama), (GlyphReading{kYama, false}));
    ASSERT_EQ(ReConstructLearnDic(0, dict_.c_str(), &head_), 1);
    EXPECT_EQ(readGlyph(yama), (GlyphReading{kYama, false}));
    ASSERT_EQ(CloseLearnDic(dict_.c_str(), &head_), 1);
    EXPECT_EQ(readGlyph(yama), (GlyphReading{kYama, false}));
}

}  // namespace
