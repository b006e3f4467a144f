// Recognition of rendered glyphs: a dictionary of 150 codes from IPAGothic at 40 pixels reads
// the same codes at 28 and 64 pixels; on a one-path tree the coarse search equals a
// brute-force scan of every template.
#include <algorithm>
#include <cstdio>
#include <map>

#include "classifier_fixture.h"
#include "dic_builder.h"
#include "classifiers/classifiers_stage.h"
#include "base/char_records_stage.h"

namespace {

// Renders Japanese glyphs from a font, builds an engine dictionary from them and checks what the
// recogniser returns for rendered boxes. The fixture prepares the glyph list and its 40-pixel
// samples, and each test that recognises then calls the builder with its own options. A
// recognition call fills a RECG and also leaves its features and candidate list in global engine
// state, which the scan test reads back. Character sets and properties are global too, so they
// must be in place before the calls they should affect.
const char kHiragana[] =
    "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふほまみむめもやゆよらるれろわをん";
const char kKatakana[] = "アイウオキクケコサスセチテナヌネヒフホマミムメモヤユヨラルレワヲ";
const char kKanji[] =
    "山田中本大小上下左右日月火水木金土年円時東京都市区町村会社長部課株式電話番号新営業所名住子"
    "機器品質管理技術開発研究代表取締役専務";
const char kDigits[] = "０１２３４５６７８９";

// The order of the parts matters: the tests pick codes by position, so index 9 is こ and index 12
// is す.
std::vector<std::string> glyphSet() {
    std::vector<std::string> all;
    for (const char *part : {kHiragana, kKatakana, kKanji, kDigits}) {
        const auto g = dicbuild::splitGlyphs(part);
        all.insert(all.end(), g.begin(), g.end());
    }
    return all;
}

// Holds the samples only; nothing is built here, because the tests need different dictionary
// levels and tree options.
class GlyphTest : public ClassifierTest {
protected:
    void SetUp() override {
        ClassifierTest::SetUp();
        glyphs_ = glyphSet();
        dict_ = dicbuild::renderGlyphs(glyphs_, 40);
        // An empty result skips the test body. Without this check, the size comparison below would
        // fail on machines lacking the font.
        if (dict_.empty()) GTEST_SKIP() << "IPAGothic is not installed";
        ASSERT_EQ(dict_.size(), glyphs_.size());
    }
    std::vector<std::string> glyphs_;
    std::vector<dicbuild::Sample> dict_;
};

TEST_F(GlyphTest, OneHundredFiftyCodes) {
    EXPECT_EQ(glyphs_.size(), 150u);
    for (const auto &s : dict_) EXPECT_NE(s.code, 0);
}

// Two levels, two sizes and 150 glyphs give 600 readings. The dictionary is rebuilt for each
// level, and index i names the same glyph in the list and in the rendered samples.
TEST_F(GlyphTest, OtherSizesComeOutFirst) {
    for (int16_t level : {1, 2}) {
        dicbuild::Options o;
        o.level = level;
        ASSERT_TRUE(dicbuild::build(dict_, o));
        for (int32_t size : {28, 64}) {
            const auto tests = dicbuild::renderGlyphs(glyphs_, size);
            ASSERT_EQ(tests.size(), glyphs_.size());
            for (size_t i = 0; i < tests.size(); ++i) {
                RECG r{};
                std::copy(tests[i].box, tests[i].box + 4, r.box);
                CPict page = *tests[i].page;
                ASSERT_EQ(recogCharBox(&page, &r, nullptr, 3), 1);
                EXPECT_EQ(r.code[0], tests[i].code)
                    << glyphs_[i] << " at " << size << " px, level " << level;
            }
        }
    }
}

TEST_F(GlyphTest, OnePathTreeEqualsABruteForceScan) {
    dicbuild::Options o;
    o.level = 1;
    o.onePathTree = true;
    o.alwaysAmbiguous = false;
    ASSERT_TRUE(dicbuild::build(dict_, o));
    /* Some templates are kept from horizontal or vertical text, and some codes are disallowed
     * or marked as small marks, so that every filter takes part. */
    for (int32_t i = 0; i < eng::dics.blueCount; ++i) {
        if (i % 7 == 3) eng::dics.blue[i].sizeClass |= 0x40;
        // This assignment replaces the whole value, so it must follow the OR above: template 38
        // matches both conditions and ends as 0x04, without 0x40.
        if (i % 11 == 5) eng::dics.blue[i].sizeClass = 0x04;
    }
    VocabularyFolder folder;
    ASSERT_EQ(folder.build(), 1);
    char set[64];
    std::snprintf(set, sizeof set, "(0x8140-0xFCFC)(!0x%04X)", dict_[9].code);
    folder.write("charkind.7", set);
    ASSERT_EQ(selectCharKindSet(7), 1);
    // A different code from the one excluded by the set, so each filter has a code of its own to
    // remove.
    const_cast<uint32_t *>(getCodePropertyTable())[dict_[12].code] |= CODE_PROP_SMALL_MARK;
    const uint8_t *kinds = getCharKindTable();
    const uint32_t *properties = getCodePropertyTable();
    LINE_FLD line{};
    line.lineWord[0] = 40;
    line.lineWord[1] = 40;
    const auto tests = dicbuild::renderGlyphs(glyphs_, 28);
    for (const auto &t : tests) {
        for (int16_t direction : {1, 3}) {
            for (LINE_FLD *l : {static_cast<LINE_FLD *>(nullptr), &line}) {
                RECG r{};
                std::copy(t.box, t.box + 4, r.box);
                CPict page = *t.page;
                ASSERT_EQ(recogCharBox(&page, &r, l, direction), 1);
                // The size and features belong to the latest recognition call, so the scan has to
                // run before the next one.
                CharWork &work = eng::classifier.work;
                const CandEntry *list = eng::candidateList();

                /* The scan: every template passing the filters, the best per code. */
                const int32_t boxClass = eng::classifyBoxSizeForMatch(l, work.width, work.height);
                // A template is dropped only if every mask bit is set. One with 0x40 but not 0x80
                // is dropped for direction 1 and kept for direction 3.
                const uint8_t mask = direction == 1 ? 0x40 : 0xC0;
                // With the 40 x 40 line, a side of 21 pixels counts as large (42 > 40) and one of
                // 20 does not. Without a line, nothing is large.
                const bool large = l != nullptr && (2 * work.width > l->lineWord[0] ||
                                                    2 * work.height > l->lineWord[1]);
                std::map<uint16_t, int32_t> best;
                for (int32_t i = 0; i < eng::dics.blueCount; ++i) {
                    const eng::TemplateRecord &b = eng::dics.blue[i];
                    if ((b.sizeClass & boxClass) == 0 || (b.sizeClass & mask) == mask) continue;
                    if (!kinds[b.code]) continue;
                    if (large && (properties[b.code] & CODE_PROP_SMALL_MARK)) continue;
                    const int32_t d = eng::coarseDistance(work.coarseFeature, b.vec,
                                                          COARSE_FEATURE_SIZE, INT32_MAX);
                    auto it = best.find(b.code);
                    if (it == best.end() || d < it->second) best[b.code] = d;
                }
                std::vector<std::pair<int32_t, uint16_t>> ranked;
                // The distance goes first in the pair so that sorting ranks by distance; equal
                // distances fall back to the code.
                for (auto [code, d] : best) ranked.push_back({d, code});
                std::sort(ranked.begin(), ranked.end());
                const size_t n = std::min<size_t>(ranked.size(), CAND_LIST_SIZE);
                ASSERT_EQ(work.candCount, static_cast<int16_t>(n));
                for (size_t k = 0; k < n; ++k) {
                    EXPECT_EQ(list[k].dist, ranked[k].first);
                    // Codes are compared only where the distance differs from both neighbours,
                    // since the order within a tie is not part of the check. For distances 5, 7,
                    // 7, 9 only the first code is compared. The last entry is left out because a
                    // candidate cut off by the list limit could tie with it.
                    if (k + 1 < n && ranked[k].first != ranked[k + 1].first &&
                        (k == 0 || ranked[k - 1].first != ranked[k].first)) {
                        EXPECT_EQ(list[k].code, ranked[k].second);
                    }
                }
            }
        }
    }
}

/* The code vocabulary filters the candidates: a code the active set excludes never comes out,
 * and a small mark is not offered for a box larger than half the line's standard size. */
TEST_F(ClassifierTest, KindSetsAndSmallMarksFilterTheCandidates) {
    const auto glyphs = dicbuild::splitGlyphs("。、・あいう山田中本");
    const auto dict = dicbuild::renderGlyphs(glyphs, 40);
    if (dict.empty()) GTEST_SKIP() << "IPAGothic is not installed";
    ASSERT_TRUE(dicbuild::build(dict));
    VocabularyFolder folder;
    ASSERT_EQ(folder.build(), 1);
    // Uses EXPECT because a fatal ASSERT returns without a value, which a lambda returning RECG
    // cannot do.
    auto read = [](const dicbuild::Sample &s, LINE_FLD *line) {
        RECG r{};
        std::copy(s.box, s.box + 4, r.box);
        CPict page = *s.page;
        EXPECT_EQ(recogCharBox(&page, &r, line, 1), 1);
        return r;
    };
    auto has = [](const RECG &r, uint16_t code) {
        return findCodeInList(r.code, r.candCount, code) != nullptr;
    };
    // Positions in the string above: 0 is 。 and 3 is あ.
    const dicbuild::Sample &maru = dict[0], &a = dict[3];
    ASSERT_EQ(getCodeProperty(maru.code) & CODE_PROP_SMALL_MARK, CODE_PROP_SMALL_MARK);
    // Box corners are inclusive, hence the added 1.
    const int32_t w = maru.box[2] - maru.box[0] + 1, h = maru.box[3] - maru.box[1] + 1;
    LINE_FLD wide{}, narrow{};
    wide.lineWord[0] = wide.lineWord[1] = 200;
    // One less than twice the glyph's side, the tightest line size that makes it large: a width of
    // 10 gives 19, and 20 > 19.
    narrow.lineWord[0] = static_cast<int16_t>(2 * w - 1);
    narrow.lineWord[1] = static_cast<int16_t>(2 * h - 1);
    EXPECT_EQ(read(maru, &wide).code[0], maru.code);
    const RECG large = read(maru, &narrow);
    // Guards the loop below, whose absence checks would pass trivially on an empty list.
    EXPECT_GT(large.candCount, 0);
    for (const auto &s : dict) {
        if ((getCodeProperty(s.code) & CODE_PROP_SMALL_MARK) != 0) {
            EXPECT_FALSE(has(large, s.code));
        }
    }

    // Shows that あ is readable before the set excludes it, so its later absence comes from the
    // set.
    EXPECT_EQ(read(a, nullptr).code[0], a.code);
    char set[64];
    std::snprintf(set, sizeof set, "(0x8140-0xFCFC)(!0x%04X)", a.code);
    folder.write("charkind.9", set);
    ASSERT_EQ(selectCharKindSet(9), 1);
    for (const auto &s : dict) {
        const RECG r = read(s, nullptr);
        EXPECT_FALSE(has(r, a.code)) << "read " << std::hex << s.code;
        // Compares two truths: あ must not come out as itself, while every other glyph must still
        // come first.
        EXPECT_EQ(r.code[0] == s.code, s.code != a.code);
    }
}

}  // namespace
