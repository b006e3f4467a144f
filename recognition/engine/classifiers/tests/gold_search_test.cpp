// The gold classifier's model file and its search: loading (sections checked against the
// file's size, a failed load tried again), the coarse words, and the answers for rectangles of
// a page on a small model whose first classes are three drawn glyphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "box_feature_cache.h"
#include "datafiles/gold_ce_writers.h"
#include "gold/gold_classifier.h"
#include "vktalloc9.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

namespace {

namespace fs = std::filesystem;

constexpr int32_t kPageWidth = 160, kPageHeight = 120, kBytesPerRow = kPageWidth / 8;

// A 1-bit page.
struct GoldPage {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(kBytesPerRow * kPageHeight, 0);
    void set(int32_t x, int32_t y) {
        bytes[y * kBytesPerRow + x / 8] |= static_cast<uint8_t>(0x80 >> x % 8);
    }
    void fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        for (int32_t y = y0; y <= y1; ++y) {
            for (int32_t x = x0; x <= x1; ++x) set(x, y);
        }
    }
};

// The three glyphs of the model, each drawn in a 40 x 40 box at (left, top).
void drawSquare(GoldPage *p, int32_t left, int32_t top) {
    p->fill(left, top, left + 39, top + 39);
}
void drawCross(GoldPage *p, int32_t left, int32_t top) {
    p->fill(left + 16, top, left + 23, top + 39);
    p->fill(left, top + 16, left + 39, top + 23);
}
void drawRing(GoldPage *p, int32_t left, int32_t top) {
    p->fill(left, top, left + 39, top + 39);
    for (int32_t y = top + 8; y < top + 32; ++y) {
        for (int32_t x = left + 8; x < left + 32; ++x) {
            p->bytes[y * kBytesPerRow + x / 8] &= static_cast<uint8_t>(~(0x80 >> x % 8));
        }
    }
}

constexpr uint16_t kSquare = 0x889F, kCross = 0x88A0, kRing = 0x88A1;

// The projected bytes of a glyph drawn at (8, 8) of a page of its own, through the engine's
// own steps with an identity projection (byte = 63 + feature, up to 127).
std::vector<uint8_t> projectedOf(void (*draw)(GoldPage *, int32_t, int32_t),
                                 const float *projection, const float *offsets,
                                 const float *scales) {
    GoldPage page;
    draw(&page, 8, 8);
    std::vector<uint8_t> packed(5 * 40);
    for (int32_t y = 0; y < 40; ++y) {
        std::copy_n(page.bytes.begin() + (8 + y) * kBytesPerRow + 1, 5, packed.begin() + y * 5);
    }
    std::vector<uint8_t> grid(eng::kGoldGridBytes);
    uint8_t features[eng::kGoldFeatureBytes];
    EXPECT_EQ(eng::unpackBitsToGrid(packed.data(), grid.data(), 5, 40, 92.0f / 40), 0);
    EXPECT_EQ(eng::extractGoldFeatures(grid.data(), features), 0);
    std::vector<uint8_t> projected(eng::kGoldAxes);
    eng::projectGoldFeatures(features, projection, offsets, scales, projected.data());
    return projected;
}

