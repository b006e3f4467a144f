// Both engine builds opened at run time, the base one first in one process and the Chinese one
// first in another (one suite each: ctest runs every suite in a process of its own): each
// export is its own library's, both read their box, and stopping either leaves the other
// working. The builds start on the generated ci folder and its Chinese twin.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <string>

#include "enomen_records.h"
#include "synthetic_images.h"

namespace {

using InitFn = int (*)(const char *);
using StopFn = int (*)();
using OneCharFn = int (*)(CPict *, int32_t, int32_t, int32_t, int32_t, int16_t *, int16_t *,
                          int16_t *);

struct Build {
    void *library = nullptr;
    InitFn init = nullptr;
    StopFn stop = nullptr;
    OneCharFn oneChar = nullptr;
};

std::string fileName(const std::string &path) {
    return path.substr(path.find_last_of('/') + 1);
}

// The build's three entry points, each checked to be defined in the build's own file.
Build openBuild(const char *path, const std::string &suffix) {
    Build b;
    b.library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(b.library, nullptr) << dlerror();
    if (b.library == nullptr) return b;
    const std::string names[] = {"InitRecgLibrary" + suffix, "TerminateRecgLibrary" + suffix,
                                 "RecognizeOneChar" + suffix};
    void *found[3] = {};
    for (int i = 0; i < 3; ++i) {
        found[i] = dlsym(b.library, names[i].c_str());
        Dl_info info{};
        EXPECT_NE(found[i], nullptr) << names[i];
        if (found[i] == nullptr) return {};
        EXPECT_NE(dladdr(found[i], &info), 0);
        EXPECT_EQ(fileName(info.dli_fname != nullptr ? info.dli_fname : ""), fileName(path))
            << names[i];
    }
    b.init = reinterpret_cast<InitFn>(found[0]);
    b.stop = reinterpret_cast<StopFn>(found[1]);
    b.oneChar = reinterpret_cast<OneCharFn>(found[2]);
    return b;
}

// The first code the build reads for a blank box: its own blank (Shift_JIS 0x8140 for the
// base, GB 0xA1A1 for the Chinese build); 0 when the read fails.
uint16_t blankOf(const Build &b, CPict &page) {
    int16_t count = -1, codes[10] = {}, dists[10] = {};
    if (b.oneChar(&page, 10, 10, 40, 40, &count, codes, dists) != 1 || count < 1) return 0;
    return static_cast<uint16_t>(codes[0]);
}

void runBothBuilds(bool chineseFirst) {
    const std::filesystem::path folder = DICGEN_CI_FOLDER;
    if (!std::filesystem::exists(folder.string() + "_CHN/GBKDic/MQU.dic")) {
        GTEST_SKIP() << "the build made no data folder (IPAGothic is not installed)";
    }
    Build base, chinese;
    if (chineseFirst) {
        chinese = openBuild(CHN_LIBRARY, "_CHN");
        base = openBuild(BASE_LIBRARY, "");
    } else {
        base = openBuild(BASE_LIBRARY, "");
        chinese = openBuild(CHN_LIBRARY, "_CHN");
    }
    ASSERT_TRUE(base.init && chinese.init);
    // Each library keeps its own copy of everything it does not export.
    EXPECT_EQ(dlsym(chinese.library, "InitRecgLibrary"), nullptr);
    EXPECT_EQ(dlsym(base.library, "InitRecgLibrary_CHN"), nullptr);

    vqtest::Pict page = vqtest::makeImage(60, 60, 1);
    ASSERT_EQ(base.init(folder.c_str()), 1);
    ASSERT_EQ(chinese.init((folder.string() + "_CHN").c_str()), 1);
    EXPECT_EQ(blankOf(base, *page), 0x8140);
    EXPECT_EQ(blankOf(chinese, *page), 0xA1A1);

    EXPECT_EQ(base.stop(), 1);
    EXPECT_EQ(blankOf(chinese, *page), 0xA1A1) << "the Chinese build after the base one stopped";
    ASSERT_EQ(base.init(folder.c_str()), 1);
    EXPECT_EQ(chinese.stop(), 1);
    EXPECT_EQ(blankOf(base, *page), 0x8140) << "the base build after the Chinese one stopped";
    EXPECT_EQ(base.stop(), 1);
    // The libraries stay loaded: the sanitizers' reports need their symbols at exit.
}

TEST(ChnDlopenBaseFirst, BothBuildsWork) {
    runBothBuilds(false);
}

TEST(ChnDlopenChineseFirst, BothBuildsWork) {
    runBothBuilds(true);
}

}  // namespace
