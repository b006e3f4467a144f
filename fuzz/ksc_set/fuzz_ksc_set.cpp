// Fuzz target: the Korean set's selection (set 300). A full-size Korean set is written once by
// the data writers (a few classes with values, fillers for the rest). The input's first byte
// picks one of its files; the four binary files are cut or overwritten, the class list and the
// subset files replaced (set_file_mutation.h). Then set 300 is selected and, when it loads, a
// blank and an inked box are read by the box reader; the file is put back afterwards.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "../ring_glyph.h"
#include "../scratch_file.h"
#include "../scratch_folder.h"
#include "../set_file_mutation.h"
#include "datafiles/ksc_writers.h"
#include "ksc_stage.h"

namespace {

// The order is a rule: the binary files come first, so an index below kBinaryFiles asks
// mutatedFile for the cut-or-overwrite form and a higher index for the replacing one. The same
// index finds a file's original bytes in BaseSet::files.
constexpr const char *kFiles[] = {"KQU.dic",      "KLD.dic",      "KGL.dic",      "KTR.dic",
                                  "KSU.dic",      "KR_CK_33.dic", "KR_CK_34.dic", "KR_CK_35.dic",
                                  "KR_CK_36.dic", "KR_CK_5.dic"};
constexpr size_t kBinaryFiles = 4;
constexpr size_t kFileCount = sizeof kFiles / sizeof kFiles[0];

struct BaseSet {
    std::string folder;
    std::vector<std::vector<uint8_t>> files;
};

// Builds the set on the first call and keeps it for the process; later inputs reuse the folder and
// the saved bytes. A set that cannot be written aborts.
const BaseSet &baseSet() {
    static const BaseSet base = [] {
        BaseSet b;
        b.folder = vqfuzz::scratchFolder("fuzz_ksc_set");
        datafiles::KoreanClassifierFolder dic;
        datafiles::GbClassifierSet &set = dic.set;
        const size_t n = datafiles::kKoreanSetClasses;
        set.fine.assign(n * datafiles::kGbFine, datafiles::gbFineElement(300, 8));
        set.projectedValues.assign(n * datafiles::kGbProjected, 2400);
        set.projectedWeights.assign(n * datafiles::kGbProjected, 1);
        set.auxiliary.assign(n * datafiles::kGbAuxiliary, datafiles::gbFineElement(64, 2));
        set.fineConstants.assign(n, 600);
        set.auxiliaryConstants.assign(n, 20);
        set.codes = {0xB0A1, 0xB1E8, 0xC0CC, 0xD1D1, 0xA3B2, 0xA3C1};
        set.attributes = {0, 0, 1, 0, 2, 0};
        for (size_t c = 0; c < set.codes.size(); ++c) {
            for (size_t j = 0; j < datafiles::kGbProjected; ++j) {
                // Spreads the listed classes apart, from 2400 to 2800 in steps of 40, where the
                // fill above made them all equal. Class 1 at j = 5 has (7 + 5) % 11 = 1 and gets
                // 2440.
                set.projectedValues[c * datafiles::kGbProjected + j] =
                    static_cast<int16_t>(2400 + 40 * ((c * 7 + j) % 11));
            }
        }
        set.projection.assign(datafiles::kKoreanFeatures * datafiles::kGbProjected, 0.0f);
        for (size_t j = 0; j < datafiles::kGbProjected; ++j) {
            // Taken as rows of kGbProjected values, row 2j holds a single 1 in column j, so column
            // j draws on feature 2j alone. The last row used, 2 * (kGbProjected - 1), has to stay
            // below kKoreanFeatures.
            set.projection[2 * j * datafiles::kGbProjected + j] = 1.0f;
        }
        set.means.assign(datafiles::kGbProjected, -64.0f);
        set.variances.assign(datafiles::kGbProjected, 16.0f);
        // Subset 3 keeps its default, while subset 4 is set to an empty list.
        dic.subsets[0] = std::vector<uint16_t>{0xB0A1, 0xB1E8};
        dic.subsets[1] = std::vector<uint16_t>{0xD1D1};
        dic.subsets[2] = std::vector<uint16_t>{0xC0CC, 0xA3B2};
        dic.subsets[4] = std::vector<uint16_t>{};
        if (b.folder.empty() || !datafiles::writeKoreanClassifierFolder(b.folder, dic)) {
            std::abort();
        }
        // Read back from disk, so that the restore at the end of a run puts back exactly what the
        // writer produced.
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

    // Drops the state an earlier input left before the folder is set and the set selected again.
    eng::destroyCjkClassifierState_KSC();
    eng::chnState().classifierFolder = base.folder + "/";
    // One byte drives both settings: the remainder gives a subset of 0 to 6, the quotient an
    // exclusion of 0 to 2. For 100 that is subset 2, and 100 / 7 = 14 gives exclusion 2.
    eng::setClassifierSubset_KSC(data[1] % 7);
    eng::setClassifierKindExclusion_KSC(data[1] / 7 % 3);
    if (eng::selectClassifierSet_KSC(300) == 300) {
        CPict page{};
        page.data = const_cast<uint8_t *>(vqfuzz::ringGlyphPage().data());
        page.width = 32;
        page.cje = 4;
        page.height = 32;
        page.depth = 1;
        for (const std::array<int32_t, 4> &box :
             {std::array<int32_t, 4>{0, 0, 3, 3}, std::array<int32_t, 4>{4, 4, 27, 27}}) {
            // Zeroed for each box, so a candidate count left by the first cannot decide the check
            // of the second.
            RECG recg{};
            for (int k = 0; k < 4; ++k) recg.box[k] = box[k];
            if (recognizeBoxByClassifier_KSC(&page, &recg) != 1 || recg.candCount > 7) {
                __builtin_trap();
            }
        }
    }
    // Done whether or not the set loaded: the folder is shared by all inputs, and the next one may
    // alter a different file and expects this one whole.
    vqfuzz::writeScratch(path, original.data(), original.size());
    eng::setClassifierSubset_KSC(0);
    eng::setClassifierKindExclusion_KSC(0);
    return 0;
}
