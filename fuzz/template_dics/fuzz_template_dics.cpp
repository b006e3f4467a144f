// Fuzz target: the input is split into the files of a data folder and the main classifier's
// dictionaries are loaded from it and released. The input starts with five little-endian
// 16-bit lengths; the parts that follow, in this order, become "quorv10purple.lin",
// "quorv10deepblue.lin", "quorv10greenspl.lin", "quorv10lrn.lin" and "quorv10lrnspl.lin"
// (a length past the end takes what is left). The tree, the coarse templates and the other
// files are a small valid dictionary written once.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>

#include "../scratch_file.h"
#include "../scratch_folder.h"
#include "datafiles/gold_ce_writers.h"
#include "dic_files.h"
#include "classifiers/classifiers_stage.h"

namespace {

const std::string &folder() {
    static const std::string path = [] {
        const std::string p = vqfuzz::scratchFolder("fuzz_template_dics") + "/";
        datafiles::writeClassifierFolder(p, dicfiles::smallDictionary());
        std::ofstream(p + "transTbl.lin").flush();
        const auto gold = datafiles::goldFileBytes({});
        vqfuzz::writeScratch(p + "quorv10gold.lin", gold.data(), gold.size());
        return p;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const char *const kParts[] = {"quorv10purple.lin", "quorv10deepblue.lin",
                                         "quorv10greenspl.lin", "quorv10lrn.lin",
                                         "quorv10lrnspl.lin"};
    constexpr size_t kHeader = 2 * 5;
    if (size < kHeader) return 0;
    const std::string &base = folder();
    size_t at = kHeader;
    for (int i = 0; i < 5; ++i) {
        const size_t length = std::min<size_t>(data[2 * i] | data[2 * i + 1] << 8, size - at);
        if (!vqfuzz::writeScratch(base + kParts[i], data + at, length)) return 0;
        at += length;
    }
    auto path = [&](const char *name) { return base + name; };
    const int status = loadTemplateDics(
        path("quorv10red.lin").c_str(), path("quorv10yellow.lin").c_str(),
        path("quorv10green.lin").c_str(), path("quorv10blue.lin").c_str(),
        path("quorv10purple.lin").c_str(), path("quorv10deepblue.lin").c_str(),
        path("quorv10redspl.lin").c_str(), path("quorv10yellowspl.lin").c_str(),
        path("quorv10greenspl.lin").c_str(), nullptr, nullptr, 0, path("quorv10lrn.lin").c_str(),
        path("quorv10lrnspl.lin").c_str(), path("transTbl.lin").c_str(), base.c_str(), 3);
    if (status != 1 && status >= 0) __builtin_trap();
    freeTemplateDics();
    return 0;
}
