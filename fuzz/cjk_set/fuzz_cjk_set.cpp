// Fuzz target: the CJK classifier's set switch. A full-size GB set is written once by the data
// writers (a few classes with values, fillers for the rest). The input's first byte picks one
// of its files; for the four binary files (fine, projected, auxiliary, projection) the second
// byte chooses a cut (a little-endian uint32 count of bytes taken from the end) or an overwrite
// (a little-endian uint32 position, modulo the size, and the rest of the input written there);
// the list, subset and ratio files are replaced by the rest of the input. Then the set is
// switched to, and a small ring classified when it loads; the file is put back afterwards.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../scratch_file.h"
#include "../ring_glyph.h"
#include "../scratch_folder.h"
#include "../set_file_mutation.h"
#include "chn_stage.h"
#include "cjk_classifier.h"
#include "datafiles/chn_writers.h"

namespace {

constexpr const char *kFiles[] = {"MQU.dic",      "MLD.dic",      "MGL.dic",      "MTR.dic",
                                  "MSU.dic",      "GB_CK_33.dic", "GB_CK_34.dic", "GB_CK_35.dic",
                                  "GB_CK_36.dic", "GB_CK_5.dic",  "GBWHR.dic"};
constexpr size_t kBinaryFiles = 4;
constexpr size_t kFileCount = sizeof kFiles / sizeof kFiles[0];

// The written set's folder and each file's bytes.
struct BaseSet {
    std::string folder;
    std::vector<std::vector<uint8_t>> files;
};

const BaseSet &baseSet() {
    static const BaseSet base = [] {
        BaseSet b;
        b.folder = vqfuzz::scratchFolder("fuzz_cjk_set");
        datafiles::GbClassifierFolder dic;
        datafiles::GbClassifierSet &set = dic.set;
        const size_t n = datafiles::kGbSetClasses;
        set.fine.assign(n * datafiles::kGbFine, datafiles::gbFineElement(300, 8));
        set.projectedValues.assign(n * datafiles::kGbProjected, 2400);
        set.projectedWeights.assign(n * datafiles::kGbProjected, 1);
        set.auxiliary.assign(n * datafiles::kGbAuxiliary, datafiles::gbFineElement(64, 2));
        set.fineConstants.assign(n, 600);
        set.auxiliaryConstants.assign(n, 20);
        set.codes = {0xD2BB, 0xCAAE, 0xBFDA, 0xC8D5, 0xD8BC, 0xB9A4};
        set.attributes = {1, 0, 0, 0, 0, 2};
        for (size_t c = 0; c < set.codes.size(); ++c) {
            for (size_t j = 0; j < datafiles::kGbProjected; ++j) {
                set.projectedValues[c * datafiles::kGbProjected + j] =
                    static_cast<int16_t>(2400 + 40 * ((c * 7 + j) % 11));
            }
        }
        set.projection.assign(datafiles::kGbFeatures * datafiles::kGbProjected, 0.0f);
        for (size_t j = 0; j < datafiles::kGbProjected; ++j) {
            set.projection[j * datafiles::kGbProjected + j] = 1.0f;
        }
        set.means.assign(datafiles::kGbProjected, -64.0f);
        set.variances.assign(datafiles::kGbProjected, 16.0f);
        dic.ratios = {{0xD2BB, 100, 20}, {0xCAAE, 90, 90}};
        dic.subsets[0] = std::vector<uint16_t>{0xD2BB, 0xCAAE};
        dic.subsets[2] = std::vector<uint16_t>{0xBFDA};
        dic.subsets[4] = std::vector<uint16_t>{};
        if (b.folder.empty() || !datafiles::writeGbClassifierFolder(b.folder, dic)) std::abort();
        for (const char *name : kFiles) {
            b.files.push_back(vqfuzz::fileBytes(b.folder + "/" + name));
        }
        return b;
    }();
    return base;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const BaseSet &base = baseSet();
    const size_t which = data[0] % kFileCount;
    const std::string path = base.folder + "/" + kFiles[which];
    const std::vector<uint8_t> &original = base.files[which];
    const std::vector<uint8_t> file =
        vqfuzz::mutatedFile(original, which < kBinaryFiles, data, size);
    if (!vqfuzz::writeScratch(path, file.data(), file.size())) return 0;

    eng::resetClassifierSetForTests();
    eng::chnState().classifierFolder = base.folder + "/";
    eng::chnState().classifierSubset = data[1] % 10;
    eng::chnState().classifierExclusion = data[1] / 10 % 3;
    if (eng::selectClassifierSet(100) == 100) {
        uint16_t codes[eng::kCjkCandidates];
        int32_t dists[eng::kCjkCandidates];
        const int count = eng::classifyCharImage(vqfuzz::ringGlyphPage().data(), {4, 4}, {27, 27},
                                                 4, codes, dists, nullptr);
        if (count > eng::kCjkCandidates) __builtin_trap();
        volatile int32_t sum = eng::normalizeWidthByCode(0xD2BB, 40) +
                               eng::normalizeHeightByCode(count > 0 ? codes[0] : 0xCAAE, 40);
        (void)sum;
    }
    vqfuzz::writeScratch(path, original.data(), original.size());
    eng::chnState().classifierSubset = 0;
    eng::chnState().classifierExclusion = 0;
    return 0;
}
