// Both engine builds linked into one program, as the front end links them: each export lives
// in its own library, and stopping one build leaves the other working.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <fstream>
#include <string>

#include "chn_folder.h"
#include "enomen.h"
#include "enomen_chn.h"

namespace {

// The library file that defines name, or "" when no loaded library does.
std::string libraryOf(const char *name) {
    void *address = dlsym(RTLD_DEFAULT, name);
    Dl_info info{};
    if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fname == nullptr) return "";
    const std::string file = info.dli_fname;
    return file.substr(file.find_last_of('/') + 1);
}

TEST(ChnTwoBuilds, EveryExportLivesInItsOwnLibrary) {
    std::ifstream list(CHN_EXPORTS_LIST);
    ASSERT_TRUE(list) << CHN_EXPORTS_LIST;
    std::string line;
    int exports = 0;
    while (std::getline(list, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::string exported = line.substr(0, line.find_first_of(" \t"));
        const std::string suffix = "_CHN";
        SCOPED_TRACE(exported);
        ++exports;
        EXPECT_EQ(libraryOf(exported.c_str()), "libeNomenLibCHN1.so");
        if (exported.size() > suffix.size() &&
            exported.compare(exported.size() - suffix.size(), suffix.size(), suffix) == 0) {
            const std::string base = exported.substr(0, exported.size() - suffix.size());
            EXPECT_EQ(libraryOf(base.c_str()), "libeNomenLib12.so");
        }
    }
    EXPECT_EQ(exports, 60);
    // Nothing of the base build's start is reachable through the Chinese library.
    void *chn = dlopen("libeNomenLibCHN1.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(chn, nullptr);
    EXPECT_EQ(dlsym(chn, "InitRecgLibrary"), nullptr);
    EXPECT_EQ(dlsym(chn, "engineCalloc"), nullptr);
    dlclose(chn);
}

TEST(ChnTwoBuilds, StoppingTheBaseBuildLeavesTheChineseOneWorking) {
    const chntest::ChnFolder folder("two_CHN");
    ASSERT_EQ(InitRecgLibrary_CHN(folder.path().c_str()), ENG_OK);
    EXPECT_EQ(TerminateRecgLibrary(), ENG_OK);
    CPict page{};
    page.width = 50;
    page.height = 50;
    int16_t count = -1, codes[10] = {}, dists[10] = {};
    EXPECT_EQ(RecognizeOneChar_CHN(&page, 5, 5, 20, 20, &count, codes, dists), ENG_OK);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(static_cast<uint16_t>(codes[0]), 0xA1A1) << "the GB blank, not the base's";
    EXPECT_EQ(TerminateRecgLibrary_CHN(), ENG_OK);
}

}  // namespace