// A model whose classes 0, 1 and 2 are the square, the cross and the ring; the other classes
// sit at projected bytes of 0, farther from every glyph (63 and above) than the glyphs are from
// each other.
datafiles::GoldModel smallModel() {
    datafiles::GoldModel m;
    const size_t classes = datafiles::kGoldClasses;
    m.projection.assign(datafiles::kGoldFeatures * datafiles::kGoldAxes, 0.0f);
    std::vector<float> used(eng::kGoldFeatureBytes * eng::kGoldAxes, 0.0f);
    for (int32_t j = 0; j < eng::kGoldAxes; ++j) {
        m.projection[j * datafiles::kGoldAxes + j] = 1.0f;
        used[j * eng::kGoldAxes + j] = 1.0f;
    }
    m.offsets.assign(datafiles::kGoldAxes, 0.0f);
    m.scales.assign(datafiles::kGoldAxes, 4.0f);
    const std::vector<float> offsets(eng::kGoldAxes, 0.0f), scales(eng::kGoldAxes, 4.0f);
    std::vector<std::vector<uint8_t>> means(classes, std::vector<uint8_t>(eng::kGoldAxes, 0));
    means[0] = projectedOf(drawSquare, used.data(), offsets.data(), scales.data());
    means[1] = projectedOf(drawCross, used.data(), offsets.data(), scales.data());
    means[2] = projectedOf(drawRing, used.data(), offsets.data(), scales.data());
    m.codeToClass.assign(datafiles::kGoldCodeTable, 0);
    for (size_t c = 0; c < classes; ++c) {
        const auto code = static_cast<uint16_t>(c < 3 ? kSquare + c : 0x9000 + c);
        m.codes.push_back(code);
        m.codeToClass[code] = static_cast<uint16_t>(c);
        for (int32_t k = 0; k < eng::kGoldCoarseWords; ++k) {
            m.coarseMeans.push_back(
                datafiles::goldCoarseMeanWord(means[c][2 * k], means[c][2 * k + 1]));
            m.coarseWeights.push_back(datafiles::goldCoarseWeightWord(1, 1));
        }
        for (int32_t j = 0; j < eng::kGoldAxes; ++j) {
            m.fineMeans.push_back(static_cast<int16_t>(4 * means[c][j]));
            m.fineWeights.push_back(1);
        }
        m.constants.push_back(0);
    }
    return m;
}

const std::vector<uint8_t> &smallModelBytes() {
    static const std::vector<uint8_t> bytes = datafiles::goldFileBytes(smallModel());
    return bytes;
}

