// The Korean build beside the base and the Chinese builds in one process: linked as the front
// end links them, each export lives in its own library; opened at run time in either order
// (one suite each: ctest runs every suite in a process of its own), each build reads its box
// and stopping one leaves the others working.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "chn_folder.h"
#include "enomen.h"
#include "enomen_chn.h"
#include "enomen_ksc.h"
#include "ksc_folder.h"

namespace {

std::string fileName(const std::string &path) {
    return path.substr(path.find_last_of('/') + 1);
}

// The library file that defines name, or "" when no loaded library does.
std::string libraryOf(void *address) {
    Dl_info info{};
    if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fname == nullptr) return "";
    return fileName(info.dli_fname);
}

TEST(KscLinkedBuilds, EveryExportLivesInItsOwnLibrary) {
    std::ifstream list(KSC_EXPORTS_LIST);
    ASSERT_TRUE(list) << KSC_EXPORTS_LIST;
    std::string line;
    int exports = 0;
    while (std::getline(list, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::string exported = line.substr(0, line.find_first_of(" \t"));
        SCOPED_TRACE(exported);
        ++exports;
        EXPECT_EQ(libraryOf(dlsym(RTLD_DEFAULT, exported.c_str())), "libeNomenLibKSC1.so");
        const std::string base = exported.substr(0, exported.size() - 4);
        EXPECT_EQ(libraryOf(dlsym(RTLD_DEFAULT, base.c_str())), "libeNomenLib12.so");
        EXPECT_EQ(libraryOf(dlsym(RTLD_DEFAULT, (base + "_CHN").c_str())), "libeNomenLibCHN1.so");
    }
    EXPECT_EQ(exports, 59);
    void *ksc = dlopen("libeNomenLibKSC1.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(ksc, nullptr);
    for (const char *hidden : {"InitRecgLibrary", "InitRecgLibrary_CHN", "engineCalloc",
                               "recognizeBoxByClassifier_KSC", "convertRecg2Big5"}) {
        EXPECT_EQ(dlsym(ksc, hidden), nullptr) << hidden;
    }
    dlclose(ksc);
}

using InitFn = int (*)(const char *);
using StopFn = int (*)();
using OneCharFn = int (*)(CPict *, int32_t, int32_t, int32_t, int32_t, int16_t *, int16_t *,
                          int16_t *);

// The exported Korean field recognition is the build's own stage, not the engine's under a
// second name: it refuses the languages the engine's accepts before it looks at its records.
TEST(KscLinkedBuilds, FieldRecognitionIsTheKoreanStage) {
    static uint8_t bits[8 * 60] = {};
    ImageInfo page{};
    page.pict[0].data = bits;
    page.pict[0].width = 64;
    page.pict[0].cje = 8;
    page.pict[0].height = 60;
    page.pict[0].depth = 1;
    EXPECT_EQ(Get_layoutfld_recog(nullptr, &page, nullptr, nullptr, 1), ENG_ERR_PARAM);
    for (const int16_t language : {1, 2, 3}) {
        EXPECT_EQ(Get_layoutfld_recog_KSC(nullptr, &page, nullptr, nullptr, language), 0)
            << language;
    }
    for (const int16_t language : {4, -1}) {
        EXPECT_EQ(Get_layoutfld_recog_KSC(nullptr, &page, nullptr, nullptr, language),
                  ENG_ERR_PARAM)
            << language;
    }
}

struct Build {
    void *library = nullptr;
    InitFn init = nullptr;
    StopFn stop = nullptr;
    OneCharFn oneChar = nullptr;
};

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
        EXPECT_EQ(libraryOf(found[i]), fileName(path)) << names[i];
        if (found[i] == nullptr) return {};
    }
    b.init = reinterpret_cast<InitFn>(found[0]);
    b.stop = reinterpret_cast<StopFn>(found[1]);
    b.oneChar = reinterpret_cast<OneCharFn>(found[2]);
    return b;
}

// The first code the build reads for a box of a white page: the blank of its set; 0 when the
// read fails.
uint16_t blankOf(const Build &b) {
    static uint8_t white[8 * 60] = {};
    CPict page{};
    page.data = white;
    page.width = 64;
    page.cje = 8;
    page.height = 60;
    page.depth = 1;
    int16_t count = -1, codes[10] = {}, dists[10] = {};
    if (b.oneChar(&page, 10, 10, 40, 40, &count, codes, dists) != 1 || count < 1) return 0;
    return static_cast<uint16_t>(codes[0]);
}

void runThreeBuilds(bool koreanFirst) {
    const ksctest::KoreanFolder korean("open_KRN");
    const chntest::ChnFolder chinese("open_CHN");
    Build base, chn, ksc;
    if (koreanFirst) {
        ksc = openBuild(KSC_LIBRARY, "_KSC");
        chn = openBuild(CHN_LIBRARY, "_CHN");
        base = openBuild(BASE_LIBRARY, "");
    } else {
        base = openBuild(BASE_LIBRARY, "");
        chn = openBuild(CHN_LIBRARY, "_CHN");
        ksc = openBuild(KSC_LIBRARY, "_KSC");
    }
    ASSERT_TRUE(base.init && chn.init && ksc.init);
    EXPECT_EQ(dlsym(ksc.library, "InitRecgLibrary"), nullptr);
    EXPECT_EQ(dlsym(ksc.library, "InitRecgLibrary_CHN"), nullptr);
    EXPECT_EQ(dlsym(base.library, "InitRecgLibrary_KSC"), nullptr);

    // The base build reads its box on the generated ci folder when there is one.
    const std::filesystem::path ci = DICGEN_CI_FOLDER;
    const bool withBase = std::filesystem::exists(ci / "quorv10red.lin");
    if (withBase) {
        ASSERT_EQ(base.init(ci.c_str()), 1);
    }
    ASSERT_EQ(ksc.init(korean.path().c_str()), 1);
    ASSERT_EQ(chn.init(chinese.path().c_str()), 1);
    if (withBase) {
        EXPECT_EQ(blankOf(base), 0x8140);
    }
    EXPECT_EQ(blankOf(ksc), 0xA1A1);
    EXPECT_EQ(chn.stop(), 1);
    EXPECT_EQ(base.stop(), 1);
    EXPECT_EQ(blankOf(ksc), 0xA1A1) << "the Korean build after the others stopped";
    if (withBase) {
        ASSERT_EQ(base.init(ci.c_str()), 1);
    }
    EXPECT_EQ(ksc.stop(), 1);
    if (withBase) {
        EXPECT_EQ(blankOf(base), 0x8140) << "the base build after the Korean one stopped";
    }
    EXPECT_EQ(base.stop(), 1);
    // The libraries stay loaded: the sanitizers' reports need their symbols at exit.
}

TEST(KscDlopenBaseFirst, AllBuildsWork) {
    runThreeBuilds(false);
}

TEST(KscDlopenKoreanFirst, AllBuildsWork) {
    runThreeBuilds(true);
}

}  // namespace
