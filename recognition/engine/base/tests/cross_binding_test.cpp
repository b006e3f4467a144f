// The image library and the engine both carry the shared box-list, labelling and classifier
// routines. Loaded into one process, neither may bind the other's copy: the image library
// exports none of them and imports none; the engine imports none. Then, with both loaded (the
// image library first, globally, so its exports would come first), each library's pools are
// shown to be its own: nodes the engine holds survive the image library's labelling, which
// resets and frees its own pools.
//
// The program links neither library: it opens the two files its build names.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "enomen_records.h"
#include "vktimgio.h"

namespace {

// The routines both libraries carry, and the image library's own labelling steps.
const char *const kShared[] = {
    "countBoxList",       "sortBoxListByTop",     "deleteBoxNode",         "freeBoxList",
    "moveBoxList",        "transposeBitBlock8x8", "pixelExceedsThreshold", "classifyRegionType",
    "initRunNodePool",    "binarizeByThreshold",  "calcOtsuThreshold",     "calcOtsuStatsOfGray",
    "labelRunComponents", "allocRunNode",         "freeRunNodePool",       "allocImgBoxNode",
    "appendImgBoxNode",   "unlinkImgBoxNode",     "releaseImgBoxList",     "resetNoisePools",
    "freeNoisePools",     "clearRectBits"};

// The engine's exports among them.
const char *const kEngineExports[] = {"freeBoxList", "initRunNodePool", "binarizeByThreshold"};

enum class Binding { Defined, Undefined };

// The dynamic symbols of a shared library file: name -> defined or undefined.
std::map<std::string, Binding> dynamicSymbols(const std::string &path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<char> file(in ? static_cast<size_t>(in.tellg()) : 0);
    in.seekg(0);
    in.read(file.data(), static_cast<std::streamsize>(file.size()));
    file.resize(static_cast<size_t>(in.gcount()));
    std::map<std::string, Binding> out;
    if (file.size() < sizeof(Elf64_Ehdr)) return out;
    Elf64_Ehdr eh;
    std::memcpy(&eh, file.data(), sizeof eh);
    auto section = [&](size_t i) {
        Elf64_Shdr sh;
        std::memcpy(&sh, file.data() + eh.e_shoff + i * eh.e_shentsize, sizeof sh);
        return sh;
    };
    for (size_t i = 0; i < eh.e_shnum; ++i) {
        const Elf64_Shdr sh = section(i);
        if (sh.sh_type != SHT_DYNSYM) continue;
        const Elf64_Shdr strings = section(sh.sh_link);
        for (size_t off = 0; off + sizeof(Elf64_Sym) <= sh.sh_size; off += sizeof(Elf64_Sym)) {
            Elf64_Sym sym;
            std::memcpy(&sym, file.data() + sh.sh_offset + off, sizeof sym);
            if (sym.st_name == 0) continue;
            const std::string name = file.data() + strings.sh_offset + sym.st_name;
            out[name] = sym.st_shndx == SHN_UNDEF ? Binding::Undefined : Binding::Defined;
        }
    }
    return out;
}

TEST(CrossBinding, SharedRoutinesAreNotInTheImageLibrarysSymbolTable) {
    const auto img = dynamicSymbols(VQ_IMAGELIB_SO);
    ASSERT_TRUE(img.count("VINoiseReduction")) << "the table was read";
    for (const char *name : kShared) EXPECT_EQ(img.count(name), 0u) << name;
}

TEST(CrossBinding, TheEngineImportsNoneOfThem) {
    const auto eng = dynamicSymbols(VQ_ENGINE_SO);
    ASSERT_TRUE(eng.count("labelComponentBoxes") == 0 && eng.count("MRotation90") == 1);
    for (const char *name : kShared) {
        auto it = eng.find(name);
        if (it != eng.end()) {
            EXPECT_EQ(it->second, Binding::Defined) << name;
        }
    }
    for (const char *name : kEngineExports) EXPECT_EQ(eng.count(name), 1u) << name;
}

class BothLoaded : public testing::Test {
protected:
    static void SetUpTestSuite() {
        img_ = dlopen(VQ_IMAGELIB_SO, RTLD_NOW | RTLD_GLOBAL);
        eng_ = dlopen(VQ_ENGINE_SO, RTLD_NOW | RTLD_GLOBAL);
    }
    static void TearDownTestSuite() {
        if (eng_ != nullptr) dlclose(eng_);
        if (img_ != nullptr) dlclose(img_);
    }
    template <class F>
    static F engine(const char *name) {
        return reinterpret_cast<F>(dlsym(eng_, name));
    }
    template <class F>
    static F imagelib(const char *name) {
        return reinterpret_cast<F>(dlsym(img_, name));
    }
    static void *img_;
    static void *eng_;
};

void *BothLoaded::img_ = nullptr;
void *BothLoaded::eng_ = nullptr;

// A 1-bit page of 256 x 64 pixels at 400 dpi in a buffer of ours.
struct Page {
    std::vector<unsigned char> pixels = std::vector<unsigned char>(32 * 64, 0);
    CPict pict{};
    Page() {
        pict.data = pixels.data();
        pict.width = 256;
        pict.cje = 32;
        pict.height = 64;
        pict.depth = 1;
        pict.xres = pict.yres = pict.res = 400;
    }
    void set(int x, int y) {
        pixels[y * 32 + x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
    }
    int black() const {
        int n = 0;
        for (unsigned char b : pixels) n += __builtin_popcount(b);
        return n;
    }
};

TEST_F(BothLoaded, NoSharedNameResolvesInTheImageLibrary) {
    ASSERT_NE(img_, nullptr) << dlerror();
    ASSERT_NE(eng_, nullptr) << dlerror();
    for (const char *name : kShared) EXPECT_EQ(dlsym(img_, name), nullptr) << name;
    for (const char *name : kEngineExports) {
        void *own = dlsym(eng_, name);
        ASSERT_NE(own, nullptr) << name;
        EXPECT_EQ(dlsym(RTLD_DEFAULT, name), own) << name << ": one definition in the process";
        Dl_info info{};
        ASSERT_NE(dladdr(own, &info), 0);
        EXPECT_NE(std::string(info.dli_fname).find("libeNomenLib12"), std::string::npos) << name;
    }
}

// The engine holds nodes of its run-segment and box pools while the image library labels,
// resets and frees its own: the engine's nodes keep their contents and its pools go on in the
// same blocks.
TEST_F(BothLoaded, EachLibraryKeepsItsOwnPools) {
    ASSERT_NE(img_, nullptr) << dlerror();
    ASSERT_NE(eng_, nullptr) << dlerror();
    auto initNodePools = engine<void (*)()>("initNodePools");
    auto freeAllNodePools = engine<void (*)()>("freeAllNodePools");
    auto allocEngineRunNode = engine<RUN_SEG *(*)()>("allocEngineRunNode");
    auto allocBoxNode = engine<COMP_BOX *(*)()>("allocBoxNode");
    auto engineInitRunNodePool = engine<int (*)()>("initRunNodePool");
    auto noiseReduction =
        imagelib<int16_t (*)(CPict *, const VIRect *, int32_t)>("VINoiseReduction");
    auto autoNoise = engine<int (*)(CPict *)>("AutoNoiseReduction");
    ASSERT_TRUE(initNodePools && freeAllNodePools && allocEngineRunNode && allocBoxNode &&
                engineInitRunNodePool && noiseReduction && autoNoise);

    initNodePools();
    ASSERT_EQ(engineInitRunNodePool(), 1);
    RUN_SEG *run = allocEngineRunNode();
    COMP_BOX *box = allocBoxNode();
    ASSERT_NE(run, nullptr);
    ASSERT_NE(box, nullptr);
    run->pixelCount = 4242;
    box->pixelCount = 2424;

    Page page;
    for (int i = 0; i < 40; ++i) page.set(3 + 6 * i, 3 + (i % 9) * 6);  // single specks
    for (int x = 10; x < 200; ++x) page.set(x, 60);                     // a line
    ASSERT_EQ(noiseReduction(&page.pict, nullptr, 32), VI_OK);
    EXPECT_EQ(page.black(), 190) << "the image library's labelling erased the specks";

    EXPECT_EQ(run->pixelCount, 4242);
    EXPECT_EQ(box->pixelCount, 2424);
    EXPECT_EQ(allocEngineRunNode(), run + 1) << "the engine's run pool kept its block";
    EXPECT_EQ(allocBoxNode(), box + 1) << "the engine's box pool kept its block";

    // The engine's own labelling (through its dot-cluster removal) in the same process.
    Page dots;
    for (int y = 4; y < 50; y += 7) {
        for (int x = 4; x < 120; x += 7) {
            for (int d = 0; d < 9; ++d) dots.set(x + d % 3, y + d / 3);
        }
    }
    ASSERT_EQ(autoNoise(&dots.pict), 1);
    EXPECT_EQ(dots.black(), 0) << "the dot texture is gone";
    EXPECT_EQ(box->pixelCount, 2424) << "the box pool is not the labelling's to free";
    ASSERT_EQ(noiseReduction(&dots.pict, nullptr, 32), VI_OK);
    freeAllNodePools();
}

// The engine and libPhotofix both carry the capture helpers and the Otsu levels of the grey
// image, each as a hidden copy. Neither dynamic symbol table names a helper, libPhotofix names
// no Otsu routine either, and with the engine loaded first (globally) the estimate still runs
// on libPhotofix's own copies.
const char *const kCaptureHelpers[] = {"makeSobelEdgeImage",        "makeEdgeImageLike",
                                       "floodFillImage",            "fillNeighbourOffsets",
                                       "seedFillSpans",             "fillSpanScan",
                                       "calcCornersFromEdgeAngles", "blackRatioOfBinImage",
                                       "solvePerspectiveCoefficients", "SpanQueue",
                                       "seedRandomState",           "drawRandom",
                                       "refillRandomState",         "engine_common"};
const char *const kOtsuRoutines[] = {"calcOtsuThreshold", "otsuThresholdOfHistogram",
                                     "calcOtsuThresholdOfGray", "calcOtsuStatsOfGray"};

// Names of the table that contain the part.
std::vector<std::string> namesContaining(const std::map<std::string, Binding> &table,
                                         const char *part) {
    std::vector<std::string> out;
    for (const auto &entry : table)
        if (entry.first.find(part) != std::string::npos) out.push_back(entry.first);
    return out;
}

TEST(CrossBinding, NeitherTheEngineNorPhotofixShowsACaptureHelper) {
    const auto eng = dynamicSymbols(VQ_ENGINE_SO);
    const auto fix = dynamicSymbols(VQ_PHOTOFIX_SO);
    ASSERT_TRUE(fix.count("estimate_image_quality")) << "the table was read";
    ASSERT_TRUE(eng.count("MRotation90"));
    for (const char *name : kCaptureHelpers) {
        EXPECT_TRUE(namesContaining(eng, name).empty()) << name;
        EXPECT_TRUE(namesContaining(fix, name).empty()) << name;
    }
    for (const char *name : kOtsuRoutines) EXPECT_EQ(fix.count(name), 0u) << name;
}

TEST(CrossBinding, PhotofixRunsOnItsOwnCopiesBesideTheEngine) {
    void *eng = dlopen(VQ_ENGINE_SO, RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(eng, nullptr) << dlerror();
    void *fix = dlopen(VQ_PHOTOFIX_SO, RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(fix, nullptr) << dlerror();
    for (const char *name : kOtsuRoutines) EXPECT_EQ(dlsym(fix, name), nullptr) << name;

    using Estimate = int16_t (*)(const CPict *, uint16_t *, uint16_t *, uint16_t *, int16_t *);
    auto estimate = reinterpret_cast<Estimate>(dlsym(fix, "estimate_image_quality"));
    ASSERT_NE(estimate, nullptr);
    // A 300 x 300 grey page of printed strokes (ink 30 on paper 230): its softness is measured
    // through libPhotofix's Otsu level and black share (exactly 1 for two levels), so the
    // estimate proposes the shading correction rather than the stretch alone.
    std::vector<unsigned char> pixels(300 * 300);
    uint64_t sum = 0;
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 300; ++x) {
            const int line = y % 24, cell = x % 14;
            const bool ink = line < 16 && (cell < 2 || (cell < 10 && (line == 7 || line == 8)));
            pixels[y * 300 + x] = ink ? 30 : 230;
            sum += pixels[y * 300 + x];
        }
    }
    CPict page{};
    page.data = pixels.data();
    page.width = page.cje = page.height = 300;
    page.depth = 8;
    page.xres = page.yres = page.res = 300;
    uint16_t p1 = 0, p2 = 0, p3 = 0;
    int16_t p4 = 0;
    EXPECT_EQ(estimate(&page, &p1, &p2, &p3, &p4), 1);
    EXPECT_NE(p1, 3) << "the edge softness was measured";
    EXPECT_EQ(p3, 0);
    EXPECT_EQ(p4, static_cast<int16_t>(sum / (300 * 300)));

    // The engine's exported level of the same page still answers from the engine.
    using OtsuOfGray = int (*)(int16_t *, const CPict *, double *, double *);
    auto otsu = reinterpret_cast<OtsuOfGray>(dlsym(eng, "calcOtsuThresholdOfGray"));
    ASSERT_NE(otsu, nullptr);
    int16_t threshold = 0;
    EXPECT_EQ(otsu(&threshold, &page, nullptr, nullptr), 1);
    EXPECT_EQ(threshold, 30);
    dlclose(fix);
    dlclose(eng);
}

}  // namespace