class GoldClassifier : public testing::Test {
protected:
    void SetUp() override {
        eng::resetGoldClassifierForTests();
        folder_ = fs::temp_directory_path() / ("vq_gold_" + std::to_string(getpid()));
        fs::create_directories(folder_);
        setGoldDicFolder(folder_.c_str());  // without the "/": joined by the classifier
    }
    void TearDown() override {
        eng::resetGoldClassifierForTests();
        fs::remove_all(folder_);
    }
    void writeModel(const std::vector<uint8_t> &bytes) const {
        std::ofstream(folder_ / "quorv10gold.lin", std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    void loadSmallModel() const {
        writeModel(smallModelBytes());
        ASSERT_EQ(initGoldClassifier(), 0);
    }
    fs::path folder_;
};

template <class T>
void putAt(std::vector<uint8_t> *bytes, size_t offset, T value) {
    std::memcpy(bytes->data() + offset, &value, sizeof value);
}

TEST_F(GoldClassifier, FilesCutOrMisplacedAreRefused) {
    const std::vector<uint8_t> &good = smallModelBytes();
    int32_t offsets[4];
    std::memcpy(offsets, good.data(), sizeof offsets);
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        int status;
    };
    std::vector<Case> cases = {
        {"one byte short: the projection section is last", {good.begin(), good.end() - 1}, -211},
        {"cut inside the coarse section", {good.begin(), good.begin() + offsets[0] + 1000}, -101},
        {"only the offsets", {good.begin(), good.begin() + 16}, -101},
        {"shorter than the offsets", {good.begin(), good.begin() + 15}, -101},
        {"empty", {}, -101},
    };
    for (int32_t field = 0; field < 4; ++field) {
        std::vector<uint8_t> bytes = good;
        putAt<int32_t>(&bytes, 4 * field, -4);
        cases.push_back({"a negative offset", bytes, field == 3 ? -211 : -101});
        putAt<int32_t>(&bytes, 4 * field, static_cast<int32_t>(good.size()) - 10);
        cases.push_back({"a section past the end", bytes, field == 3 ? -211 : -101});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeModel(c.bytes);
        EXPECT_EQ(initGoldClassifier(), c.status);
        EXPECT_EQ(eng::goldModel(), nullptr);
        eng::resetGoldClassifierForTests();
        setGoldDicFolder(folder_.c_str());
    }
    fs::remove(folder_ / "quorv10gold.lin");
    EXPECT_EQ(initGoldClassifier(), -101);
    // The next start reads the good file; later ones keep it, file or not.
    writeModel(good);
    EXPECT_EQ(initGoldClassifier(), 0);
    ASSERT_NE(eng::goldModel(), nullptr);
    fs::remove(folder_ / "quorv10gold.lin");
    EXPECT_EQ(initGoldClassifier(), 0);
    EXPECT_EQ(eng::goldModel()->codes[2], kRing);
}

#ifdef VQ_FAULT_INJECTION
TEST_F(GoldClassifier, RefusedAllocationsGive501AndTheNextStartLoads) {
    writeModel(smallModelBytes());
    int32_t refused = 0;
    for (long n = 0; n < 40; ++n) {
        vktalloc9FailAfter(n);
        const int status = initGoldClassifier();
        const long failed = vktalloc9FailedCount();
        vktalloc9FailAfter(-1);
        if (failed == 0) {
            EXPECT_EQ(status, 0);
            break;
        }
        EXPECT_EQ(status, -501) << n;
        ++refused;
        eng::resetGoldClassifierForTests();
        setGoldDicFolder(folder_.c_str());
    }
    EXPECT_GT(refused, 10);
    eng::resetGoldClassifierForTests();
    setGoldDicFolder(folder_.c_str());
    vktalloc9FailAfter(3);
    EXPECT_EQ(initGoldClassifier(), -501);
    vktalloc9FailAfter(-1);
    EXPECT_EQ(initGoldClassifier(), 0);
    EXPECT_NE(eng::goldModel(), nullptr);
}
#endif

TEST(GoldCoarseWords, UnpackedAsTheFileMarksThem) {
    struct Case {
        int16_t mean;
        uint16_t weight;
        uint32_t high, low; /* weight x 64 + mean part (32 + 5-bit mean, 63 unused) */
    };
    const Case cases[] = {
        {datafiles::goldCoarseMeanWord(0, 125), datafiles::goldCoarseWeightWord(1, 15), 64 + 32,
         15 * 64 + 63},
        {datafiles::goldCoarseMeanWord(6, 9), datafiles::goldCoarseWeightWord(7, 2),
         7 * 64 + 32 + 2, 2 * 64 + 32 + 2},
        {0, 0, 64 + 63, 64 + 63},                                       // unused, weights of 0 or 1
        {static_cast<int16_t>(0xFE00), 0x4000, 15 * 64 + 63, 64 + 63},  // -512: unused
        {static_cast<int16_t>(0x80FD), 0x3F3E, 15 * 64 + 32, 15 * 64 + 63},
        {static_cast<int16_t>(0xFDFE), 0x0201, 64 + 63, 64 + 63},  // -3 and -2 are unused
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.mean << " " << c.weight);
        EXPECT_EQ(eng::packCoarseWord(c.mean, c.weight), c.high << 16 | c.low);
    }
}

// The fine sums eight classes side by side equal the one-class sums bit for bit, for any count
// of classes (full groups of eight and the rest), classes repeated, and means and weights at
// their extremes, whose products wrap.
TEST(GoldFineSums, SideBySideEqualsOneClassAtATime) {
    constexpr int32_t kClasses = 37;
    std::vector<int16_t> means(kClasses * eng::kGoldAxes), weights(means.size());
    uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (size_t k = 0; k < means.size(); ++k) {
        const int16_t extremes[] = {-32768, 32767, 0, -1};
        means[k] = k % 11 == 0 ? extremes[k % 4] : static_cast<int16_t>(next());
        weights[k] = k % 13 == 0 ? extremes[(k / 13) % 4] : static_cast<int16_t>(next() % 4096);
    }
    eng::GoldModel model{};
    model.fineMeans = means.data();
    model.fineWeights = weights.data();
    uint8_t projected[eng::kGoldAxes];
    for (uint8_t &b : projected) b = static_cast<uint8_t>(next() % 128);
    std::vector<int32_t> selected(eng::kGoldSelected);
    for (int32_t &c : selected) c = static_cast<int32_t>(next() % kClasses);
    for (const int32_t count : {0, 1, 7, 8, 9, 16, 23, eng::kGoldSelected}) {
        std::vector<float> sums(eng::kGoldSelected, -1.0f);
        eng::goldFineSums(&model, projected, selected.data(), count, sums.data());
        for (int32_t i = 0; i < count; ++i) {
            const float one = eng::goldFineSum(&model, projected, selected[i]);
            EXPECT_EQ(std::memcmp(&sums[i], &one, sizeof one), 0)
                << "count " << count << " class " << i << ": " << sums[i] << " against " << one;
        }
        for (int32_t i = count; i < eng::kGoldSelected; ++i) EXPECT_EQ(sums[i], -1.0f);
    }
}

