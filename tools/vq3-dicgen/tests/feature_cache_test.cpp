// The feature cache: a plan's features kept and read back, the key following every input that
// decides them, and damaged or foreign files refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "feature_cache.h"

namespace {

namespace fs = std::filesystem;

struct CacheFixture : ::testing::Test {
    // The process id keeps test processes running at once apart. This member must stay declared
    // before keyFile and font, whose initialisers read it.
    fs::path dir =
        fs::path(::testing::TempDir()) / ("dicgen_feature_cache_" + std::to_string(getpid()));
    fs::path keyFile = dir / "key.bin";
    fs::path font = dir / "font.ttf";
    std::vector<dicgen::FontSource> fonts;
    std::vector<dicgen::SampleJob> jobs{{0x8250, U'１', 0, 0, 0}, {0x82A0, U'あ', 0, 0, 0}};
    std::vector<dicgen::RenderSetting> settings{dicgen::RenderSetting{}};

    void SetUp() override {
        // Clears what an interrupted run with the same process id may have left behind.
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(keyFile, std::ios::binary) << "engine build 1";
        std::ofstream(font, std::ios::binary) << "font bytes";
        fonts.push_back({"Test", font.string(), dicgen::Style::Gothic, false});
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string key() {
        std::string why;
        const auto k = dicgen::featureCacheKey({keyFile.string()}, fonts, jobs, settings, &why);
        EXPECT_TRUE(k.has_value()) << why;
        return k.value_or("");
    }
    // Three records that differ in code, coarse and directional values (codes 0x8250 to 0x8252,
    // coarse[7] 40 to 42), so swapped or repeated records show up in the comparison.
    std::vector<dicgen::SampleFeature> features() const {
        std::vector<dicgen::SampleFeature> f(3);
        for (size_t i = 0; i < f.size(); ++i) {
            f[i].code = static_cast<uint16_t>(0x8250 + i);
            f[i].coarse[7] = static_cast<uint8_t>(40 + i);
            f[i].directional[455] = static_cast<uint8_t>(200 - i);
            f[i].emSize = 48;
        }
        return f;
    }
    // Needs an earlier store, because directory_iterator throws when the cache directory does not
    // exist.
    size_t cacheFiles() const {
        size_t n = 0;
        for (const auto &e : fs::directory_iterator(dir / "cache")) {
            // rfind from position 0 can match only at the start of the name, and the comparison
            // adds 1 or 0.
            n += e.path().filename().string().rfind("features-", 0) == 0;
        }
        return n;
    }
};

TEST_F(CacheFixture, KeptFeaturesReadBackAndOtherKeysGo) {
    const std::string first = key();
    ASSERT_EQ(first.size(), 32u);
    EXPECT_EQ(key(), first);
    const auto kept = features();
    ASSERT_TRUE(dicgen::storeCachedFeatures((dir / "cache").string(), first, kept));
    std::vector<dicgen::SampleFeature> back;
    ASSERT_TRUE(dicgen::loadCachedFeatures((dir / "cache").string(), first, &back));
    ASSERT_EQ(back.size(), kept.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(back[i].code, kept[i].code);
        EXPECT_EQ(back[i].coarse, kept[i].coarse);
        EXPECT_EQ(back[i].directional, kept[i].directional);
        EXPECT_EQ(back[i].emSize, kept[i].emSize);
    }
    // An empty plan is kept too; it replaces the first key's file.
    ASSERT_TRUE(dicgen::storeCachedFeatures((dir / "cache").string(), "0123", {}));
    EXPECT_EQ(cacheFiles(), 1u);
    EXPECT_FALSE(dicgen::loadCachedFeatures((dir / "cache").string(), first, &back));
    EXPECT_TRUE(dicgen::loadCachedFeatures((dir / "cache").string(), "0123", &back));
    EXPECT_TRUE(back.empty());
}

TEST_F(CacheFixture, EveryInputChangesTheKey) {
    const std::string base = key();
    std::ofstream(keyFile, std::ios::binary) << "engine build 2";
    EXPECT_NE(key(), base);
    // Writing the first bytes back must bring the first key back, so the key follows the content
    // and not the act of rewriting.
    std::ofstream(keyFile, std::ios::binary) << "engine build 1";
    EXPECT_EQ(key(), base);

    std::ofstream(font, std::ios::binary) << "other font bytes";
    EXPECT_NE(key(), base);
    // Each input is put back before the next one changes, so a differing key has a single cause.
    std::ofstream(font, std::ios::binary) << "font bytes";

    settings[0].threshold = 96;
    EXPECT_NE(key(), base);
    settings[0].threshold = dicgen::RenderSetting().threshold;

    jobs[1].turned = 1;
    EXPECT_NE(key(), base);
    jobs[1].turned = 0;
    jobs.pop_back();
    EXPECT_NE(key(), base);
}

TEST_F(CacheFixture, MissingKeyFilesAndDamagedFilesAreRefused) {
    std::string why;
    EXPECT_FALSE(dicgen::featureCacheKey({(dir / "none").string()}, fonts, jobs, settings, &why));
    EXPECT_NE(why.find("none"), std::string::npos);

    const std::string k = key();
    const fs::path cache = dir / "cache";
    ASSERT_TRUE(dicgen::storeCachedFeatures(cache.string(), k, features()));
    const fs::path file = cache / ("features-" + k + ".bin");
    // The full length is taken before the loop, which stores the file anew ahead of each cut.
    const auto size = fs::file_size(file);
    std::vector<dicgen::SampleFeature> back;
    // Cut inside the last record, or inside the header.
    for (const uintmax_t cut : {size - 1, uintmax_t{10}}) {
        ASSERT_TRUE(dicgen::storeCachedFeatures(cache.string(), k, features()));
        fs::resize_file(file, cut);
        EXPECT_FALSE(dicgen::loadCachedFeatures(cache.string(), k, &back)) << cut;
    }
    // Another tag.
    ASSERT_TRUE(dicgen::storeCachedFeatures(cache.string(), k, features()));
    {
        // Opening for both in and out keeps the existing bytes, so only the first one is
        // overwritten and the length stays; the block's end closes the stream before the load.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.put('X');
    }
    EXPECT_FALSE(dicgen::loadCachedFeatures(cache.string(), k, &back));
    EXPECT_FALSE(dicgen::loadCachedFeatures(cache.string(), "absent", &back));
}

}  // namespace