TEST_F(GoldClassifier, GlyphsAreFoundAmongTheClasses) {
    loadSmallModel();
    const eng::GoldModel *model = eng::goldModel();
    for (int32_t w : {0, 7, 15}) {
        for (int32_t j : {-32, -1, 0, 31})
            EXPECT_EQ(model->coarseTable[w * 64 + 32 + j], j * j * w);
    }
    struct Case {
        void (*draw)(GoldPage *, int32_t, int32_t);
        uint16_t code;
    };
    for (const Case c :
         {Case{drawSquare, kSquare}, Case{drawCross, kCross}, Case{drawRing, kRing}}) {
        SCOPED_TRACE(c.code);
        // At a column that is not a byte boundary, with ink around it in the same bytes.
        GoldPage page;
        c.draw(&page, 13, 21);
        page.fill(9, 21, 11, 60);
        page.fill(55, 30, 58, 31);
        page.fill(13, 62, 52, 62);
        uint16_t codes[50];
        int32_t dists[50];
        const int n = recogGoldCandidates(page.bytes.data(), 13, 21, 52, 60, kBytesPerRow, codes,
                                          dists, nullptr, 1);
        // The other classes lie beyond the coarse bins: the three glyphs alone pass.
        ASSERT_EQ(n, 3);
        EXPECT_TRUE(std::all_of(dists + n, dists + 50, [](int32_t d) { return d == -1; }));
        EXPECT_EQ(codes[0], c.code);
        EXPECT_LT(dists[0], dists[1]);
        for (int i = 1; i < n; ++i) EXPECT_LE(dists[i - 1], dists[i]);
        // The ink outside the rectangle changes nothing.
        GoldPage alone;
        c.draw(&alone, 13, 21);
        uint16_t codesAlone[50];
        int32_t distsAlone[50];
        ASSERT_EQ(recogGoldCandidates(alone.bytes.data(), 13, 21, 52, 60, kBytesPerRow, codesAlone,
                                      distsAlone, nullptr, 3),
                  n);
        EXPECT_TRUE(std::equal(codes, codes + n, codesAlone));
        EXPECT_TRUE(std::equal(dists, dists + 50, distsAlone));
    }
}

// A rectangle read again takes its shortlist from the cache when its pixels, their place in
// the first byte and the direction are the same; every answer equals a fresh one.
TEST_F(GoldClassifier, ARectangleReadAgainAnswersAsAFreshOne) {
    loadSmallModel();
    std::vector<uint8_t> crossOnly(65536, 0);
    crossOnly[kCross] = 1;
    struct Case {
        int32_t left;
        int16_t direction;
        const uint8_t *filter;
        bool kept; /* whether the shortlist comes from the cache */
    } cases[] = {
        {13, 1, nullptr, false},         {13, 1, nullptr, true},  {21, 1, nullptr, true},
        {14, 1, nullptr, false},         {13, 2, nullptr, false}, {13, 1, crossOnly.data(), true},
        {21, 2, crossOnly.data(), true}, {13, 0, nullptr, false},
    };
    struct Answer {
        int n;
        uint16_t codes[50];
        int32_t dists[50];
    };
    auto read = [](const Case &c) {
        GoldPage page;
        drawCross(&page, c.left, 30);
        page.fill(c.left + 42, 30, c.left + 44, 69); /* ink beside the rectangle */
        Answer a{};
        a.n = recogGoldCandidates(page.bytes.data(), c.left, 30, c.left + 39, 69, kBytesPerRow,
                                  a.codes, a.dists, c.filter, c.direction);
        return a;
    };
    std::vector<Answer> fresh;
    for (const Case &c : cases) {
        eng::goldBoxFeatures().clear();
        fresh.push_back(read(c));
    }
    eng::goldBoxFeatures().clear();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(testing::Message()
                     << c.left << " " << c.direction << " " << (c.filter != nullptr));
        const size_t before = eng::goldBoxFeatures().size();
        const Answer a = read(c);
        EXPECT_EQ(eng::goldBoxFeatures().size() == before, c.kept);
        EXPECT_EQ(a.n, fresh[i].n);
        EXPECT_TRUE(std::equal(a.codes, a.codes + 50, fresh[i].codes));
        EXPECT_TRUE(std::equal(a.dists, a.dists + 50, fresh[i].dists));
    }
    /* A model released (and loaded again) starts with an empty cache. */
    eng::resetGoldClassifierForTests();
    EXPECT_EQ(eng::goldBoxFeatures().size(), 0u);
}

TEST_F(GoldClassifier, FiltersDirectionsAndShortLists) {
    loadSmallModel();
    GoldPage page;
    drawCross(&page, 40, 40);
    auto run = [&](const uint8_t *filter, int16_t direction, uint16_t *codes, int32_t *dists) {
        std::fill(codes, codes + 50, 0xAAAA);
        std::fill(dists, dists + 50, 77);
        return recogGoldCandidates(page.bytes.data(), 40, 40, 79, 79, kBytesPerRow, codes, dists,
                                   filter, direction);
    };
    uint16_t codes[50];
    int32_t dists[50];
    // Direction 0 skips every class; so does a filter that allows no code.
    std::vector<uint8_t> filter(65536, 0);
    for (auto [f, direction] : {std::pair<const uint8_t *, int16_t>{nullptr, 0},
                                std::pair<const uint8_t *, int16_t>{filter.data(), 1}}) {
        EXPECT_EQ(run(f, direction, codes, dists), 0);
        EXPECT_EQ(codes[0], 0xAAAA);
        EXPECT_TRUE(std::all_of(dists, dists + 50, [](int32_t d) { return d == -1; }));
    }
    // Two codes allowed: two candidates, the places after them -1 and their codes untouched.
    filter[kCross] = filter[kRing] = 1;
    ASSERT_EQ(run(filter.data(), 2, codes, dists), 2);
    EXPECT_EQ(codes[0], kCross);
    EXPECT_EQ(codes[1], kRing);
    EXPECT_EQ(codes[2], 0xAAAA);
    EXPECT_TRUE(std::all_of(dists + 2, dists + 50, [](int32_t d) { return d == -1; }));
    // Only flag 1 allows a code.
    filter[kRing] = 2;
    EXPECT_EQ(run(filter.data(), 3, codes, dists), 1);
}

TEST_F(GoldClassifier, RectanglesRefusedOrWithoutAGlyph) {
    loadSmallModel();
    GoldPage page;
    page.set(5, 5);
    page.set(kPageWidth - 1, kPageHeight - 1);
    uint16_t codes[50] = {};
    int32_t dists[50] = {};
    struct Case {
        int32_t left, top, right, bottom;
        int status;
    };
    for (const Case c : {Case{10, 10, 9, 20, -103}, Case{10, 10, 20, 9, -103},
                         Case{-1, 0, 20, 20, -103}, Case{0, -1, 20, 20, -103},
                         Case{0, 0, kPageWidth, 10, -103}, Case{20, 20, 40, 40, -201}}) {
        SCOPED_TRACE(testing::Message()
                     << c.left << "," << c.top << "," << c.right << "," << c.bottom);
        dists[0] = 99;
        EXPECT_EQ(recogGoldCandidates(page.bytes.data(), c.left, c.top, c.right, c.bottom,
                                      kBytesPerRow, codes, dists, nullptr, 1),
                  c.status);
        EXPECT_EQ(dists[0], 99);
    }
    // One pixel, in the page's first and last corner: an answer or no contour.
    for (int32_t at : {5, kPageWidth - 1}) {
        const int32_t y = at == 5 ? 5 : kPageHeight - 1;
        const int n = recogGoldCandidates(page.bytes.data(), at, y, at, y, kBytesPerRow, codes,
                                          dists, nullptr, 1);
        EXPECT_TRUE(n == GOLD_ERR_NO_CONTOUR || (n >= 0 && n <= 50)) << n;
    }
}

}  // namespace
